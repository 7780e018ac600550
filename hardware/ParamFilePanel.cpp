/*
 * Loads, saves and reads back screen parameter files (.pm) for the live set-up. The current file
 * path lives in `m_path` and in [CONFIG] CurrentConfigFile. Loading runs under `g_deviceMutex`,
 * then stores the LED size, tells the output and main windows, reloads the pages and asks the main
 * window to push parameters and wiring. A read-back from a card goes through a temporary file,
 * which `Overwrite` loads live and `SaveToFile` copies to a chosen file. The file dialogs are
 * callbacks, and an empty answer means cancelled.
 */
#include "hardware/ParamFilePanel.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ScreenParamDialogStore.h"
#include "hardware/ScreenParamFile.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <vector>

namespace {

constexpr char kSection[] = "DIALOG_SAVESET";
constexpr WPARAM kPushParams = 0; // WM_DEVICE_COMMAND codes
constexpr WPARAM kPushWiring = 2;
// This capacity is passed as the read-back length, and a length equal to it is taken as no stored
// file.
constexpr int kReadBackBufferSize = 16384;

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}
QString Text(const char* section, int key)
{
    return LoadLangText(g_langText, section, key);
}
QString LedVexalo()
{
    return QString::fromLatin1(kLedVexaloCaption);
}

} // namespace

QString WithPmExtension(const QString& path)
{
    // The test is for "pm" without the dot and is case-sensitive, so "setpm" is kept as is and
    // "a.PM" becomes "a.PM.pm".
    return path.endsWith(QStringLiteral("pm"), Qt::CaseSensitive) ? path : path + QStringLiteral(".pm");
}

QString ChosenParamFile(const QString& chosen)
{
    // The name as given is tried before the name with ".pm". Each is resolved only for the
    // existence test, and the unresolved form is returned.
    for (const QString& path : {chosen, WithPmExtension(chosen)})
        if (QFileInfo(ResolveProgramPath(path)).isFile())
            return path;
    return QString();
}

QString DefaultParamFileName(const QDateTime& now)
{
    // The name is the time in the given pattern, 14 digits, followed by ".pm".
    return now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".pm");
}

QString DefaultParamFilePath()
{
    return GetAppDir() + QStringLiteral("Config/NewConfig.pm");
}

QString ParamFileFilter()
{
    // The filter uses "|" separators and ends with "||".
    return Text(1006) + QStringLiteral("(*.pm)|*.pm||");
}

ParamFilePanel::ParamFilePanel(const ScreenParaLinks& links, FileDialogs dialogs)
    : m_links(links), m_dialogs(std::move(dialogs))
{}

void ParamFilePanel::Open()
{
    using namespace SettingKey;
    m_path = ReadIniValue(kConfig, kCurrentConfigFile, QString(), kSettingFile);
    // With nothing stored, the default path is written back so the setting and later saves agree.
    if (m_path.isEmpty()) {
        m_path = DefaultParamFilePath();
        WriteIniString(kConfig, kCurrentConfigFile, m_path, kSettingFile);
    }
    g_sendLive = 1;
}

void ParamFilePanel::ApplyLoadedSize(int width, int height)
{
    using namespace SettingKey;
    // A size of zero means the file carried none. The settings and both windows are then left
    // alone.
    if (width == 0 || height == 0)
        return;
    WriteIniInt(kLed, kWidth, width, kSettingFile);
    WriteIniInt(kLed, kHeight, height, kSettingFile);
    // The settings are written before the output window is told to take its geometry from them.
    m_links.Output(WM_OUTPUT_GEOMETRY, vx::GEOMETRY_FROM_SETTINGS, 0);
    m_links.Main(WM_SCREEN_SIZE, WPARAM(width), LPARAM(height));
}

bool ParamFilePanel::LoadLive(const QString& path, int& width, int& height)
{
    // The sizes are zeroed first so a failed load leaves them at 0.
    width = height = 0;
    int loaded;
    {
        std::lock_guard lock(g_deviceMutex);
        loaded = LoadScreenParamFile(ResolveProgramPath(path).toStdString(), &width, &height);
    }
    // The error box is shown after the lock is released.
    if (!loaded)
        m_links.Message(Text(1007), Text(1008), MB_OK | MB_ICONERROR);
    return loaded != 0;
}

bool ParamFilePanel::Load()
{
    using namespace SettingKey;
    const QString chosen = m_dialogs.openFile ? m_dialogs.openFile(ParamFileFilter()) : QString();
    if (chosen.isEmpty())
        return false;
    // The file picked is taken as it is; ".pm" is added only to a name that names no file.
    // A choice that names no file at all is refused before anything is loaded or pushed.
    const QString path = ChosenParamFile(chosen);
    if (path.isEmpty()) {
        m_links.Message(Text(1007), Text(1008), MB_OK | MB_ICONERROR);
        return false;
    }
    int width = 0, height = 0;
    if (!LoadLive(path, width, height))
        return false;
    // Only a file that loaded becomes current, so the save on close never writes over a file
    // the user failed to load.
    m_path = path;
    ApplyLoadedSize(width, height);
    WriteIniString(kConfig, kCurrentConfigFile, m_path, kSettingFile);
    m_links.ScreenPara(WM_RELOAD_PAGES, 0, 0);
    // Parameters are pushed before wiring, and only after the pages have been reloaded.
    m_links.Main(WM_DEVICE_COMMAND, kPushParams, 0);
    m_links.Main(WM_DEVICE_COMMAND, kPushWiring, 0);
    return true;
}

