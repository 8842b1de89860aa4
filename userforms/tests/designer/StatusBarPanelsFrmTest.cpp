// The status-bar panel editor on a live bar: typed texts and widths as guarded expressions, the
// alignment drop-down, new and deleted panels with the simple-panel flag, the drop and its refill,
// the keys that open editors, and each edit raising the form's change notification once.
#include "designer/StatusBarPanelsFrm.h"

#include "EditorRegistryFolder.h"

#include "ScriptTestSupport.h"
#include "controls/StatusBarEx.h"
#include "model/UserForm.h"

#include "ActionUtils.h"
#include "WhenModal.h"
#include "core/Timer.h"
#include "forms/FormScaling.h"
#include "tree/VirtualStringTree.h"
#include "widgets/ComboBox.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace korvanta::userforms {
namespace {

// Fixture with a real status bar, the editor working on it and a form that counts its change
// notifications. Tests call the editor's handlers directly and then compare the bar, the tree and
// the count.
class StatusBarPanelsFrmTest : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        bar = std::make_unique<TStatusBarEx>();
        // Counting the calls, rather than setting a flag, lets a test tell one notification from
        // two for the same edit.
        userForm.OnChange = [this](QObject*) { ++changes; };
    }
    void TearDown() override {
        // The editor goes first because it holds a plain pointer to the bar.
        editor.reset();
        bar.reset();
        test::TScriptTest::TearDown();
    }
    // Adds the panels P0, P1 and so on straight to the bar, before the editor exists, so they do
    // not count as changes. Panels from an earlier call in the same test stay, and the new ones
    // come after them.
    TfrmStatusBarPanels& open(int Panels) {
        for (int i = 0; i < Panels; ++i)
            bar->Panels()->Add()->SetText(QStringLiteral("P%1").arg(i));
        editor = std::make_unique<TfrmStatusBarPanels>();
        // Both pointers have to be set before Show, since the window closes at once when it is
        // shown without a status bar.
        editor->aStatusBar = bar.get();
        editor->aBericht = &userForm;
        editor->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }
    // Walks from the first node at each call instead of keeping pointers, since a refill may
    // replace the nodes. An index past the last row gives null.
    PVirtualNode row(int Index) const {
        PVirtualNode node = editor->Tv->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = editor->Tv->GetNext(node);
        return node;
    }
    // Rows must not be empty, because its first entry becomes the focused row. SetActions is
    // called by hand so that the actions match the new selection.
    void select(std::initializer_list<int> Rows) {
        editor->Tv->ClearSelection();
        for (int r : Rows)
            editor->Tv->SetSelected(row(r), true);
        editor->Tv->SetFocusedNode(row(*Rows.begin()));
        editor->SetActions();
    }
    QStringList texts() const {
        QStringList result;
        for (int i = 0; i < bar->Panels()->Count(); ++i)
            result << bar->Panels()->Items(i)->Text();
        return result;
    }
    // Runs the delete action and answers its question with Button. The answer is armed first
    // because the action blocks in the message box. Returns the question's text, which stays empty
    // if no box came up.
    QString deleteAnswered(QMessageBox::StandardButton Button) {
        QString asked;
        test::WhenModal<QMessageBox>([&asked, Button](QMessageBox& Box) {
            asked = Box.text();
            Box.button(Button)->click();
        });
        editor->actDeleteExecute();
        return asked;
    }

    test::TEditorRegistryFolder registryFolder;
    QTemporaryDir dir;
    TUserForm userForm;
    std::unique_ptr<TStatusBarEx> bar;
    std::unique_ptr<TfrmStatusBarPanels> editor;
    int changes = 0;
};

