// The findings preview: its caption, the opening of form and file entries, and deleting with the
// store opened for it.
#include "DokumentenVorschauFrm.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "SQLiteAccess.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "WhenModal.h"
#include "link/StartHandler.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "transfer/VorschauDokument.h"

#include "Sqlite3Rows.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The default content for document(): just a header, a catalog object and a trailer.
const QByteArray VorschauTestPdf =
    "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";

// Anna Berger's record entries 11 to 13 in a closed store, the preview list naming them, and the
// desktop's opener a stand-in on the PATH that writes each file it is given into a log.
class DokumentenVorschauTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // The previous folder is kept for TearDown, because RegistryFolder is a global that
        // outlives the test.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        // Collects the messages for comparison. The handler captures this fixture, so TearDown has
        // to take it off again.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        QDir().mkpath(Path(QStringLiteral("Dokumente")));
        QDir().mkpath(Path(QStringLiteral("bin")));
        opener = Path(QStringLiteral("bin/xdg-open"));
        // Appends its first argument as one line to a log named after the script itself,
        // bin/xdg-open.log, which opened() reads.
        WriteFileBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
        // Without the execute permission the script would not be run when looked up on the PATH.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral(
            "insert into Patients (Inc, Nachname, Vorname, AISID) values (1, 'Berger', 'Anna', '4711')")));
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral(
            "insert into Karte (Inc, PatientenInc, Kuerzel, Text, Link) values (11, 1, 'B', 'a', 'a'), "
            "(12, 1, 'B', 'b', 'b'), (13, 1, 'B', 'c', 'c')")));
        // Asked while the store is open; the tests later read the file directly by this name.
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        // Each test starts with a closed store, so deleting has to open it and close it again.
        DBEngine().CloseDatabase();
        VorschauDokumente().Clear();
    }
    void TearDown() override {
        // A window that has already freed itself left the pointer null, and deleting null does
        // nothing.
        delete window.data();
        VorschauDokumente().Clear();
        // The start handler is shared between tests, so a form request left by one must not reach
        // the next.
        StartHandler().SetShowKorvantaFormOverAIS_DBLCLCK(false);
        StartHandler().SetKorvantaFormID(QString());
        StartHandler().SetPatientenInc(0);
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // Adds to the preview list only, not to the store. The number also sets the hour: entry 11 is
    // dated 1 March 2024, 11:00. A non-empty FormID makes it a form entry.
    void entry(int DBInc, const char* Text, const char* FileName, const char* FormID = "") {
        TVorschauDokument* d = VorschauDokumente().Add();
        d->SetPatientenInc(1);
        d->SetDBInc(DBInc);
        d->SetDateTime(EncodeDate(2024, 3, 1) + DBInc / 24.0);
        d->SetText(AnsiString(Text));
        d->SetFileName(AnsiString(FileName));
        d->SetFullFileName(AnsiString(Path(QStringLiteral("Dokumente/")) + QLatin1String(FileName)));
        d->SetKorvantaFormID(AnsiString(FormID));
    }
    void document(const char* Name, const QByteArray& Bytes = VorschauTestPdf) {
        WriteFileBytes(Path(QStringLiteral("Dokumente/")) + QLatin1String(Name), Bytes);
    }
    // The entries have to be added before this call; later ones appear only after a refresh.
    void show() {
        window = new TfrmDokumentenVorschau();
        window->PatientDisplayString = AnsiString("Berger, Anna");
        window->Show();
    }
    // Rows are counted from 0 in display order, not by entry number: with entries 11 to 13, {0, 2}
    // selects 11 and 13. The last match keeps the focus.
    void select(std::initializer_list<int> Rows) {
        TVirtualStringTree* tv = window->Tv;
        tv->ClearSelection();
        int i = 0;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node), ++i)
            if (std::find(Rows.begin(), Rows.end(), i) != Rows.end()) {
                tv->SetSelected(node, true);
                tv->SetFocusedNode(node);
            }
        // Called once the selection is complete, so the actions are set for the final rows.
        window->SetActions();
    }
    // Column 0 shows the entry number, so this gives the displayed rows in order.
    QStringList ids() const {
        QStringList result;
        for (PVirtualNode node = window->Tv->GetFirst(); node; node = window->Tv->GetNextSibling(node))
            result << window->Tv->Text(node, 0);
        return result;
    }
    QStringList opened() const {
        const QString log = opener + QStringLiteral(".log");
        // The log ends with a newline, and skipping empty parts keeps that from counting as
        // another path.
        return QString::fromUtf8(ReadFileBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    }
    // Must be called before the action that asks, because the message box blocks until it is
    // answered. The question is recorded before the click closes the box.
    void answer(QMessageBox::StandardButton Button) {
        WhenModal<QMessageBox>([this, Button](QMessageBox& Box) {
            questions << Box.text();
            Box.button(Button)->click();
        });
    }

    // Turns null by itself when the window is deleted, which lets a test see that it was freed and
    // keeps TearDown from deleting it twice.
    QPointer<TfrmDokumentenVorschau> window;
    QString opener;
    QString databaseFile;
    QString savedRegistry;
    QStringList messages;
    QStringList questions;
};

