// One entry or exit transition of a page: set up with the area's current picture (already in the
// destination), the new picture and a duration, then called once per frame, each call drawing
// one more step of the change until the destination shows the whole new picture.
//
// TransitionKind: 0 none, 1 random (one of 2..61 chosen at set-up), 2..61 the effects.
// Everything a step needs is allocated by Init, so steps never allocate.
#pragma once

#include "platform/gdi/Gather.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TurnedColumns.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

class CTransitionEffect {
public:
    // Returns a non-negative pseudo-random number, as the C library's rand() does.
    using RandomSource = std::function<int()>;

    CTransitionEffect();
    // Every member empty or 0 (the random source and the ground colour are kept).
    void Clear();
    // The source of kind 1's choice and of the random blocks (49); std::rand by default.
    void SetRandomSource(RandomSource source);

    // The colour the flip kinds (39..41) fill the destination with before each step: the brush
    // of the area being drawn (its background colour, the key colour 0x010101 for a keyed
    // area). Black until set; kept by Clear and Init.
    void SetGroundColor(COLORREF color) { m_groundColor = color; }
    COLORREF GroundColor() const { return m_groundColor; }

    // newDC holds the new picture and target the old one; target receives the steps. The new
    // picture may change between steps (a video playing during its entry): each step copies
    // from it as it is then. tenths is the duration in tenths of a second. False when the kind
    // selects no effect, the area is empty, or a surface is missing or smaller than w x h.
    bool Init(const Surface* newDC, Surface* target, int w, int h, int fps, int tenths, int kind);
    // Draws step Counter + 1: 1 when a step was drawn, 0 once all steps are drawn (or once a
    // surface has become smaller than the area).
    int Step();
    void Free();

    // N = duration in ms x fps / 1000, rounded up; 0 for a duration or rate that is not positive.
    static int StepCountFor(int fps, int tenths);

    int Kind() const { return m_kind; }
    int StepCount() const { return m_stepCount; }
    int Counter() const { return m_counter; }
    int DurationMs() const { return m_durationMs; }
    int BlocksShown() const { return m_blocksShown; }

private:
    using StepFunction = void (CTransitionEffect::*)(int n);
    static StepFunction StepFor(int kind);

    // Helpers over the new picture (New), the copy taken at set-up (Old), the snapshot of the
    // destination taken on the first step (in MaskDC) and the destination (Target).
    int A(int n) const; // W x n / N
    int B(int n) const; // H x n / N
    void NewInPlace(int x, int y, int w, int h);
    void NewTo(int sx, int sy, int w, int h, int dx, int dy);
    void OldTo(int sx, int sy, int w, int h, int dx, int dy);
    void StretchNew(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
    void StretchSnapshot(int dx, int dy, int dw, int dh);
    // Copies the new picture into the destination inside (or outside) a convex shape given by
    // its corners, or a circle; shapes only grow, so each step covers the last one.
    void NewInsidePolygon(const float* xs, const float* ys, int count);
    void NewCircle(float cx, float cy, float radius, bool outside);
    // The column effects (45-48) collect their 1-pixel columns, each the whole height of a new
    // column stretched into [x, y, 1 x (H - 2y)], as runs of neighbouring columns of the same
    // height, and draw them in the order added (later columns over earlier ones).
    [[gnu::always_inline]] void AddColumn(int x, int sourceColumn, int y);
    void DrawColumns();
    void DrawColumnsInPlace();
    void DrawColumnsDeferred(bool wideRunsByRows);
    void DeferColumn(int x, const std::uint32_t* source, int top, std::uint64_t step);
    void DrawDeferredColumn(int x);
    // The roll of the unroll effects along one axis; reversed runs from the other edge.
    void UnrollStep(int n, bool vertical, bool reversed);

    void Push(int n);
    void Slide(int n);
    void Wipe(int n);
    void Blinds(int n);
    void CentreOpenClose(int n);
    void Diagonal(int n);
    void StretchOut(int n);
    void Interlace(int n);
    void SlideUpTwoPhase(int n);
    void Squeeze(int n);
    void Flip(int n);
    void CrossFade(int n);
    void Perspective(int n);
    void Doors(int n);
    void RandomBlocks(int n);
    void Unroll(int n);
    void GrowCorner(int n);
    void ZoomOut(int n);
    void Iris(int n);
    void Diamond(int n);

    RandomSource m_random;
    int m_durationMs = 0;
    int m_stepCount = 0;
    int m_width = 0, m_height = 0;
    int m_kind = 0;
    int m_counter = 0;
    const Surface* m_newDC = nullptr;
    Surface* m_targetDC = nullptr;
    Surface m_oldDC;
    // The snapshot of the destination for kinds 34..42; for the column kinds (45..48) the new
    // picture turned about its diagonal, so that row x holds new column x. It is turned again
    // by the first step after the new picture was written to (its cache key changed).
    Surface m_maskDC;
    qint64 m_turnedKey = 0;
    COLORREF m_groundColor = 0;
    // The rows of the new picture and of the destination, and the part of the area both hold,
    // fetched once per step for everything the step draws directly (the shapes copy many short
    // spans, each row through these).
    const uchar* m_newBits = nullptr;
    qsizetype m_newStride = 0;
    uchar* m_targetBits = nullptr;
    qsizetype m_targetStride = 0;
    int m_clipW = 0, m_clipH = 0;
    StepFunction m_stepFunction = nullptr;
    struct Block {
        int x, y;
    };
    std::array<Block, 256> m_blocks{};
    // A run of neighbouring columns with the same top, so the same height: in each row they all
    // take one row of the new picture.
    struct Run {
        int x, y0, y1;
        int first, count;   // its columns' entries in m_columnMap and their number
        std::uint64_t step; // source rows per destination row, 32.32 fixed point rounded up
    };
    std::vector<Run> m_runs; // capacity reserved by Init
    int m_columnCount = 0;   // entries of m_columnMap taken by m_runs
    // Draws a run at once, row by row.
    void DrawRunRows(const Run& r);
    // Source columns: of the perspective rows (43, 44), or of each column of m_runs (45-48).
    std::vector<int> m_columnMap;
    GatherPlan m_runPlan;
    // How the columns of a step are drawn, by the size of the picture. Small ones in place, run
    // after run, each top to bottom. Larger ones (going down a column with a row stride of 2 KB
    // or more lands in too few cache sets) draw their narrow runs together from the turned
    // picture, band by band of the destination, and wide runs at once, row by row. Pictures
    // beyond the second-level cache with the turned one draw all their columns together from
    // it: row by row, the wide runs would take whole rows of the new picture from memory.
    enum class ColumnDrawing { InPlace, Mixed, Turned };
    static constexpr qsizetype kColumnByColumnBytes = 32 * 1024;
    static constexpr qsizetype kDrawTurnedBytes = 1024 * 1024;
    ColumnDrawing m_columnDrawing = ColumnDrawing::InPlace;
    // Runs at least this wide are drawn row by row, gathering from a row of the new picture;
    // narrower ones column by column from the turned picture, which they read in order.
    static constexpr int kLongRun = 8;
    // Columns waiting to be drawn together.
    TurnedColumnDrawing m_turnedColumns;
    // The rows of the new picture a run takes.
    std::vector<int> m_rowMap;
    int m_blocksLeft = 0;
    int m_blocksShown = 0;
};

} // namespace vx
