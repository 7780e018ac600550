// Sound output of a playing file: decoded blocks are resampled to 16-bit stereo, queued, and
// pulled by a QAudioSink on the default output device. A process without an application object
// or a machine without an output device plays silently: the queue is dropped, nothing fails.
//
// Open, Start, Suspend, Resume and Stop run on the thread that owns the player (it needs an
// event loop for the sink to pull); Write may run on any thread.
#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>

struct AVFrame;
struct SwrContext;
class QAudioSink;
class QIODevice;

namespace vx {

class CAudioOutput {
public:
    CAudioOutput();
    ~CAudioOutput();
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // Opens the default output device, or stays silent without one.
    void Open();
    bool IsSilent() const { return !sink_; }

    // Resamples and queues one decoded block; the oldest sound is dropped when more than two
    // seconds wait.
    void Write(const AVFrame* frame);
    // Drops what waits (after a seek).
    void Clear();

    void Start();
    void Suspend();
    void Resume();
    void Stop();

private:
    class Source;
    std::size_t Read(char* data, std::size_t max);

    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<Source> source_;
    int sampleRate_ = 48000;
    std::mutex lock_;
    QByteArray ring_;
    std::size_t head_ = 0, size_ = 0;
    SwrContext* swr_ = nullptr;
    int swrRate_ = 0, swrFormat_ = -1, swrChannels_ = 0;
    QByteArray converted_;
    bool started_ = false;
};

} // namespace vx
