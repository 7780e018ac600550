/*
 * Waits while keeping events flowing: one processEvents pass, then single-shot precise timers,
 * each running a nested event loop, until ms + 1 milliseconds have passed.
 */
#include "platform/win/MessageWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <thread>

unsigned WaitWithMessages(unsigned ms)
{
    QElapsedTimer clock;
    clock.start();
    if (!QCoreApplication::instance()) {
        // No event loop in this process: nothing to dispatch, just sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(qint64(ms) + 1));
        return unsigned(clock.elapsed());
    }
    QCoreApplication::processEvents();
    // The remainder is computed again on each pass; the +1 makes the elapsed time exceed ms, so ms
    // = 10 waits at least 11 ms.
    while (qint64 left = qint64(ms) + 1 - clock.elapsed()) {
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The cap keeps the interval within int.
        timer.start(int(qMin<qint64>(left, 1 << 30)));
        loop.exec();
    }
    return unsigned(clock.elapsed());
}

void PumpMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
