// The memory edit dialog: cancel with and without a change, the name check at take, and the
// layout of a file bookmark, which has no picture.
#include "window/EditMemoryObjectFrm.h"

#include "ActionUtils.h"
#include "MemoryTestSupport.h"
#include "ProgramImageList.h"
#include "ScriptTestSupport.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "ValidationManager.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "menus/ActionLink.h"
#include "os/ShellManager.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/Panel.h"
#include "window/MemoryManager.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Answers every message box that shows while it lives with Button and notes its text.
class TBoxAnswerer {
public:
    // A message box blocks its caller in a nested event loop, so the answer has to come from a
    // timer, which keeps firing inside that loop. The box must offer Button, because the lookup
    // gives null for a button it lacks.
    explicit TBoxAnswerer(QMessageBox::StandardButton Button) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, Button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The active modal widget may be the dialog under test or a box not yet on screen;
            // both are left alone until a later tick.
            if (!box || !box->isVisible())
                return;
            Asked << box->text();
            box->button(Button)->click();
        });
        timer.start();
    }
    QStringList Asked;

private:
    QTimer timer;
};

// Sets up what the dialog needs from its surroundings and collects shell messages in a list
// instead of showing them. Both hooks are global, and the message handler captures this fixture,
// so the destructor must take them down again.
class MemoryDialog : public TMemoryDisplayTest {
protected:
    MemoryDialog() : TMemoryDisplayTest(12) {
        // The actions' shortcuts (Esc), as the client's windows have them.
        InstallActionViews();
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    ~MemoryDialog() override {
        RemoveActionViews();
        ShellManager().OnShowMessage = nullptr;
    }

    // Filled as the memories fill it; Steps run once it is on screen, then it is cancelled unless
    // it closed. Its result.
    TModalResult runModal(TfrmEditMemoryObject& Dialog, const std::function<void()>& Steps) {
        // These values go in before the dialog is shown and must not count as a change by the
        // user. Index 2 is the starting picture that later steps differ from.
        Dialog.EditName->SetText(QStringLiteral("Labor"));
        Dialog.RichEditBeschreibung->SetText(QStringLiteral("Befunde"));
        Dialog.TvComboMainImageIndex->ChangeItemIndex(2);
        // Registered before ShowModal, which returns only after the dialog has closed.
        WhenModal<TfrmEditMemoryObject>([&](TfrmEditMemoryObject&) {
            // Focus and shortcuts work only in the active window, which a test run does not get by
            // itself.
            QApplication::setActiveWindow(&Dialog);
            Steps();
            // Steps that leave the dialog open would block ShowModal for good. Setting the result
            // directly ends it without going through the cancel action and its question.
            if (Dialog.isVisible() && Dialog.ModalResult() == mrNone)
                Dialog.SetModalResult(mrCancel);
        });
        return Dialog.ShowModal();
    }

    QStringList messages;
};

TEST_F(MemoryDialog, UnchangedItCancelsWithoutAQuestion) {
    TfrmEditMemoryObject dialog;
    TBoxAnswerer boxes(QMessageBox::Yes);
    // Starts as true, so the check below fails if the steps never ran.
    bool takeEnabled = true;
    QStringList menu;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Memory-Objekt"));
                           EXPECT_EQ(dialog.TvComboMainImageIndex->Items().size(), pictures.Count());
                           takeEnabled = dialog.actTake->Enabled();
                           // Calls the popup handler directly, so the menu's entries can be read
                           // without opening it.
                           dialog.PopupMenu1->OnPopup(dialog.PopupMenu1);
                           for (int i = 0; i < dialog.PopupMenu1->Items()->Count(); ++i)
                               menu << dialog.PopupMenu1->Items()->Items(i)->Caption();
                           dialog.actCancelExecute();
                       }),
              mrCancel);
    EXPECT_FALSE(takeEnabled) << "filling is no change";
    EXPECT_TRUE(boxes.Asked.isEmpty());
    // Just the last two entries are compared; whatever the menu lists before them is left open.
    EXPECT_EQ(menu.mid(menu.size() - 2),
              (QStringList{dialog.actCancel->Caption(), dialog.actTake->Caption()}));
}

TEST_F(MemoryDialog, AnEmptyNameKeepsItOpenWithTheNameFocused) {
    TfrmEditMemoryObject dialog;
    bool open = false;
    bool focused = false;
    bool marked = false;
    // The findings are kept in locals because the focus and the open state are gone once runModal
    // has closed the dialog.
    runModal(dialog, [&] {
        dialog.EditName->SetText(QString());
        // Read before the take action runs, so a mark found here comes from the text change alone.
        marked = ValidationManager().FindErrorBox(dialog.EditName, false) != nullptr;
        // Moves the focus away from the name, so finding it there afterwards proves that the take
        // action put it back.
        dialog.RichEditBeschreibung->setFocus();
        dialog.actTakeExecute();
        open = dialog.ModalResult() == mrNone;
        focused = QApplication::focusWidget() == dialog.EditName;
    });
    EXPECT_TRUE(marked) << "the name is checked as it changes";
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 783)});
}

