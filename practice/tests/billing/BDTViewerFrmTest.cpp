// The xDT viewer and its record edit dialog.
#include "billing/BDTViewerFrm.h"
#include "ActionUtils.h"
#include "BillingFileGenerator.h"
#include "DynControlsUtils.h"
#include "EventHandlerUtils.h"
#include "PracticeWindowsTest.h"
#include "ReportRecorder.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "XDTDump.h"
#include "billing/EditBDTFeldFrm.h"
#include "core/Action.h"
#include "core/Timer.h"
#include "tree/VTEdit.h"
#include "widgets/CustomEdit.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include "os/ShellManager.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QtEndian>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Patient 4711 in two records, an unknown record type, and the patient records the test strikes.
QByteArray patienten() {
    // Nine records with nine fields in all. Three records (0103, 0104, zzzz) have no field, which
    // leaves six that can be expanded. The row counts and root indexes in the tests below rest on
    // this layout.
    return Xdt({"8000 con0", "9106 3", "8000 besa", "0201 123", "0212 456", "8000 0101", "3000 4711",
                "3105 A1", "8000 0102", "3000 4711", "3119 B2", "8000 0103", "8000 0104", "8000 6100",
                "3101 Ohne", "8000 6200", "6200 15032019", "8000 zzzz"});
}

// Records 0101, 0102, 0103 and 0104 of one field each.
QByteArray vierSaetze() {
    // The last record has a second field, 3101, so that one field can be moved past another within
    // the same record.
    return Xdt({"8000 0101", "3000 1", "8000 0102", "3000 2", "8000 0103", "3000 3", "8000 0104", "3000 4",
                "3101 Vier"});
}

// Clicks the box's button when the next message box shows; records its text.
void answerBox(QMessageBox::StandardButton Button, QString* Text = nullptr) {
    // Button and pointer are captured by value, since the handler runs after this function has
    // returned. The string behind Text must therefore live until the box has been answered. The
    // text is read before the click, which closes the box.
    WhenModal([Button, Text](QWidget& Window) {
        auto* box = qobject_cast<QMessageBox*>(&Window);
        ASSERT_TRUE(box);
        if (Text)
            *Text = box->text();
        box->button(Button)->click();
    });
}

class BDTViewerFrmTest : public PracticeWindowsTest {
protected:
    QString datei(const QString& Name, const QByteArray& Bytes) {
        const QString name = path(Name);
        WriteFileBytes(name, Bytes);
        return name;
    }
    // The viewer shown and loaded as its load timer does it.
    std::unique_ptr<TfrmBDTViewer> open(const QString& FileName, bool CheckPatientsExist = false,
                                        std::function<void(TfrmBDTViewer&)> Prepare = {}) {
        // Order matters: the opener is replaced and Prepare sets its events before the window is
        // shown and loaded, so that loading already finds them.
        auto viewer = std::make_unique<TfrmBDTViewer>(nullptr, CheckPatientsExist, FileName);
        // Stands in for the program start: the name is noted in the list opened, and no other
        // program runs during the test.
        viewer->OpenFile = [this](const QString& Name) {
            opened << Name;
            return 42;
        };
        if (Prepare)
            Prepare(*viewer);
        viewer->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
        EXPECT_TRUE(viewer->TimerLoad->Enabled());
        // Runs the load handler directly instead of waiting for the timer. Everything the file
        // brings is in the tree when open returns.
        viewer->TimerLoad->OnTimer()(viewer->TimerLoad);
        return viewer;
    }
    // Steps from sibling to sibling, so field rows of expanded records are not counted and the
    // index equals the record's place in the file. Past the last record the result is null.
    static PVirtualNode root(TfrmBDTViewer& Viewer, int Index) {
        PVirtualNode node = Viewer.Tv->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = Viewer.Tv->GetNextSibling(node);
        return node;
    }
    QStringList opened;
};

TEST_F(BDTViewerFrmTest, TheCaptionCountsPatientsAndNamesPracticesAndDoctors) {
    const QString name = datei(QStringLiteral("patienten.con"), patienten());
    auto viewer = open(name);
    // The records 0101 and 0102 both carry number 4711, which makes one patient who occurs more
    // than once. The practice number comes from field 0201 and the doctor's from 0212.
    EXPECT_EQ(viewer->Text(),
              QStringLiteral("BDT-Viewer  ") + name +
                  QStringLiteral(" - 1 Patienten - 1 Patienten kommen mehrfach vor, BSNR = 123, "
                                 "LANR = 456"));
    viewer->Tv->SelectAll(false);
    viewer->UpdateCaption();
    // All nine record rows are selected. The rows below them are collapsed and do not count.
    EXPECT_TRUE(viewer->Text().endsWith(QStringLiteral(" (9)")));

    // Another extension loads nothing.
    const QString andere = datei(QStringLiteral("patienten.xyz"), patienten());
    // The content is the same as before, so the extension alone decides that nothing is loaded.
    auto leer = open(andere);
    EXPECT_EQ(leer->Tv->TotalCount(), 0);
    EXPECT_EQ(leer->Text(), QStringLiteral("BDT-Viewer  ") + andere + QStringLiteral(", BSNR = , LANR = "));
    EXPECT_FALSE(leer->actRawText->Enabled());
}

