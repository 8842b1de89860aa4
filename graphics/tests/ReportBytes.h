#pragma once

#include "StoredBytes.h"

#include <QByteArray>
#include <QString>

namespace korvanta::test {

// Golden blocks of the template files, written field by field: Begin reserves a block's end
// position, End fills it with the absolute position reached.
class TReportBytes {
public:
    QByteArray Bytes;

    int Begin() {
        Bytes += Int32LE(0);
        return int(Bytes.size()) - 4;
    }
    void End(int At) { Bytes.replace(At, 4, Int32LE(quint32(Bytes.size()))); }
    TReportBytes& Int(qint32 Value) {
        Bytes += Int32LE(quint32(Value));
        return *this;
    }
    TReportBytes& Ansi(const QByteArray& Text) {
        Bytes += Int32LE(quint32(Text.size())) + Text;
        return *this;
    }
    TReportBytes& Unicode(const QString& Text) {
        Int(qint32(Text.size()));
        for (QChar c : Text)
            Bytes += char(c.unicode() & 0xFF), Bytes += char(c.unicode() >> 8);
        return *this;
    }
};

} // namespace korvanta::test
