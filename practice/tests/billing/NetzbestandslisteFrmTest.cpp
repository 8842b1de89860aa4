// The roster window and the roster import window, on the roster fixture imported for three
// quarters: 2022-2 of a practice that is no tenant, 2022-3 split over the two tenants, 2022-4 as the
// fixture stands (the first tenant).
#include "billing/NetzbestandslisteFrm.h"
#include "ActionUtils.h"
#include "Defines.h"
#include "EventHandlerUtils.h"
#include "MandantenUtils.h"
#include "PracticeWindowsTest.h"
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "TVExport.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "XlsxReadBack.h"
#include "billing/ImportNetzbestandslistenFrm.h"
#include "billing/Netzbestandsliste.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "tree/VTEdit.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The fixture's quarter replaced, and each pair of texts replaced in every line.
QByteArray rosterFile(const char* Quartal, std::initializer_list<std::pair<const char*, const char*>> Ersetzt,
                      const char* OhneZeile = nullptr) {
    // The file is cut at '\n' alone, so a '\r' before it stays with its line and the join at the
    // end gives back the fixture's line ends. With the quarter "20224" and no pairs the bytes come
    // out as they went in, which is what quartal4() relies on.
    const QByteArray fixture =
        ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("netzbestand-2022-4.csv")));
    QList<QByteArray> zeilen;
    for (QByteArray zeile : fixture.split('\n')) {
        // The line to leave out is looked for in the fixture's own text, before the quarter and
        // the pairs are replaced.
        if (OhneZeile && zeile.contains(OhneZeile))
            continue;
        // Five bytes are exchanged and the semicolon behind them stays: "20224;N" with "20223"
        // gives "20223;N". A line that does not begin with this quarter keeps its start.
        if (zeile.startsWith("20224;"))
            zeile.replace(0, 5, Quartal);
        // The pairs run one after the other over the same line, so a later pair sees what an
        // earlier one wrote.
        for (const auto& [alt, neu] : Ersetzt)
            zeile.replace(alt, neu);
        zeilen << zeile;
    }
    return zeilen.join('\n');
}

// Answers the next question box with Button (Escape: the box's own escape).
void answer(QMessageBox::StandardButton Button, QString* Text = nullptr) {
    // Has to be called before the action that opens the box, because that action does not return
    // while the modal box is up. Text is filled when the box appears, so the string behind it must
    // live until then. The cast is unchecked: this fits actions whose next modal window is a
    // QMessageBox.
    WhenModal([Button, Text](QWidget& Window) {
        auto& box = static_cast<QMessageBox&>(Window);
        if (Text)
            *Text = box.text();
        // In Qt, Escape is a flag of the enum and not a button, so box.button() would find nothing
        // to click; here it stands for pressing the key.
        if (Button == QMessageBox::Escape)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.button(Button)->click();
    });
}

