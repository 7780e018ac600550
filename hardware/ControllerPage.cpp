/*
 * Turns the live parameter block into the page's display values and writes the page's edits back
 * into it. FillControllerValues reads each field and ends with UpdateRefreshValues, which can also
 * be called alone to redo the rate and the efficiency. ControllerPageEdits writes g_screenParams
 * directly and then sends device command 0, 1 or 2. These sends depend on the live predicate,
 * except in PushModule. SetGreyIndex leaves its push to PushGrey so the page can warn in between,
 * and AcceptScroll filters slider notifications before ApplySliders runs.
 */
#include "hardware/ControllerPage.h"

#include "hardware/ScreenCalc.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "platform/wire/ScreenParams.h"

#include <cmath>
#include <utility>

namespace sp = vx::sp;

namespace {

constexpr char kSection[] = "DIALOG_CONTROLLERSET";

// A text from this page's language section, looked up by key.
QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// Byte 35 codes 1..23; 0 and the custom chips 24 and 25 take language texts.
const char* const kChipNames[] = {
    nullptr,
    "2038S (双锁存)",
    "MBI5151 (PWM)",
    "MBI5152 (PWM)",
    "MBI5153 (PWM)",
    "ICN2053 (PWM)",
    "SM16158 (PWM)",
    "SM16159 (PWM)",
    "SUM2030 (PWM)",
    "SUM2032 (PWM)",
    "SM16188 (特殊专用)",
    "SM16237DS (双锁存)",
    "SUM2017TD (双锁存)",
    "SM16207S  (双锁存)",
    "SM16227S  (双锁存)",
    "SM16237S  (双锁存)",
    "ICN2045  (双锁存)",
    "ICN2046  (双锁存)",
    "ICN2049  (双锁存)",
    "FM6126  (双锁存)",
    "SM16169S  (PWM)",
    "SM16259  (PWM)",
    "FM6153  (PWM)",
    "FM6253  (PWM)",
};

const char* const kDecoderNames[] = {nullptr, "138", "595(1)", "595(2)", "RT5958", "SM5266", "ICN2013"};

} // namespace

ControllerControls ControllerControlsFor(int chipCode)
{
    // For example, code 5 gives NoGrey, while code 1, code 23 and codes above 25 fall through to
    // All.
    if (chipCode == 10)
        return ControllerControls::NoPerformance;
    if ((chipCode >= 2 && chipCode <= 9) || (chipCode >= 20 && chipCode <= 22))
        return ControllerControls::NoGrey;
    return ControllerControls::All;
}

QString DriverChipName(int code, const QString& previous)
{
    if (code == 0)
        return Text(1028);
    // The table has 24 entries, so this range check keeps the index inside it; entry 0 is never
    // read because code 0 returns above.
    if (code >= 1 && code <= 23)
        return QString::fromUtf8(kChipNames[code]);
    // The two custom codes share one language text and differ only in the suffix appended to it.
    if (code == 24 || code == 25)
        return LoadLangText(g_langText, "DIALOG_RULEZX", 1011) + QString::fromUtf8(code == 24 ? " (PWM)" : " (双锁存)");
    return previous;
}

QString DecoderName(int code, const QString& previous)
{
    if (code == 0)
        return Text(1031);
    if (code >= 1 && code <= 6)
        return QString::fromUtf8(kDecoderNames[code]);
    return previous;
}

unsigned ClampTimeValue(unsigned value)
{
    // For example, 0 becomes 1, 300 becomes 255 and 40 stays 40.
    return value == 0 ? 1 : (value > 255 ? 255 : value);
}

QString TimeInNs(unsigned value)
{
    // For example, 40 gives "(320ns)".
    return QStringLiteral("(%1ns)").arg(value * 8);
}

int GammaSliderPosition(float gamma)
{
    // Rounding rather than truncating maps a stored 2.1999 to 22, the same as 2.2.
    return int(std::lround(gamma * 10.0f));
}

void FillControllerValues(const ScreenParams& p, int controllerType, ControllerPageValues& v)
{
    v.chipName = DriverChipName(p.u8(sp::kDriverChip), v.chipName);
    v.moduleSizeText = QStringLiteral("%1x%2").arg(p.u8(sp::kModuleWidth)).arg(p.u8(sp::kModuleHeight));
    v.decoderName = DecoderName(p.u8(sp::kDecoderType), v.decoderName);
    const int scan = p.u8(sp::kScanLines);
    // Byte 0 has its own text; any other value is shown as the byte plus one, so byte 15 shows 16.
    v.scanText = scan == 0 ? Text(1032) : FormatLangText(Text(1033), scan + 1);
    v.oeText = Text(p.u8(sp::kOePolarity) != 0 ? 1034 : 1035);
    v.daText = Text(p.u8(sp::kDataPolarity) != 0 ? 1034 : 1035);
    v.clockIndex = p.u8(sp::kClockIndex);
    // The byte holds index + 1, as SetGreyIndex writes it, so a stored 0 gives index -1.
    v.greyIndex = p.u8(sp::kGreyBits) - 1;
    v.greyMode = p.u8(sp::kGreyMode);
    v.refreshMultiple = p.u8(sp::kRefreshMultiple);
    v.lineChange = p.u8(sp::kLineChangeTime);
    v.blanking = p.u8(sp::kBlankingTime);
    v.brightness = p.u8(sp::kBrightness);
    v.gamma[0] = p.f32(sp::kGammaRed);
    v.gamma[1] = p.f32(sp::kGammaGreen);
    v.gamma[2] = p.f32(sp::kGammaBlue);
    v.extractionPoints = p.u8(sp::kExtractionPoints);
    v.lineChangeNs = TimeInNs(v.lineChange);
    v.blankingNs = TimeInNs(v.blanking);
    UpdateRefreshValues(p, controllerType, v);
}

