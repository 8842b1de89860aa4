#pragma once

#include "GraficObjEnums.h"
#include "drawing/GraficUtils.h"
#include "older/GR32HelpClasses.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

// The place of a print layout's graphic object: its box with identity, corners, margins and the
// aspect ratio kept while sizing; the selection frame; the four-corner distortion of a picture.
// The handles, drags and keys are added by the editing layer on these fields.
namespace korvanta {

// Corners X1/Y1 and X2/Y2, normally left-top and right-bottom but un-normalized while dragged.
// Margins are the space the layout adds around the box and may be negative.
class TCustomBox : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::TFlaeche* Flaeche READ Flaeche)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int BorderColorAlphaValue READ BorderColorAlphaValue WRITE SetBorderColorAlphaValue)
    Q_PROPERTY(int X1 READ X1 WRITE SetX1)
    Q_PROPERTY(int Y1 READ Y1 WRITE SetY1)
    Q_PROPERTY(int X2 READ X2 WRITE SetX2)
    Q_PROPERTY(int Y2 READ Y2 WRITE SetY2)
    Q_PROPERTY(bool WantCheckInvalideValues READ WantCheckInvalideValues WRITE SetWantCheckInvalideValues)
    Q_PROPERTY(bool ResizeFix READ ResizeFix WRITE SetResizeFix)
    Q_PROPERTY(double AspectRatio READ AspectRatio WRITE SetAspectRatio)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)

    KORVANTA_STORED_FIELD(AnsiString, GUID, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    // Stored; nothing draws with them.
    KORVANTA_STORED_FIELD(int, BorderColor, int(0x7FFF0000))
    KORVANTA_STORED_FIELD(int, BorderColorAlphaValue, 80)
    KORVANTA_STORED_FIELD(bool, WantCheckInvalideValues, false)
    KORVANTA_STORED_FIELD(bool, ResizeFix, false)
    KORVANTA_STORED_FIELD(int, MarginLeft, 0)
    KORVANTA_STORED_FIELD(int, MarginTop, 0)
    KORVANTA_STORED_FIELD(int, MarginRight, 0)
    KORVANTA_STORED_FIELD(int, MarginBottom, 0)

public:
    // A new GUID (32 upper-case hexadecimal digits).
    explicit TCustomBox(QObject* Owner = nullptr);

    // Owned: the fill of the selection frame; its changes are the box's.
    TFlaeche* Flaeche() const { return FFlaeche; }

    int X1() const { return FX1; }
    int Y1() const { return FY1; }
    int X2() const { return FX2; }
    int Y2() const { return FY2; }
    // With WantCheckInvalideValues a value that would put the first corner beyond the second is
    // not stored; the box notifies whenever the value differed.
    void SetX1(int Value);
    void SetY1(int Value);
    void SetX2(int Value);
    void SetY2(int Value);
    // The box moves; its size stays.
    void SetLeft(int Value);
    void SetTop(int Value);
    // |X2 - X1|, |Y2 - Y1|.
    int GetWidth() const;
    int GetHeight() const;
    // X2 (Y2) becomes X1 (Y1) plus the value and the box notifies; a negative value is ignored.
    void SetWidth(int Value);
    void SetHeight(int Value);
    void SetWidthAndHeight(int aWidth, int aHeight);
    // Normalized: the smaller coordinates left and top.
    TRect GetRect() const;

    // Height divided by width, kept while sizing with ResizeFix; 0 means none. Stored without
    // notification; a value that is not finite counts as 0.
    double AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(double Value);

    // As last drawn: the eight handle squares, left-top clockwise to middle-left.
    TRect Rlo, Rmo, Rro, Rmr, Rru, Rmu, Rlu, Rml;
    // The corners a running drag started from.
    int memX1 = 0, memY1 = 0, memX2 = 0, memY2 = 0;
    // The corners put aside by SaveRect.
    int saveX1 = 0, saveY1 = 0, saveX2 = 0, saveY2 = 0;

private:
    TFlaeche* FFlaeche;
    int FX1 = 0;
    int FY1 = 0;
    int FX2 = 0;
    int FY2 = 0;
    double FAspectRatio = 0;
};

// The box of the selection frame.
class TMarkBox : public TCustomBox {
    Q_OBJECT
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)

    KORVANTA_STORED_FIELD(bool, Selected, false)

public:
    using TCustomBox::TCustomBox;

    int ActivePageNumber = 0;
};

// The offsets of a distorted picture's four corners from the box corners: 1 top-left (from X1,
// Y1 of the box), 2 top-right (X2, Y1), 3 bottom-right (X2, Y2), 4 bottom-left (X1, Y2).
class TProjectionRect : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int X1 READ X1 WRITE SetX1)
    Q_PROPERTY(int Y1 READ Y1 WRITE SetY1)
    Q_PROPERTY(int X2 READ X2 WRITE SetX2)
    Q_PROPERTY(int Y2 READ Y2 WRITE SetY2)
    Q_PROPERTY(int X3 READ X3 WRITE SetX3)
    Q_PROPERTY(int Y3 READ Y3 WRITE SetY3)
    Q_PROPERTY(int X4 READ X4 WRITE SetX4)
    Q_PROPERTY(int Y4 READ Y4 WRITE SetY4)

    KORVANTA_STORED_FIELD(int, X1, 0)
    KORVANTA_STORED_FIELD(int, Y1, 0)
    KORVANTA_STORED_FIELD(int, X2, 0)
    KORVANTA_STORED_FIELD(int, Y2, 0)
    KORVANTA_STORED_FIELD(int, X3, 0)
    KORVANTA_STORED_FIELD(int, Y3, 0)
    KORVANTA_STORED_FIELD(int, X4, 0)
    KORVANTA_STORED_FIELD(int, Y4, 0)

public:
    using TStreamableClass::TStreamableClass;

    // All eight offsets 0, without notification.
    void Clear();

    // As last drawn: the corner handles, and the offsets a running drag started from.
    TRect memLO, memRO, memRU, memLU;
    int memX1 = 0, memY1 = 0, memX2 = 0, memY2 = 0, memX3 = 0, memY3 = 0, memX4 = 0, memY4 = 0;
};

} // namespace korvanta
