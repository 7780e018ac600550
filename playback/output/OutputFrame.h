// The output frame: the one picture the LED screen shows. Everything meant for the screen is
// drawn into MemDC (a 32-bit surface of the output size); presenting copies it into the 24-bit
// bottom-up frame buffer that the device library sends, and queuing it lets the live sender
// send the newest frame buffer.
//
// Frame buffer layout (FrameBits, SendCopy, every frame of a recording, the pixels handed to
// the bitmap exports): RowWidth pixels of 3 bytes (blue, green, red) per row, bottom row first,
// FrameBytes = RowWidth x Height x 3, no header. Pixels Width .. RowWidth - 1 of a row are never
// written and stay 0.
//
// Locks: g_frameMutex (recursive) guards MemDC while a frame is drawn, the copies into and out
// of the frame buffer and the rebuild. Where both are held, g_deviceMutex comes first. The
// buffers, their size and Generation change only while both are held, so a thread that holds
// either sees them consistent.
#pragma once

#include "hardware/FrameGlobals.h"
#include "platform/gdi/Surface.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vx {

// Sides of the output picture: a missing (0) or unusable side of [LED] becomes the default, a
// larger one the maximum.
inline constexpr int kDefaultOutputSide = 256;
inline constexpr int kMaxOutputSide = 16384;
// At most this many sends are ever owed to the cards.
inline constexpr int kMaxPendingFrames = 8;

// The width rounded up to a multiple of 4 pixels.
constexpr int RowWidth(int width)
{
    return (width + 3) / 4 * 4;
}
// RowWidth x height x 3, in size_t; 0 for a side that is not positive.
constexpr std::size_t FrameBytesFor(int width, int height)
{
    return width <= 0 || height <= 0 ? 0 : std::size_t(RowWidth(width)) * std::size_t(height) * 3;
}
// A side as read from [LED] or stored by the wizard, made usable: 0 or less gives the default,
// more than the maximum the maximum.
constexpr int ClampOutputSide(int side)
{
    return side <= 0 ? kDefaultOutputSide : side > kMaxOutputSide ? kMaxOutputSide : side;
}

// The output window's rectangle on the desktop as [LED] of Setting.cfg gives it (Left, Top,
// Width, Height; missing keys read 0), with the sides made usable.
QRect ReadOutputGeometry();

struct OutputFrame {
    OutputFrame() = default;
    // A frame whose requested size lives elsewhere (the program's frame: the size the hardware
    // set-up shares).
    OutputFrame(std::atomic<int>& width, std::atomic<int>& height) : Width(width), Height(height) {}

    // The drawing target of everything meant for the screen; null until the first rebuild and
    // after a size whose buffers could not be made.
    Surface MemDC;

    // The sender block.
    std::atomic<int> StopFlag{0};      // 1 ends the live sender
    std::atomic<int> PendingFrames{0}; // 0..8 frames queued for live sending
    // The requested output size. The wizard stores a new size here before asking for a
    // rebuild; the rebuild makes it usable and builds the buffers for it. The program's frame
    // keeps it in g_outputFrameWidth and g_outputFrameHeight.
    std::atomic<int> OwnWidth{0};
    std::atomic<int> OwnHeight{0};
    std::atomic<int>& Width = OwnWidth;
    std::atomic<int>& Height = OwnHeight;
    // The frame buffer and its size; FrameBits is null and FrameBytes 0 without buffers.
    int FrameWidth = 0;
    int FrameHeight = 0;
    std::size_t FrameBytes = 0;
    std::uint8_t* FrameBits = nullptr;
    // The live sender's private copy of the frame buffer (FrameBytes long).
    std::vector<std::uint8_t> SendCopy;
    // Counts the rebuilds: a sender that copied the buffer before a rebuild can tell that its
    // copy no longer matches SendCopy's size and content.
    std::uint64_t Generation = 0;
    // False from a rebuild until a picture has been copied into the new frame buffer: a buffer
    // nothing was drawn into is never sent.
    bool FrameValid = false;

    // Counters of the program send and the real-time recording.
    int RecordedFrames = 0;
    int SentFrames = 0;
    int RecordingDone = 0;
    int TotalFrames = 0;
    unsigned RateTime = 0;
    int RateFrames = 0;

    // The frame buffer's storage (FrameBits points into it).
    std::vector<std::uint8_t> SendBitmap;
};

// The program's frame, guarded by g_frameMutex (hardware/FrameGlobals.h); a member of
// OutputWindowState (OutputWindowState.h).
extern OutputFrame& g_outputFrame;

// Rebuilds the buffers for the size in Width and Height (made usable first, and stored back)
// under g_deviceMutex and g_frameMutex: a new zeroed frame buffer, MemDC (black) and SendCopy.
// When they cannot be made, every buffer is released (FrameBits null, FrameBytes 0, MemDC null)
// and the result is false: nothing is then presented or sent until a rebuild succeeds.
bool RebuildFrameBuffers(OutputFrame& frame);
// Releases every buffer (as a failed rebuild does), under both locks.
void ReleaseFrameBuffers(OutputFrame& frame);

// What presenting needs to know of the output window and the cursor.
struct PresentOptions {
    bool captureMode = false; // the frame buffer belongs to the desktop capture
    bool recording = false;   // the output window records the played frames
    bool showMouse = false;   // IsShowMouse of the software settings
    QRect windowRect;         // the output window on the desktop
    QPoint cursorPos;         // the cursor on the desktop
};

// Copies MemDC into the frame buffer (under g_frameMutex) and, when asked and the cursor lies
// over the output window, draws the cursor into the frame buffer only. Does nothing in capture
// mode or without buffers. Does not queue the frame.
void PresentFrame(OutputFrame& frame, const PresentOptions& options);

// Copies a 32-bit picture into the frame buffer: row y of the picture (from the top) goes to
// buffer row Height - 1 - y; the part of the frame the picture does not cover becomes black.
// The caller holds g_frameMutex.
void CopyPictureToFrame(OutputFrame& frame, const QImage& picture);

// Draws the arrow cursor into the frame buffer with its hot spot at (x, y) of the picture,
// clipped to the picture. The caller holds g_frameMutex.
void DrawCursorIntoFrame(OutputFrame& frame, int x, int y);
// The same arrow drawn into a surface, clipped to it.
void DrawCursorIntoSurface(Surface& s, int x, int y);

// The cursor's place in the picture when it lies over the window rectangle (edges included).
bool CursorInWindow(const QRect& windowRect, QPoint cursor, QPoint* inPicture);

// Queues the frame buffer for live sending: with an open device link and a controller type
// other than 0, PendingFrames rises by one, and a count above 8 starts again at 1. Atomic.
void QueueFrameForSend(OutputFrame& frame);

// Takes one queued frame: lowers PendingFrames by one unless it is 0. Atomic; true when a frame
// was taken.
bool TakePendingFrame(OutputFrame& frame);

} // namespace vx
