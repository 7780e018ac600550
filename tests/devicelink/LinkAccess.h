// Reaching into a connection from a test. The connection class's type information stays inside
// the library, so these accessors skip the sanitizer's dynamic type check.
#pragma once

#include "devicelink/CWinpcap.h"

__attribute__((no_sanitize("vptr"))) inline int ReplyTimeoutOf(CWinpcap* h)
{
    return h->replyTimeout;
}

__attribute__((no_sanitize("vptr"))) inline void SetSleeper(CWinpcap* h, qn::Sleeper s)
{
    h->sleeper = s;
}

__attribute__((no_sanitize("vptr"))) inline bool PauseWith(CWinpcap* h, int ms, const std::atomic<int>* cancel)
{
    return h->sleeper.pause(h->sleeper.user, ms, cancel);
}
