#pragma once

#include "charts/GraficClassesUtils.h"
#include "print/ChartBorder.h"
#include "print/ObjectBorder.h"
#include "print/ReportObjItems.h"
#include "print/ReportVariable.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace korvanta {
class TCanvas;
class TPrintTarget;
class TVirtualStringTree;
} // namespace korvanta

// Print templates ("Druckvorlage"): the templates of one form in a collection stored as a whole in
// one file, each with its page objects, printer, orientation, margins and frame. The collection
// talks to its host only through its hooks. Lengths are in 0.1 mm from the printable area's
// top-left corner. Layout, printing and drawing are in the drawing library.
namespace korvanta::graphics {

class TReports;
class TReportPrintJob;

// The printers as the templates see them; the drawing library installs the one over the print
// manager. Without one installed the system has no printer.
class TReportPrinters {
public:
    virtual ~TReportPrinters() = default;
    virtual QStringList PrinterNames() const = 0;
    // The printer in use, empty without one.
    virtual QString CurrentPrinterName() const = 0;
    // The printable area of the printer in use in 0.1 mm. Throws Exception on failure.
    virtual QSize PrintableSize() = 0;
    // Makes Name (the default printer when empty or not installed) the printer in use with
    // Orientation; answers the name taken. Throws Exception on failure.
    virtual QString SelectPrinter(const QString& Name, TPrinterOrientation Orientation) = 0;
};

TReportPrinters* ReportPrinters();
void SetReportPrinters(TReportPrinters* Printers);

// The file Name in Folder, its letters' case not regarded; empty when there is none.
QString ReportsFindFile(const QString& Folder, const QString& Name);

// The selection frame of design mode, which the user-form library registers: the frame around
// Rect on DC with its eight handles of HandleSize, whose rectangles go to FrameRects.
using TReportSelectionFrameDraw =
    std::function<void(TCanvas& DC, const TRect& Rect, std::array<TRect, 8>& FrameRects, int HandleSize)>;
void SetReportSelectionFrameDraw(TReportSelectionFrameDraw Draw);
// Whether one is registered (a program's start test asks).
bool HasReportSelectionFrameDraw();

// The printer name of a template made on a system without printers.
inline constexpr char NoPrinterName[] = "Kein Drucker installiert";

// One template.
class TReport : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString PrinterName READ PrinterName WRITE SetPrinterName)
    Q_PROPERTY(korvanta::graphics::TChartBorder* PrinterBorder READ PrinterBorder)
    Q_PROPERTY(korvanta::graphics::ReportEnums::TPrinterOrientation Orientation READ Orientation WRITE
                   SetOrientation)
    Q_PROPERTY(uchar FirstPageSlot READ FirstPageSlot WRITE SetFirstPageSlot)
    Q_PROPERTY(uchar NextPagesSlot READ NextPagesSlot WRITE SetNextPagesSlot)
    Q_PROPERTY(int Copies READ Copies WRITE SetCopies)
    Q_PROPERTY(bool ZoomPenWidth READ ZoomPenWidth WRITE SetZoomPenWidth)
    Q_PROPERTY(int LastPageWidth READ LastPageWidth WRITE SetLastPageWidth)
    Q_PROPERTY(int LastPageHeight READ LastPageHeight WRITE SetLastPageHeight)
    Q_PROPERTY(korvanta::graphics::TObjectBorder* Border READ Border)
    Q_PROPERTY(bool SetShowPage READ SetShowPage WRITE SetSetShowPage)
    Q_PROPERTY(korvanta::graphics::TRectEx* PreviewObjectRect READ PreviewObjectRect)
    Q_PROPERTY(bool WasOpened_weg READ WasOpened_weg WRITE SetWasOpened_weg)
    Q_PROPERTY(bool ShowObjectBorders READ ShowObjectBorders WRITE SetShowObjectBorders)
    Q_PROPERTY(korvanta::AnsiString FormatVorlage READ FormatVorlage WRITE SetFormatVorlage)
    Q_PROPERTY(bool UseInSerienbrief_frei READ UseInSerienbrief_frei WRITE SetUseInSerienbrief_frei)
    Q_PROPERTY(korvanta::graphics::TReportObjItems* ReportObjItems READ ReportObjItems)

    // Names the template's zoom correction file.
    KORVANTA_STORED_FIELD(AnsiString, GUID, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    KORVANTA_STORED_FIELD(AnsiString, PrinterName, {})
    KORVANTA_STORED_FIELD(TPrinterOrientation, Orientation, TPrinterOrientation::poPortrait)
    // Paper trays of the first and the following pages.
    KORVANTA_STORED_FIELD(uchar, FirstPageSlot, 1)
    KORVANTA_STORED_FIELD(uchar, NextPagesSlot, 1)
    KORVANTA_STORED_FIELD(int, Copies, 1)
    // Pen widths follow the zoom; printing turns it on.
    KORVANTA_STORED_FIELD(bool, ZoomPenWidth, false)
    // Stored only.
    KORVANTA_STORED_FIELD(int, LastPageWidth, 0)
    KORVANTA_STORED_FIELD(int, LastPageHeight, 0)
    // The next layout shows the page of the selected object.
    KORVANTA_STORED_FIELD(bool, SetShowPage, false)
    // Stored only.
    KORVANTA_STORED_FIELD(bool, WasOpened_weg, true)
    // The preview outlines every object.
    KORVANTA_STORED_FIELD(bool, ShowObjectBorders, true)
    // Stored only.
    KORVANTA_STORED_FIELD(bool, UseInSerienbrief_frei, false)

public:
    // A new identifier, the first free "Druckvorlage" name of the collection, the current printer
    // and margins of 100 inside its printable area as far as the border takes them.
    explicit TReport(TSortableCollection* Collection = nullptr);
    ~TReport() override;

    TReports* Reports() const;
    TChartBorder* PrinterBorder() const { return FPrinterBorder; }
    TObjectBorder* Border() const { return FBorder; }
    TRectEx* PreviewObjectRect() const { return FPreviewObjectRect; }
    TReportObjItems* ReportObjItems() const { return FReportObjItems; }
    AnsiString FormatVorlage() const { return FFormatVorlage; }
    // The file name of a format template, empty or "(keine)" for none; a change frees the format
    // template loaded, so that the next print loads the new one.
    void SetFormatVorlage(const AnsiString& Value);

    // The printable size of the printer in use in 0.1 mm (0 without printers, a failure ignored)
    // and PageFactor height / width.
    void CalcPrinterSize();
    // Selects PrinterName (the default printer, and PrinterName cleared, when it is not
    // installed) with Orientation; an error is shown to the user.
    void SetPrinter();
    // Stores the name without a change.
    void SetInternalPrinterName(const AnsiString& aPrinterName) { FPrinterName = aPrinterName; }
    // The host's name of Form, "" without a hook.
    AnsiString GetFormName(QObject* Form) const;

    // Drawing on the context Dc (drawing library, ReportsDraw.cpp). Rectangles are in template
    // coordinates (0.1 mm, y downwards); the context is in the metric mapping (y upwards).
    // Printing to the printer draws only pages FromPage .. ToPage; a preview every page.
    bool PageInRange() const;
    // R shrunk by half the frame pen's width; FillColor above 0 fills it, an active border frames
    // it Offset further inside (the offset not zoomed).
    void DrawBorder(TRect R, TObjectBorder* Border, int FillColor);
    // The negated text rectangle of R: moved right by XOffset and down by YOffset, then shrunk by
    // the frame pen's width when the frame is active.
    TRect OffsetRect(const TRect& R, int XOffset, int YOffset, TObjectBorder* Border) const;
    // A text starting with "=": the rest through OnCallInterpreterString, whose answer replaces
    // it; without the hook, or for other texts, the text as it stands.
    AnsiString EvaluateText(const AnsiString& Text);
    void PrintText(TLabelObj* LabelObj, const TRect& R);
    void PrintLine(TLineObj* LineObj, const TRect& R);
    void PrintRectangle(TRectangleObj* RectangleObj, const TRect& R);
    void PrintCircle(TCircleObj* CircleObj, const TRect& R);
    // Without StretchBitmap, R and the object take the bitmap's size.
    void PrintPicture(TPictureObj* PictureObj, TRect& R);
    void PrintRepeater(TRepeaterObj* RepeaterObj, const TRect& R);
    void PrintVariable(TReportVariableObj* VariableObj, TRect& R);

    // Form-control objects (drawing library, ReportControlPrint.cpp and ReportGridPrint.cpp).
    // The control through OnCallControlPointer, else the reference form's component of that name.
    QObject* GetControlOverFormList(TReportControlObj* ControlObj);
    QObject* GetFormControlOverReferenceForm(const AnsiString& ControlName) const;
    // What the object's control shows now, drawn at R; a control not found asks the host once to
    // load its form.
    void PrintControl(TReportControlObj* ControlObj, TRect& R, TReport* Report);
    // A box of the selected font's height in the text rectangle R (drawing coordinates), near its
    // left edge when RightJustify, else near its right edge, with a cross when Checked.
    void DrawCheckBox(const TRect& R, bool RightJustify, int LineColor, bool Checked);
    void PrintChart(TReportControlObj* ControlObj, QWidget* Chart, const TRect& R);
    // The tree as a table from R's top-left corner, over further pages while the object flows.
    void PrintVirtualStringTree(TReportControlObj* ControlObj, TVirtualStringTree* Vst, TReport* Report);
    // Column settings for the tree's columns the object has none for yet.
    static void PrepareColProps(TReportControlObj* ControlObj, TVirtualStringTree* Vst);
    // The height of grid row aRow (-1 the header) in 0.1 mm.
    int GridRowHeight(TReportControlObj* ControlObj, int aRow);

    // The layout pass (drawing library, ReportsLayout.cpp): lays out every page and draws the
    // pages the target shows, on the context aDc of the window aHandle. Errors of single objects
    // are reported and skipped.
    void PrintReport(quintptr aHandle, std::uint32_t aDc);
    // A new page; with MoveRect the object being placed goes to its top-left. False at the page
    // bound, which ends the pass.
    bool DoNextPage(bool MoveRect, TReport* Report);
    void PrintHeadRow(TReport* Report);
    void PrintFeedRow(TReport* Report);
    // The metric mapping (0.1 mm, y upwards, from the device's resolution) on the context's painter,
    // after the transform it had.
    void SetMetricMapping() const;

    // Editing (ReportsEdit.cpp). New objects go to the end of the list, take their kind's settings
    // from its prototype and become the only selected object.
    // The base name of a kind ("Text", "Linie" ...); another class shows a message and gives "".
    static AnsiString GetDefaultName(const QMetaObject& Class);
    static AnsiString GetDefaultName(const TCustomReportObj* Obj);
    // DefaultName and the smallest number from 1 that no object carries (ignoring case).
    AnsiString CreateName(const AnsiString& DefaultName) const;
    bool NameExist(const AnsiString& aName) const;
    int IndexOfName(const AnsiString& Name) const;
    TCustomReportObj* CustomReportObOfName(const AnsiString& Name) const;
    AnsiString NameOfRepeaterID(const AnsiString& aID) const;
    TRepeaterObj* RepeaterOfRepeaterID(const AnsiString& aID) const;
    // False for an empty name or one holding any of ; " ' + - * / : . ,
    static bool NameOk(const AnsiString& aName);
    static void ShowBadName();

    TLabelObj* CreateLabelObj();
    TLineObj* CreateLineObj();
    TRectangleObj* CreateRectangleObj();
    TCircleObj* CreateCircleObj();
    TPictureObj* CreatePictureObj();
    // A negative size takes the prototype's.
    TSpaceChar* CreateSpaceChar(int aWidth, int aHeight);
    TSpaceLine* CreateSpaceLine(int aHeight);
    TNextPage* CreateNextPage();
    TRepeaterObj* CreateRepeaterObj();
    // Named aName as it stands (not made unique); the grid kind gets a new value grid.
    TReportVariableObj* CreateVariableObj(const AnsiString& aName, const AnsiString& aParameter,
                                          TReportVarType VarType);
    // Without Form: an unbound object, neither selected nor signalled. With one, font, position and
    // size come from WinControl (drawing library, ReportControlPrint.cpp).
    TReportControlObj* CreateControlObj(QObject* Form, QObject* WinControl, bool ChangeFont,
                                        const AnsiString& ControlName);

    // Value the only selected object of the list; one not in it deselects all.
    void SetSelectObject(TCustomReportObj* Value);
    // The first selected of the list, else the head row, else the feed row when selected; null.
    TCustomReportObj* GetSelectObject() const;
    int GetSelectObjectCount() const;
    // Deletes every selected object of the list.
    void ClearSelectObjects();
    // The item at FromObject moves to ToObject.
    void SwitchObjects(int FromObject, int ToObject);
    // A new item at the end with a copy of the source's object, its name included; a page feed or
    // an unknown class gives an item without kind. Null for null.
    TReportObjItem* CopyAnyObject(const TReportObjItem* FromReportObjItem);
    // Sets Prop1, Prop1.Prop2 or Prop1.Prop2.Prop3 of every selected object from Value; an object
    // lacking the path is skipped.
    void SetSelectedProperty(const QString& Prop1, const AnsiString& Value, const QString& Prop2 = {},
                             const QString& Prop3 = {});
    // One level, no redo: the save copies this template, the load takes the copy back and drops it.
    void SaveRueckGaengig();
    void LoadRueckGaengig();

    // Bounds of one pass for templates from outside: pages, repeaters inside repeaters, test blocks
    // of one repeater. Reaching one ends the pass or the repeater with a report.
    static constexpr int MaxPages = 500;
    static constexpr int MaxRepeaterDepth = 16;
    static constexpr int MaxTestBlocks = 1000;

    // Not stored: the head and feed rows of the pages and the prototypes new objects copy.
    THeadRow* HeadRow;
    TFeedRow* FeedRow;
    TReportControlObj* LastReportControlObj;
    TLabelObj* LastLabelObj;
    TRectangleObj* LastRectangleObj;
    TCircleObj* LastCircleObj;
    TLineObj* LastLineObj;
    TPictureObj* LastPictureObj;
    TSpaceChar* LastSpaceChar;
    TSpaceLine* LastSpaceLine;
    TRepeaterObj* LastRepeaterObj;
    TReportVariableObj* LastReportVariableObj;

    AnsiString FileVersion = AnsiString("1.0");
    double ZoomFactorX = 1.0; // the preview zoom
    double ZoomFactorY = 1.0;
    double ZoomX = 1.0; // the zoom in force while drawing
    double ZoomY = 1.0;
    double LocalXZoom = 1.0; // the zoom correction read for printing
    double LocalYZoom = 1.0;
    double PageFactor = 1.0;
    int PrinterWidth = 0;
    int PrinterHeight = 0;
    int PageNumber = 0;
    int FromPage = 0;
    int ToPage = 0;
    int ActiveShowPage = 1;
    int MaxShowPage = 1;
    std::uint32_t Dc = 0;
    bool ToPrinter = false;
    TRect R; // the current object's rectangle
    int RunX = 0;
    int RunY = 0;
    int LastY = 0;
    int LastMaxHeight = 0;
    int aWidth = 0;
    int aHeight = 0;
    TCustomReportObj* PreviewObject = nullptr;
    bool MultiPages = false;
    quintptr PanelHandle = 0;
    // Fixed at the start of a pass: the head and feed rows' heights with their indent, 0 when hidden.
    int HeadHeight = 0;
    int FeedHeight = 0;
    // The printer's jobs while a printer pass runs (drawing library); null otherwise.
    TReportPrintJob* PrintJob = nullptr;
    // Set when the pass reached its page bound.
    bool PassExhausted = false;
    // The format template loaded by the first print that needs it (outside any collection), and
    // in a format template the template that loaded it.
    std::unique_ptr<TReport> FormatVorlageReport;
    TReport* FormatVorlageParent = nullptr;
    // The one-level undo snapshot: a collection holding one template.
    std::unique_ptr<TReports> RueckGaengigReports;

private:
    // The pass's parts (ReportsLayout.cpp): the objects of T (this template or its format template),
    // the children of repeater P for record RecNo at Level, the placing of one object, and the
    // design frame of a drawn object.
    void PrintObjectList(TReport* T);
    void PrintRepeaterList(TReport* T, TRepeaterObj* P, int Level);
    void PlaceRepeaterChildren(TReport* T, TRepeaterObj* P, int RecNo, int Level);
    bool PageDrawn() const;
    void DrawObject(TCustomReportObj* Obj, TReport* T, int Level);
    void DrawDesignFrame(TCustomReportObj* Obj, TReport* T);
    void PrintRowObjects(TCustomHeadFeedObj* Row, TReport* T);
    bool PlaceFlowing(TReport* T);
    void LoadFormatVorlage();
    void DrawPageFrame();

    TChartBorder* FPrinterBorder;
    TObjectBorder* FBorder;
    TRectEx* FPreviewObjectRect;
    TReportObjItems* FReportObjItems;
    AnsiString FFormatVorlage;
};

