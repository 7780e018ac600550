/*
 * Plays one play-list entry of a program. The background is drawn once into BackDC. Each frame
 * copies it into ComposeDC, lets every area player draw over it in order and copies the result to
 * the target. The page ends either when every area has finished a cycle (StopType 0) or when its
 * play time is over (StopType 1), counted in frames offline and in ticks live; areas that finish
 * earlier restart at once. Live, the program's music files play one at a time alongside, with a
 * wait after a round of failures.
 */
#include "playback/players/PagePlayer.h"

#include "platform/gdi/Blit.h"
#include "program/AreaLimits.h"
#include "program/Records.h"

#include <algorithm>

namespace vx {

CPagePlayer::CPagePlayer(const PlayEntry& entry, Surface* targetDC, const PlayContext& context)
    : Areas(&entry.Areas),
      Program(entry.Program),
      TargetDC(targetDC),
      Offline(context.Timing.Offline),
      m_context(context)
{
    AreaCount = int(entry.Areas.size());
    // The page takes the program screen's size, else the target's; with neither, the size stays 0.
    if (Program && Program->Screen) {
        Width = Program->Screen->Width;
        Height = Program->Screen->Height;
    } else if (TargetDC) {
        Width = TargetDC->Width();
        Height = TargetDC->Height();
    }
    MusicCount = Program ? int(Program->Musics.size()) : 0;
    MusicIndex = 0;
    // Without a program, or when a surface cannot be made, m_usable stays false and RenderFrame
    // returns 0 at once.
    if (!Program || !BackDC.Create(Width, Height) || !ComposeDC.Create(Width, Height))
        return;

    // The background is drawn once; a picture that cannot be loaded leaves the new bitmap black.
    if (!Program->BackPicture.empty()) {
        Surface picture;
        if (m_context.LoadPicture && m_context.LoadPicture(Program->BackPicture.q(), Width, Height, picture)) {
            // A picture of the page's size is copied, and any other is stretched to fit it.
            if (picture.Width() == Width && picture.Height() == Height)
                BitBlt(BackDC, 0, 0, Width, Height, picture, 0, 0);
            else
                StretchBlt(BackDC, 0, 0, Width, Height, picture, 0, 0, picture.Width(), picture.Height());
        }
    } else {
        BackDC.Fill(Program->BackColor);
    }

    // Finished holds one flag per area, and only StopType 0 sets them.
    Finished.assign(size_t(AreaCount), 0);
    Players.reserve(size_t(AreaCount));
    // Areas past the total the program's areas may take together get players that draw nothing.
    const std::vector<AreaDrawing> drawing = ProgramAreaDrawing(entry.Areas);
    for (size_t i = 0; i < entry.Areas.size(); ++i) {
        AreaRecord* area = entry.Areas[i];
        Players.push_back(
            std::make_unique<CAreaPlayer>(area, -1, &ComposeDC, m_context, drawing[i] == AreaDrawing::Drawn));
        CAreaPlayer* mirror = Players.back().get();
        const MirrorRecord* m = area ? area->Mirror() : nullptr;
        // Only mirrors of type 0 with a mirror record search for a source; every other area skips
        // the search.
        if (!area || area->Type != AREA_MIRROR || !m || m->MirrorType != 0)
            continue;
        // The source is an area placed before the mirror (the last one with that ID); a
        // mirror never shows itself.
        for (const auto& p : Players)
            if (p.get() != mirror && p->Area() && p->Area()->ID == m->MirrorAreaNo)
                mirror->SourcePlayer = p.get();
    }

    PlayTime = Program->PlayTime;
    StopType = Program->StopType;
    // Offline the play time in seconds becomes frames: 25 fps and a PlayTime of 60 give a
    // FrameLimit of 1500, clamped to the int range.
    if (StopType == 1) {
        if (Offline)
            FrameLimit = int(std::clamp<std::int64_t>(std::int64_t(m_context.Timing.Fps) * PlayTime, 0, INT32_MAX));
        else {
            StartTick = m_context.Timing.Tick();
            // A negative play time gives 0 ms, so the page ends at its first frame.
            m_remainingMs = std::max<std::int64_t>(0, std::int64_t(PlayTime) * 1000);
        }
    }
    m_usable = true;
}

CPagePlayer::~CPagePlayer()
{
    Players.clear();
    Music.reset();
}

int CPagePlayer::AllAreasFinished() const
{
    // An empty Finished counts as all finished, but RenderFrame returns before asking when there
    // are no areas.
    return std::all_of(Finished.begin(), Finished.end(), [](int f) { return f == 1; }) ? 1 : 0;
}

void CPagePlayer::Redraw(CAreaPlayer& p)
{
    // The next cycle starts and draws its first picture in the same frame. A 0 from that draw
    // marks the area not alive and restarts it again.
    p.Restart();
    // An area that waits before its next pass has nothing to draw; it is asked once a frame,
    // which is how it counts the wait offline.
    if (p.Waiting())
        return;
    if (!p.Draw()) {
        p.Alive = 0;
        p.Restart();
    }
}

int CPagePlayer::RenderFrame()
{
    if (!m_usable || AreaCount == 0)
        return 0;
    if (StopType == 1) {
        if (Offline) {
            // With a FrameLimit of 1500, frames 1 to 1500 render and the 1501st ends the page.
            if (++FrameCount > FrameLimit)
                return 0;
        } else if (std::int64_t(std::uint32_t(m_context.Timing.Tick() - StartTick)) >= m_remainingMs) {
            return 0;
        }
    }
    // Each frame starts from the background, so the areas draw over a fresh page.
    BitBlt(ComposeDC, 0, 0, Width, Height, BackDC, 0, 0);
    for (size_t i = 0; i < Players.size(); ++i) {
        CAreaPlayer& p = *Players[i];
        if (p.Draw())
            continue;
        p.Alive = 0;
        // Under StopType 0 the page ends in the frame in which its last area finishes, before that
        // area restarts and before this frame reaches the target.
        if (StopType == 0) {
            Finished[i] = 1;
            if (AllAreasFinished())
                return 0;
        }
        // An area that finished, and under StopType 1 any area, starts its next cycle at once.
        Redraw(p);
    }
    if (TargetDC)
        BitBlt(*TargetDC, 0, 0, Width, Height, ComposeDC, 0, 0);
    if (!Offline)
        StepMusic();
    return 1;
}

void CPagePlayer::Pause()
{
    if (m_paused || !m_usable)
        return;
    m_paused = true;
    if (StopType == 1 && !Offline) {
        // The time played since StartTick is taken off the rest; Resume sets StartTick again, so
        // only the time left is counted.
        const std::int64_t played = std::uint32_t(m_context.Timing.Tick() - StartTick);
        m_remainingMs = std::max<std::int64_t>(0, m_remainingMs - played);
    }
    for (const auto& p : Players)
        if (IAreaItem* item = p->CurrentMedia())
            item->Pause();
}

void CPagePlayer::Resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    StartTick = m_context.Timing.Tick();
    for (const auto& p : Players)
        if (IAreaItem* item = p->CurrentMedia())
            item->Resume();
}

