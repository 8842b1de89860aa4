// The on-screen containers, pictures and bars of user forms: the panel's paint order by pixel
// probes, the picture box's menu, commands and file rules, the splitter's cursors and the names
// that bars and buttons resolve.
#include "ScriptTestSupport.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/PageControlEx.h"
#include "controls/PaintBoxEx.h"
#include "controls/PanelEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SplitterEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "model/UserFormAccessGate.h"

#include "core/Action.h"
#include "core/Cursors.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/ColorConvert.h"
#include "drawing/ImageList.h"
#include "drawing/Picture.h"
#include "os/ShellManager.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// TColor keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue; yellow is red plus
// green, 0x00FFFF. Written in the usual RGB order, red and blue would change places.
constexpr TColor ContainerRed = 0x0000FF;
constexpr TColor ContainerGreen = 0x00FF00;
constexpr TColor ContainerBlue = 0xFF0000;
constexpr TColor ContainerYellow = 0x00FFFF;
constexpr TColor ContainerMagenta = 0xFF00FF;
constexpr TColor ContainerWhite = 0xFFFFFF;

// Converts the probe back to a TColor, so that it compares directly with the constants above in
// the same byte order.
TColor containerPixel(const QImage& Image, int X, int Y) {
    return FromQColor(Image.pixelColor(X, Y));
}

// grab() renders the widget through its own painting, shown or not. Each call is therefore a
// further painting, which also raises the paint handlers.
QImage containerGrab(ControlCore& Control) {
    return Control.Widget().grab().toImage();
}

// A panel 60 x 40 with a green background, a red border line, a blue square from OnPaintPanel and
// a yellow rounded frame around a magenta inside.
struct ContainerPaintedPanel {
    TPanelEx Panel;
    int Paints = 0;

    // The handler set below captures this, so the struct has to stay where it was built.
    ContainerPaintedPanel() {
        Panel.SetBounds(0, 0, 60, 40);
        Panel.SetBevelOuter(vcl::TBevelCut::bvNone);
        // No probe expects white, so a background that fails to cover the panel shows up as a
        // mismatch.
        Panel.SetColor(ContainerWhite);
        Panel.SetText(QString());
        graphics::TBackGroundBitmap& background = *Panel.Background();
        background.SetImageMode(graphics::TImageMode::imBitmap);
        // Stretching lets the 4 x 4 picture cover the whole 60 x 40 panel.
        background.SetDrawStyle(graphics::TBitmapDrawStyle::bdsStretch);
        // This bitmap ends with the constructor, before the first grab, so the green probes also
        // require that the background does not depend on it any longer.
        TBitmap picture;
        picture.SetSize(4, 4);
        picture.Canvas()->Brush()->SetColor(ContainerGreen);
        picture.Canvas()->FillRect(QRect(0, 0, 4, 4));
        background.SetBitmap(&picture);
        background.SetShow(true);
        Panel.SetBorderColor(ContainerRed);
        // The count goes up before the check, so a painting counts even when the canvas is
        // missing. ASSERT_NE returns from this lambda alone; the test records the failure and goes
        // on.
        Panel.OnPaintPanel = [this](QObject*, std::uint32_t Dc) {
            ++Paints;
            TCanvas* canvas = CanvasOfDC(Dc);
            ASSERT_NE(canvas, nullptr);
            canvas->Brush()->SetColor(ContainerBlue);
            // Covers x and y from 0 to 9: over the border at (0, 0) and under the frame at (3, 5),
            // which is where the order of the layers can be told.
            canvas->FillRect(QRect(0, 0, 10, 10));
        };
        TRoundRect& frame = *Panel.RoundRect();
        frame.SetDrawRoundRect(true);
        frame.SetFrameColor(ContainerYellow);
        frame.SetInnerColor(ContainerMagenta);
        frame.SetCornerSize(0);
    }
};

} // namespace

