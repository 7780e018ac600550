#include "playback/content/VideoPlayer.h"

#include "platform/gdi/Blit.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/ImageConverter.h"
#include "platform/media/MediaClock.h"
#include "platform/media/MediaDecoder.h"
#include "program/AreaLimits.h"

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

std::atomic<int> g_videoEffect{0};

// How long the decoder thread sleeps at most before it looks at the clock again (the clock
// may be one that tests move by hand).
constexpr std::chrono::milliseconds kClockPoll{5};

// Sample-grabber mode: the longest wait for the decoder's next picture.
constexpr std::int64_t kFrameWaitMs = 2000;

// How long a stop waits for the decoder thread to end by itself before it interrupts its reads.
constexpr std::chrono::milliseconds kWorkerEndWait{200};

// What the search for the first picture may read of a file, besides what its open reads.
constexpr std::int64_t kFirstPictureReadBudget = 64LL << 20;

// Sound of a file without pictures is decoded this far ahead of the clock.
constexpr std::int64_t kSoundLeadMs = 300;

} // namespace

struct CVideoPlayer::Impl {
    CMediaDecoder decoder;
    CAudioOutput audio;
    CImageConverter converter;
    bool created = false;
    bool built = false;
    std::int64_t startMs = 0;

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    bool running = false; // the worker has not returned yet

    // The picture to show: own-renderer mode the latest that is due, sample-grabber mode the
    // one of the last published frame. It is converted when it is drawn, once per picture.
    AVFrame* latest = av_frame_alloc();
    std::uint64_t latestSeq = 0;
    std::uint64_t convertedSeq = 0;
    Surface converted;
    bool convertedValid = false;
    // Own-renderer mode: the clock and the events.
    bool paused = true;
    std::int64_t clockBase = 0; // tick count when the clock last started
    std::int64_t clockAt = 0;   // stream ms at clockBase, or where the clock stopped
    std::deque<int> events;
    bool finished = false;

    // Sample-grabber mode. The decoder thread queues the output frames in order, a few ahead of
    // the consumer and never more, each with its picture when it brings a new one; the
    // consumer takes them one per GrabFrame.
    struct Queued {
        AVFrame* picture = av_frame_alloc();
        bool newPicture = false;
    };
    static constexpr int kAhead = 4;
    Queued queue[kAhead];
    int queueHead = 0, queueCount = 0;
    bool ended = false;   // no pictures come any more
    int owed = 0;         // frames delivered after a timeout whose queued pictures are still due
    bool aborted = false; // ... because the stream broke off
    int firstFrame = 1;

    AVFrame* pending = av_frame_alloc(); // sample-grabber mode: decoded, not yet published

    ~Impl()
    {
        av_frame_free(&latest);
        av_frame_free(&pending);
        for (Queued& q : queue)
            av_frame_free(&q.picture);
    }
    void ClearQueue()
    {
        for (Queued& q : queue)
            av_frame_unref(q.picture);
        queueHead = queueCount = 0;
        owed = 0;
    }

    std::int64_t ClockMs() const { return paused ? clockAt : clockAt + (MediaTickCount() - clockBase); }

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
            wake.wait_for(g, std::min<std::chrono::milliseconds>(kClockPoll, std::chrono::milliseconds(t - now)));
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
        if (!f || !f->data[0] || w <= 0 || h <= 0 || AreaTooLarge(w, h))
            return false;
        if ((s.Width() != w || s.Height() != h) && !s.Create(w, h))
            return false;
        converter.SrcFormat = f->format;
        converter.SrcWidth = f->width;
        converter.SrcHeight = f->height;
        converter.DstFormat = AV_PIX_FMT_BGRA;
        converter.DstWidth = w;
        converter.DstHeight = h;
        // Converting and scaling in one pass: nearest neighbour as the colour-on-colour stretch
        // of a converted picture would sample, or an averaging scaler when smoothing is on.
        converter.Flags = g_videoEffect.load() ? SWS_AREA : SWS_POINT;
        std::uint8_t* dst[4] = {s.Image().bits(), nullptr, nullptr, nullptr};
        const int dstStrides[4] = {int(s.Image().bytesPerLine()), 0, 0, 0};
        return converter.ConvertPlanes(f->data, f->linesize, dst, dstStrides);
    }

    void OwnRendererLoop();
    void GrabberLoop(int frameRate, int endFrame);
    // Converts `latest` into `converted` at w x h unless that is done; false without a picture.
    bool ConvertLatest(int w, int h);

    // Starts the worker on `loop`; `running` falls when the loop returns.
    template <class Loop>
    void StartWorker(Loop loop)
    {
        {
            std::lock_guard<std::mutex> g(lock);
            running = true;
        }
        worker = std::thread([this, loop] {
            loop();
            {
                std::lock_guard<std::mutex> g(lock);
                running = false;
            }
            wake.notify_all();
        });
    }

    // Asks the worker to end and joins it. A worker that does not end at once is stuck in the
    // decoder (a read that does not come back): the decoder is interrupted before the join, so
    // Stop never waits for the file.
    void StopWorker()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) {
            bool stuck;
            {
                std::unique_lock<std::mutex> g(lock);
                stuck = !wake.wait_for(g, kWorkerEndWait, [this] { return !running; });
            }
            if (stuck)
                decoder.Interrupt();
            worker.join();
            if (stuck)
                decoder.ClearInterrupt();
        }
        quit = false;
    }

    // True when a decoding error comes from a stop: it ends the worker without a report.
    bool Quitting()
    {
        std::lock_guard<std::mutex> g(lock);
        return quit;
    }
};