// Gives each test its own database folder, its own two tenants and empty program-wide lists, and
// puts the former values back afterwards. The usual order is importAll(), open(), then show() for
// the list wanted: show() looks for the row of an imported list, and patientRow() and arztRow()
// search the doctor tree as it was filled last.
class NetzbestandslisteFrmTest : public PracticeWindowsTest {
protected:
    void SetUp() override {
        // Own changes are made after those of the base class, and TearDown() undoes them before
        // the base class undoes its own.
        PracticeWindowsTest::SetUp();
        savedDatabase = std::exchange(DatabaseFolder, path(QStringLiteral("Database")));
        QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
        // The tenants are program-wide, so they are copied before the test replaces them. They
        // decide which doctors the window shows. Their numbers are the padded forms of those in
        // the files: 1234567 becomes practice 123456700, and 7654321 becomes 765432100.
        savedMandanten.Assign(&Mandanten());
        Mandanten().Clear();
        TMandant* markt = Mandanten().Add();
        markt->SetBSNR(A("123456700"));
        markt->SetInstitutionsname(A("Praxis am Markt"));
        // The number equals the fixture's doctor 1234567 padded to 001234567, so that his row can
        // show "Dr. Hanna Nord". Doctor 012345678 is no user of either tenant and therefore
        // appears as a number pair such as 123456700-012345678.
        TUser* nord = markt->Users()->Add();
        nord->SetLANR(A("001234567"));
        nord->SetTitle(A("Dr."));
        nord->SetGivenName(A("Hanna"));
        nord->SetFamilyName(A("Nord"));
        Mandanten().Add()->SetBSNR(A("765432100"));
        Mandanten().Items(1)->SetInstitutionsname(A("Praxis Süd"));
        clearLists();
    }
    void TearDown() override {
        clearLists();
        // A test may have set a handler that refers to its local variables; it must not outlive
        // the test.
        EventHandler().OnExecuteColorDialog = nullptr;
        Mandanten().Assign(&savedMandanten);
        DatabaseFolder = savedDatabase;
        PracticeWindowsTest::TearDown();
    }
    static void clearLists() {
        // Both collections are program-wide. Lists left over from another test would shift the
        // indexes that liste() uses and upset the counts checked in importAll().
        NetzbestandsDifferenzlisten().Clear();
        Netzbestandslisten().Clear();
    }
    QString write(const char* Name, const QByteArray& Bytes) {
        const QString name = path(QLatin1String(Name));
        WriteFileBytes(name, Bytes);
        return name;
    }
    // The three quarters' files.
    QString quartal2() { return write("q2.csv", rosterFile("20222", {{";1234567;x;", ";1111111;x;"}})); }
    // The pairs change the practice, which is the fourth field, and leave the doctor alone. Here
    // doctor 12345678 moves from practice 1234567 to 7654321 while doctor 1234567 stays, and
    // without Nina Neu's line ten patients remain of eleven. In 2022-2 practice 1234567 becomes
    // 1111111, which belongs to neither tenant.
    QString quartal3() {
        return write("q3.csv",
                     rosterFile("20223", {{";12345678;1234567;x;", ";12345678;7654321;x;"}}, "Neu;Nina"));
    }
    QString quartal4() { return write("q4.csv", rosterFile("20224", {})); }
    // The three imported, each with its difference list where it has a previous quarter.
    void importAll() {
        // The quarters have to come in ascending order, because CreateDifferenzliste() needs the
        // previous quarter to be there already. 2022-2 has none, so three imports leave two
        // difference lists.
        for (const QString& file : {quartal2(), quartal3(), quartal4()}) {
            TNetzbestandsliste* liste = nullptr;
            // A failed ASSERT leaves importAll() but not the test that called it, which then goes
            // on with fewer lists.
            ASSERT_TRUE(Netzbestandslisten().ImportNetzbestandsliste(file, liste));
            liste->CreateDifferenzliste();
        }
        ASSERT_EQ(Netzbestandslisten().Count(), 3);
        ASSERT_EQ(NetzbestandsDifferenzlisten().Count(), 2);
    }
    // Returns a visible window whose doctor tree is filled for the list selected on opening, which
    // is the first one after importAll(). The check is an EXPECT because gtest's ASSERT macros
    // cannot stand in a function that returns a value.
    std::unique_ptr<TfrmNetzbestandsliste> open() {
        auto window = std::make_unique<TfrmNetzbestandsliste>();
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        fill(*window);
        return window;
    }
    // The doctor tree as the timer fills it.
    static void fill(TfrmNetzbestandsliste& Window) {
        // The window leaves the filling of the doctor tree to a timer. The check shows that the
        // step before has switched it on; its handler is then called directly, with the timer as
        // sender, so that no test waits for the interval.
        EXPECT_TRUE(Window.TimerFillTvNetzbestandsliste->Enabled());
        Window.TimerFillTvNetzbestandsliste->OnTimer()(Window.TimerFillTvNetzbestandsliste);
    }
    // The list tree's row of a list, its doctor tree filled.
    static PVirtualNode show(TfrmNetzbestandsliste& Window, const TNetzbestandsliste* Liste) {
        // The walk includes child rows, so difference lists are found as well as roster lists;
        // they are compared by address. The selection must switch on the fill timer, which fill()
        // checks. A list without a row fails the test and gives null.
        for (PVirtualNode node = Window.TvListen->GetFirst(); node; node = Window.TvListen->GetNext(node))
            if (Window.ListeOf(node) == Liste) {
                SelectNode(Window.TvListen, node, false);
                fill(Window);
                return node;
            }
        ADD_FAILURE() << "no row";
        return nullptr;
    }
    static TNetzbestandsliste* liste(int Index) { return Netzbestandslisten().Items(Index); }
    // The doctor tree's row of the patient of that last name.
    // Its doctor's row is expanded, so that its cells can be edited.
    static PVirtualNode patientRow(TfrmNetzbestandsliste& Window, const char* Nachname) {
        // Practice and doctor rows have no patient, hence the null check before the name is
        // compared. The last name alone decides, the first match wins, and null means that there
        // is none.
        for (PVirtualNode node = Window.TvAerzte->GetFirst(); node; node = Window.TvAerzte->GetNext(node))
            if (Window.PatientOf(node) && Window.PatientOf(node)->Nachname() == A(Nachname)) {
                Window.TvAerzte->SetExpanded(node->Parent(), true);
                return node;
            }
        return nullptr;
    }
    // The doctor tree's row of the doctor of that number.
    static PVirtualNode arztRow(TfrmNetzbestandsliste& Window, const char* LANR) {
        // The practice is not compared. In a difference list one doctor can stand under two
        // practices, as 012345678 does in that of 2022-4, and then the upper row is returned;
        // 001234567 is there just once.
        for (PVirtualNode node = Window.TvAerzte->GetFirst(); node; node = Window.TvAerzte->GetNext(node))
            if (Window.ArztOf(node) && Window.ArztOf(node)->LANR() == A(LANR))
                return node;
        return nullptr;
    }

    QString savedDatabase;
    TMandanten savedMandanten;
};

