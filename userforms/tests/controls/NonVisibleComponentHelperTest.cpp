#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"

#include "GuiScriptHost.h"
#include "forms/CustomForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;

namespace {

void nonVisibleHelperMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button,
                           Qt::MouseButtons Buttons, QPoint Pos, Qt::KeyboardModifiers Modifiers = {}) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Widget, &event);
}

// The program's picture list with one red picture, as the client's loader fills it and hands it
// to the display host.
std::unique_ptr<TGuiScriptHost> nonVisiblePictureListHost(TPngImageList& Pictures) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    Pictures.AddImage(red);
    auto host = std::make_unique<TGuiScriptHost>();
    host->SetApplicationImageList(16, &Pictures);
    return host;
}

class NonVisibleComponentHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    template <class T> T* add(int Left = 16, int Top = 16) {
        auto* helper = new T(&form);
        helper->SetParent(&form);
        helper->SetLeft(Left);
        helper->SetTop(Top);
        return helper;
    }
    QRubberBand* band() const {
        for (auto* b : form.findChildren<QRubberBand*>())
            if (b->isVisible())
                return b;
        return nullptr;
    }

    TForm form;
};

// Each kind names its component after itself with its suffix, and the component knows its
// placeholder; the placeholder keeps its 24 x 24 whatever size it is given.
TEST_F(NonVisibleComponentHelperTest, ARenameNamesTheComponentAndTheSizeStaysFixed) {
    const struct {
        std::function<TNonVisibleComponentHelper*()> Make;
        std::function<ComponentCore*(TNonVisibleComponentHelper*)> Component;
        const char* Name;
        const char* ComponentName;
    } cases[] = {
        {[&] { return add<TNonVisibleTimerComponentHelper>(); },
         [](auto* H) { return static_cast<TNonVisibleTimerComponentHelper*>(H)->Timer(); }, "Timer1",
         "Timer1_CustomTimer"},
        {[&] { return add<TNonVisiblePopupMenuComponentHelper>(); },
         [](auto* H) { return static_cast<TNonVisiblePopupMenuComponentHelper*>(H)->PopupMenu(); }, "Popup1",
         "Popup1_CustomPopupMenu"},
        {[&] { return add<TNonVisibleActionListComponentHelper>(); },
         [](auto* H) { return static_cast<TNonVisibleActionListComponentHelper*>(H)->ActionList(); },
         "Actions1", "Actions1_CustomActionList"},
        {[&] { return add<TNonVisibleImageListComponentHelper>(); },
         [](auto* H) { return static_cast<TNonVisibleImageListComponentHelper*>(H)->ImageList(); }, "Images1",
         "Images1_CustomImageList"},
    };
    for (const auto& c : cases) {
        TNonVisibleComponentHelper* helper = c.Make();
        ASSERT_TRUE(helper->setProperty("Name", QString::fromLatin1(c.Name)));
        ComponentCore* component = c.Component(helper);
        ASSERT_NE(component, nullptr) << c.Name;
        EXPECT_EQ(component->Name(), QLatin1String(c.ComponentName));
        EXPECT_EQ(component->Self().property("ComponentHelper").value<QObject*>(), helper) << c.Name;
        helper->SetWidth(100);
        helper->SetHeight(3);
        EXPECT_EQ(helper->BoundsRect().size(), QSize(24, 24)) << c.Name;
        EXPECT_TRUE(helper->TabStop());
        EXPECT_EQ(helper->ImageIndex(), -1);
    }
}

// The image list is made without an owner, 16 x 16 on magenta; the popup menu, action list and
// timer belong to the placeholder's owner.
TEST_F(NonVisibleComponentHelperTest, TheComponentsAreMadeAsTheirKindsSay) {
    auto* images = add<TNonVisibleImageListComponentHelper>();
    EXPECT_EQ(images->ImageList()->Owner(), nullptr);
    EXPECT_EQ(images->ImageList()->Width(), 16);
    EXPECT_EQ(images->ImageList()->Height(), 16);
    EXPECT_EQ(images->property("BkColor").toInt(), 0xFF00FF);
    EXPECT_EQ(add<TNonVisibleTimerComponentHelper>()->Timer()->Owner(), &form);
    EXPECT_EQ(add<TNonVisiblePopupMenuComponentHelper>()->PopupMenu()->Owner(), &form);
    EXPECT_EQ(add<TNonVisibleActionListComponentHelper>()->ActionList()->Owner(), &form);
}

