// The colour style of a text item (ColorStyle 1..33): the letters of the item's rendered
// picture, recognised by their colour KeyColor, are filled with
//   1..15   a horizontal, vertical or diagonal gradient of 2..6 of the item's colours,
//   16      KeyColor faded to near-black at both ends,
//   17..21  one of five GIF backgrounds,
//   22..26  a gradient or band pattern that scrolls to the right,
//   27..31  a colour that changes smoothly through 2..6 colours, one change per second,
//   32, 33  a colour that switches between 2 or 3 colours several times per second.
// Fills are prepared once by Init; a frame is one or two copies or a solid fill, and one keyed
// copy of the letters.
#pragma once

#include "playback/decor/BackgroundAnimation.h"

#include "platform/gdi/Surface.h"

#include <array>
#include <memory>

namespace vx {

using ItemColors = std::array<COLORREF, 6>;

// An item's Color1 .. Color6.
template <class Item>
ItemColors ColorsOf(const Item& item)
{
    return {item.Color1, item.Color2, item.Color3, item.Color4, item.Color5, item.Color6};
}

class CColorStyleFill {
public:
    CColorStyleFill() = default;
    CColorStyleFill(const CColorStyleFill&) = delete;
    CColorStyleFill& operator=(const CColorStyleFill&) = delete;
    ~CColorStyleFill() { Free(); }

    // itemDC (not owned) holds the item's rendered picture, w x h. False only when a surface of
    // the style cannot be created (a style above 0 with an empty size included).
    bool Init(const ItemColors& colors, int h, Surface* itemDC, int w, COLORREF keyColor, int colorStyle, int fps,
              int offline);
    // Puts the item's picture, its letters coloured by the style, into target (which may be
    // ItemDC itself). Returns 1.
    int Apply(Surface& target);
    // Draws the current fill into target, advancing moving styles by one frame. Returns 1.
    int DrawFill(Surface& target);
    void Free();

    int StyleType = 0;
    int Width = 0, Height = 0;
    Surface* ItemDC = nullptr;
    COLORREF KeyColor = 0;
    ItemColors Colors{};
    Surface SnapshotDC;
    Surface FillDC;
    std::unique_ptr<CBackgroundAnimation> Animation;
    float Speed = 0.0f;
    float Progress = 0.0f;
    int ColorIndex = 0;
    // Styles 27..31: the frame within the current colour change (fps frames make one change).
    int ChangeFrame = 0;
    // The frame rate the speeds were derived from, within 1..120.
    int FrameRate = 1;
};

// Columns 0 .. w/8 run from RGB(2, 2, 2) to the style's KeyColor, the middle is KeyColor, and the
// last w/8 columns run back to RGB(2, 2, 2).
void DrawFadedEnds(Surface& dc, const CColorStyleFill& style, int w, int h);

} // namespace vx
