// The HTML routines: escaping, colours, line breaks, quoted-printable, pages and cells.
#include "HTMLManager.h"
#include "TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The bytes are read as ANSI text and leave as numeric references to Unicode, so the euro sign
// comes out as &#8364; and not under its byte value. Bytes 0x81 and 0x8d, which have no character
// of their own, keep their number: 129 and 141. Tags pass only in their bare form: <B>, </B> and
// <br> stay as they are, while <i> and <b x> are escaped sign by sign.
TEST(HTMLManager, EscapingOfHelpTexts) {
    struct Case {
        QByteArray text;
        const char* html;
    };
    const Case cases[] = {
        {"a:b;c", "a&#58;b&#59;c"},
        {"\r\n", "&#13;&#10;"},
        {"x<", "x&#60;"},
        {"<i>x</i>", "&#60;i&#62;x&#60;&#47;i&#62;"},
        {"<B>fett</B><br>", "<B>fett</B><br>"},
        {"<b x>", "&#60;b&#32;x&#62;"},
        {"a@[\\]^_`{|}~Z09", "a@[\\]^_`{|}~Z09"},
        {"!\"#/?=>", "&#33;&#34;&#35;&#47;&#63;&#61;&#62;"},
        {AnsiString("Größe <b>x</b> = 5").bytes(), "Gr&#246;&#223;e&#32;<b>x</b>&#32;&#61;&#32;5"},
        {AnsiString("€ „Š“").bytes(), "&#8364;&#32;&#8222;&#352;&#8220;"},
        {QByteArray("\x81\x8d\xa0\xff", 4), "&#129;&#141;&#160;&#255;"},
        {"", ""},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the printed input tells which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(HTMLManager().UmlauteOrTagToHTML(c.text), c.html) << c.text.toStdString();
}

TEST(HTMLManager, ColoursAndLineBreaks) {
    // Red sits in the lowest byte of the number but comes first in the web form, so 255 gives
    // FF0000. In 0x00123456 red is 56, green 34 and blue 12, hence 563412. The result has no
    // leading #.
    EXPECT_EQ(HTMLManager().ColorToWeb(255), "FF0000");
    EXPECT_EQ(HTMLManager().ColorToWeb(16711680), "0000FF");
    EXPECT_EQ(HTMLManager().ColorToWeb(0x00123456), "563412");
    EXPECT_EQ(HTMLManager().CrToBR("eins\r\nzwei"), "eins<BR>zwei");
    // Only the pair CR LF turns into <BR>; the single LF after "eins" must stay.
    EXPECT_EQ(HTMLManager().CrToBR("eins\nzwei\r\n"), "eins\nzwei<BR>");
    EXPECT_EQ(HTMLManager().GetTextAlign(vcl::TAlignment::taCenter), "center");
}

// The expected decodings were made by Python's quopri (data/make-qp-cases.py).
TEST(HTMLManager, QuotedPrintableDecodesAsPythonDoes) {
    const QByteArray cases =
        test::ReadFileBytes(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("qp-cases.txt")));
    // Without this stop a missing or empty data file would show up only as a wrong count at the
    // end.
    ASSERT_FALSE(cases.isEmpty());
    int count = 0;
    for (const QByteArray& line : cases.split('\n')) {
        // The newline at the end of the data leaves one empty piece after the split.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        // An input that decodes to nothing still gives two parts, the second one empty, because
        // split keeps empty pieces.
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const QByteArray input = QByteArray::fromHex(parts[0]);
        // toHex writes lower-case digits, so the expected column has to be lower case as well.
        EXPECT_EQ(HTMLManager().ConvertQuotedPrintable(input).toHex(), parts[1]) << parts[0].toStdString();
        ++count;
    }
    // Guards against a shortened data file, whose few remaining lines could all pass.
    EXPECT_GT(count, 300);
}

