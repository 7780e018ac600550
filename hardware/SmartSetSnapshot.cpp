/*
 * Copies the live screen set-up when the wizard opens and writes parts of it back as the wizard
 * moves, finishes or is cancelled. Take must come first, and heights are put back only after
 * EnterStep has seen the scan step. Changes reach the cards through the deviceCommand link with
 * code 0, 1 or 2, and frameChanged is called only when the frame differs from the kept size. Every
 * change to g_cardLayout here is made under g_deviceMutex.
 */
#include "hardware/SmartSetSnapshot.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ModulePage.h"
#include "hardware/WiringTrace.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace vx {

namespace {

constexpr int kParamsCommand = 0;
constexpr int kGammaCommand = 1;
constexpr int kWiringCommand = 2;

} // namespace

SmartSetSnapshot::SmartSetSnapshot(SmartSetSnapshotLinks links) : m_links(std::move(links))
{}

void SmartSetSnapshot::Push(int code, LPARAM lParam) const
{
    if (m_links.deviceCommand)
        m_links.deviceCommand(code, lParam);
}

void SmartSetSnapshot::PushIdentityWiring() const
{
    // The identity table lives in a local vector only until this method returns, so the pointer is
    // valid only during the Push.
    std::vector<uint8_t> identity(kWiringTableSize);
    SetIdentityWiringTable(identity.data());
    Push(kWiringCommand, reinterpret_cast<LPARAM>(identity.data()));
}

CardLayout SmartSetSnapshot::CopiedLayout()
{
    // Points into m_cells without copying; it is valid only until m_cells changes, and its cells
    // are null for an empty copy.
    return CardLayout{m_rows, m_cols, m_cells.empty() ? nullptr : m_cells.data()};
}

void SmartSetSnapshot::Take()
{
    const std::lock_guard lock(g_deviceMutex);
    m_params = g_screenParams;
    m_rows = g_cardLayout.rows;
    m_cols = g_cardLayout.columns;
    m_cells.clear();
    // Cells are copied only for a positive count with cells present; otherwise the copy is empty,
    // and CopiedLayout gives null cells with the copied counts.
    if (m_rows * m_cols > 0 && g_cardLayout.cells)
        m_cells.assign(g_cardLayout.cells, g_cardLayout.cells + m_rows * m_cols);
    m_wiring.assign(g_wiringTable, g_wiringTable + kKeptWiringBytes);
    std::memcpy(m_wiringName.data(), g_wiringName, sizeof g_wiringName);
    // Kept again once the pages stand; until then Cancel has these to put back.
    m_brightness = m_params.u8(sp::kBrightness);
    m_frameWidth = g_outputFrameWidth.load();
    m_frameHeight = g_outputFrameHeight.load();
    // Cleared so that heights kept in an earlier opening are not restored before this opening's
    // scan step.
    m_heightsKept = false;
}

void SmartSetSnapshot::RunAtFullBrightness()
{
    // Kept before the brightness is forced to 255, so that KeepEdits and RestoreAll can put it
    // back.
    m_brightness = g_screenParams.u8(sp::kBrightness);
    g_screenParams.setU8(sp::kBrightness, 255);
    Push(kParamsCommand);
    m_frameWidth = g_outputFrameWidth.load();
    m_frameHeight = g_outputFrameHeight.load();
}

void SmartSetSnapshot::EnterStep(int step)
{
    if (step != kStepScan)
        return;
    m_groupHeight = g_screenParams.u8(sp::kGroupHeight);
    m_moduleHeight = g_screenParams.u8(sp::kModuleHeight);
    m_tileHeight = g_screenParams.u8(sp::kTileHeight);
    m_heightsKept = true;
}

void SmartSetSnapshot::ApplyModuleToCards()
{
    const std::lock_guard lock(g_deviceMutex);
    vx::ApplyModuleToCards(g_screenParams, g_cardLayout, CopiedLayout());
}

void SmartSetSnapshot::LeaveModuleStep()
{
    ApplyModuleToCards();
    // Computed from the kept width, not the current one; the height is left alone but is still
    // compared.
    g_outputFrameWidth = WidenedFrameWidth(g_screenParams, m_frameWidth);
    if (g_outputFrameWidth.load() != m_frameWidth || g_outputFrameHeight.load() != m_frameHeight)
        if (m_links.frameChanged)
            m_links.frameChanged();
    if (g_screenParams.u8(sp::kRegularWiring) == 1)
        Push(kWiringCommand, 0);
    else
        PushIdentityWiring();
}

