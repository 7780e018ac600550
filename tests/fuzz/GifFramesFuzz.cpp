// GIF reading and frame composition on arbitrary bytes.
#include "platform/media/GifFrames.h"

#include <cstddef>
#include <cstdint>

// Composition is capped at 64 frames, so a file that claims many frames cannot make one input run
// long; a GIF of 200 frames composes only frames 0 to 63.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vx::CGifFrames gif;
    if (!gif.LoadData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const int n = gif.FrameCount() < 64 ? gif.FrameCount() : 64;
    std::uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t* canvas = gif.Compose(i);
        // Reads the last pixel of a Width × Height canvas, multiplied in size_t so two large ints
        // do not overflow. A canvas shorter than the declared size then shows as an out-of-bounds
        // read.
        sum += canvas[std::size_t(gif.Width()) * std::size_t(gif.Height()) - 1];
        sum += std::uint32_t(gif.DelayCs(i));
    }
    if (n > 1)
        sum += gif.Compose(0)[0]; // back to the start
    // Both outcomes return 0; the comparison only keeps sum in use so the reads above are not
    // dropped.
    return sum == 0x12345678u ? 0 : 0;
}