void CPagePlayer::AdvanceMusic()
{
    // The music list wraps from its last file to the first.
    if (++MusicIndex >= MusicCount)
        MusicIndex = 0;
}

void CPagePlayer::StepMusic()
{
    // Music needs at least one file, a maker in the context and live mode.
    if (MusicCount == 0 || !m_context.MakeMusic || Offline)
        return;
    if (!Music) {
        const std::uint32_t now = m_context.Timing.Tick();
        if (m_waitingToRetry) {
            // The signed difference keeps the wait correct across a tick wrap; nothing is opened
            // until m_retryAfter is reached.
            if (std::int32_t(now - m_retryAfter) < 0)
                return;
            m_waitingToRetry = false;
        }
        Music = m_context.MakeMusic();
        const QString path = QString::fromStdU16String(Program->Musics[size_t(MusicIndex)]);
        // Once a file plays, its events are read from the next frame on.
        if (Music && Music->Play(path)) {
            return;
        }
        Music.reset();
        // A list whose every file fails waits before the next round instead of trying a file
        // in every frame.
        if (++m_failedInARow >= MusicCount) {
            m_failedInARow = 0;
            m_waitingToRetry = true;
            m_retryAfter = now + kMusicRetryMs;
        }
        // A file that fails to start is passed over for the next one.
        AdvanceMusic();
        return;
    }
    // Events other than complete or abort leave the file playing.
    const int event = Music->NextEvent();
    if (event == kMusicComplete) {
        m_failedInARow = 0;
    } else if (event == kMusicUserAbort || event == kMusicErrorAbort) {
        // An aborted file ends like a finished one, but counts towards a failing list.
        if (++m_failedInARow >= MusicCount) {
            m_failedInARow = 0;
            m_waitingToRetry = true;
            m_retryAfter = m_context.Timing.Tick() + kMusicRetryMs;
        }
    } else {
        return;
    }
    // The finished or aborted file is dropped, and the next frame opens the next one.
    Music.reset();
    AdvanceMusic();
}

} // namespace vx
