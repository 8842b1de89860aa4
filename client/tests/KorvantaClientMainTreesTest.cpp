/*
 * Drives the client's patient, record and document trees and its search bar against a real SQLite
 * store. Rows are written with SQL, the window's fill methods load them into the trees, and the
 * tests then read cells, hints, pictures and checks, or edit a row and read the database file
 * again. The store is closed between the steps, so window code that needs it has to open it and
 * leave it closed. The fills depend on shared state such as the active patient and the header's
 * sort column, which has to be set before them. Dialogs are modal, so the answer to one is armed
 * before the call that opens it.
 */
#include "ClientMainFixture.h"

#include "ActivePatient.h"
#include "EditPatientFrm.h"
#include "EditKarteItemFrm.h"
#include "FileIconList.h"
#include "ImageListIndexes.h"
#include "ImageManagerUtils.h"
#include "PickCheckTv.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "ZeitsprungUtils.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"

#include "FakeClock.h"
#include "Sqlite3Rows.h"
#include "WhenModal.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QMessageBox>

namespace korvanta {

namespace {

// A moment in March 2024 as the floating-point date that the store's columns and the node records
// hold.
double clientTreesTestDate(int Day, int Hour, int Minute) {
    return ToDateTime(QDateTime(QDate(2024, 3, Day), QTime(Hour, Minute)));
}

// Fixed notation with ten decimals keeps the time of day. The default of QString::number has six
// significant digits and would round away the fraction that holds it.
QString clientTreesTestSqlDate(int Day, int Hour, int Minute) {
    return QString::number(clientTreesTestDate(Day, Hour, Minute), 'f', 10);
}

// A started client with a store of its own; the rows of each table come from SQL, so that every
// field a list shows can be set.
class ClientMainTrees : public ClientMainFixture {
protected:
    // Filled by startWithStore, so rows() gives nothing useful before that call.
    QString databaseFile;

    void startWithStore() {
        startLoaded();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        // Closed, so that each step shows it opens the store itself and closes it again.
        DBEngine().CloseDatabase();
    }
    // Opens the store for one statement and gives it back afterwards. The assertion ends only this
    // helper, with the statement in the message, while the calling test goes on.
    void sql(const QString& Statement) {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ExecSql(Statement)) << Statement.toStdString();
    }
    // Reads the database file by its path and not through the window's engine, so it sees what was
    // really stored.
    QStringList rows(const QString& Sql) const { return test::Sqlite3Rows(databaseFile, Sql); }
    // Walks the top level in the order shown, so comparing a column checks the sorting together
    // with the texts.
    static QStringList column(TVirtualStringTree* Tv, TColumnIndex Column) {
        QStringList texts;
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node))
            texts << Tv->Text(node, Column);
        return texts;
    }
    // Counts from 0 in the order shown, so after a sort or a refill the same index can mean
    // another entry. Past the end it returns null.
    static PVirtualNode row(TVirtualStringTree* Tv, int Index) {
        PVirtualNode node = Tv->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = Tv->GetNextSibling(node);
        return node;
    }
    // Calls the window's hint handler directly, with no mouse pointer involved. The handler tells
    // the trees apart by its first argument, so this works for the document lists too.
    QString hint(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column) {
        vt::TVTTooltipLineBreakStyle style{};
        QString text;
        window->TvKarteGetHint(Tv, Node, Column, style, text);
        return text;
    }
    // The record tree has a handler of its own that can also name another image list. A null list
    // means the tree's own pictures, and an index still at -1 means that no picture was set.
    std::pair<int, TCustomImageList*> picture(TVirtualStringTree* Tv, PVirtualNode Node,
                                              TColumnIndex Column) {
        bool ghosted = false;
        int index = -1;
        TCustomImageList* list = nullptr;
        if (Tv == window->TvKarte)
            window->TvKarteGetImageIndexEx(Tv, Node, vt::TVTImageKind::ikNormal, Column, ghosted, index,
                                           list);
        else
            window->TvKarteGetImageIndex(Tv, Node, vt::TVTImageKind::ikNormal, Column, ghosted, index);
        return {index, list};
    }
    // Patient 1 with three record entries: a file, a form and one without a link.
    void storeRecord() {
        // The rows differ on purpose: row 1 has a time of day and an upper-case extension, row 2
        // has a form ID, row 3 has the date 0, no link and the AIS flag set, and row 4 has a
        // lower-case extension.
        sql(QStringLiteral(
            "insert into Patients (Inc, Nachname, Vorname, AISID) values (1, 'Berger', 'Anna', '7')"));
        sql(QStringLiteral("insert into Karte (PatientenInc, Datum, Kuerzel, Text, Link, KorvantaFormID, "
                           "KorvantaDocumentID, ImportToAIS) values "
                           "(1, %1, 'B', 'Befund', 'a.PDF', '', 'D1', 0), "
                           "(1, %2, 'F', 'Formular', 'f.frm', 'F1', '', 0), "
                           "(1, 0, 'T', 'Text', '', '', '', 1), "
                           "(1, %3, 'B', 'Befund 2', '\\b.pdf', '', '', 0)")
                .arg(clientTreesTestSqlDate(5, 14, 3))
                .arg(clientTreesTestSqlDate(6, 9, 0))
                .arg(clientTreesTestSqlDate(7, 9, 0)));
        // The received document behind row 1, joined to it by the ID D1. The test of the AIS box
        // checks that both follow the same edit.
        sql(QStringLiteral("insert into InputDocuments (DocumentKorvantaID, ImportToAIS) values ('D1', 0)"));
        // The record tree shows the active patient's entries, so the patient has to be set before
        // the fill at the end.
        ActivePatient().SetDBInc(1);
        ActivePatient().SetAISID("7");
        // In order of entry: the fill sorts by the header.
        window->TvKarte->Header()->SetSortColumn(0);
        window->TvKarte->Header()->SetSortDirection(vt::TSortDirection::sdAscending);
        window->FillTvKarte();
    }
};

