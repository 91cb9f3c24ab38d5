#pragma once
// The keyboard port for native Wayland windows. The compositor says which
// window holds the keyboard; a sender (sway's virtual keyboard, KWin's fake
// input) makes the keys. A press goes out only after the compositor has
// just said that the target holds the keyboard, and the compositor is asked
// again once it has handled the press; releases always go out. No Wayland
// protocol lets a client hold the focus still between the question and the
// key (as a server grab does on X11): a focus moved in that instant takes
// that one key, and the sequence stops there.

#include "platform/Keyboard.h"
#include "platform/wayland/Compositor.h"
#include "platform/wayland/NativeKeySender.h"

#include <memory>

namespace tarvik {

class WaylandKeyboard : public Keyboard {
public:
    WaylandKeyboard(std::shared_ptr<Compositor> compositor, std::unique_ptr<NativeKeySender> sender);
    ~WaylandKeyboard() override;

    void announceCharacters(const QString &characters) override;
    void beginSequence() override;
    void endSequence() override;
    // window: a native window handle (NativeWindowHandle.h), or 0.
    void setTargetWindow(quint64 window) override;
    bool targetHasKeyboard() override;
    bool keybdEvent(quint8 vk, quint8 scan, unsigned flags) override;
    quint16 vkKeyScan(QChar ch) override;
    unsigned mapVirtualKey(unsigned vk) override;
    // A virtual keyboard has no lock of its own to show.
    bool numLockOn() override { return false; }
    void setNumLock(bool) override {}
    void processOwnKeyboardMessages() override;
    QString sequenceRefusal() const override { return m_refusal; }

private:
    bool ensureBegun();

    std::shared_ptr<Compositor> m_compositor;
    std::unique_ptr<NativeKeySender> m_sender;
    QString m_characters;
    bool m_begun = false;
    bool m_refused = false;
    QString m_refusal;
    quint64 m_target = 0;      // the compositor's number, 0: none
    qint64 m_targetPid = 0;    // its process when the target was set
};

} // namespace tarvik
