/*
 * Checks how ValidationManager() marks invalid controls with TErrorShape indicators and takes the
 * marks away again. The fixture puts one named edit on a form; a test sets its text, runs a check
 * and looks the shapes up by control or counts them on the form. A failing check leaves a frame
 * and a circle, a later passing one removes both. The same marks are then driven through
 * TValidationRule, which picks the check by its kind, and used to find the control that should get
 * the focus.
 */
#include "ValidationManager.h"
#include "forms/CustomForm.h"
#include "widgets/CustomEdit.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// GoogleTest builds a new fixture for each test, so no indicator carries over. The edits are owned
// by the form and freed with it, which is why the pointer is never deleted.
class ValidationIndicators : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 400, 300);
        edit = newEdit(QStringLiteral("edPlz"), 40, 30);
    }

    // The form becomes both owner and parent. The name matters beyond lookup: the indicators
    // derive their own names from it.
    TEdit* newEdit(const QString& Name, int Left, int Top) {
        auto* result = new TEdit(&form);
        result->SetName(Name);
        result->SetParent(&form);
        result->SetBounds(Left, Top, 120, 21);
        return result;
    }
    // Walks the components the form owns, not its child controls, so a shape is counted wherever
    // it is parented. The cast gives null for other classes, and the comparison adds 1 or 0.
    int shapeCount() const {
        int count = 0;
        for (int i = 0; i < form.ComponentCount(); ++i)
            count += qobject_cast<TErrorShape*>(&form.Components(i)->Self()) != nullptr;
        return count;
    }

    TForm form;
    TEdit* edit = nullptr;
};

} // namespace

TEST_F(ValidationIndicators, AnInvalidControlGetsOneFrameAndOneCircleBesideIt) {
    edit->SetText(QStringLiteral("1234"));
    EXPECT_FALSE(ValidationManager().CheckPlz(edit, false));
    EXPECT_FALSE(ValidationManager().CheckPlz(edit, false));
    // Two failing checks in a row still leave two shapes, not four: the second check must reuse or
    // replace the existing pair.
    EXPECT_EQ(shapeCount(), 2);

    // The second argument chooses the shape: false for the frame, true for the circle.
    TErrorShape* frame = ValidationManager().FindErrorBox(edit, false);
    TErrorShape* circle = ValidationManager().FindErrorBox(edit, true);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(frame->Name(), QStringLiteral("edPlz_ErrorBox"));
    EXPECT_EQ(circle->Name(), QStringLiteral("edPlz_ErrorBoxCircle"));
    EXPECT_EQ(frame->Owner(), &form);
    EXPECT_EQ(frame->Parent(), &form);
    const QRect bounds = edit->BoundsRect();
    // The frame lies 2 pixels outside the edit on every side: with the edit at 40, 30 and 120 wide
    // it starts at 38, 28 and is 124 wide.
    EXPECT_EQ(frame->BoundsRect(), bounds.adjusted(-2, -2, 2, 2));
    // The circle sits on the top right corner: left is 40 + 120 - 1 = 159 and top is 30 - 7 = 23,
    // so its 8 pixels end exactly at the edit's corner pixel.
    EXPECT_EQ(circle->BoundsRect(), QRect(bounds.left() + bounds.width() - 1, bounds.top() - 7, 8, 8));
    EXPECT_EQ(frame->Shape(), TErrorShape::TShapeType::stRectangle);
    // Colours keep red in the lowest byte, so this value is a light red, not a light blue.
    EXPECT_EQ(frame->PenColor(), TColor(0xA0A0FF));
    EXPECT_EQ(frame->BrushColor(), clNone);
    EXPECT_EQ(circle->Shape(), TErrorShape::TShapeType::stCircle);
    EXPECT_EQ(circle->PenColor(), TColor(0xA0A0FF));
    EXPECT_EQ(circle->BrushColor(), TColor(0xA0A0FF));
    // The frame is anchored left and right and so stretches with the form; the circle lacks the
    // left anchor, keeps its size and only moves with the right edge.
    EXPECT_EQ(frame->Anchors(),
              (vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight}));
    EXPECT_EQ(circle->Anchors(), (vcl::TAnchors{vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight}));
    // The frame lets clicks through to the edit inside it, and the edit shows through the frame.
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(frame->autoFillBackground());

    edit->SetText(QStringLiteral("12345"));
    EXPECT_TRUE(ValidationManager().CheckPlz(edit, false));
    EXPECT_EQ(shapeCount(), 0);
}

TEST_F(ValidationIndicators, ANamelessControlGetsNoneButTheDecision) {
    auto* nameless = newEdit(QString(), 40, 80);
    nameless->SetText(QStringLiteral("x"));
    // Without a name there is nothing to build the shapes' names from, so no mark appears, yet the
    // check still answers. The minimum of -1 does not switch the length rule off: one character
    // fails.
    EXPECT_FALSE(ValidationManager().CheckNormalEdit(nameless, false, QString(), -1));
    EXPECT_EQ(shapeCount(), 0);
}

