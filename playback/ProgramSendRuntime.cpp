/*
 * Ties a program send together: a live sender thread that takes frames from the output, a recorder
 * that writes output frames to a file, and a file sender that the recorder's finish hook starts on
 * that file. The frame access supplies size, frame rate, pixels and the sender hooks. recordSize_
 * fixes the size of a recording at StartRecording, so later frames of another size are dropped.
 */
#include "playback/ProgramSendRuntime.h"

#include "hardware/HardwareGlobals.h"

namespace vx {

ProgramSendRuntime::ProgramSendRuntime(SenderEnv env, OutputFrameAccess frame) : frame_(std::move(frame))
{
    RecordAndSendThread::Hooks hooks;
    hooks.makePlayer = frame_.makePlayer;
    hooks.publish = frame_.publish;
    hooks.finished = frame_.showIdle;
    // The live sender builds its player from the output, publishes through it and shows the idle
    // picture when it finishes.
    frameSender_ = std::make_unique<RecordAndSendThread>(env, std::move(hooks));
    fileSender_ = std::make_unique<SendRecordedFileThread>(env);
    recorder_ = std::make_unique<RealTimeRecorder>(RealTimeRecorder::Hooks{
        env.nowMs,
        [this] {
            // Runs when the recorder reports the recording done; it sends the file at the size
            // fixed by StartRecording, not the current output size.
            fileSender_->Start(RecordFilePath(), recordSize_.width(), recordSize_.height(),
                               RecordFrameLimit(g_screenParams, frame_.controllerMemory()));
        },
        env.post});
}

ProgramSendRuntime::~ProgramSendRuntime()
{
    // The sending flag is cleared before the threads are aborted.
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
    // A frame of another size (the output was resized) is never read as one of this size.
    const std::uint8_t* bits = frame_.frameBits();
    if (!bits || frame_.size() != recordSize_)
        return;
    const std::size_t bytes =
        std::size_t((recordSize_.width() + 3) / 4 * 4) * 3 * std::size_t(std::max(recordSize_.height(), 0));
    recorder_->Append(bits, bytes);
}

void ProgramSendRuntime::EndRecording()
{
    recorder_->End();
}

void ProgramSendRuntime::CloseRecording()
{
    recorder_->Close();
}

void ProgramSendRuntime::EndRecordedFileSend()
{
    fileSender_->Abort();
}

} // namespace vx
