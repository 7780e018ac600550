#include "platform/win/ui/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vx {

namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// A display connection of our own for one look-up; a window that goes away meanwhile gives an
// error that is ignored rather than ending the program.
struct Display_ {
    Display* d = XOpenDisplay(nullptr);
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    ~Display_()
    {
        if (d) {
            XSync(d, False);
            XCloseDisplay(d);
        }
        XSetErrorHandler(previous);
    }
};

QString NameOf(Display* d, Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data && count > 0 && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title.left(255);
}

// The title of a top-level window, or of the first named window inside it (a frame of the
// window manager holds the application's window).
QString TitleBelow(Display* d, Window w, int depth)
{
    const QString own = NameOf(d, w);
    if (!own.isEmpty() || depth > 3)
        return own;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    QString found;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = n; i-- > 0 && found.isEmpty();)
            found = TitleBelow(d, children[i], depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

namespace {

// The first viewable top-level window from the top of the stack that `accept` takes.
template <class Accept>
DesktopWindow TopLevelWhere(Accept accept)
{
    DesktopWindow result;
    Display_ display;
    Display* d = display.d;
    if (!d)
        return result;
    Window root = DefaultRootWindow(d), rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &n))
        return result;
    // Children come bottom to top: look from the top.
    for (unsigned int i = n; i-- > 0;) {
        const Window w = children[i];
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class == InputOnly)
            continue;
        DesktopWindow candidate{std::uint32_t(w), QRect(a.x, a.y, a.width, a.height), QString()};
        if (!accept(candidate, [&] { return TitleBelow(d, w, 0); }))
            continue;
        result = candidate;
        if (result.title.isEmpty())
            result.title = TitleBelow(d, w, 0);
        break;
    }
    if (children)
        XFree(children);
    return result;
}

} // namespace

DesktopWindow DesktopWindowAt(QPoint pos, std::uint32_t exclude)
{
    return TopLevelWhere([&](DesktopWindow& w, auto) { return w.id != exclude && w.rect.contains(pos); });
}

QString DesktopWindowTitle(std::uint32_t id)
{
    Display_ display;
    if (!display.d || !id)
        return QString();
    XWindowAttributes a;
    if (!XGetWindowAttributes(display.d, Window(id), &a))
        return QString();
    return TitleBelow(display.d, Window(id), 0);
}

} // namespace vx
