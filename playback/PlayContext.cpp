/*
 * Builds the default PlayContext: frame timing plus callbacks that load pictures, capture the
 * desktop, name cache files and make text styles, backgrounds, particles, clock and countdown
 * faces and media items. Each factory wraps a playback component behind an interface and gives
 * null when its Init or Open fails, so callers must test the result. Media items are driven one
 * frame per NextFrame call, returning 1 while still showing and 0 when done. Their stay is counted
 * in frames offline and in ticks live, and Pause/Resume keep only the time left.
 */
#include "playback/PlayContext.h"

#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "platform/win/ForeignWindows.h"
#include "playback/BackgroundAnimation.h"
#include "playback/ClockImage.h"
#include "playback/ColorStyleFill.h"
#include "playback/CountdownText.h"
#include "playback/PakFile.h"
#include "playback/ParticleBorder.h"
#include "playback/PakReader.h"
#include "program/Records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace vx {

namespace {

bool LoadPictureFile(const QString& path, int width, int height, Surface& out)
{
    QImage img(path);
    // Fails on an unreadable file or a non-positive size, leaving out untouched.
    if (img.isNull() || width <= 0 || height <= 0)
        return false;
    // Rescales only on a size mismatch, stretching to the exact size without keeping the aspect
    // ratio.
    if (img.width() != width || img.height() != height)
        img = img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Every loaded picture ends up as 32-bit RGB, so blits always meet one pixel format.
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return false;
    out.Image() = img;
    return true;
}

// The stay of a picture or of one page: a number of frames offline, milliseconds live. A pause
// deducts the time already stayed once; the rest never goes below zero.
class Stay {
public:
    void Start(int tenths, const PlayTiming& t)
    {
        // Example: 35 tenths at 25 fps gives 875/10 = 87 frames offline, or 3500 ms live.
        frames_ = std::int64_t(tenths) * t.Fps / 10;
        ms_ = std::int64_t(tenths) * 100;
        count_ = 0;
        start_ = t.Tick();
        paused_ = false;
    }
    // True while the stay lasts; each call is one frame.
    bool Lasts(const PlayTiming& t)
    {
        // Offline, the pre-increment makes Lasts true for exactly frames_ calls; with zero frames
        // the first call already ends the stay.
        if (t.Offline)
            return ++count_ <= frames_;
        // The difference is taken in 32 bits, so a tick counter that wrapped past zero still gives
        // the right elapsed time.
        return std::int64_t(std::uint32_t(t.Tick() - start_)) < ms_;
    }
    void Pause(const PlayTiming& t)
    {
        // Offline, paused_ is never set, so Resume does nothing either and the frame count simply
        // carries on.
        if (paused_ || t.Offline)
            return;
        paused_ = true;
        const std::int64_t stayed = std::uint32_t(t.Tick() - start_);
        ms_ = ms_ > stayed ? ms_ - stayed : 0;
    }
    void Resume(const PlayTiming& t)
    {
        if (!paused_)
            return;
        paused_ = false;
        // After a pause ms_ holds only the remainder, so counting restarts from now.
        start_ = t.Tick();
    }

private:
    std::int64_t frames_ = 0, ms_ = 0, count_ = 0;
    std::uint32_t start_ = 0;
    bool paused_ = false;
};

// A page cache shown page after page, each page for the item's stay.
class PageCacheItem final : public IAreaItem {
public:
    PageCacheItem(const MediaOpenArgs& a, const PlayTiming& t) : args_(a), timing_(t) {}
    bool Open()
    {
        return reader_.Open(args_.Path) && reader_.OpenPages(args_.DelayTime, timing_.Fps, timing_.Offline);
    }
    int NextFrame() override
    {
        // One call can move past a page whose stay ended straight to drawing the next one, so no
        // frame is spent without a page.
        for (;;) {
            if (!showing_) {
                // A failed page draw ends the item at once.
                if (!reader_.DrawNextPage(*args_.Target, args_.Width, args_.Height))
                    return 0;
                stay_.Start(args_.DelayTime, timing_);
                showing_ = true;
            }
            if (stay_.Lasts(timing_))
                return 1;
            showing_ = false;
            // After the last page's stay, the item ends instead of drawing again.
            if (reader_.PagesRead >= reader_.Header().pageCount)
                return 0;
        }
    }
    void Pause() override { stay_.Pause(timing_); }
    void Resume() override { stay_.Resume(timing_); }

private:
    MediaOpenArgs args_;
    PlayTiming timing_;
    CPakReader reader_;
    Stay stay_;
    bool showing_ = false;
};

// A still picture for the item's stay.
class PictureItem final : public IAreaItem {
public:
    PictureItem(const MediaOpenArgs& a, const PlayTiming& t) : args_(a), timing_(t) {}
    bool Open() { return LoadPictureFile(args_.Path, args_.Width, args_.Height, picture_); }
    int NextFrame() override
    {
        if (!started_) {
            // The picture is drawn once on the first frame; later frames only count down the stay.
            BitBlt(*args_.Target, 0, 0, args_.Width, args_.Height, picture_, 0, 0);
            stay_.Start(args_.DelayTime, timing_);
            started_ = true;
        }
        return stay_.Lasts(timing_) ? 1 : 0;
    }
    void Pause() override { stay_.Pause(timing_); }
    void Resume() override { stay_.Resume(timing_); }

private:
    MediaOpenArgs args_;
    PlayTiming timing_;
    Surface picture_;
    Stay stay_;
    bool started_ = false;
};

class ColorStyleContent final : public ITextStyle {
public:
    bool Init(const TextStyleArgs& a, const PlayTiming& t)
    {
        ItemColors colours;
        // Copies the argument's colour array into the fixed ItemColors container the fill takes.
        std::copy(std::begin(a.Colors), std::end(a.Colors), colours.begin());
        return fill_.Init(colours, a.Height, a.ItemDC, a.Width, a.KeyColor, a.ColorStyle, t.Fps,
                          t.Offline);
    }
    int Apply(Surface& target) override { return fill_.Apply(target); }

private:
    CColorStyleFill fill_;
};

class BackgroundContent final : public IAreaBackground {
public:
    bool Init(const AreaRecord& a, int w, int h, const PlayTiming& t)
    {
        // Height is passed before width here, matching the order the animation's Init takes.
        return animation_.Init(a.BackMode, a.BackColor, t.Fps, t.Offline, a.BackColor2, h, w);
    }
    int DrawFrame(int height, Surface& target, int x, int y, int width) override
    {
        return animation_.DrawFrame(height, target, x, y, width);
    }

private:
    CBackgroundAnimation animation_;
};

class ParticleContent final : public IParticles {
public:
    bool Init(const AreaRecord& a)
    {
        return particles_.Init(a, a.ParticleValue, a.ParticlePicIndex, a.ParticleColor);
    }
    int Step(Surface& target) override { return particles_.Step(target); }

private:
    CParticleBorder particles_;
};

// The clock draws itself; its cycle is kept by the area player, so the clock's own report of
// it is not used.
class ClockFace final : public IAreaFace {
public:
    ClockFace(const AreaRecord& a, int w, int h, const PlayTiming& t) : timing_(t)
    {
        // The tick comes from this face's own copy of the timing, so the clock follows the live or
        // offline tick source.
        clock_.CurrentTick = [this] { return std::int64_t(timing_.Tick()); };
        clock_.Init(w, h, a.BackColor, a.Clock());
    }
    void Draw(Surface& dc) override { clock_.Draw(dc); }
    // Resets the start tick the clock measures its cycle from.
    void Restart() override { clock_.StartTick = std::int64_t(timing_.Tick()); }

private:
    PlayTiming timing_;
    CClockImage clock_;
};

class CountdownFace final : public IAreaFace {
public:
    CountdownFace(const AreaRecord& a, int w, int h, const PlayTiming& t) : timing_(t)
    {
        state_.Width = w;
        state_.Height = h;
        state_.BackColor = a.BackColor;
        state_.Time = a.Time();
        state_.CurrentTick = [this] { return std::int64_t(timing_.Tick()); };
        // The countdown starts from the moment the face is built; Restart moves that start.
        state_.StartTick = std::int64_t(timing_.Tick());
    }
    void Draw(Surface& dc) override { DrawCountdownText(state_, dc); }
    void Restart() override { state_.StartTick = std::int64_t(timing_.Tick()); }

private:
    PlayTiming timing_;
    CountdownState state_;
};

template <class Content>
std::unique_ptr<Content> Built(std::unique_ptr<Content> c, bool ok)
{
    // When initialisation failed, the content is destroyed here and the caller receives null.
    return ok ? std::move(c) : nullptr;
}

// The desktop picture of a rectangle, stretched over the whole target; black where nothing
// can be read.
void GrabInto(const QRect& r, Surface& target)
{
    // Blacks out the target first, so every early return leaves it black.
    target.Fill(0);
    // Screen grabs need a GUI application, so a core-only application leaves the target black.
    if (r.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    Surface shot;
    // Window id 0 grabs from the whole screen, limited to the rectangle.
    shot.Image() = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
    if (!shot.IsNull())
        StretchBlt(target, 0, 0, target.Width(), target.Height(), shot, 0, 0, shot.Width(), shot.Height());
}

// A mirror of a window shows the part of the desktop the window covers (what is visible
// there); a window that has gone is looked for again by its title. A mirror of a rectangle
// shows that rectangle of the desktop.
void CaptureScreenRect(MirrorRecord& m, Surface& target)
{
    if (m.MirrorType == 1) {
        // The window found by title is stored back into the record, so later frames reuse it until
        // it is gone again.
        if (!IsDesktopWindow(std::uint32_t(m.hWnd)) && !m.WindowText.empty())
            m.hWnd = std::int32_t(FindDesktopWindow(m.WindowText.q()));
        QRect r;
        // A window that cannot be found or measured shows black.
        if (m.hWnd != 0 && DesktopWindowRect(std::uint32_t(m.hWnd), &r))
            GrabInto(r, target);
        else
            target.Fill(0);
        return;
    }
    // The rectangle's size comes from its edges; Right at or left of Left gives an empty rectangle
    // and so black.
    GrabInto(QRect(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top), target);
}

} // namespace

int ScreenFrameRate()
{
    // A stored rate of zero means unset and falls back to 25 fps.
    const int fps = g_screenParams.u8(sp::kFps);
    return fps > 0 ? fps : 25;
}

PlayContext DefaultPlayContext(int offline, int fps)
{
    PlayContext ctx;
    ctx.Timing.Offline = offline;
    // A non-positive requested rate also becomes 25, so frame counts in Stay never divide by or
    // multiply with zero.
    ctx.Timing.Fps = fps > 0 ? fps : 25;
    ctx.LoadPicture = LoadPictureFile;
    ctx.CaptureScreen = CaptureScreenRect;
    ctx.CachePath = PakPathForName;
    ctx.MakeTextStyle = [](const TextStyleArgs& a, const PlayTiming& t) -> std::unique_ptr<ITextStyle> {
        auto c = std::make_unique<ColorStyleContent>();
        const bool ok = c->Init(a, t);
        return Built(std::move(c), ok);
    };
    ctx.MakeBackground = [](const AreaRecord& a, int w, int h,
                            const PlayTiming& t) -> std::unique_ptr<IAreaBackground> {
        auto c = std::make_unique<BackgroundContent>();
        const bool ok = c->Init(a, w, h, t);
        return Built(std::move(c), ok);
    };
    ctx.MakeParticles = [](const AreaRecord& a) -> std::unique_ptr<IParticles> {
        auto c = std::make_unique<ParticleContent>();
        const bool ok = c->Init(a);
        return Built(std::move(c), ok);
    };
    ctx.MakeClock = [](const AreaRecord& a, int w, int h, const PlayTiming& t) -> std::unique_ptr<IAreaFace> {
        // An area with no clock gets no clock face.
        if (!a.Clock())
            return nullptr;
        return std::make_unique<ClockFace>(a, w, h, t);
    };
    ctx.MakeCountdown = [](const AreaRecord& a, int w, int h,
                           const PlayTiming& t) -> std::unique_ptr<IAreaFace> {
        if (!a.Time())
            return nullptr;
        return std::make_unique<CountdownFace>(a, w, h, t);
    };
    ctx.OpenMedia = [](const MediaOpenArgs& a, const PlayTiming& t) -> std::unique_ptr<IAreaItem> {
        // Kind 0 opens a page cache and kind 4 a still picture; any other kind, or a failed open,
        // gives null.
        if (a.Kind == 0) {
            auto item = std::make_unique<PageCacheItem>(a, t);
            if (item->Open())
                return item;
        } else if (a.Kind == 4) {
            auto item = std::make_unique<PictureItem>(a, t);
            if (item->Open())
                return item;
        }
        return nullptr;
    };
    return ctx;
}

} // namespace vx
