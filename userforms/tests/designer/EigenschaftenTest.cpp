// The property inspector over a fixture form in edit mode: which rows it shows, the coalesced
// fills, the object-name list, the in-place editors on focus, typing into rows, password rows and
// the settings that outlive the window.
#include "EigenschaftenFixture.h"

#include "designer/Eigenschaften.h"
#include "designer/PropertyCellEditors.h"
#include "designer/PropertyEditorManager.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include "FileRegistry.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/Strings.h"
#include "drawing/ImageList.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "tree/VTEdit.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

using userforms::phiImageIndex;
using userforms::phiUnknown;
using userforms::TfrmEigenschaften;
using userforms::TPropertyRecord;
using userforms::TPropertyTvButton;
using userforms::TPropertyTvComboEdit;

// Drives the real inspector window over a small form whose controls sit at up to three nesting
// levels. A test opens the inspector, has it filled for a control or, with null, for the form, and
// then reads the rows, the object list or the editor that a focused row brings up. Two fills close
// together on the test clock merge, so a test that reads the rows straight after a change first
// moves the clock on by 1000. Probe rows put straight into the tree cover value kinds that the
// fixture form does not offer.
class EigenschaftenTest : public TEigenschaftenFixture {
protected:
    void SetUp() override {
        TEigenschaftenFixture::SetUp();
        TUserControls* top = userForm.UserControls();
        label1 = AddHolder(top, otLabel, "Label1", QRect(10, 10, 80, 20));
        AddHolder(top, otEdit, "Edit1", QRect(10, 40, 80, 24));
        // Lower case, so that only a sort without case puts it first.
        AddHolder(top, otLabel, "anzeige", QRect(10, 70, 80, 20));
        panel1 = AddHolder(top, otPanel, "Panel1", QRect(120, 10, 200, 200));
        // Panel1 was added last, so its child list is reached through the last entry. This has to
        // come before Panel4 is added, or the index would point at the wrong panel.
        TUserControls* inPanel1 = top->Items(top->Count() - 1)->ChildUserControls();
        AddHolder(inPanel1, otPanel, "Panel2", QRect(5, 5, 150, 150));
        // Panel2 is the sole entry inside Panel1 and Panel3 goes into it, which gives the parent
        // list test something to leave out at two depths.
        AddHolder(inPanel1->Items(0)->ChildUserControls(), otPanel, "Panel3", QRect(5, 5, 100, 100));
        AddHolder(top, otPanel, "Panel4", QRect(350, 10, 100, 100));
        AddHolder(top, otGroupBox, "GroupBox1", QRect(350, 120, 100, 100));
        AddHolder(top, otStatusBar, "StatusBar1", QRect(0, 470, 600, 20));
    }

    TUserBaseObj* label1 = nullptr;
    TUserBaseObj* panel1 = nullptr;
};

// The lists are compared with their order. The five rows shown with the box off stay in front, and
// switching it on appends nine more behind them.
TEST_F(EigenschaftenTest, FormRowsFollowShowAll) {
    open();
    inspector->chkShowAll->SetChecked(false);
    fill(nullptr);
    EXPECT_EQ(captions(), QStringList({"Name", "Beschreibung", "Beschriftung", "Position", "Historisieren"}));
    inspector->chkShowAll->SetChecked(true);
    fill(nullptr);
    EXPECT_EQ(captions(), QStringList({"Name", "Beschreibung", "Beschriftung", "Position", "Historisieren",
                                       "Einschränkung", "Hintergrundfarbe", "Cursor", "Passwort zum Öffnen",
                                       "Passwort zum Ändern", "Passwort vor Transfer", "Autom. aktualisieren",
                                       "Doppelpuffer", "Kontextmenü"}));
    EXPECT_EQ(nameShown(), QStringLiteral("Befund"));
}

