// Reaching into a connection from a test.
#pragma once

#include "devicelink/CWinpcap.h"

inline int ReplyTimeoutOf(CWinpcap* h)
{
    return h->ReplyTimeout();
}

inline void SetSleeper(CWinpcap* h, qn::Sleeper s)
{
    h->SetSleeper(s);
}

inline bool PauseWith(CWinpcap* h, int ms, const std::atomic<int>* cancel)
{
    return h->Pause(ms, cancel);
}
