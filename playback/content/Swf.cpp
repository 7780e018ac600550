/*
 * Open always fails, so nothing is ever captured and the movie counts as finished at once.
 */
#include "playback/content/Swf.h"

#include "platform/media/MediaClock.h"

namespace vx {

bool CSwf::Open(const QString&, int, int, int)
{
    MovieWidth = MovieHeight = 0;
    return false;
}

void CSwf::SetStay(int delayTime)
{
    // Tenths to milliseconds: 5 gives 500 ms.
    StayMs = std::int64_t(delayTime) * 100;
}

void CSwf::Play()
{
    StartTick = MediaTickCount();
}

bool CSwf::Capture(Surface&)
{
    return false;
}

bool CSwf::IsFinished()
{
    return true;
}

} // namespace vx
