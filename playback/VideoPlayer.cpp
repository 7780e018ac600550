/*
 * Plays a media file in one of two modes chosen by GrabberMode. In own-renderer mode a worker
 * thread decodes against a pausable wall clock, keeps only the latest due picture, writes sound to
 * the audio output and posts completion events. In sample-grabber mode a worker decodes one
 * picture per output frame number at FrameRate and hands it over through a front/back surface
 * pair, one frame at a time. BuildGraph opens and probes the file, SetRange stops the worker,
 * resets state and seeks, Run starts the clock and worker, and GrabFrame draws into the caller's
 * surface. Every field the worker shares lives in Impl under its mutex, with one condition
 * variable waking either side.
 */
#include "playback/VideoPlayer.h"

#include "platform/gdi/Blit.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/ImageConverter.h"
#include "platform/media/MediaClock.h"
#include "platform/media/MediaDecoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

namespace {

// One flag for every player, read at each conversion: on selects area scaling, off fast bilinear.
std::atomic<int> g_videoEffect{0};

// How long the decoder thread sleeps at most before it looks at the clock again (the clock
// may be one that tests move by hand).
constexpr std::chrono::milliseconds kClockPoll{5};

// Sound of a file without pictures is decoded this far ahead of the clock.
constexpr std::int64_t kSoundLeadMs = 300;

} // namespace

struct CVideoPlayer::Impl {
    CMediaDecoder decoder;
    CAudioOutput audio;
    CImageConverter converter;
    // Set by CreateGraph; BuildGraph refuses to run without it.
    bool created = false;
    bool built = false;
    std::int64_t startMs = 0;

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;

    // Own-renderer mode: the latest picture that is due, and the clock.
    AVFrame* latest = av_frame_alloc();
    // latestSeq rises with every new picture and convertedSeq records which one was converted, so
    // GrabFrame converts again only for a new picture or a new size.
    std::uint64_t latestSeq = 0;
    std::uint64_t convertedSeq = 0;
    Surface converted;
    // The clock starts stopped and stays so until Run.
    bool paused = true;
    std::int64_t clockBase = 0; // tick count when the clock last started
    std::int64_t clockAt = 0;   // stream ms at clockBase, or where the clock stopped
    // Filled by the worker with EC_COMPLETE or EC_ERRORABORT and drained by NextEvent.
    std::deque<int> events;
    bool finished = false;

    // Sample-grabber mode: the picture of the last published frame (front) and the one being
    // prepared (back).
    Surface front, back;
    bool frontValid = false;
    int published = 0;     // the last output frame whose picture is in front
    // Handshake with GrabFrame: the worker publishes the next frame only after the consumer has
    // set this back to true.
    bool slotFree = true;  // the consumer has taken the published frame
    bool ended = false;    // no pictures come any more
    bool aborted = false;  // ... because the stream broke off
    // The output frame the grabber loop begins at, taken from FrameNumber when the worker starts.
    int firstFrame = 1;

    AVFrame* sample = av_frame_alloc(); // sample-grabber mode: the picture last decoded

    ~Impl()
    {
        av_frame_free(&latest);
        av_frame_free(&sample);
    }

    std::int64_t ClockMs() const
    {
        // Callers hold the lock. Running example: clockAt 2000, clockBase 10000 and tick 10500
        // give 2500.
        return paused ? clockAt : clockAt + (MediaTickCount() - clockBase);
    }

