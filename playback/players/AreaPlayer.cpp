/*
 * Plays one program area into the shared compose surface, one frame per Draw call. The constructor
 * builds the area's own pictures (AreaDC, ScratchDC and, for text, TextDC) and its optional
 * background, clock, border and particles. Draw then dispatches by area type: clocks and
 * countdowns redraw a face, mirrors copy another player or a screen capture, and item lists open
 * their items one after another through OpenItem. Each Draw returns 1 while the cycle goes on and
 * 0 when it ends. Restart starts a new cycle. Media refused for lack of room are remembered by
 * path, so they are not opened again until room frees up.
 */
#include "playback/players/AreaPlayer.h"

#include "platform/gdi/Blit.h"
#include "platform/media/MediaBudget.h"
#include "platform/sys/MediaKind.h"
#include "program/AreaLimits.h"
#include "program/Records.h"

namespace vx {

namespace {

// The empty ground of text pictures rendered for areas with a background.
constexpr COLORREF kTextKey = 0x010101;
constexpr COLORREF kWhite = 0xFFFFFF;
// Cycle lengths of the areas that show time.
constexpr std::uint32_t kClockCycleMs = 5000;
constexpr std::uint32_t kTimerCycleMs = 1000;
constexpr std::uint32_t kCaptureCycleMs = 5000;

// ScrollDirection of a single-line text item from IsLeftMove and RotateValue.
int ScrollDirectionOf(int isLeftMove, int rotateValue)
{
    // With a rotation outside 0..3, or an IsLeftMove other than 1 or 2, the result is 0. For
    // example, IsLeftMove 1 with rotation 1 gives direction 2.
    static constexpr int kLeft[4] = {0, 2, 1, 3};
    static constexpr int kRight[4] = {1, 3, 0, 2};
    if (rotateValue < 0 || rotateValue > 3)
        return 0;
    if (isLeftMove == 1)
        return kLeft[rotateValue];
    if (isLeftMove == 2)
        return kRight[rotateValue];
    return 0;
}

template <class Item>
void CopyColours(const Item& it, COLORREF (&out)[6])
{
    const COLORREF c[6] = {it.Color1, it.Color2, it.Color3, it.Color4, it.Color5, it.Color6};
    std::copy(c, c + 6, out);
}

template <class Item>
void SetTimes(const Item& it, MediaOpenArgs& m)
{
    m.InStyle = it.InStyle;
    m.InTime = it.InTime;
    m.DelayTime = it.DelayTime;
    m.OutStyle = it.OutStyle;
    m.OutTime = it.OutTime;
}

// Composes picture (its whole pw x ph) onto target at r. Keyed copies skip the key colour;
// a background, when given, is put under keyed text first. alphaValue is a percentage; 100 and
// above is opaque.
void ComposePicture(Surface& target, const Rect& r, const Surface& picture, int pw, int ph, bool keyed, COLORREF key,
                    int alphaValue, IAreaBackground* background, Surface& scratch)
{
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return;
    // ConstantAlphaFromPercent is used only for percentages below 100; at 100 and above the plain
    // copies are used.
    const bool opaque = alphaValue >= 100;
    const int alpha = ConstantAlphaFromPercent(alphaValue);
    const int sw = scratch.Width(), sh = scratch.Height();
    // Pictures without a key are stretched or blended straight over the target.
    if (!keyed) {
        if (opaque)
            StretchBlt(target, r.left, r.top, w, h, picture, 0, 0, pw, ph);
        else
            AlphaBlend(target, r.left, r.top, w, h, picture, 0, 0, pw, ph, alpha);
        return;
    }
    if (background) {
        // At its natural size, the background can be drawn into the target itself before the keyed
        // text goes over it.
        if (opaque && w == pw && h == ph) {
            background->DrawFrame(ph, target, r.left, r.top, pw);
            TransparentBlt(target, r.left, r.top, w, h, picture, 0, 0, pw, ph, key);
        } else if (opaque) {
            // At another size, the background is drawn at the scratch's size and stretched into
            // place first.
            background->DrawFrame(sh, scratch, 0, 0, sw);
            StretchBlt(target, r.left, r.top, w, h, scratch, 0, 0, sw, sh);
            TransparentBlt(target, r.left, r.top, w, h, picture, 0, 0, pw, ph, key);
        } else {
            // For a translucent area, background and text are built together in the scratch and
            // then blended as one, so the background is not blended twice.
            background->DrawFrame(sh, scratch, 0, 0, sw);
            TransparentBlt(scratch, 0, 0, sw, sh, picture, 0, 0, pw, ph, key);
            AlphaBlend(target, r.left, r.top, w, h, scratch, 0, 0, sw, sh, alpha);
        }
        return;
    }
    if (opaque) {
        TransparentBlt(target, r.left, r.top, w, h, picture, 0, 0, pw, ph, key);
        return;
    }
    // The target region is copied into the scratch first, so the keyed pixels keep what was
    // already there and only the text is blended.
    StretchBlt(scratch, 0, 0, sw, sh, target, r.left, r.top, w, h);
    TransparentBlt(scratch, 0, 0, sw, sh, picture, 0, 0, pw, ph, key);
    AlphaBlend(target, r.left, r.top, w, h, scratch, 0, 0, sw, sh, alpha);
}

bool IsTextType(int type)
{
    return type == AREA_SINGLE_LINE_TEXT || type == AREA_MULTI_TEXT || type == AREA_GRID;
}

} // namespace

CAreaPlayer::CAreaPlayer(AreaRecord* area, int itemSelector, Surface* composeDC, const PlayContext& context, bool drawn)
    : ItemSelector(itemSelector),
      ComposeDC(composeDC),
      Offline(context.Timing.Offline),
      m_area(area),
      m_context(context)
{
    if (!m_area)
        return;
    AreaRecord& a = *m_area;
    m_type = a.Type;
    Width = a.Width();
    Height = a.Height();
    // Grids use black as their ground. Areas with a background use the text key, so the background
    // shows through. All other areas use their back colour.
    AreaBrush = m_type == AREA_GRID ? 0 : a.BackMode != 0 ? kTextKey : a.BackColor;
    // An empty or inverted rectangle has no picture, and one too large or left out of its
    // program is not drawn: such an area only ever reports the end of its cycle.
    if (!drawn || !IsKnownAreaType(m_type) || AreaTooLarge(Width, Height) || !AreaDC.Create(Width, Height) ||
        !ScratchDC.Create(Width, Height))
        return;
    // The area picture starts in the ground colour, which DrawItems' static preview relies on
    // before any item is open.
    AreaDC.Fill(AreaBrush);
    if (IsTextType(m_type)) {
        // If the text picture cannot be made, m_usable stays false, so Draw returns 0 for this
        // area from then on.
        if (!TextDC.Create(Width, Height))
            return;
        if (a.BackMode > 0 && m_context.MakeBackground)
            Background = m_context.MakeBackground(a, Width, Height, m_context.Timing);
    } else if (m_type == AREA_CLOCK && m_context.MakeClock) {
        Clock = m_context.MakeClock(a, Width, Height, m_context.Timing);
    } else if (m_type == AREA_TIME && m_context.MakeCountdown) {
        Clock = m_context.MakeCountdown(a, Width, Height, m_context.Timing);
    }
    // The clocks and capture mirrors time their cycles from here.
    m_cycle.Restart(m_context.Timing);
    if (ComposeDC) {
        // The border reads the area's edges at every frame, so it follows an area moved or
        // resized while it plays.
        Border.Setup(ComposeDC, a.Left, a.Top, a.Right, a.Bottom);
        Border.Build(a.BorderWidth, a.BorderColor);
    }
    if (a.ParticleValue > 0 && m_context.MakeParticles)
        Particles = m_context.MakeParticles(a);
    m_usable = true;
}

CAreaPlayer::~CAreaPlayer()
{
    CloseItem();
    Border.Free();
}

Rect CAreaPlayer::AreaRect() const
{
    return {m_area->Left, m_area->Top, m_area->Right, m_area->Bottom};
}

void CAreaPlayer::Restart()
{
    // Clocks, countdowns and capture mirrors only restart their timers. An area mirror has nothing
    // to restart. Item areas close the open item and set ItemTotal back to -1, so the next
    // DrawItems call starts a new pass.
    switch (m_type) {
    case AREA_CLOCK:
    case AREA_TIME:
        m_cycle.Restart(m_context.Timing);
        if (Clock)
            Clock->Restart();
        break;
    case AREA_MIRROR:
        if (m_area->Mirror() && m_area->Mirror()->MirrorType > 0)
            m_cycle.Restart(m_context.Timing);
        break;
    default:
        CloseItem();
        ItemIndex = -1;
        ItemTotal = -1;
        PlayedCount = 0;
        break;
    }
}

int CAreaPlayer::Draw()
{
    // A player whose constructor stopped early, or that has no compose surface, reports the end of
    // its cycle at once.
    if (!m_usable || !ComposeDC)
        return 0;
    switch (m_type) {
    case AREA_CLOCK:
        if (Clock)
            Clock->Draw(AreaDC);
        // A clock's cycle lasts 5000 ms. At 5001 ms DrawFace gets false and returns 0, unless the
        // player is a static preview.
        return DrawFace(m_cycle.ElapsedMs(m_context.Timing) <= kClockCycleMs);
    case AREA_TIME:
        // The countdown ends its cycle itself; an area without its settings on the player's clock.
        if (Clock)
            return DrawFace(Clock->Draw(AreaDC) != 0);
        return DrawFace(m_cycle.ElapsedMs(m_context.Timing) <= kTimerCycleMs);
    case AREA_MIRROR: {
        const MirrorRecord* m = m_area->Mirror();
        if (!m)
            return 0;
        // MirrorType 0 copies another area's player; any other type shows a screen capture.
        return m->MirrorType == 0 ? DrawAreaMirror() : DrawCapture();
    }
    default:
        return DrawItems();
    }
}

void CAreaPlayer::DrawDecor()
{
    Border.Draw();
    if (Particles)
        Particles->Step(*ComposeDC);
}

void CAreaPlayer::ComposeOnto(Surface& target, const Rect& r, Surface& scratch, bool forMirror)
{
    const AreaRecord& a = *m_area;
    switch (m_type) {
    case AREA_SINGLE_LINE_TEXT:
    case AREA_MULTI_TEXT:
    case AREA_GRID: {
        // A mirror shows neither grids, nor clocks and countdowns; it shows the other types'
        // current picture.
        if (forMirror && m_type == AREA_GRID)
            return;
        const bool keyed = a.IsTransparent != 0 || a.BackMode > 0;
        // The key must match the colour the picture was rendered on: black for grids, the text key
        // under a background, or otherwise the back colour.
        const COLORREF key = m_type == AREA_GRID ? 0 : Background ? kTextKey : a.BackColor;
        ComposePicture(target, r, TextDC, Width, Height, keyed, key, a.AlphaValue, Background.get(), scratch);
        break;
    }
    case AREA_FILE:
        // A styled text file shows the style's picture; the page stays untouched in AreaDC.
        ComposePicture(target, r, TextStyle ? TextDC : AreaDC, Width, Height,
                       a.IsTransparent != 0 && m_currentKind != MEDIA_VIDEO, a.BackColor, a.AlphaValue, nullptr,
                       scratch);
        break;
    case AREA_CLOCK:
    case AREA_TIME:
        if (forMirror)
            return;
        ComposePicture(target, r, AreaDC, Width, Height, a.IsTransparent != 0, a.BackColor, a.AlphaValue, nullptr,
                       scratch);
        break;
    default:
        break;
    }
}

int CAreaPlayer::DrawFace(bool cycleGoesOn)
{
    // The static preview (-2) keeps showing the face after the cycle has ended.
    if (!cycleGoesOn && ItemSelector != -2)
        return 0;
    ComposeOnto(*ComposeDC, AreaRect(), ScratchDC, false);
    DrawDecor();
    return 1;
}

int CAreaPlayer::CaptureMirrorFrame(int width, int height, Surface& target)
{
    MirrorRecord* m = m_area->Mirror();
    if (m && m_context.CaptureScreen)
        m_context.CaptureScreen(*m, target);
    else
        target.FillRect({0, 0, width, height}, 0);
    // The capture runs for 5000 ms from the cycle's start. Without a capture hook, the area shows
    // black for that time.
    return m_cycle.ElapsedMs(m_context.Timing) <= kCaptureCycleMs ? 1 : 0;
}

int CAreaPlayer::DrawCapture()
{
    if (!CaptureMirrorFrame(Width, Height, AreaDC) && ItemSelector != -2)
        return 0;
    const Rect r = AreaRect();
    if (r.Width() > 0 && r.Height() > 0)
        StretchBlt(*ComposeDC, r.left, r.top, r.Width(), r.Height(), AreaDC, 0, 0, Width, Height);
    DrawDecor();
    return 1;
}

int CAreaPlayer::DrawAreaMirror()
{
    if (!SourcePlayer)
        return 0;
    // The first frame after the mirror was not alive only marks it alive and draws its decor; the
    // source is copied from the next frame on.
    if (!Alive) {
        Alive = 1;
        DrawDecor();
        return 1;
    }
    SourcePlayer->ComposeOnto(*ComposeDC, AreaRect(), ScratchDC, true);
    // The mirror ends its cycle in the same frame in which its source stops being alive.
    if (!SourcePlayer->Alive) {
        Alive = 0;
        return 0;
    }
    DrawDecor();
    return 1;
}

int CAreaPlayer::ItemCount() const
{
    const AreaRecord& a = *m_area;
    switch (m_type) {
    case AREA_SINGLE_LINE_TEXT:
        // An area with no item list counts as having no items.
        return a.SingleLineItems() ? int(a.SingleLineItems()->size()) : 0;
    case AREA_MULTI_TEXT:
        return a.MultiTextItems() ? int(a.MultiTextItems()->size()) : 0;
    case AREA_FILE:
        return a.FileItems() ? int(a.FileItems()->size()) : 0;
    case AREA_GRID:
        return a.GridItems() ? int(a.GridItems()->size()) : 0;
    default:
        return 0;
    }
}

void CAreaPlayer::CloseItem()
{
    CurrentItem.reset();
    Scroll.reset();
    TextStyle.reset();
    m_currentKind = MEDIA_UNKNOWN;
}

bool CAreaPlayer::OpenItem(int index)
{
    AreaRecord& a = *m_area;
    const PlayTiming& timing = m_context.Timing;
    // Text pages of areas with a background are rendered on the text key, so ComposeOnto can key
    // it out.
    const COLORREF pageColour = a.BackMode != 0 ? kTextKey : a.BackColor;
    MediaOpenArgs m;
    m.Target = &AreaDC;
    m.Width = Width;
    m.Height = Height;
    TextStyleArgs style;
    style.ItemDC = &AreaDC;
    style.Width = Width;
    style.Height = Height;
    bool wantStyle = true;
    // Without a CachePath hook the path is empty, and opening then depends on what OpenMedia does
    // with it.
    auto cachePath = [&](const auto& it) { return m_context.CachePath ? m_context.CachePath(it.Guid.q()) : QString(); };
    auto openMedia = [&]() {
        // Until the program's media hold less than when these were refused for room, they would
        // be refused again, after a whole open on the thread that draws the frame. (What held
        // the room may have let go of it before the refusal was noted: a refusal noted with
        // nothing held waits for nothing.)
        const auto refused = m_refusedHeld.constFind(m.Path);
        // Example: an open refused while 300 was held is skipped while 300 or more is held, and is
        // tried again once the amount held falls to 299. A refusal noted while 0 was held never
        // blocks.
        if (refused != m_refusedHeld.cend() && *refused > 0 && CMediaBudget::Program().Held() >= *refused) {
            m_passRefused = true;
            return false;
        }
        MediaOpened opened;
        if (m_context.OpenMedia)
            opened = m_context.OpenMedia(m, timing);
        // The result replaces the current item even when nothing was opened, so a failed open
        // leaves CurrentItem null.
        CurrentItem = std::move(opened.Item);
        if (opened.OverBudget) {
            m_passRefused = true;
            m_refusedHeld.insert(m.Path, CMediaBudget::Program().Held());
        } else {
            // A successful open, or one that failed for another reason, forgets the refusal, so
            // only room blocks a path.
            m_refusedHeld.remove(m.Path);
        }
        return CurrentItem != nullptr;
    };
    // Page caches of rendered text and tables, by the item's Guid.
    auto openPages = [&](const auto& it, COLORREF colour) {
        m.Kind = MEDIA_PAK;
        m.Path = cachePath(it);
        SetTimes(it, m);
        m.Colour = colour;
        return openMedia();
    };

    switch (m_type) {
    case AREA_SINGLE_LINE_TEXT: {
        SingleLineTextItem& it = (*a.SingleLineItems())[size_t(index)];
        if (it.IsLeftMove == 1 || it.IsLeftMove == 2) {
            // The record itself is changed, so a zero step stays 0.5 for later plays too.
            if (it.StepPixel == 0.0f)
                it.StepPixel = 0.5f;
            Scroll = std::make_unique<CScrollingText>();
            Scroll->SetBrushColor(AreaBrush);
            if (!Scroll->Init(&AreaDC, cachePath(it), Width, Height, it.StepPixel, it.IsContinue, it.StopType,
                              it.LeftMoveTime, it.PlayCount, timing.Fps,
                              ScrollDirectionOf(it.IsLeftMove, it.RotateValue)))
                return false;
        } else if (!openPages(it, pageColour)) {
            return false;
        }
        CopyColours(it, style.Colors);
        style.KeyColor = it.FontColor;
        style.ColorStyle = it.ColorStyle;
        break;
    }
    case AREA_MULTI_TEXT: {
        const MultiTextItem& it = (*a.MultiTextItems())[size_t(index)];
        if (!openPages(it, pageColour))
            return false;
        CopyColours(it, style.Colors);
        style.KeyColor = kWhite;
        style.ColorStyle = it.ColorStyle;
        break;
    }
    case AREA_GRID: {
        const GridItem& it = (*a.GridItems())[size_t(index)];
        if (!openPages(it, 0))
            return false;
        break;
    }
    case AREA_FILE: {
        const FileItem& it = (*a.FileItems())[size_t(index)];
        if (it.FileType < 0)
            return false;
        // Kinds up to MEDIA_PICTURE open as themselves. All later kinds open as page caches, found
        // by Guid for text through Word files and by file name otherwise.
        m.Kind = it.FileType <= MEDIA_PICTURE ? it.FileType : MEDIA_PAK;
        m.Path = it.FileType >= MEDIA_TEXT && it.FileType <= MEDIA_WORD ? cachePath(it) : it.FileName.q();
        SetTimes(it, m);
        m.Colour = a.BackColor;
        m.StartOffset = it.VedioStartTime;
        if (!openMedia())
            return false;
        // Set only after a successful open, so ComposeOnto treats a failed video as unknown.
        m_currentKind = m.Kind;
        wantStyle = it.FileType == MEDIA_TEXT && it.ColorStyle > 0;
        // The page is drawn once per stay: the style paints from it into a picture of its own
        // each frame, so moving and switching fills keep moving.
        if (wantStyle && TextDC.IsNull() && !TextDC.Create(Width, Height))
            return false;
        CopyColours(it, style.Colors);
        style.KeyColor = it.FontColor;
        style.ColorStyle = it.ColorStyle;
        break;
    }
    default:
        return false;
    }
    // Text types always want a style. If no style can be made, the item counts as unopenable, as a
    // failed media open does.
    if (wantStyle) {
        if (m_context.MakeTextStyle)
            TextStyle = m_context.MakeTextStyle(style, timing);
        if (!TextStyle)
            return false;
    }
    return true;
}

bool CAreaPlayer::OpenFromIndex()
{
    // Items that fail to open are skipped, and each counts as played. With ItemTotal 3 and all
    // three failing, PlayedCount reaches 3 and the cycle ends.
    for (;;) {
        // The list may have been edited while playing: an index past its end ends the cycle.
        if (ItemIndex < 0 || ItemIndex >= ItemCount())
            return false;
        if (OpenItem(ItemIndex))
            return true;
        CloseItem();
        ++ItemIndex;
        if (++PlayedCount >= ItemTotal)
            return false;
    }
}

int CAreaPlayer::NextItemFrame()
{
    // A scrolling line steps itself; 1 means the item still has frames.
    if (Scroll)
        return Scroll->Step(AreaDC, Width, Height);
    if (CurrentItem)
        return CurrentItem->NextFrame();
    return 0;
}

int CAreaPlayer::EndPass()
{
    CloseItem();
    // If this pass played nothing and a refusal for room happened during it, the next pass waits
    // kAreaRetryMs. The wait is checked only once Restart has set ItemTotal back to -1.
    if (m_passRefused && !m_passPlayed) {
        m_waiting = true;
        m_wait.Restart(m_context.Timing);
    }
    return 0;
}

int CAreaPlayer::DrawItems()
{
    const AreaRecord& a = *m_area;
    // The static preview shows AreaDC as it stands, keyed and opaque, and never opens items.
    if (ItemSelector == -2) {
        COLORREF key = a.BackColor;
        if ((m_type == AREA_SINGLE_LINE_TEXT || m_type == AREA_MULTI_TEXT) && a.BackMode != 0)
            key = kTextKey;
        ComposePicture(*ComposeDC, AreaRect(), AreaDC, Width, Height, true, key, 100, nullptr, ScratchDC);
        return 1;
    }
    if (ItemTotal == -1) {
        if (m_waiting) {
            if (m_wait.ElapsedMs(m_context.Timing) < kAreaRetryMs)
                return 0;
            m_waiting = false;
        }
        // A new pass begins: the refused and played marks belong to this pass only.
        m_passPlayed = m_passRefused = false;
        const int count = ItemCount();
        if (ItemSelector == -1) {
            if (count == 0)
                return 0;
            ItemTotal = count;
            ItemIndex = 0;
        } else {
            // Only an item of the list can be chosen; any other selector has nothing to play.
            if (ItemSelector >= count)
                return 0;
            ItemTotal = 1;
            ItemIndex = ItemSelector;
        }
        if (!OpenFromIndex())
            return EndPass();
    }
    // Each item that runs out of frames is replaced by the next one, within the same frame, until
    // one draws or the pass has played ItemTotal items.
    while (NextItemFrame() != 1) {
        m_passPlayed = true;
        CloseItem();
        ++ItemIndex;
        if (++PlayedCount >= ItemTotal || !OpenFromIndex())
            return EndPass();
    }
    // ComposeOnto reads text areas from TextDC, so without a style the page is copied there
    // unchanged.
    if (IsTextType(m_type)) {
        if (TextStyle)
            TextStyle->Apply(TextDC);
        else
            BitBlt(TextDC, 0, 0, Width, Height, AreaDC, 0, 0);
    } else if (TextStyle) {
        TextStyle->Apply(TextDC);
    }
    ComposeOnto(*ComposeDC, AreaRect(), ScratchDC, false);
    DrawDecor();
    return 1;
}

} // namespace vx
