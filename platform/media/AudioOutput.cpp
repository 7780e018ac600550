/*
 * Queues decoded audio for a QAudioSink. Write resamples each frame to 16-bit stereo at the device
 * rate and appends it to a ring buffer, and the sink pulls from that ring through Source, whose
 * reads call Read. Both sides share the ring under m_lock, and when it overflows the oldest bytes
 * go. Open must run first: without a sink, Write returns at once and the playback controls do
 * nothing.
 */
#include "platform/media/AudioOutput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace vx {

namespace {
constexpr int kBytesPerFrame = 4; // 16-bit stereo
}

// The device the sink pulls from: reads the queue, never blocks.
class CAudioOutput::Source : public QIODevice {
public:
    explicit Source(CAudioOutput* owner) : m_owner(owner) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Reports at least 4096 bytes so the sink always sees something to pull; readData pads with
    // silence to keep that true.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (max <= 0)
            return 0;
        const std::size_t n = m_owner->Read(data, std::size_t(max));
        // Keep the device fed with silence while the decoder catches up, so the sink never
        // stops on an empty read.
        const std::size_t fill = std::min<std::size_t>(std::size_t(max), 4096) & ~std::size_t(3);
        if (n < fill) {
            std::memset(data + n, 0, fill - n);
            return qint64(fill);
        }
        return qint64(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CAudioOutput* m_owner;
};

CAudioOutput::CAudioOutput() = default;

CAudioOutput::~CAudioOutput()
{
    // The sink is reset before the source it reads from, and the resampler is freed last.
    Stop();
    m_sink.reset();
    m_source.reset();
    swr_free(&m_swr);
}

void CAudioOutput::Open()
{
    // A second Open returns while a sink exists; without an application object no device is
    // sought.
    if (m_sink || !QCoreApplication::instance())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate() : 48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    m_sampleRate = format.sampleRate();
    // Two seconds of 16-bit stereo: at 48000 Hz that is 384000 bytes.
    m_ring.resize(qsizetype(m_sampleRate) * kBytesPerFrame * 2);
    m_source = std::make_unique<Source>(this);
    m_sink = std::make_unique<QAudioSink>(device, format);
}

std::size_t CAudioOutput::Read(char* data, std::size_t max)
{
    std::lock_guard<std::mutex> g(m_lock);
    const std::size_t cap = std::size_t(m_ring.size());
    // Only whole frames are taken, so the head stays on a 4-byte boundary.
    std::size_t n = std::min(max, m_size) & ~std::size_t(3);
    for (std::size_t done = 0; done < n;) {
        const std::size_t run = std::min(n - done, cap - m_head);
        std::memcpy(data + done, m_ring.constData() + m_head, run);
        m_head = (m_head + run) % cap;
        done += run;
    }
    m_size -= n;
    return n;
}

void CAudioOutput::Write(const AVFrame* frame)
{
    if (!m_sink || !frame || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return;
    std::lock_guard<std::mutex> g(m_lock);
    // The resampler is rebuilt whenever the input rate, sample format or channel count changes; if
    // building it fails, this frame is dropped and the next frame tries again.
    if (!m_swr || m_swrRate != frame->sample_rate || m_swrFormat != frame->format ||
        m_swrChannels != frame->ch_layout.nb_channels) {
        swr_free(&m_swr);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, m_sampleRate,
                                const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format),
                                frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return;
        }
        m_swrRate = frame->sample_rate;
        m_swrFormat = frame->format;
        m_swrChannels = frame->ch_layout.nb_channels;
    }
    // An upper bound on the output for this input, counting samples the resampler still holds.
    const int outSamples = swr_get_out_samples(m_swr, frame->nb_samples);
    if (outSamples <= 0)
        return;
    if (m_converted.size() < qsizetype(outSamples) * kBytesPerFrame)
        m_converted.resize(qsizetype(outSamples) * kBytesPerFrame);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(m_converted.data());
    const int got =
        swr_convert(m_swr, &out, outSamples, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0)
        return;
    const std::size_t cap = std::size_t(m_ring.size());
    std::size_t bytes = std::size_t(got) * kBytesPerFrame;
    const char* src = m_converted.constData();
    // A block longer than the whole ring keeps only its last cap bytes.
    if (bytes > cap) {
        src += bytes - cap;
        bytes = cap;
    }
    if (m_size + bytes > cap) { // drop the oldest
        // With cap 384000, 380000 bytes queued and 8000 incoming, 4000 bytes are dropped from the
        // head.
        const std::size_t drop = m_size + bytes - cap;
        m_head = (m_head + drop) % cap;
        m_size -= drop;
    }
    std::size_t tail = (m_head + m_size) % cap;
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t run = std::min(bytes - done, cap - tail);
        std::memcpy(m_ring.data() + tail, src + done, run);
        tail = (tail + run) % cap;
        done += run;
    }
    m_size += bytes;
}

void CAudioOutput::Clear()
{
    std::lock_guard<std::mutex> g(m_lock);
    // The ring keeps its size; only the queued bytes are forgotten.
    m_head = m_size = 0;
}

void CAudioOutput::Start()
{
    // m_started keeps the sink from being started twice; Stop clears it so playback can start
    // again.
    if (!m_sink || m_started)
        return;
    m_started = true;
    m_sink->start(m_source.get());
}

void CAudioOutput::Suspend()
{
    // Before Start, Suspend and Resume do nothing.
    if (m_sink && m_started)
        m_sink->suspend();
}

void CAudioOutput::Resume()
{
    if (m_sink && m_started)
        m_sink->resume();
}

void CAudioOutput::Stop()
{
    if (m_sink && m_started)
        m_sink->stop();
    m_started = false;
}

} // namespace vx
