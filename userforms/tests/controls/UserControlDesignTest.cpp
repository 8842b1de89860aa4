/*
 * Drives the design mode of user controls with hand-made mouse events and checks selection,
 * moving, published properties and restored state. The fixture puts a label and a button on a
 * shown form, switches both to edit mode and collects the senders of AfterMoveControl. A drag is a
 * press, one or more moves and a release, sent straight to the widget. While it runs, a visible
 * QRubberBand below the form marks the target rectangle, so the tests look for the band before the
 * release and compare the control's bounds after it.
 */
#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"
#include "controls/UserControlsHandlerUtilsGui.h"

#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The label is the reference of design mode (mouse methods), the bitmap button a class of the
// window messages: they stand for the classes that come with their own holders.
class TProbeLabelEx : public TDesignableControl<TLabel> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TProbeLabelEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TLabelEx"), Owner) {}
};

class TProbeBitBtnEx : public TDesignableControl<TButton> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TProbeBitBtnEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TBitBtnEx"), Owner) {}
};

// sendEvent delivers at once and bypasses the window system, so the effects can be checked on the
// next line and the event may live on the stack. The global position is worked out from the
// widget's place at the time of the call; Pos is in the widget's own coordinates.
void designMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                 QPoint Pos, Qt::KeyboardModifiers Modifiers = {}) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Widget, &event);
}

// The pressed button is passed twice: as the cause of the event and as part of the buttons held
// after it, which is how Qt reports a press.
void designPress(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton) {
    designMouse(W, QEvent::MouseButtonPress, B, B, P);
}
// A move has no causing button, so the held one goes into Buttons alone. Passing Qt::NoButton as B
// turns the drag into a plain hover.
void designDrag(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton) {
    designMouse(W, QEvent::MouseMove, Qt::NoButton, B, P);
}
// At a release Qt no longer counts the released button among the held ones, hence NoButton for
// Buttons. Modifiers can be given here alone, so a test can press a key at the very end of a drag.
void designRelease(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {}) {
    designMouse(W, QEvent::MouseButtonRelease, B, Qt::NoButton, P, M);
}

class UserControlDesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 400, 300);
        form.Show();
        // A form that became active or inactive later could disturb a running drag, since
        // deactivation ends it; the tests start from a settled active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        label = add<TProbeLabelEx>(13, 20);
        // Auto size is off before the text is set, so the text cannot change the 80 x 24 size that
        // the frame and drag checks count on. The bounds are set again afterwards to make them
        // certain.
        label->SetAutoSize(false);
        label->SetText(QStringLiteral("Name"));
        label->SetBounds(13, 20, 80, 24);
        button = add<TProbeBitBtnEx>(13, 80);
        button->SetText(QStringLiteral("OK"));
        for (TUserControlDesign* design : designs()) {
            // Set for both controls before any test body runs; a test that checks one control at a
            // time clears the list first.
            design->AfterMoveControl = [this](QObject* Sender) { afterMoves << Sender; };
            design->SetEditMode(true);
        }
    }
    // The form is the owner even when Parent is another control, so ownership and visual nesting
    // can differ, as for controls on tab sheets. Left and Top count from the parent. Edit mode is
    // left alone: controls added by a test must switch it on themselves.
    template <class T> T* add(int Left, int Top, ControlCore* Parent = nullptr) {
        auto* control = new T(&form);
        control->SetParent(Parent ? Parent : &form);
        control->SetBounds(Left, Top, 80, 24);
        return control;
    }
    // Built from the current pointers at each call, so after a test has deleted a control and
    // cleared its pointer the list holds a null.
    std::vector<TUserControlDesign*> designs() const { return {label, button}; }
    // The band on the form while a move runs.
    QRubberBand* band() const {
        // The search goes through all levels below the form. The visibility check makes a hidden
        // band count as none, so it does not matter whether the end of a drag hides the band or
        // deletes it.
        for (auto* b : form.findChildren<QRubberBand*>())
            if (b->isVisible())
                return b;
        return nullptr;
    }

    // Passed as owner to the controls made by add(), which is why the fixture keeps plain pointers
    // and deletes nothing itself.
    TForm form;
    TProbeLabelEx* label = nullptr;
    TProbeBitBtnEx* button = nullptr;
    QList<QObject*> afterMoves;
};

