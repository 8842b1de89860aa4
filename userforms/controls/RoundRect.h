#pragma once

#include "runtime/TreeViewTypes.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

namespace korvanta {

class TCanvas;

// A rounded, filled frame: an outer rounded rectangle in FrameColor and, inset by FrameSize, an
// inner one in InnerColor, both with CornerSize x CornerSize corner ellipses. The panel control
// paints one last; holders store it with their other properties. Starts with the program's rounded
// frame look (RoundedFrameDefaults.h), switched off.
class TRoundRect : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool DrawRoundRect READ DrawRoundRect WRITE SetDrawRoundRect)
    Q_PROPERTY(int FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(int FrameSize READ FrameSize WRITE SetFrameSize)
    Q_PROPERTY(int InnerColor READ InnerColor WRITE SetInnerColor)
    Q_PROPERTY(int CornerSize READ CornerSize WRITE SetCornerSize)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)

    // The frame is painted only while set.
    KORVANTA_STORED_FIELD(bool, DrawRoundRect, false)
    KORVANTA_STORED_FIELD(TColor, FrameColor, 0)
    KORVANTA_STORED_FIELD(int, FrameSize, 0)
    KORVANTA_STORED_FIELD(TColor, InnerColor, 0)
    KORVANTA_STORED_FIELD(int, CornerSize, 0)

public:
    explicit TRoundRect(QObject* Owner = nullptr);

    // Reserved; stored without change notification.
    int PlaceHolder1() const { return FPlaceHolder1; }
    void SetPlaceHolder1(int Value) { FPlaceHolder1 = Value; }
    int PlaceHolder2() const { return FPlaceHolder2; }
    void SetPlaceHolder2(int Value) { FPlaceHolder2 = Value; }

    // Paints the frame on (X1, Y1)-(X2, Y2), right and bottom edge excluded; nothing while
    // DrawRoundRect is off. The canvas keeps its pen and brush. In the display library
    // (RoundRectDraw.cpp).
    void Draw(TCanvas* DC, int X1, int Y1, int X2, int Y2) const;

private:
    int FPlaceHolder1 = 0;
    int FPlaceHolder2 = 0;
};

} // namespace korvanta
