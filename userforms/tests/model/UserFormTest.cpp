// The user form and the form list: defaults, the stored record of a full form, names, renaming
// inside programs, passwords, the recording of value histories and the member lists.

#include "model/UserForm.h"
#include "model/UserForms.h"

#include "FakeClock.h"
#include "ImageManagerUtils.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "holders/UserLabelObj.h"
#include "holders/UserTVObj.h"
#include "interpreter/Keywords.h"
#include "model/UserFormsEventHandler.h"
#include "objects/ObjectPaths.h"
#include "runtime/Clock.h"
#include "stream/StreamUtils.h"
#include "stream/StreamableXML.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <random>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Adds nothing to the script fixture. It gives the tests their suite name and serves as the base
// of the history fixture further down.
class UserForms : public TScriptTest {};

// A holder's value is its control's "value": the binding reads it as the window's would.
class TUserFormValueBinding : public THolderBinding {
public:
    QObject* CreateControl(TUserBaseObj&, QObject*, QObject*) override { return nullptr; }
    void CopySelfToControl(TUserBaseObj&, QObject&) override {}
    void CopyControlToSelf(TUserBaseObj&, QObject&) override {}
    void DeleteControl(TUserBaseObj&, QObject&) override {}
    // Reads a dynamic Qt property, so a plain QObject can play the control. A control without the
    // property gives an invalid variant and therefore an empty text.
    AnsiString GetValue(const TUserBaseObj&, QObject& Control) override {
        return AnsiString(Control.property("value").toString());
    }
};

// The kind is set before the holder is touched, since O() then hands out the holder of that kind.
// Callers rely on this when they cast the result, for example to TUserTVObj after adding an otTV
// control.
TUserControl* addUserFormControl(TUserControls& Controls, TObjType Kind, const char* Name) {
    TUserControl* control = Controls.Add();
    control->SetObjType(Kind);
    control->O()->SetName(AnsiString(Name));
    return control;
}

// A failed save is recorded as a test failure but does not stop the caller, which then works with
// whatever bytes were written.
QByteArray userFormBytes(TUserForm& Form) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Form.SaveToStream(buffer));
    return buffer.data();
}

// Errors of the load pass through to the caller, which the tests with cut and damaged bytes depend
// on. The data must be set before the buffer is opened, because QBuffer ignores setData while it
// is open.
void loadUserFormBytes(TUserForm& Form, const QByteArray& Bytes) {
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    Form.LoadFromStream(buffer);
}

// Every kind of control (panels holding the rest), a grid with rows, named values, an embedded
// document, two histories, the module and an event program; the two Versions and ImageIndexes
// set apart.
void fillUserForm(TUserForm& Form) {
    Form.SetName("Anamnese");
    Form.SetVersion("7");
    Form.SetFormVersion(QStringLiteral("2.3"));
    Form.SetImageIndex(11);
    Form.SetFormImageIndex(42);
    Form.SetCaption(QStringLiteral("Anamnese – Erstaufnahme"));
    Form.SetOpenPassword(QStringLiteral("geheim"));
    Form.Constraints()->SetMinWidth(320);
    TUserControl* panel = addUserFormControl(*Form.UserControls(), otPanel, "Panel1");
    // Kinds start at 1, and the panel is skipped because it already exists as the parent. The
    // names carry the kind's number, so kind 2 becomes "Control2" and kind 5 "Control5". The
    // histories below and several tests look up these two names, so both kinds must keep a holder.
    for (int kind = 1; kind < ObjTypeCount; ++kind) {
        if (!HasHolderKind(kind) || kind == otPanel)
            continue;
        TUserControl* control = addUserFormControl(*panel->ChildUserControls(), TObjType(kind),
                                                   QByteArray("Control") + QByteArray::number(kind));
        if (kind == otTV) {
            auto* grid = static_cast<TUserTVObj*>(control->O());
            grid->UserColumnFields()->Add();
            // Three rows with one cell each give the grid nested lists to store, not just an empty
            // row list.
            for (int row = 0; row < 3; ++row)
                grid->UserRows()->Add()->UserCells()->Add();
        }
    }
    Form.Stacks()->PutS("Gewicht", "72,5");
    Form.Stacks()->PutI("Alter", 41);
    TDocumentItem* document = Form.DocumentItems()->Add();
    document->SetFileName(QStringLiteral("Befund.pdf"));
    // The length is given because the text holds a zero byte, at which a constructor without a
    // length would stop. It counts 15 characters, the three bytes 0, 1 and 2, and the literal's
    // own closing zero, which makes 19.
    document->SetBinary(QByteArray("%PDF-1.4 Befund\0\x01\x02", 19));
    Form.FormHistories()->SetWantHistories(true);
    // Both names belong to controls made in the loop above, so the histories refer to controls
    // that exist in the form.
    for (const char* name : {"Control2", "Control5"}) {
        THistoryValueControl* history = Form.FormHistories()->HistoryValueControls()->Add();
        history->SetControlName(AnsiString(name));
        THistoryValue* value = history->HistoryValues()->Add();
        value->SetControlValue("12");
        value->SetTimeStamp(45000.5);
        value->SetInstitutionsID("PRAXIS1");
    }
    Form.Modul()->SetSource(QStringLiteral("var x : integer = 1\r\nControl2.Text = 'a'"));
    Form.OnOpenWindow()->SetSource(QStringLiteral("x = 2"));
    // The print layout's text lines: string lists, with a blank line and umlauts.
    TGraficObj* text = Form.PrintReport()->GraficObjs()->AddObject(TGraficObjTyp::goText, false);
    text->Text()->SetLines(
        {QStringLiteral("Befund für Frau Müller"), QString(), QStringLiteral("Größe: 1,68 m")});
}

TEST_F(UserForms, ANewFormHasTheDefaultsOfItsTable) {
    TFakeClock clock(QDateTime(QDate(2025, 5, 6), QTime(8, 30)));
    ScopedClock scoped(clock);
    // The global is read while the list makes the new form, so it must be set before Add. It is
    // put back to -1 at once, so that forms made later do not pick up 17. The value must arrive in
    // FormImageIndex, while ImageIndex stays 0.
    ImageIndexForm = 17;
    TUserForms forms;
    TUserForm* form = forms.Add();
    ImageIndexForm = -1;
    EXPECT_EQ(form->Caption(), QStringLiteral("Formular"));
    EXPECT_EQ(form->FormVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(form->Version(), AnsiString("1"));
    EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), QRect(100, 100, 700, 500));
    // The cast compares the bare bits, because a literal with its top bit set lies outside the
    // range of a signed 32-bit integer.
    EXPECT_EQ(quint32(form->Color()), 0xFF00000Fu);
    EXPECT_TRUE(form->Active());
    EXPECT_TRUE(form->AutoRefresh());
    EXPECT_TRUE(form->WantToolButton());
    EXPECT_FALSE(form->EditMode());
    // An exact comparison of times is possible only because the fake clock stands still between
    // making the form and this line.
    EXPECT_EQ(form->Created(), ToDateTime(clock.Now()));
    EXPECT_EQ(form->LastUsed(), form->Created());
    EXPECT_EQ(form->MACAdresse(), GetMACAddress(QString()));
    EXPECT_EQ(form->FormImageIndex(), 17);
    EXPECT_EQ(form->ImageIndex(), 0);
    EXPECT_EQ(form->Parent(), &forms);
    EXPECT_EQ(form->MacAddress(), QString());
}

