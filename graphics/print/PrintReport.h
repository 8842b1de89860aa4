#pragma once

#include "objects/GraficObjs.h"

#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QByteArray>
#include <QSize>

#include <functional>

// The picture slot of repeater children; drawing code includes it.
class QImage;

// The print layout of a user form: its graphic objects, its pages with their page bitmaps, the head
// and feed bands, and the layout of the objects onto the pages (DrawObjects). Page pixels
// throughout: a new layout's page is an A4 sheet of 2100 x 2970 (ten pixels per millimetre).
//
// The model and its stream are headless; DrawObjects, the records of repeaters and
// TPrintPage::PrepareImgView draw onto page bitmaps and are defined in korvanta_graphics_gui
// (PrintReportDraw.cpp). Main thread only.
namespace korvanta {

class TBitmap32;
class TImgView32;
class TPrintPageList;
class TPrintReport;
class TPrintTarget;

namespace PrintReportEnums {
Q_NAMESPACE

enum class TPrinterOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TPrinterOrientation)
// Rotation of a page view.
enum class TSimpleRotate { rotNone, rot90, rot180, rot270 };
Q_ENUM_NS(TSimpleRotate)
// Which of the layout's colour settings the designer edits.
enum class TActiveColor {
    acForeColor,
    acBackColor,
    acLineColor,
    acFontColor,
    acFarbverlauf1Color,
    acFarbverlauf2Color
};
Q_ENUM_NS(TActiveColor)
// The designer's tool.
enum class TWorkModus {
    wmNone,
    wmSelect,
    wmUndo,
    wmPicture,
    wmRectangle,
    wmCircle,
    wmDart,
    wmText,
    wmLine,
    wmLupe,
    wmBrush,
    wmStift,
    wmBlur,
    wmPolygon
};
Q_ENUM_NS(TWorkModus)

} // namespace PrintReportEnums

using PrintReportEnums::TActiveColor;
using PrintReportEnums::TPrinterOrientation;
using PrintReportEnums::TSimpleRotate;
using PrintReportEnums::TWorkModus;

class TPrintPages;

// One page: how its view shows it, and its page bitmap (made on first use, freed with the page).
class TPrintPage : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(
        korvanta::PrintReportEnums::TPrinterOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(korvanta::PrintReportEnums::TSimpleRotate SimpleRotate READ SimpleRotate WRITE SetSimpleRotate)
    Q_PROPERTY(bool FlipHorz READ FlipHorz WRITE SetFlipHorz)
    Q_PROPERTY(bool FlipVert READ FlipVert WRITE SetFlipVert)
    Q_PROPERTY(double Scale READ Scale WRITE SetScale)
    Q_PROPERTY(int ScrollX READ ScrollX WRITE SetScrollX)
    Q_PROPERTY(int ScrollY READ ScrollY WRITE SetScrollY)

    KORVANTA_STORED_FIELD(TPrinterOrientation, Orientation, TPrinterOrientation::poPortrait)
    KORVANTA_STORED_FIELD(TSimpleRotate, SimpleRotate, TSimpleRotate::rotNone)
    KORVANTA_STORED_FIELD(bool, FlipHorz, false)
    KORVANTA_STORED_FIELD(bool, FlipVert, false)
    KORVANTA_STORED_FIELD(double, Scale, 1.0)
    KORVANTA_STORED_FIELD(int, ScrollX, 0)
    KORVANTA_STORED_FIELD(int, ScrollY, 0)

public:
    explicit TPrintPage(TSortableCollection* Collection = nullptr);
    ~TPrintPage() override;

    TPrintPages* Parent() const;
    // The layout's PageWidth in portrait and its PageHeight in landscape; the height the other way.
    int Width() const;
    int Height() const;

    // Set by the window; not owned.
    QObject* PagePanel = nullptr;
    QObject* HeadPanel = nullptr;
    TImgView32* ImgView = nullptr;

    // The page bitmap, made on first use (gui library).
    TBitmap32* OriginalPrintPage();
    // The view's zoom from ScaleAll; view bitmap and page bitmap PageWidth x PageHeight, opaque
    // white, drawn opaque (gui library).
    void PrepareImgView();
    // The page bitmap into the view, turned and mirrored as the page and the layout ask; the page
    // bitmap itself stays as it is (gui library).
    void RedrawBitmat();
    void DoChange() { Change(); }

private:
    std::unique_ptr<TBitmap32, void (*)(TBitmap32*)> FOriginalPrintPage;
};

