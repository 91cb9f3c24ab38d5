#include "platform/wayland/NativeWindows.h"

#include "platform/wayland/NativeWindowHandle.h"

namespace tarvik {

QList<CompositorWindow> NativeWindows::windows()
{
    const QList<CompositorWindow> all = m_compositor->windows();
    m_seen.clear();
    for (const CompositorWindow &w : all)
        if (!w.xwayland)
            m_seen.insert(w.id, w);
    return all;
}

QList<quint64> NativeWindows::handles()
{
    QList<quint64> out;
    for (const CompositorWindow &w : windows())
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
    const quint64 id = compositorWindowId(handle);
    if (!m_seen.contains(id))
        windows();
    const auto it = m_seen.constFind(id);
    return it != m_seen.cend() ? std::optional(*it) : std::nullopt;
}

bool NativeWindows::activate(quint64 handle)
{
    return isNativeWindowHandle(handle) && m_compositor->activate(compositorWindowId(handle));
}

} // namespace tarvik
