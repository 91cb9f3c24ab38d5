#pragma once
// The keyboard port on Linux: X11 windows (XWayland ones too) get their keys
// through the X11 back-end, native Wayland windows through the Wayland one,
// chosen by the target window of each sequence.

#include "platform/Keyboard.h"

#include <memory>

namespace tarvik {

class SessionKeyboard : public Keyboard {
public:
    // x11 or native may be null (no X display; a desktop where no key can
    // reach a native window). nativeRefusal: why, on such a desktop.
    SessionKeyboard(std::unique_ptr<Keyboard> x11, std::unique_ptr<Keyboard> native, const QString &nativeRefusal);

    void announceCharacters(const QString &characters) override { current().announceCharacters(characters); }
    void beginSequence() override { current().beginSequence(); }
    void endSequence() override { current().endSequence(); }
    void lookAhead(const QString &sequence) override { current().lookAhead(sequence); }
    void setTargetWindow(quint64 window) override;
    bool targetHasKeyboard() override;
    bool keybdEvent(quint8 vk, quint8 scan, unsigned flags) override;
    quint16 vkKeyScan(QChar ch) override;
    unsigned mapVirtualKey(unsigned vk) override;
    bool numLockOn() override;
    void setNumLock(bool on) override;
    void processOwnKeyboardMessages() override;
    QString sequenceRefusal() const override;
    QString nativeWindowRefusal() const override { return m_nativeRefusal; }

private:
    Keyboard &current() const;

    std::unique_ptr<Keyboard> m_x11;
    std::unique_ptr<Keyboard> m_native;
    QString m_nativeRefusal;
    bool m_nativeTarget = false;
};

// Stands in where no back-end can type: every press is held back.
class NoKeyboard : public Keyboard {
public:
    void setTargetWindow(quint64) override {}
    bool targetHasKeyboard() override { return false; }
    bool keybdEvent(quint8, quint8, unsigned flags) override { return (flags & KEYEVENTF_KEYUP) != 0; }
    quint16 vkKeyScan(QChar) override { return INVALIDKEY; }
    unsigned mapVirtualKey(unsigned) override { return 0; }
    bool numLockOn() override { return false; }
    void setNumLock(bool) override {}
    void processOwnKeyboardMessages() override {}
};

} // namespace tarvik
