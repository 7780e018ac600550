/*
 * Connects the program send to the running program's output frame. DefaultOutputFrameAccess wraps
 * g_outputFrame, g_frameMutex and the window messages as functions. ProgramSendRuntime owns three
 * pieces: the frame-by-frame sender, the recorder and the recorded-file sender. The recorder's
 * startSender hook starts the file sender with the size saved by StartRecording.
 */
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
    // Takes no lock of its own: callers hold g_frameMutex.
    a.frameBits = [] { return static_cast<const std::uint8_t*>(g_outputFrame.FrameBits); };
    a.publish = [repaint = std::move(repaint)](const Surface& picture, bool preview) {
        {
            std::lock_guard lock(g_frameMutex);
            OutputFrame& f = g_outputFrame;
            // The frame is published only when a frame buffer exists and the output still has the
            // picture's size. After a resize, frames are dropped rather than copied at the wrong
            // size.
            if (f.FrameBits && f.FrameWidth == picture.Width() && f.FrameHeight == picture.Height()) {
                QImage& mem = f.MemDC.Image();
                if (mem.size() == picture.Image().size())
                    for (int y = 0; y < mem.height(); ++y)
                        std::memcpy(mem.scanLine(y), picture.Image().constScanLine(y), std::size_t(mem.bytesPerLine()));
                CopyPictureToFrame(f, picture.Image());
            }
        }
        // The repaint is called after the lock is released.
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
    : m_frame(std::move(frame)), m_post(env.post)
{
    RecordAndSendThread::Hooks hooks;
    hooks.makePlayer = m_frame.makePlayer;
    hooks.publish = m_frame.publish;
    hooks.finished = m_frame.showIdle;
    m_frameSender = std::make_unique<RecordAndSendThread>(env, std::move(hooks));
    m_fileSender = std::make_unique<SendRecordedFileThread>(env);
    m_recorder = std::make_unique<RealTimeRecorder>(
        RealTimeRecorder::Hooks{env.nowMs,
                                [this] {
                                    // Reads m_recordSize, which StartRecording sets before the
                                    // recorder calls this hook.
                                    m_fileSender->Start(RecordFilePath(), m_recordSize.width(), m_recordSize.height(),
                                                        RecordFrameLimit(g_screenParams, m_frame.controllerMemory()));
                                },
                                env.post});
}

ProgramSendRuntime::~ProgramSendRuntime()
{
    // Clears g_sending before stopping the senders. Each Abort waits for its thread to finish, and
    // the recording file is closed last.
    g_sending = 0;
    m_frameSender->Abort();
    m_fileSender->Abort();
    m_recorder->Close();
}

void ProgramSendRuntime::StartRecordAndSend()
{
    const QSize s = m_frame.size();
    m_frameSender->Start(s.width(), s.height());
}

void ProgramSendRuntime::StartRecording()
{
    // A sender of an earlier recording (a retry) goes before the file is made anew.
    m_fileSender->Abort();
    // Must come before m_recorder->Start, because Start calls the startSender hook and that hook
    // uses this size.
    m_recordSize = m_frame.size();
    m_recorder->Start(RecordFilePath(), m_frame.fps());
}

void ProgramSendRuntime::AppendRecordedFrame()
{
    // A frame of another size (the output was resized) is never read as one of this size. The
    // frame is copied under the frame mutex (the window thread redraws and resizes it) and
    // written to the recording after.
    const std::size_t bytes =
        std::size_t((m_recordSize.width() + 3) / 4 * 4) * 3 * std::size_t(std::max(m_recordSize.height(), 0));
    {
        std::lock_guard lock(g_frameMutex);
        const std::uint8_t* bits = m_frame.frameBits();
        if (!bits || m_frame.size() != m_recordSize)
            return;
        m_recordCopy.assign(bits, bits + bytes);
    }
    // Writing happens outside the mutex, so a slow disk never holds up the window thread.
    m_recorder->Append(m_recordCopy.data(), bytes);
}

void ProgramSendRuntime::EndRecording()
{
    if (!m_recorder->Recording())
        return;
    // While the send is still running, End marks the recording done and posts code 5 itself.
    // Otherwise the file is only closed, RecordingDone stays unset, and kSendRecordingFinished is
    // posted here.
    if (g_sending.load() == 1) {
        m_recorder->End();
        return;
    }
    m_recorder->Close();
    if (m_post)
        m_post(kSendRecordingFinished, 0);
}

void ProgramSendRuntime::EndRecordedFileSend()
{
    // A file sender is stopped here only when no send is in progress.
    if (g_sending.load() == 0)
        m_fileSender->Abort();
}

} // namespace vx