// ---- Patient list ----

TEST_F(ClientMainTrees, PatientNumbersSortAsIntegersAndTiesKeepTheirOrder) {
    // As texts "12" would come before "9", but as integers it comes last. "A17" is no number and
    // sorts before both. The two patients with 9 stay in the order the fill gave them, "AuchNeun"
    // first.
    startWithStore();
    sql(QStringLiteral("insert into Patients (Nachname, AISID) values ('Zwoelf', '12'), ('Neun', '9'), "
                       "('Keine', 'A17'), ('AuchNeun', '9')"));
    window->FillTvPatienten(false);
    window->TvPatienten->SortTree(0, vt::TSortDirection::sdAscending);
    EXPECT_EQ(column(window->TvPatienten, 1),
              (QStringList{QStringLiteral("Keine"), QStringLiteral("AuchNeun"), QStringLiteral("Neun"),
                           QStringLiteral("Zwoelf")}));
    // The fill opened the store itself and has to leave it closed.
    EXPECT_FALSE(DBEngine().Active());
}

// The active patient is the second row, so a selection left on the first would show. A count of 1
// also rules out both rows being selected. Patient 2 has a KorvantaID and gets picture 64, patient
// 1 gets 1, and only in column 0.
TEST_F(ClientMainTrees, TheActivePatientsRowIsSelectedAfterTheFirstAndThePicturesTellTheNetworkPatients) {
    startWithStore();
    sql(QStringLiteral(
        "insert into Patients (Inc, Nachname, KorvantaID) values (1, 'A', ''), (2, 'B', 'K2')"));
    ActivePatient().SetDBInc(2);
    window->FillTvPatienten(true);
    TVirtualStringTree* tv = window->TvPatienten;
    EXPECT_EQ(tv->GetFirstSelected(), row(tv, 1));
    EXPECT_EQ(tv->SelectedCount(), 1);
    EXPECT_EQ(picture(tv, row(tv, 0), 0).first, 1);
    EXPECT_EQ(picture(tv, row(tv, 1), 0).first, 64);
    EXPECT_EQ(picture(tv, row(tv, 1), 1).first, -1);
}

// LastSelectedNode remembers the row that last started a change. Focus on that same row does
// nothing, while another row is stored there and switches the timer on.
TEST_F(ClientMainTrees, ANewPatientRowStartsThePatientChangeAndTheSameRowDoesNot) {
    startWithStore();
    sql(QStringLiteral("insert into Patients (Nachname) values ('A'), ('B')"));
    window->FillTvPatienten(false);
    TVirtualStringTree* tv = window->TvPatienten;
    // Switched off first, so that a timer found enabled later was enabled by the handler.
    window->TimerChangePatient->SetEnabled(false);
    ActivePatient().LastSelectedNode = row(tv, 1);
    window->TvKarteFocusChanged(tv, row(tv, 1), 0);
    EXPECT_FALSE(window->TimerChangePatient->Enabled());
    window->TvKarteFocusChanged(tv, row(tv, 0), 0);
    EXPECT_TRUE(window->TimerChangePatient->Enabled());
    EXPECT_EQ(ActivePatient().LastSelectedNode, row(tv, 0));
    // The record tree's focus changes are no patient's.
    window->TimerChangePatient->SetEnabled(false);
    // The node differs from the remembered one, so only the sender can be the reason why nothing
    // starts.
    window->TvKarteFocusChanged(window->TvKarte, row(tv, 1), 0);
    EXPECT_FALSE(window->TimerChangePatient->Enabled());
}

