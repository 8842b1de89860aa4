/*
 * Runs the client's start sequence inside the test process and checks the global state it leaves
 * behind. A test first places files in a temporary program folder, intact ones saved by the
 * program's own classes or damaged ones written as raw bytes, then calls Initialise with the
 * argument list and that folder. The results are read from the global managers, the logger, the
 * recorded reports and the messages shown. Those globals outlive a test, so a test that changes
 * one has to put it back.
 */
#include "ClientStartUp.h"
#include "DBEngine.h"
#include "KorvantaClientUtils.h"
#include "billing/AddOn.h"
#include "billing/FuertherVertrag.h"
#include "billing/Netzbestandsliste.h"
#include "exchange/KorvantaFormManager.h"
#include "link/StartHandler.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "window/InterRunManager.h"

#include "ReportRecorder.h"
#include "ScopedHome.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A portable program folder and a home of its own.
class ClientStart : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: home has to stand before
    // scopedHome and xdgRuntime, whose initialisers read its path.
    QTemporaryDir home;
    QTemporaryDir programRoot;
    test::ScopedHome scopedHome{home.path()};
    test::ScopedEnvironmentVariable xdgRuntime{"XDG_RUNTIME_DIR", QFile::encodeName(home.path())};
    QString program;
    std::vector<QString> shown;

    void SetUp() override {
        program = programRoot.path() + QStringLiteral("/KorvantaClient");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        // Messages are collected in shown instead of being put on the screen. The handler holds a
        // pointer to this fixture, so TearDown must remove it before the fixture is destroyed.
        ShellManager().OnShowMessage = [this](const QString& text) { shown.push_back(text); };
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        ResetLogger();
    }
    QString database(const char* name) const {
        return program + QStringLiteral("/Database/") + QLatin1String(name);
    }
};

TEST_F(ClientStart, SetsTitlesStartParameterAndTraceAndLaysOutTheFolders) {
    // The log file's presence in the program folder is the marker that switches the trace on; the
    // test below starts without it and finds the logger inactive. The temporary QFile closes at
    // the end of the statement and leaves an empty file.
    QFile(program + QStringLiteral("/KorvantaClient.log")).open(QIODevice::WriteOnly);
    TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient"), QStringLiteral("Befundversand;a.gdt")},
                       program);
    EXPECT_EQ(ApplicationTitle, QStringLiteral("Korvanta Derudi Client"));
    EXPECT_EQ(ApplicationSubFolder, QStringLiteral("/Client"));
    EXPECT_EQ(ApplicationVersion, QString()); // the file carries no version record
    // Only stored: the main window splits it.
    EXPECT_EQ(StartHandler().Startparameter(), QStringLiteral("Befundversand;a.gdt"));
    EXPECT_EQ(LoggerProtocolTypes.load(), 894);
    EXPECT_TRUE(Logger().Active());
    const QStringList rows = Logger().Rows();
    // The start writes a rule of 75 dashes and its start line right after it. Both iterators are
    // checked against the end first, since reading past the last row is undefined.
    const auto line = std::find_if(rows.begin(), rows.end(),
                                   [](const QString& row) { return row.contains(QString(75, u'-')); });
    ASSERT_NE(line, rows.end());
    ASSERT_NE(line + 1, rows.end());
    EXPECT_TRUE((line + 1)->contains(QStringLiteral("Start Korvanta Derudi Client...")));
    EXPECT_EQ(MyAppFolder, program);
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/Protocol")).isDir());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ClientStart, AFolderThatCannotBeMadeIsShownAndTheStartGoesOn) {
    // A plain file that already bears the folder's name keeps the folder from being made.
    QFile(program + QStringLiteral("/Reports")).open(QIODevice::WriteOnly);
    TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("Fehler bei der Erstellung eines Datei-Ordners... Ordner ") +
                            program + QStringLiteral("/Reports")));
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/Protocol")).isDir());
    EXPECT_FALSE(Logger().Active()); // no marker, no trace
}

