#include "playback/send/ProgramSendRuntime.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/win/MessageWindow.h"
#include "playback/output/OutputFrame.h"
#include "program/EditGlobals.h"

#include <cstring>
#include <mutex>

namespace vx {

OutputFrameAccess DefaultOutputFrameAccess(std::function<void()> repaint, OfflinePlayerFactory makePlayer)
{
    OutputFrameAccess a;
    a.size = [] {
        std::lock_guard lock(g_frameMutex);
        return QSize(g_outputFrame.FrameWidth, g_outputFrame.FrameHeight);
    };
    a.frameBits = [] { return static_cast<const std::uint8_t*>(g_outputFrame.FrameBits); };
    a.publish = [repaint = std::move(repaint)](const Surface& picture, bool preview) {
        {
            std::lock_guard lock(g_frameMutex);
            OutputFrame& f = g_outputFrame;
            if (f.FrameBits && f.FrameWidth == picture.Width() && f.FrameHeight == picture.Height()) {
                QImage& mem = f.MemDC.Image();
                if (mem.size() == picture.Image().size())
                    for (int y = 0; y < mem.height(); ++y)
                        std::memcpy(mem.scanLine(y), picture.Image().constScanLine(y), std::size_t(mem.bytesPerLine()));
                CopyPictureToFrame(f, picture.Image());
            }
        }
        if (preview && repaint)
            repaint();
    };
    // Posted: the window thread may be joining the sender that asks.
    a.showIdle = [] { PostMessage(g_previewWnd, WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0); };
    a.makePlayer = std::move(makePlayer);
    a.fps = [] { return int(g_screenParams.u8(vx::sp::kFps)); };
    a.controllerMemory = [] { return g_controllerMemory.load(); };
    return a;
}

ProgramSendRuntime::ProgramSendRuntime(SenderEnv env, OutputFrameAccess frame)
    : frame_(std::move(frame)), post_(env.post)
{
    RecordAndSendThread::Hooks hooks;
    hooks.makePlayer = frame_.makePlayer;
    hooks.publish = frame_.publish;
    hooks.finished = frame_.showIdle;
    frameSender_ = std::make_unique<RecordAndSendThread>(env, std::move(hooks));
    fileSender_ = std::make_unique<SendRecordedFileThread>(env);
    recorder_ = std::make_unique<RealTimeRecorder>(
        RealTimeRecorder::Hooks{env.nowMs,
                                [this] {
                                    fileSender_->Start(RecordFilePath(), recordSize_.width(), recordSize_.height(),
                                                       RecordFrameLimit(g_screenParams, frame_.controllerMemory()));
                                },
                                env.post});
}

ProgramSendRuntime::~ProgramSendRuntime()
{
    g_sending = 0;
    frameSender_->Abort();
    fileSender_->Abort();
    recorder_->Close();
}

void ProgramSendRuntime::StartRecordAndSend()
{
    const QSize s = frame_.size();
    frameSender_->Start(s.width(), s.height());
}

void ProgramSendRuntime::StartRecording()
{
    // A sender of an earlier recording (a retry) goes before the file is made anew.
    fileSender_->Abort();
    recordSize_ = frame_.size();
    recorder_->Start(RecordFilePath(), frame_.fps());
}

void ProgramSendRuntime::AppendRecordedFrame()
{
    // A frame of another size (the output was resized) is never read as one of this size. The
    // frame is copied under the frame mutex (the window thread redraws and resizes it) and
    // written to the recording after.
    const std::size_t bytes =
        std::size_t((recordSize_.width() + 3) / 4 * 4) * 3 * std::size_t(std::max(recordSize_.height(), 0));
    {
        std::lock_guard lock(g_frameMutex);
        const std::uint8_t* bits = frame_.frameBits();
        if (!bits || frame_.size() != recordSize_)
            return;
        recordCopy_.assign(bits, bits + bytes);
    }
    recorder_->Append(recordCopy_.data(), bytes);
}

void ProgramSendRuntime::EndRecording()
{
    if (!recorder_->Recording())
        return;
    if (g_sending.load() == 1) {
        recorder_->End();
        return;
    }
    recorder_->Close();
    if (post_)
        post_(kSendRecordingFinished, 0);
}

void ProgramSendRuntime::EndRecordedFileSend()
{
    if (g_sending.load() == 0)
        fileSender_->Abort();
}

} // namespace vx
