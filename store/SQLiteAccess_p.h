#pragma once

// Helpers shared by the row operations of the patient store.

#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"
#include "text/DateUtils.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>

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

// An error caught inside an operation: the operation's text, then the error's message.
inline void ReportError(const QString& text, const std::exception& e) {
    Report(ptException, text + ExceptionMessage(e));
}

// A trace line, written only while tracing is on.
inline void Trace(const QString& text) {
    if (Logger().Active())
        Logger().WriteWithLevel(text);
}

inline int AsBool(bool value) {
    return value ? 1 : 0;
}

// An 8-bit text as a statement value.
inline QVariant Text(const AnsiString& value) {
    return QVariant::fromValue(value);
}

} // namespace korvanta::detail