class TPrintPages : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TPrintPages(TPrintReport* Parent = nullptr);

    TPrintReport* Parent() const { return FParent; }
    TPrintPage* Items(int Index) const {
        return static_cast<TPrintPage*>(TStreamableCollection::Items(Index));
    }
    // A new page at the end; the list notifies.
    TPrintPage* Add();

private:
    TPrintReport* FParent;
};

// A band at the top (head) or bottom (feed) of every page from page AbSeite on (counted from 1).
class TPrintRow : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int AbSeite READ AbSeite WRITE SetAbSeite)

    KORVANTA_STORED_FIELD(bool, Visible, false)
    KORVANTA_STORED_FIELD(int, Height, 70)
    KORVANTA_STORED_FIELD(int, AbSeite, 1)

public:
    explicit TPrintRow(TPrintReport* Parent = nullptr);

    TPrintReport* Parent() const { return FParent; }
    // The band's rectangle as last computed.
    TRect R;

    // Visible, and page index p (from 0) has p + 1 >= AbSeite.
    bool AppliesTo(int aPageNumber) const;
    // The band's rectangle from the layout's portrait size and borders.
    virtual void CalcRect(int aPageNumber) = 0;
    // Visible, applies to the page (a negative page number: to all), and aRect lies vertically
    // inside the band.
    bool IsInArea(int aPageNumber, const TRect& aRect);

private:
    TPrintReport* FParent;
};

class THeadRow : public TPrintRow {
    Q_OBJECT

public:
    using TPrintRow::TPrintRow;
    void CalcRect(int aPageNumber) override;
};

class TFeedRow : public TPrintRow {
    Q_OBJECT

public:
    using TPrintRow::TPrintRow;
    void CalcRect(int aPageNumber) override;
};

using TOnNewPrintPage = std::function<void(TPrintReport* PrintReport, TPrintPage* PrintPage)>;
using TOnCanNextRepeaterContainer =
    std::function<void(TPrintReport* PrintReport, TGraficObj* RepeaterObj, int RecNo, int Rekursion,
                       bool& CanNextRecord, int& RecordCount)>;
using TOnGetRepeaterChildValue = std::function<void(TPrintReport* PrintReport, TGraficObj* RepeaterObj,
                                                    TGraficObj* ChildObj, const QString& ChildName, int RecNo,
                                                    int Rekursion, QString& Value, QImage& PngObject)>;
using TOnControlValue =
    std::function<void(TPrintReport* PrintReport, TGraficObj* GraficObj, QString& Value, QImage& PngObject)>;
using TOnFillFormatvorlage = std::function<void(TPrintReport* PrintReport)>;

