// The inspector writes edited values back: typed text and picked values reach every selected
// control and its holder, or the form and its window; names follow into the programs; the rows'
// editors (colour, font, picture, lines, the component editors' openers).
#include "EigenschaftenFixture.h"

#include "EventHandlerUtils.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "controls/ImageEx.h"
#include "designer/PropertyCellEditors.h"
#include "designer/ShowText.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "window/UserFormEditorOpeners.h"

#include "ActionUtils.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/SizeConstraints.h"
#include "drawing/Bitmap.h"
#include "forms/ControlCore.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/ComboBox.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace korvanta::test {

namespace {

using userforms::TPropertyRecord;

// Changes values through the inspector's three ways in: text typed into a row, a value picked from
// a list, and the editor opened from a row. A value lives in up to three places, the control on
// the window, its holder in the form's model and the row on show, and the tests compare them after
// each change. A refused or cancelled change has to leave them as they were. Dialogs are replaced
// by callbacks or answered by a handler that is set up before the dialog opens. Some of these
// callbacks are global, so they are cleared after each test.
class EigenschaftenWriteBackTest : public TEigenschaftenFixture {
protected:
    void SetUp() override {
        TEigenschaftenFixture::SetUp();
        TUserControls* top = userForm.UserControls();
        edit1 = AddHolder(top, otEdit, "Edit1", QRect(10, 10, 80, 24));
        edit2 = AddHolder(top, otEdit, "Edit2", QRect(10, 40, 80, 24));
        panel1 = AddHolder(top, otPanel, "Panel1", QRect(120, 10, 200, 200));
        TUserControls* inPanel1 = top->Items(top->Count() - 1)->ChildUserControls();
        edit3 = AddHolder(inPanel1, otEdit, "Edit3", QRect(5, 5, 60, 24));
        panel2 = AddHolder(inPanel1, otPanel, "Panel2", QRect(5, 40, 150, 100));
        // Panel2 is entry 1 of Panel1, behind Edit3. Edit4 therefore lies two panels deep and
        // shows whether a move takes along what is nested further down.
        edit4 = AddHolder(inPanel1->Items(1)->ChildUserControls(), otEdit, "Edit4", QRect(5, 5, 60, 24));
        panel4 = AddHolder(top, otPanel, "Panel4", QRect(350, 10, 100, 100));
        check = AddHolder(top, otCheckBox, "CheckBox1", QRect(10, 70, 80, 24));
        date = AddHolder(top, otDateTimePicker, "Date1", QRect(10, 100, 100, 24));
        label1 = AddHolder(top, otLabel, "Label1", QRect(10, 130, 80, 20));
        // Its name begins with the whole of Label1, which a careless text replacement would catch
        // when Label1 is renamed.
        AddHolder(top, otLabel, "Label10", QRect(10, 160, 80, 20));
        list = AddHolder(top, otListBox, "ListBox1", QRect(10, 190, 80, 60));
        // Both lines end in a line break, so the lines test can see what becomes of the last one.
        list->setProperty("Text", QVariant::fromValue(AnsiString("a\r\nb\r\n")));
        grid = AddHolder(top, otTV, "Tv1", QRect(10, 260, 200, 100));
        image = AddHolder(top, otImage, "Image1", QRect(220, 260, 60, 60));
    }
    void TearDown() override {
        // These callbacks are global and capture local variables of a test by reference. Left in
        // place they would be called in a later test with those variables gone.
        UserFormEditorOpeners() = {};
        EventHandler().OnExecuteColorDialog = nullptr;
        TEigenschaftenFixture::TearDown();
    }