// Two sequences measured from the label's fill. A request at 50 is put off and comes later through
// the event loop; a request at 120 is past the window and fills at once, which must also drop the
// one still waiting from 50.
TEST_F(EigenschaftenTest, FillsWithinTheWindowCoalesceIntoTheLatest) {
    open();
    QObject* label = label1->GetControl();
    QObject* edit = window->FindComponent(u"Edit1") ? &window->FindComponent(u"Edit1")->Self() : nullptr;
    QObject* panel = panel1->GetControl();
    ASSERT_TRUE(edit);

    fill(label);
    clock.Advance(50);
    inspector->FillTv(edit, true);
    // Put off: the rows are still the label's until the window ends.
    EXPECT_EQ(nameShown(), QStringLiteral("Label1"));
    // The test clock stands still here, so the put-off fill has to arrive on its own while events
    // are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameShown() == QStringLiteral("Edit1"); }, 1000));

    fill(label);
    clock.Advance(50);
    inspector->FillTv(edit, true);
    // 50 and 70 make 120 since the label's fill, enough for the panel to be shown without delay.
    clock.Advance(70);
    inspector->FillTv(panel, true);
    EXPECT_EQ(nameShown(), QStringLiteral("Panel1"));
    // Real waiting time, in which a leftover fill for Edit1 would fire and replace the panel's
    // rows.
    QTest::qWait(200);
    EXPECT_EQ(nameShown(), QStringLiteral("Panel1")) << "the put-off fill came after a later one";
}

// Entry 0 stands for the form. The controls follow from every nesting level in one list, sorted
// without regard to case.
TEST_F(EigenschaftenTest, ObjectNameListChoosesFormOrControl) {
    open();
    EXPECT_EQ(inspector->cboActiveObj->Items()->Strings(0), QStringLiteral("Befund"));
    QStringList names;
    for (int i = 1; i < inspector->cboActiveObj->Items()->Count(); ++i)
        names << inspector->cboActiveObj->Items()->Strings(i);
    EXPECT_EQ(names, QStringList({"anzeige", "Edit1", "GroupBox1", "Label1", "Panel1", "Panel2", "Panel3",
                                  "Panel4", "StatusBar1"}));

    // Without this step the fill caused by the choice could fall into the window of the one
    // before, and the name row would still show the old object.
    clock.Advance(1000);
    // The names were collected from entry 1 on, so the position is shifted back by one: Label1 is
    // at 3 in the sorted names and at 4 in the list.
    inspector->cboActiveObj->SetItemIndex(names.indexOf(QStringLiteral("Label1")) + 1);
    inspector->cboActiveObjChange();
    EXPECT_EQ(window->MarkObject.data(), label1->GetControl());
    EXPECT_TRUE(window->IsSelected(label1->GetControl()));
    EXPECT_EQ(nameShown(), QStringLiteral("Label1"));

    clock.Advance(1000);
    inspector->cboActiveObj->SetItemIndex(0);
    inspector->cboActiveObjChange();
    // Choosing the form means that no control is marked or selected any more, not that the form
    // joins the selection.
    EXPECT_EQ(window->MarkObject.data(), nullptr);
    EXPECT_EQ(window->SelectObjects(), 0);
    EXPECT_EQ(nameShown(), QStringLiteral("Befund"));
}

