#pragma once

#include "charts/GraficClassesUtils.h"
#include "print/ObjectBorder.h"
#include "print/ReportEnums.h"
#include "print/ReportPicture.h"
#include "print/VirtualGrid.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include "drawing/GraficUtils.h"

#include <QPointer>

#include <array>
#include <memory>

// The page objects of a print template: the base class, its eleven kinds, the head and feed rows
// of the pages, the label functions. Lengths are in 0.1 mm, colours 0x00BBGGRR. The owned parts
// (fonts, borders, pens, column settings) report their changes as changes of their object. The
// template's THeadRow and TFeedRow here are apart from the print layout's bands of those names in
// namespace korvanta, as the pen TLine is apart from the graphic objects' line.
namespace korvanta::graphics {

// "keine", "Zeit", "Datum", "Datum und Zeit", "Seite"; "" outside the functions.
AnsiString LabelFuncName(TLabelFunc Func);

// Declares an "Ausblenden" (hidden: layout and printing skip the object) or a "UserColor" (kept
// for the host, never drawn) of a kind; the two come in each kind's own stream position.
#define KORVANTA_REPORT_AUSBLENDEN KORVANTA_STORED_FIELD(bool, Ausblenden, false)
#define KORVANTA_REPORT_USERCOLOR KORVANTA_STORED_FIELD(int, UserColor, 0)

class TCustomReportObj : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::ReportEnums::TReportObjType ReportObjType READ ReportObjType WRITE
                   SetReportObjType)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool PageFix READ PageFix WRITE SetPageFix)
    Q_PROPERTY(int TextCharacterExtra READ TextCharacterExtra WRITE SetTextCharacterExtra)
    Q_PROPERTY(korvanta::AnsiString RepeaterID READ RepeaterID WRITE SetRepeaterID)

    // Stored only: the item's kind decides the class.
    KORVANTA_STORED_FIELD(TReportObjType, ReportObjType, TReportObjType::ReportObjTypeNone)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    // Relative to the margins' top-left corner.
    KORVANTA_STORED_FIELD(int, Left, 0)
    KORVANTA_STORED_FIELD(int, Top, 0)
    // At its own position (true) or in the text flow.
    KORVANTA_STORED_FIELD(bool, PageFix, true)
    // Extra character spacing of grid texts.
    KORVANTA_STORED_FIELD(int, TextCharacterExtra, 0)
    // The ID of the repeater whose child the object is; empty on the page.
    KORVANTA_STORED_FIELD(AnsiString, RepeaterID, {})

public:
    explicit TCustomReportObj(QObject* Owner = nullptr);

    int Width() const { return FWidth; }
    // A negative size is ignored; the change is signalled all the same.
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Left, Top, Left + Width, Top + Height.
    TRect Rect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

    // Run-time state of layout and editing, not stored.
    TRect MouseRect; // the rectangle of the last layout, margins included
    TRect PixelRect;
    TRect MouseMoveRect;
    int CalcPage = 0; // page of the last layout
    // The handles of the design frame last drawn, in the hit test's order.
    std::array<TRect, 8> FrameRects{};
    bool Selected = false;
    AnsiString OnBeforeDrawStr;

protected:
    // A font made as the template objects take it: "Times New Roman" 36 (3.6 mm), its changes the
    // object's.
    TFontAttrsEx* NewFont();
    // A border and column settings whose changes are the object's.
    TObjectBorder* NewBorder();
    TColProps* NewColProps();

private:
    int FWidth = 0;
    int FHeight = 0;
};

class TSpaceChar : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    using TCustomReportObj::TCustomReportObj;
};

class TSpaceLine : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int HöheBisSeitenEndeMinusX READ HoeheBisSeitenEndeMinusX WRITE SetHoeheBisSeitenEndeMinusX)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_REPORT_AUSBLENDEN
    // Positive: the space line stretches towards the page end.
    KORVANTA_STORED_FIELD(int, HoeheBisSeitenEndeMinusX, 0)
    KORVANTA_REPORT_USERCOLOR

