/*
 * Keeps one shared picture list for the program and paints single pictures of it, or of another
 * list, onto a painter. DrawProgramPicture fetches the shared list and leaves the work to
 * DrawListPicture, which first draws into an image of its own and swaps the transparent colour
 * there. The drop-down button comes from the widget's style and needs no list.
 */
#include "ProgramImageList.h"

#include "FormManager.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace korvanta {

namespace {

// The QPointer turns null by itself when the list is destroyed, so ImageList16x16 then hands out
// null and not a dangling pointer.
QPointer<TCustomImageList>& programImageList() {
    static QPointer<TCustomImageList> list;
    return list;
}

} // namespace

TCustomImageList* ImageList16x16() {
    return programImageList();
}

void SetImageList16x16(TCustomImageList* List) {
    programImageList() = List;
    // The bottom bars of the dialogs whose actions name pictures of it without a list of their own
    // (the form manager's pointer lets go of a list that goes).
    if (List)
        FormManager().ProgramImages = List;
}

bool DrawProgramPicture(QPainter& Painter, QPoint At, int Index, TColor Background) {
    return DrawListPicture(Painter, ImageList16x16(), At, Index, Background);
}

bool DrawListPicture(QPainter& Painter, const TCustomImageList* List, QPoint At, int Index,
                     TColor Background) {
    if (!List || Index < 0 || Index >= List->Count() || List->Width() < 1 || List->Height() < 1)
        return false;
    QImage image(List->Width(), List->Height(), QImage::Format_RGB32);
    // Magenta shows through wherever the picture paints nothing. If the bottom-right corner is
    // such a place, magenta becomes the colour replaced below.
    image.fill(QColor(0xFF, 0x00, 0xFF));
    {
        // The block ends this painter before the image's pixels are read and changed.
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        List->Draw(canvas, 0, 0, Index);
        canvas.ReleasePainter();
    }
    const QRgb transparent = image.pixel(image.width() - 1, image.height() - 1);
    const QRgb background = ToQColor(Background).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, background);
    Painter.drawImage(At, image);
    return true;
}

void DrawComboDropDownButton(QPainter& Painter, const QWidget& Widget, const QRect& Rect, bool Hot,
                             bool Enabled) {
    QStyleOption option;
    option.initFrom(&Widget);
    option.rect = Rect;
    option.state = Enabled ? QStyle::State_Enabled : QStyle::State_None;
    if (Hot && Enabled) {
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        Widget.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &Painter, &Widget);
    }
    // The arrow keeps 3 pixels from each side: a 17 x 17 Rect leaves it 11 x 11.
    option.rect = Rect.adjusted(3, 3, -3, -3);
    Widget.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &Painter, &Widget);
}

} // namespace korvanta
