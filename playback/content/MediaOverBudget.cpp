/*
 * Keeps, under one lock, the paths named since the last reset and those not yet taken; only the
 * note that finds the waiting list empty posts a message, so the main window is asked once per
 * batch it takes.
 */
#include "playback/content/MediaOverBudget.h"

#include "hardware/MainWindowMessages.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

#include <QSet>

#include <mutex>
#include <utility>

namespace vx {

namespace {

struct Names {
    std::mutex lock;
    QSet<QString> named; // since the last reset
    QStringList waiting; // not taken yet
};

Names& OverBudget()
{
    // A function-local static is built once, on first use, even when several threads call at the
    // same time.
    static Names names;
    return names;
}

} // namespace

void NoteMediaOverBudget(const QString& path)
{
    Names& n = OverBudget();
    {
        std::lock_guard<std::mutex> g(n.lock);
        if (n.named.contains(path))
            return;
        n.named.insert(path);
        n.waiting.append(path);
        // More than one waiting path means an earlier note already posted and its batch is not
        // taken yet.
        if (n.waiting.size() > 1)
            return; // the main window is told already
    }
    // Posted after the lock is released, so the lock is never held across the call.
    PostMessage(g_mainWnd, WM_MEDIA_OVER_BUDGET, 0, 0);
}

QStringList TakeMediaOverBudget()
{
    Names& n = OverBudget();
    std::lock_guard<std::mutex> g(n.lock);
    return std::exchange(n.waiting, {});
}

void ResetMediaOverBudget()
{
    Names& n = OverBudget();
    std::lock_guard<std::mutex> g(n.lock);
    n.named.clear();
    n.waiting.clear();
}

} // namespace vx
