// A single-line text item that moves through its area, one frame per Step, read from the
// item's strip cache. Only the area's previous picture and the one strip page now entering are
// held: the page enters from one edge while the old picture moves out at the other.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/render/PakReader.h"

#include <QString>
#include <memory>

namespace vx {

class CScrollingText {
public:
    CScrollingText() = default;
    CScrollingText(const CScrollingText&) = delete;
    CScrollingText& operator=(const CScrollingText&) = delete;

    // Creates the page and snapshot surfaces of the area's size and keeps the arguments.
    // stopType 0 scrolls for leftMoveTime tenths of a second, any other value for playCount
    // passes. direction is a ScrollDirection (0 left, 1 right, 2 up, 3 down). False when a
    // surface cannot be made or the step is not a finite, non-negative number of pixels.
    bool Init(Surface* target, const QString& cachePath, int width, int height, float stepPixel, int isContinue,
              int stopType, int leftMoveTime, int playCount, int frameRate, int direction);
    // The colour the area's ground is filled with (the area's brush); used when a step in
    // count mode crosses the end of a page.
    void SetBrushColor(COLORREF c) { BrushColor = c; }

    // Draws the next frame into target (the surface given to Init): 1 while the item goes on,
    // 0 when it has finished or its cache cannot be read.
    int Step(Surface& target, int width, int height);

    QString CachePath;
    Surface* TargetDC = nullptr;
    int PageWidth = 0, PageHeight = 0;
    float StepPixel = 0.0f;
    int StopType = 0;
    int PlayCount = 0;
    float Offset = 0.0f;
    Surface PageDC;
    Surface SnapshotDC;
    int FirstStep = 1;
    int FrameLimit = 0;
    int Counter = 0;
    int Direction = 0;
    std::unique_ptr<CPakReader> Reader;
    int FrameRate = 0;
    int IsContinue = 0;
    COLORREF BrushColor = 0;

private:
    std::unique_ptr<CPakReader> m_spare;
    std::unique_ptr<CPakReader> OpenReader();
    // The pass is complete: the reader is put aside for the next pass.
    void EndPass();
    // The old picture moved on by k pixels, and the first k pixels (along the direction of
    // travel) of the entering page at the edge it enters from.
    void DrawOld(Surface& target, int w, int h, int k);
    void DrawPage(Surface& target, int w, int h, int k);
    bool NextPage(Surface& target);
};

} // namespace vx