class TPrintReport : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    Q_PROPERTY(korvanta::TGraficObjs* GraficObjs READ GraficObjs)
    Q_PROPERTY(korvanta::TPrintPages* PrintPages READ PrintPages)
    Q_PROPERTY(int PageCount READ PageCount WRITE SetPageCount)
    Q_PROPERTY(korvanta::TMarkBox* MarkBox READ MarkBox)
    Q_PROPERTY(int MasterAlpha READ MasterAlpha WRITE SetMasterAlpha)
    Q_PROPERTY(double ScaleAll READ ScaleAll WRITE SetScaleAll)
    Q_PROPERTY(int PageWidth READ PageWidth WRITE SetPageWidth)
    Q_PROPERTY(int PageHeight READ PageHeight WRITE SetPageHeight)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int ForeColorAlpha READ ForeColorAlpha WRITE SetForeColorAlpha)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int BackColorAlpha READ BackColorAlpha WRITE SetBackColorAlpha)
    Q_PROPERTY(int LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(int LineColorAlpha READ LineColorAlpha WRITE SetLineColorAlpha)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int FontColorAlpha READ FontColorAlpha WRITE SetFontColorAlpha)
    Q_PROPERTY(int Farbverlauf1Color READ Farbverlauf1Color WRITE SetFarbverlauf1Color)
    Q_PROPERTY(int Farbverlauf1ColorAlpha READ Farbverlauf1ColorAlpha WRITE SetFarbverlauf1ColorAlpha)
    Q_PROPERTY(int Farbverlauf2Color READ Farbverlauf2Color WRITE SetFarbverlauf2Color)
    Q_PROPERTY(int Farbverlauf2ColorAlpha READ Farbverlauf2ColorAlpha WRITE SetFarbverlauf2ColorAlpha)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString PrinterName READ PrinterName WRITE SetPrinterName)
    Q_PROPERTY(bool UseDefaultPrinter READ UseDefaultPrinter WRITE SetUseDefaultPrinter)
    Q_PROPERTY(int PrinterBorderLeft READ PrinterBorderLeft WRITE SetPrinterBorderLeft)
    Q_PROPERTY(int PrinterBorderTop READ PrinterBorderTop WRITE SetPrinterBorderTop)
    Q_PROPERTY(int PrinterBorderRight READ PrinterBorderRight WRITE SetPrinterBorderRight)
    Q_PROPERTY(int PrinterBorderBottom READ PrinterBorderBottom WRITE SetPrinterBorderBottom)
    Q_PROPERTY(int PrintCopies READ PrintCopies WRITE SetPrintCopies)
    Q_PROPERTY(korvanta::PrintReportEnums::TPrinterOrientation OrientationAll READ OrientationAll WRITE
                   SetOrientationAll)
    Q_PROPERTY(QString FormatVorlage READ FormatVorlage WRITE SetFormatVorlage)
    Q_PROPERTY(korvanta::PrintReportEnums::TSimpleRotate SimpleRotateAll READ SimpleRotateAll WRITE
                   SetSimpleRotateAll)
    Q_PROPERTY(bool FlipHorzAll READ FlipHorzAll WRITE SetFlipHorzAll)
    Q_PROPERTY(bool FlipVertAll READ FlipVertAll WRITE SetFlipVertAll)
    Q_PROPERTY(bool ShowObjectBorders READ ShowObjectBorders WRITE SetShowObjectBorders)
    Q_PROPERTY(int StartRunY READ StartRunY WRITE SetStartRunY)
    Q_PROPERTY(korvanta::THeadRow* HeadRow READ HeadRow)
    Q_PROPERTY(korvanta::TFeedRow* FeedRow READ FeedRow)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int ImgViewWidth READ ImgViewWidth WRITE SetImgViewWidth)

    KORVANTA_STORED_FIELD(QString, Name, {})
    KORVANTA_STORED_FIELD(QString, Description, {})
    // A designer lock, stored as read: other programs read the layout with it.
    KORVANTA_STORED_FIELD(QString, Password, {})
    KORVANTA_STORED_FIELD(int, PageCount, 1)
    KORVANTA_STORED_FIELD(int, MasterAlpha, 0)
    KORVANTA_STORED_FIELD(double, ScaleAll, 1.0)
    KORVANTA_STORED_FIELD(int, PageWidth, 2100)
    KORVANTA_STORED_FIELD(int, PageHeight, 2970)
    KORVANTA_STORED_FIELD(int, ForeColor, 0)
    KORVANTA_STORED_FIELD(int, ForeColorAlpha, 0)
    KORVANTA_STORED_FIELD(int, BackColor, 0)
    KORVANTA_STORED_FIELD(int, BackColorAlpha, 0)
    KORVANTA_STORED_FIELD(int, LineColor, 0)
    KORVANTA_STORED_FIELD(int, LineColorAlpha, 0)
    KORVANTA_STORED_FIELD(int, FontColor, 0)
    KORVANTA_STORED_FIELD(int, FontColorAlpha, 0)
    KORVANTA_STORED_FIELD(int, Farbverlauf1Color, 0)
    KORVANTA_STORED_FIELD(int, Farbverlauf1ColorAlpha, 0)
    KORVANTA_STORED_FIELD(int, Farbverlauf2Color, 0xFFFFFF)
    KORVANTA_STORED_FIELD(int, Farbverlauf2ColorAlpha, 0)
    KORVANTA_STORED_FIELD(bool, ReadOnly, false)
    KORVANTA_STORED_FIELD(QString, PrinterName, {})
    KORVANTA_STORED_FIELD(bool, UseDefaultPrinter, true)
    KORVANTA_STORED_FIELD(int, PrinterBorderLeft, 100)
    KORVANTA_STORED_FIELD(int, PrinterBorderTop, 100)
    KORVANTA_STORED_FIELD(int, PrinterBorderRight, 100)
    KORVANTA_STORED_FIELD(int, PrinterBorderBottom, 100)
    KORVANTA_STORED_FIELD(int, PrintCopies, 0)
    KORVANTA_STORED_FIELD(TPrinterOrientation, OrientationAll, TPrinterOrientation::poPortrait)
    KORVANTA_STORED_FIELD(QString, FormatVorlage, {})
    KORVANTA_STORED_FIELD(TSimpleRotate, SimpleRotateAll, TSimpleRotate::rotNone)
    KORVANTA_STORED_FIELD(bool, FlipHorzAll, false)
    KORVANTA_STORED_FIELD(bool, FlipVertAll, false)
    KORVANTA_STORED_FIELD(bool, ShowObjectBorders, false)
    KORVANTA_STORED_FIELD(int, StartRunY, 0)
    KORVANTA_STORED_FIELD(QString, FileName, {})
    KORVANTA_STORED_FIELD(int, ImgViewWidth, 600)