TEST_F(ClientMainTrees, TheChosenSearchRowSelectsItsPatientAndEmptiesTheEditQuietly) {
    startWithStore();
    sql(QStringLiteral("insert into Patients (Inc, Nachname, Vorname) values (1, 'Adler', 'Eva'), "
                       "(2, 'Berger', 'Anna')"));
    window->FillTvPatienten(false);
    TTvSearchEdit* edit = window->TvSearchEditPatient;
    int changes = 0;
    // The counter takes the place of the edit's own change handler. That is why the window's
    // handler is called by hand further down.
    edit->OnChange = [&changes](QObject*) { ++changes; };
    const TBinaryRows& grid = *edit->BinaryGrid->BinaryRows();
    int berger = -1;
    // The search grid has its own order, so the patient's row is looked up by the database key and
    // not assumed.
    for (int i = 0; i < grid.Count(); ++i)
        if (grid.GetItem(i)->GetIntEx(AnsiString("DBInc")) == 2)
            berger = i;
    ASSERT_GE(berger, 0);
    edit->ChangeItemIndex(berger);
    // Choosing the row may already have counted a change. From here on only the emptying of the
    // edit could add one, and it must not.
    changes = 0;
    window->TvSearchEditPatientChange(edit);
    TVirtualStringTree* tv = window->TvPatienten;
    ASSERT_NE(tv->GetFirstSelected(), nullptr);
    EXPECT_EQ(tv->GetNodeData<TPatientNodeRecord>(tv->GetFirstSelected())->Inc, 2);
    // The row is selected but the list does not take the keyboard focus.
    EXPECT_FALSE(tv->hasFocus());
    EXPECT_TRUE(edit->Text().isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(ClientMainTrees, ThePatientSearchReadsSurnameCommaFirstNameAsTwoPrefixes) {
    startWithStore();
    sql(QStringLiteral(
        "insert into Patients (Nachname, Vorname) values ('Berger', 'Anna'), ('Berger', 'Max'), "
        "('Adler', 'Anna'), ('Bergmann', 'Annika'), ('Mueller', 'Hans')"));
    window->FillTvPatienten(false);
    TTvSearchEdit* edit = window->TvSearchEditPatient;
    // "berg,an" needs both prefixes, so Berger Max drops out by his first name. "berger, an"
    // allows a space after the comma and loses Bergmann, which does not start with "berger".
    // "mü,h" finds Mueller, so the umlaut matches its spelling with "ue".
    const struct {
        const char* Text;
        QStringList Shown;
    } cases[] = {
        {"berg,an", {QStringLiteral("Berger Anna"), QStringLiteral("Bergmann Annika")}},
        {"berger, an", {QStringLiteral("Berger Anna")}},
        {"berger", {QStringLiteral("Berger Anna"), QStringLiteral("Berger Max")}},
        {"mü,h", {QStringLiteral("Mueller Hans")}},
        // A first name alone is no surname.
        {"anna", {}},
    };
    for (const auto& c : cases) {
        // Sets the text without raising a change and then runs the search itself, so no delay has
        // to be waited for.
        edit->SetTextOhneChange(QString::fromUtf8(c.Text));
        edit->DoInkrementelleSuche();
        TVirtualStringTree* pick = edit->PickTv();
        QStringList shown;
        // Only the visible rows of the pick list count, because the search hides those that do not
        // match. The names are sorted afterwards, so the list's order does not matter here.
        for (PVirtualNode node = pick->GetFirstVisible(); node; node = pick->GetNextVisible(node))
            shown << pick->Text(node, 0) + QLatin1Char(' ') + pick->Text(node, 1);
        shown.sort();
        EXPECT_EQ(shown, c.Shown) << c.Text;
    }
}

// ---- Record tree ----

TEST_F(ClientMainTrees, RecordCellsHintsAndPictures) {
    startWithStore();
    storeRecord();
    TVirtualStringTree* tv = window->TvKarte;
    ASSERT_EQ(tv->RootNodeCount(), 4);
    // The date 0 stands for no date and shows as an empty cell.
    EXPECT_EQ(column(tv, 1), (QStringList{QStringLiteral("05.03.2024"), QStringLiteral("06.03.2024"),
                                          QString(), QStringLiteral("07.03.2024")}));
    EXPECT_EQ(column(tv, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("4")}));
    // The cell shows only the day, and the hint adds the time. For the link column the hint is the
    // link itself.
    EXPECT_EQ(hint(tv, row(tv, 0), 1), QStringLiteral("05.03.2024 14:03"));
    EXPECT_EQ(hint(tv, row(tv, 0), 4), QStringLiteral("a.PDF"));
    EXPECT_EQ(hint(tv, row(tv, 0), 5), QString());

    // The tree's own pictures for a form and for no link; a file's icon from the file-icon list.
    const auto form = picture(tv, row(tv, 1), 4);
    const auto none = picture(tv, row(tv, 2), 4);
    EXPECT_EQ(form, std::make_pair(ImageIndexFormBlue, static_cast<TCustomImageList*>(nullptr)));
    EXPECT_EQ(none, std::make_pair(ImageIndexNothing, static_cast<TCustomImageList*>(nullptr)));
    // The picture helper starts with -1. If one of these constants were -1, the comparison above
    // would pass even if the handler had set nothing.
    EXPECT_NE(ImageIndexFormBlue, -1);
    EXPECT_NE(ImageIndexNothing, -1);
    // "a.PDF" and "\b.pdf" have to give the same icon from the same list, so the case of the
    // extension makes no difference.
    const auto upper = picture(tv, row(tv, 0), 4);
    const auto lower = picture(tv, row(tv, 3), 4);
    EXPECT_EQ(upper.second, &FileIconList());
    EXPECT_EQ(upper, lower);

    // Three rows selected add their count to every hint, also an empty one; one row adds nothing.
    tv->ClearSelection();
    tv->SetSelected(row(tv, 0), true);
    EXPECT_EQ(hint(tv, row(tv, 0), 5), QString());
    tv->SetSelected(row(tv, 1), true);
    tv->SetSelected(row(tv, 2), true);
    // The count follows a line break even when the hint itself is empty, which is why this text
    // starts with one. A single selected row adds nothing.
    EXPECT_EQ(hint(tv, row(tv, 0), 5), QStringLiteral("\r\n3 Zeilen markiert"));
    EXPECT_EQ(hint(tv, row(tv, 0), 1), QStringLiteral("05.03.2024 14:03\r\n3 Zeilen markiert"));

    // A refill keeps the order the header shows.
    tv->Header()->SetSortDirection(vt::TSortDirection::sdDescending);
    window->FillTvKarte();
    EXPECT_EQ(column(tv, 0), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"),
                                          QStringLiteral("1")}));
}

