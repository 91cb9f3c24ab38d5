#include "platform/wayland/NativeWindows.h"

#include "platform/wayland/NativeWindowHandle.h"

namespace tarvik {

QList<quint64> NativeWindows::handles()
{
    QList<quint64> out;
    for (const CompositorWindow &w : m_compositor->windows())
        if (!w.xwayland)
            out.append(nativeWindowHandle(w.id));
    return out;
}

quint64 NativeWindows::focused()
{
    const auto w = m_compositor->focusedWindow();
    return w && !w->xwayland ? nativeWindowHandle(w->id) : 0;
}

std::optional<CompositorWindow> NativeWindows::find(quint64 handle)
{
    if (!isNativeWindowHandle(handle))
        return std::nullopt;
    for (const CompositorWindow &w : m_compositor->windows())
        if (!w.xwayland && w.id == compositorWindowId(handle))
            return w;
    return std::nullopt;
}

bool NativeWindows::activate(quint64 handle)
{
    return isNativeWindowHandle(handle) && m_compositor->activate(compositorWindowId(handle));
}

} // namespace tarvik
