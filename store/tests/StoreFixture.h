#pragma once

#include "FakeClock.h"
#include "SQLiteAccess.h"
#include "StoreTestSupport.h"
#include "text/DateUtils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {

// A new patient store in a folder of its own, opened with its tables, on a fake clock; every report
// is recorded.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        store.SQLiteManager.OnRetryWait = [](int) {};
        ASSERT_TRUE(store.OpenDatabase());
        ASSERT_TRUE(store.CheckTables());
        recorder.Clear();
    }
    void TearDown() override { store.CloseDatabase(); }

    double Now() const { return ToDateTime(clock.Now()); }
    // Now as an SQL number literal that reads back as the same double.
    QString NowLiteral() const { return QString::number(Now(), 'g', 17); }
    // The first column of every row of the statement, as text, through the bare C API.
    QStringList Column(const QString& sql) { return QueryColumn(store.DatabaseFileName(), sql); }
    // Runs statements through the bare C API, beside the store's own connection.
    void Exec(const QString& sql) { ExecScript(store.DatabaseFileName(), sql); }

    QTemporaryDir dir;
    TFakeClock clock;
    ScopedClock scopedClock{clock};
    ReportRecorder recorder{dir.filePath(QStringLiteral("Protocol/DBError"))};
    TSQLiteAccess store{dir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient")};
};

} // namespace korvanta::test
