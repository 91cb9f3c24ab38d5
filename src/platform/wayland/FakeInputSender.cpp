#include "platform/wayland/FakeInputSender.h"

#include "platform/wayland/XkbLayout.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace tarvik {

namespace {
// The version that added keyboard_key.
constexpr quint32 kKeysSince = 4;
// Linux input codes are XKB keycodes less 8.
constexpr int kXkbOffset = 8;
} // namespace

struct FakeInputListeners {
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
    {
        auto *self = static_cast<FakeInputSender *>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
            self->m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !self->m_fakeInput) {
            self->m_fakeInputVersion = std::min<quint32>(version, kKeysSince);
            self->m_fakeInput = static_cast<org_kde_kwin_fake_input *>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, self->m_fakeInputVersion));
        }
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    static void keymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
    {
        auto *self = static_cast<FakeInputSender *>(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void *map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                self->m_keymapText = QByteArray(static_cast<const char *>(map), qsizetype(size));
                ::munmap(map, size);
            }
        }
        ::close(fd);
    }
    static void enter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
    static void leave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
    static void key(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void modifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeatInfo(void *, wl_keyboard *, int32_t, int32_t) {}
};

namespace {
const wl_registry_listener kRegistryListener = {FakeInputListeners::global, FakeInputListeners::globalRemove};
const wl_keyboard_listener kKeyboardListener = {FakeInputListeners::keymap, FakeInputListeners::enter,
                                                FakeInputListeners::leave,  FakeInputListeners::key,
                                                FakeInputListeners::modifiers, FakeInputListeners::repeatInfo};
} // namespace

FakeInputSender::FakeInputSender(std::function<unsigned()> activeGroup, const QByteArray &displayName)
    : m_activeGroup(std::move(activeGroup)), m_displayName(displayName)
{
}

FakeInputSender::~FakeInputSender() { disconnect(); }

void FakeInputSender::disconnect()
{
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    m_keyboard = nullptr;
    m_fakeInput = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    m_display = nullptr;
    m_keymapText.clear();
    m_down.clear();
}

QChar FakeInputSender::missingCharacter(KeyTable &table, const QString &characters)
{
    for (const QChar ch : characters)
        if (table.vkKeyScan(ch, [] { return false; }, [](quint8) { return false; }) == INVALIDKEY)
            return ch;
    return QChar();
}

bool FakeInputSender::begin(const QString &characters, QString &refusal)
{
    disconnect();
    m_display = wl_display_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display) {
        refusal = QStringLiteral("KWin ne répond pas");
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_fakeInput || !m_seat) {
        disconnect();
        refusal = QStringLiteral("KWin ne donne pas au menu le droit d'envoyer des touches "
                                 "(org_kde_kwin_fake_input : le fichier .desktop du menu doit le demander)");
        return false;
    }
    if (m_fakeInputVersion < kKeysSince) {
        disconnect();
        refusal = QStringLiteral("cette version de KWin ne reçoit pas de touches d'un autre programme");
        return false;
    }
    org_kde_kwin_fake_input_authenticate(m_fakeInput, "Tarvik",
                                         "Taper les touches et les mots de passe d'un menu dans le programme lancé");
    m_keyboard = wl_seat_get_keyboard(m_seat);
    wl_keyboard_add_listener(m_keyboard, &kKeyboardListener, this);
    // KWin sends its keymap to every keyboard a client makes.
    for (int i = 0; i < 3 && m_keymapText.isEmpty(); ++i)
        if (wl_display_roundtrip(m_display) < 0)
            break;
    const auto layout = xkbKeyboardLayout(m_keymapText, m_activeGroup ? m_activeGroup() : 0);
    if (!layout) {
        disconnect();
        refusal = QStringLiteral("KWin n'a pas donné la disposition du clavier");
        return false;
    }
    m_table = KeyTable(*layout, xkbKeysymCase, {});
    const QChar missing = missingCharacter(m_table, characters);
    if (!missing.isNull()) {
        disconnect();
        // The character is not named: it may be one of a password's.
        refusal = QStringLiteral("un des caractères à taper n'est pas sur la disposition active du clavier, et sous "
                                 "KDE Plasma le menu ne tape que les caractères de cette disposition");
        return false;
    }
    return true;
}

void FakeInputSender::end()
{
    // A key whose release never came comes up now.
    const QList<quint8> pressed = m_down.keys();
    for (quint8 vk : pressed)
        send(vk, false);
    if (m_display)
        wl_display_roundtrip(m_display);
    disconnect();
}

quint16 FakeInputSender::vkKeyScan(QChar ch)
{
    return m_table.vkKeyScan(ch, [] { return false; }, [this](quint8 vk) { return m_down.contains(vk); });
}

unsigned FakeInputSender::mapVirtualKey(unsigned vk)
{
    if (vk > 0xFF)
        return 0;
    const KeyBinding b = m_table.resolve(quint8(vk), isExtendedVKey(vk));
    return b.keycode > kXkbOffset ? unsigned(b.keycode - kXkbOffset) & 0xFF : 0;
}

bool FakeInputSender::send(quint8 vk, bool press)
{
    if (!m_display || !m_fakeInput)
        return false;
    if (press) {
        const KeyBinding b = m_table.resolve(vk, isExtendedVKey(vk));
        if (!b.valid() || b.spare)
            return true; // no key for it on this layout: nothing to send
        for (int mk : b.modKeycodes)
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, quint32(mk - kXkbOffset), WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, quint32(b.keycode - kXkbOffset),
                                             WL_KEYBOARD_KEY_STATE_PRESSED);
        m_down.insert(vk, b);
    } else {
        const auto it = m_down.find(vk);
        if (it == m_down.end())
            return true;
        const KeyBinding b = *it;
        m_down.erase(it);
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, quint32(b.keycode - kXkbOffset),
                                             WL_KEYBOARD_KEY_STATE_RELEASED);
        for (auto mk = b.modKeycodes.crbegin(); mk != b.modKeycodes.crend(); ++mk)
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, quint32(*mk - kXkbOffset),
                                                 WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    return wl_display_roundtrip(m_display) >= 0;
}

} // namespace tarvik
