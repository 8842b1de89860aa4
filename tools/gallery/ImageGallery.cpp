/*
 * Draws two scenes from the picture files in the source tree: a form of bitmap buttons and a strip
 * showing the whole image list. Both load the files through galleryLoadPictures, which can also
 * return the file names in load order. That order ties the scenes together: the position of a name
 * serves as the index of its picture, so a picture is looked up by file name and not by a fixed
 * number.
 */
#include "Gallery.h"

#include "BitBtnEx.h"
#include "ImageManagerUtils.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "widgets/Label.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

namespace korvanta::gallery {

namespace {

// The program's shipped 16-pixel pictures, in name order.
QDir galleryImagesFolder() {
    return QDir(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16"));
}

// Pictures are added to List in the sorted order of the files, and Names, if given, receives the
// same order. Callers use a position in Names as an image index, which holds only if List starts
// empty and each file adds exactly one picture.
void galleryLoadPictures(TPngImageList& List, QStringList* Names = nullptr) {
    const QDir folder = galleryImagesFolder();
    const QStringList names = folder.entryList({QStringLiteral("*.png"), QStringLiteral("*.bmp")},
                                               QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // Starts at -1 for each file, so no index is carried over from the picture before.
        int index = -1;
        ImageManager().LoadBitmapInImageList(folder.filePath(name), &List, index, clFuchsia, -1);
    }
    if (Names)
        *Names = names;
}

// Every kind of bitmap button, bottom-bar buttons with a list picture (one disabled), one with
// only its glyph strip and one whose index lies outside the list.
std::unique_ptr<QWidget> GalleryBitButtons() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("bitbtn"));
    form->SetClientWidth(560);
    form->SetClientHeight(200);
    auto* list = new TPngImageList(form.get());
    QStringList names;
    galleryLoadPictures(*list, &names);
    using K = vcl::TBitBtnKind;
    const K kinds[] = {K::bkOK,    K::bkCancel, K::bkHelp,  K::bkYes,    K::bkNo,
                       K::bkClose, K::bkAbort,  K::bkRetry, K::bkIgnore, K::bkAll};
    // Five buttons to a row: i = 7 gives column 2 and row 1, so left 12 + 2 * 108 = 228 and top 12
    // + 40 = 52. The bound must match the length of kinds.
    for (int i = 0; i < 10; ++i) {
        auto* button = GalleryPlace<TBitBtn>(*form, *form, {12 + (i % 5) * 108, 12 + (i / 5) * 40, 100, 30});
        button->SetKind(kinds[i]);
    }
    // Gives a button both picture sources, the list with an index and a glyph strip drawn from
    // that same list picture; the callers below then take one away or change it. A name that isn't
    // found yields index -1. The lefts step by 132, the width of 124 plus a gap of 8.
    const auto bottomBarButton = [&](int Left, const QString& Caption, const QString& Picture) {
        auto* button = GalleryPlace<TBitBtnEx>(*form, *form, {Left, 112, 124, 30}, Caption);
        button->SetImageList(list);
        button->SetImageIndex(int(names.indexOf(Picture)));
        TBitmap strip;
        ImageManager().DrawImageListBitmapToBitBtn(&strip, list, button->ImageIndex());
        button->SetNumGlyphs(4);
        button->SetGlyph(&strip);
        return button;
    };
    bottomBarButton(12, QStringLiteral("&Speichern"), QStringLiteral("Save.png"));
    bottomBarButton(144, QStringLiteral("&Drucken"), QStringLiteral("Print.png"))->SetEnabled(false);
    auto* stripOnly = bottomBarButton(276, QStringLiteral("&Löschen"), QStringLiteral("Delete.png"));
    // Taken away only after the strip was drawn from the list, so the glyph is all this button has
    // left.
    stripOnly->SetImageList(nullptr);
    auto* outside = bottomBarButton(408, QStringLiteral("Ohne Bild"), QStringLiteral("Save.png"));
    // Set after the strip was made, so the glyph still comes from Save.png while the index points
    // past the list.
    outside->SetImageIndex(999);
    GalleryPlace<TLabel>(
        *form, *form, {12, 152, 540, 40},
        QStringLiteral("Listenbild, Listenbild gesperrt, nur Glyph-Streifen, Index außerhalb der "
                       "Liste"));
    return form;
}

// The shipped pictures as an image list: each picture with its name below, greyed in a second row,
// and two bullets with a number written into them (which turns the rest of a picture white, so the
// strip lies on grey).
class GalleryImageStrip : public QWidget {
public:
    GalleryImageStrip() {
        galleryLoadPictures(m_List, &m_Names);
        // The number is drawn into the list's own picture, so it shows in both the normal and the
        // greyed row. The pictures must be loaded first, since the index comes from m_Names.
        ImageManager().DrawValueInPngImageList(&m_List,
                                               int(m_Names.indexOf(QStringLiteral("Bullet_ball_green.png"))),
                                               QStringLiteral("7"), clBlack, 7);
        ImageManager().DrawValueInPngImageList(&m_List,
                                               int(m_Names.indexOf(QStringLiteral("Bullet_ball_red.png"))),
                                               QStringLiteral("12"), clBlack, 6);
        setAutoFillBackground(true);
        // Rounds up so that a last, partly filled row gets its space: 30 pictures give (30 + 11) /
        // 12 = 3 rows and a height of 3 * 96 + 16 = 304.
        const int rows = (m_List.Count() + StripColumns - 1) / StripColumns;
        resize(StripColumns * StripCellWidth + 24, rows * StripRowHeight + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xD8, 0xD8, 0xD8));
        TCanvas canvas;
        // The canvas draws through this painter, so list pictures and names land on the same
        // widget; it is detached again at the end, before either goes out of scope.
        canvas.SetPainter(&painter);
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        for (int i = 0; i < m_List.Count(); ++i) {
            // Picture 14 sits in column 2, row 1: x = 12 + 128 = 140 and y = 8 + 96 = 104. Its 16
            // pixels are centred in the cell at 140 + 24 = 164, with the greyed copy at 126 and
            // the name from 146.
            const int x = 12 + (i % StripColumns) * StripCellWidth;
            const int y = 8 + (i / StripColumns) * StripRowHeight;
            const int picture = x + (StripCellWidth - 16) / 2;
            m_List.Draw(canvas, picture, y, i, true);
            m_List.Draw(canvas, picture, y + 22, i, false);
            painter.setPen(Qt::black);
            painter.drawText(QRect(x, y + 42, StripCellWidth - 2, StripRowHeight - 44),
                             Qt::AlignHCenter | Qt::TextWordWrap, breakableName(m_Names.value(i)));
        }
        canvas.SetPainter(nullptr);
    }

private:
    static constexpr int StripColumns = 12;
    static constexpr int StripCellWidth = 64;
    static constexpr int StripRowHeight = 96;

