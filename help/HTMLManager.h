#pragma once

#include "core/VclEnums.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QString>

// The program's small HTML routines: escaping of ANSI texts, colours as web colours, line breaks,
// fixed page skeletons, a message page, CSS borders and table cells. Pages are ANSI bytes (the
// Windows-1252 code page) declared as ISO-8859-1, lines ended by CR LF. Stateless; HTMLManager()
// is the program's instance.
namespace korvanta {

struct THTMLBorderItem {
    bool Show = false;
    int Width = 0;
    int Color = 0;
    // A CSS border style word such as solid.
    QString PenStyle;
};

struct THTMLBorder {
    THTMLBorderItem BorderLeft;
    THTMLBorderItem BorderTop;
    THTMLBorderItem BorderRight;
    THTMLBorderItem BorderBottom;
};

class THTMLManager {
public:
    // The escaping of every help text: the tags <B>, </B> and <BR> (any case) pass; every byte
    // from 128 on, up to 47, and ":" ";" "<" "=" ">" "?" become "&#" + value + ";". A byte of
    // 0x80..0x9F whose Windows-1252 character lies outside Latin-1 is written by its code point
    // (€ as &#8364;), since browsers need not map those C1 references.
    QByteArray UmlauteOrTagToHTML(const QByteArray& S) const;
    // Six upper-case hex digits red, green, blue of a 0x00BBGGRR colour; no "#".
    QString ColorToWeb(int Color) const;
    // Every CR LF pair becomes "<BR>".
    QByteArray CrToBR(const QByteArray& S) const;
    // Quoted-printable decoding (RFC 2045): "=XX" in either case gives the byte, "=" before a line
    // end is a soft break, any other "=" stays; a final "=" is dropped.
    QByteArray ConvertQuotedPrintable(const QByteArray& AText) const;
    // "left", "right" or "center".
    QString GetTextAlign(vcl::TAlignment Alignment) const;

    QByteArray CreateMinimalHTMLHeader() const;
    QByteArray CreateMinimalHTMLFooter() const;
    QByteArray CreateMinimalHTMLSource() const;
    // A page with one Verdana paragraph in Color per line of Text.
    QByteArray CreateSimpleDialogText(const QByteArray& Text, int Color) const;

    // The CSS border of one side; empty unless Show or SpecialBool.
    QByteArray DoBorder(const THTMLBorderItem& HTMLBorderItem, const QString& Direction,
                        bool SpecialBool) const;
    // A text cell; an empty Text becomes a white middle dot so that the cell keeps its height.
    QByteArray BuildTableCell(double Height, double Width, const QString& FontName, int FontSize,
                              int FontColor, int Background, bool Bold, vcl::TAlignment Alignment,
                              const QByteArray& Text, const THTMLBorder& HTMLBorder, bool Rahmen, bool RL,
                              bool RT, bool RR, bool RB) const;
    // A cell holding the PNG file embedded as a data address; a missing file gives an empty one.
    QByteArray BuildTableCellPicture(double Height, double Width, double ImageHeight, int Background,
                                     vcl::TAlignment Alignment, const QString& FileName,
                                     const THTMLBorder& HTMLBorder) const;
};

THTMLManager& HTMLManager();

} // namespace korvanta
