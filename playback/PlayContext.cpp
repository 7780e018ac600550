#include "playback/PlayContext.h"

#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "platform/win/ForeignWindows.h"
#include "playback/PakFile.h"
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
    if (img.isNull() || width <= 0 || height <= 0)
        return false;
    if (img.width() != width || img.height() != height)
        img = img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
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
        frames_ = std::int64_t(tenths) * t.Fps / 10;
        ms_ = std::int64_t(tenths) * 100;
        count_ = 0;
        start_ = t.Tick();
        paused_ = false;
    }
    // True while the stay lasts; each call is one frame.
    bool Lasts(const PlayTiming& t)
    {
        if (t.Offline)
            return ++count_ <= frames_;
        return std::int64_t(std::uint32_t(t.Tick() - start_)) < ms_;
    }
    void Pause(const PlayTiming& t)
    {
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
        for (;;) {
            if (!showing_) {
                if (!reader_.DrawNextPage(*args_.Target, args_.Width, args_.Height))
                    return 0;
                stay_.Start(args_.DelayTime, timing_);
                showing_ = true;
            }
            if (stay_.Lasts(timing_))
                return 1;
            showing_ = false;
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

// The text of the item's picture copied as it is.
class PlainTextStyle final : public ITextStyle {
public:
    explicit PlainTextStyle(const TextStyleArgs& a) : item_(a.ItemDC), w_(a.Width), h_(a.Height) {}
    int Apply(Surface& target) override
    {
        if (item_ && item_ != &target)
            BitBlt(target, 0, 0, w_, h_, *item_, 0, 0);
        return 1;
    }

private:
    const Surface* item_;
    int w_, h_;
};

// The desktop picture of a rectangle, stretched over the whole target; black where nothing
// can be read.
void GrabInto(const QRect& r, Surface& target)
{
    target.Fill(0);
    if (r.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    Surface shot;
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
        if (!IsDesktopWindow(std::uint32_t(m.hWnd)) && !m.WindowText.empty())
            m.hWnd = std::int32_t(FindDesktopWindow(m.WindowText.q()));
        QRect r;
        if (m.hWnd != 0 && DesktopWindowRect(std::uint32_t(m.hWnd), &r))
            GrabInto(r, target);
        else
            target.Fill(0);
        return;
    }
    GrabInto(QRect(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top), target);
}

} // namespace

int ScreenFrameRate()
{
    const int fps = g_screenParams.u8(sp::kFps);
    return fps > 0 ? fps : 25;
}

PlayContext DefaultPlayContext(int offline, int fps)
{
    PlayContext ctx;
    ctx.Timing.Offline = offline;
    ctx.Timing.Fps = fps > 0 ? fps : 25;
    ctx.LoadPicture = LoadPictureFile;
    ctx.CaptureScreen = CaptureScreenRect;
    ctx.CachePath = PakPathForName;
    ctx.MakeTextStyle = [](const TextStyleArgs& a, const PlayTiming&) -> std::unique_ptr<ITextStyle> {
        return std::make_unique<PlainTextStyle>(a);
    };
    ctx.OpenMedia = [](const MediaOpenArgs& a, const PlayTiming& t) -> std::unique_ptr<IAreaItem> {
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
