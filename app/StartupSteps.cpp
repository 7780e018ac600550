/*
 * Window-free helpers for start-up and the file commands. They create the working folders under
 * the program folder, build time-stamped project names, add the Save As extension, and read and
 * write the language and capture-mode values in the settings file through the ini helpers.
 */
#include "app/StartupSteps.h"

#include "app/LanguageChoice.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"

#include <QDir>
#include <QFileInfo>

bool CreateWorkingFolders()
{
    bool ok = true;
    for (const char* name : {"config", "UserData", "Temp", "project"}) {
        const QString path = ResolveProgramPath(QString::fromLatin1(name));
        if (QFileInfo(path).isDir())
            continue;
        // mkpath runs before && ok, so one failed folder never skips the rest. Once any folder
        // fails, ok stays false.
        ok = QDir().mkpath(path) && ok;
    }
    return ok;
}

QString TimeStampName(const QDateTime& when)
{
    // hh is the 24-hour clock, so the names sort by time. Two calls within the same second give
    // the same name.
    return when.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString NewProjectSavePath(const QDateTime& when)
{
    return QStringLiteral("@project\\") + TimeStampName(when) + QStringLiteral(".qnprj");
}

QString ProjectFolder()
{
    return ResolveProgramPath(QStringLiteral("project"));
}

QString SaveAsTargetPath(const QString& chosen)
{
    // Only the last four characters are compared, without the dot. "a.LPGM" and "alpgm" are kept
    // as they are, while "a.txt" becomes "a.txt.lpgm".
    if (chosen.right(4).toLower() == QLatin1String("lpgm"))
        return chosen;
    return chosen + QStringLiteral(".lpgm");
}

StartLanguage ReadStartLanguage(int systemLangId)
{
    StartLanguage lang;
    lang.stored = ReadIniInt(SettingKey::kConfig, SettingKey::kLanguage, kSettingFile);
    // A stored 0 means automatic, and the system language id picks the number. Any other stored
    // value is used as it is.
    lang.effective = lang.stored == 0 ? LanguageNumberForLangId(systemLangId) : lang.stored;
    return lang;
}

void StoreLanguage(int number)
{
    WriteIniInt(SettingKey::kConfig, SettingKey::kLanguage, number, kSettingFile);
}

bool ReadCaptureMode()
{
    // Only a stored 1 turns capture mode on; any other value reads as off.
    return ReadIniInt(SettingKey::kSoftSet, SettingKey::kIsPrintSrceenMode, kSettingFile) == 1;
}

void StoreCaptureMode(bool on)
{
    WriteIniInt(SettingKey::kSoftSet, SettingKey::kIsPrintSrceenMode, on ? 1 : 0, kSettingFile);
}