TEST_F(UserForms, TheRecordHoldsTheSixtyFieldsInTheirOrder) {
    QStringList names;
    // The names come from the type information that streaming uses, in its order. Unpublished
    // properties and those of method kind are left out, so what remains is the sequence of the
    // stored fields. Moving, adding or dropping a published property changes this list.
    for (const TPropInfo& info : GetStreamableProperties(&TUserForm::staticMetaObject)) {
        if (info.Published && info.Kind != tkMethod)
            names << QString::fromLatin1(info.Name);
    }
    // Two names occur twice: Version at positions 1 and 14, and ImageIndex at 7 and 28, counted
    // from 0. Position therefore matters as much as the name, and the list is compared as a
    // sequence and not as a set.
    const QStringList expected =
        QStringLiteral(
            "IntegerA Version GUID ID IntegerB Marked UserColor ImageIndex Name Description Active Caption "
            "Created "
            "Modified Version MACAdresse WantToolButton LastUsed EditMode OpenPassword EditPassword "
            "TransferPassword "
            "Left Top Width Height WindowState Color ImageIndex DoubleBuffered Constraints AutoRefresh "
            "StayOnTop "
            "UserControls Stacks DocumentItems PopupMenuName Modul PrintReport FormHistories OnOpenWindow "
            "OnAfterOpenWindow OnCloseWindow OnBeforeTransfer OnClick OnDblClick OnKeyDown OnKeyPress "
            "OnKeyUp "
            "OnMouseDown OnMouseMove OnMouseUp OnActivate OnCanResize OnDeactivate OnPaint OnRefresh "
            "OnResize "
            "OnUpdateActions MacAddress")
            .split(u' ');
    EXPECT_EQ(names, expected);
    const TUserForm form;
    // One entry for each event program, in the order of the names from OnOpenWindow to
    // OnUpdateActions. The fourth is cetNone, because OnBeforeTransfer is expected to carry no
    // component event type.
    const TComponentEventType types[] = {
        cetOnOpenWindow, cetOnAfterOpenWindow, cetOnCloseWindow, cetNone,           cetOnClick,
        cetOnDblClick,   cetOnKeyDown,         cetOnKeyPress,    cetOnKeyUp,        cetOnMouseDown,
        cetOnMouseMove,  cetOnMouseUp,         cetOnActivate,    cetOnCanResize,    cetOnDeactivate,
        cetOnPaint,      cetOnRefresh,         cetOnResize,      cetOnUpdateActions};
    int i = 0;
    // Positions 40 to 58 hold the 19 event programs. Position 59 is MacAddress, a plain value, and
    // stays out. If a field is added before the events, both numbers here and the table above have
    // to follow.
    for (const QString& name : expected.mid(40, 19)) {
        const auto* program = qobject_cast<TProgram*>(form.property(name.toLatin1()).value<QObject*>());
        // This has to end the test on null, because the next line dereferences the program.
        ASSERT_TRUE(program) << name.toStdString();
        EXPECT_EQ(program->ComponentEventType, types[i++]) << name.toStdString();
    }
}

TEST_F(UserForms, AFullFormSavesLoadsAndSavesTheSameBytes) {
    TUserForm form;
    fillUserForm(form);
    const QByteArray first = userFormBytes(form);
    TUserForm loaded;
    loadUserFormBytes(loaded, first);
    // Equal bytes show that the load brought back what the save had written. A field that the save
    // itself left out would not show up here, which is why the single values are checked as well.
    EXPECT_EQ(userFormBytes(loaded), first);
    EXPECT_EQ(loaded.Version(), AnsiString("7"));
    EXPECT_EQ(loaded.FormVersion(), QStringLiteral("2.3"));
    EXPECT_EQ(loaded.ImageIndex(), 11);
    EXPECT_EQ(loaded.FormImageIndex(), 42);
    EXPECT_EQ(loaded.GetUserControlCount(), form.GetUserControlCount());
    EXPECT_EQ(loaded.DocumentItems()->GetItem(0)->Binary(), form.DocumentItems()->GetItem(0)->Binary());
    EXPECT_EQ(loaded.FormHistories()->HistoryValueControls()->Count(), 2);
    EXPECT_EQ(loaded.PrintReport()->MarkBox()->GUID(), form.PrintReport()->MarkBox()->GUID()) << "the layout";

    TUserForm copy;
    // The copy is taken from the loaded form and not from the original, so its values have gone
    // through the stream and through Assign. The pairs of versions and image indexes are checked
    // again, since Assign could mix up two properties of the same name.
    copy.Assign(&loaded);
    EXPECT_EQ(copy.Version(), AnsiString("7"));
    EXPECT_EQ(copy.FormVersion(), QStringLiteral("2.3"));
    EXPECT_EQ(copy.ImageIndex(), 11);
    EXPECT_EQ(copy.FormImageIndex(), 42);
    EXPECT_EQ(copy.OpenPassword(), QStringLiteral("geheim"));
    EXPECT_EQ(copy.Modul()->Source(), form.Modul()->Source());
    EXPECT_EQ(copy.Constraints()->MinWidth(), 320);
}

TEST_F(UserForms, TheXMLFormIsWellFormedAndKeepsBothPairsApart) {
    TUserForm form;
    fillUserForm(form);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Anamnese.xml"));
    ASSERT_TRUE(form.SaveToXML(fileName));
    // The outside check runs only where xmllint is installed. On other machines well-formedness
    // rests on the program's own reader below.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), fileName}), 0);
    }

    TXMLLibEx xml;
    // These checks must stop the test, because the following lines use the root node without
    // asking again.
    ASSERT_TRUE(xml.LoadFromFile(fileName));
    ASSERT_TRUE(xml.Root());
    EXPECT_EQ(xml.Root()->Name(), AnsiString("class"));
    TUserForm loaded;
    // The form is not the root itself. The root is an element named "class", and the form is its
    // child named after the form's class, so the load is handed that child.
    ASSERT_TRUE(loaded.LoadFromXML(&xml, xml.Root()->Nodes().GetNode(AnsiString("TUserForm"))));
    EXPECT_EQ(loaded.Version(), AnsiString("7"));
    EXPECT_EQ(loaded.FormVersion(), QStringLiteral("2.3"));
    EXPECT_EQ(loaded.ImageIndex(), 11);
    EXPECT_EQ(loaded.FormImageIndex(), 42);
    EXPECT_EQ(loaded.Caption(), form.Caption());
    ASSERT_EQ(loaded.PrintReport()->GraficObjs()->Count(), 1);
    EXPECT_EQ(loaded.PrintReport()->GraficObjs()->Items(0)->Text()->Lines(),
              form.PrintReport()->GraficObjs()->Items(0)->Text()->Lines());
    // Every holder (each kind's own class) comes back with its properties, as the stream keeps it.
    EXPECT_EQ(userFormBytes(loaded), userFormBytes(form));
}