TEST_F(DokumentenVorschauTest, TheCaptionCountsTheRowsBeforeAndAfterDeletingTwoOfThree) {
    entry(11, "Formular", "f.mfm", "F-11");
    entry(12, "Labor", "labor.pdf");
    entry(13, "Röntgen", "thorax.jpg");
    show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Befunde zu Patient Berger, Anna  (3)"));
    EXPECT_EQ(ids(), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(window->Tv->Text(window->Tv->GetFirst(), 1), DateTimeToStr(EncodeDate(2024, 3, 1) + 11 / 24.0));
    // The last row is the one to open.
    ASSERT_NE(window->Tv->FocusedNode(), nullptr);
    EXPECT_EQ(window->Tv->Text(window->Tv->FocusedNode(), 0), QStringLiteral("13"));
    EXPECT_TRUE(window->actOpenDocument->Enabled());

    select({0, 2});
    // Answering No must change nothing. The selection survives as well: the second question below
    // counts two entries again without a new select().
    answer(QMessageBox::No);
    window->actDelete->Execute();
    EXPECT_EQ(ids().size(), 3);
    answer(QMessageBox::Yes);
    window->actDelete->Execute();
    EXPECT_EQ(questions, (QStringList{QStringLiteral("2 Einträge wirklich löschen?"),
                                      QStringLiteral("2 Einträge wirklich löschen?")}));
    EXPECT_EQ(ids(), QStringList{"12"});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Befunde zu Patient Berger, Anna  (1)"));
    // The rows must vanish from all three places: the tree, the shared preview list and the table
    // in the store.
    EXPECT_EQ(VorschauDokumente().Count(), 1);
    EXPECT_EQ(Sqlite3Rows(databaseFile, QStringLiteral("select Inc from Karte order by Inc")),
              QStringList{"12"});
    EXPECT_FALSE(DBEngine().Active()) << "the store is closed again";

    // Refreshed, the rest; its last row selected.
    entry(14, "Neu", "neu.pdf");
    // Entry 14 has no record in the store, so its row shows that the refresh reads the preview
    // list.
    window->actF5->Execute();
    EXPECT_EQ(ids(), (QStringList{"12", "14"}));
    EXPECT_EQ(window->Tv->SelectedCount(), 1);
    EXPECT_EQ(window->Tv->Text(window->Tv->GetFirstSelected(), 0), QStringLiteral("14"));
    EXPECT_EQ(window->Tv->Text(window->Tv->FocusedNode(), 0), QStringLiteral("14"));
}

TEST_F(DokumentenVorschauTest, ARowTheStoreKeepsStaysAndIsReported) {
    entry(11, "a", "a.pdf");
    entry(12, "b", "b.pdf");
    {
        // Opens the closed store for this block only. The trigger is part of the database file, so
        // it still applies when the window opens the store again.
        TDBEngineBracket bracket(DBEngine());
        // Makes the deletion of entry 11 fail, while that of 12 goes through.
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral("create trigger keep before delete on Karte when "
                                                      "old.Inc = 11 begin select raise(abort, 'gesperrt'); "
                                                      "end")));
    }
    show();
    select({0, 1});
    answer(QMessageBox::Yes);
    window->actDelete->Execute();
    // One refused row neither stops nor undoes the deletion of the other; only the deleted one
    // leaves the list.
    EXPECT_EQ(ids(), QStringList{"11"});
    EXPECT_EQ(VorschauDokumente().Count(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Befunde zu Patient Berger, Anna  (1)"));
    // Entry 13 was never in the preview list, so it stays in the store along with the refused 11.
    EXPECT_EQ(Sqlite3Rows(databaseFile, QStringLiteral("select Inc from Karte order by Inc")),
              (QStringList{"11", "13"}));
    EXPECT_TRUE(reports.Contains(
        ptError,
        QStringLiteral("TfrmDokumentenVorschau.actDeleteExecute... Eintrag 11 kann nicht gelöscht werden!")));
    // The selection is empty afterwards, even though the refused row is still shown.
    EXPECT_EQ(window->Tv->SelectedCount(), 0);
}

TEST_F(DokumentenVorschauTest, AFormGoesToTheMainWindowAndAFileOpensBeforeTheWindowCloses) {
    // Within this scope the lookup of xdg-open finds the script in bin. The script gets by with
    // what the shell itself provides.
    ScopedEnvironmentVariable path("PATH", QFile::encodeName(Path(QStringLiteral("bin"))));
    // No f.mfm is ever written: an entry with a form ID is handed over by that ID, not opened as a
    // file.
    entry(11, "Formular", "f.mfm", "F-11");
    entry(12, "Labor", "labor.pdf");
    document("labor.pdf");
    show();
    // Both kinds are selected together, so one call has to hand over the form and open the file.
    select({0, 1});
    window->actOpenDocument->Execute();
    EXPECT_TRUE(StartHandler().ShowKorvantaFormOverAIS_DBLCLCK());
    EXPECT_EQ(StartHandler().KorvantaFormID(), QStringLiteral("F-11"));
    EXPECT_EQ(StartHandler().PatientenInc(), 1);
    // The opener runs as a process of its own, so its log may appear only after Execute has
    // returned.
    ASSERT_TRUE(WaitUntil([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), QStringList{Path(QStringLiteral("Dokumente/labor.pdf"))});
    // Closed and freed.
    ASSERT_FALSE(window.isNull());
    // The window is freed by a deferred delete, which is delivered explicitly here. Until then the
    // object still exists, as the check before shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A practice system writes its links with "\\": the list shows them with "/".
TEST_F(DokumentenVorschauTest, TheFileNameColumnShowsSlashesWithoutTheLeadingSeparator) {
    entry(11, "Formular", "\\F-17.mfm", "F-11");
    entry(12, "Labor", "Befunde\\labor.pdf");
    // Only a single leading separator is dropped. The double one of a server path stays:
    // \\server\thorax.jpg is shown as //server/thorax.jpg.
    entry(13, "Röntgen", "\\\\server\\thorax.jpg");
    show();
    QStringList shown;
    for (PVirtualNode node = window->Tv->GetFirst(); node; node = window->Tv->GetNextSibling(node))
        shown << window->Tv->Text(node, 3);
    EXPECT_EQ(shown, (QStringList{"F-17.mfm", "Befunde/labor.pdf", "//server/thorax.jpg"}));
}

TEST_F(DokumentenVorschauTest, OnlyAViewableFileOfTheDocumentsFolderIsOpened) {
    ScopedEnvironmentVariable path("PATH", QFile::encodeName(Path(QStringLiteral("bin"))));
    const QString folder = Path(QStringLiteral("Dokumente"));
    // With or without a leading backslash, the link leads to the same file below the documents
    // folder.
    EXPECT_EQ(TfrmDokumentenVorschau::DocumentPath(QStringLiteral("\\x.pdf")),
              folder + QStringLiteral("/x.pdf"));
    EXPECT_EQ(TfrmDokumentenVorschau::DocumentPath(QStringLiteral("x.pdf")),
              folder + QStringLiteral("/x.pdf"));
    EXPECT_EQ(TfrmDokumentenVorschau::DocumentPath(QStringLiteral("sub\\x.pdf")),
              folder + QStringLiteral("/sub/x.pdf"));
    document("x.pdf");
    // This file exists, so its refusal is due to its kind, unlike fehlt.pdf, which is never
    // written.
    document("skript.sh", "#!/bin/sh\necho x\n");
    const struct {
        const char* link;
        // Empty for a link that must open, otherwise the name expected in the message: the full
        // path for a link inside the folder, the link as written for one leading out of it.
        QString refused;
    } rows[] = {
        {"\\x.pdf", QString()},
        {"x.pdf", QString()},
        {"skript.sh", folder + QStringLiteral("/skript.sh")},
        {"fehlt.pdf", folder + QStringLiteral("/fehlt.pdf")},
        {"..\\x.pdf", QStringLiteral("..\\x.pdf")},
        {"\\\\server\\x.pdf", QStringLiteral("\\\\server\\x.pdf")},
    };
    int i = 0;
    // Entries are added in table order, so the index of a row is also its index in the preview
    // list.
    for (const auto& row : rows)
        entry(++i, "Befund", row.link);
    show();
    QStringList refusals;
    for (const auto& row : rows) {
        // Emptied for each row, so that a message is matched to the link that caused it.
        messages.clear();
        // The result is false for opened and refused files alike, so the message and the opener's
        // log tell them apart.
        EXPECT_FALSE(window->DoOpenDocument(*VorschauDokumente().GetItem(int(&row - rows))));
        const QStringList expected = row.refused.isEmpty()
                                         ? QStringList()
                                         : QStringList{QStringLiteral("Das Dokument ") + row.refused +
                                                       QStringLiteral(" kann nicht geöffnet werden!")};
        EXPECT_EQ(messages, expected) << row.link;
    }
    // Just the first two links may reach the opener. Both name the same file, so the order in
    // which the two processes write does not matter.
    ASSERT_TRUE(WaitUntil([&] { return opened().size() == 2; }));
    EXPECT_EQ(opened(), (QStringList{folder + QStringLiteral("/x.pdf"), folder + QStringLiteral("/x.pdf")}));
    EXPECT_TRUE(window->isVisible()) << "files leave the window open";
}

} // namespace
