/*
 * Computes the colour dialog's pictures and converts between colours and the texts of its
 * hexadecimal edits. The functions work from their arguments alone, so they share no state and
 * need no order of calls. The shade square and the brightness bar are worked out in doubles and
 * rounded only when a pixel or packed colour is made, which keeps rounding errors from adding up
 * along a row. A packed colour has red in its low byte while QRgb has it higher up, hence the
 * shifts and masks before pixels are written.
 */
#include "FarbauswahlImages.h"

#include <QPainter>
#include <QPolygon>

#include <array>
#include <cmath>

namespace korvanta {

namespace {

// Halves to even, as the dialog's rounding always did.
int FarbauswahlRound(double Value) {
    return int(std::nearbyint(Value));
}

QRgb FarbauswahlPixel(double Red, double Green, double Blue) {
    return qRgb(FarbauswahlRound(Red), FarbauswahlRound(Green), FarbauswahlRound(Blue));
}

TColor FarbauswahlColor(int Red, int Green, int Blue) {
    return TColor(Red | (Green << 8) | (Blue << 16));
}

} // namespace

QImage MakeGradient(TColor Color) {
    if (Color < 0)
        return {};
    QImage image(255, 256, QImage::Format_RGB32);
    std::array<double, 3> start = {double(Color & 0xFF), double((Color >> 8) & 0xFF),
                                   double((Color >> 16) & 0xFF)};
    std::array<std::array<double, 3>, 255> row;
    for (int y = 0; y < 256; ++y) {
        std::array<double, 3> step;
        // Moves each channel along the row from its right-hand value towards 255 - y. With start
        // 100 and y 55 the step is 100 / 256 = 0.39, and 255 steps end near 200.
        for (int k = 0; k < 3; ++k)
            step[k] = double(float((255 - start[k] - y) / 256));
        for (int x = 0; x < 255; ++x) {
            row[x] = x == 0 ? start : row[x - 1];
            if (y == 0 && x == 0)
                continue;
            if (y == 0 && x == 254) {
                row[x] = {255, 255, 255};
                continue;
            }
            for (int k = 0; k < 3; ++k)
                if (row[x][k] + step[k] <= 255)
                    row[x][k] += step[k];
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int i = 0; i < 255; ++i) {
            // row runs from right to left, so index 0, the colour itself at the top, becomes the
            // last pixel.
            const auto& c = row[254 - i];
            line[i] = FarbauswahlPixel(c[0], c[1], c[2]);
        }
        for (double& v : start) {
            const double fv = double(float((y + v) / 255));
            if (v - fv >= 0)
                v -= fv;
        }
    }
    return image;
}

// Six ramps, each moving one channel while the other two stay at 0 or 255. Row 85 has 252 - 6 * 42
// = 0 red and is pure blue, row 170 is pure green and row 255 red again.
TColor HueStripColor(int y) {
    if (y <= 41)
        return FarbauswahlColor(255, 0, 6 * y);
    if (y == 42)
        return FarbauswahlColor(255, 0, 253);
    if (y <= 85)
        return FarbauswahlColor(252 - 6 * (y - 43), 0, 255);
    if (y <= 127)
        return FarbauswahlColor(0, 6 * (y - 85), 255);
    if (y <= 170)
        return FarbauswahlColor(0, 255, 252 - 6 * (y - 128));
    if (y <= 212)
        return FarbauswahlColor(6 * (y - 170), 255, 0);
    return FarbauswahlColor(255, 252 - 6 * (y - 213), 0);
}

QImage MakeHueStrip(int Width) {
    QImage image(Width, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        const TColor color = HueStripColor(y);
        image.scanLine(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + Width, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    }
    return image;
}

TColor HelligkeitsColumnColor(TColor BaseColor, int Column) {
    const std::array<double, 3> base = {double(BaseColor & 0xFF), double((BaseColor >> 8) & 0xFF),
                                        double((BaseColor >> 16) & 0xFF)};
    std::array<int, 3> channel;
    for (int k = 0; k < 3; ++k) {
        // Each column adds the same step to the one before: towards white on the right, black on the left.
        const double target = Column >= 128 ? 255 : 0;
        const double step = (target - base[k]) / 128;
        double value = base[k];
        // Counts away from the middle, so column 128 adds nothing. Base 200 at column 64 takes 64
        // steps of -1.5625 and gives 100; base 0 at column 254 takes 126 steps and gives 251, just
        // short of white.
        for (int c = 128; c != Column; c += Column > 128 ? 1 : -1)
            value += step;
        channel[k] = FarbauswahlRound(value);
    }
    return FarbauswahlColor(channel[0], channel[1], channel[2]);
}

QImage MakeHelligkeitsImage(TColor BaseColor, int Height, int MarkerColumn) {
    QImage image(255, Height, QImage::Format_RGB32);
    for (int x = 0; x < 255; ++x) {
        const TColor color = HelligkeitsColumnColor(BaseColor, x);
        const QRgb pixel = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        for (int y = 0; y < Height; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = pixel;
    }
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    const int p = MarkerColumn;
    const int h = Height;
    painter.drawPolygon(QPolygon({QPoint(p, 3), QPoint(p - 3, 0), QPoint(p + 3, 0)}));
    painter.drawPolygon(QPolygon({QPoint(p, h - 4), QPoint(p - 3, h - 1), QPoint(p + 3, h - 1)}));
    return image;
}

QString ColorToHexEditText(TColor Color) {
    return QStringLiteral("%1").arg(quint32(Color), 6, 16, QLatin1Char('0')).toUpper();
}

QString ColorToHexWebEditText(TColor Color) {
    return QStringLiteral("%1%2%3")
        .arg(Color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor ColorFromHexEditText(const QString& Text) {
    bool ok = false;
    const uint value = Text.trimmed().toUInt(&ok, 16);
    return ok ? TColor(value) : 0;
}

TColor ColorFromHexWebEditText(const QString& Text) {
    // Swaps the pairs into stored order: "FF8000" becomes "0080FF", which is red 255, green 128,
    // blue 0.
    return ColorFromHexEditText(Text.mid(4, 2) + Text.mid(2, 2) + Text.left(2));
}

} // namespace korvanta
