#pragma once
// The project's own client side of the virtual-keyboard protocol
// (zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_v1, version 1),
// which wlroots compositors such as sway offer. No Debian package ships its
// definition, and the interface is small: a manager that makes a keyboard
// for a seat, and a keyboard that takes a keymap, keys and modifiers.

#include <cstdint>

struct wl_interface;
struct wl_proxy;
struct wl_seat;

namespace tarvik::wayland {

extern const wl_interface virtualKeyboardManagerInterface;
extern const wl_interface virtualKeyboardInterface;

// The keymap format the protocol knows besides "none".
constexpr uint32_t kKeymapFormatXkbV1 = 1;
constexpr uint32_t kKeyReleased = 0;
constexpr uint32_t kKeyPressed = 1;

wl_proxy *createVirtualKeyboard(wl_proxy *manager, wl_seat *seat);
// fd: a file holding size bytes of keymap text; the compositor maps it.
void sendKeymap(wl_proxy *keyboard, uint32_t format, int fd, uint32_t size);
void sendKey(wl_proxy *keyboard, uint32_t timeMs, uint32_t inputCode, uint32_t state);
void sendModifiers(wl_proxy *keyboard, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
// Destroys the keyboard on both sides.
void destroyVirtualKeyboard(wl_proxy *keyboard);
void destroyVirtualKeyboardManager(wl_proxy *manager);

} // namespace tarvik::wayland
