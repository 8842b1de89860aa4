#pragma once

#include <QString>
#include <QStringList>

namespace korvanta::test {

// The rows the sqlite3 program prints for the statement on that database file ("|" between
// columns); one row "sqlite3 failed" when it cannot run it. A reader outside the program's store.
QStringList Sqlite3Rows(const QString& databaseFile, const QString& sql);

} // namespace korvanta::test
