// A Flash movie host. No Flash player exists on this platform, so a movie never opens: Open
// fails and every caller takes its path for a movie that cannot be played (the item is
// skipped, the background or clock is not built). The other operations are safe on a host
// that did not open.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>

#include <cstdint>

namespace vx {

class CSwf {
public:
    bool Open(const QString& path, int width, int height, int backgroundColor);
    void SetStay(int delayTime);
    void Play();
    // Renders the movie into dc; false when there is nothing to render.
    bool Capture(Surface& dc);
    bool IsFinished();

    std::int64_t StartTick = 0;
    std::int64_t StayMs = 0;
    int MovieWidth = 0, MovieHeight = 0;
};

} // namespace vx