TEST(ContainerPanel, PaintsBackgroundBorderHandlerAndRoundedFrameInThatOrder) {
    ContainerPaintedPanel painted;
    const QImage image = containerGrab(painted.Panel);
    // Column 1 lies inside the one pixel border and outside the frame's inset of 2, and row 20 is
    // below the handler's square, so no other layer touches this pixel.
    EXPECT_EQ(containerPixel(image, 1, 20), ContainerGreen); // background only
    EXPECT_EQ(containerPixel(image, 0, 20), ContainerRed);   // the border over it
    // The last pixel of 60 x 40: the border closes at the right and bottom edges too.
    EXPECT_EQ(containerPixel(image, 59, 39), ContainerRed);
    EXPECT_EQ(containerPixel(image, 0, 0), ContainerBlue);    // the handler over the border
    EXPECT_EQ(containerPixel(image, 3, 5), ContainerYellow);  // the frame over the handler
    EXPECT_EQ(containerPixel(image, 2, 20), ContainerYellow); // inset 2 ...
    EXPECT_EQ(containerPixel(image, 58, 20), ContainerYellow);
    EXPECT_EQ(containerPixel(image, 30, 20), ContainerMagenta);
    EXPECT_EQ(containerPixel(image, 30, 38), ContainerGreen); // ... to height - 2
    // Checked before the next grab, which would paint again and raise the count to 2.
    EXPECT_EQ(painted.Paints, 1);

    // Selected, the design frame comes over the edge.
    painted.Panel.SetEditorSelect(true);
    EXPECT_NE(containerGrab(painted.Panel), image);

    // BorderColor 0 draws no line.
    painted.Panel.SetEditorSelect(false);
    // As a colour, 0 would be black; here it means no border, so the green background shows again
    // at the edge.
    painted.Panel.SetBorderColor(0);
    EXPECT_EQ(containerPixel(containerGrab(painted.Panel), 0, 20), ContainerGreen);
}

// A turn of the wheel: OnMouseWheel first, then the direction's own event; a turn nobody takes is
// left to the parent (the event stays ignored, as a real wheel's then travels up).
TEST(ContainerPanel, TheWheelRaisesItsEventsAndLeavesAnUntakenTurnToTheParent) {
    TPanelEx panel;
    panel.SetBounds(10, 10, 60, 40);
    QStringList told;
    bool takeWheel = false;
    bool takeDirection = false;
    panel.OnMouseWheel = [&](QObject* Sender, vcl::TShiftState Shift, int Delta, QPoint At, bool& Handled) {
        EXPECT_EQ(Sender, &panel);
        EXPECT_TRUE(Shift.testFlag(vcl::TShiftFlag::ssCtrl));
        // The event below carries (20, 15) as both its local and its global position; the panel's
        // own offset of (10, 10) must not be added.
        EXPECT_EQ(At, QPoint(20, 15));
        told << QStringLiteral("Wheel %1").arg(Delta);
        Handled = takeWheel;
    };
    panel.OnMouseWheelDown = [&](QObject*, vcl::TShiftState, QPoint, bool& Handled) {
        told << QStringLiteral("Down");
        Handled = takeDirection;
    };
    panel.OnMouseWheelUp = [&](QObject*, vcl::TShiftState, QPoint, bool& Handled) {
        told << QStringLiteral("Up");
        Handled = takeDirection;
    };
    // Wheel and Direction are the answers the handlers give, Told the calls expected in their
    // order, and Taken whether the event ends up accepted.
    struct Case {
        int Delta;
        bool Wheel;
        bool Direction;
        QStringList Told;
        bool Taken;
    };
    // The first row shows that a turn taken by OnMouseWheel never reaches OnMouseWheelDown. In the
    // others it is declined there, so the sign picks the second event: -120 gives Down, 120 gives
    // Up.
    const Case cases[] = {
        {-120, true, false, {"Wheel -120"}, true},
        {-120, false, true, {"Wheel -120", "Down"}, true},
        {120, false, true, {"Wheel 120", "Up"}, true},
        {120, false, false, {"Wheel 120", "Up"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Delta);
        told.clear();
        takeWheel = c.Wheel;
        takeDirection = c.Direction;
        // The turn is in the vertical angle delta, where 120 is one notch; the pixel delta stays
        // empty. The Control modifier is what the handler sees as ssCtrl.
        QWheelEvent event(QPointF(20, 15), QPointF(20, 15), QPoint(), QPoint(0, c.Delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&panel.Widget(), &event);
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(event.isAccepted(), c.Taken);
    }
}

TEST(ContainerPanel, OffsetsRepaintButTheBorderColourWaitsForTheNextPainting) {
    ContainerPaintedPanel painted;
    painted.Panel.Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&painted.Panel.Widget()));
    QTest::qWait(20);
    // Taken after the wait, so that the paintings caused by showing the window are not counted
    // against the border colour.
    const int before = painted.Paints;
    painted.Panel.SetBorderColor(ContainerMagenta);
    QTest::qWait(20);
    EXPECT_EQ(painted.Paints, before);
    painted.Panel.SetXOffset(5);
    QTest::qWait(20);
    // More than one painting is allowed, since the window system may add its own.
    EXPECT_GT(painted.Paints, before);
    // The grab paints with the colour set earlier: the setter stored it at once and merely asked
    // for no repaint.
    EXPECT_EQ(containerPixel(containerGrab(painted.Panel), 0, 20), ContainerMagenta);
}

