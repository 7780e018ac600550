/*
 * Forwards to the shared Qt helper, asking for a QApplication as the application type.
 */
#include "tests/support/ui/GuiBootstrap.h"

#include "tests/support/QtApp.h"

#include <QApplication>

void EnsureGuiApplication()
{
    vx::test::EnsureQtApp<QApplication>();
}
