// The text of a timer area: the time left until a target moment (countdown) or since it
// (count-up), in the units and parts its TimeRecord chooses, optionally after a fixed text.
// Redrawn once per second of the clock; the area's cycle is one second.
#pragma once

#include "program/Records.h"

#include "platform/gdi/Surface.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace vx {

struct CountdownState {
    int Width = 0, Height = 0;
    COLORREF BackColor = 0;
    const TimeRecord* Time = nullptr; // borrowed from the area
    int LastSecond = -1;
    std::int64_t StartTick = 0; // ms; reset by the player at each restart
    // Where the time (ms since 1970) and the tick count (ms) are read; the system's by default.
    std::function<std::int64_t()> CurrentTimeMs;
    std::function<std::int64_t()> CurrentTick;
};

// Draws the timer into hdc when the clock's second has changed. Returns 0 when, at such a
// redraw, more than 1000 ms have passed since the state's StartTick; otherwise 1.
int DrawCountdownText(CountdownState& state, Surface& hdc);

// The system time in ms since 1970: what a state without its own CurrentTimeMs reads.
std::int64_t SystemTimeMs();

// The whole seconds from nowMs to the target, rounded half away from zero; a countdown
// (TimeType 0) whose target has passed gives 0.
std::int64_t CountdownSeconds(std::int64_t targetSeconds, std::int64_t nowMs, int timeType);
// The time text of a span of `seconds` (its magnitude is shown) with the record's parts and units.
QString CountdownTimeText(std::int64_t seconds, const TimeRecord& time);
// The target of the record as seconds since 1970 (local time); the fields are normalised as the
// C library does (31 April is 1 May).
std::int64_t CountdownTarget(const TimeRecord& time);

} // namespace vx
