// The painted button bar: layout of buttons and dividers, closing gaps, dragging, which clicks fire,
// the action link, and the painted divider and checked frame (pixel probes).
#include "PaintBoxItems.h"
#include "ActionUtils.h"
#include "PaintBoxButton.h"
#include "ShownFormTest.h"
#include "core/Action.h"
#include "drawing/ColorConvert.h"
#include "drawing/ImageList.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace korvanta;

namespace {

// Fixture with a bar on a 600 x 56 panel at the top of the form. The helpers add items and hand
// back their painted widgets, which the tests measure, send events to or render into an image.
class PaintBoxBar : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 600, 300);
        panel = place<TPanel>(0, 0, 600, 56);
        bar.SetPanel(panel);
        images.SetSize(32, 32);
        // One plain colour per picture, red at index 0 and blue at index 1, lets a single pixel
        // tell which picture was painted.
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            QImage picture(32, 32, QImage::Format_ARGB32);
            picture.fill(colour);
            images.AddImage(picture);
        }
    }

    // The default handler is an empty function, not a null one. `divider()` differs in passing no
    // images, index -1, no caption and a null handler.
    TPaintBoxImage* button(
        const QString& Caption, TNotifyEvent OnClick = [](QObject*) {}) {
        return bar.AddItem(&images, 0, Caption, true, nullptr, 0, std::move(OnClick), 0)->PaintBoxImage();
    }
    TPaintBoxImage* divider() {
        return bar.AddItem(nullptr, -1, {}, true, nullptr, 0, nullptr, 0)->PaintBoxImage();
    }

    // Mouse events straight to the button, at a screen position that follows the drag.
    void send(TPaintBoxImage* Target, QEvent::Type Type, QPoint Global,
              Qt::KeyboardModifiers Modifiers = {}) {
        // The widget moves during a drag, so the local position is worked out anew from the screen
        // position for each event.
        const QPoint local = Target->mapFromGlobal(Global);
        // As in Qt's own events, a move names no changed button, and a release no longer lists the
        // left button as held.
        const Qt::MouseButton changed = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(Type, local, local, Global, changed, held, Modifiers);
        QApplication::sendEvent(Target, &event);
    }

    TPanel* panel = nullptr;
    TPaintBoxItems bar;
    TPngImageList images;
};

TEST_F(PaintBoxBar, ButtonsAndDividersLineUpFromTheFirstPosition) {
    TPaintBoxImage* first = button(QStringLiteral("Neu"));
    TPaintBoxImage* second = button(QStringLiteral("Öffnen"));
    TPaintBoxImage* line = divider();
    TPaintBoxImage* third = button(QStringLiteral("Drucken"));
    // Items are one pixel apart: a button of 84 at 1 puts the next at 86, then the divider at 171.
    // The divider is 28 wide, so the third button starts at 200.
    EXPECT_EQ(first->BoundsRect(), QRect(1, 1, 84, 53));
    EXPECT_EQ(second->Left(), 86);
    EXPECT_TRUE(line->Dividor());
    EXPECT_FALSE(second->Dividor());
    EXPECT_EQ(line->BoundsRect(), QRect(171, 1, 28, 53));
    EXPECT_EQ(third->Left(), 171 + 29);
    EXPECT_EQ(first->parentWidget(), panel);
}

