// The print layout's model: a new layout's block and its parts in golden bytes, a full layout's
// round trip, older and unreadable blocks kept byte for byte, and the headless queries.

#include "print/PrintReport.h"
#include "StoredBytes.h"

#include "ReportRecorder.h"
#include "stream/StreamableXML.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using korvanta::TPrintReport;

// Little-endian fields, written as the table lists them.
struct TPrintReportGolden {
    QByteArray Bytes;
    // Value is qint64 so that sizes and stream positions pass in without a cast; it must fit 32
    // bits, as only the low four bytes are stored. Returning the object lets a row of fields be
    // chained in stored order.
    TPrintReportGolden& I32(qint64 Value) {
        char b[4];
        qToLittleEndian(qint32(Value), b);
        Bytes.append(b, 4);
        return *this;
    }
    TPrintReportGolden& F64(double Value) {
        char b[8];
        qToLittleEndian(Value, b);
        Bytes.append(b, 8);
        return *this;
    }
    // The length prefix counts bytes here, one per character.
    TPrintReportGolden& Ansi(const QByteArray& Value) {
        I32(Value.size());
        Bytes.append(Value);
        return *this;
    }
    // The length prefix counts UTF-16 units, not bytes: 13 characters take 4 + 26 bytes, and an
    // empty text is four zero bytes alone.
    TPrintReportGolden& Text(const QString& Value) {
        I32(Value.size());
        for (const QChar c : Value)
            Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return *this;
    }
};

// The empty layout at stream position Start, with the box's GUID. The model stores the box's name
// and description in 8 bits; layouts written before it had them in UTF-16.
QByteArray emptyLayoutAt(qint64 Start, const QByteArray& GUID, bool WideBoxTexts = false) {
    const QString name = QStringLiteral("Auswahlrahmen");
    const QString description = QStringLiteral("Zum Auswählen von Teilbereichen oder Objekten");
    // 8-bit texts save one byte per character, 13 + 45 = 58, and every end position below lies
    // behind them. The numbers 456, 280, 220, 428 and 448 are those of the wide form; the model's
    // own block therefore ends at 456 - 58 = 398.
    const qint64 shift = WideBoxTexts ? 0 : -(name.size() + description.size());
    TPrintReportGolden g;
    // A block opens with the stream position where it ends, counted from the start of the stream
    // and not of the block, hence Start in each of them.
    g.I32(Start + 456 + shift).I32(0).Text({}).Text({}).Text({}).I32(0).I32(0).I32(1);
    // The box is a block nested in the layout's: in the wide form it runs from 32 to 280 and holds
    // a smaller one from 200 to 220. A field added or removed here moves each end position behind
    // it.
    g.I32(Start + 280 + shift).I32(0).I32(32);
    g.Bytes.append(GUID);
    if (WideBoxTexts)
        g.Text(name).Text(description);
    else
        g.Ansi(name.toLatin1()).Ansi(description.toLatin1());
    g.I32(Start + 220 + shift).I32(0).I32(0x008000).I32(0).I32(0);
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
    // The two bands, 20 bytes each: end position, 0, not visible, 70 high, from page 1 on.
    g.I32(Start + 428 + shift).I32(0).I32(0).I32(70).I32(1);
    g.I32(Start + 448 + shift).I32(0).I32(0).I32(70).I32(1);
    g.Text({}).I32(600);
    return g.Bytes;
}

// Loads a block that starts at position 0 and returns what Report then saves. The four bytes
// behind the block stand for whatever follows it in a stream: the load has to stop right before
// them. Report stays with the caller for further checks.
QByteArray loadedAndSaved(const QByteArray& Bytes, TPrintReport& Report) {
    QBuffer buffer;
    buffer.setData(Bytes + QByteArray("next", 4));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Report.LoadFromStream(buffer));
    EXPECT_EQ(buffer.pos(), Bytes.size());
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Report.SaveToStream(out));
    return out.data();
}

