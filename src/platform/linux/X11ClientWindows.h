#pragma once
// Where a client's own window lies in the window tree: a window manager puts
// a frame around each top-level window, and the client window inside it is
// the one that carries WM_STATE.

#include <QtGlobal>

// Xlib's own declaration, without Xlib's macros (they clash with Qt's headers).
typedef struct _XDisplay Display;

namespace tarvik {

// Whether the window carries WM_STATE (a client window a manager took in).
bool x11HasWmState(Display *display, quint64 window);

// The first window carrying WM_STATE below window, looking depth levels
// down; 0 when none does.
quint64 x11ClientBelow(Display *display, quint64 window, int depth);

// The child of the root window that holds window (its top-level window, or
// the frame around it); 0 when window is the root, gone or none.
quint64 x11TopLevelOf(Display *display, quint64 window);

} // namespace tarvik
