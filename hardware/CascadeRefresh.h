// Pushing the cascade to the cards and the output window, without widgets: the renumbering and
// parameter commands to the main window, the card picture on the output window and the check
// that the cards fit into the output frame.
#pragma once

#include "platform/win/WinTypes.h"
#include "platform/wire/ScreenParams.h"

#include <functional>
#include <utility>

// Device command codes the cascade push sends (wParam of WM_DEVICE_COMMAND).
inline constexpr int kCascadeCommandParams = 0;   // the parameter block
inline constexpr int kCascadeCommandRenumber = 3; // the cards renumber themselves by position

// Where the push goes; the host of the cascade page binds them.
struct CascadeLinks {
    // WM_DEVICE_COMMAND with the code to the main window (lParam 1); returns its result.
    std::function<LRESULT(int code)> deviceCommand;
    // WM_SHOW_CARD_LAYOUT to the output window: it draws the cards and queues the frame.
    std::function<void()> showCardLayout;
    // The width and height of the output frame.
    std::function<std::pair<int, int>()> outputFrameSize;
    // A wait that keeps dispatching window messages (the page binds WaitWithMessages when unset).
    std::function<void(unsigned ms)> waitWithMessages;
};

// Sends the renumbering and the parameters to the main window, then has the output window draw
// the layout. Returns true when the numbered cards reach beyond the output frame.
bool SendCascade(const CascadeLinks& links, const CardLayout& layout);