// Each case adds a probe row that differs in value and kind, focuses it and checks which editor
// appears, what it has selected and where it sits. The captions are the same throughout, so the
// editor follows from the kind and not from the row's name.
TEST_F(EigenschaftenTest, FocusedRowsGetTheEditorOfTheirKind) {
    enum Editor { None, List, Button };
    const struct {
        const char* Name;
        TUntertyp Kind;
        const char* Value;
        Editor Expected;
        // -1 means that nothing is selected in the list; for cases without a list editor the
        // number is not looked at.
        int ItemIndex;
        // The first entries expected in the list. Further entries may follow, and an empty list
        // skips the comparison.
        QStringList Items;
    } cases[] = {
        {"exact value selects",
         utAlignment,
         "Linksbündig",
         List,
         0,
         {"Linksbündig", "Rechtsbündig", "Zentriert"}},
        {"other case selects none", utAlignment, "linksbündig", List, -1, {}},
        {"umlaut item", utBevelCut, "erhöht", List, 2, {"keine", "vertieft", "erhöht", "geglättet"}},
        {"cursor never preselected", utCursor, "Cross", List, -1, {}},
        {"context menu in any case",
         utPopupMenuName,
         "formularkontextmenü",
         List,
         1,
         {"", "Formularkontextmenü"}},
        {"empty context menu", utPopupMenuName, "", List, 0, {}},
        {"program image list", utImageListName, "programmbilderliste32x32", List, 2, {}},
        {"colour button", utColor, "255", Button, -1, {}},
        {"catalogue button", utCatalog, "", Button, -1, {}},
        {"Boolean", utBoolean, "True", None, -1, {}},
        {"plain", utNone, "x", None, -1, {}},
        {"catalogue object name", utCatalogObjectName, "", None, -1, {}},
    };
    open();
    fill(nullptr);
    for (const auto& c : cases) {
        PVirtualNode node = userforms::PropertyEditorManager().SetCellProperties(
            tree(), QStringLiteral("Probe"), QStringLiteral("Probe"), QStringLiteral("Probe"),
            QString::fromUtf8(c.Value), tkString, c.Kind, phiUnknown, 0, nullptr, nullptr, nullptr);
        QWidget* editor = focusRow(node);
        auto* combo = qobject_cast<TPropertyTvComboEdit*>(editor);
        auto* button = qobject_cast<TPropertyTvButton*>(editor);
        // Comparing two truth values checks both directions: a list case must get a combo, and the
        // other cases must not. With None both casts have to give null.
        EXPECT_EQ(c.Expected == List, combo != nullptr) << c.Name;
        EXPECT_EQ(c.Expected == Button, button != nullptr) << c.Name;
        if (combo) {
            EXPECT_EQ(combo->ItemIndex(), c.ItemIndex) << c.Name;
            // With nothing selected the editor shows the raw value, so "linksbündig" stays as it
            // is. With a selection it shows the entry's own spelling, so "formularkontextmenü"
            // turns into "Formularkontextmenü".
            EXPECT_EQ(combo->text(),
                      c.ItemIndex < 0 ? QString::fromUtf8(c.Value) : captionsOf(combo).at(c.ItemIndex))
                << c.Name;
            if (!c.Items.isEmpty()) {
                EXPECT_EQ(captionsOf(combo).mid(0, c.Items.size()), c.Items) << c.Name;
            }
            EXPECT_EQ(combo->geometry(), tree()->GetDisplayRect(node, 1, false)) << c.Name;
        }
        if (button) {
            const QRect cell = tree()->GetDisplayRect(node, 1, false);
            // The button is a square at the right end of the cell. For a cell at left 50, 100 wide
            // and 20 high, it starts at 133 and measures 18 by 18, leaving the text to its left
            // visible.
            EXPECT_EQ(button->geometry(), QRect(cell.left() + cell.width() - cell.height() + 3, cell.top(),
                                                cell.height() - 2, cell.height() - 2))
                << c.Name;
            EXPECT_EQ(button->Row.Node, node) << c.Name;
        }
        // The next probe row takes this one's place on screen.
        focusRow(nullptr);
        tree()->DeleteNode(node);
    }
    // A row made by the inspector's own fill, not a probe: its button carries the hint from the
    // application's word list.
    EXPECT_EQ(qobject_cast<TPropertyTvButton*>(focusRow(row(QStringLiteral("Hintergrundfarbe"))))->Hint(),
              Gw(ApplicationLanguages(), 1286));
}

TEST_F(EigenschaftenTest, EnterInAListEditorGivesTheFocusBackToTheTree) {
    open();
    fill(nullptr);
    // A widget reports the keyboard focus only while its window is active, so the final check
    // depends on this call.
    activate();
    auto* combo = qobject_cast<TPropertyTvComboEdit*>(focusRow(row(QStringLiteral("Cursor"))));
    ASSERT_TRUE(combo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(tree()->hasFocus());
}

// The list offers one entry for each picture, five here. The value "3" selects entry 3, and a
// value that is no number selects entry 0.
TEST_F(EigenschaftenTest, ImageIndexEditorSelectsThePictureOfTheValue) {
    open();
    fill(nullptr);
    // The row gets a pointer to this list, so the list has to stay alive while the editors are in
    // use.
    TImageList images;
    images.SetSize(16, 16);
    for (int i = 0; i < 5; ++i) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        images.AddImage(picture);
    }
    for (const auto& [value, index] : {std::pair{"3", 3}, std::pair{"x", 0}}) {
        PVirtualNode node = userforms::PropertyEditorManager().SetCellProperties(
            tree(), QStringLiteral("Bildindex"), QStringLiteral("ImageIndex"), QStringLiteral("ImageIndex"),
            QString::fromLatin1(value), tkInteger, utImageIndex, phiImageIndex, 0, nullptr, &images, nullptr);
        auto* combo = qobject_cast<TPropertyTvComboEdit*>(focusRow(node));
        ASSERT_TRUE(combo) << value;
        EXPECT_EQ(combo->Items().size(), 5) << value;
        EXPECT_EQ(combo->ItemIndex(), index) << value;
        // The picture can be picked from the list but not typed into the combo itself.
        EXPECT_FALSE(combo->DirectInput()) << value;
        // The row's record points to its open editor, which ties the two together while the row
        // has the focus.
        EXPECT_EQ(data(node)->HelpComponent.data(), combo) << value;
    }
}

