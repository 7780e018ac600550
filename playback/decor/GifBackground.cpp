#include "playback/decor/GifBackground.h"

#include "playback/content/GifImage.h"

namespace vx {

namespace {

class GifImageBackground : public BackgroundGif {
public:
    bool Load(const QString& path, Surface* drawDC, int width, int height, bool tiled, COLORREF fillColor) override
    {
        return gif_.Load(path, drawDC, width, height, tiled ? 1 : 0, fillColor);
    }
    void SetStay(int tenths, int offline, int fps) override { gif_.SetStay(tenths, offline, fps); }
    void Start() override { gif_.Start(); }
    bool IsFinished() override { return gif_.IsFinished(); }
    void DrawFrame(int height, int width, Surface& dc, int x, int y) override
    {
        gif_.DrawFrame(height, width, dc, x, y);
    }

private:
    CGifImage gif_;
};

} // namespace

std::unique_ptr<BackgroundGif> MakeGifImageBackground()
{
    return std::make_unique<GifImageBackground>();
}

} // namespace vx
