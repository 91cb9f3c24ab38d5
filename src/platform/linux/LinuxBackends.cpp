#include "platform/NativeBackends.h"

#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SessionKeyboard.h"
#include "platform/linux/X11Keyboard.h"
#include "platform/wayland/WaylandSession.h"

#include <QProcessEnvironment>

#include <QtGlobal>

namespace tarvik {

void prepareNativeApplication()
{
    // The window services speak X11; under Wayland the program runs through XWayland.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

NativeBackends createNativeBackends()
{
    NativeBackends backends;
    auto platform = std::make_unique<LinuxPlatform>();
    std::unique_ptr<Keyboard> x11;
    try {
        x11 = std::make_unique<X11Keyboard>();
    } catch (const std::exception &) {
        // No X display: nothing can be typed into X programs; launching still works.
    }
    // In a Wayland session, native windows are typed into where the
    // compositor shows which one holds the keyboard, and whose it is.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    WaylandBackends wayland = createWaylandBackends(waylandDesktopOf(environment), environment);
    if (wayland.compositor)
        platform->setNativeWindows(std::make_unique<NativeWindows>(wayland.compositor));
    if (x11 || wayland.keyboard)
        backends.keyboard = std::make_unique<SessionKeyboard>(std::move(x11), std::move(wayland.keyboard), wayland.refusal);
    backends.platform = std::move(platform);
    return backends;
}

} // namespace tarvik