// Moving a control into itself or into something it contains would close a loop, so Panel1, Panel2
// and Panel3 are missing. The label and edit controls are not offered as parents either.
TEST_F(EigenschaftenTest, ParentListLeavesOutTheControlAndAllInsideIt) {
    open();
    clock.Advance(1000);
    inspector->SelectcboActiveObj(QStringLiteral("Panel1"), true);
    // Makes sure that Panel1 really is the marked control; otherwise the expected list would prove
    // nothing.
    ASSERT_EQ(window->MarkObject.data(), panel1->GetControl());
    auto* combo = qobject_cast<TPropertyTvComboEdit*>(focusRow(row(QStringLiteral("Besitzer"))));
    ASSERT_TRUE(combo);
    EXPECT_EQ(captionsOf(combo), QStringList({"Formular", "GroupBox1", "Panel4", "StatusBar1"}));
    // Panel1 lies directly on the form, so the form's entry at 0 is the one selected.
    EXPECT_EQ(combo->ItemIndex(), 0);
}

// A printable key on a focused row opens the in-place edit for a colour row, but not for the list
// row, the group row or the status bar's row.
TEST_F(EigenschaftenTest, TypingStartsAnEditOnlyWhereTheRowTakesText) {
    const struct {
        const char* Control;
        const char* Row;
        QChar Key;
        bool Edits;
    } cases[] = {
        {"Label1", "Hintergrundfarbe", u'x', true},
        {"StatusBar1", "Bereiche", u'3', false},
        {"Label1", "Cursor", u'a', false},
        {"Label1", "Position", u'5', false},
    };
    open();
    activate();
    for (const auto& c : cases) {
        clock.Advance(1000);
        inspector->SelectcboActiveObj(QString::fromLatin1(c.Control), true);
        PVirtualNode node = row(QString::fromUtf8(c.Row));
        ASSERT_TRUE(node) << c.Row;
        focusRow(node);
        tree()->setFocus();
        QTest::keyClick(tree(), c.Key.toLatin1());
        EXPECT_EQ(tree()->IsEditing(), c.Edits) << c.Row;
        if (tree()->IsEditing()) {
            // The key that opens the edit is also its whole text: it replaces the old value and is
            // not appended to it.
            EXPECT_EQ(tree()->Editor()->text(), QString(c.Key)) << c.Row;
            // Dropped rather than ended, so that the typed letter is not written to the label and
            // the next case starts without an open edit.
            tree()->CancelEditNode();
        }
    }
}

// The same row refuses a letter and then accepts a digit, so the refusal depends on the key and
// leaves the row usable. The typed 5 replaces the stored 1.
TEST_F(EigenschaftenTest, ImageIndexRowsStartEditingOnDigitsOnly) {
    open();
    fill(nullptr);
    activate();
    PVirtualNode node = userforms::PropertyEditorManager().SetCellProperties(
        tree(), QStringLiteral("Bildindex"), QStringLiteral("ImageIndex"), QStringLiteral("ImageIndex"),
        QStringLiteral("1"), tkInteger, utImageIndex, phiImageIndex, 0, nullptr, nullptr, nullptr);
    focusRow(node);
    tree()->setFocus();
    QTest::keyClick(tree(), 'x');
    EXPECT_FALSE(tree()->IsEditing());
    QTest::keyClick(tree(), '5');
    ASSERT_TRUE(tree()->IsEditing());
    EXPECT_EQ(tree()->Editor()->text(), QStringLiteral("5"));
}

