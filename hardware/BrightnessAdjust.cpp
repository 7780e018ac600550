/*
 * Drives the brightness byte of the global parameter block from a slider. OnMove rate-limits
 * notifications through the shared g_brightnessMoveTick, writes the clamped value with Set and
 * pushes the block through the injected sender. Store and Restore end the dialog by sending the
 * store command and rewriting the parameter file named at construction.
 */
#include "hardware/BrightnessAdjust.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"

#include <algorithm>

namespace {

// Device command codes of the main window.
constexpr int kPushScreenParams = 0;
constexpr int kStoreAll = 4;

} // namespace

BrightnessAdjust::BrightnessAdjust(DeviceCommandSender send)
    : m_send(std::move(send)),
      m_opening(g_screenParams.u8(vx::sp::kBrightness)),
      m_paramFile(ReadIniString(SettingKey::kConfig, SettingKey::kCurrentConfigFile, kSettingFile))
{}

BrightnessAdjust::Move BrightnessAdjust::OnMove(int position, uint32_t tick)
{
    // Unsigned subtraction keeps the interval correct when the tick count wraps, and a gap of
    // exactly 100 ms is still dropped.
    if (uint32_t(tick - g_brightnessMoveTick) <= kBrightnessMoveIntervalMs)
        return Move::Dropped;
    g_brightnessMoveTick = tick;
    position = std::clamp(position, 0, 255);
    if (position == g_screenParams.u8(vx::sp::kBrightness))
        return Move::Unchanged;
    Set(position);
    return m_send(kPushScreenParams) != 0 ? Move::Pushed : Move::PushFailed;
}

void BrightnessAdjust::Set(int position)
{
    g_screenParams.setU8(vx::sp::kBrightness, uint8_t(std::clamp(position, 0, 255)));
}

bool BrightnessAdjust::Store()
{
    m_send(kStoreAll);
    if (m_paramFile.isEmpty())
        return true;
    const QString path = ResolveProgramPath(m_paramFile);
    // The file keeps the output-window size it holds.
    ScreenParamFileData stored;
    // A file that cannot be read is saved with a 0 x 0 window size.
    if (ReadScreenParamFile(path.toStdString(), stored) != ScreenParamFileStatus::Ok)
        stored.width = stored.height = 0;
    return SaveScreenParamFile(path.toStdString(), &g_screenParams, &g_cardLayout, stored.width, stored.height) != 0;
}

bool BrightnessAdjust::Restore()
{
    if (g_screenParams.u8(vx::sp::kBrightness) == m_opening)
        return true;
    Set(m_opening);
    return Store();
}
