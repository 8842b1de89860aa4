// The image manager's pictures of the screen and of forms. A form is pictured by the widget itself
// (QWidget::grab, which also works offscreen and where the desktop hides its windows); areas of the
// screen through QScreen::grabWindow, and a grab that brought nothing is reported and answers
// false.

#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "runtime/ProtocolManager.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace korvanta {

namespace {

// The screen's pixels in Area (global coordinates, of the screen that holds its top-left corner);
// a null image, reported, when nothing could be grabbed.
QImage imageManagerGrabScreen(const QRect& Area) {
    QScreen* screen = QGuiApplication::screenAt(Area.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QImage image;
    if (screen && Area.width() > 0 && Area.height() > 0) {
        const QRect geometry = screen->geometry();
        image =
            screen
                ->grabWindow(0, Area.x() - geometry.x(), Area.y() - geometry.y(), Area.width(), Area.height())
                .toImage();
    }
    if (image.isNull())
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TImageManager: Bildschirmbereich konnte nicht gelesen werden"));
    return image;
}

QRect imageManagerDesktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

bool imageManagerSavePng(const QImage& Image, const QString& FileName) {
    return !Image.isNull() && Image.save(FileName, "PNG");
}

QByteArray imageManagerJpeg(const QImage& Image) {
    if (Image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    return writer.write(Image.convertToFormat(QImage::Format_RGB32)) ? bytes : QByteArray();
}

// The picture into the bitmap as 24 bits; false for a null picture.
bool imageManagerTo24Bit(const QImage& Image, TBitmap& Bitmap) {
    if (Image.isNull())
        return false;
    Bitmap.SetImage(Image.convertToFormat(QImage::Format_RGB888));
    return true;
}

} // namespace

void TImageManager::PutFormImageToClipboad(QWidget* aForm) {
    if (!aForm)
        return;
    const QImage image = aForm->grab().toImage();
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void TImageManager::PutControlImageToClipboad(QWidget* aForm) {
    Q_UNUSED(aForm)
    QWidget* window = QApplication::widgetAt(QCursor::pos());
    if (!window)
        return;
    window = window->window();
    const QImage image = window->grab().toImage();
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

bool TImageManager::SaveFormRectToFile(QWidget* aForm, const QRect& aRect, const QString& aFileName) {
    if (!aForm)
        return false;
    // The rectangle in the form's coordinates, its part of the form as the form draws itself.
    const QImage image = aForm->grab(aRect).toImage();
    if (image.isNull()) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TImageManager: Formular konnte nicht gelesen werden"));
        return false;
    }
    return imageManagerSavePng(image, aFileName);
}

bool TImageManager::SaveScreenRectToFile(const QRect& aRect, const QString& aFileName) {
    return imageManagerSavePng(imageManagerGrabScreen(aRect), aFileName);
}

bool TImageManager::SaveActiveFormImageToFile(const QString& FileName) {
    try {
        TCustomForm* form = Screen().ActiveForm();
        if (!form)
            return false;
        TBitmap bitmap;
        if (!imageManagerTo24Bit(form->grab().toImage(), bitmap))
            return false;
        bitmap.SaveToFile(FileName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<TBitmap> TImageManager::SaveScreenToBitmap() {
    auto bitmap = std::make_unique<TBitmap>();
    SaveScreenToBitmap(*bitmap);
    return bitmap;
}

bool TImageManager::SaveScreenToBitmap(TBitmap& aBitmap) {
    return imageManagerTo24Bit(imageManagerGrabScreen(imageManagerDesktop()), aBitmap);
}

bool TImageManager::SaveMonitorToBitmap(TBitmap& aBitmap, int MonitorNumber) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (MonitorNumber < 0 || MonitorNumber >= screens.size())
        return false;
    const QImage image = imageManagerGrabScreen(screens[MonitorNumber]->geometry());
    if (image.isNull())
        return false;
    aBitmap.SetImage(image);
    return true;
}

QByteArray TImageManager::SaveScreenToJPeg() {
    return imageManagerJpeg(imageManagerGrabScreen(imageManagerDesktop()));
}

QByteArray TImageManager::SaveScreenRectToJPeg(const QRect& Rect) {
    // An area of the rectangle's size from the desktop's top-left corner.
    return imageManagerJpeg(imageManagerGrabScreen(QRect(imageManagerDesktop().topLeft(), Rect.size())));
}

std::unique_ptr<TBitmap> TImageManager::SaveScreen(int X1, int Y1, int X2, int Y2) {
    auto bitmap = std::make_unique<TBitmap>();
    const QImage image = imageManagerGrabScreen(QRect(X1, Y1, X2 - X1, Y2 - Y1));
    if (!image.isNull())
        bitmap->SetImage(image);
    return bitmap;
}

} // namespace korvanta
