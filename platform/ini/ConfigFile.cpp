/*
 * Reads and writes the project file's path and the output screen size in the program's settings
 * file through the INI helpers.
 */
#include "platform/ini/ConfigFile.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <QDateTime>

QString GetProjectPath()
{
    const QString v = ReadIniString(SettingKey::kConfig, SettingKey::kProgramSavePath, "setting.cfg");
    if (!v.isEmpty()) {
        if (FileExists(v))
            return ToSlashPath(v);
        if (v.startsWith('@'))
            return GetAppDir() + ToSlashPath(v.mid(1));
    }
    // The new name is the current time to the second; it is stored in "@" form with a backslash
    // but returned with "/".
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    WriteIniString(SettingKey::kConfig, SettingKey::kProgramSavePath, "@project\\" + stamp + ".qnprj", "setting.cfg");
    return GetAppDir() + "project/" + stamp + ".qnprj";
}

void SetProjectSavePath(const QString& path)
{
    WriteIniString(SettingKey::kConfig, SettingKey::kProgramSavePath, path, kSettingFile);
}

QSize ReadRootScreenSize()
{
    const int w = ReadIniInt(SettingKey::kLed, SettingKey::kWidth, kSettingFile);
    const int h = ReadIniInt(SettingKey::kLed, SettingKey::kHeight, kSettingFile);
    // Only zero is replaced by 256; a negative value is returned as read.
    return QSize(w == 0 ? 256 : w, h == 0 ? 256 : h);
}