TEST_F(ValidationIndicators, AValidAddressIsShownRebuiltWithoutAChangeEvent) {
    int changes = 0;
    edit->OnChange = [&changes](QObject*) { ++changes; };
    edit->SetText(QStringLiteral("192.168.001.010"));
    // Setting the text may itself raise OnChange, so counting starts only after it.
    changes = 0;
    EXPECT_TRUE(ValidationManager().CheckIPAddress(edit, false));
    EXPECT_EQ(edit->Text(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(changes, 0);

    edit->SetText(QStringLiteral("192.168.1.256"));
    EXPECT_FALSE(ValidationManager().CheckIPAddress(edit, false));
    // 256 does not fit into an address byte, and a refused text stays as it was typed.
    EXPECT_EQ(edit->Text(), QStringLiteral("192.168.1.256"));
}

TEST_F(ValidationIndicators, PlainQtEditsAreCheckedAndMarkedToo) {
    auto* plain = new QLineEdit(&form);
    // For a plain Qt widget the object name takes the place of the component name.
    plain->setObjectName(QStringLiteral("edMail"));
    plain->setGeometry(40, 120, 150, 21);
    plain->setText(QStringLiteral("a@bc.de"));
    EXPECT_FALSE(ValidationManager().CheckEMail(plain, false));
    TErrorShape* frame = ValidationManager().FindErrorBox(plain, false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Owner(), &form);
    EXPECT_EQ(frame->BoundsRect(), plain->geometry().adjusted(-2, -2, 2, 2));
    plain->setText(QStringLiteral("ab@cd.de"));
    EXPECT_TRUE(ValidationManager().CheckEMail(plain, false));
    EXPECT_EQ(ValidationManager().FindErrorBox(plain, true), nullptr);
}

TEST_F(ValidationIndicators, ARuleChecksByItsKindAndNoneOrLandLeaveTheIndicators) {
    struct Row {
        TValidationType type;
        const char* text;
        bool valid;
    };
    const Row rows[] = {
        {ValidationTypeIK, "1234567", true},      {ValidationTypeIK, "12345678", false},
        {ValidationTypePortEdit, "99999", false}, {ValidationTypePortEdit, "8080", true},
        {ValidationTypeGeschlecht, " w ", true},  {ValidationTypeNormalEdit, "ab", false},
    };
    TValidationRule rule;
    // All rows share one edit, so a valid row after an invalid one, such as 8080 after 99999, also
    // proves that the old frame was removed.
    for (const Row& row : rows) {
        edit->SetText(QString::fromUtf8(row.text));
        rule.Initialisize(row.type, -1, AnsiString(), false, 0, 0, 0, 0, false, false, nullptr);
        EXPECT_EQ(rule.Validate(edit), row.valid) << row.text;
        EXPECT_EQ(ValidationManager().FindErrorBox(edit, false) != nullptr, !row.valid) << row.text;
    }

    edit->SetText(QStringLiteral("x"));
    rule.Initialisize(ValidationTypeBSNR, 0, AnsiString(), false, 0, 0, 0, 0, false, true, edit);
    // No Validate call comes before this: a frame has to stand here, or the loop could not show
    // that the two kinds leave it alone.
    ASSERT_NE(ValidationManager().FindErrorBox(edit, false), nullptr);
    for (const TValidationType kind : {ValidationTypeNone, ValidationTypeLand}) {
        rule.SetValidationType(kind);
        EXPECT_TRUE(rule.Validate(edit));
        EXPECT_NE(ValidationManager().FindErrorBox(edit, false), nullptr);
    }
    // A missing control counts as valid.
    EXPECT_TRUE(rule.Validate(nullptr));
}

TEST_F(ValidationIndicators, TheFirstMarkedControlIsShownOnItsPageAndFocused) {
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(0, 100, 400, 200);
    auto* first = new TTabSheet(&form);
    first->SetPageControl(pages);
    auto* second = new TTabSheet(&form);
    second->SetPageControl(pages);
    TEdit* onSecond = newEdit(QStringLiteral("edPort"), 10, 10);
    // The edit moves from the form to the second sheet but stays owned by the form.
    onSecond->SetParent(second);
    pages->SetActivePage(first);
    form.Show();
    form.activateWindow();
    // Keyboard focus is only given inside an active window, so the test waits for activation
    // before it looks at focusWidget().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Nothing marked: nothing moves.
    ValidationManager().FocusedFirstInvalideControl(&form);
    EXPECT_EQ(pages->ActivePage(), first);

    ValidationManager().CreateErrorBox(onSecond, QStringLiteral("Port fehlt"));
    ValidationManager().FocusedFirstInvalideControl(&form);
    // A control on a hidden page cannot take the focus, so its page has to be brought to the front
    // first.
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_EQ(QApplication::focusWidget(), onSecond);

    ValidationManager().CreateErrorBox(edit, {});
    // One pair for each of the two marked controls. The next call clears both, whether the control
    // sits on a sheet or directly on the form.
    EXPECT_EQ(shapeCount(), 4);
    ValidationManager().DeleteAllErrorControls(&form);
    EXPECT_EQ(shapeCount(), 0);
}
