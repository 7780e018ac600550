/*
 * Drives the wizard's test pages. Each StartTest writes the figures its test needs into
 * g_screenParams, pushes the block through the links' deviceCommand and shows a picture through
 * showPattern. The click, tick, spin and change handlers turn the operator's input into bytes of
 * g_screenParams. A handler called with visible false only records the new value.
 */
#include "hardware/WizardTests.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ModulePage.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenCalc.h"
#include "hardware/TestPatterns.h"

#include <algorithm>

namespace sp = vx::sp;

namespace vx {

namespace {

// The device command code that pushes the parameter block.
constexpr int kParamsCommand = 0;

// The spin of the count edits: the up arrow (delta +1) lowers the value.
unsigned Spun(unsigned value, int delta, unsigned maximum)
{
    // Example with maximum 32: a value of 0 stays 0 on the up arrow, 32 stays 32 on the down
    // arrow, and 5 becomes 4 or 6.
    if (delta > 0 && value > 0)
        return value - 1;
    if (delta < 0 && value < maximum)
        return value + 1;
    return value;
}

} // namespace

bool ApplyPolarityAnswer(ScreenParams& params, std::size_t offset, int answer)
{
    // kAnswerNoChange and any other value leave the byte as it was.
    if (answer != kAnswerFirst && answer != kAnswerSecond)
        return false;
    // The first answer (state 1 white, or brighter) means high active.
    SetPolarity(params, offset, answer == kAnswerFirst ? kPolarityHighActive : kPolarityLowActive);
    return true;
}

PolarityTest::PolarityTest(WizardTestLinks& links, Byte byte) : m_links(links), m_byte(byte)
{}

void PolarityTest::StartTest()
{
    m_links.deviceCommand(kParamsCommand);
    // The data page opens on the picture of the current state; the output-enable page always shows
    // white.
    m_links.showPattern(m_byte == Byte::Data ? SETUP_WHITE_OR_BLACK : SETUP_WHITE, state);
}

void PolarityTest::ClickState(int newState, bool visible)
{
    // The state is kept even when hidden; only the on-view effects below are skipped.
    state = newState;
    if (!visible)
        return;
    if (m_byte == Byte::Data) {
        m_links.showPattern(SETUP_WHITE_OR_BLACK, state);
        return;
    }
    // No new picture is needed because the states differ only in byte 5: state 0 writes 1, state 1
    // writes 0, and the push carries it.
    g_screenParams.setU8(sp::kOePolarity, state == 0 ? 1 : 0);
    m_links.deviceCommand(kParamsCommand);
}

void PolarityTest::Tick(bool visible)
{
    ClickState(state == 0 ? 1 : 0, visible);
}

void PolarityTest::SetAnswer(int newAnswer)
{
    answer = newAnswer;
    // The result is not checked here; a no-change answer leaves the byte.
    ApplyPolarityAnswer(g_screenParams, m_byte == Byte::Data ? sp::kDataPolarity : sp::kOePolarity, answer);
}

QString OeTest::EfficiencyText()
{
    // The PWM chips get no efficiency figure.
    if (IsPwmChip(g_screenParams.u8(sp::kDriverChip)))
        return QStringLiteral("--");
    return QString::asprintf("%.1f%%", double(CalcBrightnessEfficiency(g_screenParams, g_controllerType.load())));
}

void RgbTest::ReadPicks()
{
    for (int i = 0; i < 4; ++i)
        picks[i] = g_screenParams.u8(sp::kColourMap + std::size_t(i));
}

void RgbTest::StartTest()
{
    // The operator's current mapping is read into picks before bytes 0-3 are overwritten with the
    // identity below.
    ReadPicks();
    const uint8_t identity[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i)
        g_screenParams.setU8(sp::kColourMap + std::size_t(i), identity[i]);
    // Byte 13 holds the step plus one, 1..4, naming the data line under test.
    g_screenParams.setU8(sp::kColourTestStep, uint8_t(step + 1));
    m_links.deviceCommand(kParamsCommand);
    m_links.showPattern(SETUP_COLOUR, step);
}

void RgbTest::ClickStep(int newStep, bool visible)
{
    step = newStep;
    if (!visible)
        return;
    g_screenParams.setU8(sp::kColourTestStep, uint8_t(step + 1));
    m_links.deviceCommand(kParamsCommand);
    m_links.showPattern(SETUP_COLOUR, step);
}

void RgbTest::Tick(bool visible)
{
    // Example: step 3 wraps to 0.
    ClickStep((step + 1) % 4, visible);
}

void ScanModeTest::Open()
{
    // A byte 9 of 255 gives a count of 256, which CountChanged clamps to 32 and writes back as 31.
    count = g_screenParams.u8(sp::kScanLines) + 1u;
    CountChanged();
}

void ScanModeTest::StartTest()
{
    g_screenParams.setU8(sp::kGroupHeight, kMaxCount);
    g_screenParams.setU8(sp::kModuleHeight, kMaxCount);
    g_screenParams.setU8(sp::kTileHeight, kMaxCount);
    g_screenParams.setU8(sp::kScanLines, kMaxCount - 1);
    m_links.deviceCommand(kParamsCommand);
    m_links.showPattern(SETUP_CARD_EDGES, 0);
    // This reads back the 31 just written, so the count starts at 32.
    count = g_screenParams.u8(sp::kScanLines) + 1u;
    CountChanged();
}

bool ScanModeTest::CountChanged()
{
    const bool clamped = count > kMaxCount;
    count = std::min(count, kMaxCount);
    // A count of 0 leaves byte 9 untouched while the status key becomes 1003.
    if (count > 0)
        g_screenParams.setU8(sp::kScanLines, uint8_t(count - 1));
    return clamped;
}

void ScanModeTest::Spin(int delta)
{
    // The count is capped first, so a count above 32 spins from 32.
    count = Spun(std::min(count, kMaxCount), delta, kMaxCount);
    CountChanged();
}

void HeightTest::Open()
{
    height = g_screenParams.u8(sp::kGroupHeight);
}

void HeightTest::StartTest()
{
    // The height under test is the scan count, byte 9 + 1; for example a byte 9 of 15 sets bytes
    // 40, 239 and 241 to 16.
    scanCount = g_screenParams.u8(sp::kScanLines) + 1;
    g_screenParams.setU8(sp::kGroupHeight, uint8_t(scanCount));
    g_screenParams.setU8(sp::kModuleHeight, uint8_t(scanCount));
    g_screenParams.setU8(sp::kTileHeight, uint8_t(scanCount));
    m_links.deviceCommand(kParamsCommand);
    m_links.showPattern(SETUP_ROWS, g_screenParams.u8(sp::kScanLines));
    // Byte 239 is read back, so the height starts at the scan count before HeightChanged rewrites
    // byte 40.
    height = g_screenParams.u8(sp::kModuleHeight);
    HeightChanged();
}

bool HeightTest::HeightChanged()
{
    const bool clamped = height > kMaxHeight;
    height = std::min(height, kMaxHeight);
    if (height > 0) {
        const int group = GroupHeightFor(int(height), g_screenParams.u8(sp::kScanLines));
        // A scan count above 32 (from a loaded file) could round past what the byte holds.
        g_screenParams.setU8(sp::kGroupHeight, uint8_t(std::min(group, 255)));
        g_screenParams.setU8(sp::kModuleHeight, uint8_t(height));
        // The tile height follows the group height just written, not the module height.
        g_screenParams.setU8(sp::kTileHeight, g_screenParams.u8(sp::kGroupHeight));
    }
    return clamped;
}

void HeightTest::Spin(int delta)
{
    // As in ScanModeTest::Spin, a height above 128 spins from 128.
    height = Spun(std::min(height, kMaxHeight), delta, kMaxHeight);
    HeightChanged();
}

} // namespace vx