TEST_F(BDTViewerFrmTest, UnknownRecordTypesAreRedAndFieldRowsComeWithTheFirstExpansion) {
    auto viewer = open(datei(QStringLiteral("patienten.con"), patienten()));
    TVirtualStringTree* tv = viewer->Tv;
    // Index 8 is the ninth and last record, the one with the unknown type.
    PVirtualNode zzzz = root(*viewer, 8);
    ASSERT_EQ(tv->Text(zzzz, 2), QStringLiteral("zzzz"));
    EXPECT_EQ(tv->Text(zzzz, 0), QStringLiteral("?"));
    TCellAppearance cell;
    tv->GetCellAppearance(zzzz, 1, cell);
    // A TColor holds blue in the high byte and red in the low one, so 0x0000FF is red.
    EXPECT_EQ(cell.Font.Color(), TColor(0x0000FF));
    EXPECT_TRUE(cell.Font.Style().testFlag(vcl::TFontStyle::fsBold));

    // One row per record and a stand-in below each record with fields, until it is expanded.
    EXPECT_EQ(tv->RootNodeCount(), 9);
    EXPECT_EQ(tv->TotalCount(), 9 + 6);
    PVirtualNode besa = root(*viewer, 1);
    tv->SetExpanded(besa, true);
    // The record itself remembers whether its row is open, and collapsing clears it again. This
    // flag is what the stream form stores.
    EXPECT_TRUE(viewer->SatzOf(besa)->Expanded());
    EXPECT_EQ(tv->Text(tv->GetFirstChild(besa), 1), QStringLiteral("0201"));
    EXPECT_EQ(tv->Text(tv->GetLastChild(besa), 2), QStringLiteral("456"));
    tv->SetExpanded(besa, false);
    EXPECT_FALSE(viewer->SatzOf(besa)->Expanded());

    // Expanding everything at once (keypad "*") locks the tree: the field rows follow a turn later.
    tv->FullExpand();
    QCoreApplication::processEvents();
    EXPECT_EQ(tv->TotalCount(), 9 + 9);
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        EXPECT_TRUE(viewer->SatzOf(node) || viewer->FeldOf(node));
}

TEST_F(BDTViewerFrmTest, FieldHintsShowTheRawValueAndTheNamesOfPracticesAndDoctors) {
    auto viewer = open(datei(QStringLiteral("patienten.con"),
                             Xdt({"8000 besa", "0201 123", "0212 456", "8000 0101", "5098 123", "5099 456",
                                  "5000 15032019", "8000 0102", "9100 789", "4242 321"})),
                       false, [](TfrmBDTViewer& Viewer) {
                           // The two lookups return different prefixes, so a hint shows which of
                           // them was asked and with which number.
                           Viewer.OnGetNameOverBSNR = [](QObject*, const AnsiString& BSNR) {
                               return AnsiString("Praxis ") + BSNR;
                           };
                           Viewer.OnGetNameOverLANR = [](QObject*, const AnsiString& LANR) {
                               return AnsiString("Arzt ") + LANR;
                           };
                       });
    struct Case {
        int satz, feld;
        const char* hint;
    };
    // Record and field count from 0. The fields 0201, 5098 and 9100 hold a practice number, 0212,
    // 5099 and 4242 a doctor's number, and the date field 5000 gets no second line.
    const Case cases[] = {
        {0, 0, "123\r\nPraxis 123"}, {0, 1, "456\r\nArzt 456"}, {1, 0, "123\r\nPraxis 123"},
        {1, 1, "456\r\nArzt 456"},   {1, 2, "15032019"},        {2, 0, "789\r\nPraxis 789"},
        {2, 1, "321\r\nArzt 321"},
    };
    TBDTSaetze& saetze = viewer->BDTDatei->BDTSaetze();
    for (const Case& c : cases) {
        // The records have not been expanded, so NodeOf has to supply the field's row although
        // none was shown yet.
        PVirtualNode row = viewer->NodeOf(saetze.GetItem(c.satz)->BDTFelder().GetItem(c.feld));
        ASSERT_TRUE(row);
        EXPECT_EQ(viewer->Tv->HintText(row, 2), QLatin1String(c.hint)) << c.satz << "/" << c.feld;
        // Column 1 has no extra information, so its hint is just the cell text.
        EXPECT_EQ(viewer->Tv->HintText(row, 1), viewer->Tv->Text(row, 1));
    }
    // The cell shows the date as a date; its hint above keeps the raw value.
    EXPECT_EQ(viewer->Tv->Text(viewer->NodeOf(saetze.GetItem(1)->BDTFelder().GetItem(2)), 2),
              QStringLiteral("15.03.2019"));
}

