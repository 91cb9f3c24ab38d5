#pragma once
// Which Wayland desktop the program runs on, and what it offers for typing
// into native Wayland windows: sway (IPC socket and virtual keyboard) and
// KDE Plasma (KWin script and fake input) show which window holds the
// keyboard and whose it is; GNOME and other compositors do not, and there
// keys reach only the windows that go through XWayland.

#include "platform/Keyboard.h"
#include "platform/wayland/Compositor.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace tarvik {

enum class WaylandDesktop { NotWayland, Sway, KdePlasma, Gnome, Other };

WaylandDesktop waylandDesktopOf(const QProcessEnvironment &environment);

// Why no key can reach a native window on that desktop when the compositor
// cannot tell the focus: a French clause that follows "la fenêtre active est
// une fenêtre Wayland native, et". Empty outside Wayland.
QString nativeWindowRefusal(WaylandDesktop desktop);

struct WaylandBackends {
    std::shared_ptr<Compositor> compositor; // null where the desktop tells nothing
    std::unique_ptr<Keyboard> keyboard;     // null where no key can reach a native window
    QString refusal;                        // nativeWindowRefusal() of the desktop
};

WaylandBackends createWaylandBackends(WaylandDesktop desktop, const QProcessEnvironment &environment);

} // namespace tarvik