// Before puts that many filler bytes in front, so the block is written at a later stream position;
// they are cut off again from the result.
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
    // An ASSERT, because the GUID is cut out at a fixed offset next.
    ASSERT_EQ(saved.size(), 398);
    // Eleven fields of four bytes come before the GUID, which puts it at 44. It is taken from the
    // saved bytes and handed to the expected block, so the comparison below cannot check it; the
    // next line does, as 32 hex digits decode to 16 bytes.
    const QByteArray guid = saved.mid(44, 32);
    EXPECT_TRUE(QByteArray::fromHex(guid).size() == 16) << guid.toStdString();
    EXPECT_EQ(saved.toHex(' '), emptyLayoutAt(0, guid).toHex(' '));
    // The same report saved behind 100 bytes: its outer end position becomes 498 while its length
    // stays 398, and the GUID does not change between saves.
    EXPECT_EQ(savedPrintReport(report, 100), emptyLayoutAt(100, guid)) << "positions follow the block";
}

TEST(PrintReport, BandsAndPagesAreStoredAsHandWrittenBlocks) {
    korvanta::THeadRow head;
    head.SetVisible(true);
    head.SetHeight(90);
    head.SetAbSeite(2);
    // Five fields of four bytes, so the block ends at 20: end, 0, visible, height, first page.
    const QByteArray headBytes = korvanta::test::Int32LE(20) + korvanta::test::Int32LE(0) +
                                 korvanta::test::Int32LE(1) + korvanta::test::Int32LE(90) +
                                 korvanta::test::Int32LE(2);
    EXPECT_EQ(head.SaveToString().bytes().toHex(' '), headBytes.toHex(' '));

    korvanta::TPrintPage page;
    page.SetOrientation(korvanta::TPrinterOrientation::poLandscape);
    page.SetSimpleRotate(korvanta::TSimpleRotate::rot270);
    page.SetFlipVert(true);
    page.SetScale(0.5);
    page.SetScrollY(-7);
    TPrintReportGolden g;
    // End, IntegerA, Orientation, SimpleRotate, FlipHorz, FlipVert, Scale, ScrollX, ScrollY.
    g.I32(40).I32(0).I32(1).I32(3).I32(0).I32(1).F64(0.5).I32(0).I32(-7);
    EXPECT_EQ(page.SaveToString().bytes().toHex(' '), g.Bytes.toHex(' '));
}

TEST(PrintReport, AFullLayoutRoundTrips) {
    TPrintReport report;
    report.SetName(QStringLiteral("Befund"));
    report.SetPassword(QStringLiteral("geheim"));
    report.SetOrientationAll(korvanta::TPrinterOrientation::poLandscape);
    report.SetStartRunY(12);
    report.HeadRow()->SetVisible(true);
    report.FeedRow()->SetAbSeite(3);
    for (int i = 0; i < 3; ++i)
        report.PrintPages()->Add()->SetScrollX(10 * i);
    // One object of each kind, spread over the three pages by kind % 3. The range counts on goText
    // and goRepeater enclosing the 15 kinds expected below; a kind added between them changes that
    // count.
    for (int kind = int(korvanta::TGraficObjTyp::goText); kind <= int(korvanta::TGraficObjTyp::goRepeater);
         ++kind) {
        korvanta::TGraficObj* obj = report.GraficObjs()->AddObject(korvanta::TGraficObjTyp(kind), false);
        obj->SetPageNumber(kind % 3);
    }
    const QByteArray first = savedPrintReport(report);
    TPrintReport loaded;
    EXPECT_EQ(loadedAndSaved(first, loaded).toHex(' '), first.toHex(' '));
    EXPECT_EQ(loaded.PrintPages()->Count(), 3);
    EXPECT_EQ(loaded.PrintPages()->Items(2)->ScrollX(), 20);
    EXPECT_EQ(loaded.GraficObjs()->Count(), 15);
    EXPECT_EQ(loaded.Password(), QStringLiteral("geheim"));
    // Nothing was kept aside, so the equal bytes above were written by the model from what it had
    // read and are not a stored copy.
    EXPECT_TRUE(loaded.KeptBlock().isEmpty());

    TPrintReport copy;
    // Assign has to carry over the mark box's GUID too, or the copy's bytes would differ.
    copy.Assign(&loaded);
    EXPECT_EQ(savedPrintReport(copy), first);
}

