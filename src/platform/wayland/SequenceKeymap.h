#pragma once
// The keymap a virtual keyboard carries for one keystroke sequence: the
// named keys of the key grammar, the three modifiers, and one key for each
// character the sequence types. Since the keyboard brings its own keymap,
// what the keys give depends on nothing the user set: accents and signs
// come out the same under any layout.

#include "platform/Keyboard.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>

#include <array>

namespace tarvik {

class SequenceKeymap {
public:
    // characters: every character the sequence may type (the sequence's
    // text itself will do: the grammar's signs only add a few keys).
    explicit SequenceKeymap(const QString &characters);

    // The keymap in the XKB text format, ended by a NUL as the protocol wants.
    const QByteArray &text() const { return m_text; }

    // As VkKeyScanW: the virtual key of the character, with the Shift bit for
    // the capital of a letter; INVALIDKEY for a character the keymap lacks.
    quint16 vkKeyScan(QChar ch) const;
    // The Linux input code the compositor expects for a virtual key; 0 for none.
    quint32 inputCode(quint8 vk) const { return m_code[vk]; }
    // The modifier bit a virtual key holds down (Shift, Control, Mod1); 0 for
    // any other key.
    static quint32 modifierMask(quint8 vk);

private:
    std::array<quint32, 256> m_code{};
    QHash<char16_t, quint16> m_chars;
    QByteArray m_text;
};

} // namespace tarvik