TEST_F(ClientMainTrees, TheAISBoxSetsTheEntryAndItsReceivedDocumentAndOtherEditsChangeNothing) {
    // Set before the start, so that the import time written by the edit can be compared with a
    // known moment.
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 8), QTime(10, 0)));
    ScopedClock scopedClock(clock);
    startWithStore();
    storeRecord();
    TVirtualStringTree* tv = window->TvKarte;
    // Joins the flag and a yes-or-no for the date in one text: "1|1" is flagged with a date, "0|0"
    // neither. The exact time is checked in the node's record.
    const QString karte =
        QStringLiteral("select ImportToAIS||'|'||(LinkImportDatum > 0) from Karte where Inc = 1");
    const QString received = QStringLiteral("select ImportToAIS from InputDocuments");

    // One edit in column 5 changes three places: the node's record, the row in Karte and, through
    // D1, the received document.
    tv->OnNewText(tv, row(tv, 0), 5, QStringLiteral("Ja"));
    // A reference into the node's data, so the checks after the next edits read the current values
    // without fetching them again.
    const TKarteNodeRecord& entry = *tv->GetNodeData<TKarteNodeRecord>(row(tv, 0));
    EXPECT_TRUE(entry.ImportToAIS);
    EXPECT_DOUBLE_EQ(entry.LinkImportDatum, ToDateTime(clock.Now()));
    EXPECT_EQ(rows(karte), QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(rows(received), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(DBEngine().Active());

    tv->OnNewText(tv, row(tv, 0), 5, QStringLiteral("Nein"));
    EXPECT_FALSE(entry.ImportToAIS);
    // Taking the flag back also clears the date, so no import time remains for an entry that is
    // not flagged.
    EXPECT_EQ(entry.LinkImportDatum, 0);
    EXPECT_EQ(rows(karte), QStringList{QStringLiteral("0|0")});
    EXPECT_EQ(rows(received), QStringList{QStringLiteral("0")});

    QString message;
    // Armed before the edit, because the message box is modal and the edit returns only after it
    // has been closed.
    test::WhenModal<QMessageBox>([&message](QMessageBox& Box) {
        message = Box.text();
        Box.accept();
    });
    tv->OnNewText(tv, row(tv, 0), 3, QStringLiteral("Neu"));
    EXPECT_EQ(message, QStringLiteral("Änderung wird hier nicht berücksichtigt!"));
    EXPECT_EQ(entry.Text, QStringLiteral("Befund"));
    // Another tree's edit is not the record tree's business.
    window->TvKarteNewText(window->TvPatienten, row(tv, 0), 5, QStringLiteral("Ja"));
    EXPECT_FALSE(entry.ImportToAIS);
}

TEST_F(ClientMainTrees, TheCheckBoxShowsOnlyInTheAISColumnAndTheDateLinesPairEachRowWithTheNext) {
    startWithStore();
    storeRecord();
    TVirtualStringTree* tv = window->TvKarte;
    for (TColumnIndex column = 0; column < 7; ++column) {
        // Row 2 has the AIS flag set, so in column 5 the box is both visible and checked. Row 0 is
        // used below for the visible but unchecked box.
        TPickCheckCanVisibleAnswer answer;
        window->OnPickCheckTVCanVisible(window->PickCheckTv, tv, row(tv, 2), column, answer);
        EXPECT_EQ(answer.CanVisible, column == 5) << column;
        EXPECT_EQ(answer.IsChecked, column == 5) << column;
    }
    TPickCheckCanVisibleAnswer unchecked;
    window->OnPickCheckTVCanVisible(window->PickCheckTv, tv, row(tv, 0), 5, unchecked);
    EXPECT_FALSE(unchecked.IsChecked);

    // The record tree's date-change lines ask the window.
    ASSERT_NE(window->Zeitsprung, nullptr);
    EXPECT_EQ(window->Zeitsprung->FTv, tv);
    // Each row gives its own date and that of the row below. The row after index 1 has no date and
    // gives 0, but the pair still counts as ready. The last row has none below it, so it is not
    // ready.
    const struct {
        int Row;
        bool Ready;
        double Date1;
        double Date2;
    } cases[] = {
        {0, true, clientTreesTestDate(5, 14, 3), clientTreesTestDate(6, 9, 0)},
        {1, true, clientTreesTestDate(6, 9, 0), 0},
        {3, false, 0, 0},
    };
    for (const auto& c : cases) {
        // All three values start out wrong, the flag as the opposite of the expected one, so the
        // handler has to set every one of them, also where the expected dates are 0.
        double date1 = -1;
        double date2 = -1;
        bool ready = !c.Ready;
        window->Zeitsprung->OnGetNodeDates(tv, row(tv, c.Row), date1, date2, ready);
        EXPECT_EQ(ready, c.Ready) << c.Row;
        EXPECT_DOUBLE_EQ(date1, c.Date1) << c.Row;
        EXPECT_DOUBLE_EQ(date2, c.Date2) << c.Row;
    }
}

// ---- Document lists ----

class ClientMainDocuments : public ClientMainTrees {
protected:
    void storeDocuments() {
        // R1 is viewed, has a confirmation and a colour, R2 and R3 are plain, and R4 is already
        // imported. Each list can therefore be told apart by the IDs it shows.
        sql(QStringLiteral(
                "insert into InputDocuments (DocumentKorvantaID, ImportToAIS, Gesichtet, WantConfirmation, "
                "ConfirmedAt, Received, UserColor) values "
                "('R1', 0, 1, 1, %1, %2, 255), ('R2', 0, 0, 0, 0, %2, 0), ('R3', 0, 0, 0, 0, %2, 0), "
                "('R4', 1, 0, 0, 0, %2, 0)")
                .arg(clientTreesTestSqlDate(6, 8, 15))
                .arg(clientTreesTestSqlDate(5, 14, 3)));
        sql(QStringLiteral(
                "insert into OutputDocuments (DocumentKorvantaID, Sended, WantConfirmation, ConfirmedAt) "
                "values ('S1', %1, 0, 0), ('S2', %2, 1, %3)")
                .arg(clientTreesTestSqlDate(7, 9, 0))
                .arg(clientTreesTestSqlDate(5, 9, 0))
                .arg(clientTreesTestSqlDate(6, 9, 0)));
        // All four lists are filled after the rows exist, as writing with SQL does not refresh a
        // tree.
        window->FillTvImportierteDokumente();
        window->FillTvOffeneDokumente();
        window->FillTvGesichteteDokumente();
        window->FillTvVersendeteDokumente();
    }
    // Column 10 holds the document's ID in the lists of received documents. The sent list has it
    // in column 8, so this helper does not fit there.
    static QStringList checkedIDs(TVirtualStringTree* Tv) {
        QStringList ids;
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node))
            if (IsNodeChecked(node))
                ids << Tv->Text(node, 10);
        return ids;
    }
};