TEST_F(BDTViewerFrmTest, UnconfirmedPatientRecordsAreStruckOut) {
    // Both lists are filled through references, the first one by the viewer's event, so it is
    // declared before the viewer and outlives it.
    QStringList asked;
    auto viewer = open(datei(QStringLiteral("patienten.con"), patienten()), true, [&](TfrmBDTViewer& Viewer) {
        Viewer.OnPatientExist = [&](QObject*, const AnsiString& eGK) {
            asked << eGK.toQString();
            return false;
        };
    });
    QStringList struck;
    for (PVirtualNode node = viewer->Tv->GetFirst(); node; node = viewer->Tv->GetNextSibling(node)) {
        TCellAppearance cell;
        viewer->Tv->GetCellAppearance(node, 2, cell);
        // Both signs are required together, as red alone also marks an unknown record type such as
        // zzzz.
        if (cell.Font.Style().testFlag(vcl::TFontStyle::fsStrikeOut) && cell.Font.Color() == TColor(0x0000FF))
            struck << viewer->Tv->Text(node, 2);
    }
    // Every patient record is struck, because the event confirms none. The records 0103, 0104 and
    // 6100 carry no card number and are struck without a question, while 6200 stays plain.
    EXPECT_EQ(struck, (QStringList{"0101", "0102", "0103", "0104", "6100"}));
    // The number is taken from field 3105 as well as from 3119, and each is asked once, in file
    // order.
    EXPECT_EQ(asked, (QStringList{"A1", "B2"}));
}

TEST_F(BDTViewerFrmTest, SavingAfterOneEditChangesOnlyThatLine) {
    const QByteArray original =
        ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("bdt_iso8859.bdt")));
    const QString name = datei(QStringLiteral("iso.bdt"), original);
    auto viewer = open(name);
    // Loaded and saved unchanged, an ISO 8859-15 file keeps every byte.
    EXPECT_FALSE(viewer->actSave->Enabled());
    // Save is called directly although its action is disabled, to prove that reading and writing
    // again alone changes no byte.
    viewer->actSaveExecute();
    EXPECT_EQ(ReadFileBytes(name), original);

    // Record 1, field 2 is the surname. The check of its identifier guards the fixed line index
    // used further down.
    TBDTFeld* nachname = viewer->BDTDatei->BDTSaetze().GetItem(1)->BDTFelder().GetItem(2);
    ASSERT_EQ(nachname->Kennung(), AnsiString("3101"));
    PVirtualNode row = viewer->NodeOf(nachname);
    ASSERT_TRUE(row);
    // Hands the new text to the tree's event just as the cell editor would. The blanks around the
    // name must be trimmed before it is stored.
    viewer->Tv->OnNewText(viewer->Tv, row, 2, QStringLiteral(" Meier "));
    EXPECT_TRUE(viewer->actSave->Enabled());
    viewer->actSaveExecute();
    EXPECT_FALSE(viewer->actSave->Enabled());
    QList<QByteArray> expected = original.split('\n');
    // The length in front is computed anew: 3 digits for itself, 4 for the identifier, 5 for
    // "Meier" and 2 for the line end make 014. Splitting at the line feed leaves the carriage
    // return on each piece.
    expected[8] = "0143101Meier\r";
    EXPECT_EQ(ReadFileBytes(name).split('\n'), expected);
}

// One record 0101 (marked, expanded) with field 3000 "47" (blue), identifiers set by the test: the
// records of the stream form, written by hand.
const char* const ViewerBinSaetze = "01000000" // 1 record
                                    "84000000"
                                    "00000000"
                                    "0100000031"
                                    "020000004731"
                                    "020000004931" // end 132, IntegerA, "1", G1, I1
                                    "00000000"
                                    "01000000"
                                    "00000000"
                                    "00000000" // IntegerB, marked, no colour, ImageIndex
                                    "01000000" // 1 field
                                    "70000000"
                                    "00000000"
                                    "0100000031"
                                    "020000004732"
                                    "020000004932" // end 112, IntegerA, "1", G2, I2
                                    "00000000"
                                    "00000000"
                                    "0000ff00"
                                    "00000000" // IntegerB, not marked, blue, ImageIndex
                                    "0400000033303030"
                                    "020000003437" // "3000", "47"
                                    "0400000038303030"
                                    "0400000030313031"
                                    "01000000"; // "8000", "0101", expanded

