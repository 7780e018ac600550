/*
 * Runs the two-pass wiring trace and turns its numbers into wiring tables. FiguresFor derives the
 * padded height and the positions per scan line, and Init sizes the grids and tables from them.
 * Click and Skip feed Step, which goes to PointStep until every position is counted and every cell
 * numbered. EnterRowPhase then builds the traced table, RowStep numbers rows, and Finish adds each
 * row's scan-line offset. Back undoes one step across both phases, and the card layout helpers
 * rescale card widths between data and pixel form.
 */
#include "hardware/WiringTrace.h"

#include "hardware/CardLayoutModel.h"

#include <algorithm>

namespace vx {

namespace {

// Marks a table entry that no module pixel uses; TableBytes writes it as the two bytes 0xFF.
constexpr uint16_t kUnused = 0xFFFF;
// Each entry takes two bytes of the wiring table.
constexpr std::size_t kEntries = kWiringTableSize / 2;

// A module byte of 0 stands for 256 here, so the ratios below never divide by zero.
int ByteWidth(uint8_t value)
{
    return value == 0 ? 256 : value;
}

} // namespace

WiringFigures FiguresFor(int height, int width, int extraction, int scanLines)
{
    WiringFigures f;
    f.width = width == 0 ? 256 : width;
    f.height = height;
    f.extraction = extraction;
    f.scanLines = scanLines;
    f.scan = scanLines + 1;
    // Example: H = 20, W = 64, E = 0, S = 7 gives N = 8, R = 8 - 20 % 8 = 4, padded height 24, and
    // P = 64 x 24 / 8 = 192 positions per scan line.
    f.rowPadding = height % f.scan == 0 ? 0 : f.scan - height % f.scan;
    f.positions = (f.width + f.extraction) * f.PaddedHeight() / f.scan;
    return f;
}

void WiringTrace::Init(int height, int width, int extraction, int scanLines)
{
    // Reset sizes the cell and row grids from m_figures, so the figures must be set first.
    m_figures = FiguresFor(height, width, extraction, scanLines);
    Reset();
    m_preview.assign(kEntries, kUnused);
    // The preview starts as the identity over (W + E) x (H + R) entries, capped at the table's
    // size; the rest stay unused.
    const std::size_t used =
        std::min(kEntries, std::size_t(m_figures.width + m_figures.extraction) * std::size_t(m_figures.PaddedHeight()));
    for (std::size_t i = 0; i < used; ++i)
        m_preview[i] = uint16_t(i);
    m_traced.assign(kEntries, kUnused);
}

void WiringTrace::Reset()
{
    m_phase = kPointPhase;
    m_steps = 0;
    m_skips = 0;
    m_finished = false;
    m_cells.assign(std::size_t(m_figures.PaddedHeight()) * std::size_t(m_figures.width), 0);
    m_rows.assign(std::size_t(m_figures.PaddedHeight()), 0);
}

int WiringTrace::CellNumber(int r, int c) const
{
    // Coordinates outside the padded grid read as 0, as an empty cell does.
    if (r < 0 || c < 0 || r >= m_figures.PaddedHeight() || c >= m_figures.width)
        return 0;
    return m_cells[std::size_t(r) * std::size_t(m_figures.width) + std::size_t(c)];
}

int WiringTrace::RowNumber(int r) const
{
    return r >= 0 && r < int(m_rows.size()) ? m_rows[std::size_t(r)] : 0;
}

WiringTrace::Outcome WiringTrace::Click(int row, int column)
{
    if (row < 0 || column < 0 || m_finished)
        return Outcome::Ignored;
    if (m_phase == kPointPhase) {
        // Grid coordinates are one more than module coordinates, so row 0 and column 0 (the
        // captions) are refused before the cell is looked up.
        if (row == 0 || column == 0 || row >= GridRows() || column >= GridColumns() ||
            CellNumber(row - 1, column - 1) != 0)
            return Outcome::Ignored;
    } else if (row == 0 || column == 0 || row >= GridRows() || RowNumber(row - 1) != 0) {
        return Outcome::Ignored;
    }
    return Step(row, column);
}

WiringTrace::Outcome WiringTrace::Skip()
{
    if (m_finished)
        return Outcome::Ignored;
    const WiringFigures& f = m_figures;
    // Example with E = 8, padded height 24, N = 8: up to 8 x 24 / 8 = 24 point-phase skips; in the
    // row phase only the R padding rows may be skipped.
    const int limit = m_phase == kPointPhase ? f.extraction * f.PaddedHeight() / f.scan : f.rowPadding;
    if (m_skips >= limit)
        return Outcome::Ignored;
    ++m_skips;
    // Step(0, 0) counts the step but marks nothing, because both step handlers mark only for a row
    // (and column) above 0.
    return Step(0, 0);
}

WiringTrace::Outcome WiringTrace::Step(int row, int column)
{
    return m_phase == kPointPhase ? PointStep(row, column) : RowStep(row);
}

WiringTrace::Outcome WiringTrace::PointStep(int row, int column)
{
    const WiringFigures& f = m_figures;
    if (row > 0 && column > 0) {
        // A click marks the whole scan band of its column: with N = 8, grid row 11 is module row
        // 10, first = 8, and rows 8..15 get the number.
        const int first = f.scan * ((row - 1) / f.scan);
        for (int r = first; r < first + f.scan && r < f.PaddedHeight(); ++r)
            Cell(r, column - 1) = m_steps + 1;
    }
    ++m_steps;
    if (m_steps < f.positions)
        return Outcome::Stepped;
    // Reaching P steps with an empty cell leaves the phase open; further clicks on empty cells
    // keep numbering until none is empty.
    if (AnyCellEmpty())
        return Outcome::Waiting;
    EnterRowPhase();
    return Outcome::RowPhase;
}

WiringTrace::Outcome WiringTrace::RowStep(int row)
{
    // The guard lets the RowStep(0) of EnterRowPhase advance from step -1 to 0 without writing a
    // row.
    if (m_steps >= 0 && row > 0)
        m_rows[std::size_t(row - 1)] = m_steps + 1;
    ++m_steps;
    if (m_steps < m_figures.PaddedHeight())
        return Outcome::Stepped;
    Finish();
    return Outcome::Finished;
}

bool WiringTrace::AnyCellEmpty() const
{
    return std::find(m_cells.begin(), m_cells.end(), 0) != m_cells.end();
}

void WiringTrace::BuildTracedTable()
{
    const WiringFigures& f = m_figures;
    m_traced.assign(kEntries, kUnused);
    for (int r = 0; r < f.PaddedHeight(); ++r)
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                m_traced[i] = uint16_t(std::max(0, CellNumber(r, c) - 1));
        }
}