void CVideoPlayer::Impl::OwnRendererLoop()
{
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
            if (!WaitClock(decoder.TimeMs() - startMs))
                return;
            std::lock_guard<std::mutex> g(lock);
            av_frame_unref(latest);
            av_frame_move_ref(latest, decoder.Frame());
            ++latestSeq;
            break;
        }
        case CMediaDecoder::Item::Audio:
            if (!decoder.IsAtOrAfter(startMs))
                break;
            lastEnd = std::max(lastEnd, decoder.EndMs() - startMs);
            if (!decoder.HasVideo() && !WaitClock(decoder.TimeMs() - startMs - kSoundLeadMs))
                return;
            audio.Write(decoder.Frame());
            break;
        case CMediaDecoder::Item::End:
            if (WaitClock(lastEnd))
                Post(EC_COMPLETE);
            return;
        case CMediaDecoder::Item::Error:
            if (!Quitting())
                Post(EC_ERRORABORT);
            return;
        }
    }
}

void CVideoPlayer::Impl::GrabberLoop(int frameRate, int endFrame)
{
    bool havePending = false, haveQueued = false;
    std::int64_t queuedTime = 0; // the time of the picture queued last
    for (int k = firstFrame; k <= endFrame; ++k) {
        const std::int64_t frameMs = startMs + std::int64_t(k) * 1000 / frameRate;
        bool end = false, broke = false, newPicture = false;
        // The picture queued last serves frame k too while it is not earlier than the frame.
        if (!haveQueued || !decoder.PictureTimeIsAtOrAfter(queuedTime, frameMs)) {
            while (!havePending || !decoder.PictureTimeIsAtOrAfter(pending->best_effort_timestamp, frameMs)) {
                {
                    std::lock_guard<std::mutex> g(lock);
                    if (quit)
                        return;
                }
                const auto item = decoder.Next();
                if (item == CMediaDecoder::Item::Video) {
                    if (!decoder.IsAtOrAfter(startMs))
                        continue; // before the range (the seek lands on the key frame before)
                    av_frame_unref(pending);
                    av_frame_move_ref(pending, decoder.Frame());
                    havePending = true;
                } else if (item != CMediaDecoder::Item::Audio) {
                    if (item == CMediaDecoder::Item::Error && Quitting())
                        return;
                    end = true;
                    broke = item == CMediaDecoder::Item::Error;
                    break;
                }
            }
            // The first picture at or after the frame's time; at the end, the last one.
            newPicture = havePending;
        }
        std::unique_lock<std::mutex> g(lock);
        wake.wait(g, [&] { return quit || queueCount < kAhead; });
        if (quit)
            return;
        Queued& q = queue[(queueHead + queueCount) % kAhead];
        q.newPicture = newPicture;
        if (newPicture) {
            av_frame_unref(q.picture);
            av_frame_move_ref(q.picture, pending);
            queuedTime = q.picture->best_effort_timestamp;
            haveQueued = true;
            havePending = false;
        }
        ++queueCount;
        if (end) {
            ended = true;
            aborted = broke;
        }
        g.unlock();
        wake.notify_all();
        if (end)
            return;
    }
    std::lock_guard<std::mutex> g(lock);
    ended = true;
    wake.notify_all();
}

