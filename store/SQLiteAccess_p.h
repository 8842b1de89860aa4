#pragma once

// Helpers shared by the row operations of the patient store.

#include "Clock.h"
#include "DateUtils.h"
#include "ProtocolManager.h"

#include <QString>
#include <QStringList>

namespace korvanta::detail {

// "TSQLiteAccess." + method + "... " + message, as the store reports its errors.
inline void ReportAccess(TProtocolType type, const char* method, const QString& message) {
    ProtocolManager().SendToMainThread(type, QStringLiteral("TSQLiteAccess.") + QLatin1String(method) +
                                                 QStringLiteral("... ") + message);
}

// The current local date and time as the store writes it.
inline double StoreNow() {
    return ToDateTime(Clock().Now());
}

// The columns "A,B,C" as "A = ?, B = ?, C = ?", for an update.
inline QString Assignments(const QString& Columns) {
    return Columns.split(QLatin1Char(',')).join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
}

// "?,?,?", one placeholder for each of the columns "A,B,C", for an insert.
inline QString Placeholders(const QString& Columns) {
    QStringList marks;
    marks.fill(QStringLiteral("?"), Columns.count(QLatin1Char(',')) + 1);
    return marks.join(QLatin1Char(','));
}

} // namespace korvanta::detail
