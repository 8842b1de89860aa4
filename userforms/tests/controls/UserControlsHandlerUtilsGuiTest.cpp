#include "controls/UserControlsHandlerUtilsGui.h"

#include "drawing/Canvas.h"
#include "runtime/ApplicationUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A 40 x 40 white image with the frame of its whole area drawn on it.
QImage framedImage(TFrameRects& Rects) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    DrawSelectionFrame(canvas, TRect{0, 0, 40, 40}, Rects, false, 0);
    canvas.SetPainter(nullptr);
    return image;
}

// The picture file below the program folder while it lives: Content, or a 10 x 10 image of Color.
// Only this test writes it (one test, so parallel test processes never meet over it).
class MarkBoxFile {
public:
    explicit MarkBoxFile(const QByteArray& Content) : MarkBoxFile() {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(Content);
    }
    explicit MarkBoxFile(QColor Color) : MarkBoxFile() {
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Color);
        picture.save(path(), "BMP");
    }
    ~MarkBoxFile() {
        QFile::remove(path());
        QDir(GetProgramFolder()).rmpath(QStringLiteral("Images/Bitmaps"));
        ResetMarkPicture();
    }

private:
    MarkBoxFile() {
        QDir(GetProgramFolder()).mkpath(QStringLiteral("Images/Bitmaps"));
        ResetMarkPicture();
    }
    static QString path() { return GetProgramFolder() + QStringLiteral("/Images/Bitmaps/MarkBox.bmp"); }
};

} // namespace

// The frame line is black along the last row and column inside; the handles are red without the
// picture file and show its pixels with it. The rectangles stored are the undrawn ones.
TEST(DrawSelectionFrame, DrawsTheLineAndTheMarkPictureInTheHandles) {
    ResetMarkPicture();
    TFrameRects rects;
    QImage image = framedImage(rects);
    EXPECT_EQ(rects, SelectionFrameRects(TRect{0, 0, 40, 40}, false, 0, false));
    EXPECT_EQ(image.pixelColor(10, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(39, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 39), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
    // The top-left handle (0, 0, 5, 5) is drawn one pixel further in; the bottom-right as computed.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(36, 36), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 5), QColor(Qt::red));
    EXPECT_EQ(MarkPicture().size(), QSize(10, 10));

    {
        const MarkBoxFile file(Qt::blue);
        image = framedImage(rects);
        EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(36, 36), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(10, 0), QColor(Qt::black));
    }
    {
        // A file that does not load leaves the picture red.
        const MarkBoxFile file(QByteArray("BM no bitmap"));
        EXPECT_EQ(framedImage(rects).pixelColor(3, 3), QColor(Qt::red));
    }
}
