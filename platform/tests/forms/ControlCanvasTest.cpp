#include "drawing/Canvas.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "runtime/ObjectRegistry.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

namespace {

// A shown form with a paint box that fills itself white and draws a red square from OnPaint.
class ControlCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 150);
        box = new TPaintBox(&form);
        box->SetBounds(10, 10, 60, 40);
        box->SetParent(&form);
        box->OnPaint = [this](QObject*) {
            paintDC = ObjectRegistry().IdOf(box->Canvas());
            TCanvas& canvas = *box->Canvas();
            canvas.Brush()->SetColor(clWhite);
            canvas.FillRect(QRect(0, 0, 60, 40));
            canvas.Brush()->SetColor(clRed);
            canvas.FillRect(QRect(0, 0, 5, 5));
        };
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QColor boxPixel(int X, int Y) { return box->grab().toImage().pixelColor(X, Y); }

    TForm form;
    TPaintBox* box = nullptr;
    std::uint32_t paintDC = 0;
};

// A canvas number given to the program while it painted draws later into the overlay, which stays
// through Qt's own repaints and goes with Invalidate and a size change.
TEST_F(ControlCanvas, ADCKeptFromPaintingDrawsIntoTheOverlayUntilInvalidate) {
    EXPECT_EQ(boxPixel(2, 2), QColor(Qt::red)) << "OnPaint drew into the grab";
    ASSERT_NE(paintDC, 0u);
    TCanvas* later = CanvasOfDC(paintDC);
    ASSERT_EQ(later, box->Canvas());
    later->Brush()->SetColor(clBlue);
    later->FillRect(QRect(20, 20, 10, 10));
    EXPECT_EQ(boxPixel(25, 25), QColor(Qt::blue));
    EXPECT_EQ(boxPixel(2, 2), QColor(Qt::red)) << "over the box's own painting";

    box->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxPixel(25, 25), QColor(Qt::blue)) << "Qt's repaint keeps it";
    box->Invalidate();
    EXPECT_EQ(boxPixel(25, 25), QColor(Qt::white));

    later->FillRect(QRect(20, 20, 10, 10));
    box->SetBounds(10, 10, 70, 40);
    EXPECT_EQ(boxPixel(25, 25), QColor(Qt::white)) << "a size change clears it";
}

// The window's DC of any control, also one without a Canvas of its own, draws on it.
TEST_F(ControlCanvas, GetDCOfAnEditDrawsOverItsText) {
    auto* edit = new TEdit(&form);
    edit->SetBounds(10, 60, 100, 24);
    edit->SetParent(&form);
    edit->SetText(QStringLiteral("Text"));
    const std::uint32_t dc = GetDC(std::uint32_t(edit->Handle()));
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(GetDC(std::uint32_t(edit->Handle())), dc) << "one canvas per window";
    TCanvas* canvas = CanvasOfDC(dc);
    canvas->Brush()->SetColor(clLime);
    canvas->FillRect(QRect(0, 0, 100, 24));
    EXPECT_EQ(edit->grab().toImage().pixelColor(50, 12), QColor(Qt::green));
    EXPECT_EQ(edit->Text(), QStringLiteral("Text"));
}

// A line of text on a window, outside painting, on the canvas's brush colour.
TEST_F(ControlCanvas, TextOutOnWindowWritesIntoTheOverlayOnAnOpaqueBackground) {
    auto* panel = new TPanel(&form);
    panel->SetBounds(10, 130, 100, 30);
    panel->SetParent(&form);
    const std::uint32_t window = std::uint32_t(panel->Handle());
    CanvasOfDC(GetDC(window))->Brush()->SetColor(clLime);
    EXPECT_EQ(TextOutOnWindow(window, QStringLiteral("Hallo"), 5), 0);
    EXPECT_EQ(panel->grab().toImage().pixelColor(2, 5), QColor(Qt::green)) << "the background behind the text";
    EXPECT_EQ(TextOutOnWindow(999999u, QStringLiteral("x"), 0), 0);
}

// Numbers of freed controls, 0 and numbers never given draw nothing and crash nothing.
TEST_F(ControlCanvas, NumbersOfNothingDrawNothing) {
    auto* gone = new TPanel(&form);
    gone->SetParent(&form);
    const std::uint32_t window = std::uint32_t(gone->Handle());
    const std::uint32_t dc = GetDC(window);
    ASSERT_NE(dc, 0u);
    delete gone;
    for (std::uint32_t number : {dc, 0u, 999999u}) {
        EXPECT_EQ(CanvasOfDC(number), nullptr) << number;
        EXPECT_EQ(GetDC(number), 0u) << number;
    }
    EXPECT_EQ(GetDC(window), 0u);
}

// The overlay lies above the control's own painting and below its child controls.
TEST_F(ControlCanvas, AContainersOverlayLiesUnderItsChildren) {
    auto* panel = new TPanel(&form);
    panel->SetBounds(0, 60, 120, 60);
    panel->SetParent(&form);
    auto* child = new TPanel(&form);
    child->SetBounds(10, 10, 30, 30);
    child->SetColor(clYellow);
    child->SetParent(panel);
    panel->Canvas()->Brush()->SetColor(clBlue);
    panel->Canvas()->FillRect(QRect(0, 0, 120, 60));
    const QImage image = panel->grab().toImage();
    EXPECT_EQ(image.pixelColor(80, 30), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::yellow));

    auto* later = new TPanel(&form);
    later->SetBounds(50, 10, 20, 20);
    later->SetColor(clYellow);
    later->SetParent(panel);
    later->SendToBack();
    EXPECT_EQ(panel->grab().toImage().pixelColor(60, 20), QColor(Qt::yellow)) << "sent back, still above";
}

// Application.ProcessMessages inside a paint handler does nothing; outside it runs the queue.
TEST_F(ControlCanvas, ProcessMessagesWhilePaintingDoesNothing) {
    int posted = 0;
    box->OnPaint = [&](QObject*) {
        QMetaObject::invokeMethod(
            &form, [&] { ++posted; }, Qt::QueuedConnection);
        Application().ProcessMessages();
        EXPECT_EQ(posted, 0);
    };
    box->grab();
    Application().ProcessMessages();
    EXPECT_EQ(posted, 1);
}

// Drawn on before its window shows: showing tells the size again, which is no change.
TEST(ControlCanvasBeforeShow, DrawingsOnAHiddenControlStayWhenItShows) {
    TForm form;
    form.SetBounds(0, 0, 200, 150);
    auto* panel = new TPanel(&form);
    panel->SetBounds(10, 10, 80, 60);
    panel->SetParent(&form);
    panel->WindowCanvas().Brush()->SetColor(clBlue);
    panel->WindowCanvas().FillRect(QRect(0, 0, 80, 60));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(panel->grab().toImage().pixelColor(40, 30), QColor(Qt::blue));
}

} // namespace
