/*
 * Sets up new templates with a free name, the current printer and default margins, and loads,
 * saves, finds and deletes them in their collection. A template reaches the host's hooks and its
 * sibling names through the collection it belongs to, and works without one. Printer data comes
 * from one installed printer object shared by all templates; where it is missing or fails, sizes
 * stay 0. In a stream the templates come first and the collection's settings after them, so
 * loading and saving must keep the same order.
 */
#include "print/Reports.h"

#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamableClass.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace korvanta::graphics {

namespace {

// Not owned: installing another one does not delete the old, and it must live as long as it is
// installed.
TReportPrinters* ReportsPrintersInstance = nullptr;

bool ReportsHavePrinter() {
    return ReportPrinters() && !ReportPrinters()->PrinterNames().isEmpty();
}

AnsiString ReportsNumberedName(int Number) {
    return AnsiString("Druckvorlage") + AnsiString::fromBytes(QByteArray::number(Number));
}

} // namespace

// The exact spelling wins where the file system tells case apart. Otherwise the result carries the
// spelling found on disk, not the one asked for.
QString ReportsFindFile(const QString& Folder, const QString& Name) {
    const QString exact = Folder + QLatin1Char('/') + Name;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(Name, Qt::CaseInsensitive) == 0)
            return Folder + QLatin1Char('/') + entry;
    return {};
}

TReportPrinters* ReportPrinters() {
    return ReportsPrintersInstance;
}

void SetReportPrinters(TReportPrinters* Printers) {
    ReportsPrintersInstance = Printers;
}

TReport::TReport(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FGUID(CreateGUIDHex()), FPrinterBorder(new TChartBorder(this)),
      FBorder(new TObjectBorder(this)), FPreviewObjectRect(new TRectEx(this)),
      FReportObjItems(new TReportObjItems(this)) {
    if (const TReports* reports = Reports()) {
        // Takes the first free number: with Druckvorlage1 and Druckvorlage3 present it ends at 2.
        // This template may already be in the list under the name just tried, so finding itself
        // counts as free.
        for (int number = 1;; ++number) {
            FName = ReportsNumberedName(number);
            const int index = reports->IndexOfName(FName);
            if (index < 0 || reports->Items(index) == this)
                break;
        }
    } else {
        FName = ReportsNumberedName(1);
    }
    FPrinterName = ReportsHavePrinter() ? AnsiString::fromQString(ReportPrinters()->CurrentPrinterName())
                                        : AnsiString(NoPrinterName);
    CalcPrinterSize();
    // A printable width of 2000 puts the right margin at 1900.
    FPrinterBorder->SetRight(PrinterWidth - 100);
    FPrinterBorder->SetBottom(PrinterHeight - 100);
    FPrinterBorder->SetLeft(100);
    FPrinterBorder->SetTop(100);
    FPreviewObjectRect->SetLeft(10);
    FPreviewObjectRect->SetTop(10);
    FPreviewObjectRect->SetWidth(300);
    // Hooked up only after the defaults are set, so that setting them is not passed on as a change
    // of the template.
    for (TStreamableClass* part :
         {static_cast<TStreamableClass*>(FPrinterBorder), static_cast<TStreamableClass*>(FBorder),
          static_cast<TStreamableClass*>(FPreviewObjectRect)})
        part->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FReportObjItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };

    // The rows and prototypes get no change hook here: they are not stored, and remembering
    // settings in a prototype should not count as a change by itself.
    HeadRow = new THeadRow(this);
    HeadRow->SetName("Kopfzeile");
    FeedRow = new TFeedRow(this);
    FeedRow->SetName("Fußzeile");
    LastReportControlObj = new TReportControlObj(this);
    LastReportControlObj->SetShowCaption(true);
    LastLabelObj = new TLabelObj(this);
    LastRectangleObj = new TRectangleObj(this);
    LastCircleObj = new TCircleObj(this);
    LastLineObj = new TLineObj(this);
    LastPictureObj = new TPictureObj(this);
    LastSpaceChar = new TSpaceChar(this);
    LastSpaceChar->SetWidth(30);
    LastSpaceChar->SetHeight(30);
    LastSpaceLine = new TSpaceLine(this);
    LastSpaceLine->SetHeight(30);
    LastRepeaterObj = new TRepeaterObj(this);
    LastReportVariableObj = new TReportVariableObj(this);
}

// Defined here because the undo snapshot's unique_ptr needs the complete TReports, which the
// header declares only after this class.
TReport::~TReport() = default;

TReports* TReport::Reports() const {
    return qobject_cast<TReports*>(Collection());
}

void TReport::SetFormatVorlage(const AnsiString& Value) {
    if (Value == FFormatVorlage)
        return;
    FFormatVorlage = Value;
    FormatVorlageReport.reset();
    Change();
}

void TReport::CalcPrinterSize() {
    PrinterWidth = 0;
    PrinterHeight = 0;
    PageFactor = 1.0;
    if (!ReportsHavePrinter())
        return;
    try {
        const QSize size = ReportPrinters()->PrintableSize();
        PrinterWidth = size.width();
        PrinterHeight = size.height();
        // A printable area of 2000 x 2870 gives 1.435; with a width of 0 the factor stays 1.0
        // instead of dividing by zero.
        if (PrinterWidth > 0)
            PageFactor = double(PrinterHeight) / PrinterWidth;
    } catch (const std::exception&) {
        // The size stays unknown; the template keeps its margins.
    }
}

