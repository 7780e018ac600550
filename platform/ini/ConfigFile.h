// Setting.cfg: the program's configuration file in the program folder, and the table of its keys.
//
// Every read and write goes to the file at once (IniFile.h); there is no cache. "Setting.cfg"
// and "setting.cfg" are one file (names in the program folder are matched without regard to case).
#pragma once

#include <QSize>
#include <QString>

inline constexpr char kSettingFile[] = "Setting.cfg";

// Sections and keys. Missing values read as 0 or empty unless the reader says otherwise.
namespace SettingKey {
// [CONFIG]
inline constexpr char kConfig[] = "CONFIG";
inline constexpr char kLanguage[] = "Language";                   // int 0..9, 0 automatic
inline constexpr char kType[] = "Type";                           // ControllerFamily of the last search
inline constexpr char kMemory[] = "Memory";                       // smallest memory code found
inline constexpr char kNetName[] = "NetName";                     // chosen adapter; empty: no device link
inline constexpr char kNetIndex[] = "NetIndex";                   // index of that adapter
inline constexpr char kCurrentConfigFile[] = "CurrentConfigFile"; // path of the current .pm file
inline constexpr char kProgramSavePath[] = "ProgramSavePath";     // project file, "@" = program folder
inline constexpr char kGuideType[] = "GuideType";                 // choice of the set-up guide
inline constexpr char kCurrentModulePath[] = "CurrentModulePath"; // last .mzxx, relative to module/
inline constexpr char kTextCodePage[] = "TextCodePage";           // encoding of text without a mark
// [LED]: the output window on the desktop; Width and Height missing are taken as 256 by readers.
inline constexpr char kLed[] = "LED";
inline constexpr char kLeft[] = "Left";
inline constexpr char kTop[] = "Top";
inline constexpr char kWidth[] = "Width";
inline constexpr char kHeight[] = "Height";
// [SOFTSET]
inline constexpr char kSoftSet[] = "SOFTSET";
inline constexpr char kIsPrintSrceenMode[] = "IsPrintSrceenMode"; // screen-capture mode 0/1
// [SOFTWARESETTING]: the keys of SoftwareSettings (program/SoftwareSettings.h), named as its fields.
inline constexpr char kSoftwareSetting[] = "SOFTWARESETTING";
// [TIMERBRIGHTNESS]: the brightness schedule.
inline constexpr char kTimerBrightness[] = "TIMERBRIGHTNESS";
inline constexpr char kDefaultBrightnessVaule[] = "DefaultBrightnessVaule";
inline constexpr char kIsStart[] = "IsStart";
inline constexpr char kCount[] = "Count";
} // namespace SettingKey

// The full path of the project file from [CONFIG] ProgramSavePath:
// the stored path when that file exists; "@rel" gives the program folder + rel (existing or
// not); otherwise (missing, or a file that is gone) a new name "@project\<yyyyMMddhhmmss>.qnprj"
// is stored and its full path under the program folder returned.
QString GetProjectPath();

// Stores the project path as given (a leading "@" stands for the program folder).
void SetProjectSavePath(const QString& path);

// The screen size in [LED] Width and Height (the root node's screen and the output window's
// size), a width or height of 0 or missing taken as 256.
QSize ReadRootScreenSize();
