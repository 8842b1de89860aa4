/*
 * Checks the file paths that TKorvantaClientManager hands out, each against a data tree built for
 * that test. A table pairs most getters with the path expected below the tree's root and runs them
 * through one parameterised test. The separate tests cover what a fixed pair can't: service mode,
 * the computer's name in the path, the quarter of a date, and the roster getters that create their
 * folder. A report recorder catches the messages that go with the last of these.
 */
#include "KorvantaClientUtils.h"

#include "DataTree.h"
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "os/ComputerUtils.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// std::function gives all getters one shape, so those that need a window name or a date are
// wrapped in a lambda with that argument fixed. The name becomes part of the test's name and must
// be unique and made of letters, digits or underscores.
struct FileNameCase {
    const char* name;
    std::function<QString(const TKorvantaClientManager&)> getter;
    const char* relative; // below the data tree's root
};

class DataFileName : public ::testing::TestWithParam<FileNameCase> {
protected:
    // Built anew for each case, so no folder left by one getter can hide what another does.
    TDataTree tree;
};

// An empty window name gives the plain SearchOptions.Bin; otherwise the name is inserted before
// the extension. 15 November 2022 lies in the fourth quarter, hence "2022-4". Most files lie in
// Database, but the system key is at the root and the client's local options are in Registry. A
// new getter needs one more line here.
const FileNameCase fileNameCases[] = {
    {"SearchOptionsOfTheMainWindow", [](auto& m) { return m.GetSearchOptionsBinFile({}); },
     "Database/SearchOptions.Bin"},
    {"SearchOptionsOfAWindow",
     [](auto& m) { return m.GetSearchOptionsBinFile(QStringLiteral("Participants")); },
     "Database/SearchOptionsParticipants.Bin"},
    {"System", [](auto& m) { return m.GetSystemBinFile(); }, "System/System.Bin"},
    {"SystemKey", [](auto& m) { return m.GetSystemKeyFile(); }, "SystemKey.txt"},
    {"Options", [](auto& m) { return m.GetOptionsBinFile(); }, "Database/Options.Bin"},
    {"OptionsSV", [](auto& m) { return m.GetOptionsSVBinFile(); }, "Database/OptionsSV.Bin"},
    {"LocalOptionsOfTheClient", [](auto& m) { return m.GetLocalOptionsBinFile(); },
     "Registry/LocalOptions.Bin"},
    {"KorvantaInterface", [](auto& m) { return m.GetKorvantaInterfaceBinFile(); },
     "Database/KorvantaInterface.Bin"},
    {"UpdateOptions", [](auto& m) { return m.GetUpdateOptionsBinFile(); }, "Database/UpdateOptions.Bin"},
    {"KorvantaForms", [](auto& m) { return m.GetKorvantaFormsBinFile(); }, "Database/KorvantaForms.Bin"},
    {"UserFormsControlPanel", [](auto& m) { return m.GetUserFormsControlPanelBinFile(); },
     "Database/UserFormsControlPanel.Bin"},
    {"FuertherVertrag", [](auto& m) { return m.GetFuertherVertragBinFile(); },
     "Database/FuertherVertrag.Bin"},
    {"MedicalDataTypeCatalog", [](auto& m) { return m.GetMedicalDataTypeCatalogBinFile(); },
     "Database/MedicalDataTypeCatalog.Bin"},
    {"DiagnoseKatalogItems", [](auto& m) { return m.GetDiagnoseKatalogItemsBinFile(); },
     "Database/DiagnoseKatalogItems.Bin"},
    {"ZiffernKatalogItems", [](auto& m) { return m.GetZiffernKatalogItemsBinFile(); },
     "Database/ZiffernKatalogItems.Bin"},
    {"KorvantaFormGroups", [](auto& m) { return m.GetKorvantaFormGroupsBinFile(); },
     "Database/KorvantaFormGroups.Bin"},
    {"Mandanten", [](auto& m) { return m.GetMandantenBinFile(); }, "Database/Mandanten.Bin"},
    {"LocalBindings", [](auto& m) { return m.GetLocalBindingsBinFile(); }, "Database/LocalBindings.Bin"},
    {"AddOn", [](auto& m) { return m.GetAddOnBinFile(); }, "Database/AddOn.Bin"},
    {"QuarterOfARosterList",
     [](auto& m) { return m.GetNetzbestandsQuartalBlobBinFile(EncodeDate(2022, 11, 15)); },
     "Database/Netzbestandslisten/2022-4.Bin"},
    {"QuarterOfARosterDifferenceList",
     [](auto& m) { return m.GetNetzbestandsDifferenzQuartalBlobBinFile(EncodeDate(2022, 11, 15)); },
     "Database/Netzbestandslisten/2022-4Differenz.Bin"},
};

} // namespace

// The two quarter getters are among the cases: they name a file inside the roster folder, and that
// folder must still be missing afterwards.
TEST_P(DataFileName, LiesInItsFolderAndTouchesNothing) {
    EXPECT_EQ(GetParam().getter(KorvantaClientManager()), tree.Path(QString::fromUtf8(GetParam().relative)));
    // Only the roster-list getters look at the disk.
    EXPECT_FALSE(QFileInfo::exists(tree.Path(QStringLiteral("Database/Netzbestandslisten"))));
}

