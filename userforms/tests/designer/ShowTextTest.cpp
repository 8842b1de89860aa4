// The text dialog: Take only after a change, the text unwrapped, the class-level Show, and the
// window's place and bottom-bar buttons kept.
#include "ScriptTestSupport.h"

#include "designer/ShowText.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "WhenModal.h"
#include "menus/ActionLink.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/GroupBox.h"
#include "widgets/Memo.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace korvanta::test {

namespace {

using userforms::TfrmShowText;

// Fixture that points the global RegistryFolder at a temporary directory, so that what a dialog
// saves on closing can be read back within one test and does not leak into the next.
class ShowTextTest : public TScriptTest {
protected:
    void SetUp() override {
        saved = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        // The list is reset after the folder has changed here and before it changes back in
        // TearDown, so no list built for one folder is used with the other.
        ResetRegistriesList();
    }
    void TearDown() override {
        ResetRegistriesList();
        RegistryFolder = saved;
    }

    QTemporaryDir dir;
    QString saved;
};

} // namespace

TEST_F(ShowTextTest, TakeComesOnlyWithAChangeAndStaysAfterItIsUndone) {
    TfrmShowText dialog;
    dialog.SetText(QStringLiteral("Einträge"));
    // Text set before the window is shown counts as its starting content, not as a change, so Take
    // has to start out disabled.
    dialog.RichEdit->SetText(QStringLiteral("a\r\nb"));
    // These start with the opposite of the expected values, so the checks fail if the callback
    // does not run.
    bool takeAtFirst = true;
    bool takeButtonAtFirst = true;
    bool takeAfterUndo = false;
    // Armed before ShowModal, which blocks until the window closes; the callback runs while the
    // dialog is modal.
    WhenModal<TfrmShowText>([&](TfrmShowText& Shown) {
        takeAtFirst = Shown.actTake->Enabled();
        for (const QAbstractButton* button : Shown.BottomBar->findChildren<QAbstractButton*>())
            if (ButtonAction(*button) == Shown.actTake)
                takeButtonAtFirst = button->isEnabled();
        // Taking does nothing while it is disabled.
        Shown.actTake->Execute();
        // The cursor goes behind "b", x makes "bx" and Backspace restores "b". The text equals the
        // original again, yet Take must stay enabled.
        QTest::keyClick(Shown.RichEdit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Shown.RichEdit, Qt::Key_X);
        QTest::keyClick(Shown.RichEdit, Qt::Key_Backspace);
        takeAfterUndo = Shown.actTake->Enabled();
        Shown.actTake->Execute();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(takeAtFirst);
    EXPECT_FALSE(takeButtonAtFirst);
    EXPECT_TRUE(takeAfterUndo);
    EXPECT_EQ(dialog.RichEdit->Text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(dialog.Text(), QStringLiteral("Einträge"));
}

TEST_F(ShowTextTest, CancelAndClosingEndWithoutOk) {
    for (const bool close : {false, true}) {
        TfrmShowText dialog;
        WhenModal<TfrmShowText>([close](TfrmShowText& Shown) {
            // The text is changed first, so both ways out are tried with an edit pending that
            // could have been taken.
            Shown.RichEdit->SetText(QStringLiteral("neu"));
            if (close)
                Shown.Close();
            else
                Shown.actCancel->Execute();
        });
        EXPECT_NE(dialog.ShowModal(), mrOk) << close;
    }
}

TEST_F(ShowTextTest, LongLinesAreNotWrapped) {
    TfrmShowText dialog;
    EXPECT_EQ(dialog.Text(), QStringLiteral("Text bearbeiten..."));
    // One unbroken line of 2000 characters is far wider than the window, so without wrapping it
    // must give the horizontal scroll bar a range. That range exists only after layout, hence the
    // wait for exposure.
    dialog.RichEdit->SetText(QString(2000, u'x'));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.RichEdit->WordWrap());
    EXPECT_GT(dialog.RichEdit->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(dialog.RichEdit->document()->lineCount(), 1);
}

TEST_F(ShowTextTest, TheClassLevelShowShowsTheText) {
    QString shown;
    // Show makes its own dialog, so the callback is the way to reach it and to end it.
    WhenModal<TfrmShowText>([&](TfrmShowText& Shown) {
        shown = Shown.RichEdit->Text();
        Shown.actCancel->Execute();
    });
    TfrmShowText::Show(AnsiString("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(shown, QStringLiteral("Zeile 1\r\nZeile 2"));
}

TEST_F(ShowTextTest, ThePlaceAndTheButtonsOutliveTheWindow) {
    {
        // The inner block destroys the first dialog before the second is made, so the second can
        // get its bounds and button state only from what was stored.
        TfrmShowText dialog;
        WhenModal<TfrmShowText>([](TfrmShowText& Shown) {
            Shown.SetBounds(40, 50, 500, 300);
            Shown.actTake->SetShowInBottomBar(false);
            Shown.actCancel->Execute();
        });
        dialog.ShowModal();
    }
    TfrmShowText dialog;
    QRect bounds;
    bool takeShown = true;
    WhenModal<TfrmShowText>([&](TfrmShowText& Shown) {
        bounds = QRect(Shown.Left(), Shown.Top(), Shown.Width(), Shown.Height());
        takeShown = Shown.actTake->ShowInBottomBar();
        Shown.actCancel->Execute();
    });
    dialog.ShowModal();
    EXPECT_EQ(bounds.size(), QSize(500, 300));
    EXPECT_FALSE(takeShown);
}

} // namespace korvanta::test