    // Waits until the clock reaches t (stream ms); false when the thread is to end.
    bool WaitClock(std::int64_t t)
    {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            if (quit)
                return false;
            const std::int64_t now = ClockMs();
            if (now >= t)
                return true;
            // Sleeps at most kClockPoll or the time left; Run and StopWorker notify, so a resume
            // or quit is seen at once. While paused the clock does not move and the loop keeps
            // polling.
            wake.wait_for(g, std::min<std::chrono::milliseconds>(
                                 kClockPoll, std::chrono::milliseconds(t - now)));
        }
    }

    void Post(int event)
    {
        std::lock_guard<std::mutex> g(lock);
        events.push_back(event);
    }

    // Converts a decoded picture to w x h pixels of s.
    bool Convert(const AVFrame* f, Surface& s, int w, int h)
    {
        // An empty picture or a non-positive target size converts nothing.
        if (!f || !f->data[0] || w <= 0 || h <= 0)
            return false;
        // The surface is recreated only when its size differs.
        if ((s.Width() != w || s.Height() != h) && !s.Create(w, h))
            return false;
        converter.SrcFormat = f->format;
        converter.SrcWidth = f->width;
        converter.SrcHeight = f->height;
        converter.DstFormat = AV_PIX_FMT_BGRA;
        converter.DstWidth = w;
        converter.DstHeight = h;
        converter.Flags = g_videoEffect.load() ? SWS_AREA : SWS_FAST_BILINEAR;
        // One BGRA plane, using the surface's own row stride.
        std::uint8_t* dst[4] = {s.Image().bits(), nullptr, nullptr, nullptr};
        const int dstStrides[4] = {int(s.Image().bytesPerLine()), 0, 0, 0};
        return converter.ConvertPlanes(f->data, f->linesize, dst, dstStrides);
    }

    void OwnRendererLoop();
    void GrabberLoop(int frameRate, int endFrame, int width, int height);

    void StopWorker()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
        // Reset only after the join, so the next worker does not end at once.
        quit = false;
    }
};

void CVideoPlayer::Impl::OwnRendererLoop()
{
    // The latest end time of any item in range, relative to the range start; completion is posted
    // once the clock reaches it.
    std::int64_t lastEnd = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> g(lock);
            if (quit)
                return;
        }
        switch (decoder.Next()) {
        case CMediaDecoder::Item::Video: {
            if (!decoder.IsAtOrAfter(startMs))
                break; // before the range (the seek lands on the key frame before it)
            lastEnd = std::max(lastEnd, decoder.EndMs() - startMs);
            // Waits until the picture's stream time: with startMs 10000 a picture at 12500 is kept
            // when the clock reaches 2500.
            if (!WaitClock(decoder.TimeMs() - startMs))
                return;
            std::lock_guard<std::mutex> g(lock);
            // Only the newest picture is held; one not taken by GrabFrame before the next arrives
            // is dropped.
            av_frame_unref(latest);
            av_frame_move_ref(latest, decoder.Frame());
            ++latestSeq;
            break;
        }
        case CMediaDecoder::Item::Audio:
            if (!decoder.IsAtOrAfter(startMs))
                break;
            lastEnd = std::max(lastEnd, decoder.EndMs() - startMs);
            // With pictures, sound is written as soon as it is decoded, paced by the picture
            // waits; without them it goes out kSoundLeadMs early, so sound at 12500 with start
            // 10000 is written at clock 2200.
            if (!decoder.HasVideo() && !WaitClock(decoder.TimeMs() - startMs - kSoundLeadMs))
                return;
            audio.Write(decoder.Frame());
            break;
        case CMediaDecoder::Item::End:
            // If the wait is ended by quit, nothing is posted.
            if (WaitClock(lastEnd))
                Post(EC_COMPLETE);
            return;
        case CMediaDecoder::Item::Error:
            Post(EC_ERRORABORT);
            return;
        }
    }
}