class TReports : public TStreamableCollection {
    Q_OBJECT
    Q_PROPERTY(bool GetPrinterDialog READ GetPrinterDialog WRITE SetGetPrinterDialog)
    Q_PROPERTY(korvanta::AnsiString DefaultReport READ DefaultReport WRITE SetDefaultReport)
    Q_PROPERTY(int LastEditReport READ LastEditReport WRITE SetLastEditReport)
    Q_PROPERTY(korvanta::AnsiString FormatVorlagePath READ FormatVorlagePath WRITE SetFormatVorlagePath)
    Q_CLASSINFO(
        "korvanta.events",
        "OnCallInterpreterString OnCallFormPointer OnCallControlPointer OnOfferControl OnCallVariable "
        "OnGetVariableText OnLoadFormWhilePrint OnGetFormName OnDrawControl OnDrawControlCell "
        "OnDrawControlRow OnRowHeight OnDrawRow OnFormatvorlagePath OnAlternateFormatvorlagePath "
        "OnGetNewPageDC OnGetPageDC OnTranslateObjectName OnGetRepeaterChildValue "
        "OnCanNextRepeaterContainer")

public:
    explicit TReports(QObject* AOwner = nullptr);
    ~TReports() override;

    // The host's hooks, each called only when assigned; never stored. Forms and controls are the
    // host's objects, device contexts the numbers of the drawing layer's canvases.
    std::function<void(TReport* Report, AnsiString& ResultString)> OnCallInterpreterString;
    std::function<void(QObject* Sender, const AnsiString& FormName, QObject*& aForm)> OnCallFormPointer;
    std::function<void(QObject* Sender, QObject* aForm, const AnsiString& ControlName, QObject*& aControl)>
        OnCallControlPointer;
    std::function<void(QObject* Sender, QObject* aForm, QObject* Control, AnsiString& ControlName,
                       bool& CanOffer)>
        OnOfferControl;
    std::function<void(TReport* Report, TReportVariableObj* Variable, AnsiString& Value, QObject*& aObject,
                       const AnsiString& Parameter, bool& CanFreeObject)>
        OnCallVariable;
    TOnGetVariableText OnGetVariableText;
    std::function<void(QObject* Sender, const AnsiString& FormName)> OnLoadFormWhilePrint;
    std::function<void(QObject* Sender, QObject* aForm, AnsiString& FormName)> OnGetFormName;
    std::function<void(TReport* Report, TCustomReportObj* Control, AnsiString& Value, std::uint32_t Dc,
                       QRect& aRect, TFontAttrsEx* FontAttrs, bool& CanDraw)>
        OnDrawControl;
    std::function<void(TReport* Report, TCustomReportObj* Control, AnsiString& Value, int aCol, int aRow,
                       std::uint32_t Dc, QRect& aRect, TFontAttrs& FontAttrs, bool& CanDraw)>
        OnDrawControlCell;
    std::function<void(TReport* Report, TCustomReportObj* Control, int aRow, bool& CanDraw)> OnDrawControlRow;
    std::function<void(TReport* Report, TCustomReportObj* Obj, int aRow, int& RowHeight)> OnRowHeight;
    std::function<void(TReport* Report, TCustomReportObj* Obj, int aRow, bool& CanDraw)> OnDrawRow;
    std::function<void(TReport* Report, AnsiString& FormatvorlagePath)> OnFormatvorlagePath;
    std::function<void(TReport* Report, AnsiString& FormatvorlagePath)> OnAlternateFormatvorlagePath;
    std::function<void(TReport* Report, quintptr& Handle, std::uint32_t& Dc, int PageNumber)> OnGetNewPageDC;
    std::function<void(TReport* Report, quintptr& Handle, std::uint32_t& Dc, int PageNumber)> OnGetPageDC;
    std::function<void(TReport* Report, AnsiString& ObjectName)> OnTranslateObjectName;
    std::function<void(TReport* Report, TRepeaterObj* RepeaterObj, TCustomReportObj* ChildObj,
                       const AnsiString& ChildName, int RecNo, int Rekursion, AnsiString& Value)>
        OnGetRepeaterChildValue;
    std::function<void(TReport* Report, TRepeaterObj* RepeaterObj, int RecNo, int Rekursion,
                       bool& CanNextRecord)>
        OnCanNextRepeaterContainer;

