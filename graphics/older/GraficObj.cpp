/*
 * Implements the older graphic object and its collection. An object owns common parts (box,
 * balloons, border, fill, projection, gradient) plus the part and bitmap of its kind, which
 * CreateParts must have made before they are used. Part changes arrive through OnChange in
 * OnChanged, which notifies and, for the parts that shape the look, calls Rerender; Rerender does
 * nothing while UpdateCount is above zero, so batch changes are rendered by their caller. Pictures
 * live outside the property stream and pass through GR32EventHandler. The collection names, finds,
 * selects and hit-tests objects, with PtInRect searching from the last item back.
 */
#include "older/GraficObj.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"
#include "older/Baloon.h"
#include "older/CustomBox.h"
#include "older/Dart.h"
#include "older/GR32EventHandler.h"
#include "older/GR32Help.h"
#include "older/Line.h"
#include "os/ShellManager.h"
#include "text/DateUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace korvanta::graphics::older {

namespace {

constexpr TColor GraficObjRed = 0x0000FF;

// Gates DeleteFiles and ClearBitmaps, which do nothing for other kinds. BeforeDelete keeps its own
// list, which leaves out the magnifier, so a new kind needs a decision in both places.
bool GraficObjIsKindWithFiles(TGraficObjTyp Typ) {
    return Typ == TGraficObjTyp::goBitmap || Typ == TGraficObjTyp::goBrush || Typ == TGraficObjTyp::goStift ||
           Typ == TGraficObjTyp::goMagnifier;
}

// In this format nn stands for the minutes, because mm already means the month.
QString GraficObjFormatTime(double D) {
    return FormatDateTime(QStringLiteral("dd.mm.yyyy : hh:nn"), D);
}

} // namespace

// Takes the defaults from a fresh instance, so they stay defined in one place with the fields.
// OnChange is unhooked meanwhile: neither a notification nor a render follows, and a caller that
// wants the picture to change has to render it.
void TFarbverlauf::Clear() {
    const TFarbverlauf Defaults;
    const auto Keep = OnChange;
    OnChange = nullptr;
    SetActive(Defaults.Active());
    SetStartColor(Defaults.StartColor());
    SetStartAlpha(Defaults.StartAlpha());
    SetEndColor(Defaults.EndColor());
    SetEndAlpha(Defaults.EndAlpha());
    SetGradientDirection(Defaults.GradientDirection());
    OnChange = Keep;
}

// The result is also the stem of the automatic names in AddObject, which appends a number. The
// empty string for kinds beyond goBlur is how AddObject recognises an unknown kind; goNone has a
// word and does not count as unknown there.
QString GraficObjTypName(TGraficObjTyp Typ) {
    switch (Typ) {
    case TGraficObjTyp::goNone:
        return QStringLiteral("Unbekannt");
    case TGraficObjTyp::goText:
        return QStringLiteral("Text");
    case TGraficObjTyp::goBitmap:
        return QStringLiteral("Grafik");
    case TGraficObjTyp::goRectangle:
        return QStringLiteral("Rechteck");
    case TGraficObjTyp::goCircle:
        return QStringLiteral("Kreis");
    case TGraficObjTyp::goPfeil:
        return QStringLiteral("Pfeil");
    case TGraficObjTyp::goLinie:
        return QStringLiteral("Linie");
    case TGraficObjTyp::goBrush:
        return QStringLiteral("Pinsel");
    case TGraficObjTyp::goStift:
        return QStringLiteral("Stift");
    case TGraficObjTyp::goPolygon:
        return QStringLiteral("Polygon");
    case TGraficObjTyp::goMagnifier:
        return QStringLiteral("Lupe");
    case TGraficObjTyp::goBlur:
        return QStringLiteral("Verfremdung");
    default:
        return {};
    }
}

// ---- TGraficObj ----

