#include "app/DeviceCommand.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenCalc.h"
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

void ReportResult(int textKey, bool ok)
{
    const QString text = LoadLangText(g_langText, kSection, textKey);
    SendMessage(g_screenParaWnd, WM_DEVICE_RESULT, WPARAM(&text), ok ? 1 : 0);
}

// Puts the block into the form it is sent in and back again afterwards. Bytes 45 and 46
// (modules across and groups down a card, minus 1) are derived for the send and kept; a split
// cascade sends half the card data width and twice its height, which are put back when the
// object goes, so the live block never keeps the sending form.
class SendForm {
public:
    SendForm(DeviceApi& api, bool setLinkType) : api_(api)
    {
        ScreenParams& p = g_screenParams;
        DeriveCount(vx::sp::kSplitColumns, p.u16(vx::sp::kCardDataWidth), p.u8(vx::sp::kModuleDataWidth));
        DeriveCount(vx::sp::kSplitRows, p.u16(vx::sp::kCardDataHeight), p.u8(vx::sp::kGroupHeight));
        if (p.u8(vx::sp::kCascadeSplit) == 1) {
            split_ = true;
            width_ = p.u16(vx::sp::kCardDataWidth);
            height_ = p.u16(vx::sp::kCardDataHeight);
            p.setU16(vx::sp::kCardDataWidth, uint16_t(width_ / 2));
            p.setU16(vx::sp::kCardDataHeight, uint16_t(height_ * 2));
        }
        if (setLinkType)
            p.setU8(vx::sp::kLinkType, uint8_t(g_controllerType.load()));
        api_.RefrashScreenPara(&p);
    }
    ~SendForm()
    {
        if (!split_)
            return;
        g_screenParams.setU16(vx::sp::kCardDataWidth, width_);
        g_screenParams.setU16(vx::sp::kCardDataHeight, height_);
        api_.RefrashScreenPara(&g_screenParams);
    }
    SendForm(const SendForm&) = delete;
    SendForm& operator=(const SendForm&) = delete;

private:
    // quotient - 1 (0 stays 0), cut to 8 bits; a divisor of 0 leaves the byte as it is.
    static void DeriveCount(std::size_t offset, unsigned size, unsigned divisor)
    {
        if (divisor == 0)
            return;
        unsigned q = (size / divisor) & 0xFFu;
        g_screenParams.setU8(offset, uint8_t(q > 0 ? q - 1 : 0));
    }

    DeviceApi& api_;
    bool split_ = false;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
};

bool PushGamma(DeviceApi& api, CWinpcap* h, const CardCell* cells, int count)
{
    static constexpr std::size_t kGamma[3] = {vx::sp::kGammaRed, vx::sp::kGammaGreen, vx::sp::kGammaBlue};
    const ScreenParams& p = g_screenParams;
    const bool keep16Bit = IsPwmChip(p.u8(vx::sp::kDriverChip));
    for (int channel = 0; channel < 3; ++channel)
        if (!api.SetGamma(h, cells, count, channel, p.u8(vx::sp::kGreyBits), p.f32(kGamma[channel]),
                          false, keep16Bit))
            return false;
    return true;
}

bool StoreAll(DeviceApi& api, CWinpcap* h, const CardCell* cells, int count)
{
    if (!api.InitUplink(h, false))
        return false;
    // A plain sleep: the mutex is held, so no messages may be dispatched here.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        SendForm form(api, false);
        if (!api.SetScreenPara(h, cells, count, &g_screenParams, true, false) &&
            !api.SetScreenPara(h, cells, count, &g_screenParams, true, false))
            return false;
    }
    return api.SetAll(h, cells, count, g_wiringTable, &g_screenParams, g_controllerType.load());
}

bool RunCommand(DeviceApi& api, CWinpcap* h, int code, LPARAM lParam)
{
    const CardCell* cells = g_cardLayout.cells;
    const int count = g_cardLayout.rows * g_cardLayout.columns;
    switch (code) {
    case kDeviceScreenParams: {
        SendForm form(api, true);
        return api.SetScreenPara(h, cells, count, &g_screenParams, false, false);
    }
    case kDeviceGamma:
        return PushGamma(api, h, cells, count);
    case kDeviceWiring: {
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
    if (code == kDeviceScreenParams)
        FillChipRegisters(&g_screenParams);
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
    if (code != kDeviceUplink)
        ReportResult(ok ? kTextDone : kTextFailed, ok);
    return ok ? 1 : 0;
}