// The whole file object: its end, Integer1 0, the records, FileName (the xDT file's path) and
// CharCode ccASCII8 (the file names no code of its own).
QByteArray viewerBin(const QString& FileName) {
    QByteArray tail = Hex(ViewerBinSaetze);
    // Four bytes are reserved and then filled with the length of the name in characters, not in
    // bytes. Writing explicitly in little endian keeps the expected bytes the same on any machine.
    tail += QByteArray(4, '\0');
    qToLittleEndian<qint32>(qint32(FileName.size()), tail.data() + tail.size() - 4);
    for (const QChar c : FileName) {
        // Each character takes two bytes, the low one first.
        tail += char(c.unicode() & 0xFF);
        tail += char(c.unicode() >> 8);
    }
    tail += Hex("01000000");
    // The first four bytes give the end of the object counted from the start of the file, so the
    // head's own 8 bytes are added. The other four stay zero and are the Integer1 named above.
    QByteArray head(8, '\0');
    qToLittleEndian<qint32>(qint32(8 + tail.size()), head.data());
    return head + tail;
}

TEST_F(BDTViewerFrmTest, SaveAsBinWritesTheStreamFormThatReloadsWithMarksColoursAndExpansion) {
    const QString name = datei(QStringLiteral("eins.con"), Xdt({"8000 0101", "3000 47"}));
    auto viewer = open(name);
    TBDTSatz* satz = viewer->BDTDatei->BDTSaetze().GetItem(0);
    TBDTFeld* feld = satz->BDTFelder().GetItem(0);
    // Fixed identifiers make the written bytes predictable; the expected stream holds exactly
    // these four.
    satz->SetGUID("G1");
    satz->SetID("I1");
    feld->SetGUID("G2");
    feld->SetID("I2");
    viewer->Tv->SetExpanded(viewer->Tv->GetFirst(), true);
    SelectNode(viewer->Tv, viewer->Tv->GetFirst(), false);
    // Marks the selected record, which becomes the 1 among its flags in the expected bytes.
    viewer->actF6Execute();
    int asked = -1;
    // Answers in place of the colour dialog: it notes the colour the viewer offers and returns
    // blue, which is 0xFF0000 with blue in the high byte.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int aColor, int& Result, TOnChangeFarbauswahl) {
        asked = aColor;
        Result = 0xFF0000;
        return true;
    };
    SelectNode(viewer->Tv, viewer->NodeOf(feld), false);
    viewer->actColorExecute();
    // The handler refers to the local variable asked and hangs on a shared object, so it is
    // removed before the test ends.
    EventHandler().OnExecuteColorDialog = nullptr;
    // The field had no colour of its own yet, so the dialog was offered 0.
    EXPECT_EQ(asked, 0);
    viewer->actSaveAsBinFileExecute();
    // The stream file is written beside the source under the same base name, with the extension
    // Bin.
    const QString bin = path(QStringLiteral("eins.Bin"));
    // Compared as hex text, so that a difference can be read in the test's output.
    EXPECT_EQ(ReadFileBytes(bin).toHex(), viewerBin(name).toHex());

    auto wieder = open(bin);
    ASSERT_EQ(DumpRecords(*wieder->BDTDatei), DumpRecords(*viewer->BDTDatei));
    EXPECT_TRUE(wieder->BDTDatei->BDTSaetze().GetItem(0)->Marked());
    // The tree takes its open rows from the stored flag, without any click after loading.
    EXPECT_TRUE(wieder->Tv->Expanded(wieder->Tv->GetFirst()));
    PVirtualNode feldZeile = wieder->Tv->GetFirstChild(wieder->Tv->GetFirst());
    EXPECT_EQ(wieder->FeldOf(feldZeile)->UserColor(), TColor(0xFF0000));
    TCellAppearance cell;
    wieder->Tv->GetCellAppearance(feldZeile, 0, cell);
    // The stored colour also reaches the drawing: it fills the row and not just the text of a
    // cell.
    EXPECT_EQ(cell.RowColor, TColor(0xFF0000));
    EXPECT_EQ(cell.RowErase, eaColor);
}

TEST_F(BDTViewerFrmTest, ACutOffBinIsRefusedAndTheViewerStaysEmpty) {
    // Created before the file is opened, so that it catches what loading reports.
    TReportRecorder reports;
    // The whole stream would put the end of the field at byte 112 and that of the record at 132.
    // Cutting at 90 therefore stops in the middle of the field, after the record has already been
    // begun.
    const QString bin =
        datei(QStringLiteral("kaputt.Bin"), viewerBin(path(QStringLiteral("kaputt.con"))).left(90));
    auto viewer = open(bin);
    EXPECT_EQ(viewer->Tv->TotalCount(), 0);
    // The record begun before the cut must not remain; a stream is taken whole or not at all.
    EXPECT_EQ(viewer->BDTDatei->BDTSaetze().Count(), 0);
    EXPECT_TRUE(reports.Contains(ptException, "LoadStreamableClassFromStream... "));
}

