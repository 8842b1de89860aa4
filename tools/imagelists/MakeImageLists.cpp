// Writes the six application picture lists ("MainImageList16x16.Bin" ...) into an images folder,
// each picture in its table's order (client/ImageListTables.cpp), drawn from the source its row of
// client/images/PictureSources.md names: the frame's picture, a Breeze or Tango icon, the program's
// mark, or a letter tile where no icon fits. A name without a row, or whose icons are not
// installed, fails the build.
//
//   korvanta_make_imagelists SOURCE_DIR IMAGES_FOLDER [ICON_ROOT]
//
// ICON_ROOT holds the icon themes (/usr/share/icons: Debian's breeze-icon-theme and tango-icon-theme).
#include "ImageListTables.h"
#include "PictureSources.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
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

// The frame's bitmaps lie on fuchsia, their transparent colour; a list of PNGs needs it as alpha.
QImage fuchsiaClear(const QImage& Picture) {
    TBitmap bitmap;
    bitmap.SetImage(Picture);
    bitmap.SetTransparentColor(clFuchsia);
    bitmap.SetTransparent(true);
    return bitmap.TransparentImage();
}

QImage fitted(const QImage& Image, int Size) {
    return Image.size() == QSize(Size, Size)
               ? Image
               : Image.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage svgPicture(const QString& File, int Size) {
    QSvgRenderer renderer(File);
    if (!renderer.isValid())
        return {};
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, Size, Size));
    return image;
}

// Breeze keeps an icon in size folders ("actions/16", "actions/22"): the list's size, else the
// nearest larger, else the largest; the vector picture is drawn at the list's size either way.
QImage breezePicture(const QString& IconRoot, const QString& Icon, int Size) {
    const QString context = Icon.section(QLatin1Char('/'), 0, 0);
    const QString name = Icon.section(QLatin1Char('/'), 1);
    QList<int> sizes;
    for (const QString& folder : QDir(IconRoot + QStringLiteral("/breeze/") + context).entryList(QDir::Dirs)) {
        bool number = false;
        const int size = folder.toInt(&number);
        if (number && QFileInfo::exists(IconRoot + QStringLiteral("/breeze/%1/%2/%3.svg").arg(context).arg(size).arg(name)))
            sizes << size;
    }
    if (sizes.isEmpty())
        return {};
    std::sort(sizes.begin(), sizes.end());
    const auto larger = std::lower_bound(sizes.begin(), sizes.end(), Size);
    const int chosen = larger != sizes.end() ? *larger : sizes.back();
    return svgPicture(IconRoot + QStringLiteral("/breeze/%1/%2/%3.svg").arg(context).arg(chosen).arg(name), Size);
}

QImage tangoPicture(const QString& IconRoot, const QString& Icon, int Size) {
    const QString context = Icon.section(QLatin1Char('/'), 0, 0);
    const QString name = Icon.section(QLatin1Char('/'), 1);
    const QImage exact(IconRoot + QStringLiteral("/Tango/%1x%1/%2/%3.png").arg(Size).arg(context).arg(name));
    if (!exact.isNull())
        return exact;
    return svgPicture(IconRoot + QStringLiteral("/Tango/scalable/%1/%2.svg").arg(context).arg(name), Size);
}

QImage greyed(const QImage& Image) {
    QImage grey = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int level = qGray(line[x]);
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

// The picture of FileName at Size from the first of its sources that has one; null when none does.
QImage sourcedPicture(const QString& SourceDir, const QString& IconRoot, const imagelists::TPictureSource& Row,
                      const QString& FileName, int Size) {
    for (const QString& source : Row.Sources) {
        QImage image;
        if (source == QLatin1String("frame") && Size == 16) {
            const QString file = SourceDir + QStringLiteral("/appframe/images/16x16/") + FileName;
            image = QImage(file);
            if (file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) && !image.isNull())
                image = fuchsiaClear(image);
        } else if (source.startsWith(QLatin1String("breeze:"))) {
            image = breezePicture(IconRoot, source.mid(7), Size);
        } else if (source.startsWith(QLatin1String("tango:"))) {
            image = tangoPicture(IconRoot, source.mid(6), Size);
        } else if (source.startsWith(QLatin1String("mark"))) {
            image = imagelists::ProgramMark(Size, source == QLatin1String("mark:yellow"));
        } else if (source == QLatin1String("tile")) {
            return imagelists::LetterTile(FileName, Size);
        }
        if (!image.isNull())
            return Row.Grey ? greyed(fitted(image, Size)) : fitted(image, Size);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fputs("usage: korvanta_make_imagelists SOURCE_DIR IMAGES_FOLDER [ICON_ROOT]\n", stderr);
        return 2;
    }
    const QString iconRoot = args.size() == 4 ? args[3] : QStringLiteral("/usr/share/icons");
    QString error;
    const QMap<QString, imagelists::TPictureSource> rows =
        imagelists::ReadPictureSources(args[1] + QStringLiteral("/client/images/PictureSources.md"), &error);
    if (rows.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (const TImageListTable& table : ImageListTables()) {
        TPngImageList list;
        list.SetSize(table.Size, table.Size);
        for (const TImageListPicture& picture : table.Pictures) {
            const QString name = QString::fromUtf8(picture.FileName);
            if (!rows.contains(name)) {
                std::fprintf(stderr, "client/images/PictureSources.md has no row for %s\n", picture.FileName);
                return 1;
            }
            const QImage image = sourcedPicture(args[1], iconRoot, rows.value(name), name, table.Size);
            if (image.isNull()) {
                std::fprintf(stderr,
                             "no picture of %d pixels for %s in its sources (breeze-icon-theme and "
                             "tango-icon-theme installed?)\n",
                             table.Size, picture.FileName);
                return 1;
            }
            list.AddPng(png(image));
        }
        const QString folder = table.FolderPath(args[2]);
        const QString file = folder + QLatin1Char('/') + QLatin1String(table.FileName);
        if (!QDir().mkpath(folder) || !list.SaveToFile(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