// A form written by a program with a control kind this one lacks: the control's holder element is
// of a class unknown here. The load says so once, with the class, the control's name and the
// line, and reads everything else.
TEST_F(UserForms, AnUnknownHolderClassInTheXMLFormIsReportedAndTheRestIsRead) {
    TUserForm form;
    fillUserForm(form);
    TXMLLibEx written;
    // Line ends are switched on so that elements stand on different lines. Without them the line
    // number expected in the report would say little about the place of the element.
    written.Options().WriteEOL = true;
    // The root is built by hand here because the form is written below a given node. The name must
    // be "class" to match the layout that the file-saving way produces.
    written.SetRoot(std::make_unique<TXMLNode>(AnsiString("class")));
    ASSERT_TRUE(SaveStreamableClassToXML(&form, &written, written.Root()));
    QByteArray bytes;
    written.SaveToString(bytes);
    // The class name is asked from Control2's holder instead of being written out, so the test
    // does not depend on which class belongs to kind 2.
    const QByteArray holder =
        ClassNameOf(form.UserControls()->FullIndexOfName(QStringLiteral("Control2"))->O()).toLatin1();
    const qsizetype at = bytes.indexOf("<" + holder);
    ASSERT_GE(at, 0);
    const int line = int(bytes.left(at).count('\n')) + 1;
    // The replaced stretch is the opening bracket and the class name, which is one character more
    // than the name. Whatever follows the name in the tag stays as it was.
    bytes.replace(at, holder.size() + 1, "<TUserZukunftObj");
    // The search starts at the changed opening tag, so it finds the closing tag that comes after
    // it. It has to run after the first replacement, because the new name may have another length
    // and shift what follows.
    const qsizetype end = bytes.indexOf("</" + holder + ">", at);
    ASSERT_GE(end, 0);
    // The three extra characters are the "</" before the name and the ">" after it. Both tags must
    // carry the new name, or the text would no longer be well-formed and would fail before any
    // class is looked up.
    bytes.replace(end, holder.size() + 3, "</TUserZukunftObj>");

    TXMLLibEx xml;
    ASSERT_TRUE(xml.LoadFromString(bytes));
    // The recorder must exist before the load, because it collects the reports made while it is
    // alive.
    TReportRecorder reports;
    TUserForm loaded;
    ASSERT_TRUE(loaded.LoadFromXML(&xml, xml.Root()->Nodes().GetNode(AnsiString("TUserForm"))));
    QStringList unknown;
    for (const auto& report : reports.Reports())
        if (report.Text.contains(QStringLiteral("Unbekannte Klasse")))
            unknown << report.Text;
    ASSERT_EQ(unknown.size(), 1) << unknown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        unknown[0].contains(QStringLiteral("\"TUserZukunftObj\" für \"Control2\" in Zeile %1").arg(line)))
        << unknown[0].toStdString();
    // The count is unchanged, so Control2 itself stays in the tree and only the content of its
    // holder is passed over. Control5 and the print layout show that reading went on behind the
    // unknown element.
    EXPECT_EQ(loaded.GetUserControlCount(), form.GetUserControlCount());
    EXPECT_NE(loaded.UserControls()->FullIndexOfName(QStringLiteral("Control5")), nullptr);
    EXPECT_EQ(loaded.PrintReport()->GraficObjs()->Count(), 1);
}

TEST_F(UserForms, ACutBlockRaisesAndLeavesTheFormAsItWas) {
    TUserForm full;
    fillUserForm(full);
    const QByteArray bytes = userFormBytes(full);
    // The three cuts fall right at the start, about a third of the way in, and one byte before the
    // end. The last is the hardest case, since nearly the whole form has been read when the error
    // comes.
    for (const qsizetype cut : {qsizetype(3), bytes.size() / 3, bytes.size() - 1}) {
        TUserForm form;
        form.SetName("Bleibt");
        form.Stacks()->PutS("a", "1");
        // The form gets content of its own first, and its bytes are taken before the load.
        // Comparing with them afterwards shows that no part of the cut block was left behind, not
        // even in places that the name alone would not reveal.
        const QByteArray before = userFormBytes(form);
        EXPECT_THROW(loadUserFormBytes(form, bytes.left(cut)), EStreamReadError) << cut;
        EXPECT_EQ(form.Name(), AnsiString("Bleibt"));
        EXPECT_EQ(userFormBytes(form), before) << cut;
    }
}

// A damaged form names where the damage is: the offset at which the failing property begins,
// its class and its name (not the start of the form), in the report and in the error raised.
TEST_F(UserForms, ADamagedBlockNamesTheOffsetClassAndPropertyOfTheDamage) {
    TUserForm full;
    fillUserForm(full);
    QByteArray bytes = userFormBytes(full);
    // The length of the name of Control5's holder says more than the stream holds.
    const qsizetype at = bytes.indexOf("Control5") - 4;
    ASSERT_GT(at, 0);
    // The name is stored behind a four-byte length, which is why the position lies 4 before the
    // text. With the low byte first, the new bytes read as 2147483647, the largest signed 32-bit
    // number.
    bytes.replace(at, 4, Hex("FFFFFF7F"));
    // The expected place is that of the length, where the stored name begins, and the class is
    // that of Control5's holder. An outer class or the position of the form's own start would not
    // match.
    const QString where =
        QStringLiteral("Position %1 (%2, Name)")
            .arg(at)
            .arg(ClassNameOf(full.UserControls()->FullIndexOfName(QStringLiteral("Control5"))->O()));
    TReportRecorder reports;
    TUserForm form;
    // The error is caught by hand because its message is examined. For that reason a load that
    // raises nothing has to be turned into a failure explicitly.
    try {
        loadUserFormBytes(form, bytes);
        ADD_FAILURE() << "no error raised";
    } catch (const EStreamReadError& e) {
        EXPECT_TRUE(e.Message().endsWith(where)) << e.Message().toStdString();
    }
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("Name, Position %1)").arg(at)));
}

TEST_F(UserForms, NamesAreNumberedAndFoundWithoutCase) {
    TUserForms forms;
    forms.Add()->SetName("Formular1");
    forms.Add()->SetName("formular3");
    TUserForm* form = forms.Add();
    // The third form takes the first free number and not its own position. Number 1 is in use and
    // 2 is free, so it becomes Formular2, whereas the number 3 would clash with "formular3" when
    // case is ignored.
    form->FirstInitialisize();
    EXPECT_EQ(form->Name(), AnsiString("Formular2"));
    EXPECT_EQ(forms.IndexOfName("FORMULAR3"), 1);
    EXPECT_EQ(forms.IndexOfName("Formular4"), -1);
    AnsiString renamed;
    // The handler is set on the list but called through the form. This shows that the form, once
    // added, passes a change of its name on to the list it belongs to.
    forms.OnUserFormChangeName = [&](TUserForm*, const AnsiString& NewName) { renamed = NewName; };
    form->OnUserFormChangeName(form, "Neu");
    EXPECT_EQ(renamed, AnsiString("Neu"));
}

