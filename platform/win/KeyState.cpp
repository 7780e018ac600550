#include "platform/win/KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <atomic>

namespace {

// Key symbols of the two Control keys (X11, also used by Wayland).
constexpr quint32 kControlLeft = 0xFFE3;
constexpr quint32 kControlRight = 0xFFE4;

std::atomic<bool> g_leftControlDown{false};

class KeyStateFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            TrackKeyEvent(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ApplicationDeactivate:
            g_leftControlDown = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void StartKeyStateTracking()
{
    static QPointer<KeyStateFilter> filter; // goes with the application
    if (filter || !QCoreApplication::instance())
        return;
    filter = new KeyStateFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool IsLeftControlDown()
{
    return g_leftControlDown;
}

void TrackKeyEvent(const QKeyEvent& event)
{
    // A key event travels up the parents of the widget it went to: each delivery reports the
    // same state again, which changes nothing.
    if (event.key() != Qt::Key_Control || event.nativeVirtualKey() == kControlRight)
        return;
    if (event.nativeVirtualKey() == kControlLeft || event.nativeVirtualKey() == 0)
        g_leftControlDown = event.type() == QEvent::KeyPress;
}
