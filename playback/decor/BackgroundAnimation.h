// The background of a text, rich-text or table area, chosen by its BackMode:
//   1..9    a gradient of BackColor and BackColor2, or the rainbow, painted once into BackDC;
//   10..74  the animated GIF Data\background\<BackMode - 9> of the program folder, looping;
//   75..    a Flash movie, which cannot play here: Init fails and the area has no background.
// Each frame copies the gradient or draws the GIF's current frame at the area's place.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>

#include <functional>
#include <memory>

namespace vx {

// The animated GIF player behind GIF backgrounds: the media items' GIF player
// (MakeGifImageBackground) unless SetBackgroundGifFactory sets another.
class BackgroundGif {
public:
    virtual ~BackgroundGif() = default;
    // Loads the file and draws its first frame into drawDC (not owned): tiled at its own size,
    // or stretched over `fillColor`. False when it cannot be loaded.
    virtual bool Load(const QString& path, Surface* drawDC, int width, int height, bool tiled, COLORREF fillColor) = 0;
    // The stay in tenths of a second, the play mode (1 offline) and the frame rate.
    virtual void SetStay(int tenths, int offline, int fps) = 0;
    virtual void Start() = 0;
    // Live: the playback thread has ended. Offline: counts one frame and reports whether the
    // count now exceeds the stay.
    virtual bool IsFinished() = 0;
    // Draws the current frame into dc at (x, y).
    virtual void DrawFrame(int height, int width, Surface& dc, int x, int y) = 0;
};
using BackgroundGifFactory = std::function<std::unique_ptr<BackgroundGif>()>;
// Sets the GIF backgrounds' player; an empty factory puts the media items' player back.
void SetBackgroundGifFactory(BackgroundGifFactory factory);

class CBackgroundAnimation {
public:
    enum { KindGradient = 0, KindGif = 1, KindFlash = 2 };

    CBackgroundAnimation() = default;
    CBackgroundAnimation(const CBackgroundAnimation&) = delete;
    CBackgroundAnimation& operator=(const CBackgroundAnimation&) = delete;
    ~CBackgroundAnimation();

    // h x w is the area size. False when BackDC cannot be created, the mode is not 1..124, or the
    // GIF or Flash file cannot be opened.
    bool Init(int backMode, COLORREF backColor, int fps, int offline, COLORREF backColor2, int h, int w);
    // 1 when a picture was drawn at (x, y); 0 when the GIF has finished or there is nothing.
    int DrawFrame(int height, Surface& target, int x, int y, int width);

    // The file of a GIF or Flash background: "<program folder>Data\background\<mode - 9>".
    static QString BackgroundFilePath(int backMode);

    int Kind() const { return m_kind; }
    const Surface& BackSurface() const { return BackDC; }

private:
    Surface BackDC;
    std::unique_ptr<BackgroundGif> Gif;
    int m_kind = KindGradient;
    bool m_ready = false;
};

} // namespace vx
