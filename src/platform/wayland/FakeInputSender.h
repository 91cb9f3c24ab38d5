#pragma once
// Keys through KWin's fake input (org_kde_kwin_fake_input, version 4): KWin
// types a key code through its active layout, as if it came from a real
// keyboard. The layout is read from the keymap KWin gives every client,
// and a sequence with a character that layout lacks is refused before its
// first key.

#include "platform/wayland/NativeKeySender.h"
#include "platform/Keyboard.h"
#include "platform/linux/KeyTable.h"

#include <QByteArray>
#include <QHash>

#include <functional>

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;
struct org_kde_kwin_fake_input;

namespace tarvik {

class FakeInputSender : public NativeKeySender {
public:
    // activeGroup: the index of the layout in use (KWin's keyboard layouts
    // service); displayName empty: the WAYLAND_DISPLAY of the environment.
    explicit FakeInputSender(std::function<unsigned()> activeGroup, const QByteArray &displayName = QByteArray());
    ~FakeInputSender() override;
    FakeInputSender(const FakeInputSender &) = delete;
    FakeInputSender &operator=(const FakeInputSender &) = delete;

    bool begin(const QString &characters, QString &refusal) override;
    void end() override;
    quint16 vkKeyScan(QChar ch) override;
    unsigned mapVirtualKey(unsigned vk) override;
    bool send(quint8 vk, bool press) override;

    // The first character of the text no key of the layout gives; a null
    // QChar when every one has a key. Fills the table for the sequence.
    static QChar missingCharacter(KeyTable &table, const QString &characters);

private:
    void disconnect();

    std::function<unsigned()> m_activeGroup;
    QByteArray m_displayName;
    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
    quint32 m_fakeInputVersion = 0;
    QByteArray m_keymapText;
    KeyTable m_table;
    QHash<quint8, KeyBinding> m_down;

    friend struct FakeInputListeners;
};

} // namespace tarvik