void CVideoPlayer::Impl::GrabberLoop(int frameRate, int endFrame, int width, int height)
{
    bool haveSample = false, sampleShown = false;
    for (int k = firstFrame; k <= endFrame; ++k) {
        // Time of output frame k: startMs 10000, frameRate 25 and k 3 give 10000 + 120 = 10120 ms.
        const std::int64_t frameMs = startMs + std::int64_t(k) * 1000 / frameRate;
        bool end = false, broke = false;
        // Decodes until the held picture is at or after the frame's time; sound items are read and
        // skipped.
        while (!haveSample || !decoder.IsAtOrAfter(frameMs)) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (quit)
                    return;
            }
            const auto item = decoder.Next();
            if (item == CMediaDecoder::Item::Video) {
                if (!decoder.IsAtOrAfter(startMs))
                    continue; // before the range (the seek lands on the key frame before it)
                av_frame_unref(sample);
                av_frame_move_ref(sample, decoder.Frame());
                haveSample = true;
                sampleShown = false;
            } else if (item != CMediaDecoder::Item::Audio) {
                end = true;
                broke = item == CMediaDecoder::Item::Error;
                break;
            }
        }
        // The picture for frame k: the first at or after its time, or at the end the last one.
        bool convertedNow = false;
        // A picture is converted once; when it covers several output frames the front keeps it.
        // Conversion goes into back outside the lock, since the consumer reads only front.
        if (haveSample && !sampleShown) {
            convertedNow = Convert(sample, back, width, height);
            sampleShown = true;
        }
        std::unique_lock<std::mutex> g(lock);
        // Waits until the consumer has taken the previously published frame.
        wake.wait(g, [&] { return quit || slotFree; });
        if (quit)
            return;
        if (convertedNow) {
            // The swap is made under the lock, so GrabFrame never draws a half-written surface.
            std::swap(front, back);
            frontValid = true;
        }
        published = k;
        slotFree = false;
        // Frame k is still published on the end; aborted is true only when the stream ended in an
        // error.
        if (end) {
            ended = true;
            aborted = broke;
        }
        g.unlock();
        wake.notify_all();
        if (end)
            return;
    }
    // All frames up to endFrame were published; ended releases a GrabFrame waiting for a later
    // one.
    std::lock_guard<std::mutex> g(lock);
    ended = true;
    wake.notify_all();
}

CVideoPlayer::CVideoPlayer() : d_(std::make_unique<Impl>()) {}

CVideoPlayer::~CVideoPlayer()
{
    ReleaseGraph();
}

void CVideoPlayer::SetVideoEffect(int on)
{
    // Any non-zero value is stored as 1.
    g_videoEffect.store(on ? 1 : 0);
}

bool CVideoPlayer::CreateGraph()
{
    d_->created = true;
    return true;
}

int CVideoPlayer::BuildGraph(const QString& path, int width, int height)
{
    Impl& d = *d_;
    // Every failure closes the decoder, clears built and leaves the code in LastError as well as
    // returning it.
    auto fail = [&](int code) {
        d.decoder.Close();
        d.built = false;
        LastError = code;
        return code;
    };
    if (!d.created)
        return fail(-3);
    // The earlier file, worker and audio are released first, so a failed build leaves nothing
    // open.
    ReleaseGraph();
    d.created = true;
    TargetWidth = width;
    TargetHeight = height;
    // Grabber mode divides by FrameRate for every frame time, so it needs a positive one.
    if (GrabberMode && FrameRate <= 0)
        return fail(-5);
    const auto opened = d.decoder.Open(path, true, !GrabberMode);
    if (opened != CMediaDecoder::OpenResult::Ok) {
        // Own-renderer mode reports every open failure as -4; grabber mode tells CannotOpen apart
        // from the other failures.
        if (!GrabberMode)
            return fail(-4);
        return fail(opened == CMediaDecoder::OpenResult::CannotOpen ? -8 : -9);
    }
    if (GrabberMode && !d.decoder.HasVideo())
        return fail(-9);
    // The file must give at least one picture (or, without pictures, some sound).
    const auto wanted = d.decoder.HasVideo() ? CMediaDecoder::Item::Video
                                             : CMediaDecoder::Item::Audio;
    // Probes for the first picture, or sound when there are no pictures; reaching End or Error
    // first fails the build.
    for (;;) {
        const auto item = d.decoder.Next();
        if (item == wanted)
            break;
        if (item == CMediaDecoder::Item::End || item == CMediaDecoder::Item::Error)
            return fail(GrabberMode ? -9 : -4);
    }
    // Rewinds after the probe; a failed seek is answered by reopening, and only both failing fails
    // the build.
    if (!d.decoder.SeekMs(0) && d.decoder.Open(path, true, !GrabberMode) !=
                                    CMediaDecoder::OpenResult::Ok)
        return fail(GrabberMode ? -9 : -4);
    if (GrabberMode) {
        // Grabber mode needs both surfaces at the target size.
        if (width <= 0 || height <= 0 || !d.front.Create(width, height) ||
            !d.back.Create(width, height))
            return fail(-11);
    } else {
        // The audio output is opened only in own-renderer mode.
        d.audio.Open();
    }
    d.built = true;
    LastError = 0;
    return 0;
}