namespace {

// A picture box with its notifications counted in Changes and its messages collected in Messages.
// The clipboard, the message hook, the file chooser and the access gate are shared by the whole
// process, so SetUp and TearDown keep one test from affecting the next.
struct ContainerPictureBox : ::testing::Test {
    TScrollBoxEx Box;
    int Changes = 0;
    QStringList Messages;
    QTemporaryDir Dir;
    TScrollBoxExFileChooser PreviousChooser;
    std::function<void(const QString&)> PreviousMessage;

    // Before the box, which takes its menu's captions when made.
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }

    void SetUp() override {
        Box.SetBounds(0, 0, 100, 80);
        Box.OnChangePicture = [this](QObject*) { ++Changes; };
        // std::exchange installs the collecting hook and hands back the old one in one step. The
        // hook captures this, so it must be gone before the fixture is.
        PreviousMessage =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { Messages << Text; });
        // A picture left by an earlier test would otherwise enable the paste command.
        QApplication::clipboard()->clear();
    }
    void TearDown() override {
        ShellManager().OnShowMessage = PreviousMessage;
        if (PreviousChooser)
            SetScrollBoxExFileChooser(PreviousChooser);
        // A gate set by a test may hold references to that test's locals, which no longer exist
        // here.
        UserFormAccessGate() = nullptr;
    }

    // Answers the file dialog with FileName, as if the user had confirmed it. The name is captured
    // by value because the chooser runs after this call has returned. The flag is ignored, so the
    // same answer serves loading and saving.
    void choose(const QString& FileName) {
        const auto previous = SetScrollBoxExFileChooser([FileName](QWidget*, bool, QString& Name) {
            Name = FileName;
            return true;
        });
        // A second call gets back the chooser of the first, so the one found at the start is kept
        // and not overwritten.
        if (!PreviousChooser)
            PreviousChooser = previous;
    }
    // Writes a red picture into the temporary folder and returns its path. Tests give each picture
    // its own size, since size is how they recognise which one is loaded. EXPECT_TRUE is used
    // because ASSERT_TRUE cannot stand in a function that returns a value.
    QString picture(const QString& Name, QSize Size, const char* Format) {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = Dir.filePath(Name);
        EXPECT_TRUE(image.save(path, Format));
        return path;
    }
    // Without an image the result is the default QSize, (-1, -1), which differs from any real
    // picture's size and from an empty 0 x 0 one.
    QSize pictureSize() const {
        const TImage* image = Box.Image();
        return image ? QSize(image->Picture()->Width(), image->Picture()->Height()) : QSize();
    }
};

} // namespace