    void type(const char* Caption, const QString& Text) {
        PVirtualNode node = row(QString::fromUtf8(Caption));
        ASSERT_TRUE(node) << Caption;
        // Enters at the handler for a finished edit, column 1 being the value column, so no keys
        // or open edit are needed.
        inspector->TVEigenschaftenNewText(tree(), node, 1, Text);
    }
    // The value kept in the row's record, which can differ from the text the cell shows, as with
    // colours and passwords.
    QString value(const char* Caption) const { return data(row(QString::fromUtf8(Caption)))->Value; }
    // Works for a control as well as for a holder, since both are read by property name.
    static QString text(const QObject* O, const char* Property) {
        return PropManager().GetProperty(O, QString::fromLatin1(Property)).toQString();
    }
    static ControlCore* core(const TUserBaseObj* Holder) { return AsControl(Holder->GetControl()); }
    // The holder now standing for Name in the form's tree.
    TUserBaseObj* holderOf(const char* Name) const {
        // Searches the model at every depth. Tests that move a control ask again by name, because
        // the entry may then have another holder than the one remembered from SetUp.
        TUserControl* item = userForm.UserControls()->FullIndexOfName(QString::fromLatin1(Name));
        return item ? item->O() : nullptr;
    }
    TProgram* program(const TUserBaseObj* Holder, const char* Event) const {
        return Holder->property(Event).value<TProgram*>();
    }

    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* edit2 = nullptr;
    TUserBaseObj* edit3 = nullptr;
    TUserBaseObj* edit4 = nullptr;
    TUserBaseObj* panel1 = nullptr;
    TUserBaseObj* panel2 = nullptr;
    TUserBaseObj* panel4 = nullptr;
    TUserBaseObj* check = nullptr;
    TUserBaseObj* date = nullptr;
    TUserBaseObj* label1 = nullptr;
    TUserBaseObj* list = nullptr;
    TUserBaseObj* grid = nullptr;
    TUserBaseObj* image = nullptr;
};

} // namespace

// One typed width goes to both edits and to the panel, three controls of two kinds. Edit3 lies
// inside the selected panel and keeps its 60.
TEST_F(EigenschaftenWriteBackTest, TypedTextReachesEverySelectedControlAndItsHolderOnly) {
    open();
    selectControls({edit1, edit2, panel1});
    type("Breite", QStringLiteral("120"));
    for (const TUserBaseObj* holder : {edit1, edit2, panel1}) {
        EXPECT_EQ(core(holder)->Width(), 120) << holder->Name().toQString().toStdString();
        EXPECT_EQ(holder->Width(), 120) << holder->Name().toQString().toStdString();
    }
    // Inside a selected panel, but not selected itself.
    EXPECT_EQ(core(edit3)->Width(), 60);
    EXPECT_EQ(edit3->Width(), 60);
    EXPECT_EQ(value("Breite"), QStringLiteral("120"));
    // The group row sums up its parts in one text, so it has to be renewed when a single part
    // changes.
    EXPECT_TRUE(value("Position").contains(QStringLiteral(",120,")));

    showControl(check);
    // One value in several notations: "ja" is typed, the control's property reads as "1", the
    // holder keeps a true Boolean and the row shows "True".
    type("Angekreuzt", QStringLiteral("ja"));
    EXPECT_EQ(text(check->GetControl(), "Checked"), QStringLiteral("1"));
    EXPECT_TRUE(check->property("Checked").toBool());
    EXPECT_EQ(value("Angekreuzt"), QStringLiteral("True"));
}

// The font row shows the font's name, but its value is an object. Text handed to it is dropped,
// and the row keeps showing the old name.
TEST_F(EigenschaftenWriteBackTest, ObjectRowsTakeNoText) {
    open();
    showControl(edit1);
    PVirtualNode font = row(QStringLiteral("Schrift"));
    ASSERT_TRUE(font);
    const QString before = core(edit1)->Font()->Name();
    inspector->TVEigenschaftenNewText(tree(), font, 1, QStringLiteral("3"));
    EXPECT_EQ(core(edit1)->Font()->Name(), before);
    EXPECT_EQ(data(font)->Value, before);
}

