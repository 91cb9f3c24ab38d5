#pragma once
// How keys reach a native Wayland window: the compositor's own way of
// taking synthetic keys (a virtual keyboard under sway, fake input under
// KWin). WaylandKeyboard checks the focus before each key and asks one of
// these to send it.

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace tarvik {

class NativeKeySender {
public:
    virtual ~NativeKeySender() = default;

    // Gets ready for a sequence that types at most these characters. False
    // when nothing can be typed, with the reason in French (a clause that
    // follows "Rien n'a été tapé pour « … » :").
    virtual bool begin(const QString &characters, QString &refusal) = 0;
    // After the last key of the sequence: what was sent has been handled by
    // the compositor, and the sender lets go of what begin() took.
    virtual void end() = 0;

    // As VkKeyScanW and MapVirtualKeyW for the keys of this sequence.
    virtual quint16 vkKeyScan(QChar ch) = 0;
    virtual unsigned mapVirtualKey(unsigned vk) = 0;

    // One key; true once the compositor has handled it (so that the focus
    // asked next is the one the following key will meet). False when it
    // could not be sent.
    virtual bool send(quint8 vk, bool press) = 0;
};

} // namespace tarvik
