#pragma once

#include "DBEngine.h"
#include "Defines.h"
#include "FakeClock.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "connection/KorvantaInterface.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {

// Network ids of the two practices of the fixtures: Anna Berger's and Jonas Keller's.
inline const AnsiString BergerID = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
inline const AnsiString KellerID = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

// The network interface on a temporary data tree: its database folder with an opened patient
// store, the exchange folders of the options below it, no tenants, a fake clock (2 March 2024,
// 14:03:07) and every report of every type recorded. Interface, store, options and tenants are put back
// after.
class InterfaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedOptions.Assign(&Options());
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        savedDatabaseFolder = DatabaseFolder;
        DatabaseFolder = Path(QStringLiteral("Database"));
        QDir().mkpath(DatabaseFolder);
        Options().SetKorvantaExportFolder(AnsiString(Path(QStringLiteral("Export"))));
        Options().SetDocumentsFolder(AnsiString(Path(QStringLiteral("Dokumente"))));
        Options().SetKorvantaImportFolder(AnsiString(Path(QStringLiteral("Import"))));
        Options().SetGDTImportFolder(AnsiString(Path(QStringLiteral("GDT"))));
        Options().SetWantDeleteKorvantaSendFolders(true);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        Mandanten().Clear();
        reports.Clear();
    }
    void TearDown() override {
        ResetKorvantaInterface();
        ResetDBEngine();
        Mandanten().Clear();
        Options().Assign(&savedOptions);
        DatabaseFolder = savedDatabaseFolder;
        ProtocolTypes = savedTypes;
    }

    QString Path(const QString& relative) const { return root.filePath(relative); }

    QTemporaryDir root;
    TFakeClock clock;
    ScopedClock scopedClock{clock};
    TReportRecorder reports;
    TOptions savedOptions;
    QString savedDatabaseFolder;
    TProtocolTypes savedTypes = 0;
};

} // namespace korvanta::test
