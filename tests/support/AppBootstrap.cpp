/*
 * Prepares the process-wide state that tests start from. EnsureCoreApplication makes the
 * application object, and UseSourceTexts points VEXALO_HOME at the source resources before loading
 * texts. UseDeliveredAccessCodes copies the access section of the staged Setting.cfg into the
 * program folder's settings. TestProgramHome sets VEXALO_HOME, the desktop folders and the locale
 * to a temporary folder, and unsets them on destruction. Because these environment variables are
 * shared by the whole process, the tests in one process see each other's settings.
 */
#include "tests/support/AppBootstrap.h"

#include "hardware/AccessCodes.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

void EnsureCoreApplication()
{
    // An application object that already exists, such as a QApplication made by a widget fixture,
    // is kept.
    if (QCoreApplication::instance())
        return;
    // The values are static because QCoreApplication holds on to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "vexalo_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

void UseSourceTexts(int language)
{
    // VEXALO_HOME must be set before SetLanguage so the texts are read from the source tree. An
    // earlier value is overwritten.
    setenv("VEXALO_HOME", VEXALO_SOURCE_DIR "/resources", 1);
    g_langText.SetLanguage(language);
}

void UseDeliveredAccessCodes()
{
    QFile staged(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Setting.cfg"));
    // If there is no staged file, nothing is written.
    if (!staged.open(QIODevice::ReadOnly))
        return;
    bool inSection = false;
    // A bracketed line starts a section, and only the access section is copied. The key is the
    // text before the first '=' and the value is the rest, so "a=b=c" gives key "a" and value
    // "b=c".
    for (const QByteArray& raw : staged.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QStringLiteral("[%1]").arg(QLatin1String(SettingKey::kAccess));
        else if (inSection && line.contains(QLatin1Char('=')))
            WriteIniString(SettingKey::kAccess, line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1),
                           kSettingFile);
    }
}

namespace {

// Copies entries one by one and stops at the first failure, which leaves a partial copy. leaveOut
// applies only at the top level, because the recursive calls pass none.
bool CopyFolder(const QString& from, const QString& to, const QStringList& leaveOut = {})
{
    if (!QDir().mkpath(to))
        return false;
    // Hidden entries are included, and "." and ".." are skipped so the copy never recurses into
    // itself.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (leaveOut.contains(entry.fileName()))
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

QString DeliveredPath(const QString& relative)
{
    return QStringLiteral(VEXALO_DELIVERED_DIR "/") + relative;
}

bool CopyDeliveredFolder(const QString& folder, const QStringList& leaveOut)
{
    // If the delivered folder was not built, this returns false without creating `folder`.
    return QFileInfo(DeliveredPath()).isDir() && CopyFolder(DeliveredPath(), folder, leaveOut);
}

namespace {
// These must be exactly the variables the constructor sets, so that the destructor clears each of
// them.
constexpr const char* kHomeVariables[] = {"VEXALO_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                          "LC_ALL"};
}

TestProgramHome::TestProgramHome()
{
    const QByteArray path = QFile::encodeName(m_dir.path());
    setenv("VEXALO_HOME", path.constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/xdgconfig").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/xdgdata").constData(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

TestProgramHome::~TestProgramHome()
{
    // Variables are unset, not restored, so any values they held before are lost.
    for (const char* v : kHomeVariables)
        unsetenv(v);
}