TGraficObj::TGraficObj(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FContainer(MakePart<TCustomBox>()), FBaloons(new TBaloons(this)),
      FAbrunden(MakePart<TAbrunden>()), FBorder(new TBorder(this)), FFlaeche(new TFlaeche(this)),
      FProjectionRect(MakePart<TProjectionRect>()), FFarbverlauf(MakePart<TFarbverlauf>()) {
    // Both stamps take the same reading of the clock, so Created and Modified start out equal.
    const double Now = ToDateTime(QDateTime::currentDateTime());
    SetCreated(Now);
    SetModified(Now);
    FBaloons->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Border and fill get their colours before OnChange is wired. The other way round each colour
    // would run through OnChanged into Rerender while the object is still being built.
    FBorder->SetColor(0x99E5ED);
    FBorder->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FFlaeche->SetColor(0xA5F6FF);
    FFlaeche->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    SetChanged(false);
}

// Defined here, where TBitmap32 is a complete type, because destroying the bitmap held by FBitmap
// needs the full type.
TGraficObj::~TGraficObj() = default;

// Returns a part already wired to OnChanged, so a value changed on it afterwards notifies this
// object. Border and fill are therefore not built with it: the constructor sets their colours
// first.
template <class T> T* TGraficObj::MakePart() {
    auto* Part = new T(this);
    Part->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    return Part;
}

TGraficObjs* TGraficObj::GraficObjs() const {
    return static_cast<TGraficObjs*>(Collection());
}

// The kind can be set once, from goNone. Setting the same kind again is ignored, a different one
// throws, and a kind beyond goBlur on a fresh object is reported and leaves it at goNone.
void TGraficObj::SetGraficObjTyp(const TGraficObjTyp& Value) {
    if (Value == FGraficObjTyp)
        return;
    if (FGraficObjTyp != TGraficObjTyp::goNone)
        throw EGraficObjError(QStringLiteral("Grafiktyp darf nachträglich nicht geändert werden!"));
    if (int(Value) > int(TGraficObjTyp::goBlur)) {
        ShellManager().ShowMessage(QStringLiteral("TGraficObjs.CreateObject(... Typ ist unbekannt!"));
        return;
    }
    // Stored before CreateParts, because setters called there can render by kind: SetBlur, for
    // example, ends in RerenderBlur, which looks at FGraficObjTyp.
    FGraficObjTyp = Value;
    CreateParts(Value);
    Change();
}

// Makes the parts a kind needs and gives new ones their first look. A repeated call keeps existing
// parts and the colours of shapes, arrow, line and pen. The kind itself is not stored here:
// SetGraficObjTyp and AddObject store it beforehand, while AssignWithPrepare leaves that to
// AssignBase afterwards.
void TGraficObj::CreateParts(TGraficObjTyp Typ) {
    const bool HadBitmap = FBitmap != nullptr;
    const auto EnsureBitmap = [this] {
        if (!FBitmap)
            FBitmap = std::make_unique<TBitmap32>();
    };
    // Boxes of fixed aspect take the setting without notification.
    const auto SetResizeFix = [this](bool Value) {
        const auto Keep = FContainer->OnChange;
        FContainer->OnChange = nullptr;
        FContainer->SetResizeFix(Value);
        FContainer->OnChange = Keep;
    };
    switch (Typ) {
    case TGraficObjTyp::goText:
        if (!FText)
            FText = MakePart<TTextAlt>();
        if (!HadBitmap) {
            EnsureBitmap();
            AssignFont(FText->Font(), FBitmap->Font());
            SetResizeFix(true);
        }
        break;
    case TGraficObjTyp::goBitmap:
    case TGraficObjTyp::goBrush:
        EnsureBitmap();
        SetResizeFix(true);
        break;
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
        EnsureBitmap();
        // Only the circle keeps its aspect ratio; a rectangle may be stretched freely.
        SetResizeFix(Typ == TGraficObjTyp::goCircle);
        // An existing bitmap means the shape was set up before, so its border, fill and radius
        // must not fall back to these first values.
        if (!HadBitmap) {
            FBorder->SetWantDraw(true);
            FBorder->SetColor(GraficObjRed);
            FFlaeche->SetWantFill(false);
            if (Typ == TGraficObjTyp::goCircle)
                SetRadius(50);
        }
        break;
    case TGraficObjTyp::goPfeil:
    case TGraficObjTyp::goLinie: {
        const bool Existed = Typ == TGraficObjTyp::goPfeil ? FDart != nullptr : FLine != nullptr;
        // Leaves an existing arrow or line as it is, because the red defaults below would
        // overwrite its colours. Unlike the other kinds, these two get no bitmap here.
        if (Existed)
            break;
        if (Typ == TGraficObjTyp::goPfeil)
            FDart = MakePart<TDart>();
        else
            FLine = MakePart<TLine>();
        FBorder->SetWantDraw(true);
        FBorder->SetColor(GraficObjRed);
        FFlaeche->SetWantFill(Typ == TGraficObjTyp::goPfeil);
        FFlaeche->SetColor(GraficObjRed);
        break;
    }
    case TGraficObjTyp::goStift:
        if (!FStift) {
            FStift = MakePart<TStift>();
            FStift->SetColor(GraficObjRed);
        }
        EnsureBitmap();
        SetResizeFix(true);
        break;
    case TGraficObjTyp::goMagnifier:
        EnsureBitmap();
        break;
    case TGraficObjTyp::goBlur:
        EnsureBitmap();
        // RerenderBlur ignores objects whose blur is off, so a blur area needs the flag on for
        // later changes of radius or passes to take effect.
        SetBlur(true);
        break;
    default:
        break;
    }
}

// Deselecting also drops the focus, while selecting leaves the focus as it was. No notification is
// raised.
void TGraficObj::SetSelected(const bool& Value) {
    FSelected = Value;
    if (!Value)
        FFocused = false;
}

void TGraficObj::SetFocused(const bool& Value) {
    // Read from a stream: the stored value as it is, as the balloons keep theirs, so that an object
    // stored as selected but not focused stays selected.
    if (UpdateCount > 0) {
        FFocused = Value;
        return;
    }
    // The focus is cleared throughout the collection, on this object too, before Value is stored;
    // the other objects stay selected. SetFocused(false) thus takes the focus from whichever
    // object had it and also deselects this one.
    if (TGraficObjs* Objs = GraficObjs())
        for (int I = 0; I < Objs->Count(); ++I)
            Objs->Items(I)->FFocused = false;
    FFocused = Value;
    FSelected = Value;
}

// Brings the bitmap in line with the current look, by the path that suits the kind. During an open
// update it returns at once, so whoever sets values in a batch has to render at the end, as
// LoadFromStream does.
void TGraficObj::Rerender() {
    if (UpdateCount > 0)
        return;
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        PrepareTextBitmap(false);
        break;
    case TGraficObjTyp::goBitmap:
        PrepareBitmap();
        break;
    case TGraficObjTyp::goBlur:
        // The blurred pixels depend on the objects beneath this one, so they are only discarded
        // here and not computed; ResetBlurObjects uses the same empty size.
        if (FBitmap)
            FBitmap->SetSize(0, 0);
        break;
    default:
        Prepare(false);
        break;
    }
}

// Radius and passes set while the blur is off are only stored. With the blur on, a picture is
// prepared again and a blur area is emptied; other kinds are left alone.
void TGraficObj::RerenderBlur() {
    if (UpdateCount > 0 || !FBlur)
        return;
    if (FGraficObjTyp == TGraficObjTyp::goBitmap)
        PrepareBitmap();
    else if (FGraficObjTyp == TGraficObjTyp::goBlur && FBitmap)
        FBitmap->SetSize(0, 0);
}

void TGraficObj::SetBlur(const bool& Value) {
    SetField(FBlur, Value);
    RerenderBlur();
}

