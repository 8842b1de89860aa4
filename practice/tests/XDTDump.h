#pragma once

// xDT records as lines "id|content", a record's head line first and its fields indented below, so
// that tests compare whole files in one readable list.

#include "xdt/BDTDatei.h"

#include <QByteArray>
#include <QList>

namespace korvanta::test {

inline QList<QByteArray> DumpRecord(const TBDTSatz& satz) {
    QList<QByteArray> lines{satz.Kennung().bytes() + "|" + satz.Wert().bytes()};
    for (const auto& feld : satz.BDTFelder())
        lines << "  " + feld->Kennung().bytes() + "|" + feld->Wert().bytes();
    return lines;
}

inline QList<QByteArray> DumpRecords(const TBDTDatei& datei) {
    QList<QByteArray> lines;
    for (const auto& satz : datei.BDTSaetze())
        lines << DumpRecord(*satz);
    return lines;
}

} // namespace korvanta::test
