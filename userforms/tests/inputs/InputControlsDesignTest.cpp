// The design mode of the input controls through their rows of the design traits: what each class
// does differently from the label when the designer presses, drags, releases and types.
#include "controls/SpinEditEx.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"

#include "core/SizeConstraints.h"
#include "forms/CustomForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

void inputDesignMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                      QPoint Pos, Qt::KeyboardModifiers Modifiers = {}) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Widget, &event);
}

// Press at From, drag to To, release there with Modifiers.
void inputDesignDrag(QWidget* Widget, QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = {}) {
    inputDesignMouse(Widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, From);
    inputDesignMouse(Widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (From + To) / 2);
    inputDesignMouse(Widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, To);
    inputDesignMouse(Widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, To, Modifiers);
}

class InputControlsDesign : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 500, 400);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    template <class T> T* add(int Width = 100, int Height = 24) {
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBounds(40, 40, Width, Height);
        control->SetEditMode(true);
        control->AfterMoveControl = [this](QObject*) { ++afterMoves; };
        return control;
    }

    TForm form;
    int afterMoves = 0;
};

} // namespace

// A plain left drag selects every input control and moves it by the drag.
TEST_F(InputControlsDesign, ADragSelectsAndMovesEachClass) {
    const std::vector<std::pair<TUserControlDesign*, QWidget*>> controls = [this] {
        std::vector<std::pair<TUserControlDesign*, QWidget*>> made;
        const auto keep = [&](auto* control) { made.emplace_back(control, control); };
        keep(add<TLabelEx>());
        keep(add<TEditEx>());
        keep(add<TMemoEx>(100, 60));
        keep(add<TDateTimePickerEx>());
        keep(add<TMouseComboBox>());
        keep(add<TSpinEditEx>());
        keep(add<TCurrencyEx>());
        keep(add<TCheckBoxEx>());
        keep(add<userforms::TBitBtnEx>());
        keep(add<TListBoxEx>(100, 60));
        return made;
    }();
    for (auto [design, widget] : controls) {
        for (auto [other, otherWidget] : controls)
            otherWidget->setVisible(other == design);
        const char* name = widget->metaObject()->className();
        inputDesignDrag(widget, QPoint(30, 10), QPoint(50, 30));
        EXPECT_TRUE(design->EditorSelect()) << name;
        EXPECT_EQ(design->DesignControl().BoundsRect().topLeft(), QPoint(60, 60)) << name;
        design->SetEditorSelect(false);
    }
}

// The memo tells the designer a left press as OnMousePress, never as OnMouseDown, and lets itself
// be made low; a press that comes while one runs is passed over.
TEST_F(InputControlsDesign, TheMemoTellsItsLeftPressAsOnMousePressAndDropsItsMinimumHeight) {
    auto* memo = add<TMemoEx>(100, 60);
    memo->Constraints()->SetMinHeight(50);
    QList<std::pair<QString, vcl::TMouseButton>> told;
    memo->OnMousePress = [&](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
        told.append({QStringLiteral("OnMousePress"), Button});
    };
    memo->OnMouseDown = [&](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
        told.append({QStringLiteral("OnMouseDown"), Button});
    };
    inputDesignMouse(memo, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(30, 10));
    EXPECT_EQ(memo->Constraints()->MinHeight(), 0);
    EXPECT_TRUE(memo->MousePressed);
    EXPECT_TRUE(memo->EditorSelect());
    EXPECT_TRUE(memo->hasFocus());
    // A second press before the release: nothing more is told.
    inputDesignMouse(memo, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(30, 10));
    inputDesignMouse(memo, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(50, 30));
    inputDesignMouse(memo, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(50, 30));
    EXPECT_EQ(memo->BoundsRect().topLeft(), QPoint(60, 60));
    // The right button is the platform's: OnMouseDown, and the minimum height stays.
    memo->Constraints()->SetMinHeight(50);
    inputDesignMouse(memo, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 10));
    inputDesignMouse(memo, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(30, 10));
    EXPECT_EQ(memo->Constraints()->MinHeight(), 50);
    using Told = std::pair<QString, vcl::TMouseButton>;
    EXPECT_EQ(told, (QList<Told>{{QStringLiteral("OnMousePress"), vcl::TMouseButton::mbLeft},
                                 {QStringLiteral("OnMouseDown"), vcl::TMouseButton::mbRight}}));
}

// While selected the edit takes no key and keeps its selection collapsed at the start.
TEST_F(InputControlsDesign, ASelectedEditSwallowsKeys) {
    auto* edit = add<TEditEx>();
    edit->SetText(QStringLiteral("Befund"));
    int keys = 0;
    edit->OnKeyPress = [&](QObject*, QChar&) { ++keys; };
    edit->SetEditorSelect(true);
    edit->SetFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Befund"));
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// The press inverts the box and the click of the release inverts it back.
TEST_F(InputControlsDesign, ADesignClickLeavesTheCheckBoxAsItWas) {
    auto* box = add<TCheckBoxEx>();
    for (const bool checked : {false, true}) {
        box->SetChecked(checked);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(box->Checked(), checked);
        EXPECT_TRUE(box->EditorSelect());
        box->SetEditorSelect(false);
    }
}

// A release with Ctrl leaves the button where it was, and tells the designer all the same.
TEST_F(InputControlsDesign, AButtonReleasedWithCtrlStaysAndRaisesAfterMoveControl) {
    auto* button = add<userforms::TBitBtnEx>();
    button->SetText(QStringLiteral("OK"));
    const QRect before = button->BoundsRect();
    inputDesignDrag(button, QPoint(20, 10), QPoint(50, 30), Qt::ControlModifier);
    EXPECT_EQ(button->BoundsRect(), before);
    EXPECT_EQ(afterMoves, 1);
}

TEST_F(InputControlsDesign, AListBoxGetsItsStyleBackWhenDeselected) {
    auto* list = add<TListBoxEx>(100, 60);
    list->SetEditorSelect(true);
    list->SetStyle(vcl::TListBoxStyle::lbStandard);
    list->SetEditorSelect(false);
    EXPECT_EQ(list->Style(), vcl::TListBoxStyle::lbOwnerDrawFixed);
}
