#include "playback/players/ScrollingText.h"

#include "playback/render/ScrollShift.h"
#include "platform/gdi/Blit.h"

#include <cmath>

namespace vx {

namespace {
// Pixels a step may move at most; larger steps would only skip whole passes (and a float offset
// that large no longer changes when a page is taken off it).
constexpr float kMaxStepPixel = 65536.0f;
} // namespace

bool CScrollingText::Init(Surface* target, const QString& cachePath, int width, int height, float stepPixel,
                          int isContinue, int stopType, int leftMoveTime, int playCount, int frameRate, int direction)
{
    if (!std::isfinite(stepPixel) || stepPixel < 0.0f || stepPixel > kMaxStepPixel)
        return false;
    if (!PageDC.Create(width, height) || !SnapshotDC.Create(width, height))
        return false;
    TargetDC = target;
    CachePath = cachePath;
    StepPixel = stepPixel;
    IsContinue = isContinue;
    StopType = stopType;
    FrameRate = frameRate;
    Direction = direction;
    if (stopType != 0)
        PlayCount = playCount;
    else
        FrameLimit = int(std::int64_t(leftMoveTime) * frameRate / 10);
    return true;
}

std::unique_ptr<CPakReader> CScrollingText::OpenReader()
{
    // A new pass reads the cache again from its start; the file opened for the last pass is
    // taken up again, so passes allocate nothing.
    std::unique_ptr<CPakReader> r = std::move(m_spare);
    if (r && r->OpenStrip(IsContinue, Direction))
        return r;
    r = std::make_unique<CPakReader>();
    if (!r->Open(CachePath) || !r->OpenStrip(IsContinue, Direction))
        return nullptr;
    return r;
}

void CScrollingText::EndPass()
{
    m_spare = std::move(Reader);
    if (StopType != 0)
        ++Counter;
}

void CScrollingText::DrawOld(Surface& target, int w, int h, int k)
{
    BlitScrolledBy(target, w, h, SnapshotDC, Direction, k);
}

void CScrollingText::DrawPage(Surface& target, int w, int h, int k)
{
    const int pw = PageWidth, ph = PageHeight;
    switch (Direction) {
    case 0:
        BitBlt(target, w - k, 0, k, ph, PageDC, 0, 0);
        break;
    case 1:
        BitBlt(target, 0, 0, k, ph, PageDC, pw - k, 0);
        break;
    case 2:
        BitBlt(target, 0, h - k, pw, k, PageDC, 0, 0);
        break;
    case 3:
        BitBlt(target, 0, 0, pw, k, PageDC, 0, ph - k);
        break;
    default:
        break;
    }
}

bool CScrollingText::NextPage(Surface& target)
{
    if (!Reader->NextStripPage(PageDC, &PageWidth, &PageHeight))
        return false;
    BitBlt(SnapshotDC, 0, 0, SnapshotDC.Width(), SnapshotDC.Height(), target, 0, 0);
    return true;
}

int CScrollingText::Step(Surface& target, int width, int height)
{
    if (StopType == 0) {
        if (++Counter > FrameLimit)
            return 0;
    } else if (Counter >= PlayCount) {
        // >= rather than ==: a negative count in a program file must not scroll for ever.
        return 0;
    }
    if (FirstStep && IsContinue) {
        // Continuous scrolling starts with a full area, as if it had already been running.
        FirstStep = 0;
        std::unique_ptr<CPakReader> r = OpenReader();
        if (!r || !r->DrawContinuationPage(target, 0))
            return 0;
    }
    FirstStep = 0;
    Offset += StepPixel;

    const bool vertical = Direction == 2 || Direction == 3;
    const int along = vertical ? height : width;
    for (;;) {
        if (!Reader) {
            Reader = OpenReader();
            if (!Reader)
                return 0;
            if (!NextPage(target)) {
                Reader.reset();
                return 0;
            }
        }
        const int length = vertical ? PageHeight : PageWidth;
        const int off = int(Offset);
        if (off < length) {
            DrawOld(target, width, height, off);
            DrawPage(target, width, height, off);
            return 1;
        }
        if (off == length) {
            DrawOld(target, width, height, length);
            DrawPage(target, width, height, length);
            Offset = 0.0f;
            if (Reader->IsStripDone()) {
                EndPass();
            } else if (!NextPage(target)) {
                Reader.reset();
                return 0;
            }
            return 1;
        }
        // The step crossed the end of the page: finish it and go on with the rest of the step.
        if (StopType != 0)
            target.FillRect({0, 0, width, height}, BrushColor);
        if (along - off > 0)
            DrawOld(target, width, height, length);
        DrawPage(target, width, height, length);
        Offset -= float(length);
        if (Reader->IsStripDone()) {
            EndPass();
        } else if (!NextPage(target)) {
            Reader.reset();
            return 0;
        }
    }
}

} // namespace vx