void TGraficObj::SetBlurRadius(const int& Value) {
    SetField(FBlurRadius, Value);
    RerenderBlur();
}

void TGraficObj::SetBlurPasses(const int& Value) {
    SetField(FBlurPasses, Value);
    RerenderBlur();
}

void TGraficObj::SetRaisedRahmen(const bool& Value) {
    if (Value == FRaisedRahmen)
        return;
    FRaisedRahmen = Value;
    // Renders before Change, so a listener that paints on the notification finds the new frame
    // already in the bitmap.
    Rerender();
    Change();
}

void TGraficObj::SetRaisedRahmenStaerke(const int& Value) {
    if (Value == FRaisedRahmenStaerke)
        return;
    FRaisedRahmenStaerke = Value;
    Rerender();
    Change();
}

// Radius, antialiasing and the line values re-render before they tell.
template <class T> static void GraficObjSetPrepared(TGraficObj& Obj, T& Field, const T& Value) {
    if (Field == Value)
        return;
    Field = Value;
    // During an open update the value is stored and Change is still called, but the rendering is
    // left to the end of the batch.
    if (Obj.UpdateCount == 0)
        Obj.Prepare(false);
    Obj.Change();
}

void TGraficObj::SetRadius(const double& Value) {
    GraficObjSetPrepared(*this, FRadius, Value);
}

void TGraficObj::SetAntialiased(const bool& Value) {
    // The pen holds its own antialiasing flag. It is brought into step first, so the Prepare that
    // follows sees both flags with the new value. The comparison has to come before the call
    // below, which overwrites FAntialiased.
    if (Value != FAntialiased && FStift)
        FStift->SetAntialiased(Value);
    GraficObjSetPrepared(*this, FAntialiased, Value);
}

void TGraficObj::SetLineColor(const int& Value) {
    GraficObjSetPrepared(*this, FLineColor, Value);
}

void TGraficObj::SetLineAlpha(const int& Value) {
    GraficObjSetPrepared(*this, FLineAlpha, Value);
}

// Receives the changes of the wired parts. Each one is passed on, but only border, fill, rounding,
// gradient and text lead to a new rendering; box, balloons, projection, arrow, line and pen merely
// notify.
void TGraficObj::OnChanged(QObject* Sender) {
    Change();
    // FText is null in kinds without text, so Sender is tested first; otherwise a null sender
    // would match it and cause a rendering.
    if (Sender == FBorder || Sender == FFlaeche || Sender == FAbrunden || Sender == FFarbverlauf ||
        (Sender && Sender == FText))
        Rerender();
}

