/*
 * Checks what ScreenManager() says about the active form, pick forms and MDI children, and how it
 * resizes the active form from typed numbers. The answers depend on window activation, so the
 * tests show real windows and wait until they are active. The input boxes are answered by a timer
 * that has to be started before the call that opens them.
 */
#include "ScreenManager.h"
#include "DialogManager.h"
#include "core/SizeConstraints.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"

#include <QApplication>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A drop-down pick form of the form whose edit opened it.
class TScreenManagerPicker : public TForm, public IPickForm {
public:
    // Keeps only a reference, so the parent form must outlive the picker; in the test it is
    // declared first.
    explicit TScreenManagerPicker(TCustomForm& Parent) : m_Parent(Parent) {}
    TCustomForm* PickParentForm() const override { return &m_Parent; }

private:
    TCustomForm& m_Parent;
};

// Types Texts into the next input boxes, one per box; an empty optional cancels.
void screenManagerAnswerInputs(QStringList Texts) {
    // On the heap because it must outlive this function; it deletes itself after the last text.
    // Pass at least one text and no more than boxes will open, otherwise the timer runs on and
    // answers a later box.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Texts]() mutable {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // Keeps polling until a box is up, and passes over one that is already closed.
        if (!box || !box->isVisible())
            return;
        const QString text = Texts.takeFirst();
        if (text == u"<cancel>") {
            box->reject();
        } else {
            box->setTextValue(text);
            box->accept();
        }
        if (Texts.isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

TEST(ScreenManager, APickFormCountsAsTheFormItBelongsTo) {
    TForm parent;
    TForm other;
    parent.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    EXPECT_EQ(ScreenManager().ActiveForm(), &parent);
    EXPECT_FALSE(ScreenManager().IsPickerFromParent(&parent));

    TScreenManagerPicker picker(parent);
    picker.Show();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    // The picker holds the activation, but its parent is reported.
    EXPECT_EQ(ScreenManager().ActiveForm(), &parent);
    EXPECT_TRUE(ScreenManager().IsPickerFromParent(&parent));
    EXPECT_FALSE(ScreenManager().IsPickerFromParent(&other));
}

TEST(ScreenManager, WithoutAMainWindowThereAreNoMDIChildren) {
    // The rest only holds if no earlier test left a main form behind.
    ASSERT_EQ(Application().MainForm(), nullptr);
    EXPECT_EQ(ScreenManager().MDIChildCount(), 0);
    EXPECT_EQ(ScreenManager().GetMDIChildren(0), nullptr);
}

TEST(ScreenManager, SetActiveFormPositionTakesBothNumbersOrNothing) {
    TForm form;
    form.SetBounds(10, 10, 300, 200);
    form.Constraints()->SetMaxWidth(320);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // The first number is accepted and the second box cancelled, so neither the width nor its
    // limit may change.
    screenManagerAnswerInputs({QStringLiteral("500"), QStringLiteral("<cancel>")});
    ScreenManager().SetActiveFormPosition();
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Constraints()->MaxWidth(), 320);

    // The boxes took the activation with them.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The blanks around 250 are tolerated.
    screenManagerAnswerInputs({QStringLiteral("500"), QStringLiteral(" 250 ")});
    ScreenManager().SetActiveFormPosition();
    // The limit of 320 would have stopped a width of 500, so it is lifted; 0 means no maximum.
    EXPECT_EQ(form.Constraints()->MaxWidth(), 0);
    EXPECT_EQ(form.Width(), 500);
    EXPECT_EQ(form.Height(), 250);
}