// With GutterMode the drag moves by whole grid steps: 5 pixels inside a cell do nothing, and the
// band shows the control's rectangle as the release will leave it.
TEST_F(UserControlDesignTest, AGutterDragMovesByTheGridAndRaisesAfterMoveControl) {
    for (TUserControlDesign* design : designs()) {
        ControlCore& control = design->DesignControl();
        QWidget* widget = &control.Widget();
        design->SetGutterMode(true);
        afterMoves.clear();
        int moves = 0;
        design->OnMove = [&](QObject*) { ++moves; };
        // Taken before the press, in the form's coordinates. The band's geometry uses the same
        // coordinates, so the two rectangles can be compared directly.
        const QRect before = control.BoundsRect();
        designPress(widget, QPoint(4, 4));
        ASSERT_NE(band(), nullptr) << widget->metaObject()->className();
        designDrag(widget, QPoint(9, 4));
        EXPECT_EQ(band()->geometry(), before) << "5 pixels inside one grid cell";
        designDrag(widget, QPoint(21, 4));
        EXPECT_EQ(band()->geometry(), before.translated(16, 0));
        designRelease(widget, QPoint(21, 4));
        EXPECT_EQ(band(), nullptr);
        EXPECT_EQ(control.BoundsRect(), before.translated(16, 0)) << widget->metaObject()->className();
        // Exactly one entry, with the control itself as sender: the two moves before the release
        // raise nothing.
        EXPECT_EQ(afterMoves, QList<QObject*>({widget}));
        EXPECT_EQ(moves, 1);
        // The press selected the control and the release keeps it selected, while the pressed
        // state is gone.
        EXPECT_TRUE(design->EditorSelect());
        EXPECT_FALSE(design->MousePressed);
    }
}