TEST_F(ContainerPictureBox, TheOwnMenuHasSixItemsAndLeavesInDesignMode) {
    TPopupMenu* menu = Box.OwnPopupMenu();
    ASSERT_EQ(menu->Items()->Count(), 6);
    EXPECT_EQ(Box.MenuItem(TScrollBoxEx::mcPaste)->Caption(), QStringLiteral("Einfügen"));
    EXPECT_EQ(Box.MenuItem(TScrollBoxEx::mcDelete)->Caption(), QStringLiteral("Löschen"));
    EXPECT_EQ(Box.MenuItem(TScrollBoxEx::mcLine)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(Box.MenuItem(TScrollBoxEx::mcSave)->Caption(), QStringLiteral("Speichern"));

    // The menu exists from the start but is attached to the box, and to the image inside it, only
    // on request.
    EXPECT_EQ(Box.PopupMenu(), nullptr);
    Box.SetWantPopupMenu(true);
    EXPECT_EQ(Box.PopupMenu(), menu);
    EXPECT_EQ(Box.Image()->PopupMenu(), menu);
    // Design mode hides the menu without clearing WantPopupMenu, so leaving the mode brings it
    // back with no further call. Going through setProperty also checks the name: an undeclared one
    // would just add a dynamic property and the menu would stay.
    Box.setProperty("EditMode", true);
    EXPECT_EQ(Box.PopupMenu(), nullptr);
    Box.setProperty("EditMode", false);
    EXPECT_EQ(Box.PopupMenu(), menu);
    Box.SetWantPopupMenu(false);
    EXPECT_EQ(Box.PopupMenu(), nullptr);
    EXPECT_EQ(Box.Image()->PopupMenu(), nullptr);
}

TEST_F(ContainerPictureBox, PasteCopyAndDeleteFollowTheClipboardAndThePicture) {
    TMenuItem& paste = *Box.MenuItem(TScrollBoxEx::mcPaste);
    TMenuItem& copy = *Box.MenuItem(TScrollBoxEx::mcCopy);
    // The items' states are read after UpdateMenuItems throughout, since that call works them out
    // from the clipboard, the picture, the permissions and the design mode.
    Box.UpdateMenuItems();
    EXPECT_FALSE(paste.Enabled());
    EXPECT_FALSE(copy.Enabled());
    Box.PastePicture(); // nothing on the clipboard: nothing happens
    EXPECT_EQ(Changes, 0);

    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QApplication::clipboard()->setImage(image);
    Box.UpdateMenuItems();
    EXPECT_TRUE(paste.Enabled());
    // A picture on the clipboard is not enough: the permission has to be set as well, and further
    // down design mode switches both commands off although both are permitted.
    Box.SetEinfuegenAllowed(false);
    Box.UpdateMenuItems();
    EXPECT_FALSE(paste.Enabled());
    Box.SetEinfuegenAllowed(true);

    Box.PastePicture();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(pictureSize(), QSize(30, 20));
    Box.UpdateMenuItems();
    EXPECT_TRUE(copy.Enabled());
    Box.SetKopierenAllowed(false);
    Box.UpdateMenuItems();
    EXPECT_FALSE(copy.Enabled());
    Box.SetKopierenAllowed(true);
    Box.SetEditMode(true);
    Box.UpdateMenuItems();
    EXPECT_FALSE(paste.Enabled());
    EXPECT_FALSE(copy.Enabled());
    Box.SetEditMode(false);

    // Text replaces the clipboard's picture first. Otherwise the 30 x 20 image found below could
    // be the one put there at the beginning and would prove nothing about CopyPicture.
    QApplication::clipboard()->setText(QStringLiteral("kein Bild"));
    Box.CopyPicture();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));

    Box.DeletePicture();
    // Deleting removes the image object itself, so callers must expect null from Image()
    // afterwards.
    EXPECT_EQ(Box.Image(), nullptr);
    EXPECT_EQ(Changes, 2);
    Box.DeletePicture(); // without a picture it still tells
    EXPECT_EQ(Changes, 3);
    Box.UpdateMenuItems();
    EXPECT_FALSE(copy.Enabled());
}

