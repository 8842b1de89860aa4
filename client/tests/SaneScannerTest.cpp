// The scanner access: SANE's frames as pictures, and a feeder of SANE's "test" backend read until
// it is empty.
#include "SaneScanner.h"

#include "ReportRecorder.h"
#include "SaneTestBackends.h"

#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

struct SaneFrameCase {
    const char* Name;
    bool Color;
    int Depth;
    int PixelsPerLine;
    int BytesPerLine;
    QByteArray Data;
    // The pixels as 0xRRGGBB, line by line; empty for no picture.
    std::vector<QRgb> Expected;
    int Lines;
};

// Hand-made frames as a backend sends them: line art with a set bit for black, 16-bit samples in
// host order, lines padded beyond their pixels, a last line cut short.
TEST(SaneScanner, FramesBecomePictures) {
    const quint16 gray16[] = {0x1234, 0xFF01};
    const SaneFrameCase cases[] = {
        {"line art, set bits black",
         false,
         1,
         3,
         1,
         QByteArray("\xA0\x40", 2),
         {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
         2},
        {"grey, padded lines",
         false,
         8,
         2,
         3,
         QByteArray("\x10\x20\xEE\x30\x40\xEE", 6),
         {0x101010, 0x202020, 0x303030, 0x404040},
         2},
        {"grey at 16 bits",
         false,
         16,
         2,
         4,
         QByteArray(reinterpret_cast<const char*>(gray16), 4),
         {0x121212, 0xFFFFFF},
         1},
        {"colour, a cut line dropped", true, 8, 1, 3, QByteArray("\x01\x02\x03\x04\x05", 5), {0x010203}, 1},
        {"data shorter than a line", false, 8, 4, 4, QByteArray("\x01\x02", 2), {}, 0},
        {"a line shorter than its pixels", false, 8, 4, 2, QByteArray("\x01\x02\x03\x04", 4), {}, 0},
        {"colour line art", true, 1, 8, 3, QByteArray(3, '\0'), {}, 0},
    };
    for (const SaneFrameCase& c : cases) {
        const QImage image =
            TSaneScanner::ImageFromFrame(c.Color, c.Depth, c.PixelsPerLine, c.BytesPerLine, c.Data);
        if (c.Expected.empty()) {
            EXPECT_TRUE(image.isNull()) << c.Name;
            continue;
        }
        ASSERT_EQ(image.size(), QSize(c.PixelsPerLine, c.Lines)) << c.Name;
        std::vector<QRgb> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(pixels, c.Expected) << c.Name;
    }
}

// The test backend's feeder is empty after ten pages: that ends the scan without an error. A
// jammed feeder is reported and gives no page.
TEST(SaneScanner, AFeederIsReadUntilItIsEmptyAndAJamIsReported) {
    ASSERT_TRUE(SaneTestBackends("test\n"));
    TReportRecorder reports;

    TSaneScanner scanner;
    int pages = 0;
    bool done = false;
    scanner.OnAcquire = [&](TSaneScanner*, const QImage& Page) {
        EXPECT_FALSE(Page.isNull());
        ++pages;
    };
    scanner.OnSourceDisable = [&](TSaneScanner*) { done = true; };
    ASSERT_TRUE(scanner.LoadLibrary());
    ASSERT_TRUE(scanner.LoadSourceManager());
    ASSERT_EQ(scanner.SourceCount(), 2);
    EXPECT_EQ(scanner.SourceProductName(0), QStringLiteral("Noname frontend-tester"));
    EXPECT_FALSE(scanner.SelectSource(2));
    ASSERT_TRUE(scanner.SelectSource(1));
    ASSERT_TRUE(scanner.LoadSource());
    ASSERT_TRUE(scanner.SetChoice(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")));
    EXPECT_FALSE(scanner.SetChoice(QStringLiteral("source"), QStringLiteral("Kopierer")));
    ASSERT_TRUE(scanner.EnableSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_EQ(pages, 10);
    EXPECT_TRUE(reports.Reports().empty());

    done = false;
    pages = 0;
    ASSERT_TRUE(scanner.SetChoice(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED")));
    ASSERT_TRUE(scanner.EnableSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_EQ(pages, 0);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptError);
    EXPECT_TRUE(reports.Reports()[0].Text.startsWith(QStringLiteral("Scanner: ")))
        << reports.Reports()[0].Text.toStdString();
}

} // namespace

} // namespace korvanta::test
