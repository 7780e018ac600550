#include "tests/support/ui/GuiBootstrap.h"

#include <QApplication>

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vexalo_test_ui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