public:
    explicit TPrintReport(QObject* AOwner = nullptr);
    ~TPrintReport() override;

    // Owned parts; their changes are the layout's.
    TGraficObjs* GraficObjs() const { return FGraficObjs; }
    TPrintPages* PrintPages() const { return FPrintPages; }
    TMarkBox* MarkBox() const { return FMarkBox; }
    THeadRow* HeadRow() const { return FHeadRow; }
    TFeedRow* FeedRow() const { return FFeedRow; }

    TOnFillFormatvorlage OnFillFormatvorlage;
    TOnGetRepeaterChildValue OnGetRepeaterChildValue;
    TOnCanNextRepeaterContainer OnCanNextRepeaterContainer;
    TOnControlValue OnControlValue;
    TOnNewPrintPage OnNewPrintPage;
    TOnGetFunctionText OnGetFunctionText;

    // Run-time fields.
    QObject* ParentForm = nullptr;
    int ActivePageNumber = 0;
    TActiveColor SelectedColor = TActiveColor::acForeColor;
    TWorkModus WorkModus = TWorkModus::wmNone;
    bool IsPrinting = false;
    bool DesignMode = false;
    std::unique_ptr<TPrintReport> FormatVorlagePrintReport;
    QObject* ForeignObj = nullptr;
    QObject* ForeignObj2 = nullptr;
    QObject* ClassObject = nullptr;
    QString ClassObjectID;
    QString PDFFileName;
    // Set by the owner before a first drawing; cleared at the end of every DrawObjects.
    bool FirstDraw = false;

    // Bounds for layouts from other practices: pages a layout may reach, records of a repeater,
    // repeaters inside repeaters, test records of one repeater.
    int MaxPages = 500;
    // Records of one repeater run, whatever the record event answers.
    int MaxRecords = 100000;
    static constexpr int MaxRepeaterDepth = 16;
    static constexpr int MaxTestRecords = 1000;

    // PageWidth and PageHeight for portrait, swapped for landscape.
    int GetPageWidth(TPrinterOrientation Orientation) const;
    int GetPageHeight(TPrinterOrientation Orientation) const;
    // The existing page's size by its own orientation; otherwise the two stay.
    void CheckPageWidthAndHeight(int PageNumber, int& aPageWidth, int& aPageHeight) const;
    int ClientPageWidth() const { return FPageWidth - FPrinterBorderLeft - FPrinterBorderRight; }
    int ClientPageHeight() const { return FPageHeight - FPrinterBorderTop - FPrinterBorderBottom; }
    // Height to width of the page as shown; 1.0 without the page or with a divisor not above 0.
    double PageFactor(int Index) const;

    // None when the page does not exist.
    TPrintPage* ActivePrintPage() const;
    TImgView32* ActiveImgView() const;
    QObject* ActiveHeadPanel() const;
    TPrintPage* PrintPageOfGraphicObj(const TGraficObj* aGraficObj) const;
    TImgView32* ImgViewOfGraphicObj(const TGraficObj* aGraficObj) const;
    TPrintPage* PrintPageOfImgView(const TImgView32* aImgView) const;
    // The page index, 1 when no page has it.
    int PageNumberOfImgView(const TImgView32* ImgView) const;
    int PageNumberOfHeadPanel(const QObject* Panel) const;

    // NewName unless an object's box already has it (ignoring case), then OldName.
    QString CheckName(const QString& OldName, const QString& NewName) const;
    // OnGetFunctionText's answer, empty without the event.
    QString GetFunctionText(TGraficObj* Sender, const QString& FunctionText) const;
    // Selects the objects of the active page that lie in MarkBox, after clearing all selections.
    void SetActiveSelections();
    void NilImgViewParents() {}

    // Lays out the objects of PrintReport (this layout or its format template; GraficObjs is its
    // list) onto this layout's pages and draws them; with OnlyPageFromImgView, all pages are laid
    // out and only that view's page is drawn (gui library).
    void DrawObjects(TPrintReport* PrintReport, TGraficObjs* GraficObjs, TImgView32* OnlyPageFromImgView);
    // MarkBox's frame, and its handles when asked, on the active page's view (gui library).
    void DrawMarkBoc(bool DrawSelectedFrameRects);
    // The layout as printed, recorded page by page into List instead of drawn (the format
    // template's objects under this layout's own); the pages are then drawn one at a time from it
    // (PrintPagePainter.h), so printing and PDF output hold no page bitmaps (gui library).
    void LayOut(TPrintPageList& List);

    // Output (gui library, PrintReportOutput.cpp). Draw prepares every page (or only the page of
    // OnlyPageFromImgView), the format template's objects under the layout's own, and the views.
    void Draw(bool aDesignMode, TImgView32* OnlyPageFromImgView);
    void DrawPageFrame(int PageIndex);
    // Pages FromPage..ToPage (from 1), one job per copy, on the application's current printer.
    void Print(int Copies, int FromPage, int ToPage);
    void Print(TPrintTarget& Target, int Copies, int FromPage, int ToPage);
    // All pages into an A4 PDF file, which replaces an old one only when complete; Copies,
    // FromPage and ToPage are not used.
    void PrintToPDF(const QString& PDFFileName, bool ShowInBrowser, bool ShowAfterPrint, int Copies = 1,
                    int FromPage = 1, int ToPage = 1);
    // Opens a file or folder for the user (the desktop's opener unless replaced, as in tests).
    static std::function<void(const QString& Path)> OpenPath;
    void CheckPrinterName();
    void CheckPrinterDeviceCaps();
    void FreeAndNilFormatVorlage();

    void Assign(const QObject* Source) override;
    // A block this model cannot read, or one holding a newer program's data, is kept as read and
    // written back unchanged until the layout is edited, so that no layout is lost.
    bool LoadFromStream(QIODevice& F) override;
    bool SaveToStream(QIODevice& F) override;
    void Change() override;

    // The stored bytes kept from an unreadable block; empty otherwise.
    const QByteArray& KeptBlock() const { return FKeptBlock; }

private:
    // DrawObjects onto the page bitmaps, or recorded into Record.
    void layOut(TPrintReport* PrintReport, TGraficObjs* GraficObjs, TImgView32* OnlyPageFromImgView,
                TPrintPageList* Record);
    // Loads the format template when it is named and not loaded yet, and takes its visible bands
    // and its borders; the loaded template or null.
    TPrintReport* prepareFormatVorlage();
    // The size of page Index by its orientation.
    QSize pageSize(int Index) const;

    TGraficObjs* FGraficObjs;
    TPrintPages* FPrintPages;
    TMarkBox* FMarkBox;
    THeadRow* FHeadRow;
    TFeedRow* FFeedRow;
    QByteArray FKeptBlock;
};

} // namespace korvanta
