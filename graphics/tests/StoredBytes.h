#pragma once

#include <QByteArray>

namespace korvanta::test {

// The four little-endian bytes of a 32-bit value, for golden blocks built field by field.
inline QByteArray Int32LE(quint32 Value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(Value >> (8 * i));
    return bytes;
}

} // namespace korvanta::test