    // Not stored.
    bool Locked = false;
    QObject* ReferenceForm = nullptr; // whose controls form-control objects print without a hook
    bool InterpreterEditorActive = false;
    AnsiString Parameter;
    QObject* ForeignObj = nullptr;
    TReportVariablen* ReportVariablen() const { return FReportVariablen; }

    bool GetPrinterDialog() const { return FGetPrinterDialog; }
    void SetGetPrinterDialog(bool Value) { setField(FGetPrinterDialog, Value); }
    AnsiString DefaultReport() const { return FDefaultReport; }
    void SetDefaultReport(const AnsiString& Value) { setField(FDefaultReport, Value); }
    int LastEditReport() const { return FLastEditReport; }
    void SetLastEditReport(int Value) { setField(FLastEditReport, Value); }
    AnsiString FormatVorlagePath() const { return FFormatVorlagePath; }
    void SetFormatVorlagePath(const AnsiString& Value) { setField(FFormatVorlagePath, Value); }

    // The stream form: the templates (count and blocks), then one block of the four settings above
    // (GetPrinterDialog, DefaultReport, LastEditReport, FormatVorlagePath). A stream that ends after
    // the templates (written before the settings were stored) loads them with their defaults; a
    // damaged settings block is reported and leaves the defaults, the templates loaded.
    bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {}) override;
    bool SaveToStream(QIODevice& F, const QString& IgnoreProperty = {}) override;

    TReport* Add() { return static_cast<TReport*>(TStreamableCollection::Add()); }
    TReport* Items(int Index) const { return static_cast<TReport*>(TStreamableCollection::Items(Index)); }
    // The first template of that name, ignoring case; -1 when none.
    int IndexOfName(const AnsiString& ReportName) const;
    // "Druckvorlage" and the smallest number from 1 whose name no template carries.
    AnsiString CreateNewReportName() const;
    // The template named DefaultReport: -1 when none is, GetActiveReport 0 then (-1 only when
    // the collection is empty).
    int GetDefaultReportIndex() const;
    int GetActiveReport() const;
    // By ReportName (ignoring case; none deleted when not found), else the first template named
    // exactly as Report, else the one at Index.
    void Delete(int Index, const TReport* Report, const AnsiString& ReportName);
    using TStreamableCollection::Delete;
    // Loads the collection from the file ShortFileName of the user's reports folder
    // (ReportsFolder + "/User", made owner-only when missing), else of ReportsFolder itself;
    // FullFileName is the user folder's path either way, so a later save goes there. Names are
    // found without regard to case. A name with a folder part is refused with a report. True when
    // a file was loaded.
    bool LoadExistReport(const QString& ShortFileName, QString& FullFileName);

    // Printing (drawing library, ReportsPrinter.cpp). Copies jobs of the template Report (else the
    // one at Index) on PrinterName (else the template's; the default printer when not installed),
    // pages FromPage .. ToPage. An error is reported and ends the copies.
    void PrintReportToPrinter(int Index, TReport* Report, int FromPage, int ToPage, const AnsiString& PrinterName);
    // The template named ReportName (ignoring case), else the active one, through the print dialog
    // or on the printer named; false without printers or template.
    bool PrintToPrinter(bool ShowError, const AnsiString& ReportName, const AnsiString& PrinterName,
                        bool UseGetPrinterDialog);

private:
    template <class T> void setField(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }

    bool FGetPrinterDialog = false;
    AnsiString FDefaultReport;
    int FLastEditReport = 0;
    AnsiString FFormatVorlagePath;
    TReportVariablen* FReportVariablen;
};

// A host's save hook.
using TReportSave = std::function<void(QObject* Sender, QObject* Reports, QObject* aForm)>;

} // namespace korvanta::graphics
