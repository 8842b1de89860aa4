// The print layout's stand-in: a new layout's block in golden bytes from the layout's table, a
// foreign block kept byte for byte, and the XML form's empty element.

#include "PrintReport.h"

#include "ReportRecorder.h"
#include "stream/StreamableXML.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Little-endian fields, written as the table lists them.
struct TPrintReportGolden {
    QByteArray Bytes;
    // Takes a qint64 so that stream positions and Qt sizes pass without a cast at the call; the
    // low 32 bits are what gets written.
    TPrintReportGolden& I32(qint64 Value) {
        char b[4];
        qToLittleEndian(qint32(Value), b);
        // The explicit length is needed: b has no terminator and often holds zero bytes, at which
        // append(b) would stop.
        Bytes.append(b, 4);
        return *this;
    }
    TPrintReportGolden& F64(double Value) {
        char b[8];
        qToLittleEndian(Value, b);
        Bytes.append(b, 8);
        return *this;
    }
    TPrintReportGolden& Text(const QString& Value) {
        // The count is in UTF-16 units, not bytes, and nothing ends the text: "ä" becomes a count
        // of 1 and then E4 00, an empty text just four zero bytes.
        I32(Value.size());
        for (const QChar c : Value)
            Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return *this;
    }
};

// The empty layout at stream position Start, with the box's GUID.
QByteArray emptyLayoutAt(qint64 Start, const QByteArray& GUID) {
    TPrintReportGolden g;
    // These fields take 4 + 4 + 3 * 4 + 3 * 4 = 32 bytes, which is why the box begins at 32. End
    // positions carry Start because they are absolute in the stream; the other values stay the
    // same wherever the block lies.
    g.I32(Start + 456).I32(0).Text({}).Text({}).Text({}).I32(0).I32(0).I32(1);
    // The box "Auswahlrahmen" from 32 to 280, its fill from 200 to 220.
    g.I32(Start + 280).I32(0).I32(32);
    // Appended raw at offset 44, after three more integers; the test cuts the GUID out of the
    // saved bytes at the same place.
    g.Bytes.append(GUID);
    g.Text(QStringLiteral("Auswahlrahmen"))
        .Text(QStringLiteral("Zum Auswählen von Teilbereichen oder Objekten"));
    g.I32(Start + 220).I32(0).I32(0x008000).I32(0).I32(0);
    g.I32(0x7FFF0000)
        .I32(80)
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0)
        .F64(0)
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0)
        .I32(0);
    g.I32(0).F64(1.0).I32(2100).I32(2970);
    for (int i = 0; i < 10; ++i)
        g.I32(0);
    g.I32(0xFFFFFF).I32(0).I32(0).Text({}).I32(1).I32(100).I32(100).I32(100).I32(100).I32(0).I32(0).Text({});
    g.I32(0).I32(0).I32(0).I32(0).I32(0);
    // Head row from 408 to 428, feed row from 428 to 448.
    g.I32(Start + 428).I32(0).I32(0).I32(70).I32(1);
    g.I32(Start + 448).I32(0).I32(0).I32(70).I32(1);
    g.Text({}).I32(600);
    return g.Bytes;
}

// Puts Before filler bytes ahead of the block and cuts them off again, so that a test can see
// which fields move with the stream position. A failed save is recorded, but the bytes written so
// far still come back.
QByteArray savedPrintReport(TPrintReport& Report, int Before = 0) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(QByteArray(Before, 'x'));
    EXPECT_TRUE(Report.SaveToStream(buffer));
    return buffer.data().mid(Before);
}

TEST(PrintReport, ANewLayoutWritesTheEmptyLayoutsBlock) {
    TPrintReport report;
    const QByteArray saved = savedPrintReport(report);
    ASSERT_EQ(saved.size(), 456);
    // The GUID cannot be known beforehand, so it is taken from the saved block and set into the
    // golden one. fromHex skips characters that are not hex digits, so a result shorter than 16
    // bytes shows a malformed GUID.
    const QByteArray guid = saved.mid(44, 32);
    EXPECT_TRUE(QByteArray::fromHex(guid).size() == 16) << guid.toStdString();
    EXPECT_EQ(saved, emptyLayoutAt(0, guid));
    EXPECT_EQ(savedPrintReport(report, 100), emptyLayoutAt(100, guid)) << "positions follow the block";
    EXPECT_EQ(savedPrintReport(report), saved) << "the same box every time";
}

TEST(PrintReport, AForeignBlockPassesThroughUnchanged) {
    // Another program's layout: pages, objects and fields this stand-in does not know.
    QByteArray foreign = emptyLayoutAt(0, QByteArray(32, 'A'));
    foreign.append("more data of a newer layout", 27);
    // The first field must name the block's new end, 456 + 27 = 483; with the old value the added
    // text would lie outside the block.
    qToLittleEndian(qint32(foreign.size()), foreign.data());
    QBuffer buffer;
    buffer.setData(foreign + QByteArray("next", 4));
    buffer.open(QIODevice::ReadOnly);
    TPrintReport report;
    ASSERT_TRUE(report.LoadFromStream(buffer));
    // Stopping at 483, before "next", shows that loading goes by the block's end position and
    // leaves the following data to the next reader.
    EXPECT_EQ(buffer.pos(), foreign.size());
    EXPECT_EQ(savedPrintReport(report), foreign);
    TPrintReport copy;
    copy.Assign(&report);
    EXPECT_EQ(savedPrintReport(copy), foreign);
}

TEST(PrintReport, ADamagedBlockIsRefusedAndTheLayoutKept) {
    TPrintReport report;
    const QByteArray before = savedPrintReport(report);
    korvanta::test::TReportRecorder reports;
    // An end of 2 lies inside the end field itself, and 5000 lies past the 456 bytes there are.
    for (const qint32 end : {2, 5000}) {
        QByteArray damaged = before;
        qToLittleEndian(end, damaged.data());
        QBuffer buffer;
        buffer.setData(damaged);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(report.LoadFromStream(buffer)) << end;
        EXPECT_EQ(savedPrintReport(report), before) << end;
    }
}

TEST(PrintReport, TheXMLFormIsAnEmptyElement) {
    TXMLLibEx xml;
    xml.SetRoot(std::make_unique<TXMLNode>("root"));
    // Without the header the expected string holds nothing but the root and the layout's element.
    xml.Options().WriteXMLHeader = false;
    TPrintReport report;
    ASSERT_TRUE(report.SaveToXML(&xml, xml.Root()));
    EXPECT_EQ(QString::fromUtf8(xml.ToString()), QStringLiteral("<root>  <TPrintReport /></root>"));
}

} // namespace
