/*
 * Gives the page objects of a print template their start values, the setters that do more than
 * store, and the loading of pictures and variables. Constructors build the owned parts through the
 * base helpers, which route each part's OnChange into the object's OnChanged, so one notification
 * path serves nested edits too. Setters consult RTTILoaded because a stream sets properties one by
 * one: pictures then skip file access and embedding, while variables create the grid about to be
 * read.
 */
#include "print/ReportObj.h"

#include "DrawTextFormat.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/WMisc.h"

#include <QFile>

namespace korvanta::graphics {

// SetFunc puts these words into the stored BeforeCaption, so a template keeps the text that was
// current when its function was chosen.
AnsiString LabelFuncName(TLabelFunc Func) {
    switch (Func) {
    case TLabelFunc::lfNone:
        return AnsiString("keine");
    case TLabelFunc::lfTime:
        return AnsiString("Zeit");
    case TLabelFunc::lfDate:
        return AnsiString("Datum");
    case TLabelFunc::lfDateTime:
        return AnsiString("Datum und Zeit");
    case TLabelFunc::lfPageNumber:
        return AnsiString("Seite");
    }
    return {};
}

TCustomReportObj::TCustomReportObj(QObject* Owner) : TStreamableClass(Owner) {}

void TCustomReportObj::SetWidth(int Value) {
    if (Value < 0)
        Change();
    else
        SetField(FWidth, Value);
}

void TCustomReportObj::SetHeight(int Value) {
    if (Value < 0)
        Change();
    else
        SetField(FHeight, Value);
}

// Derived constructors call this from their member initialisers, which works because the base part
// is already complete then. The size is set before OnChange is attached, so the default does not
// count as an edit.
TFontAttrsEx* TCustomReportObj::NewFont() {
    auto* font = new TFontAttrsEx(this);
    font->SetSize(36);
    font->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    return font;
}

TObjectBorder* TCustomReportObj::NewBorder() {
    auto* border = new TObjectBorder(this);
    border->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    return border;
}

TColProps* TCustomReportObj::NewColProps() {
    auto* colProps = new TColProps(this);
    colProps->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    return colProps;
}

TCustomGraphicObj::TCustomGraphicObj(QObject* Owner) : TCustomReportObj(Owner), FLine(new TLine(this)) {
    FLine->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TRectangleObj::TRectangleObj(QObject* Owner) : TCustomRegnObj(Owner), FBorder(NewBorder()) {}

TPictureObj::TPictureObj(QObject* Owner) : TCustomReportObj(Owner), FBorder(NewBorder()) {}

void TPictureObj::SetBindToFile(bool Value) {
    if (Value == FBindToFile)
        return;
    // Stored before the calls below, since LoadPicture and SaveBitmapToString both branch on it.
    FBindToFile = Value;
    if (!RTTILoaded) {
        if (Value) {
            SetBitmapString({});
            LoadPicture();
        } else {
            SaveBitmapToString();
        }
    }
    Change();
}

namespace {

void ReportObjPictureError(const char* Operation, const std::exception& e) {
    ProtocolManager().SendToMainThread(
        ptException,
        QStringLiteral("TPictureObj.%1... %2").arg(QLatin1String(Operation), ExceptionMessage(e)));
}

} // namespace

// A missing source answers false silently; only an exception is reported. FPicture is assigned
// after the reader returns, so a throwing read leaves the former picture and HasLoaded untouched.
bool TPictureObj::LoadPicture() {
    try {
        if (FBindToFile) {
            const QString fileName = FileName().toQString();
            if (fileName.isEmpty() || !QFile::exists(fileName))
                return false;
            FPicture = ReadReportPictureFile(fileName);
        } else {
            if (BitmapString().isEmpty())
                return false;
            FPicture = ReadReportBitmap(BitmapString().bytes());
        }
        HasLoaded = true;
        return true;
    } catch (const std::exception& e) {
        ReportObjPictureError("LoadPicture", e);
        return false;
    }
}

// Reads the file whether bound or not; for an embedded picture the file is just the source of an
// import.
bool TPictureObj::LoadPictureFromFile() {
    const QString fileName = FileName().toQString();
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return false;
    try {
        TReportPicture picture = ReadReportPictureFile(fileName);
        FPicture = std::move(picture);
    } catch (const std::exception& e) {
        ReportObjPictureError("LoadPictureFromFile", e);
        return false;
    }
    if (!FBindToFile)
        SaveBitmapToString();
    HasLoaded = true;
    return true;
}

bool TPictureObj::LoadPictureFromFileEx(const AnsiString& aFileName) {
    SetFileName(aFileName);
    return LoadPictureFromFile();
}

// Copies the picture's bytes as held, without encoding them again. An unbound picture with a width
// or height of 0 leaves BitmapString as it was, and the answer is still true.
bool TPictureObj::SaveBitmapToString() {
    if (FBindToFile)
        SetBitmapString({});
    else if (FPicture.Width >= 1 && FPicture.Height >= 1)
        SetBitmapString(AnsiString::fromBytes(FPicture.Bytes));
    return true;
}

TLabelObj::TLabelObj(QObject* Owner) : TCustomReportObj(Owner), FFont(NewFont()), FBorder(NewBorder()) {
    FFont->Format()->SetDrawTextFormat(TDrawTextFormat::DT_WORDBREAK);
}

void TLabelObj::SetFunc(TLabelFunc Value) {
    // Choosing the same function again leaves an edited BeforeCaption alone; a real change
    // overwrites it.
    if (Value == FFunc)
        return;
    FFunc = Value;
    SetBeforeCaption(Value == TLabelFunc::lfNone ? AnsiString() : AnsiString(" ") + LabelFuncName(Value));
    Change();
}

TRepeaterObj::TRepeaterObj(QObject* Owner)
    : TCustomReportObj(Owner), FID(CreateGUIDHex()), FBorder(NewBorder()) {}

TCustomHeadFeedObj::TCustomHeadFeedObj(QObject* Owner) : TCustomReportObj(Owner), FBorder(NewBorder()) {
    // 70 is 7 mm in the template's unit of 0.1 mm.
    SetHeight(70);
    FBorder->SetActive(true);
}

TReportControlObj::TReportControlObj(QObject* Owner)
    : TCustomReportObj(Owner), FColProps(NewColProps()), FFont(NewFont()), FBorder(NewBorder()) {}

TReportVariableObj::TReportVariableObj(QObject* Owner)
    : TCustomReportObj(Owner), FColProps(NewColProps()), FFont(NewFont()), FBorder(NewBorder()) {
    FFont->Format()->SetDrawTextFormat(TDrawTextFormat::DT_WORDBREAK);
}

void TReportVariableObj::SetVarType(TReportVarType Value) {
    if (Value == FVarType)
        return;
    if (Value == TReportVarType::rvtPicture)
        FPicture.reset();
    SetField(FVarType, Value);
    // VirtualGrid has no setter, so the grid must exist before the stream's values for it arrive.
    // FLoadWithoutGrid suppresses this when a block is reread as having none.
    if (RTTILoaded && Value == TReportVarType::rvtGrid && !FLoadWithoutGrid)
        CreateVirtualGrid();
}

bool TReportVariableObj::LoadFromStream(QIODevice& F) {
    const qint64 start = F.pos();
    const bool loaded = TCustomReportObj::LoadFromStream(F);
    if ((loaded && !IsReadOnly()) || !F.seek(start))
        return loaded;
    // Read the other way, a block fits exactly: a grid where there was none (its bytes would have
    // been taken for the values behind it, leaving bytes over) or none where the kind made one.
    const bool withGrid = !FVirtualGrid;
    // Rereads the block from its start with or without a grid. The grid is made here because
    // SetVarType returns early if the first pass already set the same kind. Example: an rvtGrid
    // block written without a grid gets one on the first pass and misreads, so withGrid is false
    // and the second pass drops it.
    const auto readAs = [&](bool Grid) {
        delete FVirtualGrid;
        FVirtualGrid = nullptr;
        if (Grid)
            CreateVirtualGrid();
        FLoadWithoutGrid = !Grid;
        const bool done = F.seek(start) && TCustomReportObj::LoadFromStream(F);
        FLoadWithoutGrid = false;
        return done;
    };
    if (readAs(withGrid) && !IsReadOnly())
        return true;
    // Neither reading fitted, so the first assumption is repeated to leave the object as that pass
    // read it; a failed first pass stays a failure.
    return readAs(!withGrid) && loaded;
}

TVirtualGrid* TReportVariableObj::CreateVirtualGrid() {
    if (!FVirtualGrid) {
        FVirtualGrid = new TVirtualGrid(this);
        FVirtualGrid->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    }
    return FVirtualGrid;
}

} // namespace korvanta::graphics
