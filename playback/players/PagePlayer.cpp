#include "playback/players/PagePlayer.h"

#include "platform/gdi/Blit.h"
#include "program/Records.h"

#include <algorithm>

namespace vx {

CPagePlayer::CPagePlayer(const PlayEntry& entry, Surface* targetDC, const PlayContext& context)
    : Areas(&entry.Areas),
      Program(entry.Program),
      TargetDC(targetDC),
      Offline(context.Timing.Offline),
      context_(context)
{
    AreaCount = int(entry.Areas.size());
    if (Program && Program->Screen) {
        Width = Program->Screen->Width;
        Height = Program->Screen->Height;
    } else if (TargetDC) {
        Width = TargetDC->Width();
        Height = TargetDC->Height();
    }
    MusicCount = Program ? int(Program->Musics.size()) : 0;
    MusicIndex = 0;
    if (!Program || !BackDC.Create(Width, Height) || !ComposeDC.Create(Width, Height))
        return;

    // The background is drawn once; a picture that cannot be loaded leaves the new bitmap black.
    if (!Program->BackPicture.empty()) {
        Surface picture;
        if (context_.LoadPicture && context_.LoadPicture(Program->BackPicture.q(), Width, Height, picture)) {
            if (picture.Width() == Width && picture.Height() == Height)
                BitBlt(BackDC, 0, 0, Width, Height, picture, 0, 0);
            else
                StretchBlt(BackDC, 0, 0, Width, Height, picture, 0, 0, picture.Width(), picture.Height());
        }
    } else {
        BackDC.Fill(Program->BackColor);
    }

    Finished.assign(size_t(AreaCount), 0);
    Players.reserve(size_t(AreaCount));
    for (AreaRecord* area : entry.Areas) {
        Players.push_back(std::make_unique<CAreaPlayer>(area, -1, &ComposeDC, context_));
        CAreaPlayer* mirror = Players.back().get();
        const MirrorRecord* m = area ? area->Mirror() : nullptr;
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
    if (StopType == 1) {
        if (Offline)
            FrameLimit = int(std::clamp<std::int64_t>(std::int64_t(context_.Timing.Fps) * PlayTime, 0, INT32_MAX));
        else {
            StartTick = context_.Timing.Tick();
            remainingMs_ = std::max<std::int64_t>(0, std::int64_t(PlayTime) * 1000);
        }
    }
    usable_ = true;
}

CPagePlayer::~CPagePlayer()
{
    Players.clear();
    Music.reset();
}

int CPagePlayer::AllAreasFinished() const
{
    return std::all_of(Finished.begin(), Finished.end(), [](int f) { return f == 1; }) ? 1 : 0;
}

void CPagePlayer::Redraw(CAreaPlayer& p)
{
    p.Restart();
    if (!p.Draw()) {
        p.Alive = 0;
        p.Restart();
    }
}

int CPagePlayer::RenderFrame()
{
    if (!usable_ || AreaCount == 0)
        return 0;
    if (StopType == 1) {
        if (Offline) {
            if (++FrameCount > FrameLimit)
                return 0;
        } else if (std::int64_t(std::uint32_t(context_.Timing.Tick() - StartTick)) >= remainingMs_) {
            return 0;
        }
    }
    BitBlt(ComposeDC, 0, 0, Width, Height, BackDC, 0, 0);
    for (size_t i = 0; i < Players.size(); ++i) {
        CAreaPlayer& p = *Players[i];
        if (p.Draw())
            continue;
        p.Alive = 0;
        if (StopType == 0) {
            Finished[i] = 1;
            if (AllAreasFinished())
                return 0;
        }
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
    if (paused_ || !usable_)
        return;
    paused_ = true;
    if (StopType == 1 && !Offline) {
        const std::int64_t played = std::uint32_t(context_.Timing.Tick() - StartTick);
        remainingMs_ = std::max<std::int64_t>(0, remainingMs_ - played);
    }
    for (const auto& p : Players)
        if (IAreaItem* item = p->CurrentMedia())
            item->Pause();
}

void CPagePlayer::Resume()
{
    if (!paused_)
        return;
    paused_ = false;
    StartTick = context_.Timing.Tick();
    for (const auto& p : Players)
        if (IAreaItem* item = p->CurrentMedia())
            item->Resume();
}

void CPagePlayer::AdvanceMusic()
{
    if (++MusicIndex >= MusicCount)
        MusicIndex = 0;
}

void CPagePlayer::StepMusic()
{
    if (MusicCount == 0 || !context_.MakeMusic || Offline)
        return;
    if (!Music) {
        const std::uint32_t now = context_.Timing.Tick();
        if (waitingToRetry_) {
            if (std::int32_t(now - retryAfter_) < 0)
                return;
            waitingToRetry_ = false;
        }
        Music = context_.MakeMusic();
        const QString path = QString::fromStdU16String(Program->Musics[size_t(MusicIndex)]);
        if (Music && Music->Play(path)) {
            return;
        }
        Music.reset();
        // A list whose every file fails waits before the next round instead of trying a file
        // in every frame.
        if (++failedInARow_ >= MusicCount) {
            failedInARow_ = 0;
            waitingToRetry_ = true;
            retryAfter_ = now + kMusicRetryMs;
        }
        AdvanceMusic();
        return;
    }
    const int event = Music->NextEvent();
    if (event == kMusicComplete) {
        failedInARow_ = 0;
    } else if (event == kMusicUserAbort || event == kMusicErrorAbort) {
        // An aborted file ends like a finished one, but counts towards a failing list.
        if (++failedInARow_ >= MusicCount) {
            failedInARow_ = 0;
            waitingToRetry_ = true;
            retryAfter_ = context_.Timing.Tick() + kMusicRetryMs;
        }
    } else {
        return;
    }
    Music.reset();
    AdvanceMusic();
}

} // namespace vx
