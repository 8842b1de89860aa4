/*
 * Reads the Markdown table that says where each application picture comes from, and draws the
 * pictures that need no icon file: letter tiles and the program's mark. Reading is strict: the
 * first bad row ends it with an empty map and a message in Error, so a half-read table never gets
 * out. Both kinds of drawing go through one rounded-tile routine and differ in their colours and
 * letters.
 */
#include "PictureSources.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QRegularExpression>

namespace korvanta::imagelists {

namespace {

// The letters of a name: its capitals ("FolderYellowOpen" FY), else its first two letters.
QString tileInitials(const QString& Stem) {
    QString capitals;
    for (const QChar c : Stem)
        if (c.isUpper())
            capitals += c;
    // A single capital is not enough and falls through to the plain letters: "Save" gives "Sa",
    // not "S".
    if (capitals.size() >= 2)
        return capitals.left(2);
    QString letters;
    for (const QChar c : Stem)
        if (c.isLetterOrNumber())
            letters += c;
    // Upper case first, lower case second: "printer" gives "Pr". A stem of one letter gives one
    // letter, an empty stem none.
    return letters.left(2).toUpper().left(1) + letters.mid(1, 1).toLower();
}

bool knownSource(const QString& Source) {
    return Source == QLatin1String("frame") || Source == QLatin1String("tile") ||
           Source == QLatin1String("mark") || Source == QLatin1String("mark:yellow") ||
           Source.startsWith(QLatin1String("breeze:")) || Source.startsWith(QLatin1String("tango:"));
}

} // namespace

// Error must point to a string; it is written on failure and left alone otherwise.
QMap<QString, TPictureSource> ReadPictureSources(const QString& FileName, QString* Error) {
    QMap<QString, TPictureSource> rows;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *Error = QStringLiteral("cannot read %1").arg(FileName);
        return {};
    }
    // "| `Save.png` | frame | |": the header row and its rule have no name in backticks.
    static const QRegularExpression row(QStringLiteral("^\\|\\s*`([^`]+)`\\s*\\|([^|]*)\\|([^|]*)\\|\\s*$"));
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        const QRegularExpressionMatch match = row.match(line);
        // Headings, prose and whatever else does not fit the three-cell pattern are passed over
        // without an error.
        if (!match.hasMatch())
            continue;
        TPictureSource source;
        // The sources keep their written order, in which they are to be tried; "grey" is a flag
        // and may stand anywhere in the cell.
        for (const QString& word : match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("grey"))
                source.Grey = true;
            else if (knownSource(word))
                source.Sources << word;
            else {
                *Error = QStringLiteral("%1:%2: unknown source %3").arg(FileName).arg(lineNumber).arg(word);
                return {};
            }
        }
        source.WhyTile = match.captured(3).trimmed();
        const bool tile = source.Sources.contains(QLatin1String("tile"));
        // A cell with "grey" alone has no source and is refused. Without the test for a repeated
        // name, insert would silently replace the earlier row.
        if (source.Sources.isEmpty() || (tile && source.WhyTile.isEmpty()) || rows.contains(match.captured(1))) {
            *Error = QStringLiteral("%1:%2: a row needs a source, a tile its reason, a name one row")
                         .arg(FileName)
                         .arg(lineNumber);
            return {};
        }
        rows.insert(match.captured(1), source);
    }
    return rows;
}

namespace {

// A rounded tile of Size pixels in Colour with Letters (the first alone below 32 pixels).
QImage roundedLetterTile(const QColor& Colour, const QColor& Ink, const QString& Letters, int Size) {
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half its width lies outside the rectangle, and the
    // margin leaves room for it. At 16 pixels the margin is 1, the tile 14 wide and the pen 1; at
    // 32 they are 2, 28 and 2.
    const qreal margin = Size <= 8 ? 0.5 : Size / 16.0;
    const QRectF tile(margin, margin, Size - 2 * margin, Size - 2 * margin);
    painter.setPen(QPen(Colour.darker(150), Size <= 16 ? 1.0 : Size / 16.0));
    painter.setBrush(Colour);
    painter.drawRoundedRect(tile, Size / 5.0, Size / 5.0);
    // Smaller tiles stay blank. At 16 pixels one letter is drawn 8 pixels high; larger tiles get
    // all of Letters at two fifths of their size, 32 * 2 / 5 = 12.
    if (Size >= 16) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(Size <= 16 ? 8 : Size * 2 / 5);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Ink);
        painter.drawText(tile, Qt::AlignCenter, Size <= 16 ? Letters.left(1) : Letters);
    }
    return image;
}

} // namespace

QImage LetterTile(const QString& FileName, int Size) {
    const QString stem = QFileInfo(FileName).completeBaseName();
    // The hash only spreads names over the hues, so a name has the same colour at each size. The
    // cast matters because char may be signed: byte 128 gives hue 128 * 360 / 256 = 180, byte 255
    // gives 358, still below 360.
    const QByteArray hash = QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Md5);
    return roundedLetterTile(QColor::fromHsv(quint8(hash[0]) * 360 / 256, 150, 190), Qt::white,
                             tileInitials(stem), Size);
}

QImage ProgramMark(int Size, bool Yellow) {
    // One colour for every picture of the mark, so the connected, the greyed and the yellow one
    // read as one program's states.
    return Yellow ? roundedLetterTile(QColor(0xF2, 0xC2, 0x1B), QColor(0x5A, 0x40, 0x00), QStringLiteral("K"), Size)
                  : roundedLetterTile(QColor(0x2A, 0x9D, 0x8F), Qt::white, QStringLiteral("K"), Size);
}

} // namespace korvanta::imagelists
