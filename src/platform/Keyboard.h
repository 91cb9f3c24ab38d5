#pragma once
// The keyboard port: synthetic key events and the keyboard-layout mapping the
// keystroke player needs, in the shape of the Windows services it was written
// for (keybd_event, VkKeyScanW, MapVirtualKeyW, the NumLock toggle and the
// own-thread message pump). One process-wide instance; the program entry
// installs the X11 back-end, tests install a recording one.

#include "platform/Errors.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace tarvik {

// Flags of keybdEvent().
constexpr unsigned KEYEVENTF_EXTENDEDKEY = 0x1;
constexpr unsigned KEYEVENTF_KEYUP = 0x2;

// Shift bits in the high byte of a vkKeyScan() result.
constexpr quint8 VKKEYSCANSHIFTON = 1;
constexpr quint8 VKKEYSCANCTRLON = 2;
constexpr quint8 VKKEYSCANALTON = 4;

// No key gives the character.
constexpr quint16 INVALIDKEY = 0xFFFF;

// Virtual-key codes the player and the back-ends name.
constexpr quint8 VK_CANCEL = 0x03;
constexpr quint8 VK_BACK = 0x08;
constexpr quint8 VK_TAB = 0x09;
constexpr quint8 VK_CLEAR = 0x0C;
constexpr quint8 VK_RETURN = 0x0D;
constexpr quint8 VK_SHIFT = 0x10;
constexpr quint8 VK_CONTROL = 0x11;
constexpr quint8 VK_MENU = 0x12;
constexpr quint8 VK_CAPITAL = 0x14;
constexpr quint8 VK_ESCAPE = 0x1B;
constexpr quint8 VK_NUMLOCK = 0x90;
constexpr quint8 VK_SCROLL = 0x91;
constexpr quint8 VK_LeftBracket = 0xDB;
constexpr quint8 VK_RightBracket = 0xDD;

// Keys sent with the extended-key flag: page up/down, end, home, the arrows,
// insert and delete (the dedicated keys, not their keypad twins).
constexpr bool isExtendedVKey(unsigned vk)
{
    return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E;
}

// One key event of a batch (keybdEvents): virtual key, scan code, KEYEVENTF_ flags.
struct KeyInput {
    quint8 vk = 0;
    quint8 scan = 0;
    unsigned flags = 0;
    bool press() const { return (flags & KEYEVENTF_KEYUP) == 0; }
};

// The presses among the first count events that no later event among them
// releases, in the order they went down.
QList<KeyInput> pressesLeftDown(const QList<KeyInput> &events, qsizetype count);
// The releases of those presses, the last pressed first.
QList<KeyInput> releasesOf(const QList<KeyInput> &presses);

// A key the back-end would not send because it could not make sure the
// window would read it as the character asked for; the message says why.
// Nothing of that key was sent.
class KeyNotSentError : public Error {
public:
    using Error::Error;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Called around one played sequence. A back-end may read the layout here
    // and put the keyboard in a state where the keys give exactly the text
    // asked for, undoing that at the end.
    virtual void beginSequence() {}
    // Throws KeyNotSentError when a key already sent may not have been read
    // as its character (the keyboard is given back all the same).
    virtual void endSequence() {}
    // The whole sequence, told after beginSequence() and before its first
    // key: a back-end that must prepare keys for some characters can prepare
    // them all at once.
    virtual void lookAhead(const QString &sequence) { Q_UNUSED(sequence); }
    // Before beginSequence(): every character the sequence will ask
    // vkKeyScan() for. A back-end that must know them in advance (a keymap
    // made for the sequence, a layout checked before the first key) reads
    // them here.
    virtual void announceCharacters(const QString &characters) { Q_UNUSED(characters); }
    // Why the back-end refused the last sequence before its first key, as a
    // French clause that follows "Rien n'a été tapé pour « … » :"; empty
    // when it did not refuse it.
    virtual QString sequenceRefusal() const { return QString(); }
    // Why no key can reach a window that X does not see (a native Wayland
    // window), as a French clause; empty when there is no such window here.
    virtual QString nativeWindowRefusal() const { return QString(); }

    // Keys for one window only (0: wherever the focus is). While a target is
    // set, a key press goes out only while the keyboard focus is in that
    // window; releases always go out, so that no key is left down.
    virtual void setTargetWindow(quint64 window) = 0;
    // True when no target is set or the keyboard focus is in it.
    virtual bool targetHasKeyboard() = 0;
    // Why keys must not go into that window, in French, to follow
    // "Rien n'a été tapé pour « program » : "; empty when they may. Asked
    // once a launch's target holds the keyboard, before its first key; a
    // back-end may also hold back every press to a target it refuses.
    virtual QString targetRefusal(quint64 window)
    {
        Q_UNUSED(window);
        return QString();
    }

    // One key event to the window that has the keyboard focus
    // (keybd_event: virtual key, scan code, KEYEVENTF_ flags). False when a
    // press was held back because the focus is not in the target: nothing
    // was sent. Throws KeyNotSentError for a press that could not be sent
    // safely.
    virtual bool keybdEvent(quint8 vk, quint8 scan, unsigned flags) = 0;
    // A key with the modifiers it needs, down and up, as one batch: where the
    // system allows it, nothing the user types falls between its events.
    // False when the batch did not go out whole (a press held back, or the
    // system took only part of it): the back-end has then released every key
    // of the batch it pressed, so the batch counts as never sent. By default
    // one keybdEvent() after another.
    virtual bool keybdEvents(const QList<KeyInput> &events);

    // The key that gives the character in the current layout (VkKeyScanW):
    // low byte the virtual key, high byte the shift bits; INVALIDKEY for none.
    virtual quint16 vkKeyScan(QChar ch) = 0;
    // The scan code of a virtual key (MapVirtualKeyW(vk, 0)); 0 when unknown.
    virtual unsigned mapVirtualKey(unsigned vk) = 0;

    // The keyboard's NumLock toggle.
    virtual bool numLockOn() = 0;
    virtual void setNumLock(bool on) = 0;

    // Handles the pending input of this process's own windows, so that keys
    // aimed at them are processed in order while playing.
    virtual void processOwnKeyboardMessages() = 0;
};

// The installed back-end; throws std::logic_error when none is.
Keyboard &keyboard();
// Installs the process-wide back-end (not owned); returns the previous one.
Keyboard *setKeyboard(Keyboard *backend);

} // namespace tarvik