void UpdateRefreshValues(const ScreenParams& p, int controllerType, ControllerPageValues& v)
{
    // The refresh rate is truncated to an int for display.
    v.refreshRate = int(CalcRefreshRate(p, controllerType));
    if (IsPwmChip(p.u8(sp::kDriverChip)))
        v.efficiencyText = QStringLiteral("--");
    else
        v.efficiencyText = QString::asprintf("%.1f", double(CalcBrightnessEfficiency(p, controllerType)));
}

ControllerPageEdits::ControllerPageEdits(PageCommandSender send, std::function<bool()> live)
    : m_send(std::move(send)), m_live(std::move(live))
{}

void ControllerPageEdits::Push(int code, int lParam)
{
    // The live predicate is asked at every push, so edits made while the page is not live change
    // g_screenParams but send nothing.
    if (m_live && m_live() && m_send)
        m_send(code, lParam);
}

void ControllerPageEdits::SetClockIndex(int index)
{
    g_screenParams.setU8(sp::kClockIndex, uint8_t(index));
    Push(0);
}

void ControllerPageEdits::SetGreyMode(int mode)
{
    g_screenParams.setU8(sp::kGreyMode, uint8_t(mode));
    Push(0);
}

void ControllerPageEdits::SetRefreshMultiple(int index)
{
    g_screenParams.setU8(sp::kRefreshMultiple, uint8_t(index));
    Push(0);
}

void ControllerPageEdits::SetLineChange(unsigned value)
{
    g_screenParams.setU8(sp::kLineChangeTime, uint8_t(ClampTimeValue(value)));
    Push(0);
}

void ControllerPageEdits::SetBlanking(unsigned value)
{
    g_screenParams.setU8(sp::kBlankingTime, uint8_t(ClampTimeValue(value)));
    Push(0);
}

bool ControllerPageEdits::SetGreyIndex(int index)
{
    g_screenParams.setU8(sp::kGreyBits, uint8_t(index + 1));
    // The check uses the new index. For example, index 7 with brightness 200 stores 128 and
    // returns true, while index 8 leaves the brightness alone. Nothing is pushed here.
    const bool lowered = index <= 7 && g_screenParams.u8(sp::kBrightness) > kLowGreyBrightnessLimit;
    // The brightness goes down with the grey levels, so the grey push carries the allowed one.
    if (lowered)
        g_screenParams.setU8(sp::kBrightness, kLowGreyBrightnessLimit);
    return lowered;
}

void ControllerPageEdits::PushGrey()
{
    // Command 0 goes first, then command 1 with lParam 0.
    Push(0);
    Push(1);
}

void ControllerPageEdits::ApplySliders(int brightness, const int gammaPositions[3])
{
    // Only a changed field is written and pushed, so a scroll that moved one slider sends one
    // command.
    if (brightness != g_screenParams.u8(sp::kBrightness)) {
        g_screenParams.setU8(sp::kBrightness, uint8_t(brightness));
        Push(0);
    }
    constexpr std::size_t kGamma[3] = {sp::kGammaRed, sp::kGammaGreen, sp::kGammaBlue};
    for (int c = 0; c < 3; ++c) {
        // The comparison uses slider positions, so a stored 2.23 and a position of 22 count as
        // equal, and the stored value is not rewritten.
        if (gammaPositions[c] == GammaSliderPosition(g_screenParams.f32(kGamma[c])))
            continue;
        // For example, position 22 stores 2.2.
        g_screenParams.setF32(kGamma[c], float(gammaPositions[c]) / 10.0f);
        Push(1, c);
    }
}

void ControllerPageEdits::PushModule()
{
    // This calls m_send directly, bypassing Push and its live check.
    if (!m_send)
        return;
    m_send(0, 0);
    m_send(2, 0);
}

bool ControllerPageEdits::AcceptScroll(uint32_t tick)
{
    // The unsigned subtraction still works when the tick counter wraps: a last tick of 0xFFFFFFF0
    // and a tick of 0x50 differ by 96 and are dropped. Exactly 100 ms is still dropped, and since
    // m_lastScroll starts at 0, so is a first tick of 100 or less.
    if (tick - m_lastScroll <= kScrollIntervalMs)
        return false;
    m_lastScroll = tick;
    return true;
}
