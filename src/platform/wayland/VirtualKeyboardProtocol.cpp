#include "platform/wayland/VirtualKeyboardProtocol.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

namespace tarvik::wayland {

namespace {

// Request numbers, in the order the interfaces declare their requests.
enum ManagerRequest : uint32_t { CreateVirtualKeyboard = 0 };
enum KeyboardRequest : uint32_t { Keymap = 0, Key = 1, Modifiers = 2, Destroy = 3 };

const wl_interface *const createTypes[] = {&wl_seat_interface, &virtualKeyboardInterface};
const wl_interface *const noTypes[] = {nullptr, nullptr, nullptr, nullptr};

// Signatures: o object, n new id, u unsigned, h file descriptor.
const wl_message managerRequests[] = {
    {"create_virtual_keyboard", "on", const_cast<const wl_interface **>(createTypes)},
};

const wl_message keyboardRequests[] = {
    {"keymap", "uhu", const_cast<const wl_interface **>(noTypes)},
    {"key", "uuu", const_cast<const wl_interface **>(noTypes)},
    {"modifiers", "uuuu", const_cast<const wl_interface **>(noTypes)},
    {"destroy", "", const_cast<const wl_interface **>(noTypes)},
};

} // namespace

const wl_interface virtualKeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, managerRequests, 0,
                                                      nullptr};
const wl_interface virtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, keyboardRequests, 0, nullptr};

wl_proxy *createVirtualKeyboard(wl_proxy *manager, wl_seat *seat)
{
    return wl_proxy_marshal_flags(manager, CreateVirtualKeyboard, &virtualKeyboardInterface,
                                  wl_proxy_get_version(manager), 0, seat, nullptr);
}

void sendKeymap(wl_proxy *keyboard, uint32_t format, int fd, uint32_t size)
{
    wl_proxy_marshal_flags(keyboard, Keymap, nullptr, wl_proxy_get_version(keyboard), 0, format, fd, size);
}

void sendKey(wl_proxy *keyboard, uint32_t timeMs, uint32_t inputCode, uint32_t state)
{
    wl_proxy_marshal_flags(keyboard, Key, nullptr, wl_proxy_get_version(keyboard), 0, timeMs, inputCode, state);
}

void sendModifiers(wl_proxy *keyboard, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    wl_proxy_marshal_flags(keyboard, Modifiers, nullptr, wl_proxy_get_version(keyboard), 0, depressed, latched,
                           locked, group);
}

void destroyVirtualKeyboard(wl_proxy *keyboard)
{
    wl_proxy_marshal_flags(keyboard, Destroy, nullptr, wl_proxy_get_version(keyboard), WL_MARSHAL_FLAG_DESTROY);
}

void destroyVirtualKeyboardManager(wl_proxy *manager)
{
    // The manager has no destroy request: only the client side goes.
    wl_proxy_destroy(manager);
}

} // namespace tarvik::wayland
