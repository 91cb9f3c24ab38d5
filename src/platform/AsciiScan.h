#pragma once
// The length of the ASCII run a text starts with, read eight bytes at a
// time: the files of a menu are mostly ASCII and are read whole at every
// start, and the byte-by-byte checks of their encoding only need to look at
// what lies past such runs.

#include <QtGlobal>

#include <cstring>

namespace tarvik {

inline qsizetype asciiPrefix(const char *data, qsizetype size)
{
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & kHighBits)
            break;
    }
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

// The length of the run of UTF-16 units a text starts with that are no line
// break, read four units at a time: a line of a menu's files holds a path
// of some tens of characters, which the line split would otherwise test
// one by one for CR and LF.
inline qsizetype lineBreakFreePrefix(const char16_t *text, qsizetype size)
{
    // A unit below 0x0E can be CR or LF: the word is then looked at unit by unit.
    constexpr quint64 kLow = 0x000E000E000E000EULL;
    constexpr quint64 kHigh = 0x8000800080008000ULL;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        if ((word - kLow) & ~word & kHigh)
            break;
    }
    while (i < size && text[i] != u'\r' && text[i] != u'\n')
        ++i;
    return i;
}

} // namespace tarvik