// Ctrl at the release: the band goes and the control stays; the label raises no AfterMoveControl,
// the bitmap button raises it all the same.
TEST_F(UserControlDesignTest, AReleaseWithCtrlLeavesTheControl) {
    const struct {
        TUserControlDesign* Design;
        int AfterMoves;
    } cases[] = {{label, 0}, {button, 1}};
    for (const auto& c : cases) {
        QWidget* widget = &c.Design->DesignControl().Widget();
        afterMoves.clear();
        const QRect before = c.Design->DesignControl().BoundsRect();
        designPress(widget, QPoint(20, 10));
        // Without Ctrl this distance would be a move by 30 and 20, so unchanged bounds can come
        // from the modifier alone.
        designDrag(widget, QPoint(50, 30));
        ASSERT_NE(band(), nullptr);
        // The press and the move carried no modifier; Ctrl counts because the release event has
        // it.
        designRelease(widget, QPoint(50, 30), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(band(), nullptr) << widget->metaObject()->className();
        EXPECT_EQ(c.Design->DesignControl().BoundsRect(), before) << widget->metaObject()->className();
        EXPECT_EQ(afterMoves.size(), c.AfterMoves) << widget->metaObject()->className();
    }
}

TEST_F(UserControlDesignTest, ARightPressSelectsAndDoesNotMove) {
    for (TUserControlDesign* design : designs()) {
        QWidget* widget = &design->DesignControl().Widget();
        const QRect before = design->DesignControl().BoundsRect();
        int downs = 0;
        // The comparison adds 1 for the right button and 0 for another one, so the sum counts
        // right presses.
        design->DesignControl().OnMouseDown = [&](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int,
                                                  int) { downs += Button == vcl::TMouseButton::mbRight; };
        designPress(widget, QPoint(20, 10), Qt::RightButton);
        EXPECT_TRUE(design->EditorSelect());
        // Checked before the drag as well as by the bounds after it: a right press must not even
        // start a band.
        EXPECT_EQ(band(), nullptr);
        designDrag(widget, QPoint(60, 30), Qt::RightButton);
        designRelease(widget, QPoint(60, 30), Qt::RightButton);
        EXPECT_EQ(design->DesignControl().BoundsRect(), before) << widget->metaObject()->className();
        EXPECT_EQ(downs, 1) << "the designer sees the right press";
        EXPECT_FALSE(design->MousePressed);
    }
}

// The button (window messages) reports a design double click only while it is selected.
TEST_F(UserControlDesignTest, ADesignDoubleClickRaisesOnDblClickOnlyWhenSelected) {
    int clicks = 0;
    button->OnDblClick = [&](QObject*) { ++clicks; };
    // The double click is sent without the press and release that normally come before it, because
    // a press would select the button and spoil the unselected case.
    designMouse(button, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
    designRelease(button, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);
    // Selected through the setter, so the second round differs from the first in this state alone.
    button->SetEditorSelect(true);
    designMouse(button, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
    designRelease(button, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

// The move state forgets a control freed in the middle of a drag; the next drag works.
TEST_F(UserControlDesignTest, AControlFreedDuringADragEndsIt) {
    designPress(label, QPoint(4, 4));
    designDrag(label, QPoint(30, 10));
    ASSERT_NE(band(), nullptr);
    delete label;
    // The fixture would otherwise keep a pointer to a freed object, which designs() would hand
    // out.
    label = nullptr;
    EXPECT_EQ(band(), nullptr);
    // The release goes to the form because its first receiver is gone; it must find no drag to
    // finish.
    designRelease(&form, QPoint(300, 250));

    const QRect before = button->BoundsRect();
    designPress(button, QPoint(4, 4));
    designDrag(button, QPoint(14, 4));
    designRelease(button, QPoint(14, 4));
    EXPECT_EQ(button->BoundsRect(), before.translated(10, 0));
}

// A window deactivated mid-drag ends the drag; the late release changes nothing.
TEST_F(UserControlDesignTest, ADeactivatedWindowEndsTheDragUnchanged) {
    const QRect before = button->BoundsRect();
    designPress(button, QPoint(4, 4));
    designDrag(button, QPoint(30, 10));
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event goes to the form, not to the button, so the drag has to notice its window's events
    // as well as its own control's.
    QCoreApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(band(), nullptr);
    EXPECT_FALSE(button->MousePressed);
    // The pointer is 26 and 6 pixels from the press here; a drag still alive would move the button
    // by that much.
    designRelease(button, QPoint(30, 10));
    EXPECT_EQ(button->BoundsRect(), before);
    EXPECT_TRUE(afterMoves.isEmpty());
}

// Selecting shows the inactive tab sheet that holds the control and the inactive one around it.
TEST_F(UserControlDesignTest, SelectingActivatesTheEnclosingTabSheets) {
    auto* outer = add<TPageControl>(150, 10);
    outer->SetBounds(150, 10, 240, 200);
    TTabSheet* outerFirst = AddTabSheet(&form, outer, QStringLiteral("a1"), QStringLiteral("A1"));
    TTabSheet* outerSecond = AddTabSheet(&form, outer, QStringLiteral("a2"), QStringLiteral("A2"));
    auto* inner = add<TPageControl>(5, 5, outerSecond);
    inner->SetBounds(5, 5, 200, 150);
    TTabSheet* innerFirst = AddTabSheet(&form, inner, QStringLiteral("b1"), QStringLiteral("B1"));
    TTabSheet* innerSecond = AddTabSheet(&form, inner, QStringLiteral("b2"), QStringLiteral("B2"));
    auto* hidden = add<TProbeLabelEx>(5, 5, innerSecond);
    // Both controls show their first sheet, so the label on the second inner sheet is hidden at
    // two levels before it is selected.
    outer->SetActivePage(outerFirst);
    inner->SetActivePage(innerFirst);

    // SetUp switched edit mode on for its own two controls, not for this one.
    hidden->SetEditMode(true);
    hidden->SetEditorSelect(true);
    EXPECT_EQ(outer->ActivePage(), outerSecond);
    EXPECT_EQ(inner->ActivePage(), innerSecond);
}

// The designer and the holders reach the design set by its published names; the holder is not
// owned, and a name resolver gives the popup menu.
TEST_F(UserControlDesignTest, TheDesignSetIsPublished) {
    QStringList names;
    const QMetaObject* meta = label->metaObject();
    // Starting at propertyOffset leaves out inherited properties, so the list holds what the class
    // itself declares, in the order of declaration. A property added, dropped or moved in the
    // published set changes this list.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names, QStringList({"EditMode", "EditorSelect", "GutterMode", "Referenz", "Description",
                                  "PopupMenuName", "WantPrint", "WantHistories"}));
    {
        QObject holder;
        // setProperty returns true for a declared property and false when it merely adds a dynamic
        // one, so the result shows that the name is really published.
        EXPECT_TRUE(label->setProperty("Referenz", QVariant::fromValue<QObject*>(&holder)));
        EXPECT_EQ(label->Referenz(), &holder);
    }
    // The holder died at the end of the block; the label must have dropped the pointer by itself.
    EXPECT_EQ(label->Referenz(), nullptr);

    TPopupMenu menu;
    QStringList asked;
    // Answers for one name and gives null for any other; each question is recorded to show when
    // the label asks again.
    label->OnFindPopupMenuOverName = [&](QObject* Control, const QString& Name) -> QObject* {
        asked << Name;
        EXPECT_EQ(Control, label);
        return Name == QStringLiteral("pmBefund") ? &menu : nullptr;
    };
    EXPECT_TRUE(label->setProperty("PopupMenuName", QStringLiteral("pmBefund")));
    EXPECT_EQ(label->PopupMenu(), &menu);
    label->SetPopupMenuName(QStringLiteral("pmBefund"));
    // An unknown name does not keep the earlier menu: the resolver's null replaces it.
    label->SetPopupMenuName(QStringLiteral("pmFehlt"));
    EXPECT_EQ(label->PopupMenu(), nullptr);
    EXPECT_EQ(asked, QStringList({"pmBefund", "pmFehlt"})) << "the same name again asks nothing";
}

// A list box changed to another style while selected gets its own back when deselected.
TEST_F(UserControlDesignTest, AListBoxGetsItsStyleBackWhenDeselected) {
    // moc does not handle local classes, so this one has no Q_OBJECT and publishes nothing; the
    // test uses the setters directly.
    struct TProbeListBoxEx : TDesignableControl<TListBox> {
        explicit TProbeListBoxEx(ComponentCore* Owner)
            : TDesignableControl(QStringLiteral("TListBoxEx"), Owner) {}
    };
    auto* list = add<TProbeListBoxEx>(150, 150);
    list->SetEditMode(true);
    list->SetEditorSelect(true);
    // The order matters: the style changes after the selection, so the one to restore is the style
    // the list had when it was selected.
    list->SetStyle(vcl::TListBoxStyle::lbOwnerDrawFixed);
    list->SetEditorSelect(false);
    EXPECT_EQ(list->Style(), vcl::TListBoxStyle::lbStandard);
}

// Leaving design mode resets the hover cursor; the frame stays until the designer deselects.
TEST_F(UserControlDesignTest, LeavingDesignModeResetsTheCursorAndKeepsTheFrame) {
    // An opaque white background gives the pixel under the frame a known colour once the frame is
    // gone.
    label->SetTransparent(false);
    label->SetColor(clWhite);
    label->SetEditorSelect(true);
    label->grab(); // paints the frame, which places the handles
    // No button is held, so this is a hover. The point lies in the top-left handle, which gives
    // the diagonal cursor.
    designDrag(label, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(label->Cursor(), crSizeNWSE);
    EXPECT_EQ(label->FangObject, TFangObject::fTopLeft);

    label->SetEditMode(false);
    EXPECT_EQ(label->Cursor(), crDefault);
    // The label is 24 high, so row 23 is its last and carries the line. Column 20 lies between the
    // bottom-left handle and the middle one near 40, so the pixel shows the line and not a handle.
    const QPoint onTheLine(20, 23);
    EXPECT_EQ(label->grab().toImage().pixelColor(onTheLine), QColor(Qt::black));
    label->SetEditorSelect(false);
    EXPECT_EQ(label->grab().toImage().pixelColor(onTheLine), QColor(Qt::white));
}

} // namespace

#include "UserControlDesignTest.moc"