// A colour the standard list names shows by that name; any other in hexadecimal, blue first; the
// row keeps the number as stored.
TEST_F(EigenschaftenTest, ColourRowsShowTheNameOfAListedColour) {
    open();
    fill(nullptr);
    const struct {
        TColor colour;
        const char* shown;
    } cases[] = {{clBtnFace, "clBtnFace"}, {clRed, "clRed"}, {TColor(0x123456), "$00123456"}};
    // The last case is stored as the decimal text 1193046 and shown as $00123456: blue 12, green
    // 34, red 56.
    for (const auto& c : cases) {
        PVirtualNode node = userforms::PropertyEditorManager().SetCellProperties(
            tree(), QStringLiteral("Rahmenfarbe"), QStringLiteral("BorderColor"), QStringLiteral("BorderColor"),
            QString::number(c.colour), tkInteger, utColor, phiUnknown, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(tree()->Text(node, 1), QString::fromLatin1(c.shown));
        EXPECT_EQ(tree()->GetNodeData<TPropertyRecord>(node)->Value, QString::number(c.colour));
        tree()->DeleteNode(node);
    }
}

TEST_F(EigenschaftenTest, PasswordRowsStayMaskedInCellHintAndEdit) {
    open();
    // Set before the fill, because the rows take their values from the form at that moment.
    userForm.SetOpenPassword(QStringLiteral("geheim"));
    fill(nullptr);
    PVirtualNode openRow = row(QStringLiteral("Passwort zum Öffnen"));
    PVirtualNode editRow = row(QStringLiteral("Passwort zum Ändern"));
    // Five stars for a password of six characters, so the cell does not give away the length. An
    // empty password shows as empty, which still tells whether one is set.
    EXPECT_EQ(tree()->Text(openRow, 1), QStringLiteral("*****"));
    EXPECT_EQ(tree()->Text(editRow, 1), QString());
    EXPECT_EQ(tree()->HintText(openRow, 1), QStringLiteral("*****"));

    activate();
    focusRow(openRow);
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Return);
    ASSERT_TRUE(tree()->IsEditing());
    // In the edit the masking comes from the echo mode alone; the text behind it is the real
    // password, so that it can be changed.
    EXPECT_EQ(tree()->Editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(tree()->Editor()->text(), QStringLiteral("geheim"));
}

TEST_F(EigenschaftenTest, GroupFlagsAndShowAllSurviveReopening) {
    open();
    fill(nullptr);
    tree()->SetExpanded(row(QStringLiteral("Position")), true);
    tree()->SetExpanded(row(QStringLiteral("Einschränkung")), true);
    // Opened and closed again, so that the closed state comes from an action and can be told apart
    // from the group that stays open.
    tree()->SetExpanded(row(QStringLiteral("Einschränkung")), false);
    clock.Advance(1000);
    inspector->chkShowAll->SetChecked(false);
    // The guarded pointer turns null once the window is deleted. This copy is kept just to compare
    // the address and must not be dereferenced afterwards.
    TCustomForm* first = inspector;
    inspector->Close();
    // Deletion put off to the event loop does not happen while the test runs straight on, so it is
    // forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(inspector.isNull());
    EXPECT_EQ(closedWindows, QList<TCustomForm*>{first});
    EXPECT_EQ(userforms::frmEigenschaften(), nullptr);

    // The manager outlives the window and still has the flags in memory. With them reset, the
    // values found after reopening must come from the stored settings.
    resetGroupFlags();
    clock.Advance(1000);
    showInspector();
    const userforms::TPropertyEditorManager& manager = userforms::PropertyEditorManager();
    EXPECT_TRUE(manager.ExpandedPosition);
    EXPECT_FALSE(manager.ExpandedConstraints);
    EXPECT_FALSE(inspector->chkShowAll->Checked());
    EXPECT_TRUE(tree()->Expanded(row(QStringLiteral("Position"))));
}

} // namespace

} // namespace korvanta::test
