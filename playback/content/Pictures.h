// A still picture, decoded once at load and drawn at the requested size, with its stay.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>

#include <cstdint>

namespace vx {

class CPictures {
public:
    // Reads the file with Qt's image readers and draws it stretched to width x height. False
    // when it cannot be read; the sizes then stay 0 and draws show nothing.
    bool Load(const QString& path, int width, int height);
    // A plain copy when the size equals the loaded size, else a stretch from it.
    void Draw(int width, int height, Surface& dc) const;
    // Offline: the stay in frames at fps; live: in milliseconds from now.
    void SetStay(int delayTime, int offline, int fps);

    Surface PictureDC;
    int PictureWidth = 0, PictureHeight = 0;
    std::int64_t StayMs = 0, StartTick = 0;
    int StayFrames = 0, FrameCount = 0;
    int Offline = 0;
};

} // namespace vx
