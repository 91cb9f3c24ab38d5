#include "platform/wayland/WaylandKeyboard.h"

#include "platform/wayland/NativeWindowHandle.h"

#include <QCoreApplication>

namespace tarvik {

namespace {
// Any key: the press that follows is held back.
constexpr quint8 kAnyKeyWhenRefused = 0x20;
} // namespace

WaylandKeyboard::WaylandKeyboard(std::shared_ptr<Compositor> compositor, std::unique_ptr<NativeKeySender> sender)
    : m_compositor(std::move(compositor)), m_sender(std::move(sender))
{
}

WaylandKeyboard::~WaylandKeyboard()
{
    if (m_begun)
        m_sender->end();
}

void WaylandKeyboard::announceCharacters(const QString &characters) { m_characters = characters; }

void WaylandKeyboard::beginSequence()
{
    m_refusal.clear();
    m_refused = false;
    ensureBegun();
}

bool WaylandKeyboard::ensureBegun()
{
    if (m_begun || m_refused)
        return m_begun;
    QString refusal;
    if (m_sender->begin(m_characters, refusal)) {
        m_begun = true;
    } else {
        m_refused = true;
        m_refusal = refusal;
    }
    return m_begun;
}

void WaylandKeyboard::endSequence()
{
    if (m_begun)
        m_sender->end();
    m_begun = false;
    m_refused = false;
    m_characters.clear();
}

void WaylandKeyboard::setTargetWindow(quint64 window)
{
    m_target = isNativeWindowHandle(window) ? compositorWindowId(window) : 0;
    m_targetPid = 0;
    if (m_target == 0)
        return;
    for (const CompositorWindow &w : m_compositor->windows())
        if (w.id == m_target)
            m_targetPid = w.pid;
}

bool WaylandKeyboard::targetHasKeyboard()
{
    if (m_target == 0)
        return true;
    // The same window, still of the same process: a number the compositor
    // gave anew to another window would not do.
    const auto focused = m_compositor->focusedWindow();
    return focused && !focused->xwayland && focused->id == m_target && focused->pid == m_targetPid
        && m_targetPid > 0;
}

bool WaylandKeyboard::keybdEvent(quint8 vk, quint8 /*scan*/, unsigned flags)
{
    if (flags & KEYEVENTF_KEYUP) {
        if (m_begun)
            m_sender->send(vk, false);
        return true;
    }
    if (!ensureBegun() || !targetHasKeyboard())
        return false;
    if (!m_sender->send(vk, true))
        return false;
    // Unlike an X server, a compositor cannot be held still between the
    // question and the key: a focus that moved in that instant took this
    // press. Asked again once the compositor has handled it, so that no
    // second key follows it there; the key comes up and the sequence stops.
    if (targetHasKeyboard())
        return true;
    m_sender->send(vk, false);
    return false;
}

quint16 WaylandKeyboard::vkKeyScan(QChar ch)
{
    // A refused sequence is stopped by its first press, not by a box for
    // every character.
    return ensureBegun() ? m_sender->vkKeyScan(ch) : quint16(kAnyKeyWhenRefused);
}

unsigned WaylandKeyboard::mapVirtualKey(unsigned vk)
{
    return ensureBegun() ? m_sender->mapVirtualKey(vk) : 0;
}

void WaylandKeyboard::processOwnKeyboardMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tarvik
