/*
 * Runs one device command for the main window. A null g_deviceHandle ends it at once with a
 * no-link report. Otherwise g_deviceMutex is taken, the handle is read again, and RunCommand turns
 * the code into DeviceApi calls over the layout's cells. The outcome is reported to
 * g_screenParaWnd only after the lock is released. StoreAll chains several of those calls and
 * stops at the first one that fails.
 */
#include "app/DeviceCommand.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenCalc.h"
#include "hardware/SendForm.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Section and keys of the result texts.
constexpr char kSection[] = "DIALOG_VEXALO";
constexpr int kTextNoLink = 1001;
constexpr int kTextDone = 1002;
constexpr int kTextFailed = 1003;

// The window receives a pointer to the local text in wParam, so it must read the text before this
// function returns; lParam carries 1 for success and 0 otherwise.
void ReportResult(int textKey, bool ok)
{
    const QString text = LoadLangText(g_langText, kSection, textKey);
    SendMessage(g_screenParaWnd, WM_DEVICE_RESULT, WPARAM(&text), ok ? 1 : 0);
}

// Channels go out in order 0, 1, 2, each with the block's grey bits and its own float gamma, not
// applied. The first failure ends the loop, so a failing green leaves blue unsent.
bool PushGamma(DeviceApi& api, CWinpcap* h, const CardCell* cells, int count)
{
    static constexpr std::size_t kGamma[3] = {vx::sp::kGammaRed, vx::sp::kGammaGreen, vx::sp::kGammaBlue};
    const ScreenParams& p = g_screenParams;
    const bool keep16Bit = IsPwmChip(p.u8(vx::sp::kDriverChip));
    for (int channel = 0; channel < 3; ++channel)
        if (!api.SetGamma(h, cells, count, channel, p.u8(vx::sp::kGreyBits), p.f32(kGamma[channel]), false, keep16Bit))
            return false;
    return true;
}

// The order is uplink numbering, a short settle, the block stored with apply true, then SetAll
// with gamma and wiring. Any failing step returns false, and the steps after it are not sent.
bool StoreAll(DeviceApi& api, CWinpcap* h, const CardCell* cells, int count)
{
    if (!api.InitUplink(h, false))
        return false;
    // A plain sleep: the mutex is held, so no messages may be dispatched here.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        // The braces confine form to the two SetScreenPara attempts; it is gone before SetAll
        // runs.
        SendForm form(api, g_screenParams, SplitCountRule::Always);
        // The second, identical attempt runs only when the first returns false.
        if (!api.SetScreenPara(h, cells, count, &g_screenParams, true, false) &&
            !api.SetScreenPara(h, cells, count, &g_screenParams, true, false))
            return false;
    }
    return api.SetAll(h, cells, count, g_wiringTable, &g_screenParams, g_controllerType.load());
}

// The caller already holds g_deviceMutex. count is rows times columns: 2 rows of 3 columns gives 6
// cells.
bool RunCommand(DeviceApi& api, CWinpcap* h, int code, LPARAM lParam)
{
    const CardCell* cells = g_cardLayout.cells;
    const int count = g_cardLayout.rows * g_cardLayout.columns;
    switch (code) {
    case kDeviceScreenParams: {
        // form spans only the send; unlike in StoreAll, it is also given the controller type.
        SendForm form(api, g_screenParams, SplitCountRule::Always, g_controllerType.load());
        return api.SetScreenPara(h, cells, count, &g_screenParams, false, false);
    }
    case kDeviceGamma:
        return PushGamma(api, h, cells, count);
    case kDeviceWiring: {
        // A non-zero lParam is read as a pointer to the caller's wiring table.
        const uint8_t* table = lParam ? reinterpret_cast<const uint8_t*>(lParam) : g_wiringTable;
        return api.SetCoute(h, cells, count, table, false, g_controllerType.load());
    }
    case kDeviceUplink:
        return api.InitUplink(h, false);
    case kDeviceStoreAll:
        return StoreAll(api, h, cells, count);
    default:
        return false;
    }
}

} // namespace

LRESULT OnDeviceCommand(DeviceApi& api, int code, LPARAM lParam)
{
    // This runs before the link check, so the block's registers are updated even when nothing is
    // sent.
    if (code == kDeviceScreenParams)
        FillChipRegisters(&g_screenParams);
    // This first look is made without the lock, so no lock is taken when there is no link.
    if (!g_deviceHandle.load()) {
        ReportResult(kTextNoLink, false);
        return 0;
    }
    bool ok = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_deviceMutex);
        // The link may have gone while we waited for the mutex.
        if (CWinpcap* h = g_deviceHandle.load())
            ok = RunCommand(api, h, code, lParam);
    }
    // For the uplink code, neither success nor failure is reported from here.
    if (code != kDeviceUplink)
        ReportResult(ok ? kTextDone : kTextFailed, ok);
    return ok ? 1 : 0;
}
