/*
 * Prepares and plays the colour styles of text items. Init builds a style's still fill once into
 * FillDC, or sets up a GIF animation, and derives Speed. Each frame, Apply has DrawFill paint the
 * current fill into the target and then copies the item's picture over it with KeyColor
 * transparent, so the fill shows only where letters were drawn in KeyColor. DrawFill advances the
 * moving styles through Progress, ColorIndex and ChangeFrame, so it runs once per frame.
 */
#include "playback/decor/ColorStyleFill.h"

#include "playback/decor/ColorRamp.h"
#include "playback/decor/FrameRate.h"
#include "playback/decor/Gradients.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/Draw.h"

#include <algorithm>

namespace vx {
namespace {

constexpr COLORREF kFadeEnd = MakeColorref(2, 2, 2);

// The GIF backgrounds of styles 17..21.
constexpr int kAnimationBackModes[5] = {10, 13, 45, 57, 74};

bool IsAnimationStyle(int style)
{
    return style >= 17 && style <= 21;
}
bool HasFill(int style)
{
    return style >= 1 && style <= 33;
}

// A per-frame speed in whole pixels or frames: never 0.
float WholeSpeed(int perSecond, int fps)
{
    return float(std::max(1, perSecond / fps));
}

COLORREF MixColour(COLORREF a, COLORREF b, int num, int den)
{
    // Goes num/den of the way from a to b in integers: num 0 gives a and num == den gives b. For
    // example, 0 toward 255 with num 10 and den 25 gives 102.
    auto mix = [&](int x, int y) { return x + (y - x) * num / den; };
    return MakeColorref(mix(ColorrefR(a), ColorrefR(b)), mix(ColorrefG(a), ColorrefG(b)),
                        mix(ColorrefB(a), ColorrefB(b)));
}

} // namespace

void DrawFadedEnds(Surface& dc, const CColorStyleFill& style, int w, int h)
{
    // n is the width of each faded end. When w is below 8, n is 0, so each ramp paints a single
    // column, and column 0 is then repainted by the middle loop.
    const int n = w / 8;
    const Pen pen{PenStyle::Solid, 1, style.KeyColor};
    const COLORREF in[2] = {kFadeEnd, style.KeyColor}, out[2] = {style.KeyColor, kFadeEnd};
    ForEachRampColour(in, 2, n, [&](int x, COLORREF c) { DrawLine(dc, x, 0, x, h, Pen{PenStyle::Solid, 1, c}); });
    for (int x = n; x <= w - n; ++x)
        DrawLine(dc, x, 0, x, h, pen);
    ForEachRampColour(out, 2, n, [&](int x, COLORREF c) {
        DrawLine(dc, w - n + x, 0, w - n + x, h, Pen{PenStyle::Solid, 1, c});
    });
}

bool CColorStyleFill::Init(const ItemColors& colors, int h, Surface* itemDC, int w, COLORREF keyColor, int colorStyle,
                           int fps, int offline)
{
    // Freeing first means a repeated Init never keeps the surfaces or animation of an earlier
    // style.
    Free();
    // Style 0 creates no surfaces; any other style, even one without a fill, creates both at w x
    // h.
    if (colorStyle > 0 && (!SnapshotDC.Create(w, h) || !FillDC.Create(w, h))) {
        Free();
        return false;
    }
    StyleType = colorStyle;
    Width = w;
    Height = h;
    ItemDC = itemDC;
    KeyColor = keyColor;
    Colors = colors;
    Speed = Progress = 0.0f;
    ColorIndex = ChangeFrame = 0;
    FrameRate = DecorFrameRate(fps);
    if (!HasFill(StyleType))
        return true;

    const ItemColors& c = Colors;
    // The six colours twice over, closed with the first, for the 13-colour patterns of styles 22
    // and 23.
    const COLORREF thirteen[13] = {c[0], c[1], c[2], c[3], c[4], c[5], c[0], c[1], c[2], c[3], c[4], c[5], c[0]};
    const int s = StyleType;
    // Styles 1..5 ramp through s + 1 colours, 6..10 through s - 4 and 11..15 through s - 9; for
    // example, style 8 is a vertical ramp through 4 colours.
    if (s <= 5) {
        DrawHorizontalGradient(FillDC, w, h, s + 1, c.data());
    } else if (s <= 10) {
        DrawVerticalGradient(FillDC, w, h, s - 4, c.data());
    } else if (s <= 15) {
        DrawDiagonalGradient(w, FillDC, h, s - 9, c.data());
    } else if (s == 16) {
        DrawFadedEnds(FillDC, *this, w, h);
    } else if (IsAnimationStyle(s)) {
        Animation = std::make_unique<CBackgroundAnimation>();
        // If the GIF background cannot be set up, the animation is dropped, and Apply then leaves
        // the letters as they were rendered.
        if (!Animation->Init(kAnimationBackModes[s - 17], 0, fps, offline, 0, h, w))
            Animation.reset();
    } else if (s <= 26) {
        Speed = WholeSpeed(120, FrameRate);
        switch (s) {
        case 22:
            DrawHorizontalGradient(FillDC, w, h, 13, thirteen);
            break;
        case 23:
            DrawChevronBands(FillDC, w, h, thirteen);
            Speed = WholeSpeed(w <= 256 ? 60 : 120, FrameRate);
            break;
        case 24: {
            const COLORREF ramp[3] = {c[0], c[1], c[0]};
            FillDC.Fill(c[0]);
            // Style 24 puts one c0-c1-c0 bump over the first sixth of the width on a c0 ground, so
            // scrolling shows a single moving highlight. Style 26 does the same over a fifth with
            // three colours.
            DrawHorizontalGradient(FillDC, w / 6, h, 3, ramp);
            break;
        }
        case 25: {
            const COLORREF ramp[9] = {c[0], c[1], c[0], c[1], c[0], c[1], c[0], c[1], c[0]};
            DrawHorizontalGradient(FillDC, w, h, 9, ramp);
            break;
        }
        default: {
            const COLORREF ramp[4] = {c[0], c[1], c[2], c[0]};
            FillDC.Fill(c[0]);
            DrawHorizontalGradient(FillDC, w / 5, h, 4, ramp);
            break;
        }
        }
    } else if (s <= 31) {
        Speed = 30.0f / float(FrameRate);
    } else {
        // Styles 32 and 33 switch colour every Speed frames: 4 at 30 fps, 3 at 25 fps (25 * 4 /
        // 30), and 1 at 5 fps.
        Speed = float(std::max(1, FrameRate * 4 / 30));
    }
    return true;
}

int CColorStyleFill::DrawFill(Surface& target)
{
    const int s = StyleType;
    if (s >= 1 && s <= 16) {
        BitBlt(target, 0, 0, Width, Height, FillDC, 0, 0);
    } else if (IsAnimationStyle(s)) {
        if (Animation)
            Animation->DrawFrame(Height, target, 0, 0, Width);
    } else if (s >= 22 && s <= 26) {
        // The fill moves right by Speed pixels per frame and wraps at Width. The last p columns of
        // FillDC go to the left edge, and the rest follows them.
        const int p = int(Speed + Progress) % Width;
        Progress = float(p);
        if (p > 0)
            BitBlt(target, 0, 0, p, Height, FillDC, Width - p, 0);
        BitBlt(target, p, 0, Width - p, Height, FillDC, 0, 0);
    } else if (s >= 27 && s <= 31) {
        // Frames are counted in whole numbers, so every change lasts exactly one second.
        const int cycle = s - 25;
        ++ChangeFrame;
        // For example, style 29 at 25 fps cycles 4 colours: frames 1..25 mix colour k toward k + 1
        // by ChangeFrame/25, and the 25th frame, showing the next colour in full, advances
        // ColorIndex.
        Progress = float(ChangeFrame) * 30.0f / float(FrameRate);
        const COLORREF from = Colors[ColorIndex], to = Colors[(ColorIndex + 1) % cycle];
        target.FillRect({0, 0, Width, Height}, MixColour(from, to, ChangeFrame, FrameRate));
        if (ChangeFrame >= FrameRate) {
            ColorIndex = (ColorIndex + 1) % cycle;
            ChangeFrame = 0;
            Progress = 0.0f;
        }
    } else if (s == 32 || s == 33) {
        target.FillRect({0, 0, Width, Height}, Colors[ColorIndex]);
        Progress += 1.0f;
        if (Progress >= Speed) {
            ColorIndex = (ColorIndex + 1) % (s == 32 ? 2 : 3);
            Progress = 0.0f;
        }
    }
    return 1;
}

int CColorStyleFill::Apply(Surface& target)
{
    if (!ItemDC)
        return 1;
    // Without a fill (no style, a style the editor never stores, or a GIF style whose
    // animation is missing) the letters stay as they were rendered.
    if (!HasFill(StyleType) || (IsAnimationStyle(StyleType) && !Animation)) {
        if (&target != ItemDC)
            BitBlt(target, 0, 0, Width, Height, *ItemDC, 0, 0);
        return 1;
    }
    const Surface* picture = ItemDC;
    // Because the fill overwrites the target, when the target is ItemDC the picture is first saved
    // into SnapshotDC so it can be keyed back on top.
    if (&target == ItemDC) {
        BitBlt(SnapshotDC, 0, 0, Width, Height, *ItemDC, 0, 0);
        picture = &SnapshotDC;
    }
    DrawFill(target);
    TransparentBlt(target, 0, 0, Width, Height, *picture, 0, 0, Width, Height, KeyColor);
    return 1;
}

void CColorStyleFill::Free()
{
    SnapshotDC.Reset();
    FillDC.Reset();
    Animation.reset();
}

} // namespace vx
