// The frames of a GIF file read with giflib, and their composition on the logical screen with
// each frame's delay, disposal method and transparent colour.
//
// Reading checks every size before it allocates, so a hostile file cannot make it take more
// than a bounded amount of memory. A file that breaks off keeps the frames read whole before
// the break; one without a whole frame does not load.
#pragma once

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

    bool Load(const QString& path);
    bool LoadData(const QByteArray& data);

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
    void Draw(const Frame& f);
    void Dispose(const Frame& f);

    int m_width = 0, m_height = 0;
    std::vector<Frame> m_frames;
    std::vector<std::uint32_t> m_canvas;
    std::vector<std::uint32_t> m_saved; // the canvas before a frame that restores it
    int m_composed = -1;
};

} // namespace vx
