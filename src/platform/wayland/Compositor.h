#pragma once
// What a Wayland compositor tells about its windows: which one holds the
// keyboard, and the process of each. X sees none of the native windows, so
// under Wayland the keys' target is found through the compositor.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvik {

struct CompositorWindow {
    quint64 id = 0;        // the compositor's own number for the window, never 0
    qint64 pid = 0;        // the process that made it, 0 when unknown
    bool xwayland = false; // an X11 window shown through XWayland
    bool focused = false;  // it holds the keyboard
    QString title;
};

class Compositor {
public:
    virtual ~Compositor() = default;
    // The top-level windows; empty when the compositor did not answer.
    virtual QList<CompositorWindow> windows() = 0;
    // The window that holds the keyboard; none when no window does or the
    // compositor did not answer. Asked anew at each call.
    virtual std::optional<CompositorWindow> focusedWindow() = 0;
    // Asks the compositor to give the window the keyboard.
    virtual bool activate(quint64 id) = 0;
};

} // namespace tarvik
