#pragma once

// Comparing printed PDF pages with golden pictures: the poppler tools run as programs, and a
// difference measure that tolerates what font hinting and anti-aliasing move by a pixel.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace korvanta::test {

inline QString RunTool(const QString& Program, const QStringList& Arguments, int* ExitCode = nullptr) {
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished();
    if (ExitCode)
        *ExitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 3 x 3 box blur, the edges repeated: what a font's hinting moves by a pixel counts little.
inline QImage BlurredImage(const QImage& Source) {
    const QImage in = Source.convertToFormat(QImage::Format_RGB32);
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = in.pixel(std::clamp(x + dx, 0, in.width() - 1),
                                            std::clamp(y + dy, 0, in.height() - 1));
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            out.setPixel(x, y, qRgb(r / 9, g / 9, b / 9));
        }
    return out;
}

// The share of pixels that differ by more than 40 in a channel after blurring; 1 for another size.
inline double ImageDifference(const QImage& Actual, const QImage& Golden) {
    if (Actual.size() != Golden.size() || Actual.isNull())
        return 1.0;
    const QImage a = BlurredImage(Actual);
    const QImage g = BlurredImage(Golden);
    qsizetype off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = g.pixel(x, y);
            off += std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                   std::abs(qBlue(p) - qBlue(q)) > 40;
        }
    return double(off) / double(qsizetype(a.width()) * a.height());
}

} // namespace korvanta::test