TEST_F(ContainerPictureBox, TheLoadCommandReadsBitmapsOnlyWhileFileNameReadsAnyPicture) {
    const QString png = picture(QStringLiteral("photo.png"), QSize(12, 8), "PNG");
    const QString bmp = picture(QStringLiteral("photo.bmp"), QSize(7, 5), "BMP");
    choose(bmp);
    Box.LoadPicture();
    EXPECT_EQ(pictureSize(), QSize(7, 5));
    EXPECT_EQ(Changes, 1);

    // The refused PNG leaves one message, the 7 x 5 bitmap still in place and the change count at
    // 1.
    choose(png);
    Box.LoadPicture();
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(pictureSize(), QSize(7, 5));
    EXPECT_EQ(Changes, 1);

    Box.SetFileName(png);
    EXPECT_EQ(pictureSize(), QSize(12, 8));
    EXPECT_EQ(Messages.size(), 1);

    // A missing file is only stored.
    Box.SetFileName(Dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(pictureSize(), QSize(12, 8));
    EXPECT_EQ(Messages.size(), 1);

    // Saving writes the picture as a bitmap file.
    const QString saved = Dir.filePath(QStringLiteral("saved.bmp"));
    choose(saved);
    Box.SavePicture();
    // 12 x 8 is the size of the PNG set through the file name, so saving writes what the box
    // currently shows, whatever format it came from.
    EXPECT_EQ(QImage(saved).size(), QSize(12, 8));
}

TEST_F(ContainerPictureBox, AGateThatRefusesLeavesThePictureAndSaysSo) {
    const QString first = picture(QStringLiteral("first.png"), QSize(9, 9), "PNG");
    const QString second = picture(QStringLiteral("second.png"), QSize(4, 3), "PNG");
    // The first picture is loaded while no gate is set, which gives the refusal something to
    // preserve.
    Box.SetFileName(first);
    QString asked;
    UserFormAccessGate() = [&asked](TUserFormAccess Access, QObject*, const QString& Target) {
        EXPECT_EQ(Access, TUserFormAccess::FileRead);
        asked = Target;
        return false;
    };
    Box.SetFileName(second);
    EXPECT_EQ(asked, second);
    EXPECT_EQ(pictureSize(), QSize(9, 9));
    // Has to stop the test on failure, because constFirst() needs a non-empty list.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.constFirst().contains(second));
}

TEST_F(ContainerPictureBox, ThePicturesMouseReachesTheBoxLessTheScrollPositions) {
    // Larger than the 100 x 80 box in both directions, which leaves room to scroll to 50 and 20.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    QApplication::clipboard()->setImage(image);
    Box.PastePicture();
    Box.Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box.Widget()));
    Box.HorzScrollBar()->SetPosition(50);
    Box.VertScrollBar()->SetPosition(20);
    // A start value outside the picture, so a handler that is never called cannot pass for a hit.
    QPoint pressed(-1, -1);
    Box.OnMouseDown = [&pressed](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        pressed = QPoint(X, Y);
    };
    QTest::mousePress(Box.Image(), Qt::LeftButton, {}, QPoint(60, 30));
    QTest::mouseRelease(Box.Image(), Qt::LeftButton, {}, QPoint(60, 30));
    // The press at (60, 30) in the picture, less the positions 50 and 20, arrives as (10, 10).
    EXPECT_EQ(pressed, QPoint(10, 10));
}

TEST(ContainerSplitter, RunModeCursorFollowsTheAlignmentAndEveryReleaseMoves) {
    TPanel parent;
    parent.SetBounds(0, 0, 200, 200);
    // Declared after its parent and therefore destroyed before it.
    TSplitterEx splitter(&parent);
    splitter.SetParent(&parent);
    int moves = 0;
    splitter.OnMove = [&moves](QObject*) { ++moves; };
    // A move with no button held. The cursor is read after such a move and not straight after
    // SetAlign.
    const auto move = [&splitter] {
        QMouseEvent event(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&splitter, &event);
    };
    splitter.SetAlign(vcl::TAlign::alLeft);
    move();
    EXPECT_EQ(splitter.Cursor(), crHSplit);
    splitter.SetAlign(vcl::TAlign::alTop);
    move();
    EXPECT_EQ(splitter.Cursor(), crVSplit);

    // Clears what the alignments and moves may have counted. The press and release that follow are
    // at the same point, so even a click without a drag has to raise OnMove.
    moves = 0;
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_GE(moves, 1);
}