// The forwarded properties live in the component: a write reaches it at once, a change of the
// component shows in the placeholder.
TEST_F(NonVisibleComponentHelperTest, ForwardedPropertiesAreTheComponents) {
    auto* timer = add<TNonVisibleTimerComponentHelper>();
    timer->setProperty("Interval", 250);
    EXPECT_EQ(timer->Timer()->Interval(), 250);
    timer->setProperty("Enabled", false);
    EXPECT_FALSE(timer->Timer()->Enabled());
    EXPECT_TRUE(timer->Enabled()) << "the placeholder itself stays enabled";
    timer->Timer()->SetInterval(40);
    EXPECT_EQ(timer->property("Interval").toInt(), 40);

    auto* popup = add<TNonVisiblePopupMenuComponentHelper>();
    popup->setProperty("AutoPopup", false);
    EXPECT_FALSE(popup->PopupMenu()->AutoPopup());
    auto* images = add<TNonVisibleImageListComponentHelper>();
    images->setProperty("AllocBy", 9);
    EXPECT_EQ(images->ImageList()->AllocBy(), 9);

    // ImageListName goes through the designer's resolver; the same name again asks nothing.
    auto* actions = add<TNonVisibleActionListComponentHelper>();
    int asked = 0;
    actions->OnFindImageListOverName = [&](QObject*, const QString&) -> QObject* {
        ++asked;
        return images->ImageList();
    };
    actions->SetImageListName(QStringLiteral("Images1"));
    actions->SetImageListName(QStringLiteral("Images1"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(actions->ActionList()->Images(), images->ImageList());
}

// A component freed by its owner leaves the placeholder's property empty, and the placeholder then
// goes without touching it.
TEST_F(NonVisibleComponentHelperTest, AComponentFreedByItsOwnerLeavesThePropertyEmpty) {
    auto* popup = add<TNonVisiblePopupMenuComponentHelper>();
    auto* timer = add<TNonVisibleTimerComponentHelper>();
    delete popup->PopupMenu();
    delete timer->Timer();
    EXPECT_EQ(popup->property("PopupMenu").value<QObject*>(), nullptr);
    EXPECT_EQ(popup->MenuHandle(), 0);
    timer->setProperty("Interval", 5);
    EXPECT_EQ(timer->Interval(), 0);
    popup->SetName(QStringLiteral("Popup2"));
    delete popup;
    delete timer;
    EXPECT_EQ(form.ComponentCount(), 0);
}

// The push-button frame alone without an index; with one, the picture centred (4 pixels in).
TEST_F(NonVisibleComponentHelperTest, PaintsTheFrameAndTheCentredPicture) {
    TPngImageList pictures;
    SetScriptHost(nonVisiblePictureListHost(pictures));
    auto* helper = add<TNonVisibleTimerComponentHelper>();
    const auto redPixels = [&] {
        const QImage image = helper->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
        return red;
    };
    EXPECT_EQ(redPixels(), 0);
    const QImage frame = helper->grab().toImage();
    EXPECT_NE(frame.pixelColor(0, 0), frame.pixelColor(12, 12)) << "a button frame around the face";
    helper->SetImageIndex(0);
    EXPECT_EQ(redPixels(), 16 * 16);
    const QImage picture = helper->grab().toImage();
    EXPECT_EQ(picture.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(19, 19), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(20, 20), QColor(Qt::red));
    SetScriptHost(nullptr);
    EXPECT_EQ(redPixels(), 0) << "headless: no picture list";
}

// Design mode: a left drag moves by the grid and ends in AfterMoveControl, keys held or not; a right
// press selects and
// shows the handle's cursor but moves nothing; a drag on a handle leaves the size.
TEST_F(NonVisibleComponentHelperTest, DesignModeMovesButNeverSizes) {
    auto* helper = add<TNonVisibleActionListComponentHelper>(16, 16);
    QList<QObject*> afterMoves;
    helper->AfterMoveControl = [&](QObject* Sender) { afterMoves << Sender; };
    helper->SetEditMode(true);
    helper->SetGutterMode(true);

    nonVisibleHelperMouse(helper, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(2, 12));
    EXPECT_TRUE(helper->hasFocus());
    nonVisibleHelperMouse(helper, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(7, 12));
    ASSERT_NE(band(), nullptr);
    EXPECT_EQ(band()->geometry(), QRect(16, 16, 24, 24)) << "5 pixels inside one grid cell";
    nonVisibleHelperMouse(helper, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(18, 12));
    nonVisibleHelperMouse(helper, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(18, 12));
    EXPECT_EQ(helper->BoundsRect(), QRect(32, 16, 24, 24));
    EXPECT_EQ(afterMoves, QList<QObject*>({helper}));
    EXPECT_TRUE(helper->EditorSelect());

    // Ctrl held: the pointer moves are not tracked, but the release still moves the placeholder.
    afterMoves.clear();
    nonVisibleHelperMouse(helper, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(2, 12));
    nonVisibleHelperMouse(helper, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(18, 12),
                          Qt::ControlModifier);
    nonVisibleHelperMouse(helper, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(18, 12),
                          Qt::ControlModifier);
    EXPECT_EQ(helper->BoundsRect(), QRect(48, 16, 24, 24));
    EXPECT_EQ(afterMoves, QList<QObject*>({helper}));
    helper->SetLeft(32);

    helper->grab(); // paints the frame, which places the handles
    afterMoves.clear();
    nonVisibleHelperMouse(helper, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(1, 1));
    EXPECT_EQ(helper->Cursor(), crSizeNWSE);
    EXPECT_FALSE(helper->MousePressed);
    nonVisibleHelperMouse(helper, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(40, 30));
    nonVisibleHelperMouse(helper, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(40, 30));
    EXPECT_EQ(band(), nullptr);
    EXPECT_EQ(helper->BoundsRect(), QRect(32, 16, 24, 24));
    EXPECT_TRUE(afterMoves.isEmpty());

    nonVisibleHelperMouse(helper, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(21, 21));
    EXPECT_EQ(helper->FangObject, TFangObject::fBottomRight);
    nonVisibleHelperMouse(helper, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(70, 60));
    nonVisibleHelperMouse(helper, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(70, 60));
    EXPECT_EQ(helper->BoundsRect(), QRect(32, 16, 24, 24));
}

} // namespace