// A name has to be an identifier and must not be in use by the form or another control, in
// whatever case it is written. Each refusal gives exactly one message and leaves control, holder
// and programs alone.
TEST_F(EigenschaftenWriteBackTest, ARefusedNameChangesNothing) {
    const struct {
        const char* Name;
        const char* Typed;
        // The number of the expected message in one of two word lists; the flag after it says
        // which list.
        int Word;
        bool Application;
    } cases[] = {
        {"the form's name in other case", "befund", 280, false},
        {"another control's name in other case", "edit2", 280, false},
        {"no identifier", "1abc", 1282, true},
        {"empty", "", 1282, true},
    };
    open();
    // A program that mentions the old name, to show that the programs are not rewritten before the
    // new name has been accepted.
    userForm.OnClick()->SetSource(QStringLiteral("Edit1_Exit"));
    for (const auto& c : cases) {
        showControl(edit1);
        // Emptied for each case, so that one message is expected every time and none is carried
        // over.
        messages.clear();
        type("Name", QString::fromUtf8(c.Typed));
        EXPECT_EQ(messages,
                  QStringList{Gw(c.Application ? ApplicationLanguages() : LibraryLanguages(), c.Word)})
            << c.Name;
        EXPECT_EQ(edit1->Name(), AnsiString("Edit1")) << c.Name;
        EXPECT_EQ(core(edit1)->Name(), QStringLiteral("Edit1")) << c.Name;
        EXPECT_EQ(userForm.OnClick()->Source(), QStringLiteral("Edit1_Exit")) << c.Name;
    }
}

TEST_F(EigenschaftenWriteBackTest, ARenamedControlsNameFollowsIntoTheProgramsOfFormAndControls) {
    open();
    // Holds the name in five settings: as the prefix of an event procedure, before a dot, inside a
    // string, as the start of Label10 and in the middle of MyLabel1_x. Just the first two refer to
    // the control.
    const QString formSource = QStringLiteral("procedure Label1_OnClick\r\n  Label1.Caption = 'Label1.'\r\n  "
                                              "Label10.Caption = MyLabel1_x\r\nendprocedure");
    userForm.Modul()->SetSource(formSource);
    // The control has a program of its own besides the form's module, and both have to follow the
    // new name.
    program(label1, "OnClick")
        ->SetSource(QStringLiteral("procedure Label1_OnClick\r\n  Label1.Caption = 'x'"));
    showControl(label1);
    type("Name", QStringLiteral("Titel"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(label1->Name(), AnsiString("Titel"));
    EXPECT_EQ(core(label1)->Name(), QStringLiteral("Titel"));
    EXPECT_EQ(nameShown(), QStringLiteral("Titel"));
    // The text in quotes, Label10 and MyLabel1_x come through unchanged, so the replacement works
    // on whole names in code and not on matching characters.
    EXPECT_EQ(userForm.Modul()->Source(),
              QStringLiteral("procedure Titel_OnClick\r\n  Titel.Caption = 'Label1.'\r\n  Label10.Caption = "
                             "MyLabel1_x\r\nendprocedure"));
    EXPECT_EQ(program(label1, "OnClick")->Source(),
              QStringLiteral("procedure Titel_OnClick\r\n  Titel.Caption = 'x'"));
    // The object list has to be refreshed too, or the control could no longer be found there under
    // its new name.
    EXPECT_GE(inspector->cboActiveObj->Items()->IndexOf(QStringLiteral("Titel")), 0);
}

// Unlike a control's name, the form's is replaced just in the procedure's heading. The use of
// Bericht1 before a dot in the body stays.
TEST_F(EigenschaftenWriteBackTest, TheFormsNewNameReplacesOnlyItsEventPrefix) {
    userForm.SetName(AnsiString("Bericht1"));
    open();
    userForm.OnOpenWindow()->SetSource(
        QStringLiteral("procedure Bericht1_OnOpenWindow\r\n  Bericht1.Caption = 'x'\r\nendprocedure"));
    fill(nullptr);
    type("Name", QStringLiteral("Bericht2"));
    EXPECT_EQ(userForm.Name(), AnsiString("Bericht2"));
    EXPECT_EQ(nameShown(), QStringLiteral("Bericht2"));
    EXPECT_EQ(userForm.OnOpenWindow()->Source(),
              QStringLiteral("procedure Bericht2_OnOpenWindow\r\n  Bericht1.Caption = 'x'\r\nendprocedure"));

    // A name another form of the list bears is refused.
    TUserForms forms(TItemClass::Of<TUserForm>());
    // Another form in the same list takes the name first; the inspector learns of it through the
    // pointer set on the next line.
    forms.Add()->SetName(AnsiString("Anamnese"));
    inspector->Berichte = &forms;
    type("Name", QStringLiteral("Anamnese"));
    // The same message as for a duplicate control name. Being the sole entry, it also shows that
    // the accepted rename before it reported nothing.
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 280)});
    EXPECT_EQ(userForm.Name(), AnsiString("Bericht2"));
    EXPECT_EQ(nameShown(), QStringLiteral("Bericht2"));
}