CVideoPlayer::CVideoPlayer() : m_d(std::make_unique<Impl>())
{}

CVideoPlayer::~CVideoPlayer()
{
    ReleaseGraph();
}

void CVideoPlayer::SetVideoEffect(int on)
{
    g_videoEffect.store(on ? 1 : 0);
}

bool CVideoPlayer::CreateGraph()
{
    m_d->created = true;
    return true;
}

int CVideoPlayer::BuildGraph(const QString& path, int width, int height)
{
    Impl& d = *m_d;
    auto fail = [&](int code) {
        // A file left out for want of memory is told apart from one that cannot be read.
        if (d.decoder.OverBudget())
            code = -12;
        d.decoder.Close();
        d.built = false;
        LastError = code;
        return code;
    };
    if (!d.created)
        return fail(-3);
    ReleaseGraph();
    d.created = true;
    TargetWidth = width;
    TargetHeight = height;
    if (GrabberMode && FrameRate <= 0)
        return fail(-5);
    const bool pictures = !SoundOnly;
    const auto opened = d.decoder.Open(path, pictures, !GrabberMode);
    if (opened != CMediaDecoder::OpenResult::Ok) {
        if (!GrabberMode)
            return fail(-4);
        return fail(opened == CMediaDecoder::OpenResult::CannotOpen ? -8 : -9);
    }
    if (GrabberMode && !d.decoder.HasVideo())
        return fail(-9);
    // The file must give at least one picture (or, without pictures, some sound).
    // The search runs on the caller's thread: it reads a bounded part of the file.
    const auto wanted = d.decoder.HasVideo() ? CMediaDecoder::Item::Video : CMediaDecoder::Item::Audio;
    d.decoder.LimitReads(kFirstPictureReadBudget);
    for (;;) {
        const auto item = d.decoder.Next();
        if (item == wanted)
            break;
        if (item == CMediaDecoder::Item::End || item == CMediaDecoder::Item::Error)
            return fail(GrabberMode ? -9 : -4);
    }
    // Opened afresh rather than sought back: a flushed threaded decoder keeps allocating more
    // per picture than a new one.
    if (d.decoder.Open(path, pictures, !GrabberMode) != CMediaDecoder::OpenResult::Ok)
        return fail(GrabberMode ? -9 : -4);
    if (GrabberMode) {
        if (width <= 0 || height <= 0 || AreaTooLarge(width, height) || !d.converted.Create(width, height))
            return fail(-11);
    } else {
        d.audio.Open();
    }
    d.built = true;
    LastError = 0;
    return 0;
}

int CVideoPlayer::SetRange(std::int64_t start, std::int64_t stop)
{
    Impl& d = *m_d;
    StartTime = start;
    StopTime = stop;
    if (GrabberMode)
        EndFrame = int(std::clamp<std::int64_t>((stop - start) * FrameRate / 10000000, 0, std::int64_t(1) << 30));
    d.StopWorker();
    d.startMs = std::max<std::int64_t>(start, 0) / 10000;
    d.events.clear();
    d.finished = false;
    d.paused = true;
    d.clockAt = 0;
    d.convertedSeq = d.latestSeq;
    d.convertedValid = false;
    {
        std::lock_guard<std::mutex> g(d.lock);
        av_frame_unref(d.latest);
        av_frame_unref(d.pending);
        d.ClearQueue();
    }
    d.ended = d.aborted = false;
    FrameNumber = 1;
    d.firstFrame = 1;
    if (!d.built)
        return 1;
    d.decoder.SeekMs(d.startMs);
    d.audio.Clear();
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
    PauseGraph();
    return 1;
}

int CVideoPlayer::Run()
{
    Impl& d = *m_d;
    if (!d.built)
        return 0;
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (d.paused) {
            d.clockBase = MediaTickCount();
            d.paused = false;
        }
    }
    if (!d.worker.joinable() && !(GrabberMode && d.ended)) {
        d.firstFrame = FrameNumber;
        if (GrabberMode)
            d.StartWorker([&d, rate = FrameRate, end = EndFrame] { d.GrabberLoop(rate, end); });
        else
            d.StartWorker([&d] { d.OwnRendererLoop(); });
    }
    if (!GrabberMode) {
        d.audio.Start();
        d.audio.Resume();
    }
    d.wake.notify_all();
    return 1;
}

void CVideoPlayer::PauseGraph()
{
    Impl& d = *m_d;
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (!d.paused) {
            d.clockAt = d.ClockMs();
            d.paused = true;
        }
    }
    if (!GrabberMode)
        d.audio.Suspend();
}

