#include "platform/linux/SessionKeyboard.h"

#include "platform/wayland/NativeWindowHandle.h"

namespace tarvik {

namespace {
NoKeyboard g_noKeyboard;
}

SessionKeyboard::SessionKeyboard(std::unique_ptr<Keyboard> x11, std::unique_ptr<Keyboard> native,
                                 const QString &nativeRefusal)
    : m_x11(std::move(x11)), m_native(std::move(native)), m_nativeRefusal(nativeRefusal)
{
}

Keyboard &SessionKeyboard::current() const
{
    if (m_nativeTarget)
        return m_native ? *m_native : static_cast<Keyboard &>(g_noKeyboard);
    if (m_x11)
        return *m_x11;
    return m_native ? *m_native : static_cast<Keyboard &>(g_noKeyboard);
}

void SessionKeyboard::setTargetWindow(quint64 window)
{
    // The back-end left behind lets go of its target.
    if (window == 0 || isNativeWindowHandle(window) != m_nativeTarget)
        current().setTargetWindow(0);
    m_nativeTarget = isNativeWindowHandle(window);
    current().setTargetWindow(window);
}

bool SessionKeyboard::targetHasKeyboard() { return current().targetHasKeyboard(); }

bool SessionKeyboard::keybdEvent(quint8 vk, quint8 scan, unsigned flags)
{
    return current().keybdEvent(vk, scan, flags);
}

quint16 SessionKeyboard::vkKeyScan(QChar ch) { return current().vkKeyScan(ch); }
unsigned SessionKeyboard::mapVirtualKey(unsigned vk) { return current().mapVirtualKey(vk); }
bool SessionKeyboard::numLockOn() { return current().numLockOn(); }
void SessionKeyboard::setNumLock(bool on) { current().setNumLock(on); }

void SessionKeyboard::processOwnKeyboardMessages() { current().processOwnKeyboardMessages(); }

QString SessionKeyboard::sequenceRefusal() const { return current().sequenceRefusal(); }

} // namespace tarvik
