// The one Qt application object of a test program, made on first use: a QGuiApplication for
// drawing tests, EnsureQtApp<QApplication>() where widgets are shown. Tests run on the
// offscreen platform.
#pragma once

#include <QGuiApplication>

namespace vx::test {

template <typename App>
inline void EnsureQtApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        new App(argc, argv);
    }
}

inline void EnsureGuiApp()
{
    EnsureQtApp<QGuiApplication>();
}

} // namespace vx::test
