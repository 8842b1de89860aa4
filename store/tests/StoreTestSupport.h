#pragma once

#include "ReportRecorder.h"
#include "runtime/ProtocolManager.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace korvanta::test {

// Collects every report of the channel while it lives, with every report type admitted, and sends
// database error files into a folder of the test's own.
class ReportRecorder {
public:
    explicit ReportRecorder(const QString& dbErrorFolder);
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // The texts of the reports of one type, in order.
    QStringList Texts(TProtocolType type) const;
    // The contents of the database error files, oldest first.
    QStringList DBErrorFiles() const;
    void Clear() { m_recorder.Clear(); }

private:
    TProtocolTypes m_savedTypes;
    TReportRecorder m_recorder;
    QString m_dbErrorFolder;
};

// The statements a connection runs, as written (with their placeholders). Must end before the
// connection is closed.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3* db);
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    QStringList statements;

private:
    sqlite3* m_db;
};

// The bytes of an annotated hex fixture in tests/data: lines that start with "#" are comments,
// blanks and line ends are ignored.
QByteArray HexFixture(const QString& name);

// Runs a statement on the file with the bare C API (no layer of ours); the first column of every
// row, as text. Fails the test on error.
QStringList QueryColumn(const QString& fileName, const QString& sql);
// Runs statements on the file with the bare C API; fails the test on error.
void ExecScript(const QString& fileName, const QString& sql);

} // namespace korvanta::test
