// The point-by-point wiring trace without its widgets. The operator is shown the data positions
// of one scan line of the module one after another and numbers, on a grid standing for the
// module, the column where each lights (a whole scan band of the column at once); a second pass
// numbers the rows, which fixes the order in which the scan lines drive them. The numbers become
// the wiring table: entry W x r + c holds the position of module pixel (r, c) in the serial data.
//
// Grid coordinates are the page's: row 0 and column 0 are captions; in the row phase column 1
// holds the row numbers and the module's columns move one to the right.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <cstdint>
#include <vector>

namespace vx {

// The module figures of the trace.
struct WiringFigures {
    int width = 0;      // W, module width in pixels (byte 238; 0 stands for 256)
    int height = 0;     // H, height per group (byte 239)
    int extraction = 0; // E, data positions per module row that drive no LED (byte 242)
    int scanLines = 0;  // S, scan lines - 1 (byte 9)
    int scan = 1;       // N = S + 1
    int rowPadding = 0; // R: rows added to H up to the next multiple of N
    int positions = 0;  // P = (W + E) x (H + R) / N, data positions per scan line

    int PaddedHeight() const { return height + rowPadding; }
};
WiringFigures FiguresFor(int height, int width, int extraction, int scanLines);

class WiringTrace {
public:
    enum Phase : int { kPointPhase = 0, kRowPhase = 1 };
    enum class Outcome {
        Ignored,  // nothing changed
        Stepped,  // one more position or row done
        Waiting,  // the point phase has had all its positions but a cell is still empty
        RowPhase, // the point phase is complete: the row phase has begun
        Finished, // the row phase is complete: the table is ready
    };

    // Prepares a trace of a module (bytes 239, 238, 242, 9 of the block).
    void Init(int height, int width, int extraction, int scanLines);
    // Back to the start of the point phase (the figures stay).
    void Reset();

    const WiringFigures& Figures() const { return m_figures; }
    int Phase() const { return m_phase; }
    int StepCount() const { return m_steps; }
    int SkipCount() const { return m_skips; }
    bool Finished() const { return m_finished; }
    // The step count the point phase ended with.
    int PointStepCount() const { return m_pointSteps; }
    // The number shown for the next step.
    int NextNumber() const { return m_steps + 1; }

    // Grid size and texts as the page shows them.
    int GridRows() const { return m_figures.PaddedHeight() + 1; }
    int GridColumns() const { return m_figures.width + 1 + (m_phase == kRowPhase ? 1 : 0); }
    // The number in a module cell (module row r, column c, from 0); 0 for empty.
    int CellNumber(int r, int c) const;
    // The row-phase number of module row r; 0 for none.
    int RowNumber(int r) const;

    // A click (or key release) on grid cell (row, column): ignored on captions, on a numbered
    // cell in the point phase and on a numbered row in the row phase.
    Outcome Click(int row, int column);
    // Counts a position (point phase) or row (row phase) without marking anything, up to the
    // extraction positions E x (H + R) / N or the padding rows R; Ignored past them.
    Outcome Skip();
    // Undoes the last step; at step 0 of the row phase goes back to the point phase first.
    // Ignored at step 0 of the point phase.
    Outcome Back();

    // The table of the point phase (entries beyond W x (H + R) 0xFFFF), with the row offsets
    // added once the trace is finished.
    const std::vector<uint16_t>& TracedTable() const { return m_traced; }
    // The table the cards hold during the trace: the identity at first, then the traced table in
    // the natural row order.
    const std::vector<uint16_t>& PreviewTable() const { return m_preview; }
    // 8192 bytes of a table, little-endian.
    static std::vector<uint8_t> TableBytes(const std::vector<uint16_t>& table);

private:
    Outcome Step(int row, int column);
    Outcome PointStep(int row, int column);
    Outcome RowStep(int row);
    void BuildTracedTable();
    void EnterRowPhase();
    void Finish();
    bool AnyCellEmpty() const;
    int& Cell(int r, int c) { return m_cells[std::size_t(r) * std::size_t(m_figures.width) + std::size_t(c)]; }

    WiringFigures m_figures;
    int m_phase = kPointPhase;
    int m_steps = 0;
    int m_skips = 0;
    int m_pointSteps = 0;
    bool m_finished = false;
    std::vector<int> m_cells; // (H + R) x W point numbers
    std::vector<int> m_rows;  // H + R row numbers
    std::vector<uint16_t> m_traced;
    std::vector<uint16_t> m_preview;
};

// The card layout between module data width (byte 39, with the extraction points) and module
// pixel width (byte 238): every card's width scaled, the positions chained again, and the tile
// size (bytes 240, 241) set to the pixel or the data form. A byte of 0 stands for 256. The caller
// holds g_deviceMutex.
void CardLayoutToPixelWidths(ScreenParams& params, CardLayout& layout);
void CardLayoutToDataWidths(ScreenParams& params, CardLayout& layout);

} // namespace vx