public:
    using TCustomReportObj::TCustomReportObj;
};

class TNextPage : public TCustomReportObj {
    Q_OBJECT

public:
    using TCustomReportObj::TCustomReportObj;
};

class TCustomGraphicObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TLine* Line READ Line)

public:
    explicit TCustomGraphicObj(QObject* Owner = nullptr);
    TLine* Line() const { return FLine; }

private:
    TLine* FLine;
};

class TLineObj : public TCustomGraphicObj {
    Q_OBJECT
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    using TCustomGraphicObj::TCustomGraphicObj;
};

class TCustomRegnObj : public TCustomGraphicObj {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
    KORVANTA_STORED_FIELD(int, BackColor, 0x00FFFFFF)
    KORVANTA_STORED_FIELD(vcl::TBrushStyle, BrushStyle, vcl::TBrushStyle::bsSolid)

public:
    using TCustomGraphicObj::TCustomGraphicObj;
};

class TCircleObj : public TCustomRegnObj {
    Q_OBJECT
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    using TCustomRegnObj::TCustomRegnObj;
};

class TRectangleObj : public TCustomRegnObj {
    Q_OBJECT
    Q_PROPERTY(int RoundCorner READ RoundCorner WRITE SetRoundCorner)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_STORED_FIELD(int, RoundCorner, 0)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    explicit TRectangleObj(QObject* Owner = nullptr);
    TObjectBorder* Border() const { return FBorder; }

private:
    TObjectBorder* FBorder;
};

// A picture embedded in the template (BitmapString) or bound to its file (BindToFile).
class TPictureObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool BindToFile READ BindToFile WRITE SetBindToFile)
    Q_PROPERTY(bool StretchBitmap READ StretchBitmap WRITE SetStretchBitmap)
    Q_PROPERTY(korvanta::AnsiString BitmapString READ BitmapString WRITE SetBitmapString)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    // Stretched to the rectangle, or the object takes the picture's size.
    KORVANTA_STORED_FIELD(bool, StretchBitmap, false)
    // The bytes of the embedded bitmap file.
    KORVANTA_STORED_FIELD(AnsiString, BitmapString, {})
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR
    KORVANTA_STORED_FIELD(int, XOffset, 0)
    KORVANTA_STORED_FIELD(int, YOffset, 0)

public:
    explicit TPictureObj(QObject* Owner = nullptr);

    TObjectBorder* Border() const { return FBorder; }
    bool BindToFile() const { return FBindToFile; }
    // Outside loading, a change to true empties BitmapString and loads from the file, to false
    // embeds the picture.
    void SetBindToFile(bool Value);

    // The picture held, not stored; empty until loaded.
    const TReportPicture& Picture() const { return FPicture; }
    bool HasLoaded = false;

    // Bound: from FileName when it names a file; else from BitmapString when it holds one. A
    // failure is reported as an exception and answers false; the object keeps what it had.
    bool LoadPicture();
    // From FileName (false when empty or missing), embedded unless bound.
    bool LoadPictureFromFile();
    bool LoadPictureFromFileEx(const AnsiString& aFileName);
    // Bound: BitmapString emptied; else the picture held, when it has one, into BitmapString.
    bool SaveBitmapToString();

private:
    TObjectBorder* FBorder;
    bool FBindToFile = false;
    TReportPicture FPicture;
};

class TLabelObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString BeforeCaption READ BeforeCaption WRITE SetBeforeCaption)
    Q_PROPERTY(korvanta::AnsiString AfterCaption READ AfterCaption WRITE SetAfterCaption)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(korvanta::graphics::TFontAttrsEx* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(korvanta::graphics::ReportEnums::TLabelFunc Func READ Func WRITE SetFunc)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int FillColor READ FillColor WRITE SetFillColor)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(AnsiString, BeforeCaption, {})
    KORVANTA_STORED_FIELD(AnsiString, AfterCaption, {})
    KORVANTA_STORED_FIELD(int, XOffset, 1)
    KORVANTA_STORED_FIELD(int, YOffset, 1)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR
    // 0 or less draws no fill.
    KORVANTA_STORED_FIELD(int, FillColor, 0)