// A file that ends inside a line shows what it holds with one warning naming where it ends; a
// whole file, also one whose last line end is missing, opens without a word.
TEST_F(BDTViewerFrmTest, AFileCutShortOpensWithAWarningNamingWhereItEnds) {
    QStringList shown;
    ShellManager().OnShowMessage = [&shown](const QString& Text) { shown << Text; };
    const QByteArray whole = Xdt({"8000 0101", "3000 4711", "3101 Mustermann"});
    // The last line is 19 bytes long: 3 + 4 + 10 + 2. Taking 2 bytes away removes just the line
    // end, which is allowed. Taking 8 leaves 11 of the 17 characters before the line end, "Must"
    // of the name. Adding "0138" starts a fourth line with its length and one digit of the
    // identifier.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* warning; // after the file's name; none: no warning
        int rows;            // records read
    } cases[] = {
        {"ganz.bdt", whole, nullptr, 1},
        {"ohne-zeilenende.bdt", whole.chopped(2), nullptr, 1},
        {"im-inhalt.bdt", whole.chopped(8),
         " ist unvollständig: sie endet in Zeile 3 (Feldkennung 3101) nach 11 von 17 Zeichen. Angezeigt "
         "wird, was bis dorthin gelesen wurde.",
         1},
        {"in-der-kennung.bdt", whole + "0138",
         " ist unvollständig: sie endet in Zeile 4, bevor deren Feldkennung vollständig ist. Angezeigt "
         "wird, was bis dorthin gelesen wurde.",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are collected per file, so the list starts empty each time.
        shown.clear();
        const QString name = datei(QString::fromLatin1(c.name), c.bytes);
        auto viewer = open(name);
        EXPECT_EQ(viewer->BDTDatei->BDTSaetze().Count(), c.rows);
        // Compares the whole list, so a second message or one for an intact file fails as well.
        EXPECT_EQ(shown, c.warning ? QStringList{QStringLiteral("Die Datei ") + name + QString::fromUtf8(c.warning)}
                                   : QStringList());
    }
    // The handler holds a reference to the local list and must not outlive it.
    ShellManager().OnShowMessage = nullptr;
}

TEST_F(BDTViewerFrmTest, DeleteRemovesEverySelectedRecordAfterAsking) {
    auto viewer = open(datei(QStringLiteral("vier.con"), vierSaetze()));
    TVirtualStringTree* tv = viewer->Tv;
    SelectNode(tv, root(*viewer, 0), false);
    // Records 0, 1 and 3 leave a gap at 0103, so the deletion has to cope with rows that do not
    // lie side by side.
    tv->SetSelected(root(*viewer, 1), true);
    tv->SetSelected(root(*viewer, 3), true);
    QString question;
    answerBox(QMessageBox::Yes, &question);
    viewer->actDeleteExecute();
    // The question counts the selected rows. The fields below a record go with it and are not
    // counted.
    EXPECT_EQ(question, QStringLiteral("3 Einträge wirklich löschen?"));
    EXPECT_EQ(DumpRecords(*viewer->BDTDatei), (QList<QByteArray>{"8000|0103", "  3000|3"}));
    EXPECT_EQ(tv->RootNodeCount(), 1);
    // The focus must land on a row that still exists, here the one record left.
    EXPECT_EQ(tv->FocusedNode(), root(*viewer, 0));
    EXPECT_TRUE(viewer->actSave->Enabled());

    // No keeps everything; a field goes alone.
    PVirtualNode feld = viewer->NodeOf(viewer->BDTDatei->BDTSaetze().GetItem(0)->BDTFelder().GetItem(0));
    SelectNode(tv, feld, false);
    answerBox(QMessageBox::No);
    viewer->actDeleteExecute();
    EXPECT_EQ(viewer->BDTDatei->BDTSaetze().GetItem(0)->BDTFelder().Count(), 1);
    answerBox(QMessageBox::Yes, &question);
    viewer->actDeleteExecute();
    EXPECT_EQ(question, QStringLiteral("1 Eintrag wirklich löschen?"));
    // Deleting its last field does not delete the record.
    EXPECT_EQ(DumpRecords(*viewer->BDTDatei), QList<QByteArray>{"8000|0103"});
}

