/*
 * Shifts a w x h picture by a scroll offset, copying with one BitBlt only the part that stays
 * inside the area.
 */
#include "playback/render/ScrollShift.h"

#include "platform/gdi/Blit.h"

namespace vx {

void BlitScrolledBy(Surface& dst, int w, int h, const Surface& src, int direction, int offset)
{
    switch (direction) {
    case 0:
        // The source starts offset pixels in, so its left strip is dropped.
        BitBlt(dst, 0, 0, w - offset, h, src, offset, 0);
        break;
    case 1:
        BitBlt(dst, offset, 0, w - offset, h, src, 0, 0);
        break;
    case 2:
        BitBlt(dst, 0, 0, w, h - offset, src, 0, offset);
        break;
    case 3:
        BitBlt(dst, 0, offset, w, h - offset, src, 0, 0);
        break;
    default:
        break;
    }
}

} // namespace vx
