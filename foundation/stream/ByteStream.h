#pragma once

#include <QByteArray>
#include <QMetaType>

namespace korvanta {

// The value type of a stream-valued published property (the original's memory stream held by an
// object). A type of its own, so that the property walk tells it apart from the raw 8-bit string
// (QByteArray, an ANSI-kind property): a stream is stored as Int32 byte count + bytes, but it is
// class-typed for the property manager, left out of the size estimate and not an ignored text.
//
//   Q_PROPERTY(korvanta::TByteStream Picture READ Picture WRITE SetPicture)
struct TByteStream {
    QByteArray Data;

    friend bool operator==(const TByteStream& a, const TByteStream& b) { return a.Data == b.Data; }
};

} // namespace korvanta

Q_DECLARE_METATYPE(korvanta::TByteStream)