TEST_F(NetzbestandslisteFrmTest, TheListTreeShowsEachListWithItsDifferenceListAndTheirCounts) {
    importAll();
    auto window = open();
    EXPECT_EQ(window->Text(), QStringLiteral("Netzbestandslisten"));
    EXPECT_EQ(window->LabelNetzbestandslisten->Text(),
              QStringLiteral("Netzbestandslisten und Differenzlisten:"));
    EXPECT_EQ(window->LabelAerztePatienten->Text(), QStringLiteral("Ärzte/Patienten aus 2022-2:"));
    EXPECT_TRUE(window->LabelAerztePatienten->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(window->PanelTop->height(), 128);
    // The columns are quarter, doctors, patients, arrivals, departures and their balance. A
    // difference list holds both sides: from 2022-2 to 2022-3 the doctors' practice numbers
    // change, so 10 patients arrive and 11 leave, which makes 21 rows of patients and a balance of
    // -1. Without a previous quarter the last three cells of 2022-2 stay empty.
    EXPECT_EQ(TreeRows(*window->TvListen),
              (QStringList{"2022-2|3|11|||", "2022-3|3|10|10|11|-1", "  Dif 2022-3|5|21|10|11|-1",
                           "2022-4|3|11|8|7|1", "  Dif 2022-4|4|15|8|7|1"}));

    // The hints: the quarter without "Dif ", the doctors and patients of the red list.
    PVirtualNode differenz = window->TvListen->GetFirstChild(NodeOfIndex(window->TvListen, 1));
    EXPECT_EQ(window->TvListen->HintText(differenz, 0), QStringLiteral("2022-3"));
    // One doctor and three patients, so that the hint is seen in the singular and in the plural.
    liste(0)->SetAnzahlFireWallAerzte(1);
    liste(0)->SetAnzahlFireWallPatienten(3);
    PVirtualNode erste = window->TvListen->GetFirst();
    EXPECT_EQ(window->TvListen->HintText(erste, 1),
              QStringLiteral("3\r\n1 Arzt ist in Roter Liste enthalten und nicht importiert!"));
    EXPECT_EQ(window->TvListen->HintText(erste, 2),
              QStringLiteral("11\r\n3 Patienten sind in Roter Liste enthalten und nicht importiert!"));
    // Opening has left one row selected, so this makes two. The cell asked for is empty in 2022-2,
    // and the hint is then nothing but the number of marked rows.
    window->TvListen->SetSelected(differenz, true);
    EXPECT_EQ(window->TvListen->HintText(erste, 3), QStringLiteral("2 Zeilen markiert"));

    // Sorting by the difference puts the roster lists in order; a difference list stays below its own.
    DoTvHeaderClick(window->TvListen->Header(), 5);
    EXPECT_EQ(window->ListeOf(window->TvListen->GetFirst()), liste(1));
    EXPECT_EQ(window->ListeOf(window->TvListen->GetLast()), NetzbestandsDifferenzlisten().Items(1));
}

TEST_F(NetzbestandslisteFrmTest, AListOfDoctorsOfOtherPracticesOnlyShowsNoDoctorsButCountsThem) {
    importAll();
    auto window = open();
    // Practice 1111111 of this quarter matches no tenant, so the tree stays empty, while the list
    // tree shows the counts of the whole list. With no doctor or patient row to start from, New is
    // disabled.
    EXPECT_EQ(window->AerzteListe(), liste(0));
    EXPECT_EQ(window->TvAerzte->TotalCount(), 0);
    EXPECT_EQ(window->TvListen->Text(window->TvListen->GetFirst(), 1), QStringLiteral("3"));
    EXPECT_EQ(window->TvListen->Text(window->TvListen->GetFirst(), 2), QStringLiteral("11"));
    EXPECT_FALSE(window->actNew->Enabled());

    // 2022-4: the first tenant's two doctors (the empty doctor of the blank line belongs to none).
    show(*window, liste(2));
    EXPECT_EQ(window->LabelAerztePatienten->Text(), QStringLiteral("Ärzte/Patienten aus 2022-4:"));
    QStringList rows = TreeRows(*window->TvAerzte);
    // One practice, two doctors and 4 + 6 patients. The list counts three doctors and eleven
    // patients; the rest is the doctor without numbers and his one patient.
    ASSERT_EQ(rows.size(), 1 + 2 + 10);
    EXPECT_EQ(rows[0], QStringLiteral("Praxis am Markt|10||||||"));
    EXPECT_EQ(rows[1], QStringLiteral("  Dr. Hanna Nord|4||||||unverändert"));
    // No trailing empty number places, no date for a missing beginning.
    EXPECT_TRUE(rows.contains(QStringLiteral("    Schmidt, Eva|01.01.1980|W|108018007|A234567890|"
                                             "||unverändert")));
    PVirtualNode praxis = window->TvAerzte->GetFirst();
    PVirtualNode nord = window->TvAerzte->GetFirstChild(praxis);
    // The cell shows the user's name, the hint the practice and doctor number behind it.
    EXPECT_EQ(window->TvAerzte->HintText(nord, 0), QStringLiteral("123456700-001234567"));
    EXPECT_EQ(window->TvAerzte->HintText(praxis, 3), QString());
    SelectNode(window->TvAerzte, praxis, false);
    window->TvAerzte->SetSelected(nord, true);
    // The sum takes the marked rows as they stand: 10 from the practice and 4 from the doctor make
    // 14, although the ten already include the four.
    EXPECT_EQ(window->TvAerzte->HintText(nord, 1),
              QStringLiteral("4\r\nSumme der 2 markierten Zeilen = 14\r\n2 Zeilen markiert"));
    TCellAppearance cell;
    window->TvAerzte->GetCellAppearance(nord, 0, cell);
    EXPECT_TRUE(cell.Font.Style().testFlag(vcl::TFontStyle::fsBold));
    // The count of a roster list is a plain number and needs no fixed-width font, unlike the
    // counts of a difference list.
    window->TvAerzte->GetCellAppearance(nord, 1, cell);
    EXPECT_NE(cell.Font.Name(), QStringLiteral("Courier New"));
}

TEST_F(NetzbestandslisteFrmTest, DifferenceListsShowTheirCountsInCourierAndAnInvalidOneIsStruckThrough) {
    importAll();
    auto window = open();
    // The quarter is what ties a difference list to its roster list, so it serves as the key here.
    TNetzbestandsliste* differenz =
        NetzbestandsDifferenzlisten().NetzbestandslisteOfQuartal(liste(2)->Quartal());
    show(*window, differenz);
    EXPECT_EQ(window->LabelAerztePatienten->Text(), QStringLiteral("Ärzte/Patienten aus 2022-4:"));
    // The doctor who stayed gained Nina Neu; the other one came with his six patients from the
    // second tenant's practice.
    QStringList aerzte;
    TVirtualStringTree* tv = window->TvAerzte;
    // Walks the two upper levels and leaves the patients out. The list tree counts four doctors
    // for this list; the fourth, without numbers, belongs to no tenant and has no row here.
    for (PVirtualNode praxis = tv->GetFirst(); praxis; praxis = tv->GetNextSibling(praxis))
        for (PVirtualNode arzt = tv->GetFirstChild(praxis); arzt; arzt = tv->GetNextSibling(arzt))
            aerzte << tv->Text(praxis, 0) + u'|' + tv->Text(arzt, 0) + u'|' + tv->Text(arzt, 1);
    // The count cell reads arrivals, departures and balance, each number padded to four places:
    // none in and six out give "+   0,-   6,  -6". The numbers of different rows line up only in a
    // fixed-width font, hence the check for Courier New below.
    EXPECT_EQ(aerzte, (QStringList{"Praxis am Markt|123456700-012345678|+   6,-   0,   6",
                                   "Praxis am Markt|Dr. Hanna Nord|+   1,-   0,   1",
                                   "Praxis Süd|765432100-012345678|+   0,-   6,  -6"}));
    TCellAppearance cell;
    tv->GetCellAppearance(arztRow(*window, "001234567"), 1, cell);
    EXPECT_EQ(cell.Font.Name(), QStringLiteral("Courier New"));
    // A patient who has left hangs below the doctor and practice he left, here the second
    // tenant's.
    EXPECT_EQ(TreeRows(*window->TvAerzte).last(),
              QStringLiteral("    Zorn, Zoe|08.08.1988|W|108018007|A901234567|||Abgang"));

    // Struck through: one long run of text pixels across the quarter text, which it has only then.
    TNetzbestandsliste* drei = NetzbestandsDifferenzlisten().NetzbestandslisteOfQuartal(liste(1)->Quartal());
    PVirtualNode row = window->TvListen->GetFirstChild(NodeOfIndex(window->TvListen, 1));
    ASSERT_EQ(window->ListeOf(row), drei);
    // Another row is selected, so that the measured row is painted without the selection in both
    // measurements.
    SelectNode(window->TvListen, window->TvListen->GetFirst(), false);
    // Returns the longest horizontal run of dark pixels, grey below 128, within the quarter text
    // of the row. A light pixel sets the run back to zero and each pixel line starts anew, so the
    // strokes of letters give short runs and a line through the text gives one long run.
    const auto longestRun = [&] {
        window->TvListen->viewport()->repaint();
        const QImage image = window->TvListen->viewport()->grab().toImage();
        // Cut to the image, because image.pixel() needs coordinates inside it. The height check
        // catches a row that is out of view, for which no pixel would be read.
        const QRect text = window->TvListen->GetDisplayRect(row, 0, true).intersected(image.rect());
        EXPECT_GT(text.height(), 8);
        int longest = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            int run = 0;
            for (int x = text.left(); x <= text.right(); ++x) {
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    // The same row is measured before and after SetInvalid(). The wide gap between the limits 15
    // and 40 leaves room for other fonts.
    const int gueltig = longestRun();
    drei->SetInvalid(true);
    const int ungueltig = longestRun();
    EXPECT_LT(gueltig, 15);
    EXPECT_GT(ungueltig, 40);
    // A count column has the style as well, so the line is not confined to the quarter.
    window->TvListen->GetCellAppearance(row, 3, cell);
    EXPECT_TRUE(cell.Font.Style().testFlag(vcl::TFontStyle::fsStrikeOut));
}

TEST_F(NetzbestandslisteFrmTest, ThreeListsShownStayLoadedAndClosingWritesOnlyTheChangedOnes) {
    importAll();
    // 2022-3's file holds a screening flag that its quarter contradicts: filling mends it.
    TNetzbestandsliste* drei = liste(1);
    // Stands for a user of the list other than the window; LoadBlob() registers users by their
    // object.
    QObject fremd;
    // Loading, changing the flag and leaving again writes the wrong flag to the file. The bytes to
    // compare with are read after that, so a later difference in 2022-3 comes from the window.
    ASSERT_TRUE(drei->LoadBlob(&fremd, QStringLiteral("x")));
    TNBL_Patient* mueller = drei->NBL_BSNRLANRs()->Items(0)->NBL_Patienten()->Items(0);
    ASSERT_EQ(mueller->Nachname(), A("Müller"));
    ASSERT_TRUE(mueller->CanBAA());
    mueller->SetCanBAA(false);
    ASSERT_TRUE(drei->UnLoadBlob(&fremd, QStringLiteral("x")));
    QMap<const TNetzbestandsliste*, QByteArray> vorher;
    for (int i = 0; i < 3; ++i)
        vorher[liste(i)] = ReadFileBytes(liste(i)->BlobFileName());

    auto window = open();
    // open() has already shown 2022-2. With these two calls the window has shown all three lists,
    // one after the other.
    show(*window, drei);
    PVirtualNode schmidt = show(*window, liste(2)) ? patientRow(*window, "Schmidt") : nullptr;
    ASSERT_TRUE(schmidt);
    // The cell goes from "W" to "w". A difference in case is enough for a change, and the text is
    // stored as typed.
    window->TvAerzte->EditNode(schmidt, 2);
    window->TvAerzte->Editor()->setText(QStringLiteral("w"));
    window->TvAerzte->EndEditNode();
    // Switching to another list does not unload the one before, and up to the closing the mended
    // flag and the edited patient exist in memory only.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(liste(i)->Loaded) << i;
        EXPECT_EQ(ReadFileBytes(liste(i)->BlobFileName()), vorher[liste(i)]) << i;
    }
    // Closing gives up the window's hold on the lists. With no other user left they are unloaded,
    // and those that changed are written first.
    window->actCloseExecute();
    EXPECT_FALSE(window->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(liste(i)->Loaded) << i;
    EXPECT_EQ(ReadFileBytes(liste(0)->BlobFileName()), vorher[liste(0)]) << "only shown, nothing changed";
    EXPECT_NE(ReadFileBytes(liste(1)->BlobFileName()), vorher[liste(1)]) << "screening flag mended";
    EXPECT_NE(ReadFileBytes(liste(2)->BlobFileName()), vorher[liste(2)]) << "patient edited";
    // The window has unloaded the list, so this reads the patient from the file.
    ASSERT_TRUE(liste(2)->LoadBlob(&fremd, QStringLiteral("x")));
    EXPECT_EQ(liste(2)->NBL_BSNRLANRs()->Items(0)->NBL_Patienten()->Items(1)->Geschlecht(), A("w"));
}

TEST_F(NetzbestandslisteFrmTest, APatientsCellsGoThroughTheSettersAndAnUnreadableDateKeepsTheOldOne) {
    importAll();
    auto window = open();
    show(*window, liste(2));
    PVirtualNode row = patientRow(*window, "Schmidt");
    ASSERT_TRUE(row);
    // Row and patient are taken once and used for all cases, so an edit must leave both in place.
    // Each case starts from the result of the one before, which is why "Graf" and "Anna" stay
    // expected from the third case on.
    TNBL_Patient& patient = *window->PatientOf(row);
    struct Case {
        TColumnIndex column;
        const char* typed;
        const char* nachname;
        const char* vorname;
        const char* shown;
    };
    // Column 0 is split at the comma and trimmed: " Meier, Hans " gives Meier and Hans, and
    // "Meier" alone empties the first name. 31.02.2020 is no date, so 01.01.1980 stays. In column
    // 7 a number is typed and its name shown; 9 has no name and leaves the cell empty.
    const Case cases[] = {
        {0, "Meier", "Meier", "", "Meier, "},
        {0, " Meier, Hans ", "Meier", "Hans", "Meier, Hans"},
        {0, "Graf,Anna,von", "Graf", "Anna", "Graf, Anna"},
        {1, "31.02.2020", "Graf", "Anna", "01.01.1980"},
        {1, "02.03.1981", "Graf", "Anna", "02.03.1981"},
        {5, "kein Datum", "Graf", "Anna", ""},
        {5, "01.10.2022", "Graf", "Anna", "01.10.2022"},
        {3, " 103411401 ", "Graf", "Anna", "103411401"},
        {7, "3", "Graf", "Anna", "Abgang"},
        {7, "x", "Graf", "Anna", "unbekannt"},
        {7, "9", "Graf", "Anna", ""},
    };
    for (const Case& c : cases) {
        // Reset in each round, so the check after the loop speaks for the last edit.
        liste(2)->NBL_BSNRLANRs()->Changed = false;
        ASSERT_TRUE(window->TvAerzte->EditNode(row, c.column)) << c.typed;
        window->TvAerzte->Editor()->setText(QString::fromUtf8(c.typed));
        window->TvAerzte->EndEditNode();
        EXPECT_EQ(patient.Nachname(), A(c.nachname)) << c.typed;
        EXPECT_EQ(patient.Vorname(), A(c.vorname)) << c.typed;
        EXPECT_EQ(window->TvAerzte->Text(row, c.column), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_TRUE(liste(2)->NBL_BSNRLANRs()->Changed);
    // Neither the end date nor practice and doctor rows are edited in place.
    EXPECT_FALSE(window->TvAerzte->EditNode(row, 6));
    EXPECT_FALSE(window->TvAerzte->EditNode(window->TvAerzte->GetFirst(), 0));
    EXPECT_FALSE(
        window->TvAerzte->EditNode(window->TvAerzte->GetFirstChild(window->TvAerzte->GetFirst()), 0));
}

TEST_F(NetzbestandslisteFrmTest, NewAddsAnEmptyPatientBelowTheDoctorOrBesideThePatient) {
    importAll();
    auto window = open();
    show(*window, liste(2));
    TVirtualStringTree* tv = window->TvAerzte;
    // The actions work on the tree noted here. The test sets it by hand and does not depend on
    // which tree has the keyboard focus.
    window->LastSelectedTv = tv;
    PVirtualNode nord = tv->GetFirstChild(tv->GetFirst());
    TNBL_Patienten& patienten = *window->ArztOf(nord)->NBL_Patienten();
    struct Case {
        const char* name;
        std::function<PVirtualNode()> focus;
        std::function<PVirtualNode(PVirtualNode)> expected;
    };
    // The functions are called in the loop and not here, because the first child and the row
    // behind it depend on what the case before has added. The expected row is asked for after the
    // insertion.
    const Case cases[] = {
        {"on the doctor", [&] { return nord; }, [&](PVirtualNode) { return tv->GetLastChild(nord); }},
        {"on a patient", [&] { return tv->GetFirstChild(nord); },
         [&](PVirtualNode Focus) { return tv->GetNextSibling(Focus); }},
    };
    for (const Case& c : cases) {
        const int vorher = patienten.Count();
        PVirtualNode focus = c.focus();
        SelectNode(tv, focus, false);
        window->SetActions();
        ASSERT_TRUE(window->actNew->Enabled()) << c.name;
        window->actNewExecute();
        EXPECT_EQ(patienten.Count(), vorher + 1) << c.name;
        PVirtualNode neu = tv->FocusedNode();
        EXPECT_EQ(neu, c.expected(focus)) << c.name;
        // In the doctor's collection the new patient goes to the end in both cases, even where his
        // row stands right behind the focused one. The order of rows and the order of patients can
        // therefore differ.
        EXPECT_EQ(window->PatientOf(neu), patienten.Items(patienten.Count() - 1)) << c.name;
        EXPECT_EQ(tv->SelectedCount(), 1) << c.name;
        EXPECT_EQ(tv->Text(neu, 0), QStringLiteral(", ")) << c.name;
    }
    // Not on a practice, nor in the list tree.
    SelectNode(tv, tv->GetFirst(), false);
    window->SetActions();
    EXPECT_FALSE(window->actNew->Enabled());
    window->LastSelectedTv = window->TvListen;
    window->SetActions();
    EXPECT_FALSE(window->actNew->Enabled());
}

TEST_F(NetzbestandslisteFrmTest,
       DeletingARosterListTakesItsDifferenceRowAlongButNotTheDifferenceListOrTheFiles) {
    importAll();
    auto window = open();
    TVirtualStringTree* tv = window->TvListen;
    window->LastSelectedTv = tv;
    TNetzbestandsliste* drei = liste(1);
    TNetzbestandsliste* differenz = NetzbestandsDifferenzlisten().NetzbestandslisteOfQuartal(drei->Quartal());
    // The names are taken now, because the roster list can no longer be asked once it has been
    // deleted.
    const QStringList dateien = {drei->BlobFileName(), differenz->BlobFileName()};
    PVirtualNode dreiRow = show(*window, drei);
    const auto selectBoth = [&] {
        SelectNode(tv, dreiRow, false);
        tv->SetSelected(tv->GetFirstChild(dreiRow), true);
    };
    // The No button and the Escape key must both leave the three lists. The selection is made anew
    // in each round, and the answer is queued before the action opens the box.
    for (QMessageBox::StandardButton keep : {QMessageBox::No, QMessageBox::Escape}) {
        selectBoth();
        answer(keep);
        window->actDeleteExecute();
        EXPECT_EQ(Netzbestandslisten().Count(), 3);
    }
    selectBoth();
    QString question;
    answer(QMessageBox::Yes, &question);
    window->actDeleteExecute();
    // The question counts the two marked rows, yet one list goes. The difference list loses its
    // row together with the parent row and stays in the program-wide collection, and the files of
    // both remain on disk.
    EXPECT_EQ(question, QStringLiteral("2 Einträge wirklich löschen?"));
    EXPECT_EQ(Netzbestandslisten().Count(), 2);
    EXPECT_EQ(Netzbestandslisten().NetzbestandslisteOfQuartal(D(2022, 9, 1)), nullptr);
    EXPECT_EQ(NetzbestandsDifferenzlisten().Count(), 2);
    EXPECT_EQ(TreeRows(*tv),
              (QStringList{"2022-2|3|11|||", "2022-4|3|11|8|7|1", "  Dif 2022-4|4|15|8|7|1"}));
    for (const QString& datei : dateien)
        EXPECT_TRUE(QFile::exists(datei)) << datei.toStdString();
    EXPECT_TRUE(Netzbestandslisten().Changed);

    // In the doctor tree a doctor and a patient of the other doctor go; the practice row stays.
    show(*window, liste(1));
    TVirtualStringTree* aerzte = window->TvAerzte;
    window->LastSelectedTv = aerzte;
    PVirtualNode praxis = aerzte->GetFirst();
    PVirtualNode nord = aerzte->GetFirstChild(praxis);
    PVirtualNode zweiter = aerzte->GetNextSibling(nord);
    TNBL_BSNRLANR* zweiterArzt = window->ArztOf(zweiter);
    const int patienten = zweiterArzt->NBL_Patienten()->Count();
    SelectNode(aerzte, praxis, false);
    aerzte->SetSelected(nord, true);
    aerzte->SetSelected(aerzte->GetFirstChild(zweiter), true);
    answer(QMessageBox::Yes);
    window->actDeleteExecute();
    // Of three doctors Nord goes; the second one, short of one patient, and the one without
    // numbers remain. The practice row was marked too, but it stands for no object of the list and
    // is passed over.
    EXPECT_EQ(liste(1)->NBL_BSNRLANRs()->Count(), 2);
    EXPECT_EQ(liste(1)->NBL_BSNRLANRs()->Items(0), zweiterArzt);
    EXPECT_EQ(zweiterArzt->NBL_Patienten()->Count(), patienten - 1);
    EXPECT_EQ(aerzte->RootNodeCount(), 1);
    EXPECT_EQ(aerzte->GetFirstChild(aerzte->GetFirst()), zweiter);
}

TEST_F(NetzbestandslisteFrmTest,
       ARosterListDraggedOntoAnotherTakesItsPlaceButNotOntoItselfOrADifferenceList) {
    importAll();
    auto window = open();
    TVirtualStringTree* tv = window->TvListen;
    PVirtualNode zwei = NodeOfIndex(tv, 0);
    PVirtualNode drei = tv->GetNextSibling(zwei);
    PVirtualNode vier = tv->GetNextSibling(drei);
    // The import has changed the collection. Reset here, the flag shows that the refused moves
    // leave it alone and that the accepted one sets it.
    Netzbestandslisten().Changed = false;
    struct Case {
        const char* name;
        PVirtualNode source;
        PVirtualNode target;
    };
    for (const Case& c :
         {Case{"itself", zwei, zwei}, Case{"a difference list", zwei, tv->GetFirstChild(drei)},
          Case{"from a difference list", tv->GetFirstChild(vier), zwei}}) {
        // Both are asked with the same pair, so the move refuses by itself and does not rely on
        // CanDropListe() having been called before.
        EXPECT_FALSE(window->CanDropListe(c.source, c.target)) << c.name;
        EXPECT_FALSE(window->MoveListe(c.source, c.target)) << c.name;
    }
    EXPECT_FALSE(Netzbestandslisten().Changed);

    // The list is noted before the move. 2022-2 goes from index 0 to index 2, the place of its
    // target; the other two move up by one, and each difference row travels with its parent.
    TNetzbestandsliste* zweiListe = window->ListeOf(zwei);
    EXPECT_TRUE(window->MoveListe(zwei, vier));
    EXPECT_TRUE(Netzbestandslisten().Changed);
    EXPECT_EQ(liste(2), zweiListe);
    EXPECT_EQ(TreeRows(*tv),
              (QStringList{"2022-3|3|10|10|11|-1", "  Dif 2022-3|5|21|10|11|-1", "2022-4|3|11|8|7|1",
                           "  Dif 2022-4|4|15|8|7|1", "2022-2|3|11|||"}));
}

TEST_F(NetzbestandslisteFrmTest, MarkerAndColourGoOnEverySelectedObjectOfTheLastTree) {
    importAll();
    auto window = open();
    show(*window, liste(2));
    TVirtualStringTree* tv = window->TvAerzte;
    window->LastSelectedTv = tv;
    PVirtualNode praxis = tv->GetFirst();
    PVirtualNode nord = tv->GetFirstChild(praxis);
    PVirtualNode patient = tv->GetFirstChild(nord);
    // The practice row has neither marker nor colour.
    SelectNode(tv, nord, false);
    tv->SetSelected(patient, true);
    // The practice row is added to the selection to show that marker and colour pass over it
    // without harm to the other rows.
    tv->SetSelected(praxis, true);
    window->actF6Execute();
    EXPECT_TRUE(window->ArztOf(nord)->Marked());
    EXPECT_TRUE(window->PatientOf(patient)->Marked());
    // -1 tells "not asked" from the 0 that is expected.
    int asked = -1;
    // Takes the place of the colour dialog: it notes the colour proposed, hands back another one,
    // and its true counts as accepted.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int aColor, int& Result, TOnChangeFarbauswahl) {
        asked = aColor;
        Result = 0x00FF00;
        return true;
    };
    // The patient gets a colour different from the doctor's, so that the 0 proposed can be seen to
    // come from the focused row and not from another marked one.
    window->PatientOf(patient)->SetUserColor(0x0000FF);
    window->actColorExecute();
    EXPECT_EQ(asked, 0) << "the focused doctor's colour";
    EXPECT_EQ(window->ArztOf(nord)->UserColor(), TColor(0x00FF00));
    EXPECT_EQ(window->PatientOf(patient)->UserColor(), TColor(0x00FF00));
    window->actF6Execute();
    TCellAppearance cell;
    tv->GetCellAppearance(patient, 0, cell);
    EXPECT_EQ(cell.RowColor, TColor(0x00FF00));
    EXPECT_EQ(cell.RowErase, eaColor);
}

TEST_F(NetzbestandslisteFrmTest, TheSpreadsheetOfTheListTreeHoldsItsCellsNumbersAndWidths) {
    // Comes before anything program-wide is exchanged, because GTEST_SKIP returns from the test at
    // once.
    if (!XlsxOpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    importAll();
    const QString savedMyFileFolder = std::exchange(MyFileFolder, path(QStringLiteral("Files")));
    QStringList opened;
    // The opener notes the file name instead of opening the finished file, and the exchanged
    // folder keeps the file within the test's own.
    const TTVExportOpener savedOpener = SetTVExportOpener([&](const QString& Name) { opened << Name; });
    auto window = open();
    {
        TfrmTVExport dialog;
        dialog.Tv = window->TvListen;
        dialog.Show();
        dialog.PageControl1->SetActivePageIndex(3);
        dialog.actTakeExecute();
    }
    // Put back before the first ASSERT of the results: a failed one leaves the test, and the
    // exchanged values would stay for the tests after it.
    SetTVExportOpener(savedOpener);
    MyFileFolder = savedMyFileFolder;
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject book = XlsxReadBack(opened.last());
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    // Looks up a cell by its spreadsheet name. Row 1 holds the headers, so row 2 is 2022-2, row 4
    // the difference list of 2022-3 and row 6 that of 2022-4.
    const auto value = [&](const char* Cell) { return cells[QLatin1String(Cell)][QStringLiteral("value")]; };
    EXPECT_EQ(value("A1").toString(), QStringLiteral("Quartal"));
    EXPECT_EQ(value("B1").toString(), QStringLiteral("Ärtze"));
    EXPECT_EQ(value("A2").toString(), QStringLiteral("2022-2"));
    EXPECT_EQ(value("A4").toString(), QStringLiteral("     Dif 2022-3"));
    struct Zahl {
        const char* cell;
        double value;
    };
    for (const Zahl& z : {Zahl{"B2", 3}, Zahl{"C2", 11}, Zahl{"D4", 10}, Zahl{"F4", -1}, Zahl{"F6", 1}}) {
        // Tells a numeric cell from a text with the same digits, which a spreadsheet could not add
        // up.
        EXPECT_TRUE(value(z.cell).isDouble()) << z.cell;
        EXPECT_EQ(value(z.cell).toDouble(), z.value) << z.cell;
    }
    // The header, three roster lists and two difference lists.
    EXPECT_EQ(book[QStringLiteral("rows")].toInt(), 6);
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    for (const auto& [spalte, column] : {std::pair{"A", 0}, std::pair{"B", 1}, std::pair{"F", 5}})
        EXPECT_EQ(widths[QLatin1String(spalte)].toDouble(),
                  window->TvListen->Header()->Columns()->Items(column)->Width() / 8)
            << spalte;
}

// ---- The import window ----

class ImportNetzbestandslistenFrmTest : public NetzbestandslisteFrmTest {
protected:
    // Opens the import window with a chooser that shows no dialog. It reads the member chosen at
    // the moment of the call, so a test can set another file before each import, and it notes the
    // folder proposed in Asked, which must live as long as the window.
    std::unique_ptr<TfrmImportNetzbestandslisten> openImport(QString* Asked = nullptr) {
        auto window = std::make_unique<TfrmImportNetzbestandslisten>();
        window->ChooseFile = [this, Asked](QWidget*, const QString& Folder) {
            if (Asked)
                *Asked = Folder;
            return chosen;
        };
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // The file that the chooser returns next; an empty name means that the user cancelled.
    QString chosen;
};

TEST_F(ImportNetzbestandslistenFrmTest, ImportReadsTheFileAndBuildsTheDifferenceWhereAPreviousQuarterIs) {
    TReportRecorder reports;
    QString asked;
    auto window = openImport(&asked);
    EXPECT_EQ(window->Text(), QStringLiteral("Import der Netzbestandslisten"));

    // Cancelled, or a file that is not there: nothing.
    for (const QString& file : {QString(), path(QStringLiteral("fehlt.csv"))}) {
        chosen = file;
        window->actImportExecute();
        EXPECT_EQ(Netzbestandslisten().Count(), 0);
    }
    // The value comes from the second round, so the cancelled choice before it has not changed the
    // folder proposed.
    EXPECT_EQ(asked, GetProgramFolder());

    // The first quarter has no previous one: no difference list, no child row.
    chosen = quartal2();
    window->actImportExecute();
    ASSERT_EQ(Netzbestandslisten().Count(), 1);
    EXPECT_EQ(NetzbestandsDifferenzlisten().Count(), 0);
    // Two separate results: the import itself succeeds and the list stays, while the missing
    // previous quarter is reported as an error of its own.
    EXPECT_TRUE(
        reports.Contains(ptInfo, QStringLiteral("Netzbestandsliste wurde erfolgreich importiert...")));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Das benötigte Vorquartal existiert nicht!")));
    {
        // The block closes this roster window before the next import; while open, it keeps the
        // doctors of 2022-2 loaded.
        auto listen = open();
        EXPECT_EQ(TreeRows(*listen->TvListen), QStringList{"2022-2|3|11|||"});
    }

    chosen = quartal3();
    window->actImportExecute();
    EXPECT_EQ(asked, folder.path());
    ASSERT_EQ(Netzbestandslisten().Count(), 2);
    ASSERT_EQ(NetzbestandsDifferenzlisten().Count(), 1);
    EXPECT_EQ(NetzbestandsDifferenzlisten().Items(0)->Quartal(), liste(1)->Quartal());
    // Neither the import nor the building of the difference leaves the doctors in memory.
    EXPECT_FALSE(liste(1)->Loaded);

    // The chooser's folder comes back with the next window.
    window->actCloseExecute();
    auto wieder = openImport(&asked);
    // The empty choice cancels the import, but only after the chooser has been asked, so the
    // folder can be seen without a further list.
    chosen.clear();
    wieder->actImportExecute();
    EXPECT_EQ(asked, folder.path());
}

} // namespace