// Text typed for the description is evaluated as an expression, so 'a' + 'b' is stored as ab. A
// call that would write a file is not carried out and stays as plain text. A password is never
// computed: 1+1 is stored as typed. The maximum height takes 1500, cuts 5000 to 2000 and turns
// text that is no number into 0.
TEST_F(EigenschaftenWriteBackTest, TheFormsRowsComputeTheirTextButNeverReachOutside) {
    const QString file = dir.filePath(QStringLiteral("x.txt"));
    const QString writing = QStringLiteral("savetexttofile('") + file + QStringLiteral("', 'y')");
    const struct {
        const char* Row;
        QString Typed;
        QString Stored;
    } cases[] = {
        {"Beschreibung", QStringLiteral("'a' + 'b'"), QStringLiteral("ab")},
        {"Beschreibung", writing, writing},
        {"Passwort zum Öffnen", QStringLiteral("1+1"), QStringLiteral("1+1")},
        {"Maximale Höhe", QStringLiteral("abc"), QStringLiteral("0")},
        {"Maximale Höhe", QStringLiteral("5000"), QStringLiteral("2000")},
        {"Maximale Höhe", QStringLiteral("1500"), QStringLiteral("1500")},
    };
    open();
    for (const auto& c : cases) {
        // Three of the cases use the same row, so each starts from a fresh fill with the value the
        // form has by then.
        fill(nullptr);
        type(c.Row, c.Typed);
        const QString row = QString::fromUtf8(c.Row);
        QString stored;
        if (row == QLatin1String("Beschreibung"))
            stored = userForm.Description().toQString();
        else if (row.startsWith(QLatin1String("Passwort")))
            stored = userForm.OpenPassword();
        else {
            stored = QString::number(userForm.Constraints()->MaxHeight());
            // The limit applies to the open window as well as to the stored form.
            EXPECT_EQ(QString::number(window->Constraints()->MaxHeight()), c.Stored) << c.Row;
        }
        EXPECT_EQ(stored, c.Stored) << c.Row << " " << c.Typed.toStdString();
        EXPECT_EQ(value(c.Row), c.Stored) << c.Row;
    }
    // Checked after the loop: keeping the text as typed would not be enough if the call had run
    // all the same.
    EXPECT_FALSE(QFile::exists(file));
}

// 31.02.2020 has the right form but names no day of the calendar. It has to be refused without
// being shifted to a day in March, and the row goes back to the text it showed before.
TEST_F(EigenschaftenWriteBackTest, AnImpossibleDateKeepsTheOldOneAndBeeps) {
    open();
    showControl(date);
    const double before = date->property("Date").toDouble();
    const QString shown = value("Datum");
    type("Datum", QStringLiteral("31.02.2020"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(date->property("Date").toDouble(), before);
    EXPECT_EQ(date->GetControl()->property("Date").toDouble(), before);
    EXPECT_EQ(value("Datum"), shown);

    type("Datum", QStringLiteral("01.03.2020"));
    double expected = 0;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("01.03.2020"), expected));
    // The doubles may be compared exactly, as both sides come from turning the same text into a
    // date.
    EXPECT_EQ(date->property("Date").toDouble(), expected);
    EXPECT_EQ(date->GetControl()->property("Date").toDouble(), expected);
    EXPECT_EQ(value("Datum"), QStringLiteral("01.03.2020"));
}

