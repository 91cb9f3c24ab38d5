#include "platform/linux/X11BorrowedKeys.h"

#include "platform/Keyboard.h"
#include "platform/linux/X11ClientPing.h"
#include "platform/linux/X11ErrorTrap.h"

// Xlib after Qt: its macros (None, Bool, KeyPress…) would break Qt's headers.
#include <X11/Xlib.h>

namespace tarvik {

namespace {

constexpr int kDefaultPatienceMs = 5000;
// Spare keycodes kept for lending: more than a text's distinct accented
// characters usually need, so that one batch serves the whole text.
constexpr int kMaxSpareKeycodes = 48;

QString notProvenText()
{
    return QStringLiteral("Un caractère sans touche sur ce clavier n'a pas pu être tapé de façon sûre : sa fenêtre "
                          "n'a pas confirmé qu'elle connaissait la touche prêtée pour lui.");
}

} // namespace

X11BorrowedKeys::X11BorrowedKeys(Display *display)
    : m_dpy(display), m_ping(std::make_unique<X11ClientPing>(display)), m_patienceMs(kDefaultPatienceMs)
{
}

X11BorrowedKeys::~X11BorrowedKeys() = default;

const QList<int> &X11BorrowedKeys::spareKeycodes()
{
    if (!m_sparesFound) {
        m_sparesFound = true;
        int minKc = 0, maxKc = 0;
        XDisplayKeycodes(m_dpy, &minKc, &maxKc);
        int perKey = 0;
        KeySym *map = XGetKeyboardMapping(m_dpy, static_cast<KeyCode>(minKc), maxKc - minKc + 1, &perKey);
        if (map) {
            for (int kc = maxKc; kc > minKc && m_spares.size() < kMaxSpareKeycodes; --kc) {
                bool empty = true;
                for (int i = 0; i < perKey; ++i)
                    if (map[(kc - minKc) * perKey + i] != NoSymbol)
                        empty = false;
                if (empty) {
                    m_spares.append(Spare{kc, {0, 0}});
                    m_keycodes.append(kc);
                }
            }
            XFree(map);
        }
    }
    return m_keycodes;
}

void X11BorrowedKeys::setTarget(quint64 window)
{
    m_target = window;
    m_pingAskedFor = 0;
}

void X11BorrowedKeys::setPatience(int milliseconds) { m_patienceMs = milliseconds; }

void X11BorrowedKeys::setWhileWaiting(std::function<void()> whileWaiting) { m_whileWaiting = std::move(whileWaiting); }

void X11BorrowedKeys::plan(const QList<Syms> &upcoming)
{
    m_plan = upcoming;
    m_next = 0;
    m_pingAskedFor = 0;
}

// The target, or the window holding the focus, as a window that answers
// pings; 0 when its client does not.
quint64 X11BorrowedKeys::pingWindow()
{
    quint64 asked = m_target;
    if (!asked) {
        X11ErrorTrap trap(m_dpy);
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_dpy, &focus, &revert);
        if (focus == None || focus == PointerRoot)
            return 0;
        asked = focus;
    }
    if (asked != m_pingAskedFor) {
        m_pingAskedFor = asked;
        m_pingWindow = m_ping->pingableWindow(asked);
    }
    return m_pingWindow;
}

// The client has handled everything sent to it so far. A client that
// answers no ping cannot show it, and no wait makes up for that: an xterm
// given 150 ms and more per change still typed a symbol of the key's earlier
// character now and then, quiet or loaded, so its borrowed keys are refused.
void X11BorrowedKeys::prove()
{
    const quint64 window = pingWindow();
    if (!window || !m_ping->roundTrip(window, m_patienceMs, m_whileWaiting))
        throw KeyNotSentError(notProvenText());
    m_unread = false;
}

void X11BorrowedKeys::proveRead()
{
    if (m_unread)
        prove();
}

void X11BorrowedKeys::lend(const QList<std::pair<Spare *, Syms>> &changes)
{
    X11ErrorTrap trap(m_dpy);
    for (const auto &[spare, syms] : changes) {
        KeySym keysyms[2] = {syms.first, syms.second};
        XChangeKeyboardMapping(m_dpy, spare->keycode, syms.second ? 2 : 1, keysyms, 1);
        spare->syms = syms;
    }
    if (trap.failed())
        throw KeyNotSentError(notProvenText());
}

int X11BorrowedKeys::keycodeFor(const Syms &syms, const std::function<bool(int)> &isDown)
{
    spareKeycodes();
    int at = -1;
    for (int i = m_next; i < m_plan.size() && at < 0; ++i)
        if (m_plan.at(i) == syms)
            at = i;
    if (at >= 0)
        m_next = at + 1;
    for (const Spare &s : m_spares)
        if (s.syms == syms)
            return s.keycode;

    // A new batch: this character and the next borrowed ones of the text, as
    // many as the spares not held down can carry.
    QList<Spare *> free;
    for (Spare &s : m_spares)
        if (!isDown(s.keycode))
            free.append(&s);
    QList<Syms> batch{syms};
    for (int i = m_next; i < m_plan.size() && batch.size() < free.size(); ++i)
        if (!batch.contains(m_plan.at(i)))
            batch.append(m_plan.at(i));
    QList<Syms> missing;
    for (const Syms &wanted : batch) {
        bool carried = false;
        for (qsizetype i = 0; i < free.size() && !carried; ++i) {
            if (free.at(i)->syms == wanted) {
                free.removeAt(i);
                carried = true;
            }
        }
        if (!carried)
            missing.append(wanted);
    }
    if (free.size() < missing.size() || missing.isEmpty())
        throw KeyNotSentError(notProvenText());
    if (!pingWindow())
        throw KeyNotSentError(notProvenText()); // nothing lent in vain
    QList<std::pair<Spare *, Syms>> changes;
    for (const Syms &wanted : missing)
        changes.append({free.takeFirst(), wanted});
    proveRead();
    lend(changes);
    prove();
    return changes.first().first->keycode;
}

void X11BorrowedKeys::pressed() { m_unread = true; }

void X11BorrowedKeys::giveBack()
{
    QList<Spare *> lent;
    for (Spare &s : m_spares)
        if (s.syms != Syms{0, 0})
            lent.append(&s);
    m_plan.clear();
    m_next = 0;
    if (lent.isEmpty())
        return;
    bool proven = true;
    try {
        proveRead();
    } catch (const KeyNotSentError &) {
        proven = false;
        m_unread = false;
    }
    {
        X11ErrorTrap trap(m_dpy);
        for (Spare *s : lent) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(m_dpy, s->keycode, 1, &none, 1);
            s->syms = {0, 0};
        }
        XSync(m_dpy, False);
    }
    if (!proven)
        throw KeyNotSentError(notProvenText());
}

} // namespace tarvik