// Reads the properties, then renders once. A std::exception on the way, from reading or rendering,
// turns into false and can leave the object partly filled, so a caller should not use it after a
// failure.
bool TGraficObj::LoadFromStream(QIODevice& F, const QString& IgnoreClass) {
    try {
        if (!TStreamableCollectionItem::LoadFromStream(F, IgnoreClass))
            return false;
        // A factor of zero or below is not usable: a stored 0 or -2 becomes 1.5, while 0.5 stays.
        if (Magnification() <= 0)
            SetMagnification(1.5);
        // The look was read without rendering; render it once now.
        switch (FGraficObjTyp) {
        case TGraficObjTyp::goText:
            if (FBitmap)
                AssignFont(FText->Font(), FBitmap->Font());
            PrepareTextBitmap(true);
            break;
        case TGraficObjTyp::goBitmap:
            LoadPicture();
            break;
        case TGraficObjTyp::goStift:
            PrepareStift(TPrepareModus::pmNone);
            break;
        case TGraficObjTyp::goRectangle:
        case TGraficObjTyp::goCircle:
        case TGraficObjTyp::goPfeil:
        case TGraficObjTyp::goLinie:
        case TGraficObjTyp::goBrush:
            Prepare(false);
            break;
        // Magnifier, blur area and goNone are not rendered on loading.
        default:
            break;
        }
        // The setters and the rendering above can count as changes; an object that was just loaded
        // starts out unchanged.
        SetChanged(false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The properties go into F and the picture separately through the event handler, after them. If
// saving the picture throws, the result is false although the properties are already in the
// stream.
bool TGraficObj::SaveToStream(QIODevice& F, const QString& IgnoreClass, const QString& IgnoreProperty) {
    try {
        if (!TStreamableCollectionItem::SaveToStream(F, IgnoreClass, IgnoreProperty))
            return false;
        SavePicture(false, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Kinds without a bitmap return early and leave FLoaded as it was; Load sets the flag for them as
// well.
void TGraficObj::LoadPicture() {
    if (!FBitmap)
        return;
    GR32EventHandler().LoadGraficObjPicture(this);
    FLoaded = true;
}

void TGraficObj::SavePicture(bool ClearBitmap, bool OnlyIfNotExists) {
    if (FBitmap)
        GR32EventHandler().SaveGraficObjPicture(this, ClearBitmap, OnlyIfNotExists);
}

void TGraficObj::DeleteFiles() {
    if (!GraficObjIsKindWithFiles(FGraficObjTyp))
        return;
    try {
        GR32EventHandler().DeleteGraficObjFiles(this);
    } catch (const std::exception& E) {
        // A failure is shown and not passed on, so TGraficObjs::Delete still removes the item when
        // its files could not be deleted.
        ShellManager().ShowMessage(ExceptionMessage(E));
    }
}

// Removes the object's bitmap file from TempFolder. True means nothing stands in the way: a kind
// without such a file, a GUID of another form and a missing file all count as done. Only a file
// that exists and cannot be removed gives false.
bool TGraficObj::BeforeDelete(const QString& TempFolder) {
    if (FGraficObjTyp != TGraficObjTyp::goBitmap && FGraficObjTyp != TGraficObjTyp::goBrush &&
        FGraficObjTyp != TGraficObjTyp::goStift)
        return true;
    // The GUID comes from a stored file: only the form the box makes may name a file.
    static const QRegularExpression GuidForm(QStringLiteral("\\A[0-9A-Fa-f]{32}\\z"));
    const QString Guid = FContainer->GUID().toQString();
    if (!GuidForm.match(Guid).hasMatch())
        return true;
    const QString Wanted = Guid + QStringLiteral(".Bmp");
    const QDir Folder(TempFolder);
    // The folder is searched by name without regard to case, so a file ending in .bmp is also
    // found where the file system tells upper and lower case apart.
    for (const QString& Name : Folder.entryList(QDir::Files)) {
        if (Name.compare(Wanted, Qt::CaseInsensitive) == 0)
            return QFile::remove(Folder.filePath(Name));
    }
    return true;
}

// Copies values without rendering; the caller renders afterwards. The update stays open
// throughout, so the changes reported by the parts do not each start a rendering of a half-copied
// object.
void TGraficObj::AssignBase(const TGraficObj* Source) {
    if (!Source || Source == this)
        return;
    BeginUpdate();
    // Written to the field, because SetGraficObjTyp throws when an object already has another
    // kind.
    FGraficObjTyp = Source->FGraficObjTyp;
    SetCreated(Source->Created());
    SetModified(Source->Modified());
    FContainer->Assign(Source->FContainer);
    FBaloons->Assign(Source->FBaloons);
    SetMagnification(Source->Magnification());
    FRaisedRahmen = Source->FRaisedRahmen;
    FRaisedRahmenStaerke = Source->FRaisedRahmenStaerke;
    FBorder->Assign(Source->FBorder);
    FFlaeche->Assign(Source->FFlaeche);
    FAbrunden->Assign(Source->FAbrunden);
    SetFineRotate(Source->FineRotate());
    FProjectionRect->Assign(Source->FProjectionRect);
    FRadius = Source->FRadius;
    FAntialiased = Source->FAntialiased;
    FSelected = Source->FSelected;
    FFocused = Source->FFocused;
    FBlur = Source->FBlur;
    FBlurRadius = Source->FBlurRadius;
    FBlurPasses = Source->FBlurPasses;
    SetIgnoreHelligkeit(Source->IgnoreHelligkeit());
    FFarbverlauf->Assign(Source->FFarbverlauf);
    SetBrushBitmapIndex(Source->BrushBitmapIndex());
    SetVisible(Source->Visible());
    SetMasterAlpha(Source->MasterAlpha());
    // The parts of a kind are copied only where both objects have them. None is created here, so a
    // fresh object must go through CreateParts first, as AssignWithPrepare does.
    if (FText && Source->FText)
        FText->Assign(Source->FText);
    if (FDart && Source->FDart)
        FDart->Assign(Source->FDart);
    if (FLine && Source->FLine)
        FLine->Assign(Source->FLine);
    if (FStift && Source->FStift)
        FStift->Assign(Source->FStift);
    EndUpdate();
}

// Copies everything AssignBase does but keeps this object's own name and GUID, which the box copy
// would replace. The GUID forms the file name in BeforeDelete, so two objects sharing one would
// refer to the same file. Nothing is rendered.
void TGraficObj::Assign90(const TGraficObj* Source) {
    const AnsiString Name = FContainer->Name();
    const AnsiString Guid = FContainer->GUID();
    AssignBase(Source);
    BeginUpdate();
    FContainer->SetName(Name);
    FContainer->SetGUID(Guid);
    EndUpdate();
}

void TGraficObj::Assign(const QObject* Source) {
    AssignWithPrepare(Source, true);
}

// Makes the parts, copies the values, then copies or renders the bitmap by kind. A source that is
// null, of another class or this object itself goes to the base class. WithPrepare false leaves
// text, shapes, arrow and line unrendered and a picture as copied; brush and pen are prepared
// either way.
void TGraficObj::AssignWithPrepare(const QObject* Source, bool WithPrepare) {
    auto* Other = qobject_cast<const TGraficObj*>(Source);
    if (!Other || Other == this) {
        TStreamableCollectionItem::Assign(Source);
        return;
    }
    // The base copy would set the kind through its setter; the kinds' parts come from the source.
    if (FGraficObjTyp == TGraficObjTyp::goNone)
        CreateParts(Other->FGraficObjTyp);
    AssignBase(Other);
    // UnLoad may have saved and cleared the source's picture, so it is loaded back before its
    // pixels are copied below. Loading changes the source, hence the const_cast.
    if (!Other->FLoaded)
        const_cast<TGraficObj*>(Other)->Load();
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        if (WithPrepare && Other->FBitmap)
            PrepareTextBitmap(true);
        break;
    case TGraficObjTyp::goBitmap:
        if (FBitmap && Other->FBitmap)
            FBitmap->Assign(*Other->FBitmap);
        // Has to follow the copying of the pixels, since it prepares the picture just taken over.
        if (WithPrepare)
            PrepareBitmap();
        SavePicture(false, true);
        break;
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
        if (WithPrepare && Other->FBitmap)
            Prepare(false);
        break;
    case TGraficObjTyp::goPfeil:
    case TGraficObjTyp::goLinie:
        if (WithPrepare)
            Prepare(false);
        break;
    case TGraficObjTyp::goBrush:
    case TGraficObjTyp::goStift:
        if (FBitmap && Other->FBitmap)
            FBitmap->Assign(*Other->FBitmap);
        Prepare(false);
        break;
    case TGraficObjTyp::goMagnifier:
        if (FBitmap && Other->FBitmap)
            FBitmap->Assign(*Other->FBitmap);
        SavePicture(false, true);
        break;
    case TGraficObjTyp::goBlur:
        if (Other->FBitmap)
            Other->FBitmap->SetSize(0, 0);
        break;
    default:
        break;
    }
}

void TGraficObj::AssignWithGUID(const TGraficObj* Source) {
    AssignWithPrepare(Source, true);
    // The box is copied again after the rendering, so name, GUID and position end as in the source
    // even if preparing the object changed its box.
    if (Source)
        FContainer->Assign(Source->FContainer);
}

// Transfers the look only. Kind, name, GUID, box, selection, text lines, balloon positions and the
// end points of arrow and line stay as they are, so a style can be applied to an object in place,
// even to one of another kind.
void TGraficObj::AssignProperties(const TGraficObj* Source) {
    if (!Source || Source == this)
        return;
    FMasterAlpha = Source->MasterAlpha();
    FMagnification = Source->Magnification();
    FRaisedRahmen = Source->FRaisedRahmen;
    FRaisedRahmenStaerke = Source->FRaisedRahmenStaerke;
    FFineRotate = Source->FineRotate();
    FBorder->SetWantDraw(Source->FBorder->WantDraw());
    FBorder->SetColor(Source->FBorder->Color());
    FBorder->SetAlpha(Source->FBorder->Alpha());
    FBorder->SetStaerke(Source->FBorder->Staerke());
    FFlaeche->SetWantFill(Source->FFlaeche->WantFill());
    FFlaeche->SetColor(Source->FFlaeche->Color());
    FFlaeche->SetAlpha(Source->FFlaeche->Alpha());
    FAbrunden->Assign(Source->FAbrunden);
    FProjectionRect->Assign(Source->FProjectionRect);
    FRadius = Source->FRadius;
    FAntialiased = Source->FAntialiased;
    FLineColor = Source->FLineColor;
    FLineAlpha = Source->FLineAlpha;
    if (FText && Source->FText) {
        FText->BeginUpdate();
        FText->SetColor(Source->FText->Color());
        FText->SetAlpha(Source->FText->Alpha());
        FText->SetAlignment(Source->FText->Alignment());
        FText->SetXOffset(Source->FText->XOffset());
        FText->SetYOffset(Source->FText->YOffset());
        FText->SetRenderLevel(Source->FText->RenderLevel());
        FText->Font()->Assign(*Source->FText->Font());
        FText->EndUpdate();
    }
    // Balloons are paired by index up to the shorter list: with three here and two in the source,
    // the third keeps its setting.
    for (int I = 0; I < std::min(FBaloons->Count(), Source->FBaloons->Count()); ++I)
        FBaloons->Items(I)->SetRumpfFixierung(Source->FBaloons->Items(I)->RumpfFixierung());
    if (FDart && Source->FDart)
        FDart->SetStaerke(Source->FDart->Staerke());
    if (FLine && Source->FLine)
        FLine->SetStaerke(Source->FLine->Staerke());
    if (FStift) {
        // A source without a pen hands its border's colour and transparency to this pen. If it has
        // a pen, that pen's values replace them just below.
        FStift->SetColor(Source->FBorder->Color());
        FStift->SetAlpha(Source->FBorder->Alpha());
        FStift->SetAntialiased(Source->FAntialiased);
        if (Source->FStift) {
            FStift->SetColor(Source->FStift->Color());
            FStift->SetAlpha(Source->FStift->Alpha());
        }
    }
    FBlur = Source->FBlur;
    FBlurRadius = Source->FBlurRadius;
    FBlurPasses = Source->FBlurPasses;
    SetIgnoreHelligkeit(Source->IgnoreHelligkeit());
    FFarbverlauf->Assign(Source->FFarbverlauf);
}

void TGraficObj::Load() {
    LoadPicture();
    // Set here too because LoadPicture returns early without a bitmap. Otherwise an arrow or line
    // would count as not loaded each time it is copied.
    FLoaded = true;
}

// Saves the picture and asks for the bitmap to be cleared in the same call, so the pixels are
// written before they go. The cleared flag makes AssignWithPrepare load them again when this
// object is the source of a copy.
void TGraficObj::UnLoad() {
    SavePicture(true, false);
    FLoaded = false;
}

// Drops the pixels without saving them and leaves FLoaded alone, unlike UnLoad. Text and shapes
// are left out.
void TGraficObj::ClearBitmaps() {
    if (!GraficObjIsKindWithFiles(FGraficObjTyp) || !FBitmap)
        return;
    try {
        FBitmap->SetSize(0, 0);
    } catch (const std::exception& E) {
        ShellManager().ShowMessage(ExceptionMessage(E));
    }
}

void TGraficObj::AdjustRect() {
    GR32EventHandler().GraficObjAdjustRect(this);
}

void TGraficObj::FontsAssign() {
    if (FText && FBitmap)
        AssignFont(FText->Font(), FBitmap->Font());
}

TMouseMoveMode TGraficObj::CheckProjectionMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    const TMouseMoveMode Mode = FProjectionRect->CheckMouseMoveRects(*FContainer, X, Y);
    // The cursor is touched only on a hit, so a miss leaves whatever another check has set.
    if (Mode != TMouseMoveMode::mmmNone)
        SetScreenCursor(crSizeAll, aWinControl);
    return Mode;
}

bool TGraficObj::CheckBallonMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    for (int I = 0; I < FBaloons->Count(); ++I)
        if (FBaloons->Items(I)->CheckMouseMoveRects(X, Y, aWinControl))
            return true;
    return false;
}

// Records the four corners when a drag begins, as pairs in the order left-top, right-top,
// right-bottom, left-bottom. It must run before ProjectionMoveCorner, which reads them by fixed
// index.
void TGraficObj::FrostProjectionMarkRect() {
    const TProjectionRect& P = *FProjectionRect;
    FFrozenProjection = {P.X1(), P.Y1(), P.X2(), P.Y2(), P.X3(), P.Y3(), P.X4(), P.Y4()};
}

// DivX and DivY are the distance from the start of the drag, not from the last call. With a frozen
// X2 of 10, calls with 5 and then 8 give 15 and then 18, so rounding or missed mouse moves do not
// add up.
void TGraficObj::ProjectionMoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState) {
    TProjectionRect& P = *FProjectionRect;
    const auto Keep = P.OnChange;
    // Unhooked so that setting X and Y does not report twice; the Change at the end stands for
    // both.
    P.OnChange = nullptr;
    const auto& F = FFrozenProjection;
    switch (MouseMoveMode) {
    case TMouseMoveMode::mmmProjectionLO:
        P.SetX1(F[0] + DivX);
        P.SetY1(F[1] + DivY);
        break;
    case TMouseMoveMode::mmmProjectionRO:
        P.SetX2(F[2] + DivX);
        P.SetY2(F[3] + DivY);
        break;
    case TMouseMoveMode::mmmProjectionRU:
        P.SetX3(F[4] + DivX);
        P.SetY3(F[5] + DivY);
        break;
    case TMouseMoveMode::mmmProjectionLU:
        P.SetX4(F[6] + DivX);
        P.SetY4(F[7] + DivY);
        break;
    default:
        break;
    }
    P.OnChange = Keep;
    Change();
}

// Records the balloon positions at the start of a drag, in list order. The list is rebuilt each
// time, so entries from an earlier drag do not remain.
void TGraficObj::FrostBaloonMarkRect() {
    FFrozenBaloons.clear();
    for (int I = 0; I < FBaloons->Count(); ++I)
        FFrozenBaloons << QPoint(FBaloons->Items(I)->X(), FBaloons->Items(I)->Y());
}

void TGraficObj::BallonMoveCorner(int Index, int DivX, int DivY, vcl::TShiftState Shift) {
    // The index has to fit both lists: a balloon added after FrostBaloonMarkRect has no frozen
    // position to start from.
    if (Index < 0 || Index >= FBaloons->Count() || Index >= FFrozenBaloons.size())
        return;
    TBaloon* B = FBaloons->Items(Index);
    int X = FFrozenBaloons[Index].x() + DivX;
    int Y = FFrozenBaloons[Index].y() + DivY;
    // Snapping applies to the new position and not to the distance moved, so a balloon that began
    // off the grid still ends on it.
    if (IsSnapShift(Shift)) {
        X = SnapToGrid(X);
        Y = SnapToGrid(Y);
    }
    B->BeginUpdate();
    B->SetX(X);
    B->SetY(Y);
    B->EndUpdate();
    Change();
}

QString TGraficObj::GetHintString() const {
    const QString CrLf = QStringLiteral("\r\n");
    QString Hint = FContainer->Name().toQString() + CrLf;
    if (!FContainer->Description().isEmpty())
        Hint += FContainer->Description().toQString() + CrLf;
    Hint += QStringLiteral("Erstellt: ") + GraficObjFormatTime(Created()) + CrLf;
    Hint += QStringLiteral("Letzte Änderung: ") + GraficObjFormatTime(Modified());
    // The text lines are appended for text objects only. Without them the hint ends right after
    // the modification time, with no trailing line break.
    if (FGraficObjTyp == TGraficObjTyp::goText && FText && !FText->Lines().isEmpty()) {
        Hint += CrLf;
        for (const QString& L : FText->Lines())
            Hint += L + CrLf;
    }
    return Hint;
}

// Kinds with a box start at 100 x 100. Arrow and line have no use for the box size and instead get
// a second point 50 to the right at the same height. The parts are used without a null test, so
// CreateParts must have run. Brush, pen and polygon keep their size.
void TGraficObj::SetDefaultWidthAndHeight() {
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
    case TGraficObjTyp::goBitmap:
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goCircle:
    case TGraficObjTyp::goMagnifier:
    case TGraficObjTyp::goBlur:
        FContainer->SetWidth(100);
        FContainer->SetHeight(100);
        break;
    case TGraficObjTyp::goPfeil:
        FDart->CalcEnde(FDart->PfeilSpitze().x() + 50, FDart->PfeilSpitze().y());
        break;
    case TGraficObjTyp::goLinie:
        FLine->CalcP2(FLine->P1().x() + 50, FLine->P1().y());
        break;
    default:
        break;
    }
}

// The ratio is height divided by width, so 200 x 100 gives 0.5. A width of zero leaves the old
// ratio in place, which avoids a division by zero.
void TGraficObj::CalcAspectRatio(const TBitmap32* aBitmap) {
    if (aBitmap) {
        if (FBitmap && FBitmap->Width() > 0)
            FContainer->SetAspectRatio(double(FBitmap->Height()) / FBitmap->Width());
    } else if (FContainer->Width() > 0) {
        FContainer->SetAspectRatio(double(FContainer->Height()) / FContainer->Width());
    }
}

void TGraficObj::SetBitmapSize(int Width, int Height) {
    if (FBitmap)
        FBitmap->SetSize(Width, Height);
}

// Arrow and line are measured by their end points, without their thickness; other kinds by the
// box. Span sorts the coordinates, so the direction does not matter: (80, 20) and (30, 60) give
// left 30, top 20, right 80, bottom 60. A horizontal line has a height of zero.
TRect TGraficObj::ObjectRect() const {
    const auto Span = [](QPoint A, QPoint B) {
        return TRect{std::min(A.x(), B.x()), std::min(A.y(), B.y()), std::max(A.x(), B.x()),
                     std::max(A.y(), B.y())};
    };
    if (FGraficObjTyp == TGraficObjTyp::goPfeil && FDart)
        return Span(FDart->PfeilSpitze(), FDart->PfeilEnde());
    if (FGraficObjTyp == TGraficObjTyp::goLinie && FLine)
        return Span(FLine->P1(), FLine->P2());
    return FContainer->GetRect();
}

// A single non-zero corner value is enough; eight zeros mean there is no projection, and PtInRect
// then skips its region.
bool TGraficObj::CanDrawProjection() const {
    const TProjectionRect& P = *FProjectionRect;
    return P.X1() || P.Y1() || P.X2() || P.Y2() || P.X3() || P.Y3() || P.X4() || P.Y4();
}

// ---- TGraficObjs ----

TGraficObjs::TGraficObjs(QObject* Owner)
    : TStreamableCollection(TItemClass::Of<TGraficObj>(), Owner), FOwner(Owner) {}

TGraficObjs::~TGraficObjs() {
    // The items are freed while this is still a TGraficObjs. In the base destructor that type is
    // already gone, yet the items reach their collection through GraficObjs(), which casts to it.
    FreeItems(TakeItems());
}

void TGraficObjs::CreateObject(TGraficObj* aGraficObj, TGraficObjTyp aGraficObjTyp) {
    if (int(aGraficObjTyp) > int(TGraficObjTyp::goBlur)) {
        ShellManager().ShowMessage(QStringLiteral("TGraficObjs.CreateObject(... Typ ist unbekannt!"));
        return;
    }
    if (aGraficObj)
        aGraficObj->CreateParts(aGraficObjTyp);
}

TGraficObj* TGraficObjs::AddObject(TGraficObjTyp aGraficObjTyp, bool WantChange) {
    auto* Obj = static_cast<TGraficObj*>(Add());
    // The kind is written directly, without the setter and its notification. It has to be there
    // before CreateObject, whose setters can already render by kind.
    Obj->FGraficObjTyp = aGraficObjTyp;
    CreateObject(Obj, aGraficObjTyp);
    const QString Word = GraficObjTypName(aGraficObjTyp);
    if (Word.isEmpty()) {
        ShellManager().ShowMessage(QStringLiteral("TGraficObjs.Add... Typ ist unbekannt!"));
    } else {
        // Finds the lowest free number, ignoring case: with Text1 and Text3 present the new object
        // becomes Text2, so numbers of deleted objects are used again.
        int Counter = 1;
        while (IndexOfName(Word + QString::number(Counter)) >= 0)
            ++Counter;
        // Naming a new object is not reported as a change of its box.
        const auto Keep = Obj->FContainer->OnChange;
        Obj->FContainer->OnChange = nullptr;
        Obj->FContainer->SetName(AnsiString(Word + QString::number(Counter)));
        Obj->FContainer->OnChange = Keep;
    }
    GR32EventHandler().AfterAddObject(Obj);
    // Governs only this closing notification, after the object has its parts and name and the
    // event handler has seen it.
    if (WantChange)
        Change();
    return Obj;
}

void TGraficObjs::Delete(int Index) {
    // The files go first, while the object still exists to tell its kind and GUID.
    if (TGraficObj* Obj = Items(Index))
        Obj->DeleteFiles();
    TStreamableCollection::Delete(Index);
}

int TGraficObjs::IndexOfName(const QString& aName) const {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Container()->Name().toQString().compare(aName, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

int TGraficObjs::IndexOfGUID(const QString& aGUID) const {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Container()->GUID().toQString().compare(aGUID, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

TGraficObj* TGraficObjs::GraficObjOfName(const QString& aName) const {
    const int I = IndexOfName(aName);
    return I >= 0 ? Items(I) : nullptr;
}

// Counts up from 1 until the name is free: a first copy of Text1 is called "Kopie 1 von Text1",
// the next "Kopie 2 von Text1". Copying a copy nests the wording, because OldName is taken as it
// is.
QString TGraficObjs::CreateNewCopyName(const QString& OldName) const {
    int N = 1;
    while (IndexOfName(QStringLiteral("Kopie %1 von %2").arg(N).arg(OldName)) >= 0)
        ++N;
    return QStringLiteral("Kopie %1 von %2").arg(N).arg(OldName);
}

// Finds the topmost visible object at a point by going from the last item to the first. Arrow and
// line answer for their own shape, other kinds for box, projection and balloons. On a miss both
// indexes are -1; BaloonIndex is set only when a balloon made the hit.
bool TGraficObjs::PtInRect(int X, int Y, int& Index, int& BaloonIndex) const {
    Index = -1;
    BaloonIndex = -1;
    for (int I = Count() - 1; I >= 0; --I) {
        const TGraficObj* Obj = Items(I);
        if (!Obj->Visible())
            continue;
        bool Hit = false;
        if (Obj->GraficObjTyp() == TGraficObjTyp::goPfeil && Obj->Dart())
            Hit = Obj->Dart()->PtInRegn(X, Y);
        else if (Obj->GraficObjTyp() == TGraficObjTyp::goLinie && Obj->Line())
            Hit = Obj->Line()->PtInRegn(X, Y);
        else {
            Hit = PointInRect(Obj->Container()->GetRect(), X, Y) ||
                  (Obj->CanDrawProjection() && Obj->ProjectionRect()->PtInRegn(*Obj->Container(), X, Y));
            // Balloons are tried only if box and projection missed, so a point lying on both box
            // and balloon counts as the box and BaloonIndex stays -1.
            for (int B = Obj->Baloons()->Count() - 1; !Hit && B >= 0; --B) {
                int Dummy = -1;
                const TBaloon* Baloon = Obj->Baloons()->Items(B);
                if (Baloon->PtInRect(X, Y, Dummy) || Baloon->PtInRegn(X, Y, Dummy)) {
                    Hit = true;
                    BaloonIndex = B;
                }
            }
        }
        if (Hit) {
            Index = I;
            return true;
        }
    }
    return false;
}

// Tests only the box, for every kind, with the given margins. Index is not written on a miss,
// unlike in PtInRect, so go by the return value.
bool TGraficObjs::PtInRect2(int X, int Y, int& Index, int PlusLeft, int PlusTop, int MinusRight,
                            int MinusBottom) const {
    for (int I = Count() - 1; I >= 0; --I) {
        const TGraficObj* Obj = Items(I);
        if (Obj->Visible() &&
            Obj->Container()->PtInClientRect(X, Y, PlusLeft, PlusTop, MinusRight, MinusBottom)) {
            Index = I;
            return true;
        }
    }
    return false;
}

// Writes the fields directly, because SetFocused would run through the whole collection again for
// each object. The balloons keep their own selection and are cleared separately.
void TGraficObjs::ClearSelections() {
    for (int I = 0; I < Count(); ++I) {
        Items(I)->FSelected = false;
        Items(I)->FFocused = false;
        Items(I)->Baloons()->ClearSelections();
    }
}

void TGraficObjs::ClearFocuseds() {
    for (int I = 0; I < Count(); ++I)
        Items(I)->FFocused = false;
}

// Hidden objects are selected too, and none keeps the focus.
void TGraficObjs::SelectAll() {
    for (int I = 0; I < Count(); ++I) {
        Items(I)->FSelected = true;
        Items(I)->FFocused = false;
    }
}

// Searches from the end, so the topmost of several selected objects is returned.
TGraficObj* TGraficObjs::SelectObject() const {
    for (int I = Count() - 1; I >= 0; --I)
        if (Items(I)->Selected())
            return Items(I);
    return nullptr;
}

// An object also counts as focused when one of its balloons has the focus, even if its own flag is
// off.
TGraficObj* TGraficObjs::FocusedObject() const {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Focused() || Items(I)->Baloons()->FocusedBaloon())
            return Items(I);
    return nullptr;
}

TBaloon* TGraficObjs::FocusedBaloon() const {
    for (int I = 0; I < Count(); ++I)
        if (TBaloon* B = Items(I)->Baloons()->FocusedBaloon())
            return B;
    return nullptr;
}

// With IgnoreVisible set, hidden objects are counted as well; SelectAll can select those.
int TGraficObjs::SelectedCount(bool IgnoreVisible) const {
    int N = 0;
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Selected() && (IgnoreVisible || Items(I)->Visible()))
            ++N;
    return N;
}

int TGraficObjs::SelectedBaloonsCount() const {
    int N = 0;
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Visible())
            N += Items(I)->Baloons()->SelectedCount();
    return N;
}

void TGraficObjs::EndEditMode() {
    for (int I = 0; I < Count(); ++I)
        Items(I)->SetEditMode(false);
}

// Empties the blur areas an object's change may affect. Only items after Index are examined, since
// a blur takes in what lies beneath it. The result tells whether any was emptied; an index out of
// range gives false.
bool TGraficObjs::CheckObjectRectInBlurRects(int Index) {
    if (Index < 0 || Index >= Count())
        return false;
    const TRect R = Items(Index)->ObjectRect();
    bool Any = false;
    for (int I = Index + 1; I < Count(); ++I) {
        TGraficObj* Obj = Items(I);
        if (Obj->GraficObjTyp() != TGraficObjTyp::goBlur || !Obj->Bitmap())
            continue;
        TRect B = Obj->Container()->GetRect();
        // With the object's right edge at 100, a blur starting at 103 is widened to 100 and meets
        // it, while one starting at 104 does not.
        B = TRect{B.Left - 3, B.Top - 3, B.Right + 3, B.Bottom + 3};
        // Touching edges count as meeting: a blur area grown by 3 that only borders the object
        // still samples its pixels.
        if (B.Left <= R.Right && R.Left <= B.Right && B.Top <= R.Bottom && R.Top <= B.Bottom) {
            Obj->Bitmap()->SetSize(0, 0);
            Any = true;
        }
    }
    return Any;
}

void TGraficObjs::ResetBlurObjects() {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->GraficObjTyp() == TGraficObjTyp::goBlur && Items(I)->Bitmap())
            Items(I)->Bitmap()->SetSize(0, 0);
}

// Returns the first handle hit in list order. Arrow and line are asked whether or not they are
// selected here, since the selection is tested only for objects with a box.
TMouseMoveMode TGraficObjs::CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    for (int I = 0; I < Count(); ++I) {
        TGraficObj* Obj = Items(I);
        TMouseMoveMode Mode = TMouseMoveMode::mmmNone;
        if (Obj->Dart())
            Mode = Obj->Dart()->CheckMouseMoveRects(X, Y, aWinControl, {});
        else if (Obj->Line())
            Mode = Obj->Line()->CheckMouseMoveRects(X, Y, aWinControl, {});
        else if (Obj->Selected())
            Mode = Obj->Container()->CheckMouseMoveRects(X, Y, aWinControl, {});
        if (Mode != TMouseMoveMode::mmmNone)
            return Mode;
    }
    return TMouseMoveMode::mmmNone;
}

