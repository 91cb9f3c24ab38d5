#pragma once
// The native Wayland windows beside the X ones, for the window services:
// what the compositor shows and X cannot see, as window handles
// (NativeWindowHandle.h).

#include "platform/wayland/Compositor.h"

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
    // What the compositor tells of the window now; none once it is gone.
    std::optional<CompositorWindow> find(quint64 handle);
    bool activate(quint64 handle);

private:
    std::shared_ptr<Compositor> m_compositor;
};

} // namespace tarvik
