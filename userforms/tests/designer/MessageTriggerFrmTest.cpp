// The event-trigger dialog on a user form: opening leaves the set alone, a tick puts its trigger
// in the set with one change notification, Ctrl gives every selected row the state, and bits
// without a row stay where they are.
#include "designer/MessageTriggerFrm.h"

#include "EditorRegistryFolder.h"

#include "ScriptTestSupport.h"
#include "model/UserForm.h"

#include "tree/VirtualStringTree.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {
namespace {

using userforms::TfrmMessageTrigger;

// Ties the dialog to a form whose notifications are counted. Tests write wanted bits straight into
// MessageTriggers and then call open(), so changes counts what the dialog reports. rowOf and
// ticked use the open dialog, so they may be called only after open().
class MessageTriggerFrmTest : public TScriptTest {
protected:
    void SetUp() override {
        TScriptTest::SetUp();
        userForm.OnChange = [this](QObject*) { ++changes; };
    }
    void TearDown() override {
        // The dialog holds a pointer to userForm and is a window, so it goes while the base
        // fixture is still set up.
        dialog.reset();
        TScriptTest::TearDown();
    }
    TfrmMessageTrigger& open() {
        dialog = std::make_unique<TfrmMessageTrigger>();
        // The form is handed over before Show, so the rows and ticks found after open() come from
        // its set.
        dialog->aBericht = &userForm;
        dialog->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    PVirtualNode rowOf(TMessageTrigger Trigger) const {
        for (PVirtualNode n = dialog->Tv->GetFirst(); n; n = dialog->Tv->GetNext(n))
            if (dialog->NodeData(n)->Trigger == Trigger)
                return n;
        // A bit without a row, such as mt5, ends here with null. ticked passes the result straight
        // on, so ask it only about triggers that have a row.
        return nullptr;
    }
    bool ticked(TMessageTrigger Trigger) const {
        return dialog->Tv->CheckState(rowOf(Trigger)) == vt::TCheckState::csCheckedNormal;
    }

    TEditorRegistryFolder registryFolder;
    TUserForm userForm;
    std::unique_ptr<TfrmMessageTrigger> dialog;
    int changes = 0;
};

TEST_F(MessageTriggerFrmTest, OneRowPerNamedTriggerSortedAndTickedFromTheSet) {
    userForm.MessageTriggers.set(mtNewKonto);
    userForm.MessageTriggers.set(mt5);
    userForm.MessageTriggers.set(mt63);
    const auto before = userForm.MessageTriggers;
    TfrmMessageTrigger& d = open();
    EXPECT_EQ(userForm.MessageTriggers, before);
    EXPECT_EQ(changes, 0) << "opening changes nothing";
    EXPECT_EQ(d.Tv->TotalCount(), 23);
    QStringList captions;
    for (PVirtualNode n = d.Tv->GetFirst(); n; n = d.Tv->GetNext(n)) {
        const auto* data = d.NodeData(n);
        captions << data->Caption;
        // Catches a row for an unnamed bit: "mt5" leaves "5" and converts to 5, while
        // "mtChangeUser" leaves a word that converts to 0 and passes.
        EXPECT_FALSE(data->Hint.startsWith(QLatin1String("mt")) && data->Hint.mid(2).toInt() > 0)
            << data->Hint.toStdString();
        EXPECT_EQ(data->ImageIndex, -1);
        EXPECT_FALSE(data->Bold);
    }
    QStringList sorted = captions;
    // Lower-casing both sides keeps capitals from deciding the order, and the locale's comparison
    // puts umlauts where a German reader expects them.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    EXPECT_EQ(captions, sorted);
    EXPECT_TRUE(captions.contains(QStringLiteral("Kontoname geändert")));
    EXPECT_EQ(d.NodeData(rowOf(mtChangeUser))->Hint, QStringLiteral("mtChangeUser"));
    EXPECT_TRUE(ticked(mtNewKonto));
    EXPECT_FALSE(ticked(mtDeleteKonto));
}

TEST_F(MessageTriggerFrmTest, ATickPutsItsTriggerInTheSetAndIsOneChange) {
    userForm.MessageTriggers.set(mt5);
    userForm.MessageTriggers.set(mt63);
    TfrmMessageTrigger& d = open();
    d.Tv->SetCheckState(rowOf(mtDeleteKonto), vt::TCheckState::csCheckedNormal);
    EXPECT_TRUE(userForm.MessageTriggers.test(mtDeleteKonto));
    EXPECT_EQ(changes, 1);
    // Clearing the tick is a change of its own, so the counter goes from 1 to 2.
    d.Tv->SetCheckState(rowOf(mtDeleteKonto), vt::TCheckState::csUncheckedNormal);
    EXPECT_FALSE(userForm.MessageTriggers.test(mtDeleteKonto));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(userForm.MessageTriggers.test(mt5)) << "bits without a row stay";
    EXPECT_TRUE(userForm.MessageTriggers.test(mt63));
    EXPECT_EQ(userForm.MessageTriggers.count(), 2u);
}

TEST_F(MessageTriggerFrmTest, CtrlGivesEverySelectedRowTheState) {
    TfrmMessageTrigger& d = open();
    TVirtualStringTree* list = d.Tv;
    const TMessageTrigger chosen[] = {mtChangeKontoName, mtDeleteBuchung, mtChangeUser};
    // Without this, a row selected on opening would also get the tick and the count of 3 below
    // would fail.
    list->ClearSelection();
    for (TMessageTrigger t : chosen)
        list->SetSelected(rowOf(t), true);
    // The space key acts on the focused row, so that row has to be one of the chosen three.
    list->SetFocusedNode(rowOf(mtDeleteBuchung));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    for (TMessageTrigger t : chosen) {
        EXPECT_TRUE(userForm.MessageTriggers.test(t)) << int(t);
        EXPECT_TRUE(ticked(t)) << int(t);
    }
    EXPECT_EQ(userForm.MessageTriggers.count(), 3u) << "rows that are not selected keep theirs";
    // Three bits were set, but the form is told once for the whole key press.
    EXPECT_EQ(changes, 1);

    // The three rows are still selected and ticked, so clearing just the focused one shows that
    // the selection counts only together with Ctrl.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(userForm.MessageTriggers.test(mtDeleteBuchung));
    EXPECT_TRUE(userForm.MessageTriggers.test(mtChangeUser)) << "without Ctrl only the row itself";
}

} // namespace
} // namespace korvanta::test
