/*
 * Plays one media item as a state machine that NextFrame drives. State 0 shows the first picture
 * and then starts either an entry transition (state 1) or the stay (state 2). The stay draws until
 * StayOver reports its end, and an optional exit transition to the item colour follows (state 3).
 * NextPage then sends a page cache back to state 0 for its next page. Open makes only the player
 * that matches the kind. WorkDC is the transitions' own picture and TargetDC is the area's. Pause
 * and Resume act only during the stay.
 */
#include "playback/players/MediaItem.h"

#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "platform/media/MediaClock.h"
#include "platform/sys/MediaKind.h"
#include "playback/content/GifImage.h"
#include "playback/content/MediaOverBudget.h"
#include "playback/content/Pictures.h"
#include "playback/content/Swf.h"
#include "playback/content/VideoPlayer.h"
#include "playback/decor/TransitionEffect.h"
#include "playback/players/PlayContext.h"
#include "playback/render/PakReader.h"

namespace vx {

CMediaItem::CMediaItem() = default;

CMediaItem::~CMediaItem()
{
    // The media first (a GIF thread may still draw into WorkDC), then the transition.
    Pak.reset();
    Video.reset();
    Swf.reset();
    Gif.reset();
    Picture.reset();
    Transition.reset();
}

bool CMediaItem::Open(int kind, Surface* targetDC, const QString& path, int width, int height, int inStyle, int inTime,
                      int delayTime, int outStyle, int outTime, COLORREF color, int startOffset, int offline)
{
    // WorkDC is made at the item's size before any media. A null target or a failed creation fails
    // the open with no player made.
    if (!targetDC || !WorkDC.Create(width, height))
        return false;
    // The rate the players run at (25 when the screen's byte is 0), so stays count the same frames.
    Fps = ScreenFrameRate();
    Offline = offline;
    Color = color;
    // WorkDC starts in the item colour before the media load; a GIF loads its first frame into
    // WorkDC over it.
    WorkDC.Fill(color);
    switch (kind) {
    case MEDIA_PAK:
        Pak = std::make_unique<CPakReader>();
        if (!Pak->Open(path) || !Pak->OpenPages(delayTime, Fps, offline))
            return false;
        break;
    case MEDIA_VIDEO: {
        Video = std::make_unique<CVideoPlayer>();
        Video->GrabberMode = offline ? 1 : 0;
        Video->FrameRate = Fps;
        if (!Video->CreateGraph() || Video->BuildGraph(path, width, height) != 0) {
            // Only the video and GIF failures are checked for an over-budget cause, and only those
            // paths are passed to NoteMediaOverBudget.
            m_overBudget = Video->OverBudget();
            if (m_overBudget)
                NoteMediaOverBudget(path);
            return false;
        }
        // Offset and stay are tenths of a second, scaled by 1,000,000 for SetRange. A startOffset
        // of 20 and a delayTime of 50 give the range 20,000,000 to 70,000,000.
        const std::int64_t start = std::int64_t(startOffset) * 1000000;
        Video->SetRange(start, std::int64_t(delayTime + startOffset) * 1000000);
        break;
    }
    case MEDIA_FLASH:
        Swf = std::make_unique<CSwf>();
        if (!Swf->Open(path, width, height, -1))
            return false;
        Swf->SetStay(delayTime);
        break;
    case MEDIA_GIF:
        Gif = std::make_unique<CGifImage>();
        if (!Gif->Load(path, &WorkDC, width, height, 0, color)) {
            m_overBudget = Gif->Image.OverBudget();
            if (m_overBudget)
                NoteMediaOverBudget(path);
            return false;
        }
        break;
    case MEDIA_PICTURE:
        Picture = std::make_unique<CPictures>();
        if (!Picture->Load(path, width, height))
            return false;
        break;
    default:
        return false;
    }
    // The fields are set only after the media opened, so a failed Open leaves them at their
    // defaults.
    Kind = kind;
    Path = path;
    TargetDC = targetDC;
    Width = width;
    Height = height;
    InStyle = inStyle;
    InTime = inTime;
    DelayTime = delayTime;
    OutStyle = outStyle;
    OutTime = outTime;
    // State 0 with m_done false makes the next NextFrame begin with the first picture.
    State = 0;
    m_done = false;
    return true;
}

bool CMediaItem::StartTransition(int time, int style)
{
    // One transition object is made and reused for entry, exit and every page; Clear resets it
    // before each Init.
    if (!Transition)
        Transition = std::make_unique<CTransitionEffect>();
    Transition->Clear();
    // A false result from Init fails the whole item in NextFrame.
    return Transition->Init(&WorkDC, TargetDC, Width, Height, Fps, time, style);
}

// The first picture of the item (or page) into dst: WorkDC before an entry transition, else
// TargetDC.
void CMediaItem::ShowFirst(Surface& dst)
{
    switch (Kind) {
    case MEDIA_PAK:
        // Each call draws the next page, which is how each pass through state 0 steps one page
        // further.
        Pak->DrawNextPage(dst, Width, Height);
        break;
    case MEDIA_VIDEO:
        // Before an entry transition a video frame is grabbed into WorkDC so the transition has a
        // picture; Run then starts playback either way.
        if (&dst == &WorkDC && !Video->IsFinished())
            Video->GrabFrame(WorkDC, Width, Height);
        Video->Run();
        break;
    case MEDIA_FLASH:
        // Into WorkDC, Flash gets a captured still and playback waits for EndEntry; drawn straight
        // to the target, it starts playing.
        if (&dst == &WorkDC)
            Swf->Capture(WorkDC);
        else
            Swf->Play();
        break;
    case MEDIA_GIF: // the first frame is in WorkDC since the load
        break;
    case MEDIA_PICTURE:
        Picture->Draw(Width, Height, dst);
        break;
    default:
        break;
    }
}

void CMediaItem::EndEntry()
{
    switch (Kind) {
    case MEDIA_PAK:
        // The page sits in WorkDC after the transition, so it is copied to the target whole. A GIF
        // needs nothing here, as StayOver draws its frames.
        BitBlt(*TargetDC, 0, 0, Width, Height, WorkDC, 0, 0);
        break;
    case MEDIA_VIDEO:
        Video->Run();
        break;
    case MEDIA_FLASH:
        Swf->Play();
        break;
    case MEDIA_PICTURE:
        Picture->Draw(Width, Height, *TargetDC);
        break;
    default:
        break;
    }
}

void CMediaItem::StartStay()
{
    switch (Kind) {
    case MEDIA_PAK:
        // Offline the stay counts frames from 0; live it is measured from StartTick.
        Pak->FrameCount = 0;
        if (!Offline)
            Pak->StartTick = MediaTickCount();
        break;
    case MEDIA_GIF:
        Gif->SetStay(DelayTime, Offline, Fps);
        Gif->Start();
        break;
    case MEDIA_PICTURE:
        Picture->FrameCount = 0;
        Picture->SetStay(DelayTime, Offline, Fps);
        break;
    default:
        break;
    }
}

bool CMediaItem::StayOver()
{
    switch (Kind) {
    case MEDIA_PAK:
        if (Offline) {
            // Offline a page lasts StayFrames + 1 calls: with StayFrames 50, the 51st call ends
            // it. The counter is reset for the next page.
            if (++Pak->FrameCount > Pak->StayFrames) {
                Pak->FrameCount = 0;
                return true;
            }
            return false;
        }
        return MediaTickCount() - Pak->StartTick >= Pak->StayMs;
    case MEDIA_VIDEO:
        // While the video runs, each stay frame is grabbed into the target.
        if (Video->IsFinished()) {
            // A video stopped for want of memory ends its stay early; it is named as one that
            // could not start is.
            if (Video->OverBudget())
                NoteMediaOverBudget(Path);
            return true;
        }
        Video->GrabFrame(*TargetDC, Width, Height);
        return false;
    case MEDIA_FLASH:
        if (Swf->IsFinished())
            return true;
        Swf->Capture(*TargetDC);
        return false;
    case MEDIA_GIF:
        if (Gif->IsFinished())
            return true;
        Gif->DrawFrame(Height, Width, *TargetDC, 0, 0);
        return false;
    case MEDIA_PICTURE:
        if (Offline)
            return ++Picture->FrameCount > Picture->StayFrames;
        return MediaTickCount() - Picture->StartTick >= Picture->StayMs;
    default:
        return true;
    }
}

bool CMediaItem::NextPage()
{
    // Another page follows while fewer pages have been read than the header counts; state 0 then
    // plays it with the same transitions.
    if (Kind == MEDIA_PAK && Pak->PagesRead != Pak->Header().pageCount) {
        State = 0;
        return true;
    }
    m_done = true;
    return false;
}

int CMediaItem::NextFrame()
{
    // Once the item is done, every further call returns 0 without drawing.
    if (m_done || !TargetDC)
        return 0;
    // The loop lets a state hand over to the next one within the same call, so a change of state
    // never costs a frame. Only drawing steps return 1.
    for (;;) {
        switch (State) {
        case 0:
            if (Kind == MEDIA_PAK && Pak->PagesRead >= Pak->Header().pageCount) {
                m_done = true;
                return 0;
            }
            if (InStyle != 0) {
                ShowFirst(WorkDC);
                if (!StartTransition(InTime, InStyle)) {
                    m_done = true;
                    return 0;
                }
                State = 1;
            } else {
                ShowFirst(*TargetDC);
                StartStay();
                State = 2;
            }
            continue;
        case 1:
            // During the entry transition a video keeps grabbing into WorkDC, so the transition
            // shows its frames as they play.
            if (Kind == MEDIA_VIDEO && !Video->IsFinished())
                Video->GrabFrame(WorkDC, Width, Height);
            if (Transition->Step())
                return 1;
            Transition->Free();
            EndEntry();
            StartStay();
            State = 2;
            continue;
        case 2:
            if (!StayOver())
                return 1;
            if (OutStyle != 0) {
                // WorkDC is refilled with the item colour, the picture the exit transition goes
                // to.
                WorkDC.Fill(Color);
                if (!StartTransition(OutTime, OutStyle)) {
                    m_done = true;
                    return 0;
                }
                State = 3;
                continue;
            }
            if (NextPage())
                continue;
            return 0;
        case 3:
            if (Transition->Step())
                return 1;
            Transition->Free();
            if (NextPage())
                continue;
            return 0;
        default:
            // Any unknown state ends the item.
            m_done = true;
            return 0;
        }
    }
}

void CMediaItem::Pause()
{
    // Only the stay of an unfinished item is held; transitions run on.
    if (State != 2 || m_done)
        return;
    const std::int64_t now = MediaTickCount();
    switch (Kind) {
    case MEDIA_PAK:
        if (!Offline)
            Pak->StayMs += int(Pak->StartTick - now);
        break;
    case MEDIA_VIDEO:
        Video->PauseGraph();
        break;
    case MEDIA_FLASH:
        Swf->StayMs += Swf->StartTick - now;
        break;
    case MEDIA_GIF:
        Gif->Pause();
        break;
    case MEDIA_PICTURE:
        if (!Offline)
            Picture->StayMs += Picture->StartTick - now;
        break;
    default:
        break;
    }
}

void CMediaItem::Resume()
{
    if (State != 2 || m_done)
        return;
    const std::int64_t now = MediaTickCount();
    switch (Kind) {
    case MEDIA_PAK:
        // The rest of the stay is measured from now on.
        if (!Offline)
            Pak->StartTick = now;
        break;
    case MEDIA_VIDEO:
        Video->Run();
        break;
    case MEDIA_FLASH:
        Swf->StartTick = now;
        Swf->Play();
        break;
    case MEDIA_GIF:
        Gif->Resume();
        break;
    case MEDIA_PICTURE:
        if (!Offline)
            Picture->StartTick = now;
        break;
    default:
        break;
    }
}

} // namespace vx
