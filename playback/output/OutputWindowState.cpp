#include "playback/output/OutputWindowState.h"

#include "hardware/FrameGlobals.h"

namespace vx {

namespace {

// Made when the program starts; the references below are bound before that, as they need
// only its address.
OutputWindowState theOutputWindow;

} // namespace

constinit OutputFrame& g_outputFrame = theOutputWindow.m_outputFrame;
constinit int& g_outputPositionLocked = theOutputWindow.m_outputPositionLocked;

OutputWindowState::OutputWindowState() : m_outputFrame(::g_outputFrameWidth, ::g_outputFrameHeight)
{}

OutputWindowState& OutputWindowState::Instance()
{
    return theOutputWindow;
}

void OutputWindowState::Reset()
{
    OutputFrame& f = m_outputFrame;
    ReleaseFrameBuffers(f);
    f.StopFlag = 0;
    f.PendingFrames = 0;
    f.OwnWidth = 0;
    f.OwnHeight = 0;
    f.Generation = 0;
    f.RecordedFrames = 0;
    f.SentFrames = 0;
    f.RecordingDone = 0;
    f.TotalFrames = 0;
    f.RateTime = 0;
    f.RateFrames = 0;
    m_outputPositionLocked = 0;
}

} // namespace vx
