// What the players need from the rest of playback, behind small interfaces: the media items
// that play the items of an area, the colour styles of text, the area backgrounds, particle
// borders, clock and countdown faces, background music, the program's background picture and
// the screen capture of mirror areas. A PlayContext carries one factory for each, plus the
// time base; the defaults are DefaultPlayContext's, and tests put their own in.
#pragma once

#include "platform/gdi/Surface.h"
#include "playback/players/PlayClock.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

struct AreaRecord;
struct MirrorRecord;

// One open item of an area, drawing into the area's picture.
class IAreaItem {
public:
    virtual ~IAreaItem() = default;
    // Draws the next frame into the target: 1 while the item goes on, 0 once it has finished.
    virtual int NextFrame() = 0;
    virtual void Pause() {}
    virtual void Resume() {}
};

// What opening a media item takes (Kind a MediaKind, MEDIA_PAK to MEDIA_PICTURE). Times in
// tenths of a second; startOffset is where a video starts.
struct MediaOpenArgs {
    int Kind = 0;
    Surface* Target = nullptr;
    QString Path;
    int Width = 0, Height = 0;
    int InStyle = 0, InTime = 0, DelayTime = 0, OutStyle = 0, OutTime = 0;
    COLORREF Colour = 0;
    int StartOffset = 0;
};

// What opening a media item gives: the item, or none when it cannot be played. OverBudget tells
// media the program's media budget had no room for (a video's pictures, a GIF's frames) from
// unreadable ones: the area waits before it tries those again (see CAreaPlayer).
struct MediaOpened {
    std::unique_ptr<IAreaItem> Item;
    bool OverBudget = false;
};

// The colour style of a text item: paints the text of the item's picture into a target.
class ITextStyle {
public:
    virtual ~ITextStyle() = default;
    virtual int Apply(Surface& target) = 0;
};

struct TextStyleArgs {
    COLORREF Colors[6] = {};
    COLORREF KeyColor = 0; // the colour of the letters in the item's picture
    int ColorStyle = 0;    // 0: a plain copy
    int Width = 0, Height = 0;
    Surface* ItemDC = nullptr;
};

// An animated or gradient background under the text of an area.
class IAreaBackground {
public:
    virtual ~IAreaBackground() = default;
    // Draws the current picture, width x height, into target at (x, y): 1 when drawn.
    virtual int DrawFrame(int height, Surface& target, int x, int y, int width) = 0;
};

// The particle border of an area, drawn on the compose surface.
class IParticles {
public:
    virtual ~IParticles() = default;
    virtual int Step(Surface& target) = 0;
};

// What a clock or timer area shows: drawn into the area's picture every frame (it redraws only
// when the shown second changes); Restart begins the area's next cycle. Draw returns 0 when the
// face itself ends the cycle (a timer: at its first redraw after one second), else 1; a face
// that returns only 1 leaves the cycle to the player's clock.
class IAreaFace {
public:
    virtual ~IAreaFace() = default;
    virtual int Draw(Surface& dc) = 0;
    virtual void Restart() {}
};

// Background music: one file at a time.
class IMusic {
public:
    virtual ~IMusic() = default;
    // Starts playing the file; false when it cannot be played.
    virtual bool Play(const QString& path) = 0;
    // The next pending event of the playback, 0 when none (EventComplete and the abort codes end
    // the file).
    virtual int NextEvent() = 0;
};
inline constexpr int kMusicComplete = 1;
inline constexpr int kMusicUserAbort = 2;
inline constexpr int kMusicErrorAbort = 3;

struct PlayContext {
    PlayTiming Timing;

    std::function<MediaOpened(const MediaOpenArgs&, const PlayTiming&)> OpenMedia;
    std::function<std::unique_ptr<ITextStyle>(const TextStyleArgs&, const PlayTiming&)> MakeTextStyle;
    // The area's background (BackMode > 0) of width x height; none when it cannot be built.
    std::function<std::unique_ptr<IAreaBackground>(const AreaRecord&, int width, int height, const PlayTiming&)>
        MakeBackground;
    std::function<std::unique_ptr<IParticles>(const AreaRecord&)> MakeParticles;
    std::function<std::unique_ptr<IAreaFace>(const AreaRecord&, int width, int height, const PlayTiming&)> MakeClock;
    std::function<std::unique_ptr<IAreaFace>(const AreaRecord&, int width, int height, const PlayTiming&)>
        MakeCountdown;
    std::function<std::unique_ptr<IMusic>()> MakeMusic;
    // Loads a picture stretched to width x height into a new surface of that size.
    std::function<bool(const QString& path, int width, int height, Surface& out)> LoadPicture;
    // Copies what a mirror of a window or a screen rectangle shows into target at its size.
    std::function<void(MirrorRecord&, Surface& target)> CaptureScreen;
    // The page cache of an item by its Guid; empty for a Guid that names no file.
    std::function<QString(const QString& guid)> CachePath;
};

// The names of the factories left unbound; empty when all are bound.
std::vector<std::string> UnboundHooks(const PlayContext& context);

// The real parts: media items, colour styles, area backgrounds, particle borders, clocks,
// countdowns, music through the video player, pictures, and the desktop for mirrors.
PlayContext DefaultPlayContext(int offline, int fps);

// The frame rate of the screen (the frame-rate byte of the screen parameters), 25 when unset.
int ScreenFrameRate();

} // namespace vx