public:
    explicit TLabelObj(QObject* Owner = nullptr);

    TFontAttrsEx* Font() const { return FFont; }
    TObjectBorder* Border() const { return FBorder; }
    TLabelFunc Func() const { return FFunc; }
    // A change makes BeforeCaption a blank and the function's name, or empty for lfNone.
    void SetFunc(TLabelFunc Value);

private:
    TFontAttrsEx* FFont;
    TObjectBorder* FBorder;
    TLabelFunc FFunc = TLabelFunc::lfNone;
};

class TRepeaterObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int TestBlocks READ TestBlocks WRITE SetTestBlocks)
    // A new identifier at creation; the children carry it in RepeaterID.
    KORVANTA_STORED_FIELD(AnsiString, ID, {})
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR
    // Extra blocks printed beyond the first when the host answers for no records.
    KORVANTA_STORED_FIELD(int, TestBlocks, 0)

public:
    explicit TRepeaterObj(QObject* Owner = nullptr);
    TObjectBorder* Border() const { return FBorder; }

private:
    TObjectBorder* FBorder;
};

// A head or feed row of the pages: hidden, 70 high, on all pages once shown, with an active frame.
class TCustomHeadFeedObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(bool Show READ Show WRITE SetShow)
    Q_PROPERTY(bool AllSides READ AllSides WRITE SetAllSides)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(int FillColor READ FillColor WRITE SetFillColor)
    KORVANTA_STORED_FIELD(bool, Show, false)
    // On every page, or on the first only.
    KORVANTA_STORED_FIELD(bool, AllSides, true)
    // The distance kept between the row and the page's flowing content.
    KORVANTA_STORED_FIELD(int, Indent, 0)
    KORVANTA_STORED_FIELD(int, FillColor, 0)

public:
    explicit TCustomHeadFeedObj(QObject* Owner = nullptr);
    TObjectBorder* Border() const { return FBorder; }

private:
    TObjectBorder* FBorder;
};

class THeadRow : public TCustomHeadFeedObj {
    Q_OBJECT

public:
    using TCustomHeadFeedObj::TCustomHeadFeedObj;
};

class TFeedRow : public TCustomHeadFeedObj {
    Q_OBJECT

public:
    using TCustomHeadFeedObj::TCustomHeadFeedObj;
};

