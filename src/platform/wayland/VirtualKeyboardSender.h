#pragma once
// Keys through a virtual keyboard of a wlroots compositor (sway): one
// keyboard for each sequence, carrying a keymap made of the sequence's own
// characters, so the user's layout plays no part.

#include "platform/wayland/NativeKeySender.h"
#include "platform/wayland/SequenceKeymap.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <memory>

struct wl_display;
struct wl_proxy;
struct wl_seat;

namespace tarvik {

class VirtualKeyboardSender : public NativeKeySender {
public:
    // displayName empty: the WAYLAND_DISPLAY of the environment.
    explicit VirtualKeyboardSender(const QByteArray &displayName = QByteArray());
    ~VirtualKeyboardSender() override;
    VirtualKeyboardSender(const VirtualKeyboardSender &) = delete;
    VirtualKeyboardSender &operator=(const VirtualKeyboardSender &) = delete;

    // How long the first key waits after the keymap was sent (milliseconds):
    // a client still busy taking the new keymap would lose it.
    void setFirstKeyPause(int milliseconds) { m_firstKeyPauseMs = milliseconds; }

    bool begin(const QString &characters, QString &refusal) override;
    void end() override;
    quint16 vkKeyScan(QChar ch) override;
    unsigned mapVirtualKey(unsigned vk) override;
    bool send(quint8 vk, bool press) override;

private:
    void disconnect();

    QByteArray m_displayName;
    int m_firstKeyPauseMs = 300;
    wl_display *m_display = nullptr;
    wl_proxy *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    wl_proxy *m_manager = nullptr;
    wl_proxy *m_keyboard = nullptr;
    std::unique_ptr<SequenceKeymap> m_keymap;
    QElapsedTimer m_sinceKeymap;
    bool m_firstKeySent = false;
    quint32 m_modifiers = 0;

    friend struct VirtualKeyboardRegistry;
};

} // namespace tarvik
