/*
 * Runs one statement through the sqlite3 program and splits its output into rows.
 */
#include "Sqlite3Rows.h"

#include <QProcess>

namespace korvanta::test {

QStringList Sqlite3Rows(const QString& databaseFile, const QString& sql) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {databaseFile, sql});
    if (!sqlite.waitForFinished(10000) || sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed")};
    const QString out = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    // Splitting an empty string would give one empty row, so no output is handled apart.
    return out.isEmpty() ? QStringList() : out.split(u'\n');
}

} // namespace korvanta::test