TEST(ContainerBars, MadeAsTheirKindsAreAndResolveTheirNames) {
    TStatusBarEx status;
    EXPECT_TRUE(status.SimplePanel());
    TPageControlEx pages;
    EXPECT_EQ(pages.Width(), 200);
    EXPECT_EQ(pages.Height(), 200);

    // The list and the action are declared before the controls that will refer to them, so they
    // outlive those controls.
    TImageList images;
    TAction action;
    // Stands in for the designer's lookup and knows a single name. It is assigned before the name
    // is set, because setting the name is what asks for the list.
    const auto findImages = [&images](QObject*, const QString& Name) -> QObject* {
        return Name == QLatin1String("Bilder") ? &images : nullptr;
    };
    pages.OnFindImageListOverName = findImages;
    pages.SetImageListName(QStringLiteral("Bilder"));
    EXPECT_EQ(pages.Images(), &images);
    TToolBarEx bar;
    bar.OnFindImageListOverName = findImages;
    bar.SetImageListName(QStringLiteral("Bilder"));
    EXPECT_EQ(bar.Images(), &images);

    TToolButtonEx button;
    button.OnFindActionOverName = [&action](QObject* Control, const QString& Name) -> QObject* {
        EXPECT_NE(Control, nullptr);
        return Name == QLatin1String("actSpeichern") ? &action : nullptr;
    };
    button.SetActionName(QStringLiteral("actSpeichern"));
    EXPECT_EQ(button.Action(), &action);
    button.SetActionName(QStringLiteral("unbekannt"));
    // A name that resolves to nothing clears the earlier action; the button does not hold on to
    // it.
    EXPECT_EQ(button.Action(), nullptr);
}

TEST(ContainerPublished, EachClassShowsItsOwnShareOfTheDesignSet) {
    TPanelEx panel;
    TPaintBoxEx paintBox;
    TImageEx image;
    TScrollBoxEx scrollBox;
    TGroupBoxEx groupBox;
    TRadioGroupEx radioGroup;
    TTabSheetEx tabSheet;
    TToolButtonEx toolButton;
    TGaugeEx gauge;
    // Start is the value expected on a new control; an invalid QVariant, written {}, leaves the
    // value unchecked and tests presence alone.
    struct Row {
        QObject* Control;
        const char* Property;
        bool Published;
        QVariant Start;
    };
    const Row rows[] = {
        {&panel, "WantPrint", true, true},
        {&panel, "BorderColor", true, 0},
        {&paintBox, "WantPrint", true, true},
        {&paintBox, "WantHistories", false, {}},
        {&paintBox, "BindToFile", true, true},
        {&image, "WantPrint", true, true},
        {&image, "ScrollBarVisibility", true, {}},
        {&scrollBox, "WantPrint", true, true},
        {&scrollBox, "EinfuegenAllowed", true, true},
        {&scrollBox, "WantPopupMenu", true, false},
        {&groupBox, "WantPrint", false, {}},
        {&radioGroup, "WantPrint", false, {}},
        {&tabSheet, "WantPrint", false, {}},
        {&tabSheet, "GutterMode", true, false},
        {&toolButton, "WantHistories", false, {}},
        {&toolButton, "ActionName", true, QString()},
        {&gauge, "WantPrint", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Control->metaObject()->className()) + "." + row.Property);
        // The index is -1 for an unknown name, and inherited properties are found too. A row with
        // false therefore also requires that no base class declares the property.
        const int index = row.Control->metaObject()->indexOfProperty(row.Property);
        EXPECT_EQ(index >= 0, row.Published);
        if (row.Published && row.Start.isValid()) {
            EXPECT_EQ(row.Control->property(row.Property), row.Start);
        }
    }
}
