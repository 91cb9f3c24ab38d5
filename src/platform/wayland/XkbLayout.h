#pragma once
// A keyboard layout as the compositor hands it to its clients (an XKB
// keymap in text form), read into the plain layout data the key table works
// from. KWin types a key code through its own active layout, so the keys a
// sequence needs are looked up in that same layout.

#include "platform/linux/KeyTable.h"

#include <QByteArray>

#include <optional>

namespace tarvik {

// The keys of one group (layout index) of an XKB keymap in text form; none
// when the text is no keymap.
std::optional<KeyboardLayout> xkbKeyboardLayout(const QByteArray &keymapText, unsigned group);

// The lower and upper case of a keysym, for the key table.
void xkbKeysymCase(quint32 keysym, quint32 *lower, quint32 *upper);

} // namespace tarvik
