#pragma once
// Proof that another client has read the events sent to it: the window
// manager's ping (_NET_WM_PING). A client answers the ping when it comes to it
// in its event queue, after every event the server queued for it before, so
// the answer shows that it has handled each key and keyboard-map notice sent
// until then. Only clients that list the protocol on their window answer.

#include <QtGlobal>

#include <functional>

// Xlib's own declaration, without Xlib's macros (they clash with Qt's headers).
typedef struct _XDisplay Display;

namespace tarvik {

class X11ClientPing {
public:
    explicit X11ClientPing(Display *display);

    // The window that answers pings for the client owning `window`: the
    // window itself or the top-level window around it (looked through a
    // window manager's frame) when it lists _NET_WM_PING; 0 when none does.
    quint64 pingableWindow(quint64 window);

    // Pings the client's window and waits up to patienceMs for its answer,
    // running whileWaiting between looks (a client of this very process must
    // be given the chance to answer). False when no answer came in time or
    // the window is gone.
    bool roundTrip(quint64 clientWindow, int patienceMs, const std::function<void()> &whileWaiting);

private:
    bool listsPing(quint64 window);

    Display *m_dpy;
    unsigned long m_protocols = 0;
    unsigned long m_ping = 0;
    unsigned long m_stamp = 0;
};

} // namespace tarvik
