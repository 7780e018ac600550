#include "playback/players/PlayContext.h"

#include "hardware/HardwareGlobals.h"
#include "platform/gdi/Blit.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/win/ForeignWindows.h"
#include "playback/content/Pictures.h"
#include "playback/content/VideoPlayer.h"
#include "playback/decor/BackgroundAnimation.h"
#include "playback/decor/ClockImage.h"
#include "playback/decor/ColorStyleFill.h"
#include "playback/decor/CountdownText.h"
#include "playback/decor/FrameRate.h"
#include "playback/decor/ParticleBorder.h"
#include "playback/output/DesktopCapture.h"
#include "playback/output/OutputFrame.h"
#include "playback/players/MediaItem.h"
#include "playback/render/PakFile.h"
#include "program/Records.h"

#include <QCursor>
#include <QGuiApplication>

namespace vx {

namespace {

// A media item of the area.
class MediaItemContent final : public IAreaItem {
public:
    bool Open(const MediaOpenArgs& a, const PlayTiming& t)
    {
        return m_item.Open(a.Kind, a.Target, a.Path, a.Width, a.Height, a.InStyle, a.InTime, a.DelayTime, a.OutStyle,
                           a.OutTime, a.Colour, a.StartOffset, t.Offline);
    }
    int NextFrame() override { return m_item.NextFrame(); }
    void Pause() override { m_item.Pause(); }
    void Resume() override { m_item.Resume(); }
    bool OverBudget() const { return m_item.OverBudget(); }

private:
    CMediaItem m_item;
};

// Background music through a video player in its own-renderer mode, for the file's sound alone:
// a video file's pictures are never decoded, and one without sound does not play.
class VideoMusic final : public IMusic {
public:
    bool Play(const QString& path) override
    {
        m_player.GrabberMode = 0;
        m_player.FrameRate = 0;
        m_player.SoundOnly = true;
        if (!m_player.CreateGraph() || m_player.BuildGraph(path, 32, 32) != 0)
            return false;
        m_player.SetRange(0, 0);
        return m_player.Run() != 0;
    }
    int NextEvent() override
    {
        const int e = m_player.NextEvent();
        return e < 0 ? 0 : e;
    }

private:
    CVideoPlayer m_player;
};

bool LoadPictureFile(const QString& path, int width, int height, Surface& out)
{
    CPictures picture;
    if (!picture.Load(path, width, height))
        return false;
    out = std::move(picture.PictureDC);
    return !out.IsNull();
}

class ColorStyleContent final : public ITextStyle {
public:
    bool Init(const TextStyleArgs& a, const PlayTiming& t)
    {
        ItemColors colours;
        std::copy(std::begin(a.Colors), std::end(a.Colors), colours.begin());
        return m_fill.Init(colours, a.Height, a.ItemDC, a.Width, a.KeyColor, a.ColorStyle, t.Fps, t.Offline);
    }
    int Apply(Surface& target) override { return m_fill.Apply(target); }

private:
    CColorStyleFill m_fill;
};

class BackgroundContent final : public IAreaBackground {
public:
    bool Init(const AreaRecord& a, int w, int h, const PlayTiming& t)
    {
        return m_animation.Init(a.BackMode, a.BackColor, t.Fps, t.Offline, a.BackColor2, h, w);
    }
    int DrawFrame(int height, Surface& target, int x, int y, int width) override
    {
        return m_animation.DrawFrame(height, target, x, y, width);
    }

private:
    CBackgroundAnimation m_animation;
};

class ParticleContent final : public IParticles {
public:
    bool Init(const AreaRecord& a) { return m_particles.Init(a, a.ParticleValue, a.ParticlePicIndex, a.ParticleColor); }
    int Step(Surface& target) override { return m_particles.Step(target); }

private:
    CParticleBorder m_particles;
};

// The clock draws itself; its cycle is kept by the area player, so the clock's own report of
// it is not used.
class ClockFace final : public IAreaFace {
public:
    ClockFace(const AreaRecord& a, int w, int h)
    {
        m_clock.CurrentTick = MediaTickCount;
        m_clock.Init(w, h, a.BackColor, a.Clock());
    }
    int Draw(Surface& dc) override
    {
        m_clock.Draw(dc);
        return 1;
    }
    void Restart() override { m_clock.StartTick = MediaTickCount(); }

private:
    CClockImage m_clock;
};

// The timer ends its cycle itself, at its first redraw after one second. Live it reads the
// system time and the media tick count; offline both advance by one frame's time per drawing
// from the moment the area was built, so that a recording counts in frames as the other areas do.
class CountdownFace final : public IAreaFace {
public:
    CountdownFace(const AreaRecord& a, int w, int h, const PlayTiming& t)
    {
        m_state.Width = w;
        m_state.Height = h;
        m_state.BackColor = a.BackColor;
        m_state.Time = a.Time();
        if (t.Offline) {
            m_fps = t.Fps > 0 ? t.Fps : 1;
            m_startTimeMs = SystemTimeMs();
            m_state.CurrentTimeMs = [this] { return m_startTimeMs + FrameTimeMs(); };
            m_state.CurrentTick = [this] { return FrameTimeMs(); };
        } else {
            m_state.CurrentTick = MediaTickCount;
        }
        m_state.StartTick = CurrentTick();
    }
    CountdownFace(const CountdownFace&) = delete;
    CountdownFace& operator=(const CountdownFace&) = delete;