TEST(HTMLManager, FixedPages) {
    const QByteArray header = HTMLManager().CreateMinimalHTMLHeader();
    EXPECT_TRUE(header.startsWith("<HTML>\r\n  <HEAD>\r\n"));
    EXPECT_TRUE(header.contains("    <META NAME=\"Generator\" CONTENT=\"Holmgrave Software\">\r\n"));
    EXPECT_TRUE(header.endsWith("    </style>\r\n  </HEAD>\r\n  <BODY>\r\n"));
    EXPECT_EQ(HTMLManager().CreateMinimalHTMLFooter(), "  </BODY>\r\n</HTML>");
    const QByteArray source = HTMLManager().CreateMinimalHTMLSource();
    EXPECT_TRUE(
        source.contains("      @media print\r\n      {\r\n        h1 { page-break-before:always; }\r\n"));
    EXPECT_TRUE(source.endsWith("  <BODY>\r\n  </BODY>\r\n</HTML>"));

    // The CR LF between the two lines produces an empty paragraph of its own, so two lines of text
    // make three paragraphs. The text is escaped on the way in: Z<2> becomes Z&#60;2&#62;.
    const QByteArray dialog = HTMLManager().CreateSimpleDialogText("Zeile 1\r\nZ<2>", 255);
    EXPECT_TRUE(dialog.contains("    <TITLE>Info</TITLE>\r\n"));
    EXPECT_TRUE(dialog.contains(
        "  <BODY>\r\n"
        "    <P><FONT FACE=\"Verdana\" SIZE=\"2\" Color=\"#FF0000\">Zeile&#32;1</FONT></P>\r\n"
        "    <P><FONT FACE=\"Verdana\" SIZE=\"2\" Color=\"#FF0000\"></FONT></P>\r\n"
        "    <P><FONT FACE=\"Verdana\" SIZE=\"2\" Color=\"#FF0000\">Z&#60;2&#62;</FONT></P>\r\n"
        "  </BODY>\r\n</HTML>"));
    // An empty text gives no paragraph at all, not an empty one.
    EXPECT_FALSE(HTMLManager().CreateSimpleDialogText("", 0).contains("<P>"));
}

TEST(HTMLManager, BordersAndCells) {
    const THTMLBorderItem solid{true, 2, 255, QStringLiteral("solid")};
    EXPECT_EQ(HTMLManager().DoBorder(solid, QStringLiteral("left"), false),
              "border-left-width:2px; border-left-style:solid; border-left-color:FF0000; ");
    // A default-made border item writes nothing, so callers can append the result without a check.
    EXPECT_EQ(HTMLManager().DoBorder(THTMLBorderItem{}, QStringLiteral("top"), false), "");

    const THTMLBorder none;
    // A width of -1 becomes "*", and a background of -1 leaves out background-color altogether.
    // The first of the five closing flags puts "border:1px solid;" in front of the style.
    EXPECT_EQ(HTMLManager().BuildTableCell(12.5, -1, QStringLiteral("Arial"), 11, 0, -1, true,
                                           vcl::TAlignment::taRightJustify, "a b", none, true, false, false,
                                           false, false),
              "<TD nowrap style=\"border:1px solid;height:12.50; width:*; font-family:Arial; font-size:11px; "
              "color:000000; font-weight:bold; text-align:right; \">a&#32;b</TD>");
    // A width from 0 up is a percentage with three decimals, here 25.000%. Empty text is replaced
    // by a middle dot, &#183;. The third closing flag writes the top edge even though the border
    // is empty, which gives 0px and no style name.
    EXPECT_EQ(
        HTMLManager().BuildTableCell(10, 25, QStringLiteral("Arial"), 8, 255, 65280, false,
                                     vcl::TAlignment::taLeftJustify, "", none, false, false, true, false,
                                     false),
        "<TD nowrap style=\"height:10.00; width:25.000%; font-family:Arial; font-size:8px; color:FFFFFF; "
        "background-color:00FF00; font-weight:normal; border-top-width:0px; border-top-style:; "
        "border-top-color:000000; text-align:left; \">&#183;</TD>");

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    // The content need not be a real picture: the bytes go into the page as Base64, and "PNG!"
    // becomes UE5HIQ==.
    test::WriteFileBytes(png, "PNG!");
    EXPECT_EQ(HTMLManager().BuildTableCellPicture(20, -1, 16, -1, vcl::TAlignment::taCenter, png, none),
              "<TD nowrap style=\"height:20.00; width:*; text-align:center; \"><img height=\"16.00\" "
              "src=\"data:image/png;base64,UE5HIQ==\"></TD>");
    // A missing picture yields an empty data address and still a complete cell. The third number
    // is the picture height, and 0 drops the attribute. The fourth is the background, where 0
    // means black and only -1 writes none.
    EXPECT_EQ(
        HTMLManager().BuildTableCellPicture(20, 50, 0, 0, vcl::TAlignment::taCenter,
                                            dir.filePath(QStringLiteral("fehlt.png")), none),
        "<TD nowrap style=\"height:20.00; width:50.000%; background-color:000000; text-align:center; \"><img "
        " src=\"data:image/png;base64,\"></TD>");
}

} // namespace
