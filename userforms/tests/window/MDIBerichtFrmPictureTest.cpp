// A form's picture turned and made transparent: as the form window shows it (over the window's
// checkerboard) and as a print template prints the control (over the paper), probed by pixels.
#include "DesignerTestSupport.h"

#include "MetricImage.h"
#include "controls/ImageEx.h"
#include "holders/UserImageObj.h"
#include "model/UserControls.h"
#include "window/MDIBerichtFrm.h"

#include "FileRegistry.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "core/Timer.h"
#include "print/Reports.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"

#include <QBuffer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// 40 x 20: the left half red, the right half blue.
QByteArray mdiPictureBitmapBytes() {
    TBitmap32 bitmap;
    bitmap.SetSize(40, 20);
    bitmap.FillRectS(0, 0, 20, 20, 0xFFFF0000);
    bitmap.FillRectS(20, 0, 40, 20, 0xFF0000FF);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(stream);
    return stream.data();
}

// The channel of Over laid at Alpha (0..255) over Ground, as the drawing blends.
int mdiPictureBlend(int Over, int Ground, int Alpha) {
    return (Over * Alpha + Ground * (255 - Alpha)) / 255;
}

class MDIBerichtFrmPictureTest : public TDesignerTest, protected TMetricImage {
protected:
    void SetUp() override {
        TDesignerTest::SetUp();
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Wundbild"));
        TUserControl* node = userForm.UserControls()->Add();
        node->SetObjType(otImage);
        holder = static_cast<TUserImageObj*>(node->O());
        holder->SetName(AnsiString("Image1"));
        holder->SetLeft(10);
        holder->SetTop(10);
        holder->SetWidth(100);
        holder->SetHeight(100);
        holder->SetBindToFile(false);
        holder->SetImageString(mdiPictureBitmapBytes());
        holder->SetRotation(90);
        holder->SetTransparenz(50);
    }
    void TearDown() override {
        End();
        delete window.data();
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
        TDesignerTest::TearDown();
    }

    TImageEx* start() {
        window = new TfrmMDIBericht(nullptr, &userForm);
        window->Show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 2000));
        return qobject_cast<TImageEx*>(holder->GetControl());
    }

    QTemporaryDir dir;
    QString savedRegistryFolder;
    QPointer<TfrmMDIBericht> window;
    TUserImageObj* holder = nullptr;
};

} // namespace

TEST_F(MDIBerichtFrmPictureTest, TheWindowShowsThePictureTurnedAndHalfTransparentOverItsCheckerboard) {
    TImageEx* image = start();
    ASSERT_NE(image, nullptr);
    // The stored picture stays as loaded; the view shows it a quarter turn clockwise, 20 x 40.
    EXPECT_EQ(image->Bitmap()->Width(), 40);
    EXPECT_EQ(image->ShownBitmap().Width(), 20);
    EXPECT_EQ(image->ShownBitmap().Height(), 40);
    const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int alpha = 128; // 50 % transparency
    // Top half red (the picture's left half), over the grey first square of the checkerboard.
    const QColor red = shown.pixelColor(2, 5);
    EXPECT_NEAR(red.red(), mdiPictureBlend(255, 0xF5, alpha), 2);
    EXPECT_NEAR(red.green(), mdiPictureBlend(0, 0xF5, alpha), 2);
    // Bottom half blue, over a white square.
    const QColor blue = shown.pixelColor(2, 30);
    EXPECT_NEAR(blue.blue(), mdiPictureBlend(255, 0xFF, alpha), 2);
    EXPECT_NEAR(blue.red(), mdiPictureBlend(0, 0xFF, alpha), 2);
    // Beside the turned picture only the checkerboard.
    EXPECT_EQ(shown.pixelColor(30, 5), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(2, 50), QColor(0xF5, 0xF5, 0xF5));

    // Read back, the holder keeps the unturned picture, so the next opening turns it once only.
    const QByteArray stored = holder->ImageString();
    holder->CopyControlToSelf();
    EXPECT_EQ(holder->ImageString(), stored);
    EXPECT_EQ(holder->Rotation(), 90);
    EXPECT_EQ(holder->Transparenz(), 50);

    // Three quarter turns put the red half at the bottom; opaque again, the red is pure.
    image->SetRotation(270);
    image->SetTransparenz(0);
    const QImage turned = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(turned.pixelColor(2, 30), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(2, 5), QColor(Qt::blue));
}

TEST_F(MDIBerichtFrmPictureTest, OtherAnglesTurnAboutTheCentreWithTransparentCorners) {
    holder->SetRotation(45);
    holder->SetTransparenz(0);
    TImageEx* image = start();
    ASSERT_NE(image, nullptr);
    const TBitmap32& shown = image->ShownBitmap();
    // The bounding box of a 40 x 20 picture turned by 45 degrees: about 42.4 x 42.4.
    EXPECT_NEAR(shown.Width(), 43, 1);
    EXPECT_NEAR(shown.Height(), 43, 1);
    EXPECT_EQ(shown.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(AlphaComponent(shown.PixelS(1, 1)), 0);
    EXPECT_EQ(AlphaComponent(shown.PixelS(shown.Width() / 2, shown.Height() / 2)), 255);
    // Out of range values are held: beyond 100 % nothing of the picture shows.
    image->SetRotation(0);
    image->SetTransparenz(150);
    EXPECT_EQ(image->ShownBitmap().MasterAlpha(), 0);
    image->SetTransparenz(-20);
    EXPECT_EQ(&image->ShownBitmap(), image->Bitmap());
}

TEST_F(MDIBerichtFrmPictureTest, APrintTemplatePrintsThePictureAsTheWindowShowsIt) {
    ASSERT_NE(start(), nullptr);
    graphics::TReports reports;
    reports.ReferenceForm = window;
    graphics::TReport* report = reports.Add();
    report->PageNumber = 1;
    graphics::TReportObjItem* item = report->ReportObjItems()->Add();
    item->SetReportObjType(graphics::TReportObjType::ReportObjTypeControl);
    auto* obj = static_cast<graphics::TReportControlObj*>(item->CustomReportObj());
    obj->SetControlName("Image1");

    // One pixel per 0.1 mm: the turned picture stretched into 20 x 40 mm, over white paper.
    BeginImage(300, 500);
    report->Dc = ObjectRegistry().IdOf(&canvas);
    report->SetMetricMapping();
    TRect r{0, 0, 200, 400};
    report->PrintControl(obj, r, report);
    End();
    const int alpha = 128;
    const QColor red = image.pixelColor(100, 100);
    EXPECT_EQ(red.red(), 255);
    EXPECT_NEAR(red.green(), mdiPictureBlend(0, 255, alpha), 2);
    const QColor blue = image.pixelColor(100, 300);
    EXPECT_EQ(blue.blue(), 255);
    EXPECT_NEAR(blue.red(), mdiPictureBlend(0, 255, alpha), 2);
    EXPECT_EQ(image.pixelColor(250, 100), QColor(Qt::white));
}

} // namespace korvanta::test
