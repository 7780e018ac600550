// Writes an endlessly looping animated GIF of palette frames with giflib. After the first full
// frame, each frame stores only the rectangle that changed, with the pixels that stayed the same
// transparent, so sparse animations (stars, rain) take few bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::shipdata {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct PaletteAnimation {
    int width = 0, height = 0;
    int delayCs = 5;                               // per frame, hundredths of a second
    std::vector<Rgb> palette;                      // at most 255 colours (one index stays free)
    std::vector<std::vector<std::uint8_t>> frames; // width x height indexes each, row by row
};

// False (with a message in `error`) when the file cannot be written.
bool WriteLoopingGif(const std::string& path, const PaletteAnimation& anim, std::string& error);

} // namespace vx::shipdata