TEST_F(BDTViewerFrmTest, NewThenCancelLeavesTheFileUnchanged) {
    const QString name = datei(QStringLiteral("vier.con"), vierSaetze());
    auto viewer = open(name);
    const QList<QByteArray> vorher = DumpRecords(*viewer->BDTDatei);
    struct Case {
        const char* name;
        // The row is looked up when its case runs and not when the table is built, as finding a
        // field's row can change the tree.
        std::function<PVirtualNode()> focus;
    };
    const Case cases[] = {
        {"on a record", [&] { return root(*viewer, 1); }},
        {"on a field",
         [&] { return viewer->NodeOf(viewer->BDTDatei->BDTSaetze().GetItem(3)->BDTFelder().GetItem(0)); }},
    };
    for (const Case& c : cases) {
        PVirtualNode focused = c.focus();
        SelectNode(viewer->Tv, focused, false);
        const int rows = viewer->Tv->TotalCount();
        bool dialogShown = false;
        WhenModal([&](QWidget& Window) {
            auto* dialog = qobject_cast<TfrmEditBDTFeld*>(&Window);
            ASSERT_TRUE(dialog);
            dialogShown = true;
            dialog->actCancel->Execute();
        });
        viewer->actNewExecute();
        EXPECT_TRUE(dialogShown) << c.name;
        EXPECT_EQ(DumpRecords(*viewer->BDTDatei), vorher) << c.name;
        // The changed flag counts too: if it stayed set, closing would ask whether to save
        // although nothing is different.
        EXPECT_FALSE(viewer->BDTDatei->Changed) << c.name;
        EXPECT_FALSE(viewer->actSave->Enabled()) << c.name;
        EXPECT_EQ(viewer->Tv->TotalCount(), rows) << c.name;
        // Cancelling returns the focus to the same row, not merely to one with the same text.
        EXPECT_EQ(viewer->Tv->FocusedNode(), focused) << c.name;
    }

    // Taken, the new record stands right after the focused one.
    SelectNode(viewer->Tv, root(*viewer, 0), false);
    WhenModal([](QWidget& Window) {
        auto& dialog = static_cast<TfrmEditBDTFeld&>(Window);
        // The identifier 8000 makes the entry a record, so it goes into the list of records and
        // not among the fields of the focused one.
        dialog.EditKennung->SetText(QStringLiteral("8000"));
        dialog.EditWert->SetText(QStringLiteral("6200"));
        dialog.actTake->Execute();
    });
    viewer->actNewExecute();
    EXPECT_EQ(viewer->BDTDatei->BDTSaetze().GetItem(1)->Wert(), AnsiString("6200"));
    EXPECT_EQ(viewer->Tv->Text(root(*viewer, 1), 2), QStringLiteral("6200"));
    EXPECT_TRUE(viewer->actSave->Enabled());
}

TEST_F(BDTViewerFrmTest, DraggedRowsMoveWithinTheirListOnly) {
    auto viewer = open(datei(QStringLiteral("vier.con"), vierSaetze()));
    TBDTSaetze& saetze = viewer->BDTDatei->BDTSaetze();
    // A field dropped on another record's field changes nothing.
    PVirtualNode eins = viewer->NodeOf(saetze.GetItem(0)->BDTFelder().GetItem(0));
    PVirtualNode vier = viewer->NodeOf(saetze.GetItem(3)->BDTFelder().GetItem(0));
    // Neither another record's field nor a record row is a valid target for a field. Both calls
    // answer false, and the file must not count as changed.
    EXPECT_FALSE(viewer->MoveRow(eins, vier));
    EXPECT_FALSE(viewer->MoveRow(eins, root(*viewer, 2)));
    EXPECT_FALSE(viewer->actSave->Enabled());

    // Within a record, and records among themselves, the item takes the target's place.
    PVirtualNode name = viewer->NodeOf(saetze.GetItem(3)->BDTFelder().GetItem(1));
    // The second field takes the place of the first, which moves down by one.
    EXPECT_TRUE(viewer->MoveRow(name, vier));
    EXPECT_EQ(DumpRecord(*saetze.GetItem(3)), (QList<QByteArray>{"8000|0104", "  3101|Vier", "  3000|4"}));
    // The row itself is moved: the same node is now the first child, so pointers held to it remain
    // valid.
    EXPECT_EQ(viewer->Tv->GetFirstChild(root(*viewer, 3)), name);
    EXPECT_TRUE(viewer->MoveRow(root(*viewer, 0), root(*viewer, 2)));
    QList<QByteArray> arten;
    for (const auto& satz : saetze)
        arten << satz->Wert().bytes();
    // Moving down works the same way: 0101 goes from place 0 to place 2, and the two records it
    // passes move up by one.
    EXPECT_EQ(arten, (QList<QByteArray>{"0102", "0103", "0101", "0104"}));
    EXPECT_EQ(viewer->Tv->Text(root(*viewer, 2), 2), QStringLiteral("0101"));
    EXPECT_TRUE(viewer->actSave->Enabled());
}

