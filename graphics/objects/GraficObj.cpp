/*
 * Represents one graphic object of the print layout: a kind, a set of owned parts such as box,
 * border, fill, text or arrow, and an optional picture. Parts report to OnChanged, which has the
 * object prepared again when its look is affected. PrepareKind recomputes the geometry of arrows
 * and lines and leaves drawing to the registered painter; with no painter, the object still loads,
 * copies and answers hit tests. Pictures travel apart from the object's stream, through the
 * callbacks of GR32EventHandler, so loading, saving and copying have a picture step after the
 * properties.
 */
#include "objects/GraficObj.h"

#include "objects/GR32EventHandler.h"
#include "objects/GraficObjs.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cctype>
#include <cmath>

namespace korvanta {

namespace {

// Not owned, and null while no painter is registered, so its users test it first.
TGraficObjPainter* GraficObjPainterInstance = nullptr;

// The index is the ordinal of TGraficObjTyp. A new kind needs its word at the same position, and
// the bound of 16 in GraficObjTypName has to grow with the array.
const std::array<const char*, 16> GraficObjKindWords = {
    "Unbekannt",   "Text",      "Grafik",        "Rechteck",
    "Kreis",       "Pfeil",     "Linie",         "Pinsel",
    "Stift",       "Polygon",   "Lupe",          "Verfremdung",
    "Leerzeichen", "Leerzeile", "Seitenumbruch", "Wiederholungsobjekt"};

// A GUID as this program makes them: 32 hexadecimal digits, nothing else.
bool GraficObjIsFileGUID(const AnsiString& GUID) {
    const QByteArray& bytes = GUID.bytes();
    // The usual spelling with hyphens has 36 characters and is refused by this test.
    if (bytes.size() != 32)
        return false;
    // The cast matters: passing a negative char to isxdigit is undefined.
    for (char c : bytes)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Frees one part and sets the caller's pointer to null, which is why it is taken by reference.
// OnChange is cleared first so that a part's destructor cannot call back into the object.
template <class T> void GraficObjFreePart(T*& Part) {
    if (!Part)
        return;
    Part->OnChange = nullptr;
    delete Part;
    Part = nullptr;
}

} // namespace

TGraficObjPainter* GraficObjPainter() {
    return GraficObjPainterInstance;
}

void SetGraficObjPainter(TGraficObjPainter* Painter) {
    GraficObjPainterInstance = Painter;
}

// An ordinal outside 0 to 15 yields the first word, so a kind read from foreign data cannot index
// past the array.
AnsiString GraficObjTypName(TGraficObjTyp Typ) {
    const int ordinal = int(Typ);
    return AnsiString(GraficObjKindWords[ordinal >= 0 && ordinal < 16 ? ordinal : 0]);
}

void TGraficObjBitmap::SetSize(int aWidth, int aHeight) {
    FWidth = aWidth;
    FHeight = aHeight;
}

void TGraficObjBitmap::Assign(const TGraficObjBitmap& Source) {
    SetSize(Source.Width(), Source.Height());
}

// This part hooks itself to the parent, so the constructor of TGraficObj does not wire it again.
// Clear runs before the hook and writes the fields directly.
TFarbverlauf::TFarbverlauf(TGraficObj* Parent) : TStreamableClass(Parent), FParent(Parent) {
    Clear();
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

void TFarbverlauf::Clear() {
    FActive = false;
    FStartColor = 0;
    FStartAlpha = 0;
    FEndColor = 0x00FFFFFF;
    FEndAlpha = 0;
    FGradientDirection = TGradientDirection::gdLeftToRight;
}

// FModified starts as a copy of FCreated, so a new object shows equal times; this needs FCreated
// to be declared before it. The container is built in the initializer list because the body takes
// its GUID as the file name.
TGraficObj::TGraficObj(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FCreated(ToDateTime(Clock().Now())), FModified(FCreated),
      FContainer(new TCustomBox(this)), FBaloons(new TBaloons(this)),
      FProjectionRect(new TProjectionRect(this)), FBorder(new TBorder(this)), FFlaeche(new TFlaeche(this)),
      FAbrunden(new TAbrunden(this)), FFarbverlauf(new TFarbverlauf(this)) {
    // These defaults come before wire, which resets Changed, so the colours do not leave a new
    // part marked as changed.
    FBorder->SetColor(0x0099E5ED);
    FFlaeche->SetColor(0x00A5F6FF);
    FFileName = FContainer->GUID();
    const auto wire = [this](TStreamableClass* Part) {
        Part->Changed = false;
        Part->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    };
    wire(FContainer);
    wire(FProjectionRect);
    wire(FBorder);
    wire(FFlaeche);
    wire(FAbrunden);
    Outline.SetAntialiased(true);
}

TGraficObj::~TGraficObj() {
    // The parts go while the object is whole, deaf to their last notifications.
    FBaloons->OnChange = nullptr;
    delete FBaloons;
    GraficObjFreePart(FContainer);
    GraficObjFreePart(FProjectionRect);
    GraficObjFreePart(FBorder);
    GraficObjFreePart(FFlaeche);
    GraficObjFreePart(FAbrunden);
    GraficObjFreePart(FFarbverlauf);
    GraficObjFreePart(FText);
    GraficObjFreePart(FDart);
    GraficObjFreePart(FLine);
    GraficObjFreePart(FStift);
    GraficObjFreePart(FRepeaterTable);
}

// Null when the object is in no collection or in one of another type; callers have to test for
// that.
TGraficObjs* TGraficObj::Parent() const {
    return qobject_cast<TGraficObjs*>(Collection());
}

// The kind can be chosen once, starting from goNone; setting the same kind again returns before
// the check and does not throw. The field is written before CreateObject, so the object already
// carries its new kind there. AssignBase writes the field directly and is not bound by this rule.
void TGraficObj::SetGraficObjTyp(const TGraficObjTyp& Value) {
    if (Value == FGraficObjTyp)
        return;
    if (FGraficObjTyp != TGraficObjTyp::goNone)
        throw Exception(QStringLiteral("Grafiktyp darf nachträglich nicht geändert werden!"));
    FGraficObjTyp = Value;
    TGraficObjs::CreateObject(this, Value);
    Change();
}

// NaN and infinity are ignored and the old time stays, whereas SetMagnification replaces them with
// 1.5.
void TGraficObj::SetCreated(const double& Value) {
    if (std::isfinite(Value))
        SetField(FCreated, Value);
}

void TGraficObj::SetModified(const double& Value) {
    if (std::isfinite(Value))
        SetField(FModified, Value);
}

// Deselecting also takes the focus away, so that a focused object is a selected one. Selecting
// does not give focus.
void TGraficObj::SetSelected(const bool& Value) {
    FSelected = Value;
    if (!Value)
        FFocused = false;
}

// Clears the focus of the whole collection first, so at most one object holds it afterwards. The
// selection of the others stays as it is. Passing false deselects this object too.
void TGraficObj::SetFocused(const bool& Value) {
    if (TGraficObjs* objs = Parent())
        for (int i = 0; i < objs->Count(); ++i)
            objs->Items(i)->FFocused = false;
    FFocused = Value;
    FSelected = Value;
}

void TGraficObj::SetMagnification(const double& Value) {
    SetField(FMagnification, std::isfinite(Value) ? Value : 1.5);
}

void TGraficObj::SetRaisedRahmen(const bool& Value) {
    if (Value == FRaisedRahmen)
        return;
    FRaisedRahmen = Value;
    // The numbers are ordinals of TGraficObjTyp: by the word table 1 to 8 run from Text to Stift,
    // and 11 is Verfremdung. Reordering the enum would change which kinds are prepared here.
    // Preparing comes before Change, so listeners find the object already up to date.
    const int kind = int(FGraficObjTyp);
    if ((kind >= 1 && kind <= 8) || kind == 11)
        PrepareKind(false, false);
    Change();
}

void TGraficObj::SetRaisedRahmenStaerke(const int& Value) {
    if (Value == FRaisedRahmenStaerke)
        return;
    FRaisedRahmenStaerke = Value;
    const int kind = int(FGraficObjTyp);
    if ((kind >= 1 && kind <= 8) || kind == 11)
        PrepareKind(false, false);
    Change();
}

// The fallback is applied before the comparison. NaN never equals anything, so comparing the raw
// value would prepare and notify again on each such call.
void TGraficObj::SetRadius(const double& Value) {
    const double radius = std::isfinite(Value) ? Value : 100.0;
    if (radius == FRadius)
        return;
    FRadius = radius;
    Prepare(false);
    Change();
}

void TGraficObj::SetAntialiased(const bool& Value) {
    if (Value == FAntialiased)
        return;
    FAntialiased = Value;
    // The pen stroke has its own copy of this flag, which must agree with the object's before
    // Prepare draws it.
    if (FStift && FGraficObjTyp == TGraficObjTyp::goStift) {
        FStift->BeginUpdate();
        FStift->SetAntialiased(Value);
        FStift->EndUpdate();
    }
    Prepare(false);
    Change();
}

void TGraficObj::SetLineColor(const int& Value) {
    if (Value == FLineColor)
        return;
    FLineColor = Value;
    Prepare(false);
    Change();
}

void TGraficObj::SetLineAlpha(const int& Value) {
    if (Value == FLineAlpha)
        return;
    FLineAlpha = Value;
    Prepare(false);
    Change();
}

namespace {

// Follows up a changed blur setting while blur is on. A bitmap object is prepared again by the
// painter; a goBlur object has its picture set to 0 x 0, just as PrepareKind does for that kind.
void GraficObjAfterBlurChange(TGraficObj& Obj) {
    if (!Obj.Blur())
        return;
    if (Obj.GraficObjTyp() == TGraficObjTyp::goBitmap) {
        if (TGraficObjPainter* painter = GraficObjPainter())
            painter->PrepareBitmap(Obj);
    } else if (Obj.GraficObjTyp() == TGraficObjTyp::goBlur) {
        Obj.SetBitmapSize(0, 0);
    }
}

} // namespace

void TGraficObj::SetBlur(const bool& Value) {
    if (Value == FBlur)
        return;
    FBlur = Value;
    Change();
    GraficObjAfterBlurChange(*this);
}

void TGraficObj::SetBlurRadius(const int& Value) {
    if (Value == FBlurRadius)
        return;
    FBlurRadius = Value;
    Change();
    GraficObjAfterBlurChange(*this);
}

void TGraficObj::SetBlurPasses(const int& Value) {
    if (Value == FBlurPasses)
        return;
    FBlurPasses = Value;
    Change();
    GraficObjAfterBlurChange(*this);
}

// The base class handles the notification first. Only parts that shape the drawn picture lead to
// Prepare; the container, the projection rectangle, the arrow and the line are left out. TDart,
// for one, recomputes its own outline when it is edited.
void TGraficObj::OnChanged(QObject* Sender) {
    TStreamableCollectionItem::OnChanged(Sender);
    if (qobject_cast<TBorder*>(Sender) || qobject_cast<TFlaeche*>(Sender) ||
        qobject_cast<TAbrunden*>(Sender) || qobject_cast<TText*>(Sender) ||
        qobject_cast<TFarbverlauf*>(Sender))
        Prepare(false);
}

// Leaves an existing picture alone. The painter may supply its own type of bitmap; if there is no
// painter or it returns null, a plain one is made, so FBitmap is set after this call.
void TGraficObj::CreateBitmap() {
    if (FBitmap)
        return;
    if (TGraficObjPainter* painter = GraficObjPainter())
        FBitmap = painter->NewBitmap();
    if (!FBitmap)
        FBitmap = std::make_unique<TGraficObjBitmap>();
}

void TGraficObj::Prepare(bool DoAssignBitmapFont) {
    PrepareKind(DoAssignBitmapFont, false);
}

// The geometry comes first and needs no painter. The two flags are passed through to the painter
// unchanged, and a goBlur object gets no drawing, just an emptied picture.
void TGraficObj::PrepareKind(bool DoAssignBitmapFont, bool CalcWidthAndHeight) {
    // The outline and handles are never stored: hit tests need them without the drawing library.
    if (FGraficObjTyp == TGraficObjTyp::goPfeil && FDart) {
        FDart->CalcPoints();
        FDart->CalcGrapRects();
    } else if (FGraficObjTyp == TGraficObjTyp::goLinie && FLine) {
        FLine->CalcPoints();
        FLine->CalcGrapRects();
    }
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goBlur:
        SetBitmapSize(0, 0);
        return;
    case TGraficObjTyp::goText:
    case TGraficObjTyp::goBitmap:
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
    case TGraficObjTyp::goPfeil:
    case TGraficObjTyp::goLinie:
    case TGraficObjTyp::goStift:
    case TGraficObjTyp::goSpaceChar:
    case TGraficObjTyp::goSpaceLine:
    case TGraficObjTyp::goNextPage:
    case TGraficObjTyp::goRepeater:
        if (TGraficObjPainter* painter = GraficObjPainter())
            painter->Prepare(*this, DoAssignBitmapFont, CalcWidthAndHeight);
        return;
    default:
        // The brush draws its bitmap as it is; the other kinds have no picture.
        return;
    }
}

bool TGraficObj::LoadFromStream(QIODevice& F, const QString& IgnoreClass) {
    try {
        const bool loaded = TStreamableCollectionItem::LoadFromStream(F, IgnoreClass);
        // SetMagnification lets 0 and negative numbers through, so the value is checked again
        // after reading. Written this way the test also catches NaN.
        if (!(FMagnification > 0))
            FMagnification = 1.5;
        // The follow-up depends on the kind just read. Text needs its font handed to the picture
        // before it is prepared, and a bitmap fetches its picture from the host. These steps run
        // even if the base class reported false; an exception in them turns the result into false.
        switch (FGraficObjTyp) {
        case TGraficObjTyp::goText:
            FontToBitmapFont();
            PrepareKind(true, false);
            break;
        case TGraficObjTyp::goBitmap:
            LoadPicture();
            break;
        case TGraficObjTyp::goBlur:
        case TGraficObjTyp::goMagnifier:
        case TGraficObjTyp::goPolygon:
        case TGraficObjTyp::goNone:
            break;
        default:
            PrepareKind(false, false);
            break;
        }
        return loaded;
    } catch (const std::exception&) {
        return false;
    }
}

bool TGraficObj::SaveToStream(QIODevice& F, const QString& IgnoreClass, const QString& IgnoreProperty) {
    try {
        const bool saved = TStreamableCollectionItem::SaveToStream(F, IgnoreClass, IgnoreProperty);
        // The picture is saved after the properties, so an exception here returns false although
        // the stream has already been written.
        SavePicture(false, false);
        return saved;
    } catch (const std::exception&) {
        return false;
    }
}

void TGraficObj::Assign(const QObject* Source) {
    AssignWithPrepare(Source, true);
}

// Without a source picture nothing happens and the object's own stays. CreateBitmap makes sure
// there is a target to copy into.
void TGraficObj::CopyBitmapFrom(const TGraficObj& Source) {
    if (!Source.FBitmap)
        return;
    CreateBitmap();
    FBitmap->Assign(*Source.FBitmap);
}

// Copies a whole object. AssignBase takes over the kind, so the switch below already works with
// the source's kind. The const is cast away because a source that is not loaded yet gets loaded
// here, so copying can change the source.
void TGraficObj::AssignWithPrepare(const QObject* Source, bool WithPrepare) {
    auto* source = const_cast<TGraficObj*>(qobject_cast<const TGraficObj*>(Source));
    if (!source)
        return;
    TStreamableCollectionItem::Assign(Source);
    AssignBase(Source);
    // Must come before the pictures are copied, or the copy would take a picture that has not been
    // fetched yet.
    if (!source->Loaded)
        source->Load();
    const bool sourceHasBitmap = source->FBitmap != nullptr;
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        // Text is prepared with both flags set, so the painter is also asked to work out width and
        // height; the other kinds pass false for that.
        if (sourceHasBitmap && WithPrepare)
            PrepareKind(true, true);
        break;
    case TGraficObjTyp::goBitmap:
        // The order counts: copy the picture, prepare it, then hand it to the host for saving.
        CopyBitmapFrom(*source);
        if (WithPrepare)
            if (TGraficObjPainter* painter = GraficObjPainter())
                painter->PrepareBitmap(*this);
        SavePicture(false, true);
        break;
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
        if (sourceHasBitmap && WithPrepare)
            PrepareKind(false, false);
        break;
    case TGraficObjTyp::goPfeil:
    case TGraficObjTyp::goLinie:
        // Arrows and lines are prepared whether or not the source has a picture, as their outline
        // and handles have to be derived from the points just copied.
        if (WithPrepare)
            PrepareKind(false, false);
        break;
    case TGraficObjTyp::goBrush:
        CopyBitmapFrom(*source);
        break;
    case TGraficObjTyp::goStift:
        CopyBitmapFrom(*source);
        PrepareKind(false, false);
        break;
    case TGraficObjTyp::goMagnifier:
        CopyBitmapFrom(*source);
        SavePicture(false, true);
        break;
    case TGraficObjTyp::goBlur:
        source->SetBitmapSize(0, 0);
        break;
    case TGraficObjTyp::goSpaceChar:
    case TGraficObjTyp::goSpaceLine:
    case TGraficObjTyp::goNextPage:
    case TGraficObjTyp::goRepeater:
        if (sourceHasBitmap && WithPrepare)
            PrepareKind(false, false);
        if (FGraficObjTyp == TGraficObjTyp::goRepeater && source->FRepeaterTable) {
            // The old table is freed and a new one filled, which also covers a target that had no
            // table before.
            GraficObjFreePart(FRepeaterTable);
            FRepeaterTable = new TRepeaterTable(this);
            FRepeaterTable->Assign(source->FRepeaterTable);
        }
        break;
    default:
        break;
    }
}

// Copies the object's own fields directly, past the setters with their checks and Change calls;
// the parts copy themselves through Assign. Pictures are left to AssignWithPrepare.
void TGraficObj::AssignBase(const QObject* Source) {
    const auto* source = qobject_cast<const TGraficObj*>(Source);
    if (!source)
        return;
    FCreated = source->FCreated;
    FModified = source->FModified;
    FGraficObjTyp = source->FGraficObjTyp;
    FileTyp = source->FileTyp;
    FContainer->Assign(source->FContainer);
    FBaloons->Assign(source->FBaloons);
    PNGTransparent = source->PNGTransparent;
    FMagnification = source->FMagnification;
    FRaisedRahmen = source->FRaisedRahmen;
    FRaisedRahmenStaerke = source->FRaisedRahmenStaerke;
    FBorder->Assign(source->FBorder);
    FFlaeche->Assign(source->FFlaeche);
    FAbrunden->Assign(source->FAbrunden);
    FFineRotate = source->FFineRotate;
    FProjectionRect->Assign(source->FProjectionRect);
    FRadius = source->FRadius;
    FAntialiased = source->FAntialiased;
    FSelected = source->FSelected;
    FFocused = source->FFocused;
    FBlur = source->FBlur;
    FBlurRadius = source->FBlurRadius;
    FBlurPasses = source->FBlurPasses;
    FIgnoreHelligkeit = source->FIgnoreHelligkeit;
    FFarbverlauf->Assign(source->FFarbverlauf);
    FBrushBitmapIndex = source->FBrushBitmapIndex;
    FVisible = source->FVisible;
    FMasterAlpha = source->FMasterAlpha;
    // These parts depend on the kind. They are copied where both objects have them and are not
    // created here.
    if (FText && source->FText)
        FText->Assign(source->FText);
    if (FDart && source->FDart)
        FDart->Assign(source->FDart);
    if (FLine && source->FLine)
        FLine->Assign(source->FLine);
    if (FStift && source->FStift)
        FStift->Assign(source->FStift);
}

// Takes over the base data but keeps this object's identity: name and GUID are saved first because
// the container is assigned as a whole, then written back.
void TGraficObj::Assign90(const QObject* Source) {
    if (!qobject_cast<const TGraficObj*>(Source))
        return;
    const AnsiString name = FContainer->Name();
    const AnsiString guid = FContainer->GUID();
    AssignBase(Source);
    FContainer->SetName(name);
    FContainer->SetGUID(guid);
}

void TGraficObj::AssignWithGUID(const QObject* Source) {
    const auto* source = qobject_cast<const TGraficObj*>(Source);
    if (!source)
        return;
    // The container is assigned once more at the end, so that its final state comes from the
    // source and not from the steps in between.
    AssignWithPrepare(Source, true);
    FContainer->Assign(source->FContainer);
}

// Transfers the look and leaves kind, name, position and text lines alone. It uses the setters, so
// values that differ prepare and notify as if edited by hand. The two objects may be of different
// kinds; parts are copied where both sides have them.
void TGraficObj::AssignProperties(const QObject* Source) {
    const auto* source = qobject_cast<const TGraficObj*>(Source);
    if (!source)
        return;
    SetMasterAlpha(source->FMasterAlpha);
    SetMagnification(source->FMagnification);
    SetRaisedRahmen(source->FRaisedRahmen);
    SetRaisedRahmenStaerke(source->FRaisedRahmenStaerke);
    SetFineRotate(source->FFineRotate);
    FBorder->SetWantDraw(source->FBorder->WantDraw());
    FBorder->SetColor(source->FBorder->Color());
    FBorder->SetAlpha(source->FBorder->Alpha());
    FBorder->SetStaerke(source->FBorder->Staerke());
    FFlaeche->SetWantFill(source->FFlaeche->WantFill());
    FFlaeche->SetColor(source->FFlaeche->Color());
    FFlaeche->SetAlpha(source->FFlaeche->Alpha());
    FAbrunden->Assign(source->FAbrunden);
    FProjectionRect->Assign(source->FProjectionRect);
    SetRadius(source->FRadius);
    SetAntialiased(source->FAntialiased);
    SetLineColor(source->FLineColor);
    SetLineAlpha(source->FLineAlpha);
    // The text's properties are set between BeginUpdate and EndUpdate because they belong to one
    // change.
    if (FGraficObjTyp == TGraficObjTyp::goText && FText && source->FText) {
        FText->BeginUpdate();
        FText->SetAlignment(source->FText->Alignment());
        FText->SetXOffset(source->FText->XOffset());
        FText->SetYOffset(source->FText->YOffset());
        FText->SetRenderLevel(source->FText->RenderLevel());
        FText->FontClass()->Assign(source->FText->FontClass());
        FText->EndUpdate();
    }
    // Stops at the smaller count: with 3 balloons here and 2 in the source, the first 2 are set.
    for (int i = 0; i < FBaloons->Count() && i < source->FBaloons->Count(); ++i)
        FBaloons->Items(i)->SetRumpfFixierung(source->FBaloons->Items(i)->RumpfFixierung());
    if (FDart && source->FDart)
        FDart->SetStaerke(source->FDart->Staerke());
    if (FLine && source->FLine)
        FLine->SetStaerke(source->FLine->Staerke());
    // A pen stroke takes colour and alpha from the source's border, so the look of a rectangle can
    // be passed on to it. If the source has a pen stroke of its own, those values replace them.
    if (FGraficObjTyp == TGraficObjTyp::goStift && FStift) {
        FStift->SetColor(source->FBorder->Color());
        FStift->SetAlpha(source->FBorder->Alpha());
        FStift->SetAntialiased(source->FAntialiased);
        if (source->FStift) {
            FStift->SetColor(source->FStift->Color());
            FStift->SetAlpha(source->FStift->Alpha());
        }
    }
    SetBlur(source->FBlur);
    SetBlurRadius(source->FBlurRadius);
    SetBlurPasses(source->FBlurPasses);
    SetIgnoreHelligkeit(source->FIgnoreHelligkeit);
    FFarbverlauf->Assign(source->FFarbverlauf);
}

// Without a bitmap object there is nothing to load into, and Loaded stays as it was. Load sets
// Loaded in that case too, so AssignWithPrepare does not ask again.
void TGraficObj::LoadPicture() {
    if (!FBitmap)
        return;
    GR32EventHandler().LoadGraficObjPicture(this);
    Loaded = true;
}

void TGraficObj::SavePicture(bool ClearBitmap, bool OnlyIfNotExists) {
    if (FBitmap)
        GR32EventHandler().SaveGraficObjPicture(this, ClearBitmap, OnlyIfNotExists);
}

void TGraficObj::Load() {
    LoadPicture();
    Loaded = true;
}

// The picture goes to the host first, with ClearBitmap set; then the object is marked so that the
// next copy from it loads the picture again.
void TGraficObj::UnLoad() {
    SavePicture(true, false);
    Loaded = false;
}

void TGraficObj::LoadPictureFromFile(const QString& aFileName) {
    // A missing file leaves the object untouched, including its file type.
    if (!QFileInfo::exists(aFileName))
        return;
    TGraficObjPainter* painter = GraficObjPainter();
    const QString extension = QFileInfo(aFileName).suffix();
    const bool isBmp = extension.compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0;
    const bool isPng = extension.compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    // The ending decides, whatever its case. With another ending FileTyp stays and nothing is
    // read, but the present picture is still prepared and the ratio calculated.
    if (isBmp || isPng) {
        FileTyp = isBmp ? TFileTyp::ftBMP : TFileTyp::ftPNG;
        if (painter)
            painter->LoadPictureFile(*this, aFileName);
    }
    if (painter)
        painter->PrepareBitmap(*this);
    // An empty picture (a file that did not load) leaves the box's own ratio.
    CalcAspectRatio(FBitmap && FBitmap->Width() > 0 ? FBitmap.get() : nullptr);
}

// Empties the picture of those kinds that carry image data; the other kinds are left alone. An
// exception is shown as a message and does not reach the caller.
void TGraficObj::ClearBitmaps() {
    try {
        switch (FGraficObjTyp) {
        case TGraficObjTyp::goBitmap:
        case TGraficObjTyp::goBrush:
        case TGraficObjTyp::goStift:
        case TGraficObjTyp::goMagnifier:
            SetBitmapSize(0, 0);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
    }
}

// The ratio is height by width: 400 wide and 200 high gives 0.5. The cast to double keeps the
// division from cutting that to 0, and a width of 0 leaves the old ratio in place.
void TGraficObj::CalcAspectRatio(const TGraficObjBitmap* aBitmap) {
    if (aBitmap) {
        if (FBitmap && FBitmap->Width() > 0)
            FContainer->SetAspectRatio(double(FBitmap->Height()) / FBitmap->Width());
    } else if (FContainer->GetWidth() > 0) {
        FContainer->SetAspectRatio(double(FContainer->GetHeight()) / FContainer->GetWidth());
    }
}

void TGraficObj::SetBitmapSize(int aWidth, int aHeight) {
    if (FBitmap)
        FBitmap->SetSize(aWidth, aHeight);
}

// Removes the temporary picture file named after the container's GUID. Only bitmap, brush and pen
// objects get this far, and a file that does not exist is simply passed over.
void TGraficObj::BeforeDelete(const QString& TempFolder) {
    if (FGraficObjTyp != TGraficObjTyp::goBitmap && FGraficObjTyp != TGraficObjTyp::goBrush &&
        FGraficObjTyp != TGraficObjTyp::goStift)
        return;
    // The GUID comes from the stream: only our own form of it may name a file.
    if (!GraficObjIsFileGUID(FContainer->GUID()))
        return;
    const QString path = QDir(TempFolder).filePath(FContainer->GUID().toQString() + QStringLiteral(".Bmp"));
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void TGraficObj::AdjustRect() {
    GR32EventHandler().GraficObjAdjustRect(this);
}

// Arrows and lines have no box size to set: their second point is placed 100 pixels to the right
// of the first at the same height, so a tip at (40, 70) gives an end at (140, 70). The setters
// leave the derived outline to the next PrepareKind. Kinds not listed keep their size.
void TGraficObj::SetDefaultWidthAndHeight() {
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        FContainer->SetWidthAndHeight(200, 50);
        break;
    case TGraficObjTyp::goBitmap:
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
    case TGraficObjTyp::goMagnifier:
    case TGraficObjTyp::goBlur:
        FContainer->SetWidthAndHeight(100, 100);
        break;
    case TGraficObjTyp::goPfeil:
        if (FDart) {
            FDart->SetPfeilEndeX(FDart->PfeilSpitzeX() + 100);
            FDart->SetPfeilEndeY(FDart->PfeilSpitzeY());
        }
        break;
    case TGraficObjTyp::goLinie:
        if (FLine) {
            FLine->SetP2X(FLine->P1X() + 100);
            FLine->SetP2Y(FLine->P1Y());
        }
        break;
    case TGraficObjTyp::goSpaceChar:
        FContainer->SetWidthAndHeight(30, 30);
        break;
    case TGraficObjTyp::goSpaceLine:
        FContainer->SetWidthAndHeight(2100, 10);
        break;
    case TGraficObjTyp::goNextPage:
        FContainer->SetWidthAndHeight(2100, 3);
        break;
    case TGraficObjTyp::goRepeater:
        FContainer->SetWidthAndHeight(1900, 200);
        break;
    default:
        break;
    }
}

QString TGraficObj::GetHintString() const {
    const QString crlf = QStringLiteral("\r\n");
    // In this notation mm is the month and nn the minutes.
    const QString format = QStringLiteral("dd.mm.yyyy : hh:nn");
    QString hint = FContainer->Name().toQString() + crlf;
    if (!FContainer->Description().isEmpty())
        hint += FContainer->Description().toQString() + crlf;
    hint += QStringLiteral("Erstellt: ") + FormatDateTime(format, FCreated) + crlf;
    hint += QStringLiteral("Letzte Änderung: ") + FormatDateTime(format, FModified);
    // Line breaks stand before each further block, so the hint does not end with an empty line.
    if (FGraficObjTyp == TGraficObjTyp::goText && FText && !FText->Lines().isEmpty())
        hint += crlf + FText->Lines().join(crlf);
    return hint;
}

// Needs a painter, a text part and a picture. LoadFromStream calls it before PrepareKind, so the
// font is in place when the text is drawn.
void TGraficObj::FontToBitmapFont() {
    try {
        if (TGraficObjPainter* painter = GraficObjPainter(); painter && FText && FBitmap)
            painter->FontToBitmapFont(*this);
    } catch (const std::exception&) {
        // The font of the picture is a nicety; the text is drawn anyway.
    }
}

} // namespace korvanta