int CVideoPlayer::SetRange(std::int64_t start, std::int64_t stop)
{
    Impl& d = *d_;
    StartTime = start;
    StopTime = stop;
    if (GrabberMode)
        EndFrame = int(std::clamp<std::int64_t>((stop - start) * FrameRate / 10000000, 0,
                                                 std::int64_t(1) << 30));
    // The worker is stopped first, so the shared fields below are reset without the lock.
    d.StopWorker();
    // A negative start counts as 0; 100 ns units become ms.
    d.startMs = std::max<std::int64_t>(start, 0) / 10000;
    d.events.clear();
    d.finished = false;
    d.paused = true;
    d.clockAt = 0;
    d.frontValid = false;
    d.published = 0;
    d.slotFree = true;
    d.ended = d.aborted = false;
    FrameNumber = 1;
    d.firstFrame = 1;
    // Without a built file the range is only stored, and 1 is still returned.
    if (!d.built)
        return 1;
    d.decoder.SeekMs(d.startMs);
    d.audio.Clear();
    // Own-renderer mode with pictures decodes ahead to the first picture in range, so GrabFrame
    // can draw before Run; End or Error leaves latest as it was.
    if (!GrabberMode && d.decoder.HasVideo()) {
        // The first picture of the range is ready before the clock starts.
        for (;;) {
            const auto item = d.decoder.Next();
            if (item == CMediaDecoder::Item::Video && d.decoder.IsAtOrAfter(d.startMs)) {
                std::lock_guard<std::mutex> g(d.lock);
                av_frame_unref(d.latest);
                av_frame_move_ref(d.latest, d.decoder.Frame());
                ++d.latestSeq;
                break;
            }
            if (item == CMediaDecoder::Item::End || item == CMediaDecoder::Item::Error)
                break;
        }
    }
    // The range starts paused at clock 0.
    PauseGraph();
    return 1;
}

int CVideoPlayer::Run()
{
    Impl& d = *d_;
    if (!d.built)
        return 0;
    {
        std::lock_guard<std::mutex> g(d.lock);
        // The clock resumes from clockAt; a Run while already running leaves the base as it is.
        if (d.paused) {
            d.clockBase = MediaTickCount();
            d.paused = false;
        }
    }
    // A worker is started only when none is running; after a pause the running one just continues
    // on the clock.
    if (!d.worker.joinable()) {
        d.firstFrame = FrameNumber;
        if (GrabberMode)
            d.worker = std::thread(&Impl::GrabberLoop, &d, FrameRate, EndFrame, TargetWidth,
                                   TargetHeight);
        else
            d.worker = std::thread(&Impl::OwnRendererLoop, &d);
    }
    if (!GrabberMode) {
        d.audio.Start();
        d.audio.Resume();
    }
    // Wakes a worker that is waiting on the clock.
    d.wake.notify_all();
    return 1;
}

void CVideoPlayer::PauseGraph()
{
    Impl& d = *d_;
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (!d.paused) {
            // Freezes the clock at its current value.
            d.clockAt = d.ClockMs();
            d.paused = true;
        }
    }
    if (!GrabberMode)
        d.audio.Suspend();
}

void CVideoPlayer::StopGraph()
{
    Impl& d = *d_;
    // After this a later Run starts a new worker that goes on from the decoder's current position
    // and the frozen clock.
    d.StopWorker();
    d.audio.Stop();
    std::lock_guard<std::mutex> g(d.lock);
    if (!d.paused) {
        d.clockAt = d.ClockMs();
        d.paused = true;
    }
}

