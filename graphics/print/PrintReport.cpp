/*
 * Builds the print layout's model, answers questions about its pages and bands, and reads and
 * writes it as a stored block. The layout creates its parts with itself as parent and routes their
 * change notices to its own handler. Pages and bands take paper size and borders from the layout,
 * which they reach through Parent(). Loading first reads the block's raw bytes and keeps them when
 * the model cannot stand for them; saving then prefers these bytes to the fields. Change() drops
 * them, so code that touches both fields and kept bytes has to set the bytes last.
 */
#include "print/PrintReport.h"

#include "drawing/GraficUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

namespace korvanta {

namespace {

// Layouts written before the layout model stored the empty layout with the selection box's name
// and description in UTF-16, where the box stores 8-bit texts. Such a block is recognised and
// kept as it stands.
// Writes values at known absolute stream positions; a nested block's end position is filled in
// when the block closes.
class TPrintReportBlockWriter {
public:
    // Start is the absolute stream position of the first byte in Bytes; Close adds the two, so a
    // wrong Start shifts the nested end positions.
    explicit TPrintReportBlockWriter(qint64 Start) : FStart(Start) {}

    QByteArray Bytes;

    void I32(qint32 Value) {
        char bytes[4];
        qToLittleEndian(Value, bytes);
        Bytes.append(bytes, 4);
    }
    void F64(double Value) {
        char bytes[8];
        qToLittleEndian(Value, bytes);
        Bytes.append(bytes, 8);
    }
    void Ansi(const QByteArray& Value) {
        I32(qint32(Value.size()));
        Bytes.append(Value);
    }
    // The length counts UTF-16 units, not bytes: 13 characters give the number 13 and then 26
    // bytes. An empty text is just its four-byte zero length.
    void Unicode(const QString& Value) {
        I32(qint32(Value.size()));
        for (const QChar c : Value) {
            char bytes[2];
            qToLittleEndian(c.unicode(), bytes);
            Bytes.append(bytes, 2);
        }
    }
    // Opens a block: its end position and its Integer1.
    qsizetype Open() {
        // An offset rather than a pointer, because later appends may move the buffer of Bytes
        // before Close writes to this place.
        const qsizetype at = Bytes.size();
        I32(0);
        I32(0);
        return at;
    }
    // Takes the current end of Bytes as the block's end, so it has to run right after the block's
    // last value. With FStart 4 and a block of 20 bytes opened at offset 0, the stored end is 24.
    void Close(qsizetype At) { qToLittleEndian(qint32(quint32(FStart + Bytes.size())), Bytes.data() + At); }

private:
    qint64 FStart;
};

// Each band takes 20 bytes: 8 from Open and three values of 4. The two bands cannot share one
// prepared copy, since their end positions differ.
void writePrintReportRowBlock(TPrintReportBlockWriter& W) {
    const qsizetype row = W.Open();
    W.I32(0);  // Visible
    W.I32(70); // Height
    W.I32(1);  // AbSeite
    W.Close(row);
}

// The body behind the end position of the older empty layout at stream position Start.
QByteArray PrintReportStandInBlock(qint64 Start, const AnsiString& BoxGUID) {
    // The writer counts from the block's start, whose end position the caller writes.
    TPrintReportBlockWriter w(Start + 4);
    // From here on the order and width of the values are a fixed pattern that LoadFromStream
    // compares byte for byte. They must stay as they are even if a property or a default of the
    // model changes; otherwise older layouts are no longer recognised.
    w.I32(0);      // Integer1
    w.Unicode({}); // Name
    w.Unicode({}); // Description
    w.Unicode({}); // Password
    w.I32(0);      // GraficObjs: no objects
    w.I32(0);      // PrintPages: no pages
    w.I32(1);      // PageCount
    // 28 bytes stand before the box. Its end position and Integer1 take 8 and the GUID's length 4,
    // so the GUID starts at offset 40, where LoadFromStream cuts it out.
    const qsizetype box = w.Open();
    w.Ansi(BoxGUID.bytes());
    // Written as UTF-16, unlike the GUID before it; this is what sets the older block apart from
    // one the model writes.
    w.Unicode(QStringLiteral("Auswahlrahmen"));
    w.Unicode(QStringLiteral("Zum Auswählen von Teilbereichen oder Objekten"));
    const qsizetype fill = w.Open();
    w.I32(0x008000); // Color
    w.I32(0);        // Alpha
    w.I32(0);        // WantFill
    w.Close(fill);
    w.I32(qint32(0x7FFF0000)); // BorderColor
    w.I32(80);                 // BorderColorAlphaValue
    for (int i = 0; i < 4; ++i)
        w.I32(0); // X1, Y1, X2, Y2
    w.I32(0);     // WantCheckInvalideValues
    w.I32(0);     // ResizeFix
    w.F64(0);     // AspectRatio
    for (int i = 0; i < 4; ++i)
        w.I32(0); // MarginLeft ... MarginBottom
    w.I32(0);     // Selected
    w.Close(box);
    w.I32(0);    // MasterAlpha
    w.F64(1.0);  // ScaleAll
    w.I32(2100); // PageWidth
    w.I32(2970); // PageHeight
    for (int i = 0; i < 10; ++i)
        w.I32(0);    // Fore, Back, Line, Font, Farbverlauf1 colours and their alphas
    w.I32(0xFFFFFF); // Farbverlauf2Color
    w.I32(0);        // Farbverlauf2ColorAlpha
    w.I32(0);        // ReadOnly
    w.Unicode({});   // PrinterName
    w.I32(1);        // UseDefaultPrinter
    for (int i = 0; i < 4; ++i)
        w.I32(100);              // PrinterBorderLeft ... PrinterBorderBottom
    w.I32(0);                    // PrintCopies
    w.I32(0);                    // OrientationAll: portrait
    w.Unicode({});               // FormatVorlage
    w.I32(0);                    // SimpleRotateAll: rotNone
    w.I32(0);                    // FlipHorzAll
    w.I32(0);                    // FlipVertAll
    w.I32(0);                    // ShowObjectBorders
    w.I32(0);                    // StartRunY
    writePrintReportRowBlock(w); // HeadRow
    writePrintReportRowBlock(w); // FeedRow
    w.Unicode({});               // FileName
    w.I32(600);                  // ImgViewWidth
    return w.Bytes;
}

} // namespace

// The page bitmap starts empty with a null deleter, which unique_ptr does not call for a null
// pointer. Code that puts a bitmap in has to supply the deleter with it.
TPrintPage::TPrintPage(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FOriginalPrintPage(nullptr, nullptr) {}

TPrintPage::~TPrintPage() = default;

TPrintPages* TPrintPage::Parent() const {
    // The cast is unchecked: a page may stand without a collection, which gives null, but a
    // collection holding it must be a TPrintPages.
    return static_cast<TPrintPages*>(Collection());
}

int TPrintPage::Width() const {
    // Without a list or a layout behind it, the page falls back to the portrait A4 measure. The
    // size follows the page's own orientation; the layout's OrientationAll plays no part.
    const TPrintReport* report = Parent() ? Parent()->Parent() : nullptr;
    return report ? report->GetPageWidth(FOrientation) : 2100;
}

int TPrintPage::Height() const {
    const TPrintReport* report = Parent() ? Parent()->Parent() : nullptr;
    return report ? report->GetPageHeight(FOrientation) : 2970;
}

TPrintPages::TPrintPages(TPrintReport* Parent)
    : TStreamableCollection(TItemClass::Of<TPrintPage>(), Parent), FParent(Parent) {}

TPrintPage* TPrintPages::Add() {
    auto* page = static_cast<TPrintPage*>(TStreamableCollection::Add());
    // Comes after the item is in the list, so that a listener already finds the new page there.
    Change();
    return page;
}

TPrintRow::TPrintRow(TPrintReport* Parent) : TStreamableClass(Parent), FParent(Parent) {}

bool TPrintRow::AppliesTo(int aPageNumber) const {
    // The index counts from 0 and AbSeite from 1: with AbSeite 2, index 0 gives 1 and is left out,
    // index 1 gives 2 and has the band.
    return FVisible && aPageNumber + 1 >= FAbSeite;
}

bool TPrintRow::IsInArea(int aPageNumber, const TRect& aRect) {
    // The sign is tested before AppliesTo, which would turn down -1 (0 >= 1 fails) although a
    // negative number stands for no particular page here.
    if (!FVisible || (aPageNumber >= 0 && !AppliesTo(aPageNumber)))
        return false;
    // Refreshes R first, as size, borders or height may have changed since the last call. The
    // edges count as inside: for a band from 100 to 170, an area from 100 to 170 fits and one from
    // 110 to 175 does not.
    CalcRect(aPageNumber);
    return aRect.Top >= R.Top && aRect.Bottom <= R.Bottom;
}

void THeadRow::CalcRect(int) {
    const TPrintReport* r = Parent();
    if (!r)
        return;
    // With the default sizes and a height of 70 this gives left 100, top 100, right 2000, bottom
    // 170. Without a layout R keeps its last value.
    R = {r->PrinterBorderLeft(), r->PrinterBorderTop(), r->PageWidth() - r->PrinterBorderRight(),
         r->PrinterBorderTop() + Height()};
}

void TFeedRow::CalcRect(int) {
    const TPrintReport* r = Parent();
    if (!r)
        return;
    // Grows upwards from the bottom border: with the defaults the bottom is 2970 - 100 = 2870 and
    // the top 2870 - 70 = 2800.
    R = {r->PrinterBorderLeft(), r->PageHeight() - r->PrinterBorderBottom() - Height(),
         r->PageWidth() - r->PrinterBorderRight(), r->PageHeight() - r->PrinterBorderBottom()};
}

TPrintReport::TPrintReport(QObject* AOwner)
    : TStreamableClass(AOwner), FGraficObjs(new TGraficObjs(this)), FPrintPages(new TPrintPages(this)),
      FMarkBox(new TMarkBox(this)), FHeadRow(new THeadRow(this)), FFeedRow(new TFeedRow(this)) {
    // The box gets its texts before the handlers below are attached, so filling in these defaults
    // is not passed on as a change of the layout.
    FMarkBox->SetName(AnsiString("Auswahlrahmen"));
    FMarkBox->SetDescription(AnsiString(QStringLiteral("Zum Auswählen von Teilbereichen oder Objekten")));
    const TNotifyEvent changed = [this](QObject* Sender) { OnChanged(Sender); };
    FGraficObjs->OnChange = changed;
    FPrintPages->OnChange = changed;
    FMarkBox->OnChange = changed;
    FHeadRow->OnChange = changed;
    FFeedRow->OnChange = changed;
    // Goes through GetFunctionText, which looks at the layout's event on each call; the event may
    // therefore be set or replaced after construction.
    FGraficObjs->OnGetFunctionText = [this](TGraficObj* Sender, const QString& FunctionText) {
        return GetFunctionText(Sender, FunctionText);
    };
}

// Deletes no part explicitly; the parts were created with this layout as their parent.
TPrintReport::~TPrintReport() = default;

int TPrintReport::GetPageWidth(TPrinterOrientation Orientation) const {
    return Orientation == TPrinterOrientation::poLandscape ? FPageHeight : FPageWidth;
}

int TPrintReport::GetPageHeight(TPrinterOrientation Orientation) const {
    return Orientation == TPrinterOrientation::poLandscape ? FPageWidth : FPageHeight;
}

void TPrintReport::CheckPageWidthAndHeight(int PageNumber, int& aPageWidth, int& aPageHeight) const {
    if (PageNumber < 0 || PageNumber >= FPrintPages->Count())
        return;
    const TPrintPage* page = FPrintPages->Items(PageNumber);
    aPageWidth = page->Width();
    aPageHeight = page->Height();
}

double TPrintReport::PageFactor(int Index) const {
    if (Index < 0 || Index >= FPrintPages->Count())
        return 1.0;
    const TPrintPage* page = FPrintPages->Items(Index);
    // Either the page's own orientation or the layout's common one makes it landscape. For 2100 x
    // 2970 the factor is 2970 / 2100, about 1.41, in portrait and 2100 / 2970, about 0.71, in
    // landscape.
    const bool landscape = page->Orientation() == TPrinterOrientation::poLandscape ||
                           FOrientationAll == TPrinterOrientation::poLandscape;
    const int divisor = landscape ? FPageHeight : FPageWidth;
    if (divisor <= 0)
        return 1.0;
    return landscape ? double(FPageWidth) / divisor : double(FPageHeight) / divisor;
}

TPrintPage* TPrintReport::ActivePrintPage() const {
    // ActivePageNumber is a public field that can point past the pages, so it is checked on each
    // call instead of where it is set.
    return ActivePageNumber >= 0 && ActivePageNumber < FPrintPages->Count()
               ? FPrintPages->Items(ActivePageNumber)
               : nullptr;
}

TImgView32* TPrintReport::ActiveImgView() const {
    const TPrintPage* page = ActivePrintPage();
    return page ? page->ImgView : nullptr;
}

QObject* TPrintReport::ActiveHeadPanel() const {
    const TPrintPage* page = ActivePrintPage();
    return page ? page->HeadPanel : nullptr;
}

TPrintPage* TPrintReport::PrintPageOfGraphicObj(const TGraficObj* aGraficObj) const {
    if (!aGraficObj)
        return nullptr;
    const int n = aGraficObj->PageNumber();
    return n >= 0 && n < FPrintPages->Count() ? FPrintPages->Items(n) : nullptr;
}

TImgView32* TPrintReport::ImgViewOfGraphicObj(const TGraficObj* aGraficObj) const {
    const TPrintPage* page = PrintPageOfGraphicObj(aGraficObj);
    return page ? page->ImgView : nullptr;
}

TPrintPage* TPrintReport::PrintPageOfImgView(const TImgView32* aImgView) const {
    // The null test matters: pages without a view hold null in ImgView, and a null argument would
    // otherwise match the first of them.
    for (int i = 0; aImgView && i < FPrintPages->Count(); ++i)
        if (FPrintPages->Items(i)->ImgView == aImgView)
            return FPrintPages->Items(i);
    return nullptr;
}

int TPrintReport::PageNumberOfImgView(const TImgView32* ImgView) const {
    // A null view skips the search and also ends at 1. Since 1 is the second page's index too, the
    // result alone does not tell a hit from a miss.
    for (int i = 0; ImgView && i < FPrintPages->Count(); ++i)
        if (FPrintPages->Items(i)->ImgView == ImgView)
            return i;
    return 1;
}

int TPrintReport::PageNumberOfHeadPanel(const QObject* Panel) const {
    for (int i = 0; Panel && i < FPrintPages->Count(); ++i)
        if (FPrintPages->Items(i)->HeadPanel == Panel)
            return i;
    return 1;
}

QString TPrintReport::CheckName(const QString& OldName, const QString& NewName) const {
    // The search does not leave out the object being renamed, so changing only the case of its own
    // name gives OldName back.
    return FGraficObjs->IndexOfName(AnsiString(NewName)) >= 0 ? OldName : NewName;
}

QString TPrintReport::GetFunctionText(TGraficObj* Sender, const QString& FunctionText) const {
    return OnGetFunctionText ? OnGetFunctionText(Sender, FunctionText) : QString();
}

void TPrintReport::SetActiveSelections() {
    // Clears before the loop, which skips other pages; their old selections would otherwise
    // remain.
    FGraficObjs->ClearSelections();
    const TRect area = FMarkBox->GetRect();
    for (int i = 0; i < FGraficObjs->Count(); ++i) {
        TGraficObj* obj = FGraficObjs->Items(i);
        if (obj->PageNumber() != ActivePageNumber)
            continue;
        bool inside;
        // Arrows and lines are tested by their own geometry, other kinds by their container's
        // rectangle. An arrow or line object without its Dart or Line part falls through to the
        // rectangle test.
        if (obj->GraficObjTyp() == TGraficObjTyp::goPfeil && obj->Dart())
            inside = obj->Dart()->DartInRect(area);
        else if (obj->GraficObjTyp() == TGraficObjTyp::goLinie && obj->Line())
            inside = obj->Line()->LineInRect(area);
        else
            inside = RectInsideRect(obj->Container()->GetRect(), area);
        if (inside)
            obj->SetSelected(true);
    }
}

void TPrintReport::Assign(const QObject* Source) {
    // Null or an object of another class gives null here, and the layout stays untouched.
    const auto* source = qobject_cast<const TPrintReport*>(Source);
    if (!source)
        return;
    TStreamableClass::Assign(Source);
    // Has to follow the base call, since a Change() during the copying would clear the bytes. A
    // source without kept bytes empties them here as well.
    FKeptBlock = source->FKeptBlock;
}

void TPrintReport::Change() {
    // Cleared before the base class passes the change on, so a listener that saves at once writes
    // the edited fields and not the old bytes.
    FKeptBlock.clear();
    TStreamableClass::Change();
}

bool TPrintReport::LoadFromStream(QIODevice& F) {
    const qint64 start = F.pos();
    QByteArray body;
    try {
        // The end is an absolute position and counts its own four bytes: a block at 100 with an
        // empty body ends at 104. Checking it against the bytes available keeps a damaged number
        // from asking for a huge or negative read.
        const qint64 end = ReadIntegerFromStream(F);
        if (end < start + 4 || end - F.pos() > F.bytesAvailable())
            throw EStreamReadError(QStringLiteral("Ungültiges Blockende ") + QString::number(end));
        body = F.read(end - start - 4);
        if (body.size() != end - start - 4)
            throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") +
                                   QString::number(F.pos()));
    } catch (const std::exception& e) {
        // The stream stays where reading stopped. Past this point the load returns true, even if
        // the model cannot read the body.
        Report(ptException,
               QStringLiteral("LoadStreamableClassFromStream... (TPrintReport) ") + ExceptionMessage(e));
        return false;
    }
    const qint64 end = F.pos();
    // The older empty layout: GUID's length at 40, the GUID at 44 of the block.
    const QByteArray guid = body.mid(40, 32);
    // Rebuilds the older block with the GUID found and for the same start, as its nested end
    // positions are absolute. Everything but the GUID must match; a body too short for 32 GUID
    // bytes is ruled out first.
    if (guid.size() == 32 && body == PrintReportStandInBlock(start, AnsiString::fromBytes(guid))) {
        // The GUID is set before the bytes are kept, so a Change() it might set off cannot clear
        // them.
        FMarkBox->SetGUID(AnsiString::fromBytes(guid));
        FKeptBlock = body;
        return true;
    }
    // Back to the end position, because the base class reads the block from its beginning. The
    // bytes are kept only after that load, for the same reason as above.
    F.seek(start);
    // A block the model cannot read, or one with a newer program's extra data, stays as it was.
    if (!TStreamableClass::LoadFromStream(F) || IsReadOnly())
        FKeptBlock = body;
    // Whatever was read, the stream stands behind the block.
    F.seek(end);
    return true;
}

bool TPrintReport::SaveToStream(QIODevice& F) {
    // The usual way: nothing is kept, so the fields are written.
    if (FKeptBlock.isEmpty())
        return TStreamableClass::SaveToStream(F);
    if (SpeicherManager().GlobalApplicationError)
        return false;
    try {
        const qint64 start = F.pos();
        // The end is worked out anew for the place the block now has: 100 kept bytes written at
        // position 50 get 50 + 4 + 100 = 154, from which LoadFromStream gets 100 again.
        WriteIntegerToStream(F, qint32(quint32(start + 4 + FKeptBlock.size())));
        // A short write counts as a failure; the catch below reports it and returns false, with
        // the bytes written so far left in the stream.
        if (F.write(FKeptBlock) != FKeptBlock.size())
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(F.pos()));
        return true;
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("SaveStreamableClassToStream... (TPrintReport) ") + ExceptionMessage(e));
        return false;
    }
}

} // namespace korvanta
