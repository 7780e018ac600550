/*
 * Loads and saves the program options one key at a time in one section of the settings file, and
 * switches the per-user autostart entry on or off. The constructor loads at once, so a new object
 * already holds the stored values. ApplyAutoRun changes the autostart entry first and only then
 * updates IsAutoRun, which SaveSoftwareSettings later writes with the other keys.
 */
#include "program/SoftwareSettings.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/Autostart.h"

namespace {
// Every read and write in this file uses this one section of kSettingFile.
constexpr const char* kSection = SettingKey::kSoftwareSetting;

// Reads an integer key of the section; `defaultValue` is what a missing key yields.
int ReadInt(const char* key, int defaultValue)
{
    return ReadIniIntDefault(kSection, key, defaultValue, kSettingFile);
}
} // namespace

SoftwareSettings::SoftwareSettings()
{
    LoadSoftwareSettings();
}

void SoftwareSettings::LoadSoftwareSettings()
{
    IsAutoRun = ReadInt("IsAutoRun", 0);
    IsShowMouse = ReadInt("IsShowMouse", 1);
    IsShowAreaChangeBorder = ReadInt("IsShowAreaChangeBorder", 1);
    VideoEffect = ReadInt("VideoEffect", 0);
    SendProgramBackIndex = ReadInt("SendProgramBackIndex", 0);
    // The only string key, read without a default of its own.
    SendProgramBackPicture = ReadIniString(kSection, "SendProgramBackPicture", kSettingFile);
    StartPlay = ReadInt("StartPlay", 0);
    StartMin = ReadInt("StartMin", 0);
    StartHidePreview = ReadInt("StartHidePreview", 0);
    IsShowMirrorAreaMouse = ReadInt("IsShowMirrorAreaMouse", 1);
    IsPreviewWindowTop = ReadInt("IsPreviewWindowTop", 0);
}

void SoftwareSettings::SaveSoftwareSettings() const
{
    WriteIniInt(kSection, "IsAutoRun", IsAutoRun, kSettingFile);
    WriteIniInt(kSection, "IsShowMouse", IsShowMouse, kSettingFile);
    WriteIniInt(kSection, "IsShowAreaChangeBorder", IsShowAreaChangeBorder, kSettingFile);
    WriteIniInt(kSection, "VideoEffect", VideoEffect, kSettingFile);
    WriteIniInt(kSection, "SendProgramBackIndex", SendProgramBackIndex, kSettingFile);
    WriteIniString(kSection, "SendProgramBackPicture", SendProgramBackPicture, kSettingFile);
    WriteIniInt(kSection, "StartPlay", StartPlay, kSettingFile);
    WriteIniInt(kSection, "StartMin", StartMin, kSettingFile);
    WriteIniInt(kSection, "StartHidePreview", StartHidePreview, kSettingFile);
    WriteIniInt(kSection, "IsShowMirrorAreaMouse", IsShowMirrorAreaMouse, kSettingFile);
}

bool SetAutoRun(bool on, const QString& valueName)
{
    // Turning autostart on needs the running executable's path; an empty path fails before any
    // entry is written.
    if (on) {
        const QString exe = CurrentExecutablePath();
        return !exe.isEmpty() && WriteAutostartEntry(valueName, exe);
    }
    return RemoveAutostartEntry(valueName);
}

bool ApplyAutoRun(SoftwareSettings& settings, bool on)
{
    // A failed change leaves IsAutoRun at its old value, so a later SaveSoftwareSettings stores
    // the state that is actually in effect.
    const bool ok = SetAutoRun(on, kAutoRunName);
    if (ok)
        settings.IsAutoRun = on ? 1 : 0;
    return ok;
}
