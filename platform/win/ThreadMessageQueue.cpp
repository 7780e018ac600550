#include "platform/win/ThreadMessageQueue.h"

#include <chrono>

bool ThreadMessageQueue::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        queue_.push_back(MSG{nullptr, message, wParam, lParam});
    }
    ready_.notify_one();
    return true;
}

bool ThreadMessageQueue::Get(MSG& msg, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    auto ready = [this] { return !queue_.empty() || closed_; };
    if (timeoutMs < 0)
        ready_.wait(lock, ready);
    else if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    if (queue_.empty())
        return false;
    msg = queue_.front();
    queue_.pop_front();
    return true;
}

bool ThreadMessageQueue::Peek(MSG& msg)
{
    return Get(msg, 0);
}

void ThreadMessageQueue::Close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    ready_.notify_all();
}
