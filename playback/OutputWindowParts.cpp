/*
 * Builds OutputSettings whose fields are functions that read the settings file when called, so a
 * later change to the file is seen without rebuilding.
 */
#include "playback/OutputWindowParts.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"

namespace vx {

OutputSettings OutputSettings::FromSettingFile()
{
    using namespace SettingKey;
    const auto flag = [](const char* key) {
        // These flags count as on when the key is missing, as the default is 1.
        return [key] { return ReadIniIntDefault(kSoftwareSetting, key, 1, kSettingFile) != 0; };
    };
    OutputSettings s;
    s.captureMode = [] { return ReadIniInt(kSoftSet, kIsPrintSrceenMode, kSettingFile) != 0; };
    s.showMouse = flag("IsShowMouse");
    s.showAreaChangeBorder = flag("IsShowAreaChangeBorder");
    s.sendProgramBackIndex = [] { return ReadIniInt(kSoftwareSetting, "SendProgramBackIndex", kSettingFile); };
    s.sendProgramBackPicture = [] {
        return ReadIniValue(kSoftwareSetting, "SendProgramBackPicture", QString(), kSettingFile);
    };
    return s;
}

} // namespace vx