int CVideoPlayer::NextEvent()
{
    Impl& d = *d_;
    std::lock_guard<std::mutex> g(d.lock);
    // -1 means no event is waiting.
    if (d.events.empty())
        return -1;
    const int e = d.events.front();
    d.events.pop_front();
    return e;
}

bool CVideoPlayer::IsFinished()
{
    Impl& d = *d_;
    if (!GrabberMode) {
        // Takes one event per call; events other than these two are dropped. finished stays true
        // until SetRange.
        const int e = NextEvent();
        if (e == EC_COMPLETE || e == EC_ERRORABORT)
            d.finished = true;
        return d.finished;
    }
    bool broke;
    {
        std::lock_guard<std::mutex> g(d.lock);
        // A broken stream ends playback only once the consumer asks for a frame the worker never
        // published.
        broke = d.aborted && d.published < FrameNumber;
    }
    // With EndFrame 125, grabbing frame 125 moves FrameNumber to 126 and ends playback here.
    if (FrameNumber > EndFrame || broke) {
        StopGraph();
        return true;
    }
    return false;
}

int CVideoPlayer::GrabFrame(Surface& dc, int width, int height)
{
    Impl& d = *d_;
    if (!d.built || width <= 0 || height <= 0)
        return 0;
    if (!GrabberMode) {
        // The lock is held while converting, because the worker may replace latest meanwhile.
        std::unique_lock<std::mutex> g(d.lock);
        if (!d.latest || !d.latest->data[0])
            return 0;
        if (d.latestSeq != d.convertedSeq || d.converted.Width() != width ||
            d.converted.Height() != height) {
            if (!d.Convert(d.latest, d.converted, width, height))
                return 0;
            d.convertedSeq = d.latestSeq;
        }
        g.unlock();
        // converted is touched only by this method, so the copy needs no lock. Own-renderer mode
        // returns 0 on every path.
        BitBlt(dc, 0, 0, width, height, d.converted, 0, 0);
        return 0;
    }
    if (FrameNumber > EndFrame)
        return 0;
    // Grabbing starts the worker itself when none runs, so it works without Run.
    if (!d.worker.joinable()) {
        d.firstFrame = FrameNumber;
        d.worker = std::thread(&Impl::GrabberLoop, &d, FrameRate, EndFrame, TargetWidth,
                               TargetHeight);
    }
    std::unique_lock<std::mutex> g(d.lock);
    // Waits until this frame is published or the stream has ended; after the end the last front
    // picture is drawn again and FrameNumber still moves on.
    d.wake.wait(g, [&] { return d.published >= FrameNumber || d.ended; });
    if (d.frontValid) {
        // Same size is copied directly; any other size is stretched.
        if (width == d.front.Width() && height == d.front.Height())
            BitBlt(dc, 0, 0, width, height, d.front, 0, 0);
        else
            StretchBlt(dc, 0, 0, width, height, d.front, 0, 0, d.front.Width(),
                       d.front.Height());
    }
    ++FrameNumber;
    // Frees the slot so the worker prepares the next frame.
    d.slotFree = true;
    g.unlock();
    d.wake.notify_all();
    return 0;
}

int CVideoPlayer::GetDuration()
{
    if (!d_->built)
        return -1;
    const std::int64_t us = d_->decoder.DurationUs();
    // Returned in tenths of a second, capped at the int maximum: 12,345,678 µs gives 123; unknown
    // or not built gives -1.
    return us < 0 ? -1 : int(std::min<std::int64_t>(us / 100000, 0x7FFFFFFF));
}

void CVideoPlayer::ReleaseGraph()
{
    Impl& d = *d_;
    // The decoder is interrupted before the worker is joined and closed only after, so the worker
    // never reads a closed decoder.
    d.decoder.Interrupt();
    d.StopWorker();
    d.audio.Stop();
    d.decoder.Close();
    {
        std::lock_guard<std::mutex> g(d.lock);
        av_frame_unref(d.latest);
        d.events.clear();
    }
    // created stays set, so BuildGraph can be called again.
    d.built = false;
}

} // namespace vx
