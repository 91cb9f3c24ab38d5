#include "platform/wayland/VirtualKeyboardSender.h"

#include "platform/wayland/VirtualKeyboardProtocol.h"

#include <QThread>

#include <cstring>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>

namespace tarvik {

struct VirtualKeyboardRegistry {
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        auto *self = static_cast<VirtualKeyboardSender *>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat)
            self->m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, wayland::virtualKeyboardManagerInterface.name) == 0 && !self->m_manager)
            self->m_manager = static_cast<wl_proxy *>(
                wl_registry_bind(registry, name, &wayland::virtualKeyboardManagerInterface, 1));
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}
};

namespace {

const wl_registry_listener kRegistryListener = {VirtualKeyboardRegistry::global,
                                                VirtualKeyboardRegistry::globalRemove};

quint32 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return quint32(quint64(ts.tv_sec) * 1000 + quint64(ts.tv_nsec) / 1000000);
}

// The keymap in a sealed memory file, as the protocol hands keymaps over.
int keymapFile(const QByteArray &text)
{
    const int fd = memfd_create("tarvik-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    return fd;
}

} // namespace

VirtualKeyboardSender::VirtualKeyboardSender(const QByteArray &displayName) : m_displayName(displayName) {}

VirtualKeyboardSender::~VirtualKeyboardSender() { disconnect(); }

void VirtualKeyboardSender::disconnect()
{
    if (m_keyboard)
        wayland::destroyVirtualKeyboard(m_keyboard);
    if (m_manager)
        wayland::destroyVirtualKeyboardManager(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(reinterpret_cast<wl_registry *>(m_registry));
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    m_keyboard = m_manager = m_registry = nullptr;
    m_seat = nullptr;
    m_display = nullptr;
    m_keymap.reset();
}

bool VirtualKeyboardSender::begin(const QString &characters, QString &refusal)
{
    disconnect();
    m_display = wl_display_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display) {
        refusal = QStringLiteral("le compositeur Wayland ne répond pas");
        return false;
    }
    auto *registry = wl_display_get_registry(m_display);
    m_registry = reinterpret_cast<wl_proxy *>(registry);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_seat || !m_manager) {
        disconnect();
        refusal = QStringLiteral("le compositeur Wayland n'offre pas de clavier virtuel "
                                 "(zwp_virtual_keyboard_manager_v1)");
        return false;
    }
    m_keymap = std::make_unique<SequenceKeymap>(characters);
    const QByteArray &text = m_keymap->text();
    const int fd = keymapFile(text);
    if (fd < 0) {
        disconnect();
        refusal = QStringLiteral("le clavier virtuel n'a pas pu recevoir sa table de touches");
        return false;
    }
    m_keyboard = wayland::createVirtualKeyboard(m_manager, m_seat);
    wayland::sendKeymap(m_keyboard, wayland::kKeymapFormatXkbV1, fd, quint32(text.size()));
    ::close(fd);
    m_modifiers = 0;
    wayland::sendModifiers(m_keyboard, 0, 0, 0, 0);
    if (wl_display_roundtrip(m_display) < 0) {
        disconnect();
        refusal = QStringLiteral("le compositeur Wayland a refusé le clavier virtuel");
        return false;
    }
    m_sinceKeymap.start();
    m_firstKeySent = false;
    return true;
}

void VirtualKeyboardSender::end()
{
    if (m_display && m_keyboard) {
        // Whatever is still down comes up with the keyboard.
        if (m_modifiers != 0)
            wayland::sendModifiers(m_keyboard, 0, 0, 0, 0);
        wl_display_roundtrip(m_display);
    }
    disconnect();
}

quint16 VirtualKeyboardSender::vkKeyScan(QChar ch) { return m_keymap ? m_keymap->vkKeyScan(ch) : INVALIDKEY; }

unsigned VirtualKeyboardSender::mapVirtualKey(unsigned vk)
{
    return m_keymap && vk <= 0xFF ? m_keymap->inputCode(quint8(vk)) & 0xFF : 0;
}

bool VirtualKeyboardSender::send(quint8 vk, bool press)
{
    if (!m_display || !m_keyboard)
        return false;
    const quint32 code = m_keymap->inputCode(vk);
    if (code == 0)
        return true; // no key for it in this sequence's keymap: nothing to send
    if (press && !m_firstKeySent) {
        const qint64 left = m_firstKeyPauseMs - m_sinceKeymap.elapsed();
        if (left > 0)
            QThread::msleep(quint64(left));
        m_firstKeySent = true;
    }
    wayland::sendKey(m_keyboard, nowMs(), code, press ? wayland::kKeyPressed : wayland::kKeyReleased);
    // The compositor leaves the modifier state to the virtual keyboard.
    if (const quint32 mask = SequenceKeymap::modifierMask(vk)) {
        m_modifiers = press ? (m_modifiers | mask) : (m_modifiers & ~mask);
        wayland::sendModifiers(m_keyboard, m_modifiers, 0, 0, 0);
    }
    return wl_display_roundtrip(m_display) >= 0;
}

} // namespace tarvik