void CVideoPlayer::StopGraph()
{
    Impl& d = *m_d;
    d.StopWorker();
    d.audio.Stop();
    std::lock_guard<std::mutex> g(d.lock);
    if (GrabberMode)
        d.ended = true; // until the next SetRange, frames repeat the last picture
    if (!d.paused) {
        d.clockAt = d.ClockMs();
        d.paused = true;
    }
}

int CVideoPlayer::NextEvent()
{
    Impl& d = *m_d;
    std::lock_guard<std::mutex> g(d.lock);
    if (d.events.empty())
        return -1;
    const int e = d.events.front();
    d.events.pop_front();
    return e;
}

bool CVideoPlayer::IsFinished()
{
    Impl& d = *m_d;
    if (!GrabberMode) {
        const int e = NextEvent();
        if (e == EC_COMPLETE || e == EC_ERRORABORT)
            d.finished = true;
        return d.finished;
    }
    bool broke;
    {
        std::lock_guard<std::mutex> g(d.lock);
        broke = d.aborted && d.queueCount == 0;
    }
    if (FrameNumber > EndFrame || broke) {
        StopGraph();
        return true;
    }
    return false;
}

bool CVideoPlayer::Impl::ConvertLatest(int w, int h)
{
    if (convertedValid && latestSeq == convertedSeq && converted.Width() == w && converted.Height() == h)
        return true;
    if (!Convert(latest, converted, w, h))
        return false;
    convertedSeq = latestSeq;
    convertedValid = true;
    return true;
}

int CVideoPlayer::GrabFrame(Surface& dc, int width, int height)
{
    Impl& d = *m_d;
    if (!d.built || width <= 0 || height <= 0)
        return 0;
    if (!GrabberMode) {
        std::unique_lock<std::mutex> g(d.lock);
        if (!d.ConvertLatest(width, height))
            return 0;
        g.unlock();
        BitBlt(dc, 0, 0, width, height, d.converted, 0, 0);
        return 0;
    }
    if (FrameNumber > EndFrame)
        return 0;
    if (!d.worker.joinable() && !d.ended) {
        d.firstFrame = FrameNumber;
        d.StartWorker([&d, rate = FrameRate, end = EndFrame] { d.GrabberLoop(rate, end); });
    }
    std::unique_lock<std::mutex> g(d.lock);
    auto take = [&d] {
        Impl::Queued& q = d.queue[d.queueHead];
        if (q.newPicture) {
            av_frame_unref(d.latest);
            av_frame_move_ref(d.latest, q.picture);
            ++d.latestSeq;
        }
        d.queueHead = (d.queueHead + 1) % Impl::kAhead;
        --d.queueCount;
    };
    // Frames delivered again after a timeout take their pictures once they come, so every later
    // frame still gets its own.
    while (d.owed > 0 && d.queueCount > 0) {
        take();
        --d.owed;
    }
    // A decoder that hangs holds the sender at most this long per frame (the multimedia clock);
    // the previous picture is then delivered again.
    const std::int64_t waitStart = MediaTickCount();
    while (d.queueCount == 0 && !d.ended && MediaTickCount() - waitStart < kFrameWaitMs)
        d.wake.wait_for(g, kClockPoll);
    if (d.queueCount > 0)
        take();
    else if (!d.ended)
        ++d.owed;
    // Once the queue is empty at the end, the last picture stays.
    g.unlock();
    d.wake.notify_all();
    // `latest` belongs to this thread in this mode: it is converted while the decoder thread
    // goes on.
    if (d.ConvertLatest(width, height))
        BitBlt(dc, 0, 0, width, height, d.converted, 0, 0);
    ++FrameNumber;
    return 0;
}

bool CVideoPlayer::OverBudget() const
{
    return LastError == -12 || (m_d->built && m_d->decoder.PicturesOverBudget());
}

int CVideoPlayer::GetDuration()
{
    if (!m_d->built)
        return -1;
    return m_d->decoder.DurationTenths();
}

void CVideoPlayer::ReleaseGraph()
{
    Impl& d = *m_d;
    d.decoder.Interrupt();
    d.StopWorker();
    d.audio.Stop();
    d.decoder.Close();
    {
        std::lock_guard<std::mutex> g(d.lock);
        av_frame_unref(d.latest);
        d.events.clear();
    }
    d.built = false;
}

} // namespace vx