bool ParamFilePanel::SaveTo(const QString& path)
{
    using namespace SettingKey;
    // The saved size is the LED size from the settings, not one kept by this panel.
    const int width = ReadIniInt(kLed, kWidth, kSettingFile);
    const int height = ReadIniInt(kLed, kHeight, kSettingFile);
    const QString full = ResolveProgramPath(path);
    // The parent folder is created so that a new path can be saved.
    QDir().mkpath(QFileInfo(full).absolutePath());
    if (SaveScreenParamFile(full.toStdString(), &g_screenParams, &g_cardLayout, width, height))
        return true;
    m_links.Message(Text(1009), Text(1008), MB_OK | MB_ICONERROR);
    return false;
}

bool ParamFilePanel::Save()
{
    return SaveTo(m_path);
}

bool ParamFilePanel::SaveAs(const QDateTime& now)
{
    const QString chosen =
        m_dialogs.saveFile ? m_dialogs.saveFile(ParamFileFilter(), DefaultParamFileName(now)) : QString();
    if (chosen.isEmpty())
        return false;
    // `m_path` is not changed, so `Save` still writes to the previous file.
    return SaveTo(WithPmExtension(chosen));
}

bool ParamFilePanel::CanReadBack() const
{
    // A read-back needs at least one found card. Otherwise an error is shown.
    if (g_foundCardCount > 0)
        return true;
    m_links.Message(Text("D2EDE", 1000), LedVexalo(), MB_OK | MB_ICONERROR);
    return false;
}

int ParamFilePanel::ReadBackToTempFile(int card)
{
    // The library takes the buffer's capacity in the length and leaves it untouched when the
    // card keeps no file (a stored file is always shorter than the buffer).
    std::vector<uint8_t> buffer(kReadBackBufferSize, 0);
    int length = kReadBackBufferSize;
    bool ok = false;
    {
        std::lock_guard lock(g_deviceMutex);
        // Without a connection the card cannot be asked: reported as a failed read.
        if (CWinpcap* h = g_deviceHandle.load())
            ok = m_links.api->LoadParamFileFromController(h, uint8_t(card), buffer.data(), &length);
    }
    // A failed call or a length outside 0..capacity is a failed read.
    if (!ok || length < 0 || length > kReadBackBufferSize) {
        m_links.Message(Text("D2EDE", 1007), LedVexalo(), MB_OK | MB_ICONERROR);
        return kReadBackFailed;
    }
    // A zero length, or the capacity left unchanged, means the card keeps no file.
    if (length == 0 || length == kReadBackBufferSize) {
        m_links.Message(Text("D2EDE", 1008), LedVexalo(), MB_OK | MB_ICONERROR);
        return kReadBackNoFile;
    }
    const QString temp = TempParamFilePath();
    QDir().mkpath(QFileInfo(temp).absolutePath());
    // Only the bytes the card returned are written.
    if (!WriteFileAtomic(temp, QByteArray(reinterpret_cast<const char*>(buffer.data()), length))) {
        m_links.Message(Text("D2EDE", 1009), LedVexalo(), MB_OK | MB_ICONERROR);
        return kReadBackNoTemp;
    }
    return kReadBackDone;
}

bool ParamFilePanel::Overwrite(int card)
{
    if (ReadBackToTempFile(card) != kReadBackDone)
        return false;
    int width = 0, height = 0;
    // The loaded temporary file does not become the current file, and no push to the device is
    // requested.
    if (!LoadLive(TempParamFilePath(), width, height))
        return false;
    ApplyLoadedSize(width, height);
    m_links.ScreenPara(WM_RELOAD_PAGES, 0, 0);
    return true;
}

void ParamFilePanel::SaveToFile(int card, const QDateTime& now)
{
    if (ReadBackToTempFile(card) != kReadBackDone)
        return;
    const QString chosen =
        m_dialogs.saveFile ? m_dialogs.saveFile(ParamFileFilter(), DefaultParamFileName(now)) : QString();
    if (chosen.isEmpty())
        return;
    // The copy replaces an existing file only once it is complete; a failed copy is not reported.
    QByteArray data;
    // The data is capped at `kMaxScreenParamFileSize`, and the destination gets ".pm" unless the
    // chosen name already ends in "pm".
    if (ReadWholeFile(TempParamFilePath(), data, qint64(kMaxScreenParamFileSize)))
        WriteFileAtomic(ResolveProgramPath(WithPmExtension(chosen)), data);
}
