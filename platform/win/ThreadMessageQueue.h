// A message queue of a thread that has no windows (in place of posting messages to a thread).
// Any thread may post; the owning thread takes the messages in order.
#pragma once

#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class ThreadMessageQueue {
public:
    // Queues a message; false once the queue is closed.
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Takes the next message, waiting up to `timeoutMs` (-1: without limit). False on time-out,
    // or when the queue is closed and empty.
    bool Get(MSG& msg, int timeoutMs = -1);

    // Takes the next message when there is one, without waiting.
    bool Peek(MSG& msg);

    // Refuses further posts and wakes the waiting reader; queued messages can still be taken.
    void Close();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<MSG> m_queue;
    bool m_closed = false;
};
