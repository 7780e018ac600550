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
    bool Started() const { return w_ > 0; }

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

    int Width() const { return w_; }
    int Height() const { return h_; }
    // Bytes per pixel row of the pixel buffers: 3 * width rounded up to a multiple of 4.
    int Stride() const { return stride_; }
    // The current and previous height of cell (x, y).
    int32_t CurrentAt(int x, int y) const { return current_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    int32_t PreviousAt(int x, int y) const { return previous_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }
    const uint8_t* Output() const { return output_.data(); }
    const uint8_t* Source() const { return source_.data(); }

private:
    int w_ = 0;
    int h_ = 0;
    int stride_ = 0;
    std::vector<int32_t> fieldA_;
    std::vector<int32_t> fieldB_;
    int32_t* current_ = nullptr;
    int32_t* previous_ = nullptr;
    std::vector<uint8_t> source_;
    std::vector<uint8_t> output_;
};