TEST_F(UserForms, ChangesOfEveryPartReachTheList) {
    TUserForms forms;
    TUserForm* form = forms.Add();
    // Each step changes a different part of the form, from the size limits to a newly added
    // control. The parts have to pass their change up through the form until the list is marked.
    const std::function<void()> changes[] = {
        [&] { form->Constraints()->SetMaxHeight(9); },
        [&] { form->Modul()->SetSource(QStringLiteral("x = 1")); },
        [&] { form->OnUpdateActions()->SetSource(QStringLiteral("x = 1")); },
        [&] { form->Stacks()->PutS("a", "1"); },
        [&] { form->FormHistories()->SetWantHistories(true); },
        [&] { form->DocumentItems()->Add(); },
        [&] { addUserFormControl(*form->UserControls(), otEdit, "Edit1"); },
        [&] { form->SetEditMode(true); },
    };
    int i = 0;
    for (const auto& change : changes) {
        // The mark is cleared before each step, otherwise the first change would hide a later part
        // that reports nothing. The index printed on failure is the position of the step in the
        // table.
        forms.Changed = false;
        change();
        EXPECT_TRUE(forms.Changed) << i++;
    }
    forms.Changed = false;
    // The last step above left the edit mode on, so this call really switches it. It must do so
    // without marking the list, unlike SetEditMode.
    form->SetEditModeEx(false);
    EXPECT_FALSE(forms.Changed);
}

// The rows also fix where protected text ends. A "|" shields the rest of its line, so renaming
// goes on in the next one. Braces shield across line ends. A quote left open ends with its line,
// so in the row with 'offen the Edit1 on the second line is renamed.
TEST_F(UserForms, RenamingChangesWholeIdentifiersOutsideQuotedTexts) {
    const struct {
        const char* source;
        // When set, only the name followed by an underscore is replaced, as in Edit1_OnClick, and
        // Edit1.Text stays. When not set, both forms are replaced.
        bool withoutDot;
        const char* expected;
    } rows[] = {
        {"procedure Edit1_OnClick\r\nx = Edit1.Text", false, "procedure Summe_OnClick\r\nx = Summe.Text"},
        {"procedure Edit1_OnClick\r\nx = Edit1.Text", true, "procedure Summe_OnClick\r\nx = Edit1.Text"},
        {"x = MyEdit1.Text + MyEdit1_a", false, "x = MyEdit1.Text + MyEdit1_a"},
        {"s = 'Edit1.Text' + \"Edit1_\" + Edit1.Text", false, "s = 'Edit1.Text' + \"Edit1_\" + Summe.Text"},
        {"x = edit1.Text", false, "x = edit1.Text"},
        {"x = Edit12.Text", false, "x = Edit12.Text"},
        {"x = Edit1.Text | Edit1.Text\r\nEdit1_OnClick", false,
         "x = Summe.Text | Edit1.Text\r\nSumme_OnClick"},
        {"{ Edit1_OnClick\r\nEdit1.Text } Edit1.Text", false, "{ Edit1_OnClick\r\nEdit1.Text } Summe.Text"},
        {"s = 'offen\r\nEdit1.Text", false, "s = 'offen\r\nSumme.Text"},
    };
    for (const auto& row : rows) {
        TUserForm form;
        form.Modul()->SetSource(QString::fromUtf8(row.source));
        int count = 0;
        form.ReplaceNameInSources(QStringLiteral("Edit1"), QStringLiteral("Summe"), count, row.withoutDot);
        EXPECT_EQ(form.Modul()->Source(), QString::fromUtf8(row.expected)) << row.source;
        // The count goes up by one for a changed program, however many places were changed in it.
        // The first row has two replacements and still counts 1, and an unchanged text counts 0.
        EXPECT_EQ(count, QString::fromUtf8(row.source) == QString::fromUtf8(row.expected) ? 0 : 1)
            << row.source;
    }
}

TEST_F(UserForms, RenamingReachesTheControlsOwnPrograms) {
    TUserForm form;
    TUserControl* panel = addUserFormControl(*form.UserControls(), otPanel, "Panel1");
    // The edit sits inside a panel, so the renaming has to go down through the child controls. A
    // walk over the top level alone would miss its programs.
    TUserControl* edit = addUserFormControl(*panel->ChildUserControls(), otEdit, "Edit1");
    auto* onClick = edit->O()->property("OnClick").value<TProgram*>();
    auto* onExit = edit->O()->property("OnExit").value<TProgram*>();
    // Both programs are read by property name, which gives null when the property is missing or of
    // another type. The test must stop then, as both are dereferenced next.
    ASSERT_TRUE(onClick && onExit);
    onClick->SetSource(QStringLiteral("procedure Edit1_OnClick\r\n  Edit1.Text = 'Edit1.'\r\nendprocedure"));
    // The old name appears here only as part of a longer identifier. The program therefore stays
    // as it is and adds nothing to the count.
    onExit->SetSource(QStringLiteral("x = MyEdit1_x"));

    int count = 0;
    form.ReplaceNameInSources(QStringLiteral("Edit1"), QStringLiteral("Summe"), count, false);
    EXPECT_EQ(onClick->Source(),
              QStringLiteral("procedure Summe_OnClick\r\n  Summe.Text = 'Edit1.'\r\nendprocedure"));
    EXPECT_EQ(onExit->Source(), QStringLiteral("x = MyEdit1_x"));
    EXPECT_EQ(count, 1);
}

TEST_F(UserForms, RenamingCountsProgramsAndFollowsReferences) {
    TUserForm form;
    form.Modul()->SetSource(QStringLiteral("Edit1.Text = '1'\r\nEdit1.Text = '2'"));
    form.OnClick()->SetSource(QStringLiteral("Edit1_Exit"));
    form.OnPaint()->SetSource(QStringLiteral("nichts"));
    QObject editor;
    // A plain object plays the open editor of the module. Renaming must also write the new text
    // into its plainText property, or the editor would go on showing the old name.
    form.Modul()->Editor = &editor;
    TUserControl* page = addUserFormControl(*form.UserControls(), otPageControl, "Seiten");
    // The reference is spelled in other case on purpose. A stored reference to a control is
    // matched without regard to case, while the program texts are matched exactly.
    page->O()->setProperty("ImageListName", QVariant::fromValue(AnsiString("EDIT1")));
    TUserControl* label = addUserFormControl(*form.UserControls(), otLabel, "Label1");
    QObject labelControl;
    QObject focus;
    // The holder is given no focus name of its own. The name expected below can therefore only
    // come from the object that the label's control points to, which already bears the new name.
    focus.setObjectName(QStringLiteral("Summe"));
    labelControl.setProperty("FocusControl", QVariant::fromValue(&focus));
    label->O()->SetControl(&labelControl);

    // The count starts at 5 to show that the call adds to it and does not reset it. The module and
    // OnClick add one each, which gives 7. OnPaint does not contain the name, and the two changed
    // references are not counted.
    int count = 5;
    form.ReplaceNameInSources(QStringLiteral("Edit1"), QStringLiteral("Summe"), count, false);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(editor.property("plainText").toString(),
              QStringLiteral("Summe.Text = '1'\r\nSumme.Text = '2'"));
    EXPECT_EQ(page->O()->property("ImageListName").value<AnsiString>(), AnsiString("Summe"));
    EXPECT_EQ(static_cast<TUserLabelObj*>(label->O())->FocusControl(), AnsiString("Summe"));
    // The control object is declared after the form and so is destroyed before it. The pointer is
    // taken back first, so that the holder does not outlive the object it points to.
    label->O()->SetControl(nullptr);
}

