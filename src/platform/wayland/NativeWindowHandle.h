#pragma once
// Window handles of native Wayland windows. The window services hand out X
// window ids for the windows X sees; a window that only the compositor sees
// gets the compositor's number with this bit set, which no X id has.

#include <QtGlobal>

namespace tarvik {

constexpr quint64 kNativeWindowBit = quint64(1) << 62;

constexpr bool isNativeWindowHandle(quint64 handle) { return (handle & kNativeWindowBit) != 0; }
constexpr quint64 nativeWindowHandle(quint64 compositorId) { return compositorId | kNativeWindowBit; }
constexpr quint64 compositorWindowId(quint64 handle) { return handle & ~kNativeWindowBit; }

} // namespace tarvik