void SmartSetSnapshot::LeaveScanStep(bool heightStepEnabled)
{
    if (!heightStepEnabled)
        RestoreGroupHeight();
    // Stored as 8 bits: 15 scan lines give 16, and 255 wraps to 0.
    g_screenParams.setU8(sp::kGroupHeight, static_cast<uint8_t>(g_screenParams.u8(sp::kScanLines) + 1));
}

void SmartSetSnapshot::RestoreGroupHeight()
{
    // Before the scan step there is nothing kept: zero heights would reach the cards.
    if (!m_heightsKept)
        return;
    g_screenParams.setU8(sp::kGroupHeight, m_groupHeight);
    g_screenParams.setU8(sp::kModuleHeight, m_moduleHeight);
    g_screenParams.setU8(sp::kTileHeight, m_tileHeight);
    Push(kParamsCommand);
}

void SmartSetSnapshot::LeaveBackward(int step, const StepFlags& enabled)
{
    switch (step) {
    case kStepColourOrder:
        g_screenParams.setU8(sp::kColourTestStep, 0);
        for (std::size_t i = 0; i < 4; ++i)
            g_screenParams.setU8(sp::kColourMap + i, m_params.u8(sp::kColourMap + i));
        break;
    case kStepScan:
        if (!enabled[kStepHeight])
            RestoreGroupHeight();
        break;
    case kStepWiring:
        PushIdentityWiring();
        break;
    default:
        break;
    }
}

void SmartSetSnapshot::RestoreOutputFrame()
{
    // Nothing changes, and frameChanged is not called, when the frame already has the kept size.
    if (g_outputFrameWidth.load() == m_frameWidth && g_outputFrameHeight.load() == m_frameHeight)
        return;
    g_outputFrameWidth = m_frameWidth;
    g_outputFrameHeight = m_frameHeight;
    if (m_links.frameChanged)
        m_links.frameChanged();
}

void SmartSetSnapshot::EnterModuleStepBackward()
{
    {
        // Bytes 240 and 241 go back to the pixel size with the cards, so the block pushed below
        // tiles by the module again.
        const std::lock_guard lock(g_deviceMutex);
        CardLayoutToPixelWidths(g_screenParams, g_cardLayout);
    }
    RestoreOutputFrame();
    Push(kParamsCommand);
}

void SmartSetSnapshot::KeepEdits()
{
    g_screenParams.setU8(sp::kBrightness, m_brightness);
    Push(kParamsCommand);
    Push(kWiringCommand, 0);
}

void SmartSetSnapshot::RestoreCardSizes()
{
    const std::lock_guard lock(g_deviceMutex);
    // Limited to the shorter of the copy and the current layout, so neither is overrun: a 6-cell
    // copy against a 2 x 2 layout restores 4 cells.
    const int count = std::min<int>(int(m_cells.size()),
                                    g_cardLayout.cells ? std::max(0, g_cardLayout.rows * g_cardLayout.columns) : 0);
    for (int i = 0; i < count; ++i) {
        CardCell& cell = g_cardLayout.cells[i];
        // Cards numbered 0 keep their current size.
        if (cell.number() == 0)
            continue;
        cell.setWidth(m_cells[std::size_t(i)].width());
        cell.setHeight(m_cells[std::size_t(i)].height());
    }
}

void SmartSetSnapshot::RestoreAll()
{
    bool greyChanged = false;
    {
        const std::lock_guard lock(g_deviceMutex);
        // Compared before the block is overwritten, because afterwards both would be equal.
        greyChanged = m_params.u8(sp::kGreyBits) != g_screenParams.u8(sp::kGreyBits);
        g_screenParams = m_params;
        AssignCardLayout(g_cardLayout, m_rows, m_cols, m_cells.empty() ? nullptr : m_cells.data());
    }
    if (greyChanged)
        for (int table = 0; table < 3; ++table)
            Push(kGammaCommand, table);
    std::memcpy(g_wiringName, m_wiringName.data(), sizeof g_wiringName);
    g_screenParams.setU8(sp::kBrightness, m_brightness);
    Push(kParamsCommand);
    // Only the kept 4096 bytes go back; the rest of the table stays as the wizard left it.
    std::memcpy(g_wiringTable, m_wiring.data(), m_wiring.size());
    Push(kWiringCommand, 0);
}

} // namespace vx