TEST(PrintReport, AnOlderEmptyLayoutIsKeptUntilEdited) {
    const QByteArray older = emptyLayoutAt(0, QByteArray(32, 'A'), true);
    TPrintReport report;
    EXPECT_EQ(loadedAndSaved(older, report), older);
    // Although the block is given back byte for byte, its content was read into the model as well.
    EXPECT_EQ(report.MarkBox()->GUID(), korvanta::AnsiString(QByteArray(32, 'A').constData()));
    // Edited, it is saved by the model.
    report.SetName(QStringLiteral("Neu"));
    // The edit ends the pass-through: from here the block must be one that the model reads and
    // writes again unchanged.
    const QByteArray saved = savedPrintReport(report);
    TPrintReport again;
    EXPECT_EQ(loadedAndSaved(saved, again), saved);
    EXPECT_EQ(again.Name(), QStringLiteral("Neu"));
}

TEST(PrintReport, AnUnreadableBlockPassesThroughUnchanged) {
    // Another program's layout: the older box texts and data this model does not know.
    QByteArray foreign = emptyLayoutAt(0, QByteArray(32, 'A'), true);
    foreign.append("more data of a newer layout", 27);
    // The end position moves from 456 to 483 to take in the 27 added bytes. Otherwise they would
    // lie behind the block, and the load would not be expected to consume them.
    qToLittleEndian(qint32(foreign.size()), foreign.data());
    korvanta::test::TReportRecorder reports;
    TPrintReport report;
    EXPECT_EQ(loadedAndSaved(foreign, report), foreign);
    TPrintReport copy;
    // A copy has to take the unread block along, not just the fields the model understood.
    copy.Assign(&report);
    EXPECT_EQ(savedPrintReport(copy), foreign);
}

TEST(PrintReport, ANewerProgramsLayoutPassesThroughUnchanged) {
    TPrintReport written;
    QByteArray newer = savedPrintReport(written);
    // The length is given because the data contains zero bytes, at which an append without it
    // would stop. The end position then becomes 398 + 8 = 406.
    newer.append("\x05\x00\x00\x00\x00\x00\x00\x00", 8);
    qToLittleEndian(qint32(newer.size()), newer.data());
    korvanta::test::TReportRecorder reports;
    TPrintReport report;
    EXPECT_EQ(loadedAndSaved(newer, report), newer);
}