TEST_F(PaintBoxBar, ArangeButtonsClosesTheGapOfAHiddenButton) {
    TPaintBoxImage* first = button(QStringLiteral("Neu"));
    // This item is added directly because the helper has no way to pass the extra gap of 5, which
    // shifts the following button to 1 + 85 + 85 + 5 = 176.
    TPaintBoxImage* hidden = bar.AddItem(
                                    &images, 0, QStringLiteral("Weg"), true, nullptr, 5, [](QObject*) {}, 0)
                                 ->PaintBoxImage();
    TPaintBoxImage* last = button(QStringLiteral("Ende"));
    EXPECT_EQ(last->Left(), 1 + 85 + 85 + 5);
    hidden->SetVisible(false);
    // Closing the gap takes an explicit call after hiding. It removes the hidden button's width
    // together with its extra 5, so the last button moves from 176 to 86.
    bar.ArangeButtons();
    EXPECT_EQ(first->Left(), 1);
    EXPECT_EQ(last->Left(), 86);
    EXPECT_EQ(hidden->BoundsRect(), QRect());
    // `RunLeft` is where the next item would go: 86 + 85 = 171.
    EXPECT_EQ(bar.RunLeft, 171);

    // Reset also puts the running position back, so the next button starts at 1 again.
    bar.Reset();
    EXPECT_EQ(bar.Count(), 0);
    EXPECT_EQ(button(QStringLiteral("Neu"))->Left(), 1);
}

TEST_F(PaintBoxBar, AVerticalBarStacksFullWidthItems) {
    // The direction is set before any item is added, so each one is placed downwards at once: 1 +
    // 53 + 1 = 55 for the divider and 55 + 17 + 1 = 73 for the next button.
    bar.SetToolBarDirection(tdVertical);
    TPaintBoxImage* first = button(QStringLiteral("Neu"));
    TPaintBoxImage* line = divider();
    TPaintBoxImage* next = button(QStringLiteral("Ende"));
    EXPECT_EQ(first->BoundsRect(), QRect(1, 1, 84, 53));
    EXPECT_EQ(line->BoundsRect(), QRect(1, 55, 84, 17));
    EXPECT_EQ(next->Top(), 73);
    line->SetVisible(false);
    bar.ArangeButtons();
    EXPECT_EQ(next->Top(), 55);
}

TEST_F(PaintBoxBar, DraggingMovesOnlyBeyondFivePixelsAndStaysOnTheForm) {
    int clicks = 0;
    TPaintBoxImage* moving = button(QStringLiteral("Ziehen"), [&clicks](QObject*) { ++clicks; });
    // The button moves from the 56 high panel to the form, which gives it room for a vertical drag
    // and makes the form's height the limit.
    moving->SetParent(&form);
    moving->SetTop(100);
    moving->SetCanVertMove(true);
    show();
    const QPoint start = moving->mapToGlobal(QPoint(40, 20));
    send(moving, QEvent::MouseButtonPress, start);
    ASSERT_TRUE(moving->MousePressed());
    // A move of 5 pixels is still taken as an unsteady click. At 6 the button jumps by the full
    // distance, to 106, without subtracting the threshold.
    send(moving, QEvent::MouseMove, start + QPoint(0, 5));
    EXPECT_EQ(moving->Top(), 100);
    EXPECT_FALSE(moving->IsMoved());
    send(moving, QEvent::MouseMove, start + QPoint(0, 6));
    EXPECT_EQ(moving->Top(), 106);
    EXPECT_TRUE(moving->IsMoved());
    // A position out of range is refused, not clamped: the button stays at the last accepted top,
    // 106, and only the move to exactly 6 is taken.
    send(moving, QEvent::MouseMove, start + QPoint(0, -95));
    EXPECT_EQ(moving->Top(), 106) << "top 5 lies above the limit of 6";
    send(moving, QEvent::MouseMove, start + QPoint(0, -94));
    EXPECT_EQ(moving->Top(), 6);
    const int formHeight = form.ClientHeight();
    // The offsets count from the starting top of 100. The lower limit is the form height less 16;
    // one pixel further down is refused, so the top stays 6.
    send(moving, QEvent::MouseMove, start + QPoint(0, formHeight - 15 - 100));
    EXPECT_EQ(moving->Top(), 6);
    send(moving, QEvent::MouseMove, start + QPoint(0, formHeight - 16 - 100));
    EXPECT_EQ(moving->Top(), formHeight - 16);
    send(moving, QEvent::MouseButtonRelease, moving->mapToGlobal(QPoint(40, 20)));
    EXPECT_EQ(clicks, 0) << "a moved button fires nothing";
    EXPECT_FALSE(moving->MousePressed());
}

