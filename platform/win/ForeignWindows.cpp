/*
 * Answers window queries over one shared XCB connection, opened on first use. A title search walks
 * the root window's children and then their children, comparing each _NET_WM_NAME or WM_NAME with
 * the title. Each request's reply is awaited at once and freed with free. An id counts as a window
 * when its attributes can be fetched; a rectangle takes the size from the geometry and the origin
 * from translating to root coordinates.
 */
#include "platform/win/ForeignWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vx {

namespace {

// One connection for the process, opened at the first use; null without an X server.
xcb_connection_t* Connection()
{
    static std::once_flag once;
    static xcb_connection_t* connection = nullptr;
    // call_once runs the attempt once even when threads race; a failed attempt is never retried,
    // so later calls keep returning null.
    std::call_once(once, [] {
        if (!std::getenv("DISPLAY"))
            return;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // A connection that failed still has to be released with xcb_disconnect.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        connection = c;
    });
    return connection;
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(strlen(name)), name), nullptr);
    // A failed request gives XCB_ATOM_NONE, which Title treats as a property it cannot read.
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME (Latin-1).
QString Title(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8)
{
    auto read = [&](xcb_atom_t property, xcb_atom_t type, bool* found) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
        QString text;
        *found = r && r->type != XCB_ATOM_NONE && r->format == 8;
        if (*found) {
            const char* data = static_cast<const char*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r);
            text = type == utf8 ? QString::fromUtf8(data, n) : QString::fromLatin1(data, n);
        }
        std::free(r);
        return text;
    };
    bool found = false;
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        const QString t = read(netName, utf8, &found);
        if (found)
            return t;
    }
    return read(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, &found);
}

// Matches among the children of `parent`, and among their children (inside frames).
xcb_window_t FindAmongChildren(xcb_connection_t* c, xcb_window_t parent, const QString& title, xcb_atom_t netName,
                               xcb_atom_t utf8, int depth)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t found = 0;
    // Every direct child is compared before any grandchild is searched.
    for (int i = 0; i < count && !found; ++i)
        if (Title(c, children[i], netName, utf8) == title)
            found = children[i];
    // With depth 1 from the root, this reaches windows inside window-manager frames and stops
    // there.
    for (int i = 0; i < count && !found && depth > 0; ++i)
        found = FindAmongChildren(c, children[i], title, netName, utf8, depth - 1);
    std::free(tree);
    return found;
}

} // namespace

bool IsDesktopWindow(std::uint32_t id)
{
    xcb_connection_t* c = Connection();
    if (!c || id == 0)
        return false;
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    // A null reply means the server reported an error, such as for an unknown id.
    const bool exists = r != nullptr;
    std::free(r);
    return exists;
}

std::uint32_t FindDesktopWindow(const QString& title)
{
    xcb_connection_t* c = Connection();
    if (!c || title.isEmpty())
        return 0;
    return FindAmongChildren(c, Root(c), title, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 1);
}

bool DesktopWindowRect(std::uint32_t id, QRect* rect)
{
    xcb_connection_t* c = Connection();
    if (!c || id == 0)
        return false;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, Root(c), 0, 0), nullptr);
    const bool ok = g && t;
    if (ok && rect)
        *rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return ok;
}

} // namespace vx
