/*
 * Maps a colour style number to how many colour buttons it uses: 0, or 2 to 6.
 */
#include "program/RtfEditRules.h"

namespace vx {

// For example, style 12 gives 3 and style 5 gives 6.
int ColorButtonsOfStyle(int s)
{
    switch (s) {
    case 0:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return 0;
    case 1:
    case 6:
    case 11:
    case 24:
    case 25:
    case 27:
    case 32:
        return 2;
    case 2:
    case 7:
    case 12:
    case 26:
    case 28:
    case 33:
        return 3;
    case 3:
    case 8:
    case 13:
    case 29:
        return 4;
    case 4:
    case 9:
    case 14:
    case 30:
        return 5;
    case 5:
    case 10:
    case 15:
    case 22:
    case 23:
    case 31:
        return 6;
    // Unlisted numbers, such as 16, 34 or any negative, give -1.
    default:
        return -1;
    }
}

} // namespace vx
