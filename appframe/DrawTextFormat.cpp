/*
 * Translates a text layout between separate named fields and one word of bit flags. The setters
 * change one field at a time, GetFormat composes the word from the fields on each call, and
 * SetDrawTextFormat takes a whole word apart again. CalcFormat keeps the composed word in FFormat.
 */
#include "DrawTextFormat.h"

namespace korvanta {

TDrawTextFormat::TDrawTextFormat(QObject* AOwner) : TStreamableClass(AOwner) {
    CalcFormat();
}

void TDrawTextFormat::SetHAllign(TDrawTextHAllign Value) {
    SetField(FHAllign, Value == dtHCenter || Value == dtRight ? Value : dtLeft);
}

void TDrawTextFormat::SetVAllign(TDrawTextVAllign Value) {
    SetField(FVAllign, Value == dtVCenter || Value == dtBottom ? Value : dtTop);
}

void TDrawTextFormat::SetLineStyle(TDrawTextLineStyle Value) {
    SetField(FLineStyle, Value == dtWordBreak ? Value : dtSingleLine);
}

uint TDrawTextFormat::GetFormat() const {
    uint format = 0;
    if (FHAllign == dtHCenter)
        format |= DT_CENTER;
    else if (FHAllign == dtRight)
        format |= DT_RIGHT;
    if (FVAllign == dtVCenter)
        format |= DT_VCENTER;
    else if (FVAllign == dtBottom)
        format |= DT_BOTTOM;
    format |= FLineStyle == dtWordBreak ? DT_WORDBREAK : DT_SINGLELINE;
    if (FExpandTabs)
        format |= DT_EXPANDTABS;
    if (FTabStop)
        format |= DT_TABSTOP;
    if (FNoClip)
        format |= DT_NOCLIP;
    if (FWordEllipsis)
        format |= DT_WORD_ELLIPSIS;
    return format;
}

void TDrawTextFormat::CalcFormat() {
    FFormat = GetFormat();
}

// Left and top have no bit of their own; they are what remains when neither competing bit is set.
// On a new object 0x3 gives dtRight, dtTop and the kept dtSingleLine, so GetFormat then returns
// 0x22.
void TDrawTextFormat::SetDrawTextFormat(uint aFormat) {
    FHAllign = aFormat & DT_RIGHT ? dtRight : aFormat & DT_CENTER ? dtHCenter : dtLeft;
    FVAllign = aFormat & DT_BOTTOM ? dtBottom : aFormat & DT_VCENTER ? dtVCenter : dtTop;
    if (aFormat & DT_WORDBREAK)
        FLineStyle = dtWordBreak;
    else if (aFormat & DT_SINGLELINE)
        FLineStyle = dtSingleLine;
    // Unlike the line style, a missing bit here switches the option off.
    FWordEllipsis = aFormat & DT_WORD_ELLIPSIS;
    FExpandTabs = aFormat & DT_EXPANDTABS;
    FTabStop = aFormat & DT_TABSTOP;
    FNoClip = aFormat & DT_NOCLIP;
    CalcFormat();
}

} // namespace korvanta
