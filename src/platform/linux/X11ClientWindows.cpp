#include "platform/linux/X11ClientWindows.h"

// Xlib after Qt: its macros (None, Bool, KeyPress…) would break Qt's headers.
#include <X11/Xlib.h>

namespace tarvik {

bool x11HasWmState(Display *dpy, quint64 window)
{
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const bool read = XGetWindowProperty(dpy, static_cast<Window>(window), wmState, 0, 1, False, wmState, &type,
                                         &format, &items, &after, &data) == Success;
    if (data)
        XFree(data);
    return read && items > 0;
}

quint64 x11ClientBelow(Display *dpy, quint64 window, int depth)
{
    if (depth <= 0)
        return 0;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, static_cast<Window>(window), &root, &parent, &children, &count))
        return 0;
    quint64 found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (x11HasWmState(dpy, children[i]))
            found = children[i];
    for (unsigned int i = 0; i < count && !found; ++i)
        found = x11ClientBelow(dpy, children[i], depth - 1);
    if (children)
        XFree(children);
    return found;
}

quint64 x11TopLevelOf(Display *dpy, quint64 window)
{
    const Window root = DefaultRootWindow(dpy);
    Window current = static_cast<Window>(window);
    for (int guard = 0; guard < 64 && current != None && current != root; ++guard) {
        Window rootReturn = 0, parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, current, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return current;
        current = parent;
    }
    return 0;
}

} // namespace tarvik
