// The values of the adapter page: the frame-rate list, the no-signal choice, the adapter names
// shown in the list and the controller family of a card's type code.
#pragma once

#include "devicelink/QuendoDll.h"
#include "platform/wire/ScreenParams.h"

#include <QString>

// Entries of the frame-rate list: 1, 2, 3, 4, 5, 8, 10, 15, 20, 25, 30, 40, 45, 50, 60 fps.
inline constexpr int kFrameRateCount = 15;
// Frames per second of list entry `index`; any other index means 30.
int FrameRateOfIndex(int index);
// List entry of `fps`; a value not in the list selects the entry of 30 (10).
int FrameRateIndexOf(int fps);

// Sets the frame rate: g_frameRate, byte 67 and the frame period at byte 81
// ((100000000 / fps) / 4, truncated). A frame rate of 0 is taken as 30.
void ApplyFrameRate(ScreenParams& params, int fps);

// The no-signal choice (0 black, 1 last frame, 2 stored content) of byte 80, (byte / 16) - 1.
// At opening and on a refill everything but the two choices shown (1 and 2) becomes 1 with
// byte 80 set to 32.
int OpeningNoSignalIndex(ScreenParams& params);
int ReloadNoSignalIndex(ScreenParams& params);
// Byte 80 of choice `index`: (index + 1) * 16.
void ApplyNoSignal(ScreenParams& params, int index);

// An adapter's description, or the part between its first and last single quote (trimmed) when
// the description holds two of them.
QString AdapterDescriptionText(const AdapterInfo& adapter);
// The text an adapter is listed by: its name, followed by its description in parentheses when it
// has one (most adapters of this system have none).
QString AdapterDisplayName(const AdapterInfo& adapter);

// ControllerFamily of one card by its type code: 0 and 255 the first family (1), 1..31 the
// second (2), 32..254 the third (3).
int ControllerFamilyOf(int typeCode);
