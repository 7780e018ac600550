/*
 * Sets up a text area's background from its mode and draws it once per frame. A gradient is
 * painted a single time into BackDC and then copied at each frame. A GIF is made through a
 * replaceable factory, loaded to draw into BackDC, and started with an endless stay. Init must
 * succeed before DrawFrame will draw anything.
 */
#include "playback/decor/BackgroundAnimation.h"

#include "playback/decor/GifBackground.h"
#include "playback/decor/Gradients.h"

#include "platform/gdi/Blit.h"
#include "platform/sys/AppDir.h"

namespace vx {
namespace {

BackgroundGifFactory& GifFactory()
{
    // A function-local static, so the default player is in place before any setter or Init reaches
    // it.
    static BackgroundGifFactory factory = MakeGifImageBackground;
    return factory;
}

// A GIF background never finishes on its own: its stay is the largest the player knows.
constexpr int kEndlessStayTenths = 0xFFFFFF;

} // namespace

void SetBackgroundGifFactory(BackgroundGifFactory factory)
{
    GifFactory() = factory ? std::move(factory) : BackgroundGifFactory(MakeGifImageBackground);
}

QString CBackgroundAnimation::BackgroundFilePath(int backMode)
{
    // Mode 10 maps to file "1" and mode 74 to file "65".
    return ResolveProgramPath(QStringLiteral("Data\\background\\%1").arg(backMode - 9));
}

CBackgroundAnimation::~CBackgroundAnimation()
{
    Gif.reset(); // stops the GIF's thread before BackDC goes
}

bool CBackgroundAnimation::Init(int backMode, COLORREF backColor, int fps, int offline, COLORREF backColor2, int h,
                                int w)
{
    // Clearing this first means a failed re-Init leaves DrawFrame returning 0. The old GIF is
    // dropped before BackDC is created again.
    m_ready = false;
    Gif.reset();
    // The area arrives as h, w, but Create takes width first.
    if (backMode < 1 || backMode > 124 || !BackDC.Create(w, h))
        return false;
    if (backMode <= 9) {
        m_kind = KindGradient;
        const COLORREF two[2] = {backColor, backColor2};
        // Three stops that end on the first colour, so the gradient runs out and back.
        const COLORREF three[3] = {backColor, backColor2, backColor};
        switch (backMode) {
        case 1:
            DrawHorizontalGradient(BackDC, w, h, 2, two);
            break;
        case 2:
            DrawHorizontalGradient(BackDC, w, h, 3, three);
            break;
        case 3:
            DrawVerticalGradient(BackDC, w, h, 2, two);
            break;
        case 4:
            DrawVerticalGradient(BackDC, w, h, 3, three);
            break;
        case 5:
            DrawDiagonalGradient(w, BackDC, h, 2, two);
            break;
        case 6:
            DrawDiagonalGradient(w, BackDC, h, 3, three);
            break;
        case 7:
            DrawHorizontalGradient(BackDC, w, h, 7, kRainbow);
            break;
        case 8:
            DrawVerticalGradient(BackDC, w, h, 7, kRainbow);
            break;
        default:
            DrawDiagonalGradient(w, BackDC, h, 7, kRainbow);
            break;
        }
    } else if (backMode < 75) {
        m_kind = KindGif;
        if (GifFactory())
            Gif = GifFactory()();
        // The GIF is loaded tiled at its own size into BackDC, with backColor as the fill colour.
        if (!Gif || !Gif->Load(BackgroundFilePath(backMode), &BackDC, w, h, true, backColor)) {
            Gif.reset();
            return false;
        }
        Gif->SetStay(kEndlessStayTenths, offline, fps);
        Gif->Start();
    } else {
        // No Flash player exists on this platform: the movie cannot be opened.
        m_kind = KindFlash;
        return false;
    }
    m_ready = true;
    return true;
}

int CBackgroundAnimation::DrawFrame(int height, Surface& target, int x, int y, int width)
{
    if (!m_ready)
        return 0;
    if (m_kind == KindGradient) {
        // The gradient is copied at BackDC's own size; the height and width arguments are not used
        // for it.
        BitBlt(target, x, y, BackDC.Width(), BackDC.Height(), BackDC, 0, 0);
        return 1;
    }
    if (m_kind == KindGif && Gif) {
        // Checked before drawing, since in offline mode each call counts one frame toward the
        // stay.
        if (Gif->IsFinished())
            return 0;
        Gif->DrawFrame(height, width, target, x, y);
        return 1;
    }
    return 0;
}

} // namespace vx
