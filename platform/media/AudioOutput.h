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
    bool IsSilent() const { return !m_sink; }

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

    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<Source> m_source;
    int m_sampleRate = 48000;
    std::mutex m_lock;
    QByteArray m_ring;
    std::size_t m_head = 0, m_size = 0;
    SwrContext* m_swr = nullptr;
    int m_swrRate = 0, m_swrFormat = -1, m_swrChannels = 0;
    QByteArray m_converted;
    bool m_started = false;
};

} // namespace vx