TEST_F(BDTViewerFrmTest, ActionsFollowTheEventsTheRowsAndTheOpener) {
    TBDTDatei* importiert = nullptr;
    auto viewer = open(datei(QStringLiteral("vier.con"), vierSaetze()), false, [&](TfrmBDTViewer& Viewer) {
        // Just this one event is assigned. An action whose event nobody handles is hidden, which
        // is why the import shows and the statistics do not.
        Viewer.OnImportPatienten = [&](QObject*, TBDTDatei* Datei) { importiert = Datei; };
    });
    EXPECT_TRUE(viewer->actImportPatienten->Visible());
    EXPECT_FALSE(viewer->actStatistik->Visible());
    EXPECT_TRUE(viewer->actEdit->Enabled());
    viewer->Tv->SelectAll(false);
    viewer->SetActions();
    // Editing needs a single row, while deleting takes any number of them.
    EXPECT_FALSE(viewer->actEdit->Enabled());
    EXPECT_TRUE(viewer->actDelete->Enabled());
    viewer->actRawTextExecute();
    EXPECT_EQ(opened, QStringList{viewer->FileName});
    viewer->actImportPatientenExecute();
    // The receiver gets the viewer's own file object and not a copy. After the import the window
    // is closed.
    EXPECT_EQ(importiert, viewer->BDTDatei);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(BDTViewerFrmTest, ClosingAChangedFileAsksWhetherToSave) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saved, closed;
    };
    const Case cases[] = {
        {"yes saves and closes", QMessageBox::Yes, true, true},
        {"no closes without saving", QMessageBox::No, false, true},
        {"cancel keeps the window", QMessageBox::Cancel, false, false},
    };
    for (const Case& c : cases) {
        // Written anew for every case, since the first one saves its change into the same file.
        const QString name = datei(QStringLiteral("vier.con"), vierSaetze());
        auto viewer = open(name);
        // A change made through the tree's event is enough to mark the file as changed.
        viewer->Tv->OnNewText(
            viewer->Tv, viewer->NodeOf(viewer->BDTDatei->BDTSaetze().GetItem(0)->BDTFelder().GetItem(0)), 2,
            QStringLiteral("9"));
        bool asked = false;
        WhenModal([&](QWidget& Window) {
            asked = true;
            qobject_cast<QMessageBox*>(&Window)->button(c.answer)->click();
        });
        viewer->actCloseExecute();
        EXPECT_TRUE(asked) << c.name;
        // Looks for the edited line on disk: identifier 3000, the new value 9 and the line end.
        // The original value was 1.
        EXPECT_EQ(ReadFileBytes(name).contains("3000"
                                               "9\r\n"),
                  c.saved)
            << c.name;
        EXPECT_EQ(!viewer->isVisible(), c.closed) << c.name;
    }
    // Unchanged, the window closes without a question.
    auto viewer = open(datei(QStringLiteral("vier.con"), vierSaetze()));
    // No answer is armed, so a question here would be left without one.
    viewer->actCloseExecute();
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(BDTViewerFrmTest, TypingOnARowOpensItsCellWithTheKey) {
    auto viewer = open(datei(QStringLiteral("vier.con"), vierSaetze()));
    TVirtualStringTree* tv = viewer->Tv;
    tv->setFocus();
    SelectNode(tv, root(*viewer, 1), false);
    tv->SetFocusedColumn(2);
    // The key is sent together with its text, so the test does not depend on a keyboard layout
    // that has the umlaut.
    QTest::sendKeyEvent(QTest::Click, tv, Qt::Key_Adiaeresis, QStringLiteral("ä"), Qt::NoModifier);
    ASSERT_TRUE(tv->Editor());
    // The typed character replaces the old value 0102 instead of being added to it.
    EXPECT_EQ(tv->Editor()->text(), QStringLiteral("ä"));
    // Return goes to the editor and not to the tree, as the editor has to take over its text.
    QTest::keyClick(tv->Editor(), Qt::Key_Return);
    EXPECT_EQ(viewer->BDTDatei->BDTSaetze().GetItem(1)->Wert(), AnsiString("ä"));
    EXPECT_TRUE(viewer->actSave->Enabled());
}

// ---- The edit dialog ----

