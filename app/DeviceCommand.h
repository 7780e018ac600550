// The main window's device commands: pushing the live screen parameters, gamma tables, wiring
// table and uplink initialisation to the receiving cards.
//
// CVexaloDlg binds WM_DEVICE_COMMAND (hardware/DeviceGlobals.h) to
//     return OnDeviceCommand(QuendoDeviceApi(), int(wParam), lParam);
// and ignores WM_DEVICE_RESULT sent to itself (returns 0). Senders send the message
// synchronously from the user-interface thread; the timed-brightness schedule calls it too.
#pragma once

#include "hardware/DeviceApi.h"
#include "platform/win/WinTypes.h"

// Device command codes (wParam of WM_DEVICE_COMMAND).
enum DeviceCommandCode : int {
    kDeviceScreenParams = 0, // the parameter block to every card of the layout
    kDeviceGamma = 1,        // the red, green and blue gamma tables
    kDeviceWiring = 2,       // the wiring table of lParam, or g_wiringTable when lParam is 0
    kDeviceUplink = 3,       // the uplink initialisation (no result report)
    kDeviceStoreAll = 4,     // uplink, the block stored in the cards, then gamma, wiring, block
};

// Performs device command `code` on the live set-up (g_screenParams, g_cardLayout,
// g_wiringTable) over g_deviceHandle and returns 1 when done, 0 when it failed or there is no
// device link (nothing is sent then). Code 0 recomputes the chip registers of the block first,
// link or not.
//
// The exports run while g_deviceMutex is held, taken only after a link was seen and with the
// handle read again under it. The bytes adjusted for sending (the card data width and height
// of a split cascade) are always back to their values on return; bytes 45 and 46 (and byte 181
// for code 0) keep the values computed for the send. A module data width or group height of 0
// leaves byte 45 or 46 as it was.
//
// Unless the code is 3, the result is then sent to g_screenParaWnd with WM_DEVICE_RESULT
// (texts 1001 no device link, 1002 done, 1003 failed of DIALOG_VEXALO), after the mutex was
// released. Without a link the report (1001) is sent for every code, 3 included.
// Codes outside 0..4 fail without touching anything and report 1003.
LRESULT OnDeviceCommand(DeviceApi& api, int code, LPARAM lParam);
