#include "tests/support/AppBootstrap.h"

#include "platform/ini/LangText.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>

void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vexalo_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

void UseSourceTexts(int language)
{
    setenv("VEXALO_HOME", VEXALO_SOURCE_DIR "/resources", 1);
    g_langText.SetLanguage(language);
}

namespace {
constexpr const char* kHomeVariables[] = {"VEXALO_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                          "LC_ALL"};
}

TestProgramHome::TestProgramHome()
{
    const QByteArray path = QFile::encodeName(dir_.path());
    setenv("VEXALO_HOME", path.constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/xdgconfig").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/xdgdata").constData(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

TestProgramHome::~TestProgramHome()
{
    for (const char* v : kHomeVariables)
        unsetenv(v);
}