TEST_F(UserForms, PasswordsAskOnlyWhenSetAndRefuseWithoutAPrompt) {
    TUserForm form;
    QStringList asked;
    QString typed;
    // The prompt answers from the variable "typed". A null text plays the cancelled dialog,
    // anything else is an entry that must equal the password exactly. The descriptions are
    // collected in the order asked, which also shows when nothing was asked.
    UserFormPasswordPrompt() = [&](const QString& Password, const QString& Description) {
        asked << Description;
        return !typed.isNull() && typed == Password;
    };
    // Without a password each check succeeds at once, and the empty list afterwards proves that
    // the prompt was not called.
    EXPECT_TRUE(form.CheckOpenPassword());
    EXPECT_TRUE(form.CheckEditPassword());
    EXPECT_TRUE(form.CheckTransferPassword());
    EXPECT_TRUE(asked.isEmpty());

    form.SetOpenPassword(QStringLiteral("Sesam"));
    form.SetEditPassword(QStringLiteral("Sesam"));
    form.SetTransferPassword(QStringLiteral("Sesam"));
    typed = QStringLiteral("sesam");
    EXPECT_FALSE(form.CheckEditPassword());
    typed = QString();
    EXPECT_FALSE(form.CheckOpenPassword()) << "cancelled";
    typed = QStringLiteral("Sesam");
    EXPECT_TRUE(form.CheckTransferPassword());
    // The order follows the calls above: edit, open, transfer. Two texts come from the word lists,
    // while the one for the transfer password is fixed in German.
    EXPECT_EQ(asked,
              QStringList({Gw(ApplicationLanguages(), 2501), Gw(ApplicationLanguages(), 2500),
                           QStringLiteral("Für dieses Formular ist ein Sendepasswort erforderlich!")}));
    // A missing entry would give the same error text on both sides of the comparison above and let
    // it pass, so a real entry is demanded here.
    EXPECT_NE(Gw(ApplicationLanguages(), 2500), QStringLiteral("Language-Error"));

    // The prompt refers to local variables of this test and must not stay set after it. Clearing
    // it also sets up the last case: a password is required, nobody can be asked, and the answer
    // is no.
    UserFormPasswordPrompt() = nullptr;
    EXPECT_FALSE(form.CheckOpenPassword());
}

// Recording asks a binding for the value of a control, so this fixture registers one for each of
// the two kinds it uses. The values are then set on plain objects, without a window.
class UserFormHistories : public UserForms {
protected:
    void SetUp() override {
        HolderBindings().Register(otEdit, std::make_unique<TUserFormValueBinding>());
        HolderBindings().Register(otPanel, std::make_unique<TUserFormValueBinding>());
    }
    // Bindings and event handlers are shared beyond one test, so both are put back here. The
    // handlers are reset even if a test stopped early and did not get to do it.
    void TearDown() override {
        HolderBindings().Clear();
        ResetUserFormsEventHandler();
    }

    // A panel that does not record, holding an edit that does.
    TUserControl* edit(TUserForm& Form, QObject& PanelControl, QObject& EditControl) {
        TUserControl* panel = addUserFormControl(*Form.UserControls(), otPanel, "Panel1");
        panel->O()->SetControl(&PanelControl);
        TUserControl* edit = addUserFormControl(*panel->ChildUserControls(), otEdit, "Edit1");
        // Recording depends on two switches, this one on the single control and another on the
        // form's histories. Only this one is set here, so the test can show what happens while the
        // form's is off.
        edit->O()->SetWantHistories(true);
        // The form keeps pointers to both objects, which belong to the caller. The caller has to
        // take them back before the objects are destroyed.
        edit->O()->SetControl(&EditControl);
        return edit;
    }
};

TEST_F(UserFormHistories, RecordingAddsOnlyWhatChanged) {
    TFakeClock clock(QDateTime(QDate(2025, 5, 6), QTime(8, 30)));
    ScopedClock scoped(clock);
    TUserForm form;
    QObject panelControl;
    QObject editControl;
    TUserControl* control = edit(form, panelControl, editControl);
    editControl.setProperty("value", QStringLiteral("Fieber"));
    panelControl.setProperty("value", QStringLiteral("Panel"));

    // The edit wants to record and has a value, but the form's own switch is still off. Not even
    // an empty history may be made for the control.
    form.SaveHistoryValues();
    EXPECT_EQ(form.FormHistories()->HistoryValueControls()->Count(), 0) << "off at form level";

    form.FormHistories()->SetWantHistories(true);
    UserFormsEventHandler().OnGetInstitutionsID = [](QObject*) { return AnsiString("PRAXIS7"); };
    UserFormsEventHandler().OnGetUserID = [](QObject*) { return AnsiString("U3"); };
    // The counts are totals after each step. The first "Fieber" is recorded and the second is not,
    // since nothing changed. "fieber" differs only in case and still counts as a change, and
    // "Husten" makes three.
    const struct {
        const char* value;
        int count;
    } steps[] = {{"Fieber", 1}, {"Fieber", 1}, {"fieber", 2}, {"Husten", 3}};
    for (const auto& step : steps) {
        editControl.setProperty("value", QString::fromUtf8(step.value));
        form.SaveHistoryValues();
        ASSERT_EQ(form.FormHistories()->HistoryValueControls()->Count(), 1) << "the panel records nothing";
        // The look-up uses another spelling than the control's name "Edit1", so it also shows that
        // histories are found without regard to case.
        EXPECT_EQ(form.FormHistories()->HistoryValueControlOfControlName("EDIT1")->HistoryValues()->Count(),
                  step.count)
            << step.value;
    }
    // The pointer is kept over the later save, which must therefore append to this same history
    // and not build a new one.
    const THistoryValues* values =
        form.FormHistories()->HistoryValueControlOfControlName("Edit1")->HistoryValues();
    // The first value of a control is marked as added and the second as changed, so the mode
    // depends on whether the history already held a value.
    EXPECT_EQ(values->GetItem(0)->HistoryValueChangeMode(), THistoryValue::HistoryValueChangeModeAdd);
    EXPECT_EQ(values->GetItem(1)->HistoryValueChangeMode(), THistoryValue::HistoryValueChangeModeChange);
    EXPECT_EQ(values->GetItem(2)->ControlValue(), AnsiString("Husten"));
    EXPECT_EQ(values->GetItem(2)->InstitutionsID(), AnsiString("PRAXIS7"));
    EXPECT_EQ(values->GetItem(2)->UserID(), AnsiString("U3"));
    EXPECT_EQ(values->GetItem(2)->TimeStamp(), ToDateTime(clock.Now()));
    EXPECT_EQ(values->GetItem(2)->Reason(), AnsiString());

    // With the handlers gone the value is still recorded, and only the two identifiers stay empty.
    // The new entry is the fourth, at index 3.
    ResetUserFormsEventHandler();
    editControl.setProperty("value", QStringLiteral("Schnupfen"));
    form.SaveHistoryValues();
    EXPECT_EQ(values->GetItem(3)->InstitutionsID(), AnsiString());
    EXPECT_EQ(values->GetItem(3)->UserID(), AnsiString());
    // Both objects die before the form, which was declared first, so the pointers in the holders
    // of the edit and the panel are cleared here.
    control->O()->SetControl(nullptr);
    form.UserControls()->Items(0)->O()->SetControl(nullptr);
}

