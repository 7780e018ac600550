// Makes the process's QGuiApplication on first use, for tests that need fonts (on the platform
// the test environment sets, offscreen under CTest).
#pragma once

#include <QGuiApplication>

inline void EnsureGuiApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}