class EditBDTFeldFrmTest : public PracticeWindowsTest {
protected:
    void SetUp() override {
        PracticeWindowsTest::SetUp();
        satz = datei.BDTSaetze().AddEx("8000", "6100");
        feld = satz->BDTFelder().AddEx("3101", "Muster");
        // Building the record may already set the flag. It is cleared so that a later true can
        // come from the dialog alone.
        datei.Changed = false;
    }
    void show(TfrmEditBDTFeld& Dialog) {
        Dialog.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    TBDTDatei datei;
    // Both pointers lead into datei, which owns the objects; they are set anew for each test.
    TBDTSatz* satz;
    TBDTFeld* feld;
};

TEST_F(EditBDTFeldFrmTest, TakeIsEnabledByAChangeAndCopiesIntoTheField) {
    TfrmEditBDTFeld dialog;
    // List and field are assigned before the dialog is shown; once it is shown, its edits hold
    // their values.
    dialog.BDTFelder = &satz->BDTFelder();
    dialog.BDTFeld = feld;
    show(dialog);
    EXPECT_EQ(dialog.EditKennung->Text(), QStringLiteral("3101"));
    EXPECT_EQ(dialog.EditBezeichnung->Text(), BDTManager().FeldKennungToString(AnsiString("3101")));
    // The line of text is put together as in the file, without its line end, though the length
    // counts it: 3 + 4 + 6 + 2 = 15.
    EXPECT_EQ(dialog.EditTextzeile->Text(), QStringLiteral("0153101Muster"));
    EXPECT_TRUE(dialog.EditTextzeile->ReadOnly());
    EXPECT_FALSE(dialog.actTake->Enabled());
    // The fifth row shows whole in its panel at the running font, also when a smaller size is
    // given later (a stored one, or the bounds the window manager's frame is taken from).
    for (const int height : {dialog.ClientHeight(), 200}) {
        dialog.SetClientHeight(height);
        EXPECT_LE(dialog.EditTextzeile->Top() + dialog.EditTextzeile->Height(),
                  dialog.PanelMain->ClientHeight())
            << height;
    }

    dialog.EditWert->SetText(QStringLiteral("Meier"));
    EXPECT_TRUE(dialog.actTake->Enabled());
    EXPECT_EQ(dialog.EditTextzeile->Text(), QStringLiteral("0143101Meier"));
    // While typing, the preview changes but the field does not; its value is replaced when the
    // change is taken.
    EXPECT_EQ(feld->Wert(), AnsiString("Muster"));
    dialog.actTake->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(feld->Wert(), AnsiString("Meier"));
    // Setting the value reaches up to the file object, which then knows that it has to be saved.
    EXPECT_TRUE(datei.Changed);
}

TEST_F(EditBDTFeldFrmTest, AnIdShorterThanFourCharactersIsRefused) {
    TfrmEditBDTFeld dialog;
    // Switches the dialog from a field to a record, so the list and the item are handed over in
    // the record members instead.
    dialog.IsBDTSatz = true;
    dialog.BDTSaetze = &datei.BDTSaetze();
    dialog.BDTSatz = satz;
    show(dialog);
    // For a record the description explains the value, here the type 6100; for a field it explains
    // the identifier.
    EXPECT_EQ(dialog.EditBezeichnung->Text(), BDTManager().SatzArtToString(AnsiString("6100")));
    dialog.EditKennung->SetText(QStringLiteral("800"));
    dialog.actTake->Execute();
    // The dialog stays open and the record untouched, so the same dialog can go on with a valid
    // identifier of four characters.
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_EQ(satz->Kennung(), AnsiString("8000"));
    dialog.EditKennung->SetText(QStringLiteral("8001"));
    dialog.actTake->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(satz->Kennung(), AnsiString("8001"));
}

TEST_F(EditBDTFeldFrmTest, CancelAfterAChangeAsksWhetherToSave) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        TModalResult result;
        const char* wert;
    };
    const Case cases[] = {
        {"yes takes", QMessageBox::Yes, mrOk, "Neu"},
        {"no drops", QMessageBox::No, mrCancel, "Muster"},
        {"cancel stays", QMessageBox::Cancel, mrNone, "Muster"},
    };
    for (const Case& c : cases) {
        // The fixture's field is shared by all cases, and the first one leaves "Neu" in it.
        feld->SetWert("Muster");
        TfrmEditBDTFeld dialog;
        dialog.BDTFelder = &satz->BDTFelder();
        dialog.BDTFeld = feld;
        show(dialog);
        dialog.EditWert->SetText(QStringLiteral("Neu"));
        bool asked = false;
        WhenModal([&](QWidget& Window) {
            asked = true;
            qobject_cast<QMessageBox*>(&Window)->button(c.answer)->click();
        });
        // The question comes up inside this call, so its answer is armed beforehand.
        dialog.actCancel->Execute();
        EXPECT_TRUE(asked) << c.name;
        // mrNone means that the dialog stays open; the typed value has then not reached the field.
        EXPECT_EQ(dialog.ModalResult(), c.result) << c.name;
        EXPECT_EQ(feld->Wert(), AnsiString(c.wert)) << c.name;
    }
    // Without a change Cancel closes at once.
    TfrmEditBDTFeld dialog;
    dialog.BDTFelder = &satz->BDTFelder();
    dialog.BDTFeld = feld;
    show(dialog);
    dialog.actCancel->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
}

} // namespace