    int Draw(Surface& dc) override
    {
        ++m_frames;
        return DrawCountdownText(m_state, dc);
    }
    void Restart() override { m_state.StartTick = CurrentTick(); }

private:
    std::int64_t FrameTimeMs() const { return m_frames * 1000 / m_fps; }
    std::int64_t CurrentTick() const { return m_state.CurrentTick(); }

    CountdownState m_state;
    std::int64_t m_frames = 0;
    std::int64_t m_fps = 1;
    std::int64_t m_startTimeMs = 0;
};

template <class Content>
std::unique_ptr<Content> Built(std::unique_ptr<Content> c, bool ok)
{
    return ok ? std::move(c) : nullptr;
}

// The desktop picture of a rectangle, stretched over the whole target; black where nothing
// can be read.
void GrabInto(const QRect& r, Surface& target)
{
    target.Fill(0);
    Surface shot;
    shot.Image() = GrabDesktop(r);
    if (!shot.IsNull())
        StretchBlt(target, 0, 0, target.Width(), target.Height(), shot, 0, 0, shot.Width(), shot.Height());
}

// The pointer over a mirrored rectangle (its edges included), drawn where it lies in the
// picture; nothing for a rectangle without width or height.
void DrawPointer(const QRect& r, QPoint cursor, Surface& target)
{
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0 || cursor.x() < r.left() || cursor.y() < r.top() || cursor.x() > r.left() + w ||
        cursor.y() > r.top() + h)
        return;
    // The arrow's hot spot is its tip, at (0, 0) of the arrow.
    const int x = int(std::int64_t(cursor.x() - r.left()) * target.Width() / w);
    const int y = int(std::int64_t(cursor.y() - r.top()) * target.Height() / h);
    DrawCursorIntoSurface(target, x, y);
}

// A mirror of a window shows the part of the desktop the window covers (what is visible
// there); a window that has gone is looked for again by its title. A mirror of a rectangle
// shows that rectangle of the desktop.
void CaptureScreen(MirrorRecord& m, Surface& target, bool showPointer)
{
    QRect r;
    if (m.MirrorType == 1) {
        if (!IsDesktopWindow(std::uint32_t(m.hWnd)) && !m.WindowText.empty())
            m.hWnd = std::int32_t(FindDesktopWindow(m.WindowText.q()));
        if (m.hWnd == 0 || !DesktopWindowRect(std::uint32_t(m.hWnd), &r)) {
            target.Fill(0);
            return;
        }
    } else {
        r = QRect(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top);
    }
    GrabInto(r, target);
    if (showPointer && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        DrawPointer(r, QCursor::pos(), target);
}

} // namespace

std::vector<std::string> UnboundHooks(const PlayContext& c)
{
    std::vector<std::string> missing;
    auto check = [&](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    check(bool(c.OpenMedia), "OpenMedia");
    check(bool(c.MakeTextStyle), "MakeTextStyle");
    check(bool(c.MakeBackground), "MakeBackground");
    check(bool(c.MakeParticles), "MakeParticles");
    check(bool(c.MakeClock), "MakeClock");
    check(bool(c.MakeCountdown), "MakeCountdown");
    check(bool(c.MakeMusic), "MakeMusic");
    check(bool(c.LoadPicture), "LoadPicture");
    check(bool(c.CaptureScreen), "CaptureScreen");
    check(bool(c.CachePath), "CachePath");
    return missing;
}

int ScreenFrameRate()
{
    const int fps = g_screenParams.u8(sp::kFps);
    return fps > 0 ? fps : kUnsetFrameRate;
}

PlayContext DefaultPlayContext(int offline, int fps)
{
    PlayContext ctx;
    ctx.Timing.Offline = offline;
    ctx.Timing.Fps = fps > 0 ? fps : 25;
    ctx.LoadPicture = LoadPictureFile;
    const bool showPointer = ReadIniIntDefault("SOFTWARESETTING", "IsShowMirrorAreaMouse", 1, kSettingFile) != 0;
    ctx.CaptureScreen = [showPointer](MirrorRecord& m, Surface& target) { CaptureScreen(m, target, showPointer); };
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
    ctx.MakeClock = [](const AreaRecord& a, int w, int h, const PlayTiming&) -> std::unique_ptr<IAreaFace> {
        if (!a.Clock())
            return nullptr;
        return std::make_unique<ClockFace>(a, w, h);
    };
    ctx.MakeCountdown = [](const AreaRecord& a, int w, int h, const PlayTiming& t) -> std::unique_ptr<IAreaFace> {
        if (!a.Time())
            return nullptr;
        return std::make_unique<CountdownFace>(a, w, h, t);
    };
    ctx.OpenMedia = [](const MediaOpenArgs& a, const PlayTiming& t) -> MediaOpened {
        auto c = std::make_unique<MediaItemContent>();
        if (c->Open(a, t))
            return {std::move(c)};
        return {nullptr, c->OverBudget()};
    };
    ctx.MakeMusic = []() -> std::unique_ptr<IMusic> { return std::make_unique<VideoMusic>(); };
    return ctx;
}

} // namespace vx