    // A name may break after an underscore and before a capital that follows a small letter
    // ("Bullet_ball_green", "FixedFirstColumn"), not inside a word.
    static QString breakableName(const QString& File) {
        const QString name = QFileInfo(File).completeBaseName();
        QString result;
        for (qsizetype i = 0; i < name.size(); ++i) {
            // The break mark is a zero-width space, which word wrap can use without showing
            // anything. "FixedFirstColumn" gets one before "First" and one before "Column"; a
            // capital after an underscore gets no second mark, as the underscore isn't a small
            // letter. The test for i > 0 keeps the look back inside the name.
            if (i > 0 && name[i].isUpper() && name[i - 1].isLower())
                result += QChar(0x200B);
            result += name[i];
            if (name[i] == u'_')
                result += QChar(0x200B);
        }
        return result;
    }

    // Runs parallel to m_Names: entry i of one belongs to entry i of the other.
    TPngImageList m_List;
    QStringList m_Names;
};

} // namespace

std::vector<TGalleryEntry> ImageGalleryEntries() {
    // Each scene is built when its function is called, not when this list is made.
    return {{QStringLiteral("bitbtn"), [] { return GalleryBitButtons(); }},
            {QStringLiteral("imagelist"), [] { return std::make_unique<GalleryImageStrip>(); }}};
}

} // namespace korvanta::gallery
