/*
 * Maps each add-area command to area types 1 to 7, in the header's order; any other command gives
 * 0.
 */
#include "app/MainIds.h"

int AreaTypeOfCommand(UINT command)
{
    switch (command) {
    case cmd::kAddTextArea:
        return 1;
    case cmd::kAddMultiTextArea:
        return 2;
    case cmd::kAddFileArea:
        return 3;
    case cmd::kAddClockArea:
        return 4;
    case cmd::kAddMirrorArea:
        return 5;
    case cmd::kAddTableArea:
        return 6;
    case cmd::kAddTimerArea:
        return 7;
    default:
        return 0;
    }
}
