#include "hardware/WiringTrace.h"

#include "hardware/CardLayoutModel.h"

#include <algorithm>

namespace vx {

namespace {

constexpr uint16_t kUnused = 0xFFFF;
constexpr std::size_t kEntries = kWiringTableSize / 2;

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
    f.rowPadding = height % f.scan == 0 ? 0 : f.scan - height % f.scan;
    f.positions = (f.width + f.extraction) * f.PaddedHeight() / f.scan;
    return f;
}

void WiringTrace::Init(int height, int width, int extraction, int scanLines)
{
    figures_ = FiguresFor(height, width, extraction, scanLines);
    Reset();
    preview_.assign(kEntries, kUnused);
    const std::size_t used =
        std::min(kEntries, std::size_t(figures_.width + figures_.extraction) * std::size_t(figures_.PaddedHeight()));
    for (std::size_t i = 0; i < used; ++i)
        preview_[i] = uint16_t(i);
    traced_.assign(kEntries, kUnused);
}

void WiringTrace::Reset()
{
    phase_ = kPointPhase;
    steps_ = 0;
    skips_ = 0;
    finished_ = false;
    cells_.assign(std::size_t(figures_.PaddedHeight()) * std::size_t(figures_.width), 0);
    rows_.assign(std::size_t(figures_.PaddedHeight()), 0);
}

int WiringTrace::CellNumber(int r, int c) const
{
    if (r < 0 || c < 0 || r >= figures_.PaddedHeight() || c >= figures_.width)
        return 0;
    return cells_[std::size_t(r) * std::size_t(figures_.width) + std::size_t(c)];
}

int WiringTrace::RowNumber(int r) const
{
    return r >= 0 && r < int(rows_.size()) ? rows_[std::size_t(r)] : 0;
}

WiringTrace::Outcome WiringTrace::Click(int row, int column)
{
    if (row < 0 || column < 0 || finished_)
        return Outcome::Ignored;
    if (phase_ == kPointPhase) {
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
    if (finished_)
        return Outcome::Ignored;
    const WiringFigures& f = figures_;
    const int limit = phase_ == kPointPhase ? f.extraction * f.PaddedHeight() / f.scan : f.rowPadding;
    if (skips_ >= limit)
        return Outcome::Ignored;
    ++skips_;
    return Step(0, 0);
}

WiringTrace::Outcome WiringTrace::Step(int row, int column)
{
    return phase_ == kPointPhase ? PointStep(row, column) : RowStep(row);
}

WiringTrace::Outcome WiringTrace::PointStep(int row, int column)
{
    const WiringFigures& f = figures_;
    if (row > 0 && column > 0) {
        const int first = f.scan * ((row - 1) / f.scan);
        for (int r = first; r < first + f.scan && r < f.PaddedHeight(); ++r)
            Cell(r, column - 1) = steps_ + 1;
    }
    ++steps_;
    if (steps_ < f.positions)
        return Outcome::Stepped;
    if (AnyCellEmpty())
        return Outcome::Waiting;
    EnterRowPhase();
    return Outcome::RowPhase;
}

WiringTrace::Outcome WiringTrace::RowStep(int row)
{
    if (steps_ >= 0 && row > 0)
        rows_[std::size_t(row - 1)] = steps_ + 1;
    ++steps_;
    if (steps_ < figures_.PaddedHeight())
        return Outcome::Stepped;
    Finish();
    return Outcome::Finished;
}

bool WiringTrace::AnyCellEmpty() const
{
    return std::find(cells_.begin(), cells_.end(), 0) != cells_.end();
}

void WiringTrace::BuildTracedTable()
{
    const WiringFigures& f = figures_;
    traced_.assign(kEntries, kUnused);
    for (int r = 0; r < f.PaddedHeight(); ++r)
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                traced_[i] = uint16_t(std::max(0, CellNumber(r, c) - 1));
        }
}

void WiringTrace::EnterRowPhase()
{
    const WiringFigures& f = figures_;
    BuildTracedTable();
    preview_ = traced_;
    for (int r = 0; r < f.PaddedHeight(); ++r)
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                preview_[i] = uint16_t(traced_[i] + (r % f.scan) * f.positions);
        }
    pointSteps_ = steps_;
    phase_ = kRowPhase;
    steps_ = -1;
    skips_ = 0;
    RowStep(0); // numbers nothing: the row phase starts at step 0
}

void WiringTrace::Finish()
{
    const WiringFigures& f = figures_;
    preview_ = traced_;
    for (int r = 0; r < f.PaddedHeight(); ++r) {
        const int n = RowNumber(r);
        if (n == 0)
            continue;
        for (int c = 0; c < f.width; ++c) {
            const std::size_t i = std::size_t(f.width) * std::size_t(r) + std::size_t(c);
            if (i < kEntries)
                traced_[i] = uint16_t(traced_[i] + ((n - 1) % f.scan) * f.positions);
        }
    }
    finished_ = true;
}

WiringTrace::Outcome WiringTrace::Back()
{
    if (phase_ == kPointPhase && steps_ == 0)
        return Outcome::Ignored;
    if (phase_ == kRowPhase && steps_ == 0) {
        phase_ = kPointPhase;
        steps_ = figures_.positions;
    }
    finished_ = false;
    --steps_;
    const int undone = steps_ + 1;
    bool found = false;
    if (phase_ == kPointPhase) {
        for (int& n : cells_)
            if (n == undone) {
                n = 0;
                found = true;
            }
    } else {
        for (int& n : rows_)
            if (n == undone) {
                n = 0;
                found = true;
            }
    }
    if (!found)
        skips_ = std::max(0, skips_ - 1);
    return Outcome::Stepped;
}

std::vector<uint8_t> WiringTrace::TableBytes(const std::vector<uint16_t>& table)
{
    std::vector<uint8_t> bytes(kWiringTableSize, 0xFF);
    for (std::size_t i = 0; i < table.size() && i < kEntries; ++i)
        StoreU16(bytes.data() + 2 * i, table[i]);
    return bytes;
}

namespace {

void ScaleWidths(CardLayout& layout, int num, int den)
{
    if (!layout.cells || layout.rows <= 0 || layout.columns <= 0)
        return;
    const int count = layout.rows * layout.columns;
    for (int i = 0; i < count; ++i)
        layout.cells[i].setWidth(uint16_t(layout.cells[i].width() * num / den));
    ChainCardPositions(layout.cells, layout.rows, layout.columns);
}

} // namespace

void CardLayoutToPixelWidths(ScreenParams& params, CardLayout& layout)
{
    params.setU8(sp::kTileWidth, params.u8(sp::kModuleWidth));
    params.setU8(sp::kTileHeight, params.u8(sp::kModuleHeight));
    ScaleWidths(layout, ByteWidth(params.u8(sp::kModuleWidth)), ByteWidth(params.u8(sp::kModuleDataWidth)));
}

void CardLayoutToDataWidths(ScreenParams& params, CardLayout& layout)
{
    params.setU8(sp::kTileWidth, params.u8(sp::kModuleDataWidth));
    params.setU8(sp::kTileHeight, params.u8(sp::kGroupHeight));
    ScaleWidths(layout, ByteWidth(params.u8(sp::kModuleDataWidth)), ByteWidth(params.u8(sp::kModuleWidth)));
}

} // namespace vx
