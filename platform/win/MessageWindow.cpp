#include "platform/win/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Posted messages and sent messages are separate event types: a thread blocked in SendMessage
// runs the messages other threads send to its windows, never the posted ones.
const QEvent::Type kMessageEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kSentMessageEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kCallEvent = QEvent::Type(QEvent::registerEventType());

// What the layer knows about a thread that owns windows or sends messages. A thread blocked in
// SendMessage sleeps on its own condition; it is woken when its answer is there, when another
// thread sends to its windows (`wakeCount` moves on) and when a thread it waits for ends.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t wakeCount = 0; // guarded by mutex
    std::atomic<bool> ended{false};
    QThread* key = nullptr;
};

// The answer to one sent message, written once by whoever answers (the window procedure, or
// 0 when the message is dropped unrun). Guarded by the sender's mutex.
struct SentReply {
    explicit SentReply(std::shared_ptr<ThreadState> s) : sender(std::move(s)) {}
    std::shared_ptr<ThreadState> sender;
    bool done = false;
    LRESULT value = 0;
};

void Wake(ThreadState& state)
{
    {
        std::lock_guard lock(state.mutex);
        ++state.wakeCount;
    }
    state.wake.notify_all();
}

// A message queued for a window. A sent message carries the answer its sender waits on; when
// the event is dropped unrun (the window went away) the sender gets 0.
struct MessageEvent : QEvent {
    MessageEvent(const MSG& m, std::shared_ptr<SentReply> r)
        : QEvent(r ? kSentMessageEvent : kMessageEvent), msg(m), reply(std::move(r))
    {}
    ~MessageEvent() override { Answer(0); }
    void Answer(LRESULT r)
    {
        if (!reply)
            return;
        {
            std::lock_guard lock(reply->sender->mutex);
            if (!reply->done) {
                reply->done = true;
                reply->value = r;
            }
            ++reply->sender->wakeCount;
        }
        reply->sender->wake.notify_all();
        reply.reset();
    }
    MSG msg;
    std::shared_ptr<SentReply> reply;
};

// Work that must run on a window's own thread (starting and stopping its timers).
struct CallEvent : QEvent {
    explicit CallEvent(std::function<void()> f) : QEvent(kCallEvent), fn(std::move(f)) {}
    std::function<void()> fn;
};

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FireTimer(HWND hwnd, int qtTimerId);
void AttachThisThread();

// The QObject that receives a window's events on its thread.
class WindowObject : public QObject {
public:
    explicit WindowObject(HWND h) : hwnd(h) {}
    bool event(QEvent* e) override
    {
        if (e->type() == kMessageEvent || e->type() == kSentMessageEvent) {
            AttachThisThread();
            auto* m = static_cast<MessageEvent*>(e);
            m->Answer(Dispatch(m->msg.hwnd, m->msg.message, m->msg.wParam, m->msg.lParam));
            return true;
        }
        if (e->type() == kCallEvent) {
            AttachThisThread();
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
    std::shared_ptr<ThreadState> thread; // of the thread the window lives on
    std::map<UINT_PTR, int> timers;      // timer id -> Qt timer id
};

std::mutex g_mutex;
std::unordered_map<HWND, std::shared_ptr<Window>> g_windows;
std::atomic<std::uintptr_t> g_nextHandle{0x10000};
// The threads that live now, by their QThread (guarded by g_mutex). An entry is made when a
// thread first uses the layer, or when a window is made for it by another thread; the thread
// itself takes it over (ThreadHolder) the first time it runs anything of the layer.
std::unordered_map<QThread*, std::shared_ptr<ThreadState>> g_threads;

// State of the thread of `key`, made when there is none yet. Called with g_mutex held.
std::shared_ptr<ThreadState> StateOfLocked(QThread* key)
{
    auto& state = g_threads[key];
    if (!state) {
        state = std::make_shared<ThreadState>();
        state->key = key;
    }
    return state;
}

// Ends with its thread: marks the thread's state ended and wakes every thread, so senders that
// wait for this one return.
struct ThreadHolder {
    std::shared_ptr<ThreadState> state;
    ~ThreadHolder()
    {
        if (!state)
            return;
        std::vector<std::shared_ptr<ThreadState>> others;
        {
            std::lock_guard lock(g_mutex);
            auto it = g_threads.find(state->key);
            if (it != g_threads.end() && it->second == state)
                g_threads.erase(it);
            for (const auto& [key, other] : g_threads)
                others.push_back(other);
        }
        state->ended = true;
        for (const auto& other : others)
            Wake(*other);
    }
};
thread_local ThreadHolder t_thread;

ThreadState& ThisThread()
{
    if (!t_thread.state) {
        std::lock_guard lock(g_mutex);
        t_thread.state = StateOfLocked(QThread::currentThread());
    }
    return *t_thread.state;
}

void AttachThisThread()
{
    ThisThread();
}

std::shared_ptr<Window> Find(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second;
}

bool OnOwnThread(const Window& w)
{
    return w.object->thread() == QThread::currentThread();
}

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
            QCoreApplication::postEvent(w.object, new CallEvent([hwnd, id, period] { ApplyTimer(hwnd, id, period); }));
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
        QObject::connect(
            owner, &QObject::destroyed, object, [hwnd] { DestroyMessageWindow(hwnd); }, Qt::DirectConnection);
    }
    auto window = std::make_shared<Window>();
    window->proc = std::move(proc);
    window->object = object;
    if (object->thread() == QThread::currentThread()) {
        ThisThread();
    } else {
        // Let the owner's thread take its state over as soon as it runs its events.
        QCoreApplication::postEvent(object, new CallEvent([] {}));
    }
    std::lock_guard lock(g_mutex);
    window->thread = StateOfLocked(object->thread());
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
    ThreadState& self = ThisThread();
    auto reply = std::make_shared<SentReply>(t_thread.state);
    std::shared_ptr<ThreadState> target;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(hwnd);
        if (it == g_windows.end())
            return 0;
        if (!OnOwnThread(*it->second)) {
            target = it->second->thread;
            QThread* thread = it->second->object->thread();
            // A thread that has ended will never answer.
            if (target->ended || !thread || thread->isFinished())
                return 0;
            QCoreApplication::postEvent(it->second->object,
                                        new MessageEvent(MSG{hwnd, message, wParam, lParam}, reply));
        }
    }
    if (!target)
        return Dispatch(hwnd, message, wParam, lParam);
    // The target may itself be blocked in SendMessage: wake it so it runs this message.
    Wake(*target);

    // Until the answer comes, run what other threads send to this thread's windows (they may
    // be waiting for us), and sleep in between.
    std::unique_lock lock(self.mutex);
    for (;;) {
        const std::uint64_t seen = self.wakeCount;
        lock.unlock();
        QCoreApplication::sendPostedEvents(nullptr, kSentMessageEvent);
        lock.lock();
        self.wake.wait(lock, [&] { return reply->done || target->ended || self.wakeCount != seen; });
        if (reply->done)
            return reply->value;
        if (target->ended)
            return 0;
    }
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end())
        return false;
    QCoreApplication::postEvent(it->second->object, new MessageEvent(MSG{hwnd, message, wParam, lParam}, nullptr));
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