TEST(PrintReport, ADamagedBlockIsRefusedAndTheLayoutKept) {
    TPrintReport report;
    const QByteArray before = savedPrintReport(report);
    korvanta::test::TReportRecorder reports;
    // An end of 2 lies inside the end field itself, one of 5000 far behind the 398 bytes there
    // are. Both must fail without changing the report, its GUID included.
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

TEST(PrintReport, BandsLieWhereTheBordersAndHeightsPutThem) {
    TPrintReport report;
    report.SetPrinterBorderTop(50);
    report.SetPrinterBorderBottom(80);
    korvanta::THeadRow* head = report.HeadRow();
    korvanta::TFeedRow* feed = report.FeedRow();
    head->SetVisible(true);
    head->SetAbSeite(2);
    feed->SetVisible(true);
    // IsInArea is asked only after CalcRect has set R from the borders and heights.
    head->CalcRect(0);
    feed->CalcRect(0);
    // From the top border 50 down by the default height of 70, and across from 100 to 2100 - 100.
    EXPECT_EQ(head->R, (korvanta::TRect{100, 50, 2000, 120}));
    // Measured from below: 2970 - 80 = 2890 is the bottom, 70 above it the top.
    EXPECT_EQ(feed->R, (korvanta::TRect{100, 2820, 2000, 2890}));
    struct Case {
        korvanta::TPrintRow* Row;
        int Page;
        korvanta::TRect Rect;
        bool Expected;
    };
    // Pages are indices from 0 while AbSeite counts from 1, so a band from page 2 on begins at
    // index 1. The band's edges belong to it: 2820 to 2890 is inside, 2819 is not.
    const Case cases[] = {
        {head, 1, {0, 60, 10, 100}, true},  // inside, whatever the x
        {head, 0, {0, 60, 10, 100}, false}, // before AbSeite
        {head, -1, {0, 60, 10, 100}, true}, // all pages
        {head, 1, {0, 40, 10, 100}, false}, // above the band
        {head, 1, {0, 60, 10, 121}, false}, // below it
        {feed, 0, {500, 2820, 600, 2890}, true}, {feed, 7, {500, 2819, 600, 2890}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Row->IsInArea(c.Page, c.Rect), c.Expected) << c.Page << " " << c.Rect.Top;
    // A hidden band contains nothing, not even for page -1 and a rectangle that matched while it
    // was visible.
    feed->SetVisible(false);
    EXPECT_FALSE(feed->IsInArea(-1, {500, 2820, 600, 2890}));
}

TEST(PrintReport, PageQueriesFollowOrientationAndGiveNoneForMissingPages) {
    TPrintReport report;
    EXPECT_DOUBLE_EQ(report.PageFactor(0), 1.0);
    // Values no page could have, to show that a missing page leaves both untouched.
    int w = 1, h = 2;
    report.CheckPageWidthAndHeight(0, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(report.ActivePrintPage(), nullptr);
    EXPECT_EQ(report.PageNumberOfImgView(nullptr), 1);

    report.PrintPages()->Add();
    report.PrintPages()->Add()->SetOrientation(korvanta::TPrinterOrientation::poLandscape);
    // The factor is height by width, so the landscape page gives the inverse.
    EXPECT_DOUBLE_EQ(report.PageFactor(0), 2970.0 / 2100.0);
    EXPECT_DOUBLE_EQ(report.PageFactor(1), 2100.0 / 2970.0);
    report.CheckPageWidthAndHeight(1, w, h);
    EXPECT_EQ(w, 2970);
    EXPECT_EQ(h, 2100);
    // The portrait size less a border of 100 on each side: 2100 - 200 and 2970 - 200.
    EXPECT_EQ(report.ClientPageWidth(), 1900);
    EXPECT_EQ(report.ClientPageHeight(), 2770);
    // Without a width there is nothing to divide by, and the factor falls back to 1.
    report.SetPageWidth(0);
    EXPECT_DOUBLE_EQ(report.PageFactor(0), 1.0);

    korvanta::TGraficObj* obj = report.GraficObjs()->AddObject(korvanta::TGraficObjTyp::goText, false);
    obj->SetPageNumber(1);
    EXPECT_EQ(report.PrintPageOfGraphicObj(obj), report.PrintPages()->Items(1));
    obj->SetPageNumber(5);
    EXPECT_EQ(report.PrintPageOfGraphicObj(obj), nullptr);
    // The first name comes back when the second is refused, as TEXT1 is with a text object in the
    // layout; an accepted one is returned itself.
    EXPECT_EQ(report.CheckName(QStringLiteral("Alt"), QStringLiteral("TEXT1")), QStringLiteral("Alt"));
    EXPECT_EQ(report.CheckName(QStringLiteral("Alt"), QStringLiteral("Neu")), QStringLiteral("Neu"));
    EXPECT_TRUE(report.GetFunctionText(obj, QStringLiteral("=x")).isEmpty());
}

TEST(PrintReport, TheMarkBoxSelectsTheActivePagesObjectsInside) {
    TPrintReport report;
    // Page, then left and top in one number, right and bottom in the other. Against the box from
    // 50 to 500 the first lies inside, the second sticks out at 900, and the third would fit but
    // is on another page.
    const int boxes[][3] = {{0, 100, 200}, {0, 150, 900}, {1, 100, 200}};
    for (const auto& b : boxes) {
        korvanta::TGraficObj* obj =
            report.GraficObjs()->AddObject(korvanta::TGraficObjTyp::goRectangle, false);
        obj->SetPageNumber(b[0]);
        obj->Container()->SetRect({b[1], b[1], b[2], b[2]});
    }
    // Selected beforehand, to show that the box replaces the selection and does not only add to
    // it.
    report.GraficObjs()->Items(2)->SetSelected(true);
    report.MarkBox()->SetRect({50, 50, 500, 500});
    report.SetActiveSelections();
    EXPECT_TRUE(report.GraficObjs()->Items(0)->Selected());
    EXPECT_FALSE(report.GraficObjs()->Items(1)->Selected());
    EXPECT_FALSE(report.GraficObjs()->Items(2)->Selected());
}

} // namespace
