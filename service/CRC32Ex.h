#pragma once

#include "text/AnsiString.h"

#include <QByteArrayView>

#include <array>

namespace korvanta {

// The standard CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, final
// complement) over the bytes of Text; 0 for empty text. The checksum of every service-and-viewer
// message body.
quint32 CalcCRC32Ex(const AnsiString& Text);
quint32 CalcCRC32Ex(QByteArrayView Bytes);
// Goes on from Crc, the checksum of the bytes before, over Bytes: a text read in pieces.
quint32 CalcCRC32Ex(quint32 Crc, QByteArrayView Bytes);
// The checksum of two texts one after the other from each one's checksum and the second's length.
quint32 CombineCRC32Ex(quint32 First, quint32 Second, qint64 SecondLength);

// The 256-entry table; the CRC-32 of its 1024 bytes (entries little-endian) is 0x6FCF9E13.
const std::array<quint32, 256>& CRC32ExTable();

} // namespace korvanta
