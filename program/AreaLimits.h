// How large an area may be to be drawn, on its own and with the other areas of its program.
// Every picture of an area (its own, the player's scratch and text pictures, its items' pages, a
// video scaled to it) takes its full size, so an area past these limits is not drawn at all; its
// record stays in the project as it is.
//
// The limits come from the largest screen the cards can be made to drive: a frame of 8192 x 8192
// pixels is 192 MB at 24 bits, more than the gigabit link to the cards carries in a second, so
// no screen played from here is larger; a side goes up to the largest side of the output picture.
//
// What an area player holds, in bytes for each pixel of its area (pictures of 4 bytes a pixel,
// page buffers of 3): its own picture and a scratch picture, 8; a text picture for text, rich
// text and table areas, 4, and a background under them, 4; the playing item's work picture, 4,
// and by its kind a page buffer and the page's picture (7), a video's converted picture (4) or a
// still picture scaled to the area (4); a scrolling line instead its page and snapshot pictures
// and a page buffer (11); an entry or exit effect while it runs, 8; a colour style of text, 8,
// with its animation 12; a clock's dial, 4. An area showing a picture, a video or a page takes
// 16 to 23 bytes a pixel, 31 during an effect, and 47 with every one of these at once: an area
// at the size limit takes about 1 to 2 GB, 3 GB at most.
//
// The areas of one program are played together, so their pictures are bounded in total as well:
// together they may be as large as one area at the limit. A program at that total takes what one
// such area takes, and one area at the limit still plays; programs for ordinary screens keep
// ample room (eight areas each as large as a whole 3840 x 2160 screen fit).
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

struct AreaRecord;

inline constexpr int kMaxAreaSide = 16384;
inline constexpr std::int64_t kMaxAreaPixels = 8192LL * 8192;
inline constexpr std::int64_t kMaxProgramAreaPixels = kMaxAreaPixels;

// Whether an area of width x height is past the limits (an empty or inverted one is not).
constexpr bool AreaTooLarge(int width, int height)
{
    return width > kMaxAreaSide || height > kMaxAreaSide ||
        (width > 0 && height > 0 && std::int64_t(width) * height > kMaxAreaPixels);
}

enum class AreaDrawing {
    Drawn,            // drawn (an area of no size or of an unknown type has no pictures)
    TooLarge,         // past the size of one area (AreaTooLarge)
    PastProgramTotal, // with the areas of its program drawn before it, past kMaxProgramAreaPixels
};

// How each area of one program is drawn, in the program's order (null areas are Drawn). Each area
// is counted with its pixels when it has pictures (an area of a known type, of a size within
// the limits); an area that would take the total of those drawn before it past
// kMaxProgramAreaPixels is not drawn, and the areas after it are counted on without it. Players,
// page making and the messages of Play and Send all go by this, so they leave out the same areas.
std::vector<AreaDrawing> ProgramAreaDrawing(const std::vector<AreaRecord*>& areas);

} // namespace vx
