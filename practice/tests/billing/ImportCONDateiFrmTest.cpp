// The CON import window: the file choice, the viewer it opens with its five callbacks, the import
// from the viewer, and the roster lists it gives back when it closes.
#include "billing/ImportCONDateiFrm.h"
#include "CONDateiImportFixture.h"
#include "PracticeWindowsTest.h"
#include "billing/BDTStatistikFrm.h"
#include "billing/BDTViewerFrm.h"
#include "billing/BDT_Statistik.h"
#include "widgets/Memo.h"

#include <QFileInfo>
#include <QTest>

#include <tuple>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Two patient records and the closing record con9. Muster has a birth date in 3103 and a fee
// number on 5 January 2016; Späth has neither, so the tests also cover a record with these fields
// missing. The two insurance numbers in 3119 are the ones the roster look-ups use.
QByteArray zweiPatienten() {
    return CONKopf() + CONDatei({{"8000", "0101"},
                                 {"3000", "4711"},
                                 {"3101", "Muster"},
                                 {"3102", "Max"},
                                 {"3103", "01021960"},
                                 {"3119", "A123456789"},
                                 {"5000", "05012016"},
                                 {"5001", "03000"},
                                 {"8000", "0101"},
                                 {"3000", "4712"},
                                 {"3101", "Späth"},
                                 {"3102", "Eva"},
                                 {"3119", "B234567890"},
                                 {"8000", "con9"}});
}

