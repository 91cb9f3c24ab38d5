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

} // namespace tarvik
