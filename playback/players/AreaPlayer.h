// Plays one area of a program: each frame it draws the area's current content into its own
// picture, composes that picture onto the target at the area's rectangle (opaque, keyed on a
// colour, alpha-blended, over the area's background) and draws the border and particles on top.
// It reports when the area has finished a cycle: the last item shown, the fixed cycle of a clock
// (5 s) or a screen mirror (5 s) over, or a timer's first redraw after one second.
//
// Media the program's media budget has no room for are passed over as unreadable ones are, but
// each try costs a whole open on the thread that draws the frame. So a pass that played no item
// to its end and had media refused for room waits kAreaRetryMs before the next pass, and media
// refused for room are not opened again while the program's media hold no less than they did
// when they were refused.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/decor/AreaBorder.h"
#include "playback/players/PlayContext.h"
#include "playback/players/ScrollingText.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

namespace vx {

struct AreaRecord;

// How long an area whose last pass was refused for room waits before the next one (offline, the
// same time in frames at the frame rate).
inline constexpr std::uint32_t kAreaRetryMs = 5000;

class CAreaPlayer {
public:
    // itemSelector: -2 static preview, -1 all items, n >= 0 only item n. An area that is not
    // `drawn` (past the total of its program's areas) gets no pictures, as one too large.
    CAreaPlayer(AreaRecord* area, int itemSelector, Surface* composeDC, const PlayContext& context, bool drawn = true);
    ~CAreaPlayer();
    CAreaPlayer(const CAreaPlayer&) = delete;
    CAreaPlayer& operator=(const CAreaPlayer&) = delete;

    // Draws one frame into the target: 1 while the area goes on, 0 when it has finished a cycle
    // (nothing composed then, except by a mirror of an area). Call Restart after a 0.
    int Draw();
    // Starts a new cycle.
    void Restart();
    // Whether the area waits before its next pass: until then Draw reports the cycle over at
    // once, opening nothing. Each such Draw counts as a frame offline.
    bool Waiting() const { return m_waiting; }
    // Copies what a mirror of a window or rectangle shows into target (width x height): 1 while
    // the cycle is at most 5000 ms old.
    int CaptureMirrorFrame(int width, int height, Surface& target);

    // The open media item, for pause and resume; null when none.
    IAreaItem* CurrentMedia() const { return CurrentItem.get(); }
    AreaRecord* Area() const { return m_area; }

    // The area this mirror shows (mirrors of another area); set by the page player.
    CAreaPlayer* SourcePlayer = nullptr;

    int ItemSelector = -1;
    int PlayedCount = 0;
    int ItemTotal = -1;
    int ItemIndex = -1;
    int Width = 0, Height = 0;
    int Alive = 1;
    std::unique_ptr<IAreaItem> CurrentItem;
    std::unique_ptr<IAreaFace> Clock; // clock and timer areas
    std::unique_ptr<ITextStyle> TextStyle;
    std::unique_ptr<CScrollingText> Scroll;
    CAreaBorder Border;
    std::unique_ptr<IAreaBackground> Background;
    std::unique_ptr<IParticles> Particles;
    Surface AreaDC, ScratchDC, TextDC;
    COLORREF AreaBrush = 0;
    Surface* ComposeDC = nullptr;
    int Offline = 0;

private:
    int DrawItems();
    // Composes a clock or timer area while its cycle goes on (always in the static preview).
    int DrawFace(bool cycleGoesOn);
    int DrawCapture();
    int DrawAreaMirror();
    // Composes this area's current picture onto target at r by this area's rule, with scratch
    // (the size of r) as the work surface. Only text, rich text and file areas when mirrored.
    void ComposeOnto(Surface& target, const Rect& r, Surface& scratch, bool forMirror);
    void DrawDecor();
    Rect AreaRect() const;

    int ItemCount() const;
    bool OpenItem(int index);
    void CloseItem();
    // Opens the item at ItemIndex, skipping (and counting as played) those that fail; false
    // when the cycle ends that way.
    bool OpenFromIndex();
    int NextItemFrame();
    // Ends the pass of the items (the cycle): 0. Starts the wait when the pass played no item to
    // its end and media of it were refused for room.
    int EndPass();

    AreaRecord* m_area;
    PlayContext m_context;
    CycleClock m_cycle;
    int m_type = 0;
    bool m_usable = false;
    int m_currentKind = -1;     // media kind of the open file item
    bool m_passPlayed = false;  // an item of this pass played to its end
    bool m_passRefused = false; // media of this pass were refused for room at their open
    bool m_waiting = false;
    CycleClock m_wait;
    // Media refused for room, by path, with what the program's media held then.
    QHash<QString, std::int64_t> m_refusedHeld;
};

} // namespace vx
