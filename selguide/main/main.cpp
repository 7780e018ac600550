// SelectionGuide: how many receiving cards of which model a screen needs.
#include "selguide/ui/Form1.h"

#include "platform/gdi/FontAliases.h"
#include "platform/sys/AppDir.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The form's face (宋体) maps to an installed font through the program folder's aliases.
    vx::LoadFontAliases(ResolveProgramPath(QString::fromLatin1(vx::kFontAliasFile)));
    QApplication app(argc, argv);
    Form1 form;
    form.show();
    return app.exec();
}