void WiringTrace::EnterRowPhase()
{
    const WiringFigures& f = m_figures;
    BuildTracedTable();
    m_preview = m_traced;
    for (int r = 0; r < f.PaddedHeight(); ++r)
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                m_preview[i] = uint16_t(m_traced[i] + (r % f.scan) * f.positions);
        }
    // Kept for PointStepCount only; Back resumes the point phase from P, not from this count.
    m_pointSteps = m_steps;
    m_phase = kRowPhase;
    m_steps = -1;
    m_skips = 0;
    RowStep(0); // numbers nothing: the row phase starts at step 0
}

void WiringTrace::Finish()
{
    const WiringFigures& f = m_figures;
    // The preview drops back to the point-phase table without row offsets, copied before the
    // offsets are added below.
    m_preview = m_traced;
    for (int r = 0; r < f.PaddedHeight(); ++r) {
        const int n = RowNumber(r);
        // Skipped rows have no number and keep their point-phase entries with no offset.
        if (n == 0)
            continue;
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                m_traced[i] = uint16_t(m_traced[i] + ((n - 1) % f.scan) * f.positions);
        }
    }
    m_finished = true;
}

WiringTrace::Outcome WiringTrace::Back()
{
    if (m_phase == kPointPhase && m_steps == 0)
        return Outcome::Ignored;
    if (m_phase == kRowPhase && m_steps == 0) {
        m_phase = kPointPhase;
        // Leaving the row phase resumes at step P, so the decrement below undoes the point step
        // numbered P.
        m_steps = m_figures.positions;
    }
    m_finished = false;
    --m_steps;
    const int undone = m_steps + 1;
    bool found = false;
    if (m_phase == kPointPhase) {
        for (int& n : m_cells)
            if (n == undone) {
                n = 0;
                found = true;
            }
    } else {
        for (int& n : m_rows)
            if (n == undone) {
                n = 0;
                found = true;
            }
    }
    // No cell or row held the undone number, so the step was a skip and the skip count goes back
    // by one.
    if (!found)
        m_skips = std::max(0, m_skips - 1);
    return Outcome::Stepped;
}

std::vector<uint8_t> WiringTrace::TableBytes(const std::vector<uint16_t>& table)
{
    // Filled with 0xFF so that entries past the given table read as unused.
    std::vector<uint8_t> bytes(kWiringTableSize, 0xFF);
    for (std::size_t i = 0; i < table.size() && i < kEntries; ++i)
        StoreU16(bytes.data() + 2 * i, table[i]);
    return bytes;
}

namespace {

void ScaleWidths(CardLayout& layout, int num, int den)
{
    // A missing or empty layout is left as it is.
    if (!layout.cells || layout.rows <= 0 || layout.columns <= 0)
        return;
    const int count = layout.rows * layout.columns;
    for (int i = 0; i < count; ++i)
        layout.cells[i].setWidth(uint16_t(layout.cells[i].width() * num / den));
    // The widths changed, so ChainCardPositions lays the card positions out again.
    ChainCardPositions(layout.cells, layout.rows, layout.columns);
}

} // namespace

void CardLayoutToPixelWidths(ScreenParams& params, CardLayout& layout)
{
    params.setU8(sp::kTileWidth, params.u8(sp::kModuleWidth));
    params.setU8(sp::kTileHeight, params.u8(sp::kModuleHeight));
    // The pixel form scales each card by module width over data width; the data form below uses
    // the inverse ratio.
    ScaleWidths(layout, ByteWidth(params.u8(sp::kModuleWidth)), ByteWidth(params.u8(sp::kModuleDataWidth)));
}

void CardLayoutToDataWidths(ScreenParams& params, CardLayout& layout)
{
    params.setU8(sp::kTileWidth, params.u8(sp::kModuleDataWidth));
    // In data form the tile height is the group height rather than the module height.
    params.setU8(sp::kTileHeight, params.u8(sp::kGroupHeight));
    ScaleWidths(layout, ByteWidth(params.u8(sp::kModuleDataWidth)), ByteWidth(params.u8(sp::kModuleWidth)));
}

} // namespace vx