void TReport::SetPrinter() {
    if (!ReportsHavePrinter())
        return;
    try {
        // The name is cleared in the field directly, without Change(), and stays cleared even if
        // the selection below throws.
        if (!ReportPrinters()->PrinterNames().contains(FPrinterName.toQString()))
            FPrinterName = AnsiString();
        ReportPrinters()->SelectPrinter(FPrinterName.toQString(), Orientation());
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

AnsiString TReport::GetFormName(QObject* Form) const {
    AnsiString name;
    if (const TReports* reports = Reports(); reports && reports->OnGetFormName)
        reports->OnGetFormName(const_cast<TReport*>(this), Form, name);
    return name;
}

TReports::TReports(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TReport>(), AOwner), FReportVariablen(new TReportVariablen(this)) {
}

TReports::~TReports() {
    // The templates are cleared while this is still a TReports. In the base class destructor the
    // qobject_cast in TReport::Reports() would already give null.
    delete FReportVariablen;
    Clear();
}

bool TReports::LoadFromStream(QIODevice& F, const QString& IgnoreClass) {
    // A failure here returns before any setting is touched.
    if (!TStreamableCollection::LoadFromStream(F, IgnoreClass))
        return false;
    // The collection's own settings follow its templates; a file written before they were stored
    // ends after the templates and leaves them at their defaults.
    BeginUpdate();
    // Runs on each way out below. The flag is reset after EndUpdate(), so that a freshly loaded
    // collection does not count as changed.
    const auto endUpdate = qScopeGuard([this] {
        EndUpdate();
        Changed = false;
    });
    // A collection that is loaded again would otherwise keep its former settings when the stream
    // holds none.
    FGetPrinterDialog = false;
    FDefaultReport.clear();
    FLastEditReport = 0;
    FFormatVorlagePath.clear();
    if (F.atEnd())
        return true;
    bool readOnly = false;
    if (!LoadStreamableClassFromStream(this, F, readOnly)) {
        // Reported by the reader; the templates are whole, only the settings are lost.
        FGetPrinterDialog = false;
        // Reset a second time because the reader may have set some of the properties before it
        // failed.
        FDefaultReport.clear();
        FLastEditReport = 0;
        FFormatVorlagePath.clear();
    }
    return true;
}

bool TReports::SaveToStream(QIODevice& F, const QString& IgnoreProperty) {
    // The settings are written only after the templates succeeded; IgnoreProperty applies to the
    // templates alone.
    return TStreamableCollection::SaveToStream(F, IgnoreProperty) && SaveStreamableClassToStream(this, F);
}

int TReports::IndexOfName(const AnsiString& ReportName) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Name(), ReportName))
            return i;
    return -1;
}

AnsiString TReports::CreateNewReportName() const {
    // Ends after at most Count() + 1 tries, since each template can block only one number.
    for (int number = 1;; ++number)
        if (const AnsiString name = ReportsNumberedName(number); IndexOfName(name) < 0)
            return name;
}

int TReports::GetDefaultReportIndex() const {
    return IndexOfName(FDefaultReport);
}

int TReports::GetActiveReport() const {
    if (Count() == 0)
        return -1;
    return std::max(GetDefaultReportIndex(), 0);
}

void TReports::Delete(int Index, const TReport* Report, const AnsiString& ReportName) {
    // A given name decides alone: when it is not found, neither Report nor Index is tried.
    if (!ReportName.isEmpty()) {
        if (const int index = IndexOfName(ReportName); index >= 0)
            Delete(index);
        return;
    }
    if (Report) {
        for (int i = 0; i < Count(); ++i) {
            // Compares names, not pointers, so Report may be a copy from outside the collection;
            // unlike IndexOfName() this regards case.
            if (Items(i)->Name() == Report->Name()) {
                Delete(i);
                // Report may be the very item just deleted, so its name must not be read again.
                return;
            }
        }
        return;
    }
    Delete(Index);
}

bool TReports::LoadExistReport(const QString& ShortFileName, QString& FullFileName) {
    FullFileName.clear();
    // Any ".." is refused, even inside a name such as "a..b". FullFileName is then already empty.
    if (ShortFileName.isEmpty() || ShortFileName.contains(QLatin1Char('/')) ||
        ShortFileName.contains(QLatin1Char('\\')) || ShortFileName.contains(QLatin1String(".."))) {
        ProtocolManager().SendToMainThread(
            ptError,
            QStringLiteral("TReports.LoadExistReport... Ungültiger Dateiname: %1").arg(ShortFileName));
        return false;
    }
    const QString userFolder = ReportsFolder + QStringLiteral("/User");
    CreateFolder(userFolder, true);
    const QString userFile = ReportsFindFile(userFolder, ShortFileName);
    // Keeps the spelling on disk, so that a later save meets the existing file and does not put a
    // second one beside it that differs only in case.
    FullFileName = userFile.isEmpty() ? userFolder + QLatin1Char('/') + ShortFileName : userFile;
    // The user's file settles the result: if loading it fails, the shared one is not tried.
    if (!userFile.isEmpty())
        return LoadFromFile(userFile);
    if (const QString shared = ReportsFindFile(ReportsFolder, ShortFileName); !shared.isEmpty())
        return LoadFromFile(shared);
    return false;
}

} // namespace korvanta::graphics