TMouseMoveMode TGraficObjs::CheckProjectionMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Selected()) {
            const TMouseMoveMode Mode = Items(I)->CheckProjectionMouseMoveRects(X, Y, aWinControl);
            if (Mode != TMouseMoveMode::mmmNone)
                return Mode;
        }
    return TMouseMoveMode::mmmNone;
}

// Handles count only on selected balloons; the object they belong to need not be selected itself.
bool TGraficObjs::CheckBallonMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    for (int I = 0; I < Count(); ++I) {
        TBaloons* Baloons = Items(I)->Baloons();
        for (int B = 0; B < Baloons->Count(); ++B)
            if (Baloons->Items(B)->Selected() && Baloons->Items(B)->CheckMouseMoveRects(X, Y, aWinControl))
                return true;
    }
    return false;
}

void TGraficObjs::PrepareObjects() {
    for (int I = 0; I < Count(); ++I)
        Items(I)->Prepare(true);
}

// Stops at the first object whose file cannot be removed; files of the objects before it are
// already gone by then.
bool TGraficObjs::BeforeDelete(const QString& TempFolder) {
    for (int I = 0; I < Count(); ++I)
        if (!Items(I)->BeforeDelete(TempFolder))
            return false;
    return true;
}

} // namespace korvanta::graphics::older