// The control accepts a position that fits among its siblings and not the 99. Row and holder
// therefore have to be set from what the control reports afterwards, not from the typed text.
TEST_F(EigenschaftenWriteBackTest, ATabOrderBeyondTheSiblingsShowsTheOneTaken) {
    open();
    showControl(edit1);
    type("Tabulatorposition", QStringLiteral("99"));
    const int taken = core(edit1)->TabOrder();
    EXPECT_LT(taken, 99);
    EXPECT_EQ(value("Tabulatorposition"), QString::number(taken));
    EXPECT_EQ(edit1->TabOrder(), taken);
}

// The cases run on one form and build on each other: Panel1 already lies in Panel4 when the last
// two try to put it into Panel2 and into itself. Both would close a loop and are refused, as is a
// name that belongs to no component.
TEST_F(EigenschaftenWriteBackTest, TheParentListMovesAControlButNeverIntoItself) {
    const struct {
        const char* Name;
        const char* Moved;
        const char* Chosen;
        const char* NewParent; // null: the window; "": unchanged
    } cases[] = {
        {"the form word to the top level", "Edit3", "Formular", nullptr},
        {"a panel's name into it", "Edit1", "Panel4", "Panel4"},
        {"with what is inside it", "Panel1", "Panel4", "Panel4"},
        {"a name of no component", "Edit2", "Nichts", ""},
        {"a panel inside the control itself", "Panel1", "Panel2", ""},
        {"the control itself", "Panel1", "Panel1", ""},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Looked up afresh for each case, since an earlier move may have changed the holder.
        TUserBaseObj* holder = holderOf(c.Moved);
        ASSERT_TRUE(holder);
        QObject* control = holder->GetControl();
        const QObject* parentBefore = &core(holder)->Parent()->Self();
        // Counted before and after: a move takes the entry out of one list and puts it into
        // another, and a slip in between would lose or double it.
        const int nodes = NodeCount();
        showControl(holder);
        PVirtualNode parentRow = row(QStringLiteral("Besitzer"));
        ASSERT_TRUE(parentRow);
        inspector->EnterNewValue(tree(), parentRow, QString::fromUtf8(c.Chosen));
        EXPECT_EQ(NodeCount(), nodes) << "an entry got lost or doubled";
        TUserBaseObj* now = holderOf(c.Moved);
        ASSERT_TRUE(now);
        // The control itself has to survive the move. Whatever happens to the entry in the model,
        // the window must then lead from this control to the holder now in use.
        EXPECT_EQ(now->GetControl(), control);
        EXPECT_EQ(window->FindReference(control), now);
        const QObject* parentNow = &AsControl(control)->Parent()->Self();
        // An empty text marks a refused move, where nothing but the unchanged parent is left to
        // check. Null has to be ruled out first, because it stands for the window.
        if (c.NewParent && !*c.NewParent) {
            EXPECT_EQ(parentNow, parentBefore);
            continue;
        }
        EXPECT_EQ(parentNow, c.NewParent ? holderOf(c.NewParent)->GetControl() : window.data());
        TUserControls* level = c.NewParent ? userForm.UserControls()
                                                 ->FullIndexOfName(QString::fromLatin1(c.NewParent))
                                                 ->ChildUserControls()
                                           : userForm.UserControls();
        // The model has to agree with the window: the entry must now be in the child list of the
        // new parent, or in the form's own list for the top level.
        EXPECT_GE(level->IndexOfName(QString::fromLatin1(c.Moved)), 0);
        EXPECT_EQ(data(parentRow)->Value, QString::fromUtf8(c.Chosen));
        // The controls inside keep their holders.
        TUserBaseObj* inside = holderOf("Edit4");
        // Edit4 sits in Panel2 inside Panel1, so moving Panel1 takes it along without its being
        // named in the move.
        ASSERT_TRUE(inside);
        EXPECT_EQ(window->FindReference(inside->GetControl()), inside);
    }
}