// The generator uses the case's own name in place of a running number, so a failure shows which
// getter is meant.
INSTANTIATE_TEST_SUITE_P(KorvantaClientManager, DataFileName, ::testing::ValuesIn(fileNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KorvantaClientManager, TheServiceKeepsItsLocalOptionsInTheDatabaseFolder) {
    TDataTree tree;
    // ServiceMode is a global switch that the getter consults at the call: a client gets
    // Registry/LocalOptions.Bin, the service the same file name in Database.
    ServiceMode = true;
    EXPECT_EQ(KorvantaClientManager().GetLocalOptionsBinFile(),
              tree.Path(QStringLiteral("Database/LocalOptions.Bin")));
}

TEST(KorvantaClientManager, DateJumpSettingsLieInTheComputersRegistryFolderWhichIsNotCreated) {
    TDataTree tree;
    const QString computer = GetComputerNameCached();
    // With an empty name the last check would look at the Registry folder itself and the expected
    // path would hold two slashes, so the test stops here instead.
    ASSERT_FALSE(computer.isEmpty());
    EXPECT_EQ(KorvantaClientManager().GetZeitsprungFileName(QStringLiteral("MainForm")),
              tree.Path(QStringLiteral("Registry/") + computer + QStringLiteral("/ZeitsprungMainForm.Bin")));
    EXPECT_FALSE(QFileInfo::exists(tree.Path(QStringLiteral("Registry/") + computer)));
}

TEST(KorvantaClientManager, QuarterTextsFollowTheCalendarQuarter) {
    TDataTree tree;
    // Fixes today at 1 August 2024, in the third quarter, so that the case with day 0 has a
    // constant answer, "2024-3". The clock is in force while useClock lives.
    TFakeClock clock(QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
    const ScopedClock useClock(clock);
    // The cases sit on the edges of quarters: the last millisecond of 31 March still belongs to
    // the first and 1 April starts the second. A date rounded up to the next day would fail the
    // second case.
    const struct {
        double day;
        const char* name;
    } cases[] = {
        {EncodeDate(2023, 1, 1), "2023-1"},
        {EncodeDate(2023, 3, 31) + EncodeTime(23, 59, 59, 999), "2023-1"},
        {EncodeDate(2023, 4, 1), "2023-2"},
        {EncodeDate(2023, 5, 17), "2023-2"},
        {EncodeDate(2023, 12, 31), "2023-4"},
        {0, "2024-3"}, // today
    };
    const QString folder = tree.Path(QStringLiteral("Database/Netzbestandslisten/"));
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // Both getters must derive the same quarter text from a date and differ only in the
        // "Differenz" suffix.
        EXPECT_EQ(KorvantaClientManager().GetNetzbestandsQuartalBlobBinFile(c.day),
                  folder + name + QStringLiteral(".Bin"));
        EXPECT_EQ(KorvantaClientManager().GetNetzbestandsDifferenzQuartalBlobBinFile(c.day),
                  folder + name + QStringLiteral("Differenz.Bin"));
    }
}

TEST(KorvantaClientManager, RosterListGettersCreateTheirFolderOnce) {
    TDataTree tree;
    TReportRecorder reports;
    // Detail messages have to be switched on, or the one about creating the folder might not be
    // delivered. fetch_or returns the set as it was before, which is kept for the last line.
    const TProtocolTypes delivered = ProtocolTypes.fetch_or(TProtocolTypes(1u << ptInfoDetail));
    const QString folder = tree.Path(QStringLiteral("Database/Netzbestandslisten"));
    EXPECT_EQ(KorvantaClientManager().GetNetzbestandslistenBinFile(),
              folder + QStringLiteral("/Netzbestandsliste.Bin"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Verzeichnis ") + folder +
                                                   QStringLiteral(" wird erstellt...")));
    // Without clearing, the message of the first call would still be there. The second getter is a
    // different one but shares the folder, finds it in place and so reports nothing.
    reports.Clear();
    EXPECT_EQ(KorvantaClientManager().GetNetzbestandsDifferenzlistenBinFile(),
              folder + QStringLiteral("/NetzbestandsDifferenzliste.Bin"));
    EXPECT_TRUE(reports.Reports().empty());
    // The checks above are all EXPECT, so this line is reached even when one of them fails and
    // other tests get the former setting back.
    ProtocolTypes = delivered;
}

TEST(KorvantaClientManager, ARosterFolderThatCannotBeCreatedIsReportedAndTheNameStillGiven) {
    TDataTree tree;
    TReportRecorder reports;
    // A file where the folder should be.
    WriteFileBytes(tree.Path(QStringLiteral("Database/Netzbestandslisten")), "x");
    const QString folder = tree.Path(QStringLiteral("Database/Netzbestandslisten"));
    // The getter still returns the full name when the folder can't be made, so a returned path is
    // no promise that its folder exists; the failure shows in the error report.
    EXPECT_EQ(KorvantaClientManager().GetNetzbestandsDifferenzlistenBinFile(),
              folder + QStringLiteral("/NetzbestandsDifferenzliste.Bin"));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Verzeichnis ") + folder +
                                              QStringLiteral(" kann nicht erstellt werden!")));
}