TEST_F(UserForms, ProgramsForgetTheirEditorsWithTheControls) {
    TUserForms forms;
    TUserForm* form = forms.Add();
    TUserControl* label = addUserFormControl(*form->UserControls(), otLabel, "Label1");
    QObject editor;
    QObject page;
    // The label's own program is tested beside two programs of the form, so the call has to reach
    // from the list through the form down into the holders of its controls.
    TProgram* labelClick = static_cast<TUserLabelObj*>(label->O())->OnClick();
    for (TProgram* program : {form->Modul(), form->OnUpdateActions(), labelClick}) {
        program->Editor = &editor;
        program->TabSheet = &page;
    }
    forms.NilProgramsPointer();
    for (TProgram* program : {form->Modul(), form->OnUpdateActions(), labelClick})
        EXPECT_TRUE(program->Editor.isNull() && program->TabSheet.isNull());
}

TEST_F(UserForms, ControlsAreCountedOverTheWholeTree) {
    TUserForm form;
    EXPECT_EQ(form.GetUserControlCount(), 0);
    // Two panels with three edits each give 2 + 6 = 8, so panels and the controls inside them both
    // count. The edit names repeat from one panel to the other, which the count must not mind.
    for (const char* panelName : {"Panel1", "Panel2"}) {
        TUserControl* panel = addUserFormControl(*form.UserControls(), otPanel, panelName);
        for (const char* name : {"a", "b", "c"})
            addUserFormControl(*panel->ChildUserControls(), otEdit, name);
    }
    EXPECT_EQ(form.GetUserControlCount(), 8);
    QObject container;
    // Only the second panel gets a control, so the search must compare the pointers and cannot
    // simply return the first panel. For a null container the result is the form's top-level list.
    form.UserControls()->Items(1)->O()->SetControl(&container);
    EXPECT_EQ(form.FoundChildUserControlsOverWinControl(&container),
              form.UserControls()->Items(1)->ChildUserControls());
    EXPECT_EQ(form.FoundChildUserControlsOverWinControl(nullptr), form.UserControls());
    // The container is destroyed before the form, so the holder has to let go of it first.
    form.UserControls()->Items(1)->O()->SetControl(nullptr);
}

TEST_F(UserForms, ScriptsReadTheStoredValuesOfTopLevelControls) {
    // No holder gets a live control here, so what the script reads can only come from the values
    // stored in the holders.
    TUserForm form;
    addUserFormControl(*form.UserControls(), otEdit, "Name")
        ->O()
        ->setProperty("Text", QVariant::fromValue(AnsiString("Weber")));
    TUserControl* list = addUserFormControl(*form.UserControls(), otListBox, "Liste");
    list->O()->setProperty("Text", QVariant::fromValue(AnsiString("rot\r\ngrün\r\nblau")));
    list->O()->setProperty("ItemIndex", 1);
    addUserFormControl(*form.UserControls(), otRXSpin, "Zahl")->O()->setProperty("Value", 7);
    addUserFormControl(*form.UserControls(), otButton, "Knopf");
    // The spin field is asked for its text as well, yet its type is expected to be a number. The
    // button and the unknown name both count as not existing, with no type at all.
    const struct {
        const char* control;
        bool exists;
        TFuncTyp typ;
        QString text;
    } rows[] = {
        {"name", true, ftText, QStringLiteral("Weber")},
        {"Liste", true, ftText, QStringLiteral("grün")},
        {"Zahl", true, ftZahl, {}},
        {"Knopf", false, ftNone, {}},
        {"Fehlt", false, ftNone, {}},
    };
    for (const auto& row : rows) {
        auto I = InterPrCreate(QStringLiteral(".text"), nullptr);
        TFuncTyp R = ftNone;
        // Starts as true so that the rows expecting false prove that the call sets it and does not
        // merely leave it alone.
        bool exists = true;
        QString member;
        form.InterPrGetPropertyDefaultValues(*I, R, exists, member, QString::fromUtf8(row.control));
        EXPECT_EQ(exists, row.exists) << row.control;
        EXPECT_EQ(R, row.typ) << row.control;
        // The member is read from the script text ".text" and comes back in capitals and without
        // the dot. This holds for the missing controls too, so the name is read whether or not the
        // control is found.
        EXPECT_EQ(member, QStringLiteral("TEXT"));
    }
}

TEST_F(UserForms, MemberListsAreTheFormsLinesInOrder) {
    QStringList window;
    GetWindowObjectPropertyList(window);
    EXPECT_EQ(window, QStringList({"left|Integer", "top|Integer", "width|Integer", "height|Integer",
                                   "windowstate|String", "setfocus|Procedure", "bringtofront|Procedure",
                                   "show|Procedure", "showing|Boolean", "close|Procedure",
                                   "repaint|Procedure", "refill|Procedure", "exporttoexcel|Procedure"}));

    TUserForms forms;
    TUserForm* form = forms.Add();
    form->SetName("Anamnese");
    addUserFormControl(*form->UserControls(), otEdit, "Edit1");
    QStringList members;
    TUserForm::GetPropertyList(&forms, members, {}, QStringLiteral("0"));
    // The positions used below need one control, four members of the form and the window's block,
    // hence 5 plus the size of that block. A shorter list must stop the test before it is indexed.
    ASSERT_GE(members.size(), 5 + window.size());
    EXPECT_TRUE(members[0].startsWith(QStringLiteral("Edit1|"))) << members[0].toStdString();
    EXPECT_EQ(members.mid(1, 4).join(u','),
              QStringLiteral("name|String,caption|String,hint|String,color|Integer"));
    EXPECT_EQ(members.mid(5, window.size()), window);
    EXPECT_EQ(members.last(), QStringLiteral("createbottombar|Procedure"));
    EXPECT_TRUE(members.contains(QStringLiteral("setstacknumber(Name : String; Value : Double|Procedure")));
    QStringList byName;
    // The form can be named by its index as text or by its name in any case. Both ways must give
    // the same list.
    TUserForm::GetPropertyList(&forms, byName, {}, QStringLiteral("anamnese"));
    EXPECT_EQ(byName, members);

    QStringList components;
    // The third argument selects a part of the form. "components" has a short list of its own, and
    // "stack" gives an empty one, with no fallback to the members of the form.
    TUserForm::GetPropertyList(&forms, components, QStringLiteral("components"), {});
    EXPECT_EQ(components, QStringList({"clear|Procedure", "free|Procedure"}));
    QStringList other;
    TUserForm::GetPropertyList(&forms, other, QStringLiteral("stack"), {});
    EXPECT_TRUE(other.isEmpty());
    QStringList list;
    TUserForms::GetPropertyList(list);
    EXPECT_EQ(list, QStringList({"new|Function", "add|Function(...)", "exists|Function", "index|Integer",
                                 "count|Integer", "clear|Procedure"}));
}