TEST_F(EigenschaftenWriteBackTest, ThePickedParentMovesThroughTheListEditor) {
    open();
    showControl(edit3);
    auto* combo = qobject_cast<userforms::TPropertyTvComboEdit*>(focusRow(row(QStringLiteral("Besitzer"))));
    ASSERT_TRUE(combo);
    ASSERT_EQ(captionsOf(combo).value(0), QStringLiteral("Formular"));
    // Setting the index is all it takes: the list editor passes the choice on by itself, and the
    // move is done when the call returns.
    combo->SetItemIndex(0);
    EXPECT_GE(userForm.UserControls()->IndexOfName(QStringLiteral("Edit3")), 0);
    EXPECT_EQ(&AsControl(holderOf("Edit3")->GetControl())->Parent()->Self(), window.data());
}

TEST_F(EigenschaftenWriteBackTest, TheLinesEditorTakesOnlyAChangedText) {
    open();
    showControl(list);
    PVirtualNode lines = row(QStringLiteral("Zeilen"));
    ASSERT_TRUE(lines);
    // Starts as true, so the check after the dialog also fails if the handler never ran.
    bool takeBeforeChange = true;
    QString shown;
    // Has to be set up before the row's editor is opened, because that call does not return until
    // the dialog has been closed.
    WhenModal<userforms::TfrmShowText>([&](userforms::TfrmShowText& Dialog) {
        takeBeforeChange = Dialog.actTake->Enabled();
        shown = Dialog.RichEdit->Text();
        Dialog.RichEdit->SetText(QStringLiteral("x\r\ny\r\nz"));
        // The action becomes available through the change of text alone, so an untouched text
        // cannot be taken over.
        EXPECT_TRUE(Dialog.actTake->Enabled());
        Dialog.actTake->Execute();
    });
    inspector->OpenRowEditor(tree(), lines);
    EXPECT_FALSE(takeBeforeChange);
    // The list was stored as a, b and a final line break; the editor shows it without that last
    // break.
    EXPECT_EQ(shown, QStringLiteral("a\r\nb"));
    auto* listBox = qobject_cast<TListBox*>(list->GetControl());
    ASSERT_TRUE(listBox);
    EXPECT_EQ(listBox->Items()->ToStringList(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(list->property("Text").value<AnsiString>(), AnsiString("x\r\ny\r\nz"));
    EXPECT_EQ(value("Zeilen"), QStringLiteral("x\r\ny\r\nz"));

    // Cancelled, nothing changes.
    WhenModal<userforms::TfrmShowText>([](userforms::TfrmShowText& Dialog) {
        Dialog.RichEdit->SetText(QStringLiteral("weg"));
        Dialog.actCancel->Execute();
    });
    // Cancelling has to discard the text although it was changed and could have been taken.
    inspector->OpenRowEditor(tree(), lines);
    EXPECT_EQ(listBox->Items()->ToStringList(), QStringList({"x", "y", "z"}));
}

TEST_F(EigenschaftenWriteBackTest, TheGridsButtonCallsItsOpenerOnce) {
    QList<QObject*> opened;
    // Replaces the component's own editor. It gets the window and the control, not the holder, and
    // keeps each call so that a second one would show.
    UserFormEditorOpeners().EditTv = [&](TfrmMDIBericht& Window, QObject* Component) {
        EXPECT_EQ(&Window, window.data());
        opened << Component;
    };
    open();
    showControl(grid);
    auto* button =
        qobject_cast<userforms::TPropertyTvButton*>(focusRow(row(QStringLiteral("Eigenschaften"))));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "the editor opens once the click has returned";
    // The opening waits in the event queue, so the button's own click handling is over before an
    // editor can come up.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QObject*>{grid->GetControl()});
}

// A chosen colour holds just as long as the control does not take its parent's, so the choice has
// to switch that off as well.
TEST_F(EigenschaftenWriteBackTest, TheColourHubsChoiceTurnsParentColourOff) {
    open();
    showControl(edit1);
    PVirtualNode colour = row(QStringLiteral("Hintergrundfarbe"));
    const TColor before = core(edit1)->Color();
    // Without the hub nothing happens.
    inspector->OpenRowEditor(tree(), colour);
    EXPECT_EQ(core(edit1)->Color(), before);

    int started = -1;
    // Stands in for the colour dialog: it gets the present colour to start from, hands back the
    // choice in Result and returns true when one was made.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int Color, int& Result, TOnChangeFarbauswahl) {
        started = Color;
        Result = 255;
        return true;
    };
    // Switched on by hand, so that finding it off afterwards is the doing of the choice.
    core(edit1)->SetParentColor(true);
    inspector->OpenRowEditor(tree(), colour);
    EXPECT_EQ(started, int(before));
    EXPECT_EQ(core(edit1)->Color(), TColor(255));
    EXPECT_FALSE(core(edit1)->ParentColor());
    EXPECT_EQ(edit1->Color(), TColor(255));
    // The record holds the colour as a decimal number, whatever the cell shows for it.
    EXPECT_EQ(value("Hintergrundfarbe"), QStringLiteral("255"));
}

TEST_F(EigenschaftenWriteBackTest, TheChosenFontReachesEverySelectedControlAndHolder) {
    open();
    selectControls({edit1, edit2});
    // Takes the place of the font dialog. It changes the font it is handed, and returning true
    // accepts the change for both selected edits.
    inspector->OnChooseFont = [](TFont& Font) {
        Font.SetName(QStringLiteral("Arial"));
        Font.SetSize(14);
        return true;
    };
    inspector->OpenRowEditor(tree(), row(QStringLiteral("Schrift")));
    for (const TUserBaseObj* holder : {edit1, edit2}) {
        EXPECT_EQ(core(holder)->Font()->Name(), QStringLiteral("Arial"));
        EXPECT_EQ(core(holder)->Font()->Size(), 14);
        // The holder keeps name and size as separate values, so both have to be carried over from
        // the control's font.
        EXPECT_EQ(holder->FontName(), AnsiString("Arial"));
        EXPECT_EQ(holder->FontSize(), 14);
    }
    EXPECT_EQ(value("Schrift"), QStringLiteral("Arial"));
}

TEST_F(EigenschaftenWriteBackTest, AChosenPictureLoadsAndABrokenOneBeeps) {
    const QString good = dir.filePath(QStringLiteral("bild.png"));
    QImage picture(12, 7, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(good));
    const QString broken = dir.filePath(QStringLiteral("kaputt.png"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the picture
        // is read.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kein Bild");
    }
    open();
    showControl(image);
    QString chosen = good;
    // Reads the variable at the time of the call, so assigning another path later is enough to
    // choose the broken file.
    inspector->OnChoosePictureFile = [&](QString& FileName) {
        FileName = chosen;
        return true;
    };
    inspector->OpenRowEditor(tree(), row(QStringLiteral("Bilddatei")));
    auto* control = qobject_cast<TImageEx*>(image->GetControl());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->FileName(), good);
    EXPECT_EQ(image->property("FileName").value<AnsiString>(), AnsiString(good));
    // The size of the picture written above, 12 by 7, shows that the file was really decoded and
    // not just its name stored.
    EXPECT_EQ(control->Bitmap()->Image().size(), QSize(12, 7));
    EXPECT_EQ(beeps, 0);

    chosen = broken;
    messages.clear();
    inspector->OpenRowEditor(tree(), row(QStringLiteral("Bilddatei")));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(messages.isEmpty());
    // The name of the broken file must not replace the good one in control or holder, or the form
    // would be stored with a picture it cannot load.
    EXPECT_EQ(control->FileName(), good);
    EXPECT_EQ(image->property("FileName").value<AnsiString>(), AnsiString(good));
}

// Covers how mouse and keyboard reach the editors: a double click on a value, a double click on a
// group's name, Shift+Enter on the caption, and Enter alone.
TEST_F(EigenschaftenWriteBackTest, ADoubleClickOpensTheRowsEditorAndShiftEnterOnCaptionTheTextEditor) {
    open();
    activate();
    showControl(edit1);
    int opened = 0;
    EventHandler().OnExecuteColorDialog = [&](QObject*, int, int& Result, TOnChangeFarbauswahl) {
        ++opened;
        Result = 255;
        return true;
    };
    const auto doubleClick = [&](PVirtualNode Node, int Column) {
        tree()->ScrollIntoView(Node, false);
        const QRect cell = tree()->GetDisplayRect(Node, Column, false);
        // Left of the row's "..." button, which sits at the cell's right end.
        const QPoint at(cell.left() + 4, cell.center().y());
        // A real double click begins with a single one, which focuses the row. The events are
        // processed at the end because a row's editor may open with a delay.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    doubleClick(row(QStringLiteral("Hintergrundfarbe")), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(core(edit1)->Color(), TColor(255));
    EXPECT_EQ(value("Hintergrundfarbe"), QStringLiteral("255"));

    // On a group row's name the group opens or closes instead.
    PVirtualNode position = row(QStringLiteral("Position"));
    ASSERT_TRUE(position);
    const bool expanded = tree()->Expanded(position);
    doubleClick(position, 0);
    EXPECT_EQ(tree()->Expanded(position), !expanded);
    EXPECT_EQ(opened, 1);

    // Shift+Enter on the caption row opens the text editor; Enter alone goes to the row's "..." button.
    showControl(label1);
    PVirtualNode caption = nullptr;
    // Searched by property name and not by the caption shown. The loop runs on to the end, so the
    // last match counts.
    for (PVirtualNode node = tree()->GetFirst(); node; node = tree()->GetNext(node))
        if (data(node)->VclProperty == QLatin1String("Caption"))
            caption = node;
    ASSERT_TRUE(caption);
    const QString before = text(label1->GetControl(), "Caption");
    QString shown;
    WhenModal<userforms::TfrmShowText>([&](userforms::TfrmShowText& Dialog) {
        shown = Dialog.RichEdit->Text();
        Dialog.RichEdit->SetText(QStringLiteral("Befund\r\nvom Labor"));
        Dialog.actTake->Execute();
    });
    focusRow(caption);
    tree()->setFocus();
    // The key press returns once the dialog has been answered and closed, so the results can be
    // checked straight away.
    QTest::keyClick(tree(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(shown, before);
    EXPECT_EQ(text(label1->GetControl(), "Caption"), QStringLiteral("Befund\r\nvom Labor"));
    EXPECT_EQ(text(label1, "Caption"), QStringLiteral("Befund\r\nvom Labor"));
    EXPECT_FALSE(tree()->IsEditing());
    // The closed dialog had taken the active state; without it the tree and the button cannot hold
    // the keyboard focus.
    activate();
    focusRow(caption);
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_FALSE(tree()->IsEditing());
    const auto* button = qobject_cast<userforms::TPropertyTvButton*>(QApplication::focusWidget());
    ASSERT_TRUE(button);
    // The button is found through the focus, so it has to be checked that it belongs to the
    // caption row and not to a row focused earlier.
    EXPECT_EQ(userforms::PropertyEditorRowOf(button)->Node, caption);
    // Enter alone moves the focus to the button and nothing more: the two-line text from before is
    // still there.
    EXPECT_EQ(text(label1->GetControl(), "Caption"), QStringLiteral("Befund\r\nvom Labor"));
}

} // namespace korvanta::test
