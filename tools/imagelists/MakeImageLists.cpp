// Writes the six application picture lists ("MainImageList16x16.Bin" ...) into an images folder,
// each picture in its table's order (client/ImageListTables.cpp): the artwork of the source tree
// where there is a file of that name, else a picture drawn here (a tile in a colour of its own
// with the name's first letters).
//
//   korvanta_make_imagelists SOURCE_DIR IMAGES_FOLDER
//
// Artwork is looked for in SOURCE_DIR/client/images/<size>x<size>/, and for the 16-pixel list also
// in SOURCE_DIR/appframe/images/16x16/ (the frame's shipped pictures).
#include "ImageListTables.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

using namespace korvanta;

namespace {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The letters of a name: its capitals ("FolderYellowOpen" FY), else its first two letters.
QString initials(const QString& stem) {
    QString capitals;
    for (const QChar c : stem)
        if (c.isUpper())
            capitals += c;
    if (capitals.size() >= 2)
        return capitals.left(2);
    QString letters;
    for (const QChar c : stem)
        if (c.isLetterOrNumber())
            letters += c;
    return letters.left(2).toUpper().left(1) + letters.mid(1, 1).toLower();
}

QImage drawn(const QString& fileName, int size) {
    const QString stem = QFileInfo(fileName).completeBaseName();
    const QByteArray hash = QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Md5);
    const QColor colour = QColor::fromHsv(quint8(hash[0]) * 360 / 256, 150, 190);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size <= 8 ? 0.5 : size / 16.0;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(colour.darker(150), size <= 16 ? 1.0 : size / 16.0));
    painter.setBrush(colour);
    painter.drawRoundedRect(tile, size / 5.0, size / 5.0);
    if (size >= 16) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size <= 16 ? 8 : size * 2 / 5);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, size <= 16 ? initials(stem).left(1) : initials(stem));
    }
    return image;
}

// The frame's bitmaps lie on fuchsia, their transparent colour; a list of PNGs needs it as alpha.
QImage fuchsiaClear(const QImage& Picture) {
    TBitmap bitmap;
    bitmap.SetImage(Picture);
    bitmap.SetTransparentColor(clFuchsia);
    bitmap.SetTransparent(true);
    return bitmap.TransparentImage();
}

QImage artwork(const QString& sourceDir, const TImageListTable& table, const QString& fileName) {
    const QString sizeFolder = QStringLiteral("%1x%1").arg(table.Size);
    QStringList candidates{sourceDir + QStringLiteral("/client/images/") + sizeFolder + QLatin1Char('/') +
                           fileName};
    if (table.Size == 16)
        candidates << sourceDir + QStringLiteral("/appframe/images/16x16/") + fileName;
    for (const QString& candidate : candidates) {
        QImage image(candidate);
        if (candidate.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            image = fuchsiaClear(image);
        if (!image.isNull())
            return image.size() == QSize(table.Size, table.Size)
                       ? image
                       : image.scaled(table.Size, table.Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return drawn(fileName, table.Size);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: korvanta_make_imagelists SOURCE_DIR IMAGES_FOLDER\n", stderr);
        return 2;
    }
    for (const TImageListTable& table : ImageListTables()) {
        TPngImageList list;
        list.SetSize(table.Size, table.Size);
        for (const TImageListPicture& picture : table.Pictures)
            list.AddPng(png(artwork(args[1], table, QLatin1String(picture.FileName))));
        const QString folder = table.FolderPath(args[2]);
        const QString file = folder + QLatin1Char('/') + QLatin1String(table.FileName);
        if (!QDir().mkpath(folder) || !list.SaveToFile(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
