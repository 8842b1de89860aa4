#pragma once

#include "bitmap/Polygon32.h"
#include "objects/Baloon.h"
#include "objects/CustomBox.h"
#include "objects/Dart.h"
#include "objects/GraficObjEnums.h"
#include "objects/Line.h"
#include "objects/RepeaterTable.h"
#include "older/GR32HelpClasses.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <memory>

// The print layout's graphic object: its kind with the parts the kind needs, its stored look, the
// copies, and the hand-over of its picture to the host. The pictures themselves are made by the
// drawing library, which registers a TGraficObjPainter at start-up; without one (the service,
// tests) the model keeps only their sizes and rebuilds nothing.
namespace korvanta {

class TGraficObj;
class TGraficObjs;

// A colour gradient over the object; its changes are the object's.
class TFarbverlauf : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int StartAlpha READ StartAlpha WRITE SetStartAlpha)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int EndAlpha READ EndAlpha WRITE SetEndAlpha)
    Q_PROPERTY(korvanta::GR32HelpEnums::TGradientDirection GradientDirection READ GradientDirection WRITE
                   SetGradientDirection)

    KORVANTA_STORED_FIELD(bool, Active, false)
    KORVANTA_STORED_FIELD(int, StartColor, 0)
    KORVANTA_STORED_FIELD(int, StartAlpha, 0)
    KORVANTA_STORED_FIELD(int, EndColor, 0x00FFFFFF)
    KORVANTA_STORED_FIELD(int, EndAlpha, 0)
    KORVANTA_STORED_FIELD(TGradientDirection, GradientDirection, TGradientDirection::gdLeftToRight)

public:
    explicit TFarbverlauf(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }
    // The defaults, without notification.
    void Clear();

private:
    TGraficObj* FParent;
};

// A picture of an object (its prepared bitmap or the blurred copy). Here only its size; the
// drawing library's pictures hold the pixels.
class TGraficObjBitmap {
public:
    virtual ~TGraficObjBitmap() = default;
    virtual int Width() const { return FWidth; }
    virtual int Height() const { return FHeight; }
    virtual void SetSize(int aWidth, int aHeight);
    // Becomes a copy of Source.
    virtual void Assign(const TGraficObjBitmap& Source);

private:
    int FWidth = 0;
    int FHeight = 0;
};

// What the drawing library does for the model.
class TGraficObjPainter {
public:
    virtual ~TGraficObjPainter() = default;
    virtual std::unique_ptr<TGraficObjBitmap> NewBitmap() = 0;
    // The rebuild of the object's bitmap by its kind. A text takes both flags (whether the font is
    // applied first, and whether the box is sized to the text); other kinds ignore them.
    virtual void Prepare(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) = 0;
    // The picture object's rebuild from its loaded pixels.
    virtual void PrepareBitmap(TGraficObj& Obj) = 0;
    // Loads a BMP or PNG file into the object's bitmap.
    virtual void LoadPictureFile(TGraficObj& Obj, const QString& FileName) = 0;
    // The text's font class on the bitmap's font.
    virtual void FontToBitmapFont(TGraficObj& Obj) = 0;
};

// The registered drawing library; null until one registers.
TGraficObjPainter* GraficObjPainter();
void SetGraficObjPainter(TGraficObjPainter* Painter);

// The default name word of a kind ("Text", "Grafik", ...); "Unbekannt" outside the kinds.
AnsiString GraficObjTypName(TGraficObjTyp Typ);

