// Waits on the user-interface thread that keep its windows working.
#pragma once

// Waits at least `ms` milliseconds while the calling thread's messages, timers and events are
// dispatched; the thread sleeps in its event loop in between (no busy loop). Returns the
// milliseconds that passed (more than `ms`).
unsigned WaitWithMessages(unsigned ms);

// Dispatches everything waiting for the calling thread once, then returns.
void PumpMessages();
