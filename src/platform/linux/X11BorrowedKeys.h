#pragma once
// The spare keycodes (keycodes without any symbol) lent to the characters no
// key of the layout gives.
//
// A client reads a key's symbol from its own copy of the keyboard map, which
// it refreshes only when it comes to the map's change notice in its event
// queue, and a lazy one (Xlib, GTK) only at its next key, from the map as it
// is then. So a borrowed key changed again before the client read the keys
// typed through it types the newer symbol, or nothing once it is given back;
// and a client that is not told in time never learns the new symbol. The keys
// are therefore lent in batches: every borrowed character of the coming text
// that the spares hold is mapped before the first key of the batch, the
// target's client proves it got past the change before that key is pressed,
// and before the map changes again (the next batch, or giving the keys back)
// it proves it has read every key typed through them. The proof is a ping
// round trip (X11ClientPing); a client that answers no ping cannot give one,
// and gets no borrowed key.

#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

// Xlib's own declaration, without Xlib's macros (they clash with Qt's headers).
typedef struct _XDisplay Display;

namespace tarvik {

class X11ClientPing;

class X11BorrowedKeys {
public:
    // The symbols a borrowed key carries: unshifted, shifted (0: none).
    using Syms = std::pair<quint32, quint32>;

    explicit X11BorrowedKeys(Display *display);
    ~X11BorrowedKeys();
    X11BorrowedKeys(const X11BorrowedKeys &) = delete;
    X11BorrowedKeys &operator=(const X11BorrowedKeys &) = delete;

    // The keycodes that can be lent: those without any symbol when first asked.
    const QList<int> &spareKeycodes();

    // The window whose client reads the keys; 0: the one holding the focus.
    void setTarget(quint64 window);
    // How long a client has to answer each ping (milliseconds).
    void setPatience(int milliseconds);
    // Runs while an answer is awaited (this process's own windows answer too).
    void setWhileWaiting(std::function<void()> whileWaiting);

    // The borrowed characters of the text about to be typed, one entry per
    // character in typing order: the batches are cut from it.
    void plan(const QList<Syms> &upcoming);

    // The keycode that gives the symbols, lent now with the rest of its batch
    // when no spare carries them; keycodes isDown says are pressed keep their
    // symbols. Throws KeyNotSentError when the target's client did not prove
    // it knows the key (nothing is pressed then).
    int keycodeFor(const Syms &syms, const std::function<bool(int keycode)> &isDown);
    // A lent keycode was pressed: its client must read it before it changes.
    void pressed();

    // Every lent keycode loses its symbols again, once the client has read
    // the keys typed through them. Throws KeyNotSentError when the client did
    // not prove it had (the keys are given back all the same).
    void giveBack();

private:
    struct Spare {
        int keycode = 0;
        Syms syms{0, 0}; // {0, 0}: not lent
    };

    quint64 pingWindow();
    void proveRead();
    void prove();
    void lend(const QList<std::pair<Spare *, Syms>> &changes);

    Display *m_dpy;
    std::unique_ptr<X11ClientPing> m_ping;
    QList<Spare> m_spares;
    QList<int> m_keycodes;
    bool m_sparesFound = false;
    QList<Syms> m_plan;
    int m_next = 0;               // the plan's entry of the next borrowed key
    bool m_unread = false;        // borrowed keys pressed since the last proof
    quint64 m_target = 0;
    quint64 m_pingAskedFor = 0;   // the window whose pingable window is known
    quint64 m_pingWindow = 0;
    int m_patienceMs;
    std::function<void()> m_whileWaiting;
};

} // namespace tarvik
