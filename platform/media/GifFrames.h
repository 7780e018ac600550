// The frames of a GIF file read with giflib, and their composition on the logical screen with
// each frame's delay, disposal method and transparent colour.
//
// Reading checks every size before it allocates, so a hostile file cannot make it take more
// than a bounded amount of memory, and takes the frames and the canvas from the program's media
// budget, which other GIFs and videos share: a GIF that does not fit there does not load. A file
// that breaks off keeps the frames read whole before the break; one without a whole frame does
// not load.
#pragma once

#include "platform/media/MediaBudget.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace vx {

class CGifFrames {
public:
    // Largest logical screen and largest sum of frame areas, in pixels.
    static constexpr std::int64_t kMaxScreenPixels = 16 * 1024 * 1024;
    static constexpr std::int64_t kMaxFramePixels = 64 * 1024 * 1024;
    static constexpr int kMaxFrames = 8192;

    explicit CGifFrames(CMediaBudget& budget = CMediaBudget::Program()) : m_held(budget) {}

    bool Load(const QString& path);
    bool LoadData(const QByteArray& data);
    // Whether the last load failed because the budget had no room for the GIF.
    bool OverBudget() const { return m_overBudget; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int FrameCount() const { return int(m_frames.size()); }
    // The frame's delay in hundredths of a second as stored (0 also when it has none).
    int DelayCs(int index) const;

    // Frame `index` composed on the logical screen: Width() x Height() pixels 0xAARRGGBB with
    // alpha 0 (transparent: nothing drawn there yet) or 0xFF. Going forward composes from the
    // last frame; going back starts again from the first.
    const std::uint32_t* Compose(int index);

private:
    struct Frame {
        int left = 0, top = 0, width = 0, height = 0;
        int delayCs = 0;
        int disposal = 0;
        int transparent = -1;
        std::vector<std::uint32_t> palette; // 256 entries, 0 where the colour map has none
        std::vector<std::uint8_t> pixels;
    };
    void Clear();
    // Reads the frames of the GIF as far as they are whole and within the limits: with
    // `decode`, into m_frames, else only counting them. Returns what the frames and the canvas
    // hold, in bytes; 0 when there is no whole frame.
    std::int64_t ReadFrames(const QByteArray& data, bool decode);
    void Draw(const Frame& f);
    void Dispose(const Frame& f);

    int m_width = 0, m_height = 0;
    std::vector<Frame> m_frames;
    std::vector<std::uint32_t> m_canvas;
    std::vector<std::uint32_t> m_saved; // the canvas before a frame that restores it
    int m_composed = -1;
    CMediaBytes m_held; // the frames, the canvas and the saved canvas
    bool m_overBudget = false;
};

} // namespace vx