class TGraficObj : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::GraficObjEnums::TGraficObjTyp GraficObjTyp READ GraficObjTyp WRITE SetGraficObjTyp)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)
    Q_PROPERTY(korvanta::TCustomBox* Container READ Container)
    Q_PROPERTY(korvanta::TBaloons* Baloons READ Baloons)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool Focused READ Focused WRITE SetFocused)
    Q_PROPERTY(int MasterAlpha READ MasterAlpha WRITE SetMasterAlpha)
    Q_PROPERTY(double Magnification READ Magnification WRITE SetMagnification)
    Q_PROPERTY(bool RaisedRahmen READ RaisedRahmen WRITE SetRaisedRahmen)
    Q_PROPERTY(int RaisedRahmenStaerke READ RaisedRahmenStaerke WRITE SetRaisedRahmenStaerke)
    Q_PROPERTY(int FineRotate READ FineRotate WRITE SetFineRotate)
    Q_PROPERTY(int LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(int LineAlpha READ LineAlpha WRITE SetLineAlpha)
    Q_PROPERTY(korvanta::TAbrunden* Abrunden READ Abrunden)
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(korvanta::TBorder* Border READ Border)
    Q_PROPERTY(korvanta::TFlaeche* Flaeche READ Flaeche)
    Q_PROPERTY(korvanta::TProjectionRect* ProjectionRect READ ProjectionRect)
    Q_PROPERTY(double Radius READ Radius WRITE SetRadius)
    Q_PROPERTY(bool Antialiased READ Antialiased WRITE SetAntialiased)
    Q_PROPERTY(korvanta::TText* Text READ Text)
    Q_PROPERTY(korvanta::TDart* Dart READ Dart)
    Q_PROPERTY(korvanta::TLine* Line READ Line)
    Q_PROPERTY(korvanta::TStift* Stift READ Stift)
    Q_PROPERTY(bool Blur READ Blur WRITE SetBlur)
    Q_PROPERTY(int BlurRadius READ BlurRadius WRITE SetBlurRadius)
    Q_PROPERTY(int BlurPasses READ BlurPasses WRITE SetBlurPasses)
    Q_PROPERTY(bool IgnoreHelligkeit READ IgnoreHelligkeit WRITE SetIgnoreHelligkeit)
    Q_PROPERTY(korvanta::TFarbverlauf* Farbverlauf READ Farbverlauf)
    Q_PROPERTY(int BrushBitmapIndex READ BrushBitmapIndex WRITE SetBrushBitmapIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::AnsiString RepeaterID READ RepeaterID WRITE SetRepeaterID)
    Q_PROPERTY(int PageNumber READ PageNumber WRITE SetPageNumber)
    Q_PROPERTY(bool PageFix READ PageFix WRITE SetPageFix)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int TestRecords READ TestRecords WRITE SetTestRecords)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::AnsiString Vortext READ Vortext WRITE SetVortext)
    Q_PROPERTY(korvanta::AnsiString Nachtext READ Nachtext WRITE SetNachtext)
    Q_PROPERTY(korvanta::TRepeaterTable* RepeaterTable READ RepeaterTable)
    Q_PROPERTY(QString FunctionText READ FunctionText WRITE SetFunctionText)
    Q_PROPERTY(bool IsTableColumn READ IsTableColumn WRITE SetIsTableColumn)
    Q_PROPERTY(bool IsTableSumUp READ IsTableSumUp WRITE SetIsTableSumUp)
    Q_PROPERTY(korvanta::GraficObjEnums::TGraficDisplayTyp GraficDisplayTyp READ GraficDisplayTyp WRITE
                   SetGraficDisplayTyp)
    Q_PROPERTY(QString ForeignObjID READ ForeignObjID WRITE SetForeignObjID)

    KORVANTA_STORED_FIELD(int, MasterAlpha, 0)
    KORVANTA_STORED_FIELD(int, FineRotate, 0)
    KORVANTA_STORED_FIELD(bool, IgnoreHelligkeit, false)
    KORVANTA_STORED_FIELD(int, BrushBitmapIndex, 0)
    KORVANTA_STORED_FIELD(bool, Visible, true)
    KORVANTA_STORED_FIELD(AnsiString, RepeaterID, {})
    KORVANTA_STORED_FIELD(int, PageNumber, 0)
    KORVANTA_STORED_FIELD(bool, PageFix, true)
    KORVANTA_STORED_FIELD(int, UserColor, 0)
    KORVANTA_STORED_FIELD(int, TestRecords, 0)
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_STORED_FIELD(AnsiString, Vortext, {})
    KORVANTA_STORED_FIELD(AnsiString, Nachtext, {})
    KORVANTA_STORED_FIELD(QString, FunctionText, {})
    KORVANTA_STORED_FIELD(bool, IsTableColumn, false)
    KORVANTA_STORED_FIELD(bool, IsTableSumUp, false)
    KORVANTA_STORED_FIELD(TGraficDisplayTyp, GraficDisplayTyp, TGraficDisplayTyp::gdNone)
    KORVANTA_STORED_FIELD(QString, ForeignObjID, {})

