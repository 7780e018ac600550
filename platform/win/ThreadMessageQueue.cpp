/*
 * Keeps a mutex-guarded first-in first-out deque of MSG records with no window handle: Post
 * appends and wakes one reader, Get removes from the front, and Close refuses further posts while
 * leaving queued messages readable.
 */
#include "platform/win/ThreadMessageQueue.h"

#include <chrono>

bool ThreadMessageQueue::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_queue.push_back(MSG{nullptr, message, wParam, lParam});
    }
    // The reader is notified after the lock is released, so a woken reader does not at once block
    // on the mutex.
    m_ready.notify_one();
    return true;
}

bool ThreadMessageQueue::Get(MSG& msg, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_queue.empty() || m_closed; };
    if (timeoutMs < 0)
        m_ready.wait(lock, ready);
    else if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    if (m_queue.empty())
        return false;
    msg = m_queue.front();
    m_queue.pop_front();
    return true;
}

bool ThreadMessageQueue::Peek(MSG& msg)
{
    return Get(msg, 0);
}

void ThreadMessageQueue::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_ready.notify_all();
}
