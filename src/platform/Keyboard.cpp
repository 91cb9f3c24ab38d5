#include "platform/Keyboard.h"

#include <stdexcept>

namespace tarvik {

namespace {
Keyboard *g_keyboard = nullptr;
}

QList<KeyInput> pressesLeftDown(const QList<KeyInput> &events, qsizetype count)
{
    QList<KeyInput> down;
    for (qsizetype i = 0; i < count && i < events.size(); ++i) {
        const KeyInput &e = events.at(i);
        if (e.press()) {
            down.append(e);
            continue;
        }
        for (qsizetype j = down.size() - 1; j >= 0; --j) {
            if (down.at(j).vk == e.vk) {
                down.removeAt(j);
                break;
            }
        }
    }
    return down;
}

QList<KeyInput> releasesOf(const QList<KeyInput> &presses)
{
    QList<KeyInput> releases;
    for (auto p = presses.crbegin(); p != presses.crend(); ++p)
        releases.append(KeyInput{p->vk, p->scan, (p->flags & KEYEVENTF_EXTENDEDKEY) | KEYEVENTF_KEYUP});
    return releases;
}

bool Keyboard::keybdEvents(const QList<KeyInput> &events)
{
    // Whether a press is held back or refused (KeyNotSentError), nothing of
    // the batch stays down.
    const auto releaseBefore = [&](qsizetype i) {
        for (const KeyInput &up : releasesOf(pressesLeftDown(events, i)))
            keybdEvent(up.vk, up.scan, up.flags);
    };
    for (qsizetype i = 0; i < events.size(); ++i) {
        const KeyInput &e = events.at(i);
        bool sent = false;
        try {
            sent = keybdEvent(e.vk, e.scan, e.flags);
        } catch (const KeyNotSentError &) {
            releaseBefore(i);
            throw;
        }
        if (!sent) {
            releaseBefore(i);
            return false;
        }
    }
    return true;
}

Keyboard &keyboard()
{
    if (!g_keyboard)
        throw std::logic_error("no keyboard back-end installed");
    return *g_keyboard;
}

Keyboard *setKeyboard(Keyboard *backend)
{
    Keyboard *previous = g_keyboard;
    g_keyboard = backend;
    return previous;
}

} // namespace tarvik
