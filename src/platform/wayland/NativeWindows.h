#pragma once
// The native Wayland windows beside the X ones, for the window services:
// what the compositor shows and X cannot see, as window handles
// (NativeWindowHandle.h).

#include "platform/wayland/Compositor.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tarvik {

class NativeWindows {
public:
    explicit NativeWindows(std::shared_ptr<Compositor> compositor) : m_compositor(std::move(compositor)) {}

    // Every native window (XWayland ones are X's).
    QList<quint64> handles();
    // The native window that holds the keyboard; 0 for none, or when the
    // keyboard is on an XWayland window.
    quint64 focused();
    // What the compositor told of the window at the last question that
    // listed it (a window keeps its number and its process for its whole
    // life; its title may have changed since); asked anew for a window not
    // seen yet. None for a window the compositor does not know.
    std::optional<CompositorWindow> find(quint64 handle);
    bool activate(quint64 handle);

private:
    QList<CompositorWindow> windows();

    std::shared_ptr<Compositor> m_compositor;
    // The answer of the last question: a walk over the windows' titles
    // (finding a menu by its title) asks the compositor once, not once a window.
    QHash<quint64, CompositorWindow> m_seen;
};

} // namespace tarvik
