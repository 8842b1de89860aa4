/*
 * Checks how editor options pass between the global options, the options dialog and the open
 * editors. A change in the dialog shows in the editors at once; taking it copies it to the global
 * options, while cancelling and answering no puts the editors back. The fixture opens two programs
 * so that each change has to reach more than one editor, and installs a script host that names the
 * open editors. The global options outlive a test, so they are saved before it and restored after
 * it.
 */
#include "designer/SynEditOptionsFrm.h"
#include "designer/MDIProgramCenterFrm.h"
#include "designer/SynEditControl.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "EditorRegistryFolder.h"
#include "GuiScriptHost.h"
#include "ScriptTestSupport.h"
#include "WhenModal.h"
#include "interpreter/SynEditOptions.h"
#include "widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// Two programs open in the program centre; the GUI host hands its editors to the options, as the
// client wires it.
class SynEditOptionsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    void SetUp() override {
        auto host = std::make_unique<TGuiScriptHost>();
        // Passes the function itself and not its result, so editors opened later are found as
        // well.
        host->SetScriptEditorSource(&TSynEditView::OpenEditors);
        SetScriptHost(std::move(host));
        // Taken before a test changes anything; TearDown copies it back.
        saved.Assign(&SynEditOptions());
        centre = std::make_unique<TfrmMDIProgramCenter>();
        centre->show();
        for (TProgram* program : {&first, &second})
            centre->CreateTabSheet(program, false);
    }
    void TearDown() override {
        // The editors go first, while options and host still exist, and the host goes last.
        // Changed is cleared after Assign so that restoring does not leave it set.
        centre.reset();
        SynEditOptions().Assign(&saved);
        SynEditOptions().Changed = false;
        SetScriptHost(nullptr);
    }
    // The order is that of the open editors; the tests expect equal sizes, so it does not matter
    // to them.
    QList<int> FontSizes() const {
        QList<int> sizes;
        for (TSynEdit* editor : TSynEditView::OpenEditors())
            sizes << static_cast<TSynEditView*>(editor)->font().pointSize();
        return sizes;
    }
    // Sets the dialog's font-size control as the user would, through the shared change handler.
    static void TypeFontSize(TfrmSynEditOptions& Dialog, int Size) {
        for (TDynSpinEdit* spin : Dialog.findChildren<TDynSpinEdit*>())
            if (spin->PropName == QStringLiteral("FontSize")) {
                // The handler is called explicitly with the control as its sender. If no control
                // had this property name, nothing would happen and the size checks that follow
                // would fail.
                spin->SetValue(Size);
                Dialog.ControlsChange(spin);
            }
    }

    test::TEditorRegistryFolder registryFolder;
    TSynEditOptions saved;
    // The centre gets pointers to both programs, which are declared before it and so outlive it.
    TProgram first;
    TProgram second;
    std::unique_ptr<TfrmMDIProgramCenter> centre;
};

TEST_F(SynEditOptionsDialog, TheGlobalOptionsReachEveryOpenEditor) {
    ASSERT_EQ(TSynEditView::OpenEditors().size(), 2);
    SynEditOptions().SetFontSize(17);
    // Hands the stored options to both editors, which the host's editor source supplies.
    SynEditOptions().UpdateSynEdits();
    EXPECT_EQ(FontSizes(), (QList<int>{17, 17}));
}

TEST_F(SynEditOptionsDialog, CancelWithoutChangesAsksNothing) {
    TfrmSynEditOptions dialog;
    dialog.show();
    // A watcher that ends with the test: an unused WhenModal would stay armed and answer the
    // next test's question.
    bool asked = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            asked = true;
            // Closes an unexpected box so that the cancel call can return and the test fails on
            // the flag instead of hanging.
            box->reject();
        }
    });
    watch.start();
    dialog.actCancel->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
    // Leaves the watcher about ten more ticks to notice a box that comes up late.
    QTest::qWait(50);
    EXPECT_FALSE(asked);
}

TEST_F(SynEditOptionsDialog, AChangeShowsAtOnceAndNoPutsEveryEditorBack) {
    const int stored = SynEditOptions().FontSize();
    // The cancel action and closing the window must ask the same question and undo the change
    // alike.
    for (const bool closeBox : {false, true}) {
        TfrmSynEditOptions dialog;
        dialog.show();
        TypeFontSize(dialog, stored + 6);
        // Both editors already show the new size although nothing has been confirmed.
        EXPECT_EQ(FontSizes(), (QList<int>{stored + 6, stored + 6}));
        EXPECT_TRUE(dialog.actTake->Enabled());
        test::WhenModal<QMessageBox>([](QMessageBox& Box) {
            for (QAbstractButton* b : Box.buttons())
                if (b->text() == QStringLiteral("Nein"))
                    b->click();
        });
        if (closeBox)
            dialog.close();
        else
            dialog.actCancel->Execute();
        EXPECT_EQ(dialog.ModalResult(), mrCancel);
        EXPECT_EQ(FontSizes(), (QList<int>{stored, stored})) << closeBox;
        EXPECT_EQ(SynEditOptions().FontSize(), stored);
    }
}

TEST_F(SynEditOptionsDialog, TakeCopiesTheWorkingCopy) {
    TfrmSynEditOptions dialog;
    dialog.show();
    TypeFontSize(dialog, 21);
    // No answer is armed here, so taking the change must not ask anything.
    dialog.actTake->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(SynEditOptions().FontSize(), 21);
    EXPECT_TRUE(SynEditOptions().Changed);
}

} // namespace