// The open list takes the documents not yet imported, so R4 is found only in the imported one. The
// viewed list goes by the viewed flag, which is why R1 appears twice.
TEST_F(ClientMainDocuments, EachListShowsItsDocumentsWithTheirFlagsDatesAndPictures) {
    startWithStore();
    storeDocuments();
    EXPECT_EQ(column(window->TvOffeneDokumente, 10),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(column(window->TvImportierteDokumente, 10), QStringList{QStringLiteral("R4")});
    // A viewed open document is in both lists, checked in both.
    EXPECT_EQ(checkedIDs(window->TvOffeneDokumente), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(checkedIDs(window->TvGesichteteDokumente), QStringList{QStringLiteral("R1")});

    TVirtualStringTree* open = window->TvOffeneDokumente;
    PVirtualNode r1 = row(open, 0);
    PVirtualNode r2 = row(open, 1);
    EXPECT_EQ(open->Text(r1, 3), QStringLiteral("05.03.2024 14:03"));
    EXPECT_EQ(open->Text(r1, 2), QStringLiteral("06.03.2024 08:15"));
    EXPECT_EQ(open->Text(r2, 2), QString());
    EXPECT_EQ(hint(open, r1, 0), QStringLiteral("Gesichtet"));
    EXPECT_EQ(hint(open, r1, 1), QStringLiteral("Lesebestätigung erwartet"));
    EXPECT_EQ(hint(open, r2, 1), QString());
    EXPECT_EQ(hint(open, r1, 5), QString());
    // Picture 82 marks a wanted confirmation and 83 one that has come. R1 has both, R2 neither,
    // and the flag column has no picture of its own.
    const struct {
        PVirtualNode Node;
        TColumnIndex Column;
        int Picture;
    } pictures[] = {{r1, 1, 82}, {r1, 2, 83}, {r2, 1, -1}, {r2, 2, -1}, {r1, 0, -1}};
    for (const auto& p : pictures)
        EXPECT_EQ(picture(open, p.Node, p.Column).first, p.Picture) << p.Column;

    // A user colour replaces the alternating colour; 0 keeps it.
    open->SetDefaultText(QStringLiteral("1"));
    TCanvas canvas;
    // Colour and action start with other values than those expected, so the handler has to set
    // both for the coloured row and for the plain one.
    for (const auto& [node, expected] : {std::pair{r1, TColor(255)}, std::pair{r2, TvOddRowColor}}) {
        TColor color = 0;
        TItemEraseAction action = eaDefault;
        window->TvKarteBeforeItemErase(open, canvas, node, QRect(), color, action);
        EXPECT_EQ(color, expected);
        EXPECT_EQ(action, eaColor);
    }

    // The sent list: its send time first; no confirmation leaves "L" and "LB" empty.
    TVirtualStringTree* sent = window->TvVersendeteDokumente;
    // S2 was sent on the 5th and S1 on the 7th, so sorting by time reverses the order in which
    // they were stored.
    sent->SortTree(0, vt::TSortDirection::sdAscending);
    EXPECT_EQ(column(sent, 8), (QStringList{QStringLiteral("S2"), QStringLiteral("S1")}));
    PVirtualNode s1 = row(sent, 1);
    EXPECT_EQ(sent->Text(s1, 0), QStringLiteral("07.03.2024 09:00"));
    EXPECT_EQ(sent->Text(s1, 2), QString());
    EXPECT_EQ(picture(sent, s1, 1).first, -1);
    EXPECT_EQ(picture(sent, s1, 2).first, -1);
    EXPECT_EQ(picture(sent, row(sent, 0), 1).first, 82);
    EXPECT_EQ(picture(sent, row(sent, 0), 2).first, 83);
}

// The same call to SetCheckState is made twice with several rows selected. It changes one row
// after no click and all of them after a Ctrl click, so the difference comes from the modifier of
// the last click.
TEST_F(ClientMainDocuments, TheViewedFlagGoesToTheSelectedRowsOnlyWithCtrlOfTheClick) {
    startWithStore();
    storeDocuments();
    const QString viewed = QStringLiteral("select DocumentKorvantaID from InputDocuments where Gesichtet = 1 "
                                          "order by Inc");
    TVirtualStringTree* open = window->TvOffeneDokumente;
    // Without Ctrl only the switched row, R2.
    open->ClearSelection();
    for (int i = 0; i < 3; ++i)
        open->SetSelected(row(open, i), true);
    open->SetCheckState(row(open, 1), vt::TCheckState::csCheckedNormal);
    // R1 was already viewed from the start, so R2 is the only one added although R3 was selected
    // as well.
    EXPECT_EQ(rows(viewed), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    // The viewed list was refilled, the open one kept its rows.
    EXPECT_EQ(column(window->TvGesichteteDokumente, 10),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(open->RootNodeCount(), 3);
    EXPECT_FALSE(DBEngine().Active());

    // Unchecked in the viewed list, R2 stays there until the list is refilled.
    TVirtualStringTree* viewedTv = window->TvGesichteteDokumente;
    // Row 1 of the viewed list is R2. The store changes at once while the row stays, so the list
    // may show an unchecked entry for a while.
    viewedTv->SetCheckState(row(viewedTv, 1), vt::TCheckState::csUncheckedNormal);
    EXPECT_EQ(rows(viewed), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(viewedTv->RootNodeCount(), 2);

    // A Ctrl click adds R3 to the selection; checking it then checks all three.
    open->ClearSelection();
    open->SetSelected(row(open, 0), true);
    open->SetSelected(row(open, 1), true);
    // A real click is needed here, as it is what carries the Ctrl key. Column 5 is hit and not the
    // check box, so the click only extends the selection.
    const QRect r3 = open->GetDisplayRect(row(open, 2), 5, false);
    QTest::mouseClick(open->viewport(), Qt::LeftButton, Qt::ControlModifier, r3.center());
    ASSERT_EQ(open->SelectedCount(), 3);
    open->SetCheckState(row(open, 2), vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(rows(viewed), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(checkedIDs(open),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(column(viewedTv, 10),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
}

// ---- The rows' default action ----

// Double click and Enter on a patient or a record row open its dialog; the cell is not edited in
// place (that is F2's).
TEST_F(ClientMainTrees, DoubleClickAndEnterOnAPatientOrRecordRowOpenItsDialog) {
    startWithStore();
    storeRecord();
    window->FillTvPatienten(false);
    // Both ways of opening a row are tried on both trees, and the tree alone decides which dialog
    // is expected.
    struct Case {
        const char* name;
        TVirtualStringTree* tv;
        bool enter;
    } cases[] = {
        {"double click on a patient", window->TvPatienten, false},
        {"Enter on a patient", window->TvPatienten, true},
        {"double click on a record entry", window->TvKarte, false},
        {"Enter on a record entry", window->TvKarte, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.tv->RootNodeCount(), 0);
        focus(c.tv);
        c.tv->ClearSelection();
        // The row is both selected and focused, so that Enter and the double click start from the
        // same state.
        c.tv->SetSelected(row(c.tv, 0), true);
        c.tv->SetFocusedNode(row(c.tv, 0));
        // Whichever dialog shows is answered; the one the row asks for is told.
        QStringList opened;
        // Answers a modal dialog of any class. An unexpected one is closed and its class name
        // noted, so the test fails with that name instead of waiting in the dialog's loop.
        test::WhenModal([&](QWidget& Dialog) {
            if (auto* patient = qobject_cast<TfrmEditPatient*>(&Dialog)) {
                opened << QStringLiteral("patient");
                patient->actCancelExecute();
            } else if (auto* entry = qobject_cast<TfrmEditKarteItem*>(&Dialog)) {
                opened << QStringLiteral("record entry");
                entry->actCancelExecute();
            } else {
                opened << Dialog.metaObject()->className();
                Dialog.close();
            }
        });
        if (c.enter) {
            QTest::keyClick(c.tv, Qt::Key_Return);
        } else {
            const QPoint at = c.tv->GetDisplayRect(row(c.tv, 0), 1, false).center();
            // A real double click is a plain click followed by the double-click event, so both are
            // sent.
            QTest::mouseClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // Gives a dialog opened with a delay, or an edit in the cell, the time to show before the
        // results are compared.
        QTest::qWait(50);
        EXPECT_EQ(opened, QStringList{QLatin1String(c.tv == window->TvPatienten ? "patient" : "record entry")});
        EXPECT_FALSE(c.tv->IsEditing());
        // An open cell editor would take the keys of the next case, so it is closed even though
        // the check above has already failed.
        if (c.tv->IsEditing())
            c.tv->CancelEditNode();
    }
}

// ---- A store failing in a fill ----

TEST_F(ClientMainTrees, AStoreFailingInAFillLeavesTheTreeEmptyReportsAndIsClosedAfterwards) {
    startWithStore();
    sql(QStringLiteral("insert into Patients (Nachname) values ('A'), ('B'), ('C'), ('D')"));
    sql(QStringLiteral(
        "insert into Karte (PatientenInc, Text) values (1, 'a'), (1, 'b'), (1, 'c'), (1, 'd')"));
    sql(QStringLiteral("insert into InputDocuments (DocumentKorvantaID, ImportToAIS) values "
                       "('R1', 1), ('R2', 1), ('R3', 1), ('R4', 1)"));
    sql(QStringLiteral(
        "insert into OutputDocuments (DocumentKorvantaID) values ('S1'), ('S2'), ('S3'), ('S4')"));
    // The record rows belong to patient 1, and without this the record tree would have nothing to
    // fill.
    ActivePatient().SetDBInc(1);
    TfrmKorvantaClientMain& w = *window;
    const struct {
        const char* Table;
        TVirtualStringTree* Tv;
        std::function<void()> Fill;
    } cases[] = {
        {"Patients", w.TvPatienten, [&w] { w.FillTvPatienten(false); }},
        {"Karte", w.TvKarte, [&w] { w.FillTvKarte(); }},
        {"InputDocuments", w.TvImportierteDokumente, [&w] { w.FillTvImportierteDokumente(); }},
        {"OutputDocuments", w.TvVersendeteDokumente, [&w] { w.FillTvVersendeteDokumente(); }},
    };
    const QList<TProtocolItem>& lines = w.ProtocolReceiver->Lines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Table);
        const QString table = QString::fromLatin1(c.Table);
        // A first fill of the intact table has to give 4 rows. The tree is then full when the
        // failing fill starts, so the later 0 shows that the old rows went too.
        c.Fill();
        ASSERT_EQ(c.Tv->RootNodeCount(), 4);
        // A view in the table's place whose third row cannot be read: abs() of the smallest
        // integer is an error, and the other rows' sums leave the integers for floating point.
        sql(QStringLiteral("alter table %1 rename to %1Rows").arg(table));
        // For row 3 the sum is 3 - 9223372036854775807 = -9223372036854775804, and less 4 it is
        // -9223372036854775808, whose positive counterpart does not fit into 64 bits. Rows 1 and 2
        // can be read before it, so the fill fails halfway and not at its first row.
        sql(QStringLiteral(
                "create view %1 as select * from %1Rows where abs(Inc - 9223372036854775807 - 4) > 0")
                .arg(table));
        // Only lines added after this point are searched, so a report from an earlier table cannot
        // pass for this one's.
        const qsizetype before = lines.size();
        c.Fill();
        EXPECT_EQ(c.Tv->RootNodeCount(), 0);
        EXPECT_FALSE(DBEngine().Active());
        // The report reaches the receiver through the event loop, so the test waits for it. The
        // list is searched by index, as it can grow between two tries.
        EXPECT_TRUE(test::WaitUntil([&lines, before] {
            for (qsizetype i = before; i < lines.size(); ++i)
                if ((lines[i].ProtocolType == ptException || lines[i].ProtocolType == ptError) &&
                    lines[i].Text.contains(QLatin1String("integer overflow")))
                    return true;
            return false;
        }));
        // The view has the table's name, so it has to go before the table can have that name back.
        sql(QStringLiteral("drop view %1").arg(table));
        sql(QStringLiteral("alter table %1Rows rename to %1").arg(table));
    }
}

// ---- Search bar ----

TEST_F(ClientMainTrees, StrgFShowsTheSearchBarLastAndFocusesItsText) {
    startLoaded();
    window->actStrgFExecute(nullptr);
    ASSERT_NE(window->SearchOptions, nullptr);
    EXPECT_TRUE(window->SearchOptions->BottomCoolBar->isVisible());
    // Docked last: below the status bar, at the window's bottom edge.
    const TPanel& bar = *window->SearchOptions->BottomCoolBar;
    // The first check puts the search bar below the status bar, and the second leaves no gap
    // between it and the window's lower edge.
    EXPECT_GE(bar.Top(), window->StatusBar1->Top() + window->StatusBar1->Height());
    EXPECT_EQ(bar.Top() + bar.Height(), window->ClientHeight());
    // The focus may arrive only when events are processed, so it is waited for and not read at
    // once.
    EXPECT_TRUE(test::WaitUntil([this] { return window->SearchOptions->ComboBox->hasFocus(); }));
}

// Whichever tree an earlier test focused: each case sets the last focused tree itself.
TEST_F(ClientMainTrees, F3AndEnterSearchTheTreeFocusedLastAndBeepWithoutOne) {
    startWithStore();
    sql(QStringLiteral("insert into Patients (Nachname) values ('Adler'), ('Berger')"));
    window->FillTvPatienten(false);
    TVirtualStringTree* tv = window->TvPatienten;
    int beeps = 0;
    // Counts the beeps in a local variable instead of sounding them. The handler holds a reference
    // to that variable and is therefore taken off again at the end of the test.
    SetBeepHandler([&beeps](int) { ++beeps; });
    window->actStrgFExecute(nullptr);
    QComboBox* text = window->SearchOptions->ComboBox;
    // Sends the event straight to the tree, so it counts as focused last even when the test's
    // window is not the active one.
    const auto focusIn = [](TVirtualStringTree* Tree) {
        QFocusEvent event(QEvent::FocusIn);
        QCoreApplication::sendEvent(Tree, &event);
    };
    const struct {
        const char* Name;
        bool WithTree;
        bool Enter;
        int Beeps;
        const char* Focused;
    } cases[] = {
        {"F3 without a tree", false, false, 1, "Adler"},
        {"Enter without a tree", false, true, 1, "Adler"},
        {"F3 in the patient list", true, false, 0, "Berger"},
        {"Enter in the patient list", true, true, 0, "Berger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.WithTree) {
            focusIn(tv);
        } else {
            // Focuses a tree that is destroyed at the end of this block. No tree is left as the
            // last focused one, whatever had the focus before.
            auto gone = std::make_unique<TVirtualStringTree>();
            focusIn(gone.get());
        }
        ASSERT_EQ(LastFocusedStringTree(), c.WithTree ? tv : nullptr);
        // Each case starts on "Adler", so reaching "Berger" proves that the search moved the
        // focus, and staying on "Adler" that it did not.
        tv->SetFocusedNode(row(tv, 0));
        text->setEditText(QStringLiteral("Berger"));
        beeps = 0;
        // Enter in the search text and F3 have to lead to the same result, so both are checked
        // against the same expectations.
        if (c.Enter)
            QTest::keyClick(text, Qt::Key_Return);
        else
            window->actF3Execute(nullptr);
        EXPECT_EQ(beeps, c.Beeps);
        EXPECT_EQ(tv->GetNodeData<TPatientNodeRecord>(tv->FocusedNode())->Nachname,
                  QString::fromLatin1(c.Focused));
    }
    SetBeepHandler(nullptr);
}

} // namespace

} // namespace korvanta
