// SelectionGuide: how many receiving cards of which model a screen needs.
#include "selguide/ui/Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Form1 form;
    form.show();
    return app.exec();
}