// Prints the current content of a control of a user form.
class TReportControlObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TColProps* ColProps READ ColProps)
    Q_PROPERTY(korvanta::AnsiString ControlName READ ControlName WRITE SetControlName)
    Q_PROPERTY(korvanta::AnsiString BeforeCaption READ BeforeCaption WRITE SetBeforeCaption)
    Q_PROPERTY(korvanta::AnsiString AfterCaption READ AfterCaption WRITE SetAfterCaption)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ShowGutter READ ShowGutter WRITE SetShowGutter)
    Q_PROPERTY(bool ShowHeader READ ShowHeader WRITE SetShowHeader)
    Q_PROPERTY(bool ShowHeaderInNextPages READ ShowHeaderInNextPages WRITE SetShowHeaderInNextPages)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE SetRowHeight)
    Q_PROPERTY(int HeadRowHeight READ HeadRowHeight WRITE SetHeadRowHeight)
    Q_PROPERTY(korvanta::graphics::TFontAttrsEx* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool UseColProperties READ UseColProperties WRITE SetUseColProperties)
    Q_PROPERTY(int MaxGridRows READ MaxGridRows WRITE SetMaxGridRows)
    Q_PROPERTY(bool DrawCheckBoxBorder READ DrawCheckBoxBorder WRITE SetDrawCheckBoxBorder)
    Q_PROPERTY(int IndentPrinterCellRect READ IndentPrinterCellRect WRITE SetIndentPrinterCellRect)
    Q_PROPERTY(bool ShowImages READ ShowImages WRITE SetShowImages)
    Q_PROPERTY(int FillColor READ FillColor WRITE SetFillColor)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_STORED_FIELD(AnsiString, ControlName, {})
    KORVANTA_STORED_FIELD(AnsiString, BeforeCaption, {})
    KORVANTA_STORED_FIELD(AnsiString, AfterCaption, {})
    KORVANTA_STORED_FIELD(int, XOffset, 1)
    KORVANTA_STORED_FIELD(int, YOffset, 1)
    KORVANTA_STORED_FIELD(bool, ShowCaption, false)
    KORVANTA_STORED_FIELD(bool, ShowGutter, true)
    KORVANTA_STORED_FIELD(bool, ShowHeader, true)
    KORVANTA_STORED_FIELD(bool, ShowHeaderInNextPages, true)
    // In screen pixels; a header height of 0 takes RowHeight.
    KORVANTA_STORED_FIELD(int, RowHeight, 19)
    KORVANTA_STORED_FIELD(int, HeadRowHeight, 0)
    KORVANTA_STORED_FIELD(bool, UseColProperties, false)
    KORVANTA_STORED_FIELD(int, MaxGridRows, 50000)
    // Stored only.
    KORVANTA_STORED_FIELD(bool, DrawCheckBoxBorder, false)
    KORVANTA_STORED_FIELD(int, IndentPrinterCellRect, 10)
    KORVANTA_STORED_FIELD(bool, ShowImages, true)
    KORVANTA_STORED_FIELD(int, FillColor, 0)
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    explicit TReportControlObj(QObject* Owner = nullptr);

    TColProps* ColProps() const { return FColProps; }
    TFontAttrsEx* Font() const { return FFont; }
    TObjectBorder* Border() const { return FBorder; }

    // Run-time state of printing, not stored. A control freed meanwhile reads as none.
    QPointer<QObject> Control;
    QObject* Form = nullptr;
    AnsiString FormName;
    bool IsInit = false;
    bool InitError = false; // the control was not found even after its form was loaded
    bool ReadedShowImages = false;

private:
    TColProps* FColProps;
    TFontAttrsEx* FFont;
    TObjectBorder* FBorder;
};

