// Media files made by the tests themselves: video clips encoded with libavcodec whose frames
// carry their own index, sound files, and GIFs written with giflib.
#pragma once

#include "platform/gdi/Surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct AVFrame;

namespace vx::testclips {

// A yuv420p picture to paint: Y, U and V planes with their strides.
struct Yuv {
    int width, height;
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    int yStride, uStride, vStride;
    // Fills [x0, x1) x [y0, y1) with one colour given in studio-range YUV.
    void Fill(int x0, int y0, int x1, int y1, int Y, int U, int V);
};

struct ClipSpec {
    int width = 160, height = 32;
    int fps = 25; // frames per second of the clip
    int frames = 50;
    std::string codec = "mpeg4";
    std::string container = "avi";
    std::string preset = "ultrafast"; // libx264 only
    int audioRate = 0;                // with a rate: a sine tone of the clip's length in the file
    std::string movflags;             // MOV and MP4 muxer flags, e.g. "frag_keyframe+empty_moov"
    // Options of the encoder, e.g. {{"preset", "12"}} for libsvtav1 (set as given).
    std::vector<std::pair<std::string, std::string>> codecOptions;
    // Paints frame `index`; by default its index in bars (PaintIndex).
    std::function<void(Yuv&, int index)> paint;
};

// Writes the clip; false when the codec or container is missing or writing fails.
bool WriteClip(const std::string& path, const ClipSpec& spec);
// A clip of flat pictures with a bar moving across them, in any codec: `codec` an encoder
// (libsvtav1, libvpx-vp9, libx264...) set up to encode even 8K in seconds, on one thread.
bool WriteBarClip(const std::string& path, const std::string& codec, const std::string& container, int width,
                  int height, int frames = 30);
// Copies the streams of the media file `from` into a new file of another container.
bool RemuxClip(const std::string& from, const std::string& to, const std::string& container);
// A sound file of `ms` milliseconds (PCM in WAV).
bool WriteSound(const std::string& path, int ms, int rate = 8000);

// The frame index as ten bars across the picture, most significant first (white 1, black 0).
void PaintIndex(Yuv& p, int index);
// Reads the bars back from a picture drawn at any size; -1 when a bar is not clearly black or
// white.
int ReadIndex(const Surface& s);

// A GIF frame: indexed pixels of its rectangle with its control block.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int delayCs = 10;
    int disposal = 0;
    int transparent = -1;
    std::vector<std::uint8_t> pixels; // width x height indices
};
// A GIF of w x h with a global palette of 0xRRGGBB colours (padded to a power of two).
bool WriteGif(const std::string& path, int w, int h, const std::vector<std::uint32_t>& palette,
              const std::vector<GifFrame>& frames);
// A frame of one index over the whole of its rectangle.
GifFrame SolidGifFrame(int left, int top, int w, int h, int index, int delayCs = 10, int disposal = 0,
                       int transparent = -1);

std::vector<char> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<char>& bytes);

} // namespace vx::testclips
