#include "platform/win/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

const QEvent::Type kMessageEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kCallEvent = QEvent::Type(QEvent::registerEventType());

// A message queued for a window. A sent message carries the promise its sender waits on; when
// the event is dropped unrun (the window went away) the sender gets 0.
struct MessageEvent : QEvent {
    MessageEvent(const MSG& m, std::shared_ptr<std::promise<LRESULT>> r)
        : QEvent(kMessageEvent), msg(m), reply(std::move(r)) {}
    ~MessageEvent() override
    {
        if (reply && !answered)
            reply->set_value(0);
    }
    void Answer(LRESULT r)
    {
        if (reply && !answered)
            reply->set_value(r);
        answered = true;
    }
    MSG msg;
    std::shared_ptr<std::promise<LRESULT>> reply;
    bool answered = false;
};

// Work that must run on a window's own thread (starting and stopping its timers).
struct CallEvent : QEvent {
    explicit CallEvent(std::function<void()> f) : QEvent(kCallEvent), fn(std::move(f)) {}
    std::function<void()> fn;
};

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FireTimer(HWND hwnd, int qtTimerId);

// The QObject that receives a window's events on its thread.
class WindowObject : public QObject {
public:
    explicit WindowObject(HWND h) : hwnd(h) {}
    bool event(QEvent* e) override
    {
        if (e->type() == kMessageEvent) {
            auto* m = static_cast<MessageEvent*>(e);
            m->Answer(Dispatch(m->msg.hwnd, m->msg.message, m->msg.wParam, m->msg.lParam));
            return true;
        }
        if (e->type() == kCallEvent) {
            static_cast<CallEvent*>(e)->fn();
            return true;
        }
        return QObject::event(e);
    }
    void timerEvent(QTimerEvent* e) override { FireTimer(hwnd, e->timerId()); }
    const HWND hwnd;
};

struct Window {
    WindowProc proc;
    WindowObject* object = nullptr;
    std::map<UINT_PTR, int> timers; // timer id -> Qt timer id
};

std::mutex g_mutex;
std::unordered_map<HWND, std::shared_ptr<Window>> g_windows;
std::atomic<std::uintptr_t> g_nextHandle{0x10000};

std::shared_ptr<Window> Find(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second;
}

bool OnOwnThread(const Window& w) { return w.object->thread() == QThread::currentThread(); }

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowProc proc;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return 0;
        proc = it->second->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void FireTimer(HWND hwnd, int qtTimerId)
{
    UINT_PTR id = 0;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return;
        for (const auto& [userId, qtId] : it->second->timers)
            if (qtId == qtTimerId)
                id = userId;
    }
    if (id)
        Dispatch(hwnd, WM_TIMER, id, 0);
}

// Starts (period >= 0) or stops timer `id` of the window; runs on the window's thread.
// Returns whether the timer was running.
bool ApplyTimer(HWND hwnd, UINT_PTR id, int period)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end())
        return false;
    Window& w = *it->second;
    auto t = w.timers.find(id);
    const bool running = t != w.timers.end();
    if (running) {
        w.object->killTimer(t->second);
        w.timers.erase(t);
    }
    if (period >= 0)
        w.timers[id] = w.object->startTimer(period, Qt::PreciseTimer);
    return running;
}

// Changes a timer on the window's thread: at once when that is the calling thread, else queued
// (Qt timers belong to their object's thread). Returns false when the window is gone, or, when
// stopping, when no such timer runs.
bool ChangeTimer(HWND hwnd, UINT_PTR id, int period)
{
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return false;
        Window& w = *it->second;
        if (!OnOwnThread(w)) {
            const bool running = w.timers.count(id) != 0;
            QCoreApplication::postEvent(w.object, new CallEvent([hwnd, id, period] {
                                            ApplyTimer(hwnd, id, period);
                                        }));
            return period >= 0 || running;
        }
    }
    const bool running = ApplyTimer(hwnd, id, period);
    return period >= 0 ? IsWindow(hwnd) : running;
}

} // namespace

HWND CreateMessageWindow(WindowProc proc, QObject* owner)
{
    const HWND hwnd = reinterpret_cast<HWND>(g_nextHandle.fetch_add(1));
    auto* object = new WindowObject(hwnd);
    if (owner) {
        if (owner->thread() != QThread::currentThread())
            object->moveToThread(owner->thread());
        QObject::connect(owner, &QObject::destroyed, object, [hwnd] { DestroyMessageWindow(hwnd); },
                         Qt::DirectConnection);
    }
    auto window = std::make_shared<Window>();
    window->proc = std::move(proc);
    window->object = object;
    std::lock_guard lock(g_mutex);
    g_windows.emplace(hwnd, std::move(window));
    return hwnd;
}

bool DestroyMessageWindow(HWND hwnd)
{
    std::shared_ptr<Window> window;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return false;
        window = std::move(it->second);
        g_windows.erase(it);
    }
    // The object may be inside its own event handler right now: delete it from its event loop.
    // Deleting it drops its queued events (their senders get 0) and stops its timers. When its
    // thread has already ended no loop will ever run it again, so it goes at once.
    QThread* thread = window->object->thread();
    if (!thread || thread->isFinished())
        delete window->object;
    else
        window->object->deleteLater();
    return true;
}

bool IsWindow(HWND hwnd)
{
    return Find(hwnd) != nullptr;
}

WindowProc SetWindowProc(HWND hwnd, WindowProc proc)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end())
        return {};
    std::swap(it->second->proc, proc);
    return proc;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto reply = std::make_shared<std::promise<LRESULT>>();
    auto result = reply->get_future();
    QPointer<QThread> target;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return 0;
        if (!OnOwnThread(*it->second)) {
            target = it->second->object->thread();
            QCoreApplication::postEvent(it->second->object,
                                        new MessageEvent(MSG{hwnd, message, wParam, lParam}, reply));
        }
    }
    if (!target)
        return Dispatch(hwnd, message, wParam, lParam);
    // Wait for the window's thread; a thread that has ended will never answer.
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (!target || target->isFinished())
            return 0;
    return result.get();
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end())
        return false;
    QCoreApplication::postEvent(it->second->object,
                                new MessageEvent(MSG{hwnd, message, wParam, lParam}, nullptr));
    return true;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    if (id == 0)
        return 0;
    const int period = int(qMin<UINT>(qMax<UINT>(elapseMs, 1), 0x7FFFFFFF));
    return ChangeTimer(hwnd, id, period) ? id : 0;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    return ChangeTimer(hwnd, id, -1);
}
