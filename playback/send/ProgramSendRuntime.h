// The frame producers of a program send as the output window starts and ends them: the
// frame-by-frame sender (output mode 10), and the real-time recording of mode 4 with its file
// sender. The output window's hooks call these; what they need of the output frame is given as
// functions, so they run against the real output window or a test's stand-in.
#pragma once

#include "playback/send/RealTimeRecorder.h"
#include "playback/send/RecordAndSendThread.h"
#include "playback/send/SendRecordedFileThread.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vx {

struct OutputFrameAccess {
    // The output size in pixels.
    std::function<QSize()> size;
    // The current frame buffer (FrameBytes long); called under the frame mutex by the frame
    // callback that records. size is called under it too (the mutex is recursive).
    std::function<const std::uint8_t*()> frameBits;
    // Copies a rendered frame into the output picture and the frame buffer under the frame
    // mutex, and repaints the output window when `preview`; called from the sender thread.
    std::function<void(const Surface& picture, bool preview)> publish;
    // Posts the output window WM_SET_OUTPUT_MODE OUTPUT_IDLE (from the sender thread, after "done").
    std::function<void()> showIdle;
    // The play list rendered offline into a surface.
    OfflinePlayerFactory makePlayer;
    // Frames per second (ScreenParams byte 67) and the cards' memory code.
    std::function<int()> fps;
    std::function<int()> controllerMemory;
};

// The access of the running program: the output frame g_outputFrame (a published frame goes into
// MemDC and the frame buffer under g_frameMutex), WM_SET_OUTPUT_MODE OUTPUT_IDLE to g_previewWnd, the live
// block's frame rate and g_controllerMemory. `repaint` asks the output window to paint (from any
// thread); `makePlayer` renders the play list offline.
OutputFrameAccess DefaultOutputFrameAccess(std::function<void()> repaint, OfflinePlayerFactory makePlayer);

class ProgramSendRuntime {
public:
    ProgramSendRuntime(SenderEnv env, OutputFrameAccess frame);
    ~ProgramSendRuntime();

    // Mode 10.
    void StartRecordAndSend();
    // Mode 4 with recording: the first tick, each presented frame, and its end: at the end of
    // the play list while the send runs the recording is complete (code 5); a mode change after
    // a stop only closes the file, and the sender is not told the recording is done.
    void StartRecording();
    void AppendRecordedFrame();
    void EndRecording();
    // Mode 3: when no send is in progress, a file sender still waiting is ended without a
    // report.
    void EndRecordedFileSend();

private:
    OutputFrameAccess m_frame;
    std::unique_ptr<RecordAndSendThread> m_frameSender;
    std::unique_ptr<SendRecordedFileThread> m_fileSender;
    std::unique_ptr<RealTimeRecorder> m_recorder;
    std::function<void(int code, int value)> m_post;
    QSize m_recordSize;
    std::vector<std::uint8_t> m_recordCopy; // the frame being appended, copied under the frame mutex
};

} // namespace vx