TEST_F(PaintBoxBar, AClickCallsTheEventWithTheItemUnlessShiftedOrDisabled) {
    QList<QObject*> senders;
    TPaintBoxImage* target =
        button(QStringLiteral("Los"), [&senders](QObject* Sender) { senders << Sender; });
    show();
    const QPoint at = target->mapToGlobal(QPoint(40, 20));
    // A press with Shift is not registered as a press, so the release that follows has nothing to
    // fire.
    send(target, QEvent::MouseButtonPress, at, Qt::ShiftModifier);
    EXPECT_FALSE(target->MousePressed());
    send(target, QEvent::MouseButtonRelease, at, Qt::ShiftModifier);
    EXPECT_TRUE(senders.isEmpty());

    send(target, QEvent::MouseButtonPress, at);
    send(target, QEvent::MouseButtonRelease, at);
    ASSERT_EQ(senders.size(), 1);
    // The sender is the bar's item, not the painted widget that received the mouse events.
    EXPECT_EQ(senders[0], bar.Items(0));

    target->SetEnabled(false);
    send(target, QEvent::MouseButtonPress, at);
    send(target, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(senders.size(), 1);
}

TEST_F(PaintBoxBar, ALinkedButtonExecutesAndFollowsItsAction) {
    TAction action;
    action.SetCaption(QStringLiteral("Senden"));
    int executed = 0;
    action.OnExecute = [&executed](QObject*) { ++executed; };
    // With an empty caption and no handler, the linked action alone makes this a button and not a
    // divider, and it is also what the click runs.
    TPaintBoxItem* item = bar.AddItem(&images, 0, {}, true, &action, 0, nullptr, 0);
    TPaintBoxImage* linked = item->PaintBoxImage();
    EXPECT_FALSE(linked->Dividor());
    EXPECT_EQ(bar.PaintBoxItemOfAction(&action), item);
    show();
    const QPoint at = linked->mapToGlobal(QPoint(40, 20));
    send(linked, QEvent::MouseButtonPress, at);
    send(linked, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(executed, 1);

    // Changes made to the action after linking reach the button, both the hint and the enabled
    // state.
    action.SetHint(QStringLiteral("Dokument senden"));
    action.SetEnabled(false);
    EXPECT_FALSE(linked->Enabled());
    EXPECT_EQ(linked->Hint(), QStringLiteral("Dokument senden"));
    // A change of another value leaves what the caller set on the button.
    linked->SetHint(QStringLiteral("eigener"));
    action.SetChecked(true);
    EXPECT_EQ(linked->Hint(), QStringLiteral("eigener"));
}

// Paints the button onto a transparent image. Only `DrawChildren` is passed, so the widget
// background is left out and unpainted pixels keep alpha 0 for the probes.
QImage rendered(TPaintBoxImage* Button) {
    QImage image(Button->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    Button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(PaintBoxBar, TheCheckedFrameIsTranslucentAtTheEdgesAndClearAtTheCorners) {
    const QImage frame = TPaintBoxImage::CheckedFrame(QSize(84, 53));
    struct Probe {
        QPoint at;
        int alpha;
    };
    // The last pixels of an 84 x 53 frame are 83 and 52. The edges have alpha 70, while the four
    // corners and the inside stay clear.
    for (const Probe& p :
         {Probe{{10, 0}, 70}, Probe{{0, 20}, 70}, Probe{{83, 20}, 70}, Probe{{10, 52}, 70}, Probe{{0, 0}, 0},
          Probe{{83, 0}, 0}, Probe{{0, 52}, 0}, Probe{{83, 52}, 0}, Probe{{10, 10}, 0}})
        EXPECT_EQ(qAlpha(frame.pixel(p.at)), p.alpha) << p.at.x() << "," << p.at.y();

    TPaintBoxImage* checked = button(QStringLiteral("An"));
    checked->SetChecked(true);
    const QImage painted = rendered(checked);
    EXPECT_EQ(qAlpha(painted.pixel(10, 0)), 70);
    EXPECT_EQ(qRed(painted.pixel(10, 0)), 0);
    EXPECT_EQ(qAlpha(painted.pixel(0, 0)), 0);
    // The picture sits centred at the top, the caption under it.
    EXPECT_EQ(painted.pixel(42, 3 + 16), qRgb(255, 0, 0));
}

TEST_F(PaintBoxBar, HoverShowsTheHoverPictureAndDisabledGreysTheNormalOne) {
    TPaintBoxImage* target = button(QStringLiteral("Los"));
    target->SetImageIndexMouseOver(1);
    TPaintBoxImage* line = divider();
    // One enter event serves both targets: the divider must ignore it, the button must react to
    // it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(line, &enter);
    EXPECT_FALSE(line->IsMouseOver()) << "a divider ignores the mouse";

    const QPoint centre(42, 3 + 16);
    EXPECT_EQ(rendered(target).pixel(centre), qRgb(255, 0, 0));
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(target->IsMouseOver());
    EXPECT_EQ(rendered(target).pixel(centre), qRgb(0, 0, 255));
    // The mouse is still over the button here, so this also shows that the disabled look wins over
    // the hover picture: the three channels are equal instead of blue.
    target->SetEnabled(false);
    const QRgb greyed = rendered(target).pixel(centre);
    EXPECT_EQ(qRed(greyed), qGreen(greyed)) << "the normal picture, greyed";
    EXPECT_EQ(qGreen(greyed), qBlue(greyed));
    // Leaving must clear the hover state even while the button is disabled, or it would still
    // count as hovered once enabled again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
    EXPECT_FALSE(target->IsMouseOver());
}

TEST_F(PaintBoxBar, ADividerDrawsOnlyItsCentreLine) {
    bar.SetButtonDividerColor(FromQColor(QColor(0, 0, 255)));
    TPaintBoxImage* line = divider();
    const QImage painted = rendered(line);
    // The line stands at the middle of the 28 wide divider, x = 14. It stops short of the top
    // edge, and the area beside it stays transparent.
    EXPECT_EQ(painted.pixel(14, 20), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(painted.pixel(14, 1)), 0);
    EXPECT_EQ(qAlpha(painted.pixel(5, 20)), 0);
}

TEST_F(PaintBoxBar, AStandAloneButtonHasItsOwnActionAndImageSize) {
    TActionList actions;
    int executed = 0;
    // The action list, a local declared earlier, and the images and form of the fixture all
    // outlive this object.
    TPaintBoxButton single(
        &form, &form, 10, 260, 0, AnsiString("Netz"), AnsiString("Verbindung"), false, &images, &actions,
        [&executed](QObject*) { ++executed; }, AnsiString("p"));
    TPaintBoxImage* shown = single.PaintBoxItem->PaintBoxImage();
    // A stand-alone button takes the 32 x 32 size of its picture instead of the 84 x 53 of a bar
    // button, and sits on the form at the given position.
    EXPECT_EQ(shown->BoundsRect(), QRect(10, 260, 32, 32));
    EXPECT_EQ(shown->Parent(), &form);
    EXPECT_EQ(single.actAction->Hint(), QStringLiteral("Verbindung"));
    EXPECT_TRUE(single.GetEnabled());
    // The state is held by the button's own action, so enabling or disabling the object shows up
    // there.
    single.SetEnabled(false);
    EXPECT_FALSE(single.actAction->Enabled());
    single.ChangeState(0, AnsiString("getrennt"));
    EXPECT_EQ(shown->Hint(), QStringLiteral("getrennt"));
}

} // namespace