public:
    // Created and Modified now; FileName the new box's GUID; no kind and no kind parts.
    explicit TGraficObj(TSortableCollection* Collection = nullptr);
    ~TGraficObj() override;

    // The list it belongs to; null for an object made alone.
    TGraficObjs* Parent() const;

    TGraficObjTyp GraficObjTyp() const { return FGraficObjTyp; }
    // Set once: an equal value does nothing; another kind on an object that has one raises
    // "Grafiktyp darf nachträglich nicht geändert werden!". Creates the kind's parts, then notifies.
    void SetGraficObjTyp(const TGraficObjTyp& Value);

    double Created() const { return FCreated; }
    double Modified() const { return FModified; }
    // A value that is not finite is ignored.
    void SetCreated(const double& Value);
    void SetModified(const double& Value);

    // Owned parts, their changes the object's; the kind parts are null until the kind makes them.
    TCustomBox* Container() const { return FContainer; }
    TBaloons* Baloons() const { return FBaloons; }
    TAbrunden* Abrunden() const { return FAbrunden; }
    TBorder* Border() const { return FBorder; }
    TFlaeche* Flaeche() const { return FFlaeche; }
    TProjectionRect* ProjectionRect() const { return FProjectionRect; }
    TFarbverlauf* Farbverlauf() const { return FFarbverlauf; }
    TText* Text() const { return FText; }
    TDart* Dart() const { return FDart; }
    TLine* Line() const { return FLine; }
    TStift* Stift() const { return FStift; }
    TRepeaterTable* RepeaterTable() const { return FRepeaterTable; }

    bool Selected() const { return FSelected; }
    // Without notification; clearing it clears Focused.
    void SetSelected(const bool& Value);
    bool Focused() const { return FFocused; }
    // Takes the focus from every object of the list; Focused and Selected become the value, without
    // notification.
    void SetFocused(const bool& Value);
    bool EditMode() const { return FEditMode; }
    // Without notification.
    void SetEditMode(const bool& Value) { FEditMode = Value; }

    double Magnification() const { return FMagnification; }
    // A value that is not finite gives 1.5.
    void SetMagnification(const double& Value);
    bool RaisedRahmen() const { return FRaisedRahmen; }
    int RaisedRahmenStaerke() const { return FRaisedRahmenStaerke; }
    // Both rebuild the picture of kinds 1 to 8 and 11, then notify.
    void SetRaisedRahmen(const bool& Value);
    void SetRaisedRahmenStaerke(const int& Value);
    double Radius() const { return FRadius; }
    bool Antialiased() const { return FAntialiased; }
    int LineColor() const { return FLineColor; }
    int LineAlpha() const { return FLineAlpha; }
    // These rebuild the picture, then notify. A Radius that is not finite gives 100; Antialiased
    // also goes to a pen object's stroke.
    void SetRadius(const double& Value);
    void SetAntialiased(const bool& Value);
    void SetLineColor(const int& Value);
    void SetLineAlpha(const int& Value);
    bool Blur() const { return FBlur; }
    int BlurRadius() const { return FBlurRadius; }
    int BlurPasses() const { return FBlurPasses; }
    // Notify; then, with Blur on, a picture object rebuilds and a blur object empties its bitmap.
    void SetBlur(const bool& Value);
    void SetBlurRadius(const int& Value);
    void SetBlurPasses(const int& Value);

    // The item's change, then a rebuild when Sender is the border, fill, rounding, text or gradient.
    void OnChanged(QObject* Sender) override;

    // Reads the item; a Magnification of 0 or less becomes 1.5; then the rebuild by kind (a text
    // with its font first, a picture through the hub). False when any step raised.
    bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {}) override;
    // Writes the item, then hands the picture to the hub. False when any step raised.
    bool SaveToStream(QIODevice& F, const QString& IgnoreClass = {},
                      const QString& IgnoreProperty = {}) override;

    // The copies; each does nothing unless Source is a graphic object.
    // AssignWithPrepare(Source, true).
    void Assign(const QObject* Source) override;
    // Every published property, the base values, and the kind's picture (rebuilt when WithPrepare).
    void AssignWithPrepare(const QObject* Source, bool WithPrepare);
    // The stored state without the kind's parts creation; the parts both objects have.
    void AssignBase(const QObject* Source);
    // AssignBase keeping the own box Name and GUID.
    void Assign90(const QObject* Source);
    // AssignWithPrepare, then the box once more from Source's box, GUID included.
    void AssignWithGUID(const QObject* Source);
    // The look only; position, size, names, kind, text and picture stay.
    void AssignProperties(const QObject* Source);

    // The rebuild of the picture by kind.
    void Prepare(bool DoAssignBitmapFont);

    // Pictures: through the hub (only with a bitmap), from a file, or emptied.
    void LoadPicture();
    void SavePicture(bool ClearBitmap, bool OnlyIfNotExists);
    void Load();
    void UnLoad();
    void LoadPictureFromFile(const QString& aFileName);
    void ClearBitmaps();
    // With a bitmap given and the object's bitmap wider than 0, the box AspectRatio becomes its
    // height divided by its width; without, the box's height by its width when that is above 0.
    void CalcAspectRatio(const TGraficObjBitmap* aBitmap);
    void SetBitmapSize(int aWidth, int aHeight);
    // Deletes TempFolder/<GUID>.Bmp of a picture, brush or pen object. Only a GUID of 32
    // hexadecimal digits names a file.
    void BeforeDelete(const QString& TempFolder);
    // Nothing: pictures are the host's.
    void DeleteFiles() {}
    void AdjustRect();

    // The kind's default size (an arrow's end, a line's second point); other kinds stay.
    void SetDefaultWidthAndHeight();
    // Name, description, creation and change times ("dd.mm.yyyy : hh:nn") and a text's lines,
    // separated by CR LF.
    QString GetHintString() const;
    void FontToBitmapFont();
    void BeginEditMode() {}

    // The projection handles' test for the box; a given control takes the screen cursor.
    TMouseMoveMode CheckProjectionMouseMoveRects(int X, int Y, QObject* aWinControl);
    // The projection offsets a drag starts from.
    void FrostProjectionMarkRect();
    // The dragged corner's offsets from the frozen ones (modes mmmProjectionLO .. LU); notifies.
    void ProjectionMoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    // Any balloon's tip square under the point: the move-all cursor and true. A given control
    // takes the screen cursor.
    bool CheckBallonMouseMoveRects(int X, int Y, QObject* aWinControl);
    // The balloons' tips a drag starts from.
    void FrostBaloonMarkRect();
    // The balloon's tip by the drag distance from its frozen tip, snapped to the grid with the
    // shift state exactly Ctrl and left button; notifies.
    void BallonMoveCorner(int Index, int DivX, int DivY, vcl::TShiftState Shift);

    // The prepared picture (null for kinds without one) and the blurred copy (made by drawing).
    TGraficObjBitmap* Bitmap() const { return FBitmap.get(); }
    std::unique_ptr<TGraficObjBitmap> FBlurBitmap;
    TFileTyp FileTyp = TFileTyp::ftBMP;
    bool PNGTransparent = false;
    bool Loaded = false;
    int OddCounter = 0;
    // The grown outline of an arrow, line or circle border.
    TPolygon32 Outline;
    bool IsDrawed = false;
    bool IsPrinting = false;
    QObject* ForeignObj = nullptr;
    bool HasDraw = false;