TEST_F(StatusBarPanelsFrmTest, TypedValuesComputeWithoutReachingOutsideAndEachEditIsAChange) {
    TfrmStatusBarPanels& e = open(1);
    // The file that the savetexttofile expression would create if it were carried out; the test
    // ends by checking that it is absent.
    const QString written = dir.filePath(QStringLiteral("x.txt"));
    const QString savesAFile = QStringLiteral("savetexttofile('%1','y')").arg(written);
    struct TCase {
        TColumnIndex Column;
        QString Typed;
        QString Shown;
    };
    // A width is computed as a number: "40+10" gives 50, "abc" gives 0 and "5/2" loses its
    // fraction and gives 2. A text is computed where it is a permitted expression and otherwise
    // kept as typed, as with the name and the file-writing call.
    const TCase cases[] = {
        {TfrmStatusBarPanels::colBreite, QStringLiteral("40+10"), QStringLiteral("50")},
        {TfrmStatusBarPanels::colBreite, QStringLiteral("abc"), QStringLiteral("0")},
        {TfrmStatusBarPanels::colBreite, QStringLiteral("12"), QStringLiteral("12")},
        {TfrmStatusBarPanels::colBreite, QStringLiteral("5/2"), QStringLiteral("2")},
        {TfrmStatusBarPanels::colText, QStringLiteral("'a'+'b'"), QStringLiteral("ab")},
        {TfrmStatusBarPanels::colText, QStringLiteral("Praxis Dr. Weber"),
         QStringLiteral("Praxis Dr. Weber")},
        {TfrmStatusBarPanels::colText, savesAFile, savesAFile},
        {TfrmStatusBarPanels::colText, QString(), QString()},
    };
    // Goes up by one per case, so the eight edits must give eight notifications, including the one
    // that falls back to 0 and the one that empties the text.
    int expected = 0;
    for (const TCase& c : cases) {
        e.TvNewText(row(0), c.Column, c.Typed);
        EXPECT_EQ(e.Tv->Text(row(0), c.Column), c.Shown) << c.Typed.toStdString();
        EXPECT_EQ(changes, ++expected) << c.Typed.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(written));
    // "5/2" was the last width typed, and the text edits after it must leave the width alone.
    EXPECT_EQ(bar->Panels()->Items(0)->Width(), 2);
}

TEST_F(StatusBarPanelsFrmTest, TheAlignmentIsChosenFromADropDownOverItsCell) {
    TfrmStatusBarPanels& e = open(2);
    bar->Panels()->Items(1)->SetAlignment(vcl::TAlignment::taCenter);
    EXPECT_EQ(e.Tv->Text(row(1), TfrmStatusBarPanels::colAusrichtung), QStringLiteral("Zentriert"));
    // Focusing a cell of the alignment column is what creates the drop-down.
    e.TvFocusChanged(row(1), TfrmStatusBarPanels::colAusrichtung);
    // A QPointer turns null when its object is destroyed, which is how the check further down sees
    // that the drop-down is gone.
    QPointer<TComboBox> combo = e.AlignmentCombobox;
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->Items()->ToStringList(),
              QStringList({QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"),
                           QStringLiteral("Zentriert")}));
    // The list runs left, right, centred, so the centred panel shows index 2, and index 1 chosen
    // below means right.
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->geometry(), e.Tv->GetDisplayRect(row(1), TfrmStatusBarPanels::colAusrichtung, false));
    combo->SetItemIndex(1);
    // The handler is called by hand in place of a user's choice. Index and handler together must
    // count as one change and touch panel 1 only.
    combo->OnChange(combo);
    EXPECT_EQ(bar->Panels()->Items(1)->Alignment(), vcl::TAlignment::taRightJustify);
    EXPECT_EQ(bar->Panels()->Items(0)->Alignment(), vcl::TAlignment::taLeftJustify);
    EXPECT_EQ(changes, 1);

    e.TvFocusChanged(row(0), TfrmStatusBarPanels::colText);
    EXPECT_FALSE(combo) << "another cell frees it";
    // The alignment cell has no text editor, so a request to edit it is refused.
    EXPECT_FALSE(e.Tv->EditNode(row(0), TfrmStatusBarPanels::colAusrichtung));
}

TEST_F(StatusBarPanelsFrmTest, KeysOpenTheEditorsOfTextAndWidthOnly) {
    TfrmStatusBarPanels& e = open(1);
    e.Tv->SetFocusedNode(row(0));
    struct TCase {
        TColumnIndex Column;
        QChar Key;
        bool Edits;
    };
    // On the alignment column neither Return nor a letter may open an editor. A digit on the width
    // and Return on the text both do.
    for (const TCase& c : {TCase{TfrmStatusBarPanels::colAusrichtung, u'\r', false},
                           {TfrmStatusBarPanels::colAusrichtung, u'x', false},
                           {TfrmStatusBarPanels::colBreite, u'7', true},
                           {TfrmStatusBarPanels::colText, u'\r', true}}) {
        e.Tv->SetFocusedColumn(c.Column);
        QChar key = c.Key;
        e.TvKeyPress(key);
        EXPECT_EQ(e.Tv->IsEditing(), c.Edits) << c.Column << " " << int(c.Key.unicode());
        // Ends the edit a case may have opened, so the next one starts with none running.
        e.Tv->CancelEditNode();
    }
}

