/*
 * Builds HTML as byte strings, from single escaped characters up to table cells and whole pages.
 * Message lines and cell texts go through UmlauteOrTagToHTML, and colours through ColorToWeb. The
 * cell builders join their style attribute from small parts, each closed by its own semicolon, so
 * a part can be left out without disturbing its neighbours. Apart from the picture cell, which
 * reads a file, the results depend on the arguments alone. CrToBR is the one step whose place
 * matters: it has to come before the escaping.
 */
#include "HTMLManager.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/Globals.h"
#include "text/AnsiCodePage.h"

namespace korvanta {

namespace {

constinit GlobalSlot<THTMLManager> g_htmlManager;

const QByteArray kCRLF("\r\n");
const QByteArray
    kMetaContentType("    <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n");
const QByteArray kMetaGenerator("    <META NAME=\"Generator\" CONTENT=\"Holmgrave Software\">\r\n");

// The range up to 47 takes in the space, the line ends, quotes, "&" and "/", so "a b" becomes
// "a&#32;b". As every byte from 128 on is covered too, escaped text is pure ASCII.
bool needsEscape(uchar C) {
    return C >= 128 || C <= 47 || C == ':' || C == ';' || C == '<' || C == '=' || C == '>' || C == '?';
}

void appendEscaped(QByteArray& Out, uchar C) {
    Out += "&#" + QByteArray::number(uint(Windows1252ByteToUnicode(C))) + ';';
}

bool isHex(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// Any width above -1, zero included, is a percentage with three decimals: 33.3333 gives
// "width:33.333%; ". From -1 down the width is left open as "*".
QByteArray widthPart(double Width) {
    if (Width > -1)
        return "width:" + QByteArray::number(Width, 'f', 3) + "%; ";
    return "width:*; ";
}

// A negative Background means no fill, and the whole part is left out; 0 is a real colour, black.
QByteArray backgroundPart(const THTMLManager& M, int Background) {
    if (Background >= 0)
        return "background-color:" + M.ColorToWeb(Background).toLatin1() + "; ";
    return {};
}

// Each flag is passed on as the SpecialBool of its side, so it brings out that border even when
// the item's Show is off.
QByteArray bordersPart(const THTMLManager& M, const THTMLBorder& B, bool RL, bool RT, bool RR, bool RB) {
    return M.DoBorder(B.BorderLeft, QStringLiteral("left"), RL) +
           M.DoBorder(B.BorderTop, QStringLiteral("top"), RT) +
           M.DoBorder(B.BorderRight, QStringLiteral("right"), RR) +
           M.DoBorder(B.BorderBottom, QStringLiteral("bottom"), RB);
}

} // namespace

THTMLManager& HTMLManager() {
    return g_htmlManager.Get();
}

QByteArray THTMLManager::UmlauteOrTagToHTML(const QByteArray& S) const {
    QByteArray out;
    out.reserve(S.size() * 2);
    qsizetype i = 0;
    while (i < S.size()) {
        const uchar c = uchar(S.at(i));
        if (c == '<') {
            const qsizetype close = S.indexOf('>', i + 1);
            if (close >= 0) {
                // The length close - i includes the ">", which is why the names compared below end
                // in it. For "<b>" the piece is "b>".
                const QByteArray tag = S.mid(i + 1, close - i);
                const QByteArray upper = tag.toUpper();
                if (upper == "B>" || upper == "/B>" || upper == "BR>") {
                    // Copies the tag in its original case; the upper-case copy serves the
                    // comparison only.
                    out += '<' + tag;
                    i = close + 1;
                    continue;
                }
            }
        }
        // A "<" that opens none of the three tags ends up here and is escaped alone, then scanning
        // goes on behind it: "<i>" becomes "&#60;i&#62;".
        if (needsEscape(c))
            appendEscaped(out, c);
        else
            out += char(c);
        ++i;
    }
    return out;
}

// The lowest byte is red and comes first, so 0x000080FF gives "FF8000". The masks drop the top
// byte, and the padding keeps two digits for each part.
QString THTMLManager::ColorToWeb(int Color) const {
    const uint c = uint(Color);
    return QStringLiteral("%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Run this before UmlauteOrTagToHTML when both are needed. Escaping turns CR and LF into "&#13;"
// and "&#10;", leaving no pair to find, while "<BR>" passes through it. A lone CR or LF stays as
// it is.
QByteArray THTMLManager::CrToBR(const QByteArray& S) const {
    QByteArray out = S;
    return out.replace(kCRLF, "<BR>");
}

QByteArray THTMLManager::ConvertQuotedPrintable(const QByteArray& AText) const {
    QByteArray out;
    out.reserve(AText.size());
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = AText.at(i);
        if (c != '=') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            break;
        const char next = AText.at(i);
        if (next == '\n' || next == '\r') {
            // A soft line break: the line end is dropped (a bare CR runs to the next LF).
            while (next == '\r' && i < n && AText.at(i) != '\n')
                ++i;
            // The scan stops at an LF or at the end of the text; only an LF is left to step over.
            if (i < n)
                ++i;
        } else if (next == '=') {
            // Both signs are used up for one "=", so "==41" gives "=41" and not a decoded byte.
            out += '=';
            ++i;
        } else if (i + 1 < n && isHex(next) && isHex(AText.at(i + 1))) {
            out += char(QByteArray::fromHex(AText.mid(i, 2)).at(0));
            i += 2;
        } else {
            // Only the "=" is consumed; the next turn of the loop handles the character after it.
            // So "=G1" stays whole, as does "=4" at the end of the text.
            out += '=';
        }
    }
    return out;
}

QString THTMLManager::GetTextAlign(vcl::TAlignment Alignment) const {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return QStringLiteral("right");
    case vcl::TAlignment::taCenter:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

// Leaves BODY open; the content follows, and CreateMinimalHTMLFooter closes the page.
QByteArray THTMLManager::CreateMinimalHTMLHeader() const {
    return "<HTML>\r\n  <HEAD>\r\n" + kMetaContentType + kMetaGenerator +
           "    <TITLE></TITLE>\r\n"
           "    <style type=\"text/css\"> body { margin-left:10px; margin-top:10px; margin-right:10px; "
           "margin-bottom:10px; padding-left:0px; padding-top:0px; padding-right:0px; padding-bottom:0px; "
           "}\r\n"
           "    </style>\r\n  </HEAD>\r\n  <BODY>\r\n";
}

QByteArray THTMLManager::CreateMinimalHTMLFooter() const {
    return "  </BODY>\r\n</HTML>";
}

// A complete page with an empty body. Unlike the header and footer pair, its style also starts a
// new sheet before every h1 when printing.
QByteArray THTMLManager::CreateMinimalHTMLSource() const {
    return "<HTML>\r\n  <HEAD>\r\n" + kMetaContentType + kMetaGenerator +
           "    <TITLE></TITLE>\r\n"
           "    <style type=\"text/css\">\r\n"
           "      body { margin-left:10px; margin-top:10px; margin-right:10px; margin-bottom:10px; "
           "padding-left:0px; padding-top:0px; padding-right:0px; padding-bottom:0px; }\r\n"
           "      @media print\r\n      {\r\n        h1 { page-break-before:always; }\r\n      }\r\n"
           "    </style>\r\n  </HEAD>\r\n  <BODY>\r\n  </BODY>\r\n</HTML>";
}

QByteArray THTMLManager::CreateSimpleDialogText(const QByteArray& Text, int Color) const {
    QByteArray page = "<HTML>\r\n  <HEAD>\r\n" + kMetaContentType + kMetaGenerator +
                      "    <TITLE>Info</TITLE>\r\n"
                      "    <style type=\"text/css\"> body { border:none; margin-left:0px; margin-top:0px; "
                      "margin-right:10px; margin-bottom:10px; padding-left:0px; padding-top:0px; "
                      "padding-right:0px; padding-bottom:0px; } </style>\r\n"
                      "  </HEAD>\r\n  <BODY>\r\n";
    const QByteArray color = ColorToWeb(Color).toLatin1();
    // Lines split at CR and at LF alike, each separator one character wide.
    qsizetype start = 0;
    // A CR LF pair therefore yields an empty paragraph between its lines: "a", CR, LF, "b" gives
    // three paragraphs. A single separator at the very end adds none, and an empty Text gives a
    // page without paragraphs.
    while (start < Text.size()) {
        qsizetype end = start;
        while (end < Text.size() && Text.at(end) != '\r' && Text.at(end) != '\n')
            ++end;
        page += "    <P><FONT FACE=\"Verdana\" SIZE=\"2\" Color=\"#" + color + "\">" +
                UmlauteOrTagToHTML(Text.mid(start, end - start)) + "</FONT></P>\r\n";
        start = end + 1;
    }
    return page + "  </BODY>\r\n</HTML>";
}

// SpecialBool only forces the output. Width, style and colour still come from the item, so one
// left at its defaults is written with a width of 0.
QByteArray THTMLManager::DoBorder(const THTMLBorderItem& HTMLBorderItem, const QString& Direction,
                                  bool SpecialBool) const {
    if (!HTMLBorderItem.Show && !SpecialBool)
        return {};
    const QByteArray d = Direction.toLatin1();
    return "border-" + d + "-width:" + QByteArray::number(HTMLBorderItem.Width) + "px; " + "border-" + d +
           "-style:" + HTMLBorderItem.PenStyle.toLatin1() + "; " + "border-" + d +
           "-color:" + ColorToWeb(HTMLBorderItem.Color).toLatin1() + "; ";
}

QByteArray THTMLManager::BuildTableCell(double Height, double Width, const QString& FontName, int FontSize,
                                        int FontColor, int Background, bool Bold, vcl::TAlignment Alignment,
                                        const QByteArray& Text, const THTMLBorder& HTMLBorder, bool Rahmen,
                                        bool RL, bool RT, bool RR, bool RB) const {
    QByteArray text = Text;
    if (text.isEmpty()) {
        // Byte 183 lies above 127, so the escaping at the end writes it as "&#183;". The caller's
        // font colour is replaced for this cell only.
        text = QByteArray(1, char(183));
        FontColor = 16777215;
    }
    QByteArray cell = "<TD nowrap style=\"";
    // Has to stand before the single borders: in CSS a later declaration wins, so a side written
    // by bordersPart overrides this frame.
    if (Rahmen)
        cell += "border:1px solid;";
    cell += "height:" + QByteArray::number(Height, 'f', 2) + "; " + widthPart(Width);
    cell += "font-family:" + AnsiString(FontName).bytes() + "; ";
    cell += "font-size:" + QByteArray::number(FontSize) + "px; ";
    cell += "color:" + ColorToWeb(FontColor).toLatin1() + "; ";
    cell += backgroundPart(*this, Background);
    cell += QByteArray("font-weight:") + (Bold ? "bold" : "normal") + "; ";
    cell += bordersPart(*this, HTMLBorder, RL, RT, RR, RB);
    cell += "text-align:" + GetTextAlign(Alignment).toLatin1() + "; \">";
    return cell + UmlauteOrTagToHTML(text) + "</TD>";
}

QByteArray THTMLManager::BuildTableCellPicture(double Height, double Width, double ImageHeight,
                                               int Background, vcl::TAlignment Alignment,
                                               const QString& FileName, const THTMLBorder& HTMLBorder) const {
    QByteArray cell = "<TD nowrap style=\"height:" + QByteArray::number(Height, 'f', 2) + "; " +
                      widthPart(Width) + backgroundPart(*this, Background) +
                      bordersPart(*this, HTMLBorder, false, false, false, false) +
                      "text-align:" + GetTextAlign(Alignment).toLatin1() + "; \">" + "<img ";
    // With a height of 0 or less the attribute is left out, and the browser uses the picture's own
    // height.
    if (ImageHeight > 0)
        cell += "height=\"" + QByteArray::number(ImageHeight, 'f', 2) + "\"";
    QByteArray base64 = FileToBase64(FileName);
    // Takes the line ends out of the encoded text, so the data address is one unbroken string.
    base64.replace(kCRLF, QByteArray());
    return cell + " src=\"data:image/png;base64," + base64 + "\">" + "</TD>";
}

} // namespace korvanta
