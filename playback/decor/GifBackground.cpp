/*
 * Wraps CGifImage behind the BackgroundGif interface and passes every call straight through.
 * MakeGifImageBackground returns a new wrapper on each call.
 */
#include "playback/decor/GifBackground.h"

#include "playback/content/GifImage.h"
#include "playback/content/MediaOverBudget.h"

namespace vx {

namespace {

class GifImageBackground : public BackgroundGif {
public:
    bool Load(const QString& path, Surface* drawDC, int width, int height, bool tiled, COLORREF fillColor) override
    {
        // When the load fails because the image is over the media budget, the path is reported
        // with NoteMediaOverBudget before false is returned.
        if (m_gif.Load(path, drawDC, width, height, tiled ? 1 : 0, fillColor))
            return true;
        if (m_gif.Image.OverBudget())
            NoteMediaOverBudget(path);
        return false;
    }
    void SetStay(int tenths, int offline, int fps) override { m_gif.SetStay(tenths, offline, fps); }
    void Start() override { m_gif.Start(); }
    bool IsFinished() override { return m_gif.IsFinished(); }
    void DrawFrame(int height, int width, Surface& dc, int x, int y) override
    {
        m_gif.DrawFrame(height, width, dc, x, y);
    }

private:
    CGifImage m_gif;
};

} // namespace

std::unique_ptr<BackgroundGif> MakeGifImageBackground()
{
    return std::make_unique<GifImageBackground>();
}

} // namespace vx
