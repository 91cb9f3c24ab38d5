#include "platform/win32/Win32Keyboard.h"

#include "platform/PrivateVirtualKeys.h"

#include <algorithm>

#include <windows.h>

namespace tarvik::win32 {

namespace {

// The shift bits the player can press: Shift, Ctrl, Alt.
constexpr quint8 kPressableShifts = VKKEYSCANSHIFTON | VKKEYSCANCTRLON | VKKEYSCANALTON;
// Ctrl and Alt together stand for AltGr. Pressed that way, the key also
// reaches the program as its Ctrl+Alt shortcut, and Wine never turns
// Ctrl+Alt+key into a character at all: such characters are sent whole.
constexpr quint8 kAltGr = VKKEYSCANCTRLON | VKKEYSCANALTON;

// Modifier keys the user may still hold when a sequence starts (the Ctrl
// of a shortcut): with them down every key would be another one.
constexpr int kHeldModifiers[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
constexpr int kHeldModifierStepMs = 10;
// A key no layout gives, pressed before Tarvik itself releases Alt or the
// Windows key: released alone, they would open the window's menu bar or
// the Start menu.
constexpr quint8 kMaskKey = 0xE8;
// Right-hand Ctrl and Alt and the Windows keys are extended keys.
bool isExtendedModifier(int vk) { return vk == 0xA3 || vk == 0xA5 || vk == 0x5B || vk == 0x5C; }

KeyboardInput keyInput(quint16 vk, quint16 scan, quint32 flags) { return KeyboardInput{vk, scan, flags}; }

bool anyPress(const QList<KeyInput> &events)
{
    return std::any_of(events.cbegin(), events.cend(), [](const KeyInput &e) { return e.press(); });
}

const QString kStartAsAdministrator =
    QStringLiteral("\r\n\r\nPour qu'un menu tape dans ce programme, démarrez Tarvik en tant qu'administrateur "
                   "(clic droit sur Tarvik, « Exécuter en tant qu'administrateur »)");

bool runsElevated(const ProcessLevel &level)
{
    if (level.integrity)
        return *level.integrity >= SECURITY_MANDATORY_HIGH_RID;
    return level.elevated.value_or(false);
}

} // namespace

Win32Keyboard::Win32Keyboard(KeyboardCalls &calls) : m_calls(calls) {}

void Win32Keyboard::beginSequence()
{
    m_privateKeys.clear();
    // The target translates the keys with its own thread's layout: on a
    // machine with two layouts, Tarvik's may be the other one.
    m_layout = m_calls.layoutOfWindow(m_target != 0 ? m_target : m_calls.foregroundWindow());
    settleHeldModifiers();
    // Caps Lock would turn "abAB" into "ABab": off for the sequence, and
    // given back at the end.
    if (m_calls.keyIsToggled(VK_CAPITAL)) {
        pressAndRelease(VK_CAPITAL, 0);
        m_capsNeutralised = true;
    }
}

void Win32Keyboard::endSequence()
{
    if (m_capsNeutralised) {
        m_capsNeutralised = false;
        pressAndRelease(VK_CAPITAL, 0);
    }
    m_layout.reset();
}

void Win32Keyboard::pressAndRelease(quint8 vk, quint32 flags)
{
    const quint16 scan = quint16(m_calls.mapVirtualKeyEx(vk, MAPVK_VK_TO_VSC, layout()));
    const std::vector<KeyboardInput> inputs{keyInput(vk, scan, flags), keyInput(vk, scan, flags | KEYEVENTF_KEYUP)};
    if (m_calls.sendInput(inputs) != inputs.size() && m_target != 0)
        m_targetLost = true;
}

// Waits for held modifiers to come up, then releases the ones still down
// itself: the SendInput documentation asks callers to correct the
// keyboard's state this way, since it does not reset it.
void Win32Keyboard::settleHeldModifiers()
{
    m_forcedReleases = 0;
    QList<int> held;
    for (int waited = 0;; waited += kHeldModifierStepMs) {
        held.clear();
        for (int vk : kHeldModifiers)
            if (m_calls.keyIsDown(vk))
                held.append(vk);
        if (held.isEmpty() || waited >= m_heldModifierWaitMs)
            break;
        m_calls.sleep(kHeldModifierStepMs);
    }
    if (held.isEmpty())
        return;
    std::vector<KeyboardInput> inputs{keyInput(kMaskKey, 0, 0), keyInput(kMaskKey, 0, KEYEVENTF_KEYUP)};
    for (int vk : held) {
        const quint16 scan = quint16(m_calls.mapVirtualKeyEx(unsigned(vk), MAPVK_VK_TO_VSC, layout()));
        inputs.push_back(keyInput(quint16(vk), scan, KEYEVENTF_KEYUP | (isExtendedModifier(vk) ? KEYEVENTF_EXTENDEDKEY : 0)));
    }
    if (m_calls.sendInput(inputs) == inputs.size())
        m_forcedReleases = int(held.size());
    else if (m_target != 0)
        m_targetLost = true;
}

void Win32Keyboard::setTargetWindow(quint64 window)
{
    m_target = window;
    m_targetLost = false;
    m_targetRefused.reset();
}

bool Win32Keyboard::targetHasKeyboard()
{
    return m_target == 0 || (!m_targetLost && m_calls.foregroundWindow() == m_target);
}

QString Win32Keyboard::targetRefusal(quint64 window)
{
    // An elevated Tarvik reaches every program of the desktop, as before.
    const ProcessLevel own = m_calls.levelOfWindowProcess(0);
    if (window == 0 || runsElevated(own))
        return QString();
    const ProcessLevel target = m_calls.levelOfWindowProcess(window);
    std::optional<bool> higher;
    if (target.integrity && own.integrity)
        higher = *target.integrity > *own.integrity;
    else if (target.elevated)
        higher = *target.elevated && !own.elevated.value_or(false);
    if (higher == false)
        return QString();
    if (higher == true)
        return QStringLiteral("ce programme fonctionne en administrateur et Tarvik non : Windows bloque sans rien "
                              "dire les touches qu'un programme ordinaire envoie à un programme administrateur.")
            + kStartAsAdministrator;
    // The token of another account's process, or of an elevated one started
    // by another account, cannot be read without administrator rights.
    return QStringLiteral("Tarvik ne peut pas lire les droits de ce programme (il fonctionne sans doute en "
                          "administrateur ou sous un autre compte) : Windows pourrait bloquer ses touches sans rien "
                          "dire.")
        + kStartAsAdministrator;
}

std::vector<KeyboardInput> Win32Keyboard::inputsFor(const QList<KeyInput> &events) const
{
    std::vector<KeyboardInput> inputs;
    inputs.reserve(size_t(events.size()));
    for (const KeyInput &e : events) {
        const char16_t *character = m_privateKeys.valueOf(e.vk);
        if (!character)
            inputs.push_back(keyInput(e.vk, e.scan, e.flags & (KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP)));
        else
            inputs.push_back(keyInput(0, *character, KEYEVENTF_UNICODE | (e.flags & KEYEVENTF_KEYUP)));
    }
    return inputs;
}

bool Win32Keyboard::keybdEvent(quint8 vk, quint8 scan, unsigned flags)
{
    return keybdEvents({KeyInput{vk, scan, flags}});
}

bool Win32Keyboard::keybdEvents(const QList<KeyInput> &events)
{
    const bool presses = anyPress(events);
    if (presses && !m_targetRefused)
        m_targetRefused = m_target != 0 && !targetRefusal(m_target).isEmpty();
    if (presses && (*m_targetRefused || !targetHasKeyboard()))
        return false;
    const std::vector<KeyboardInput> inputs = inputsFor(events);
    const unsigned sent = m_calls.sendInput(inputs);
    // A short count: the desktop is locked or secure, or input is blocked.
    // A foreground that changed while the keys went out may have taken some.
    // Either way no more keys go to this target.
    bool whole = sent == inputs.size();
    if (whole && presses && m_target != 0 && m_calls.foregroundWindow() != m_target)
        whole = false;
    if (whole)
        return true;
    if (m_target != 0)
        m_targetLost = true;
    // What went in and is still down comes up, so the player can take the
    // batch as never sent.
    const QList<KeyInput> down = pressesLeftDown(events, qsizetype(std::min<size_t>(sent, inputs.size())));
    if (!down.isEmpty()) {
        m_calls.sendInput(inputsFor(releasesOf(down)));
    }
    // Releases count as sent: the player's own release paths never stop on them.
    return !presses;
}

quintptr Win32Keyboard::layout() { return m_layout ? *m_layout : m_calls.layoutOfWindow(m_target); }

bool Win32Keyboard::isDeadKey(quint8 vk)
{
    // A key whose character waits for the next key (an accent): pressed
    // alone it types nothing, and it would change the character that follows.
    return (m_calls.mapVirtualKeyEx(vk, MAPVK_VK_TO_CHAR, layout()) & 0x80000000u) != 0;
}

quint16 Win32Keyboard::vkKeyScan(QChar ch)
{
    const qint16 key = m_calls.vkKeyScanEx(ch.unicode(), layout());
    if (key != -1) {
        const quint8 vk = quint8(key & 0xFF);
        const quint8 shifts = quint8((key >> 8) & 0xFF);
        if ((shifts & ~kPressableShifts) == 0 && (shifts & kAltGr) != kAltGr && !isDeadKey(vk))
            return quint16(key);
    }
    return m_privateKeys.take(ch.unicode(), ch.unicode());
}

unsigned Win32Keyboard::mapVirtualKey(unsigned vk)
{
    return m_privateKeys.valueOf(quint8(vk)) ? 0 : m_calls.mapVirtualKeyEx(vk, MAPVK_VK_TO_VSC, layout());
}

bool Win32Keyboard::numLockOn() { return m_calls.keyIsToggled(VK_NUMLOCK); }

void Win32Keyboard::setNumLock(bool on)
{
    if (numLockOn() == on)
        return;
    // The thread's own view of the toggle changes at once; the system's
    // changes with a press and release of the key.
    BYTE state[256] = {};
    if (GetKeyboardState(state)) {
        state[VK_NUMLOCK] = on ? (state[VK_NUMLOCK] | 1) : (state[VK_NUMLOCK] & ~1);
        SetKeyboardState(state);
    }
    pressAndRelease(VK_NUMLOCK, KEYEVENTF_EXTENDEDKEY);
}

void Win32Keyboard::processOwnKeyboardMessages()
{
    // Keys aimed at this program's own windows are handled in order while
    // playing, before the next synthetic key goes out.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace tarvik::win32