// Prints a report variable.
class TReportVariableObj : public TCustomReportObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString VariablenGroup READ VariablenGroup WRITE SetVariablenGroup)
    Q_PROPERTY(korvanta::AnsiString VariablenTheme READ VariablenTheme WRITE SetVariablenTheme)
    Q_PROPERTY(korvanta::AnsiString VariablenName READ VariablenName WRITE SetVariablenName)
    Q_PROPERTY(korvanta::graphics::TColProps* ColProps READ ColProps)
    Q_PROPERTY(korvanta::graphics::ReportEnums::TReportVarType VarType READ VarType WRITE SetVarType)
    Q_PROPERTY(korvanta::AnsiString BeforeCaption READ BeforeCaption WRITE SetBeforeCaption)
    Q_PROPERTY(korvanta::AnsiString AfterCaption READ AfterCaption WRITE SetAfterCaption)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(bool ShowGutter READ ShowGutter WRITE SetShowGutter)
    Q_PROPERTY(bool ShowHeader READ ShowHeader WRITE SetShowHeader)
    Q_PROPERTY(bool ShowHeaderInNextPage READ ShowHeaderInNextPage WRITE SetShowHeaderInNextPage)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE SetRowHeight)
    Q_PROPERTY(int HeadRowHeight READ HeadRowHeight WRITE SetHeadRowHeight)
    Q_PROPERTY(korvanta::graphics::TFontAttrsEx* Font READ Font)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool RefreshData READ RefreshData WRITE SetRefreshData)
    Q_PROPERTY(korvanta::AnsiString Data READ Data WRITE SetData)
    Q_PROPERTY(bool StretchBitmap READ StretchBitmap WRITE SetStretchBitmap)
    Q_PROPERTY(int MaxGridRows READ MaxGridRows WRITE SetMaxGridRows)
    Q_PROPERTY(korvanta::AnsiString Parameter READ Parameter WRITE SetParameter)
    Q_PROPERTY(korvanta::graphics::TVirtualGrid* VirtualGrid READ VirtualGrid)
    Q_PROPERTY(bool Ausblenden READ Ausblenden WRITE SetAusblenden)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    KORVANTA_STORED_FIELD(AnsiString, VariablenGroup, {})
    KORVANTA_STORED_FIELD(AnsiString, VariablenTheme, {})
    KORVANTA_STORED_FIELD(AnsiString, VariablenName, {})
    KORVANTA_STORED_FIELD(AnsiString, BeforeCaption, {})
    KORVANTA_STORED_FIELD(AnsiString, AfterCaption, {})
    KORVANTA_STORED_FIELD(int, XOffset, 1)
    KORVANTA_STORED_FIELD(int, YOffset, 1)
    KORVANTA_STORED_FIELD(bool, ShowGutter, true)
    KORVANTA_STORED_FIELD(bool, ShowHeader, true)
    KORVANTA_STORED_FIELD(bool, ShowHeaderInNextPage, true)
    KORVANTA_STORED_FIELD(int, RowHeight, 19)
    KORVANTA_STORED_FIELD(int, HeadRowHeight, 0)
    // Ask the host at every print, or only while no value is held.
    KORVANTA_STORED_FIELD(bool, RefreshData, true)
    // The value last received.
    KORVANTA_STORED_FIELD(AnsiString, Data, {})
    KORVANTA_STORED_FIELD(bool, StretchBitmap, false)
    KORVANTA_STORED_FIELD(int, MaxGridRows, 50000)
    // Handed to the host with the request.
    KORVANTA_STORED_FIELD(AnsiString, Parameter, {})
    KORVANTA_REPORT_AUSBLENDEN
    KORVANTA_REPORT_USERCOLOR

public:
    explicit TReportVariableObj(QObject* Owner = nullptr);

    TColProps* ColProps() const { return FColProps; }
    TFontAttrsEx* Font() const { return FFont; }
    TObjectBorder* Border() const { return FBorder; }
    TReportVarType VarType() const { return FVarType; }
    // A change to rvtPicture first drops the picture held. Read from a stream, rvtGrid makes the
    // grid that the stream holds next.
    void SetVarType(TReportVarType Value);
    // The table of a grid variable, null until the designer makes one (owned).
    TVirtualGrid* VirtualGrid() const { return FVirtualGrid; }
    TVirtualGrid* CreateVirtualGrid();

    // The picture of a picture value, made when one is first printed; null before.
    TReportPicture* Picture() const { return FPicture.get(); }
    void SetPicture(std::unique_ptr<TReportPicture> Value) { FPicture = std::move(Value); }
    bool IsInit = false;

    // The stream holds a grid only where the writer had one, which need not follow the kind: a
    // block that does not read as expected is read once more the other way.
    bool LoadFromStream(QIODevice& F) override;

private:
    TColProps* FColProps;
    TFontAttrsEx* FFont;
    TObjectBorder* FBorder;
    TReportVarType FVarType = TReportVarType::rvtString;
    TVirtualGrid* FVirtualGrid = nullptr;
    std::unique_ptr<TReportPicture> FPicture;
    bool FLoadWithoutGrid = false;
};

#undef KORVANTA_REPORT_AUSBLENDEN
#undef KORVANTA_REPORT_USERCOLOR

} // namespace korvanta::graphics
