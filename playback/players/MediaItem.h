// One item of an area, played frame by frame into the area's picture: a page cache, a video, a
// Flash movie, an animated GIF or a still picture. Each item runs an optional entry transition,
// its stay (page by page for page caches) and an optional exit transition to the item colour.
//
// Live, times are measured with the media tick count; offline they are counted in frames at
// the screen's frame rate. Times of items are in tenths of a second.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>

#include <memory>

namespace vx {

class CPakReader;
class CVideoPlayer;
class CSwf;
class CGifImage;
class CPictures;
class CTransitionEffect;

class CMediaItem {
public:
    CMediaItem();
    ~CMediaItem();
    CMediaItem(const CMediaItem&) = delete;
    CMediaItem& operator=(const CMediaItem&) = delete;

    // kind is a MediaKind: MEDIA_PAK, MEDIA_VIDEO (video or audio), MEDIA_FLASH, MEDIA_GIF or
    // MEDIA_PICTURE; startOffset (tenths of a second) applies to videos. False when the media
    // cannot be opened; the caller then destroys the item. The frame rate is the screen's
    // (g_screenParams).
    bool Open(int kind, Surface* targetDC, const QString& path, int width, int height, int inStyle, int inTime,
              int delayTime, int outStyle, int outTime, COLORREF color, int startOffset, int offline);
    // Draws the next frame into TargetDC: 1 while the item goes on, 0 once it has finished.
    int NextFrame();
    // Live: hold the stay and go on with the rest of it (only during the stay).
    void Pause();
    void Resume();
    // Whether Open failed because the program's media budget had no room for the media.
    bool OverBudget() const { return m_overBudget; }

    int InStyle = 0, InTime = 0;
    int DelayTime = 0;
    int OutStyle = 0, OutTime = 0;
    int Kind = 0;
    QString Path;
    int State = 0; // 0 start, 1 entry transition, 2 stay, 3 exit transition
    Surface* TargetDC = nullptr;
    Surface WorkDC;
    COLORREF Color = 0;
    int Offline = 0;
    int Width = 0, Height = 0;
    int Fps = 0;

    std::unique_ptr<CPakReader> Pak;
    std::unique_ptr<CVideoPlayer> Video;
    std::unique_ptr<CSwf> Swf;
    std::unique_ptr<CGifImage> Gif;
    std::unique_ptr<CPictures> Picture;
    std::unique_ptr<CTransitionEffect> Transition;

private:
    bool StartTransition(int time, int style);
    void ShowFirst(Surface& dst);
    void EndEntry();
    void StartStay();
    // True once the stay is over; while it lasts, draws what the stay shows.
    bool StayOver();
    // The item or page is done: true when a next page follows (State is then 0).
    bool NextPage();

    bool m_done = false;
    bool m_overBudget = false;
};

} // namespace vx