TEST_F(UserForms, FrameTellsTheClassOfAFormsMember) {
    TUserForms forms;
    forms.Add()->SetName("Erste");
    forms.Add()->SetName("Zweite");
    // The rows reach a form by quoted name, again without regard to case, or by an index from 0.
    // With two forms, (1) is the second. The last two rows go one step further, into a part of the
    // form, and only there is Prop2 filled.
    const struct {
        const char* source;
        TVariableTyp typ;
        const char* prop2;
    } rows[] = {
        {"('zweite').name", vtText, ""},
        {"(1).index", vtZahl, ""},
        {"(0).showing", vtBool, ""},
        {"(0).show", vtProc, ""},
        {"(0).components.clear", vtProc, "FREE"},
        {"(0).printreport(2).print", vtProc, "PRINT"},
    };
    for (const auto& row : rows) {
        // Each source begins behind the word "frame", at the bracket. The word itself is handed
        // over as the keyword argument, as if it had been read already.
        auto I = InterPrCreate(QString::fromUtf8(row.source), nullptr);
        TAppContr a;
        bool exists = false;
        TUserForms::InterPrIfPropertyExist(&forms, *I, KeywordValue(TKeyword::kw_frame), a, exists);
        EXPECT_TRUE(exists) << row.source;
        EXPECT_EQ(a.PropTyp, row.typ) << row.source;
        EXPECT_EQ(a.Prop2, QString::fromLatin1(row.prop2)) << row.source;
    }
    auto I = InterPrCreate(QStringLiteral("(5).name"), nullptr);
    TAppContr a;
    bool exists = false;
    // Only the indexes 0 and 1 exist. An index beyond the list raises an error with the number 93,
    // where an unknown member would be reported through the flag.
    EXPECT_EQ(ErrorOf([&] {
                  TUserForms::InterPrIfPropertyExist(&forms, *I, KeywordValue(TKeyword::kw_frame), a, exists);
              }).Number(),
              93);
}

} // namespace

// ---- grids and histories read from memory ---------------------------------------------------------------

namespace {

// A form with a grid of random rows and cells and random histories, as forms hold them.
void fillRandomGridAndHistories(TUserForm& Form, std::mt19937& Random) {
    // Takes the generator's output modulo n, giving 0 to n - 1, and n must be above 0. The
    // standard fixes the numbers of mt19937 but not those of its distributions, so this form
    // yields the same data with any library.
    const auto below = [&](int n) { return int(Random() % unsigned(n)); };
    static const char16_t* const texts[] = {u"", u"12", u"-3,5", u"Müller", u"01.02.2024", u"ja", u"1.000,25", u"x"};
    // The 8 must equal the number of texts above. A larger value would read past the end of the
    // table.
    const auto text = [&] { return QString::fromUtf16(texts[below(8)]); };
    TUserControl* panel = addUserFormControl(*Form.UserControls(), otPanel, "Panel1");
    auto* grid = static_cast<TUserTVObj*>(addUserFormControl(*panel->ChildUserControls(), otTV, "Grid1")->O());
    // The limit is drawn once, at the start of the loop, which then counts down. A draw of 0
    // leaves the list empty, so forms without columns, rows, cells or histories occur too. An
    // extra draw anywhere shifts all the data that follow it.
    for (int column = below(4); column > 0; --column)
        grid->UserColumnFields()->AddWithDefaults();
    for (int r = below(25); r > 0; --r) {
        TUserRow* row = grid->UserRows()->Add();
        row->SetChecked(below(2) == 1);
        row->SetBackColor(below(3));
        row->SetForeignKey(text());
        for (int c = below(6); c > 0; --c) {
            TUserCell* cell = row->UserCells()->Add();
            cell->SetItem(text());
            // The added 1 makes uftBitmap itself a possible draw.
            cell->SetCellType(TUserColumnFieldType(below(int(uftBitmap) + 1)));
            if (below(3) == 0)
                cell->SetFormel(QStringLiteral("cell(0,%1)+1").arg(below(5)));
            cell->SetColor(below(3));
            cell->SetFontStyle(vcl::TFontStyles::fromInt(below(16)));
            cell->SetBorderLines(TBorderLines::fromInt(below(16)));
            cell->SetReadOnly(below(2) == 1);
        }
    }
    for (int h = below(4); h > 0; --h) {
        THistoryValueControl* history = Form.FormHistories()->HistoryValueControls()->Add();
        history->SetControlName(AnsiString(QStringLiteral("Edit%1").arg(h)));
        for (int v = below(7); v > 0; --v) {
            THistoryValue* value = history->HistoryValues()->Add();
            value->SetControlValue(AnsiString(text()));
            // Steps of an eighth of a day are exact in binary floating point. The stamps run from
            // 45000 to 45124.875 and carry no rounding error of their own into the comparison.
            value->SetTimeStamp(45000 + below(1000) / 8.0);
            value->SetInstitutionsID(below(2) ? "PRAXIS1" : "PRAXIS2");
            value->SetUserID("U1");
            value->SetReason(AnsiString(text()));
            value->SetHistoryValueChangeMode(THistoryValue::THistoryValueChangeMode(below(2)));
        }
    }
}

// The grid must exist, since the look-up gives null otherwise and is dereferenced here. Both
// callers test for it first, because the load of a damaged form can end without one.
TUserTVObj* formGrid(const TUserForm& Form) {
    return static_cast<TUserTVObj*>(Form.UserControls()->FullIndexOfName(QStringLiteral("Grid1"))->O());
}

// What scripts, the grid and the history lists read of a loaded form, without saving it.
std::string gridAndHistoryState(const TUserForm& Form) {
    QStringList state{QStringLiteral("changed %1").arg(Form.Changed())};
    if (Form.UserControls()->FullIndexOfName(QStringLiteral("Grid1"))) {
        const TUserTVObj* grid = formGrid(Form);
        const TUserRows* rows = grid->UserRows();
        // 17 significant digits are enough to tell any two different doubles apart, so a sum that
        // differs in its last bit also shows in the text. The search uses "müller" while the cells
        // hold "Müller", so the look-up is tested with another case.
        state << QStringLiteral("rows %1 changed %2 order %3 sum %4 text %5")
                     .arg(rows->Count())
                     .arg(rows->Changed)
                     .arg(rows->OrderVersion())
                     .arg(grid->GetCellSum(0, 0, 9, rows->Count()), 0, 'g', 17)
                     .arg(grid->IndexOfText(1, QStringLiteral("müller")));
        for (int r = 0; r < rows->Count(); ++r) {
            const TUserRow* row = rows->GetItem(r);
            QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 |")
                               .arg(row->Index())
                               .arg(row->Checked())
                               .arg(row->BackColor())
                               .arg(row->ForeignKey())
                               .arg(row->Changed())
                               .arg(row->FontBold());
            for (int c = 0; c < row->UserCells()->Count(); ++c) {
                const TUserCell* cell = row->UserCells()->GetItem(c);
                // The copied cell text is joined with values such as the borders and the change
                // mark, so that a difference in any of them shows up in the row's line.
                line += row->UserCells()->CopyCellToClipBoard(c) +
                        QStringLiteral("%1 %2 %3 %4;")
                            .arg(cell->ReadOnly())
                            .arg(cell->BorderLines().toInt())
                            .arg(cell->Changed())
                            .arg(cell->SumValue(), 0, 'g', 17);
            }
            state << line;
        }
    }
    // The histories are read even when the form has no grid, so the state is still of use for such
    // a form.
    const THistoryValueControls* histories = Form.FormHistories()->HistoryValueControls();
    for (int h = 0; h < histories->Count(); ++h) {
        const THistoryValues* values = histories->GetItem(h)->HistoryValues();
        QString line = QStringLiteral("%1 %2 %3 %4 |")
                           .arg(histories->GetItem(h)->ControlName().toQString())
                           .arg(values->Count())
                           .arg(values->Changed)
                           .arg(values->IndexOfInstitutionsID("praxis2"));
        for (int v = 0; v < values->Count(); ++v) {
            const THistoryValue* value = values->GetItem(v);
            line += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8;")
                        .arg(value->ControlValue().toQString())
                        .arg(value->TimeStamp(), 0, 'g', 17)
                        .arg(value->InstitutionsID().toQString(), value->UserID().toQString(),
                             value->Reason().toQString())
                        .arg(int(value->HistoryValueChangeMode()))
                        .arg(value->GUID().toQString())
                        .arg(value->Changed());
        }
        state << line;
    }
    return state.join(u'\n').toStdString();
}

// The form's load from a file, which reads every item at once, beside the load from memory.
QStringList loadUserFormFrom(TUserForm& Form, const QByteArray& Bytes, bool FromFile, TReportRecorder& Reports) {
    // Reports of an earlier load are dropped first, since the same recorder serves both loads that
    // are compared.
    Reports.Clear();
    QStringList seen;
    try {
        if (FromFile) {
            QTemporaryFile file;
            EXPECT_TRUE(file.open());
            file.write(Bytes);
            // After writing, the position stands at the end of the file. Without going back to the
            // start the load would find nothing to read.
            file.seek(0);
            Form.LoadFromStream(file);
        } else {
            loadUserFormBytes(Form, Bytes);
        }
        seen << QStringLiteral("loaded");
    } catch (const EStreamReadError& e) {
        // The error becomes part of the result instead of leaving the function. Two loads can then
        // be compared by outcome, error text and reports in one step.
        seen << e.Message();
    }
    for (const auto& report : Reports.Reports())
        seen << report.Text;
    return seen;
}

} // namespace