private:
    friend class TGraficObjs;
    // The circle's rebuild sets the radius without preparing once more.
    friend class TGraficObjDraw;

    // The kind's picture when it has none yet.
    void CreateBitmap();
    // The rebuild by kind with the text's two flags.
    void PrepareKind(bool DoAssignBitmapFont, bool CalcWidthAndHeight);
    void CopyBitmapFrom(const TGraficObj& Source);

    TGraficObjTyp FGraficObjTyp = TGraficObjTyp::goNone;
    double FCreated;
    double FModified;
    TCustomBox* FContainer;
    TBaloons* FBaloons;
    TProjectionRect* FProjectionRect;
    TBorder* FBorder;
    TFlaeche* FFlaeche;
    TAbrunden* FAbrunden;
    TFarbverlauf* FFarbverlauf;
    TText* FText = nullptr;
    TDart* FDart = nullptr;
    TLine* FLine = nullptr;
    TStift* FStift = nullptr;
    TRepeaterTable* FRepeaterTable = nullptr;
    std::unique_ptr<TGraficObjBitmap> FBitmap;
    bool FSelected = false;
    bool FFocused = false;
    bool FEditMode = false;
    double FMagnification = 1.5;
    bool FRaisedRahmen = false;
    int FRaisedRahmenStaerke = 3;
    int FLineColor = 0;
    int FLineAlpha = 0;
    double FRadius = 100.0;
    bool FAntialiased = true;
    bool FBlur = false;
    int FBlurRadius = 3;
    int FBlurPasses = 3;
};

} // namespace korvanta