TEST_F(ClientStart, AnUnreadableContractIsReportedAndTheOtherPracticeFilesLoad) {
    test::WriteFileBytes(database("FuertherVertrag.Bin"), "TFuertherVertrag kaputt");
    {
        // These objects exist only to write valid files and are gone before the start, so the
        // values checked below can have come only through the files.
        TAddOn addOn;
        addOn.SetBSNR(AnsiString("123456789"));
        ASSERT_TRUE(addOn.SaveToFile(database("AddOn.Bin")));
        TNetzbestandslisten lists;
        lists.Add()->SetKorvantaID(AnsiString("NBL1"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database/Netzbestandslisten")));
        ASSERT_TRUE(
            lists.SaveToFile(program + QStringLiteral("/Database/Netzbestandslisten/Netzbestandsliste.Bin")));
    }
    // The recorder has to exist before Initialise, because the reports are raised during the
    // start.
    test::TReportRecorder reports;
    TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
    EXPECT_EQ(KorvantaClientManager().GetFuertherVertragBinFile(), database("FuertherVertrag.Bin"));
    // After the failed load the contract holds its default and does not count as changed. Together
    // with the unaltered bytes checked below, this shows that the start does not write over a file
    // it could not read.
    EXPECT_TRUE(FuertherVertrag().NurVorgabeZiffern());
    EXPECT_FALSE(FuertherVertrag().Changed);
    EXPECT_FALSE(reports.Reports().empty());
    EXPECT_EQ(test::ReadFileBytes(database("FuertherVertrag.Bin")), QByteArray("TFuertherVertrag kaputt"));
    EXPECT_EQ(AddOn().BSNR(), AnsiString("123456789"));
    ASSERT_EQ(Netzbestandslisten().Count(), 1);
    EXPECT_EQ(Netzbestandslisten().Items(0)->KorvantaID(), AnsiString("NBL1"));
}

TEST_F(ClientStart, ADamagedAddOnFileIsReportedAndTheStartGoesOn) {
    test::WriteFileBytes(database("AddOn.Bin"), "TAddOn\x01\x02");
    test::TReportRecorder reports;
    TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
    EXPECT_TRUE(reports.Contains(ptError, database("AddOn.Bin")));
}

TEST_F(ClientStart, InstalledFormsJoinTheStartAndTheStoreKeepsExchangedForms) {
    {
        // A local manager produces the file of an earlier installation: one standard form with the
        // owner MANDANT, which the start must load into the global manager.
        TKorvantaFormManager installed;
        installed.SetActive(true);
        installed.CheckStandardFormular("MANDANT", "111111100", "999999901");
        ASSERT_TRUE(installed.SaveToFile(database("KorvantaForms.Bin")));
    }
    test::TReportRecorder reports;
    TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
    EXPECT_EQ(DBEngine().KorvantaFormClass.MetaObject, &TKorvantaForm::staticMetaObject);
    EXPECT_TRUE(KorvantaFormManager().Active());
    ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->GetItem(0)->OwnerID(), AnsiString("MANDANT"));
    EXPECT_FALSE(KorvantaFormManager().Changed);

    // The global manager still holds the form from the first start. Without clearing it, the count
    // of 0 after the second start could not show that the damaged file brought nothing in.
    KorvantaFormManager().KorvantaForms()->Clear();
    test::WriteFileBytes(database("KorvantaForms.Bin"), "TKorvantaFormManager kaputt");
    TClientStartUp again;
    again.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
    EXPECT_TRUE(reports.Contains(ptError, database("KorvantaForms.Bin")));
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 0);
    // The manager lives on after this test, so the active state taken from the file is switched
    // off again.
    KorvantaFormManager().SetActive(false);

    // A user-form script's failure becomes an error entry.
    InterRunManager().AddInterRunMsg(nullptr, nullptr, QStringLiteral("Edit1.OnClick Fehler im Skript"),
                                     true);
    // The message was added after the start had finished, so its arrival as an error shows that
    // the manager's messages reach the reports.
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Edit1.OnClick Fehler im Skript")));
    ResetInterRunManager();
}

} // namespace
