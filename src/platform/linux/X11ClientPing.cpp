#include "platform/linux/X11ClientPing.h"

#include "platform/linux/X11ClientWindows.h"
#include "platform/linux/X11ErrorTrap.h"

#include <QElapsedTimer>

#include <algorithm>

#include <poll.h>

// Xlib after Qt: its macros (None, Bool, KeyPress…) would break Qt's headers.
#include <X11/Xlib.h>

namespace tarvik {

namespace {

// How deep below a window manager's frame the client window is looked for.
constexpr int kFrameDepth = 3;
// Between two looks at the connection while an answer is awaited.
constexpr int kLookMs = 5;

} // namespace

X11ClientPing::X11ClientPing(Display *display) : m_dpy(display)
{
    m_protocols = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_dpy, "_NET_WM_PING", False);
}

bool X11ClientPing::listsPing(quint64 window)
{
    X11ErrorTrap trap(m_dpy);
    Atom *atoms = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(m_dpy, static_cast<Window>(window), &atoms, &count)) {
        found = std::find(atoms, atoms + count, static_cast<Atom>(m_ping)) != atoms + count;
        XFree(atoms);
    }
    return found && !trap.failed();
}

quint64 X11ClientPing::pingableWindow(quint64 window)
{
    // The window itself or one around it, up to the top-level one...
    const quint64 top = x11TopLevelOf(m_dpy, window);
    X11ErrorTrap trap(m_dpy);
    for (quint64 current = window; current && current != top;) {
        if (listsPing(current))
            return current;
        Window root = 0, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_dpy, static_cast<Window>(current), &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        current = parent;
    }
    if (!top)
        return 0;
    if (listsPing(top))
        return top;
    // ...or the client inside a window manager's frame.
    const quint64 client = x11ClientBelow(m_dpy, top, kFrameDepth);
    return client && listsPing(client) ? client : 0;
}

bool X11ClientPing::roundTrip(quint64 clientWindow, int patienceMs, const std::function<void()> &whileWaiting)
{
    const Window root = DefaultRootWindow(m_dpy);
    // Answers go to the root window for the window manager, for those who
    // listen to its changes (GTK) or to its own (Qt); listening there for the
    // time of one ping is enough to see ours among them.
    XSelectInput(m_dpy, root, StructureNotifyMask | SubstructureNotifyMask);
    // Each ping carries its own number: a late answer to an earlier one (or
    // the window manager's own pings) is not taken for this one.
    const unsigned long stamp = ++m_stamp;
    {
        X11ErrorTrap trap(m_dpy);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = static_cast<Window>(clientWindow);
        ev.xclient.message_type = static_cast<Atom>(m_protocols);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(m_ping);
        ev.xclient.data.l[1] = static_cast<long>(stamp);
        ev.xclient.data.l[2] = static_cast<long>(clientWindow);
        XSendEvent(m_dpy, static_cast<Window>(clientWindow), False, NoEventMask, &ev);
        XFlush(m_dpy);
        if (trap.failed()) {
            XSelectInput(m_dpy, root, NoEventMask);
            return false;
        }
    }
    QElapsedTimer timer;
    timer.start();
    bool answered = false;
    for (;;) {
        while (!answered && XPending(m_dpy)) {
            XEvent e;
            XNextEvent(m_dpy, &e);
            answered = e.type == ClientMessage && e.xclient.message_type == static_cast<Atom>(m_protocols)
                       && static_cast<unsigned long>(e.xclient.data.l[0]) == m_ping
                       && static_cast<unsigned long>(e.xclient.data.l[1]) == stamp;
        }
        const qint64 left = patienceMs - timer.elapsed();
        if (answered || left <= 0)
            break;
        if (whileWaiting)
            whileWaiting();
        pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<qint64>(left, kLookMs)));
    }
    XSelectInput(m_dpy, root, NoEventMask);
    // What came meanwhile (other windows' changes) is of no use.
    XSync(m_dpy, True);
    return answered;
}

} // namespace tarvik
