#pragma once
// The keyboard port on Windows. Keys go out through SendInput, a key and the
// modifiers it needs in one call, so that nothing the user types falls
// between them; every call's count is checked. While a target is set, a
// press goes out only while the target is the foreground window, never into
// "whatever is in front", and a call that comes back short or a foreground
// that changes under it stops the keys for that target.
//
// Characters are mapped with the keyboard layout of the target's thread,
// the one its window translates keys with, not Tarvik's own. A character
// that no key of that layout types by itself (a letter of another language,
// one behind a dead key, one on the AltGr level) gets a private virtual key
// for the sequence; pressing it sends the character itself as a Unicode key
// event (KEYEVENTF_UNICODE), so it still arrives whole.
//
// Windows' input isolation drops, without any error, the keys a program
// sends to one of a higher integrity level (an elevated program, when
// Tarvik is not): such a target is refused before its first key.

#include "platform/Keyboard.h"
#include "platform/PrivateVirtualKeys.h"
#include "platform/win32/Win32KeyboardCalls.h"

#include <optional>

namespace tarvik::win32 {

class Win32Keyboard : public Keyboard {
public:
    explicit Win32Keyboard(KeyboardCalls &calls = systemKeyboardCalls());

    // Reads the target's layout, waits for the modifiers held on the
    // keyboard to come up and turns Caps Lock off for the sequence.
    void beginSequence() override;
    void endSequence() override;
    void setTargetWindow(quint64 window) override;
    // The target is a top-level window: it has the keyboard while it is the
    // foreground window, and no call for it has failed.
    bool targetHasKeyboard() override;
    bool keybdEvent(quint8 vk, quint8 scan, unsigned flags) override;
    bool keybdEvents(const QList<KeyInput> &events) override;
    quint16 vkKeyScan(QChar ch) override;
    unsigned mapVirtualKey(unsigned vk) override;
    bool numLockOn() override;
    void setNumLock(bool on) override;
    void processOwnKeyboardMessages() override;
    QString targetRefusal(quint64 window) override;

    // How long a sequence waits for modifiers held on the keyboard before
    // it releases them itself, and how many it released at the last start.
    void setHeldModifierWait(int milliseconds) { m_heldModifierWaitMs = milliseconds; }
    int forcedReleases() const { return m_forcedReleases; }

private:
    quintptr layout();
    bool isDeadKey(quint8 vk);
    std::vector<KeyboardInput> inputsFor(const QList<KeyInput> &events) const;
    void settleHeldModifiers();
    // A key pressed and released wherever the focus is (a lock key).
    void pressAndRelease(quint8 vk, quint32 flags);

    KeyboardCalls &m_calls;
    quint64 m_target = 0;
    // Whether the target cannot get our keys (higher integrity): its token
    // is read at the first press for that target, not at every look for it
    // while a launch waits.
    std::optional<bool> m_targetRefused;
    // A call for the target came back short or went out while another
    // window came to the front.
    bool m_targetLost = false;
    std::optional<quintptr> m_layout; // the sequence's layout
    bool m_capsNeutralised = false;
    int m_heldModifierWaitMs = 1000;
    int m_forcedReleases = 0;
    PrivateKeyPool<char16_t, char16_t> m_privateKeys; // each sends its character
};

} // namespace tarvik::win32
