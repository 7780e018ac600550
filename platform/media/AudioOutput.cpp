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
    explicit Source(CAudioOutput* owner) : owner_(owner) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (max <= 0)
            return 0;
        const std::size_t n = owner_->Read(data, std::size_t(max));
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
    CAudioOutput* owner_;
};

CAudioOutput::CAudioOutput() = default;

CAudioOutput::~CAudioOutput()
{
    Stop();
    sink_.reset();
    source_.reset();
    swr_free(&swr_);
}

void CAudioOutput::Open()
{
    if (sink_ || !QCoreApplication::instance())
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
    sampleRate_ = format.sampleRate();
    ring_.resize(qsizetype(sampleRate_) * kBytesPerFrame * 2);
    source_ = std::make_unique<Source>(this);
    sink_ = std::make_unique<QAudioSink>(device, format);
}

std::size_t CAudioOutput::Read(char* data, std::size_t max)
{
    std::lock_guard<std::mutex> g(lock_);
    const std::size_t cap = std::size_t(ring_.size());
    std::size_t n = std::min(max, size_) & ~std::size_t(3);
    for (std::size_t done = 0; done < n;) {
        const std::size_t run = std::min(n - done, cap - head_);
        std::memcpy(data + done, ring_.constData() + head_, run);
        head_ = (head_ + run) % cap;
        done += run;
    }
    size_ -= n;
    return n;
}

void CAudioOutput::Write(const AVFrame* frame)
{
    if (!sink_ || !frame || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return;
    std::lock_guard<std::mutex> g(lock_);
    if (!swr_ || swrRate_ != frame->sample_rate || swrFormat_ != frame->format ||
        swrChannels_ != frame->ch_layout.nb_channels) {
        swr_free(&swr_);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, sampleRate_,
                                const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format),
                                frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            swr_free(&swr_);
            return;
        }
        swrRate_ = frame->sample_rate;
        swrFormat_ = frame->format;
        swrChannels_ = frame->ch_layout.nb_channels;
    }
    const int outSamples = swr_get_out_samples(swr_, frame->nb_samples);
    if (outSamples <= 0)
        return;
    if (converted_.size() < qsizetype(outSamples) * kBytesPerFrame)
        converted_.resize(qsizetype(outSamples) * kBytesPerFrame);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(converted_.data());
    const int got =
        swr_convert(swr_, &out, outSamples, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0)
        return;
    const std::size_t cap = std::size_t(ring_.size());
    std::size_t bytes = std::size_t(got) * kBytesPerFrame;
    const char* src = converted_.constData();
    if (bytes > cap) {
        src += bytes - cap;
        bytes = cap;
    }
    if (size_ + bytes > cap) { // drop the oldest
        const std::size_t drop = size_ + bytes - cap;
        head_ = (head_ + drop) % cap;
        size_ -= drop;
    }
    std::size_t tail = (head_ + size_) % cap;
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t run = std::min(bytes - done, cap - tail);
        std::memcpy(ring_.data() + tail, src + done, run);
        tail = (tail + run) % cap;
        done += run;
    }
    size_ += bytes;
}

void CAudioOutput::Clear()
{
    std::lock_guard<std::mutex> g(lock_);
    head_ = size_ = 0;
}

void CAudioOutput::Start()
{
    if (!sink_ || started_)
        return;
    started_ = true;
    sink_->start(source_.get());
}

void CAudioOutput::Suspend()
{
    if (sink_ && started_)
        sink_->suspend();
}

void CAudioOutput::Resume()
{
    if (sink_ && started_)
        sink_->resume();
}

void CAudioOutput::Stop()
{
    if (sink_ && started_)
        sink_->stop();
    started_ = false;
}

} // namespace vx
