// The water-ripple animation of the about box: an integer wave simulation over two height
// fields that refracts a 24-bit picture by the slope of the water surface. Headless: the
// window side (timer, drawing the output) is the about box's.
#pragma once

#include <cstdint>
#include <vector>

class CRipple {
public:
    CRipple() = default;
    virtual ~CRipple() = default;
    CRipple(const CRipple&) = delete;
    CRipple& operator=(const CRipple&) = delete;

    // Takes the picture (`width` x `height` pixels, top-down rows of blue, green, red, each row
    // `stride` bytes apart) into both pixel buffers and clears the water. False, with nothing
    // started, when the size is not usable.
    bool Start(int width, int height, const uint8_t* bgr, int stride);
    bool Started() const { return m_w > 0; }

    // Sets the cells of a disc of radius 2 around (x, y) to `strength`; cells outside the field
    // are skipped. Nothing moves until the next step.
    void Drop(int x, int y, int strength);

    // One animation step: Spread, then Render.
    void Step();
    // The waves move one step and lose 1/32 of their height; the fields swap roles.
    void Spread();
    // The output picture from the source, each pixel displaced by the slope at its cell; the
    // first and last rows are never written.
    void Render();

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Bytes per pixel row of the pixel buffers: 3 * width rounded up to a multiple of 4.
    int Stride() const { return m_stride; }
    // The current and previous height of cell (x, y).
    int32_t CurrentAt(int x, int y) const { return m_current[std::size_t(y) * std::size_t(m_w) + std::size_t(x)]; }
    int32_t PreviousAt(int x, int y) const { return m_previous[std::size_t(y) * std::size_t(m_w) + std::size_t(x)]; }
    const uint8_t* Output() const { return m_output.data(); }
    const uint8_t* Source() const { return m_source.data(); }

private:
    int m_w = 0;
    int m_h = 0;
    int m_stride = 0;
    std::vector<int32_t> m_fieldA;
    std::vector<int32_t> m_fieldB;
    int32_t* m_current = nullptr;
    int32_t* m_previous = nullptr;
    std::vector<uint8_t> m_source;
    std::vector<uint8_t> m_output;
};