// Each answer gets a fresh dialog whose picture goes from 2 to 5, the only change made. Esc must
// then ask exactly one question, and the answer decides between taking, cancelling and staying
// open.
TEST_F(MemoryDialog, OnlyThePictureChangedAndEscAsksWhetherToSave) {
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        TModalResult result;
    };
    const Case cases[] = {
        {"yes takes", QMessageBox::Yes, mrOk},
        {"no cancels", QMessageBox::No, mrCancel},
        {"cancel stays", QMessageBox::Cancel, mrNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmEditMemoryObject dialog;
        TBoxAnswerer boxes(c.answer);
        // Taken inside the steps, since runModal turns a dialog left open into a cancelled one.
        // The start value -1 matches none of the expected results.
        TModalResult afterEsc = -1;
        runModal(dialog, [&] {
            dialog.TvComboMainImageIndex->SetItemIndex(5);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            afterEsc = dialog.ModalResult();
        });
        EXPECT_EQ(boxes.Asked, QStringList{Gw(LibraryLanguages(), 517)});
        EXPECT_EQ(afterEsc, c.result);
        EXPECT_EQ(dialog.TvComboMainImageIndex->ItemIndex(), 5);
    }
}

TEST_F(MemoryDialog, AFileBookmarkHasNoPictureAndTheDescriptionReachesDown) {
    TForm host;
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(0, 0, 200, 200);
    // Declared after the host, so it is destroyed before the form and panel it was given.
    TMemoryManager manager;
    manager.Initialisize(&host, panel, nullptr, nullptr);
    TMemoryObjectGroup* group = manager.CreateDefaultGroup();
    // A path and a plain note, with the same picture arguments, so the differing layout cannot
    // come from those. Row 0 of the tree is the group, hence rows 1 and 2 below.
    group->AddMemoryObject("/srv/befund.pdf", "Laborwerte", "", "", 0, 4, true);
    group->AddMemoryObject("Notiz", "frei", "", "", 0, 4, false);
    manager.FillTv();
    host.Show();

    // The two flags start as true, so the file's expectations fail if the dialog never appeared.
    struct Seen {
        bool chooserShown = true;
        bool symbolShown = true;
        QRect memo;
        int boxWidth = 0;
        int boxHeight = 0;
        QString name;
        QString created;
        QString text;
    };
    // Selects the row, opens the dialog through the manager and reads the layout while it is on
    // screen, because isVisible is false once it has closed. Nothing was changed, so the cancel
    // asks no question and the manager's call returns.
    const auto open = [&](int Row) {
        Seen seen;
        SelectNode(manager.Tv(), NodeOfIndex(manager.Tv(), Row), true);
        WhenModal<TfrmEditMemoryObject>([&](TfrmEditMemoryObject& Dialog) {
            seen.chooserShown = Dialog.TvComboMainImageIndex->isVisible();
            seen.symbolShown = Dialog.LabelSymbol->isVisible();
            seen.memo = Dialog.RichEditBeschreibung->BoundsRect();
            seen.boxWidth = Dialog.GroupBoxMain->ClientWidth();
            seen.boxHeight = Dialog.GroupBoxMain->Height();
            seen.name = Dialog.EditName->Text();
            seen.created = Dialog.LabelCreated->Text();
            seen.text = Dialog.RichEditBeschreibung->Text();
            Dialog.actCancelExecute();
        });
        manager.DoEditEigenschaften();
        return seen;
    };
    const Seen file = open(1);
    EXPECT_FALSE(file.chooserShown);
    EXPECT_FALSE(file.symbolShown);
    // The memo keeps a margin of 12 on each side: in a box 400 wide it would run from 12 to 388, a
    // width of 376.
    EXPECT_EQ(file.memo.left(), 12);
    // Scaled to the running font, the margins may round to a pixel more.
    EXPECT_NEAR(file.memo.width(), file.boxWidth - 24, 1);
    EXPECT_NEAR(file.memo.top() + file.memo.height(), file.boxHeight - 12, 1);
    EXPECT_EQ(file.name, QStringLiteral("/srv/befund.pdf"));
    EXPECT_EQ(file.text, QStringLiteral("Laborwerte"));
    EXPECT_EQ(file.created.size(), 16) << file.created.toStdString();

    const Seen note = open(2);
    EXPECT_TRUE(note.chooserShown);
    // For the note the memo must end more than 40 above the bottom of the box, where the file's
    // memo leaves about 12.
    EXPECT_LT(note.memo.top() + note.memo.height(), note.boxHeight - 40) << "the chooser stays below it";
}

} // namespace