TEST_F(StatusBarPanelsFrmTest, TheFirstPanelEndsTheSimplePanelAndTheLastOneDeletedBringsItBack) {
    TfrmStatusBarPanels& e = open(0);
    // With no panels the bar is in simple mode; the rest of the test depends on that start.
    ASSERT_TRUE(bar->SimplePanel());
    EXPECT_EQ(e.Tv->RootNodeCount(), 0);
    EXPECT_FALSE(e.actDelete->Enabled());
    e.actNewExecute();
    EXPECT_FALSE(bar->SimplePanel());
    EXPECT_EQ(e.Tv->RootNodeCount(), 1);
    EXPECT_EQ(changes, 1);

    // The new panel is selected explicitly, because deleting works on the selection. With one row
    // the question uses the singular, with two rows the plural.
    select({0});
    EXPECT_EQ(deleteAnswered(QMessageBox::Yes), QStringLiteral("1 Bereich löschen?"));
    EXPECT_TRUE(bar->SimplePanel());
    EXPECT_EQ(bar->Panels()->Count(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(StatusBarPanelsFrmTest, DeletingTwoOfThreeIsTwoChanges) {
    open(3);
    // Two rows that are not neighbours: once P0 is gone, P2 has moved from index 2 to 1. A delete
    // using the old indexes would not leave exactly P1.
    select({0, 2});
    EXPECT_EQ(deleteAnswered(QMessageBox::No), QStringLiteral("2 Bereiche löschen?"));
    EXPECT_EQ(bar->Panels()->Count(), 3);
    EXPECT_EQ(changes, 0);
    select({0, 2});
    deleteAnswered(QMessageBox::Yes);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("P1")});
    EXPECT_FALSE(bar->SimplePanel());
    // One notification per deleted panel, not one for the whole action.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(editor->Tv->RootNodeCount(), 1);
}

TEST_F(StatusBarPanelsFrmTest, ADropMovesThePanelAndItsRowIsSelectedWhenTheTimerFires) {
    TfrmStatusBarPanels& e = open(3);
    select({0});
    e.DropOnNode(nullptr);
    EXPECT_FALSE(e.TimerFillTv->Enabled()) << "a drop on empty space does nothing";
    // Dropping P0 on the last row gives it that row's index: P0, P1, P2 becomes P1, P2, P0. The
    // bar changes at once, while the tree waits for the timer.
    e.DropOnNode(row(2));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P0")}));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(e.TimerFillTv->Enabled());
    EXPECT_EQ(e.TimerFillTv->Interval(), 100);
    EXPECT_TRUE(e.Tv->Selected(row(0))) << "nothing moves in the tree before the timer";

    // Calls the timer's handler directly instead of waiting out the 100 ms. The handler also has
    // to stop the timer, or the tree would be filled again and again.
    e.TimerFillTv->OnTimer()(e.TimerFillTv);
    EXPECT_FALSE(e.TimerFillTv->Enabled());
    // The selection follows the moved panel to its new row instead of staying at index 0.
    EXPECT_TRUE(e.Tv->Selected(row(2)));
    EXPECT_EQ(e.Tv->Text(row(2), TfrmStatusBarPanels::colText), QStringLiteral("P0"));
    EXPECT_EQ(e.Tv->SelectedCount(), 1);
}

TEST_F(StatusBarPanelsFrmTest, WithoutAStatusBarTheWindowClosesAsSoonAsItShows) {
    TfrmStatusBarPanels lonely;
    bool stuck = false;
    // Only when the window stays: then it is closed here, and the test fails.
    QTimer::singleShot(2000, &lonely, [&] {
        stuck = lonely.isVisible();
        lonely.SetModalResult(mrCancel);
    });
    lonely.ShowModal();
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(lonely.isVisible());
}

TEST_F(StatusBarPanelsFrmTest, TheWindowOpensWhereItWasLeft) {
    TfrmStatusBarPanels& first = open(1);
    // The designed size, at the running font's scale.
    EXPECT_EQ(first.Width(), std::lround(300 * AppliedFormScale(first).X));
    EXPECT_EQ(first.Height(), std::lround(400 * AppliedFormScale(first).Y));
    // A height other than the designed one, so the second window cannot pass by opening at its
    // default.
    first.SetHeight(450);
    first.Close();
    editor.reset();
    // Adds no panel, but the bar still holds P0 from the first call, so there is a row to edit
    // below.
    TfrmStatusBarPanels& second = open(0);
    EXPECT_EQ(second.Height(), 450);
    // Esc during an edit ends the edit only.
    second.Tv->SetFocusedNode(row(0));
    second.Tv->SetFocusedColumn(TfrmStatusBarPanels::colText);
    ASSERT_TRUE(second.Tv->EditNode(row(0), TfrmStatusBarPanels::colText));
    // The first call only cancels the running edit. The modal result stays mrNone, so the window
    // has not been told to close.
    second.actCloseExecute();
    EXPECT_FALSE(second.Tv->IsEditing());
    EXPECT_EQ(second.ModalResult(), mrNone);
}

} // namespace
} // namespace korvanta::userforms