// A grid's rows and a form's history values read from memory are made only when first used. Through
// every use they must be what reading them at once gives: the same values, sums, look-ups, change
// marks, errors and stored bytes, for whole and for damaged forms.
TEST_F(UserForms, GridRowsAndHistoryValuesReadFromMemoryActAsReadAtOnce) {
    // The seed is fixed, so each run sees the same 60 forms, and the traced round number is enough
    // to find a failing one again.
    std::mt19937 random(2041);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    TReportRecorder reports;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes;
        {
            TUserForm source;
            fillRandomGridAndHistories(source, random);
            bytes = userFormBytes(source);
        }
        if (below(3) == 0) {
            // One byte changed where the grid and the histories lie (the form's tail).
            const int at = int(bytes.size()) - 1 - below(int(bytes.size()) / 2);
            // Half of the damaged rounds write 0xFF and the others any byte. That can happen to be
            // the old one, in which case the form is still whole.
            bytes[at] = char(below(2) ? 0xFF : below(256));
        }
        TUserForm memory;
        TUserForm file;
        // Outcome, errors and reports of both loads must match. The first difference ends the
        // whole test, since comparing the contents would make no sense after it.
        ASSERT_EQ(loadUserFormFrom(memory, bytes, false, reports), loadUserFormFrom(file, bytes, true, reports));
        // Damage can leave the form without its grid. The round ends here, because formGrid would
        // otherwise dereference null.
        if (!file.UserControls()->FullIndexOfName(QStringLiteral("Grid1")))
            continue;
        TUserRows* memoryRows = formGrid(memory)->UserRows();
        TUserRows* fileRows = formGrid(file)->UserRows();
        // One use per round is chosen as the first to reach the rows in memory: saving, deleting,
        // adding or copying. The default adds to a history instead. Reading everything beforehand
        // would defeat the test, as the rows would then exist already.
        switch (below(5)) {
        case 0:
            EXPECT_EQ(userFormBytes(memory), userFormBytes(file));
            break;
        case 1:
            // Only the rows from the file are asked for their count. Deleting is thus the first
            // thing that happens to the rows in memory, and it has to work on rows that are not
            // made yet.
            if (fileRows->Count() > 0) {
                const int at = below(fileRows->Count());
                memoryRows->Delete(at);
                fileRows->Delete(at);
            }
            break;
        case 2:
            memoryRows->Add()->UserCells()->Add()->SetItem(QStringLiteral("7"));
            fileRows->Add()->UserCells()->Add()->SetItem(QStringLiteral("7"));
            break;
        case 3: {
            // The copies are made while the source's rows may still be unread, so Assign has to
            // carry over the contents in that state too.
            TUserForm memoryCopy;
            TUserForm fileCopy;
            memoryCopy.Assign(&memory);
            fileCopy.Assign(&file);
            EXPECT_EQ(gridAndHistoryState(memoryCopy), gridAndHistoryState(fileCopy));
            break;
        }
        default:
            // As with the rows, only the form from the file is asked whether there is a history,
            // so that Add is the first use on the memory side.
            if (file.FormHistories()->HistoryValueControls()->Count() > 0) {
                // A new value draws new identifiers: both get the same.
                for (TUserForm* form : {&memory, &file}) {
                    THistoryValue* value =
                        form->FormHistories()->HistoryValueControls()->GetItem(0)->HistoryValues()->Add();
                    value->SetGUID("G");
                    value->SetID("I");
                }
            }
            break;
        }
        // The state goes through the rows, cells and histories one by one, and the save comes
        // after it. The bytes are therefore compared once everything has been read, while the
        // first case above compares them before that.
        EXPECT_EQ(gridAndHistoryState(memory), gridAndHistoryState(file));
        EXPECT_EQ(userFormBytes(memory), userFormBytes(file));
    }
}