// The windows of these tests never open a real file dialog: open() replaces ChooseFile with a
// fixed answer and notes the folder the dialog would have started in. The registry folder is moved
// into the test's own directory, so the tests do not touch the place that was set before.
class ImportCONDateiFrmTest : public CONDateiImportTree {
protected:
    void SetUp() override {
        CONDateiImportTree::SetUp();
        LoadShippedWords();
        // exchange sets the new folder and hands back the old one, which TearDown needs to restore
        // it.
        savedRegistry = std::exchange(RegistryFolder, dir.filePath(QStringLiteral("Registry")));
    }
    void TearDown() override {
        RegistryFolder = savedRegistry;
        CONDateiImportTree::TearDown();
    }
    // The window shown, its file dialog answering Antwort and recording the folder it opens in.
    std::unique_ptr<TfrmImportCONDatei> open(const QString& Antwort) {
        auto window = std::make_unique<TfrmImportCONDatei>(nullptr);
        // Antwort is captured by value because the callback runs after open() has returned. An
        // empty answer plays a cancelled dialog. The callback writes to the fixture, so a window
        // must not outlive it.
        window->ChooseFile = [this, Antwort](QWidget*, const QString& Folder) {
            chooserFolders << Folder;
            return Antwort;
        };
        window->Show();
        // EXPECT and not ASSERT: a function that returns a value cannot use the ASSERT macros.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    QString savedRegistry;
    QStringList chooserFolders;
};

TEST_F(ImportCONDateiFrmTest, TheFileChoiceRemembersItsFolderAndRefusesOtherTypes) {
    // The subfolder has to be there before the file is written into it.
    QDir().mkpath(dir.filePath(QStringLiteral("Abrechnung")));
    const QString pdf = datei(QStringLiteral("Abrechnung/quartal.pdf"), "%PDF");
    struct Fall {
        const char* name;
        QString antwort;
        QStringList messages;
        // The folder expected to be remembered. A cancelled dialog and a missing file leave it
        // empty; a file that exists sets it even when its type is refused.
        QString folder;
    };
    for (const Fall& fall :
         {Fall{"cancelled", QString(), {}, QString()},
          Fall{"a file that is not there", dir.filePath(QStringLiteral("weg.con")), {}, QString()},
          Fall{"another type", pdf, {QStringLiteral("Falscher Dateityp!")}, QFileInfo(pdf).absolutePath()}}) {
        SCOPED_TRACE(fall.name);
        // The messages pile up in the fixture, so they are cleared to compare each case by itself.
        messages.clear();
        auto window = open(fall.antwort);
        EXPECT_EQ(window->Text(), QStringLiteral("Import CON-Datei"));
        window->actImportExecute();
        EXPECT_EQ(messages, fall.messages);
        EXPECT_EQ(window->DefaultFolder, fall.folder);
        EXPECT_TRUE(window->RichEdit1->toPlainText().isEmpty());
        window->actCloseExecute();
    }
    // The folder of the last choice is where the next window's dialog opens.
    auto window = open(QString());
    window->actImportExecute();
    // This dialog is cancelled and the window is new, so the folder can just have come from the
    // refused PDF before it.
    EXPECT_EQ(chooserFolders.last(), QFileInfo(pdf).absolutePath());
}

TEST_F(ImportCONDateiFrmTest, TheViewerShowsTheAnalysedFileAndItsImportFillsTheLog) {
    // The roster names Muster's insurance number alone; that is why the viewer's look-up below
    // finds A123456789 and not B234567890.
    netzbestandsliste(D(2016, 3, 1), {"A123456789"});
    // The ending is in capitals here and in small letters in the roster test; the window takes
    // both.
    const QString name = datei(QStringLiteral("quartal.CON"), zweiPatienten());
    auto window = open(name);
    QString statistikDatei;
    bool viewerGesehen = false;
    // Set before actImportExecute(), which does not return until the viewer has closed. The
    // handler runs inside that call, so it may use the locals by reference.
    WhenModal<TfrmBDTViewer>([&](TfrmBDTViewer& Viewer) {
        viewerGesehen = true;
        EXPECT_TRUE(Viewer.CheckPatientsExist);
        EXPECT_EQ(Viewer.FileName, name);
        ASSERT_NE(window->CONDateiImport.BDT_Statistik(), nullptr)
            << "the analysis lives while the viewer shows";
        EXPECT_TRUE(Viewer.OnPatientExist(&Viewer, A("A123456789")));
        EXPECT_FALSE(Viewer.OnPatientExist(&Viewer, A("B234567890")));
        // The expected name is asked from Mandanten(), so the test checks that the callback gives
        // the same answer and does not depend on the name itself.
        EXPECT_EQ(Viewer.OnGetNameOverBSNR(&Viewer, A("111111100")),
                  Mandanten().DisplayMandantOfBSNR(A("111111100")));
        EXPECT_EQ(Viewer.OnGetNameOverLANR(&Viewer, A("111111101")),
                  Mandanten().DisplayArztOfLANR(A("111111101")));

        // The statistics window opens on top of the viewer, so its handler is set inside the
        // viewer's handler, just before the action. It must close the window, or
        // actStatistikExecute() would not return.
        WhenModal<TfrmBDTStatistik>([&](TfrmBDTStatistik& Statistik) {
            statistikDatei = Statistik.FileName;
            Statistik.Close();
        });
        Viewer.actStatistikExecute();
        // Import closes the viewer: the window's own call returns.
        Viewer.actImportPatientenExecute();
    });
    window->actImportExecute();
    // The checks on the viewer stand in its handler and would be skipped without a word if it
    // never opened; this flag makes that a failure.
    ASSERT_TRUE(viewerGesehen);
    EXPECT_EQ(statistikDatei, name);
    // Späth's line ends after her name because her record has no 3103.
    EXPECT_EQ(
        window->RichEdit1->toPlainText(),
        QStringLiteral("Quartal 1-2016\n\nMuster, Max 01.02.1960\nSpäth, Eva\n\n2 Patienten importiert..."));
    EXPECT_EQ(window->CONDateiImport.BDT_Statistik(), nullptr) << "dropped when the viewer has closed";
    EXPECT_EQ(window->DefaultFolder, QFileInfo(name).absolutePath());
    EXPECT_EQ(AddOn().Quartale()->QuartalOfDate(D(2016, 1, 1))->Patienten()->Count(), 2);
}

// A file cut off before its closing record is shown as far as it goes, with the word that it is
// incomplete; a whole one opens without a word.
TEST_F(ImportCONDateiFrmTest, AFileWithoutItsClosingRecordIsShownWithAWarning) {
    const QByteArray ganz = zweiPatienten();
    // The three characters before "8000con9" are the length at the start of that line. They are
    // cut off too, so the file ends after the last whole line and lacks the closing record, not
    // half of one.
    const QByteArray ohneAbschluss = ganz.left(ganz.lastIndexOf("8000con9") - 3);
    // Without this check a cut that missed the record would go unnoticed, and both cases would
    // read a file with its closing record.
    ASSERT_FALSE(ohneAbschluss.contains("con9"));
    for (const auto& [name, bytes, warned] :
         {std::tuple{"whole", ganz, false}, std::tuple{"cut off", ohneAbschluss, true}}) {
        SCOPED_TRACE(name);
        messages.clear();
        const QString file = datei(QStringLiteral("teil.CON"), bytes);
        auto window = open(file);
        bool viewerGesehen = false;
        WhenModal<TfrmBDTViewer>([&](TfrmBDTViewer& Viewer) {
            viewerGesehen = true;
            Viewer.Close();
        });
        window->actImportExecute();
        // Expected in both cases: the warning does not keep the viewer from opening.
        EXPECT_TRUE(viewerGesehen);
        EXPECT_EQ(messages,
                  warned ? QStringList{QStringLiteral("Die Datei ") + file +
                                       QStringLiteral(" ist unvollständig: ihr Abschlusssatz (con9) "
                                                      "fehlt. Angezeigt wird, was gelesen werden konnte.")}
                         : QStringList());
        window->actCloseExecute();
    }
}

TEST_F(ImportCONDateiFrmTest, ClosingGivesBackTheRosterListsItHeld) {
    TNetzbestandsliste* liste = netzbestandsliste(D(2016, 3, 1), {"A123456789"});
    TNetzbestandsliste* andere = netzbestandsliste(D(2015, 12, 1), {"A123456789"});
    // A plain QObject plays the other window: a hold on a list belongs to an object and a key,
    // here "1".
    QObject rosterFenster;
    ASSERT_TRUE(andere->LoadBlob(&rosterFenster, QStringLiteral("1")));

    auto window = open(datei(QStringLiteral("quartal.con"), zweiPatienten()));
    WhenModal<TfrmBDTViewer>([&](TfrmBDTViewer& Viewer) {
        // The look-up goes through the roster lists, so after the viewer has closed the window
        // still holds the one for March 2016.
        EXPECT_TRUE(Viewer.OnPatientExist(&Viewer, A("A123456789")));
        Viewer.Close();
    });
    window->actImportExecute();
    EXPECT_TRUE(liste->Loaded) << "held until the window closes";
    window->actCloseExecute();
    EXPECT_FALSE(liste->Loaded);
    EXPECT_TRUE(liste->RegisterList.empty());
    EXPECT_TRUE(andere->Loaded) << "another window's hold stays";
    EXPECT_EQ(andere->RegisterList.size(), 1u);
    // The test gives back its own hold, with the same object and key it loaded the list with.
    andere->UnLoadBlob(&rosterFenster, QStringLiteral("1"));
}

} // namespace
