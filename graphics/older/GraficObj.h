#pragma once

#include "core/Color.h"
#include "drawing/GraficUtils.h"
#include "older/Baloon.h"
#include "older/CustomBox.h"
#include "older/Dart.h"
#include "older/GR32HelpClasses.h"
#include "older/GR32ObjEnums.h"
#include "older/Line.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <array>

#include <memory>
#include <optional>

namespace korvanta {
class TBitmap32;
class TFont;
class TPolygon32;
} // namespace korvanta

// The older graphic objects: texts, pictures, rectangles, circles, arrows, lines, brushes, pen
// paths, magnifiers and blur areas, kept in drawing order (the first lies lowest), each with a box,
// balloons and drawing attributes. Pictures are never stored here: the host does that through the
// event hub (GR32EventHandler()).
namespace korvanta::graphics::older {

class TGraficObjs;

// An object's colour gradient. Colours are colour values, Alpha values transparency percentages.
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
    KORVANTA_STORED_FIELD(int, EndColor, 0xFFFFFF)
    KORVANTA_STORED_FIELD(int, EndAlpha, 0)
    KORVANTA_STORED_FIELD(GR32HelpEnums::TGradientDirection, GradientDirection,
                          GR32HelpEnums::TGradientDirection::gdLeftToRight)

public:
    using TStreamableClass::TStreamableClass;

    // The defaults again, without notification.
    void Clear();
};

// One graphic object. Its kind is set once; the kind decides which parts exist (text, arrow, line,
// pen, bitmap). Every change of an owned attribute reaches OnChanged.
class TGraficObj : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::older::TGraficObjTyp GraficObjTyp READ GraficObjTyp WRITE SetGraficObjTyp)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)
    Q_PROPERTY(korvanta::graphics::older::TCustomBox* Container READ Container)
    Q_PROPERTY(korvanta::graphics::older::TBaloons* Baloons READ Baloons)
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
    Q_PROPERTY(korvanta::graphics::older::TProjectionRect* ProjectionRect READ ProjectionRect)
    Q_PROPERTY(double Radius READ Radius WRITE SetRadius)
    Q_PROPERTY(bool Antialiased READ Antialiased WRITE SetAntialiased)
    Q_PROPERTY(korvanta::TTextAlt* Text READ Text)
    Q_PROPERTY(korvanta::graphics::older::TDart* Dart READ Dart)
    Q_PROPERTY(korvanta::graphics::older::TLine* Line READ Line)
    Q_PROPERTY(korvanta::TStift* Stift READ Stift)
    Q_PROPERTY(bool Blur READ Blur WRITE SetBlur)
    Q_PROPERTY(int BlurRadius READ BlurRadius WRITE SetBlurRadius)
    Q_PROPERTY(int BlurPasses READ BlurPasses WRITE SetBlurPasses)
    Q_PROPERTY(bool IgnoreHelligkeit READ IgnoreHelligkeit WRITE SetIgnoreHelligkeit)
    Q_PROPERTY(korvanta::graphics::older::TFarbverlauf* Farbverlauf READ Farbverlauf)
    Q_PROPERTY(int BrushBitmapIndex READ BrushBitmapIndex WRITE SetBrushBitmapIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(korvanta::AnsiString RepeaterID READ RepeaterID WRITE SetRepeaterID)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(double, Modified, 0)
    KORVANTA_STORED_FIELD(int, MasterAlpha, 0)
    KORVANTA_STORED_FIELD(double, Magnification, 1.5)
    KORVANTA_STORED_FIELD(int, FineRotate, 0)
    KORVANTA_STORED_FIELD(bool, IgnoreHelligkeit, false)
    KORVANTA_STORED_FIELD(int, BrushBitmapIndex, 0)
    KORVANTA_STORED_FIELD(bool, Visible, true)
    KORVANTA_STORED_FIELD(AnsiString, RepeaterID, {})
    KORVANTA_STORED_FIELD(bool, Enabled, false)

public:
    // Kind goNone, created and modified now, an empty box with a new GUID.
    explicit TGraficObj(TSortableCollection* Collection = nullptr);
    ~TGraficObj() override;

    TGraficObjs* GraficObjs() const;

    TGraficObjTyp GraficObjTyp() const { return FGraficObjTyp; }
    // Once: from goNone the kind's parts are created and the change told. A different kind later
    // raises EGraficObjError; the same kind again does nothing.
    void SetGraficObjTyp(const TGraficObjTyp& Value);

    bool Selected() const { return FSelected; }
    bool Focused() const { return FFocused; }
    bool EditMode() const { return FEditMode; }
    // Editor state, without notification. Deselecting also unfocuses; focusing (or unfocusing)
    // unfocuses the other objects of the list and selects (deselects) this one, except while the
    // object is read, which keeps the stored values.
    void SetSelected(const bool& Value);
    void SetFocused(const bool& Value);
    void SetEditMode(const bool& Value) { FEditMode = Value; }
    // The setters of the look re-render the cached bitmap; LineColor and LineAlpha are stored
    // and re-render, though nothing draws with them.
    bool Blur() const { return FBlur; }
    int BlurPasses() const { return FBlurPasses; }
    void SetBlurPasses(const int& Value);
    int BlurRadius() const { return FBlurRadius; }
    void SetBlurRadius(const int& Value);
    bool Antialiased() const { return FAntialiased; }
    void SetAntialiased(const bool& Value);
    double Radius() const { return FRadius; }
    void SetRadius(const double& Value);
    int LineAlpha() const { return FLineAlpha; }
    void SetLineAlpha(const int& Value);
    int LineColor() const { return FLineColor; }
    void SetLineColor(const int& Value);
    int RaisedRahmenStaerke() const { return FRaisedRahmenStaerke; }
    void SetRaisedRahmenStaerke(const int& Value);
    bool RaisedRahmen() const { return FRaisedRahmen; }
    void SetRaisedRahmen(const bool& Value);
    void SetBlur(const bool& Value);

    // Owned parts; Text, Dart, Line and Stift only for their kinds, else none.
    TCustomBox* Container() const { return FContainer; }
    TBaloons* Baloons() const { return FBaloons; }
    TAbrunden* Abrunden() const { return FAbrunden; }
    TBorder* Border() const { return FBorder; }
    TFlaeche* Flaeche() const { return FFlaeche; }
    TProjectionRect* ProjectionRect() const { return FProjectionRect; }
    TFarbverlauf* Farbverlauf() const { return FFarbverlauf; }
    TTextAlt* Text() const { return FText; }
    TDart* Dart() const { return FDart; }
    TLine* Line() const { return FLine; }
    TStift* Stift() const { return FStift; }
    // The rendering of pictures, texts, rectangles, circles, brushes, pen paths, magnifiers and
    // blur areas; none for the other kinds.
    TBitmap32* Bitmap() const { return FBitmap.get(); }
    bool Loaded() const { return FLoaded; }
    // What the side bar notes when it loads a picture: its file type and whether it has transparent
    // pixels. A picture without any is copied onto the parent while the object is fully opaque;
    // every other picture, and each one while it fades, is blended. Not stored; new objects are
    // ftBMP and transparent.
    TFileTyp PictureFileTyp() const { return FPictureFileTyp; }
    void SetPictureFileTyp(TFileTyp Value) { FPictureFileTyp = Value; }
    bool PictureTransparent() const { return FPictureTransparent; }
    void SetPictureTransparent(bool Value) { FPictureTransparent = Value; }

    // Every owned attribute reports here: the object's own change.
    void OnChanged(QObject* Sender) override;

    // False instead of an exception; a Magnification of 0 or less reads as 1.5.
    bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {}) override;
    // Then the picture through the hub.
    bool SaveToStream(QIODevice& F, const QString& IgnoreClass = {},
                      const QString& IgnoreProperty = {}) override;
    // The hub's picture events, for an object with a bitmap.
    void LoadPicture();
    void SavePicture(bool ClearBitmap, bool OnlyIfNotExists);
    // Pictures, brushes, pen paths and magnifiers: the hub deletes their files. A failing hook is
    // shown to the user; the deletion goes on.
    void DeleteFiles();
    // Pictures, brushes and pen paths: "<TempFolder>/<GUID>.Bmp" (name compared without regard to
    // case) is deleted. Only a GUID of 32 hexadecimal digits names a file; any other deletes nothing.
    // False when the file stays.
    bool BeforeDelete(const QString& TempFolder);

    // Name, description, "Erstellt: " and "Letzte Änderung: " with their times, and a text's lines;
    // lines end with CR LF.
    QString GetHintString() const;
    // 100 x 100 for boxed kinds; an arrow's end (a line's second point) 50 pixels right of the first.
    void SetDefaultWidthAndHeight();
    // The box's AspectRatio: the object bitmap's (with aBitmap) or the box's height / width.
    void CalcAspectRatio(const TBitmap32* aBitmap);
    void SetBitmapSize(int Width, int Height);
    // The rectangle of the blur overlap test: the box, or the span of an arrow's or line's points.
    TRect ObjectRect() const;
    // Any projection offset set.
    bool CanDrawProjection() const;

    // Copying. AssignBase: kind (without parts), times, box with GUID, balloons and the look, and
    // the text, arrow, line and pen both objects have; not LineColor, LineAlpha, EditMode,
    // RepeaterID, Enabled. Assign90 keeps the own name and GUID. Assign (AssignWithPrepare with
    // preparation) also renders and copies pictures; AssignWithGUID takes the box once more.
    // AssignProperties takes the look alone.
    void Assign(const QObject* Source) override;
    void AssignWithPrepare(const QObject* Source, bool WithPrepare);
    void AssignBase(const TGraficObj* Source);
    void Assign90(const TGraficObj* Source);
    void AssignWithGUID(const TGraficObj* Source);
    void AssignProperties(const TGraficObj* Source);

    // Pictures: load sets the loaded flag, UnLoad saves with the bitmap cleared and drops it.
    void Load();
    void UnLoad();
    // Pictures, brushes, pen paths and magnifiers drop their pixels.
    void ClearBitmaps();
    void AdjustRect();
    // The text's font into the bitmap's.
    void FontsAssign();

    // Handles: projection corners (the cursor follows the screen's), balloon tips.
    TMouseMoveMode CheckProjectionMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    bool CheckBallonMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    // A drag starts: the offsets (balloon tips) are remembered; each move adds the total
    // displacement. Balloon tips snap to 10 with exactly Ctrl and the left button.
    void FrostProjectionMarkRect();
    void ProjectionMoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    void FrostBaloonMarkRect();
    void BallonMoveCorner(int Index, int DivX, int DivY, vcl::TShiftState Shift);

    // Rendering (GraficObjDraw.cpp). Prepare renders the kind into its cached bitmap; failures are
    // reported with their prefix and leave the bitmap as far as it was drawn.
    void Prepare(bool DoAssignBitmapFont);
    // CalcWidthAndHeight changes nothing: the box keeps its size and the text is laid into it.
    void PrepareTextBitmap(bool DoAssignBitmapFont, bool CalcWidthAndHeight = false);
    // The width of Text in Font as it stands; TextWidth measures at four times the size for
    // sub-pixel accuracy (that width div 4 + 1; 1 for an empty text), as the text kind lays its lines.
    static int GetTextWidth(const QString& Text, const TFont& Font);
    static int TextWidth(const QString& Text, const TFont& Font);
    // A picture's blurred copy, when Blur is on.
    void PrepareBitmap();
    void PrepareRectangleBitmap();
    void PrepareCircleBitmap();
    // An arrow's (a line's) points and handles computed anew.
    void PrepareDartBitmap();
    void PrepareLineBitmap();
    void PrepareStift(TPrepareModus PrepareModus);
    // A blur area: the parent's pixels under the box (pulled into the parent), blurred and drawn
    // back.
    void PrepareBlur(TBitmap32* ParentBitmap);
    // The kind onto the parent, then the selection marks as asked. Text, picture, rectangle,
    // circle, brush and pen path swallow their failures; arrows, lines and magnifiers do not.
    void Draw(TBitmap32* ParentBitmap, bool DrawSelectedFrame, bool DrawSelectedFrameRects, bool EditMode,
              bool IgnoreVisible);
    // A preview 20 pixels larger than the object, its box moved near the left-top corner and put
    // back afterwards.
    void DrawToThumbNail(TBitmap32* ThumbnailBitmap);
    // The handles of the projection corners (when a projection is set) and of the balloons.
    void DrawProjectionMouseRects(TBitmap32* ParentBitmap);
    void DrawBaloonMouseRects(TBitmap32* aBitmap);
    // The picture's blurred copy; none until Blur asks for it.
    TBitmap32* BlurBitmap() const { return FBlurBitmap.get(); }
    // How often the kind was rendered: once per change of the look, once for a whole load.
    int RenderCount() const { return FRenderCount; }

private:
    friend class TGraficObjs;

    // The kind's parts; an existing part stays.
    void CreateParts(TGraficObjTyp Typ);
    template <class T> T* MakePart();
    // The rendered bitmap onto the parent: projected, finely rotated, or stretched onto the box.
    void Place(TBitmap32& Parent, TBitmap32& Source) const;
    // Src onto the quadrilateral of the projection corners.
    void DoProjection(const TProjectionRect& Projection, TBitmap32& Src, TBitmap32& Dst) const;
    // Src scaled onto the box and turned by Rotate degrees about the box centre.
    void DoFineRotate(int Rotate, TBitmap32& Src, TBitmap32& Dst) const;
    // The gradient over the whole bitmap, when active.
    void CheckFarbverlauf(TBitmap32* Bitmap) const;
    void DrawKind(TBitmap32* ParentBitmap);
    void DrawText(TBitmap32* ParentBitmap);
    void DrawBitmap(TBitmap32* ParentBitmap);
    void DrawPlaced(TBitmap32* ParentBitmap, bool IgnoreProjection);
    void DrawTwoPoint(TBitmap32* ParentBitmap, TPolygon32& Polygon);
    void DrawDart(TBitmap32* ParentBitmap);
    void DrawLine(TBitmap32* ParentBitmap);
    void DrawMagnifier(TBitmap32* ParentBitmap);
    void DrawBlur(TBitmap32* ParentBitmap);
    // After a change of the look: the kind's cached rendering again (not while the object is read).
    void Rerender();
    // After a change of the blur settings: a picture's blurred copy, or a blur area emptied.
    void RerenderBlur();

    TGraficObjTyp FGraficObjTyp = TGraficObjTyp::goNone;
    bool FSelected = false;
    bool FFocused = false;
    bool FEditMode = false;
    bool FBlur = false;
    int FBlurPasses = 3;
    int FBlurRadius = 3;
    bool FAntialiased = true;
    double FRadius = 100;
    int FLineAlpha = 0;
    int FLineColor = 0;
    int FRaisedRahmenStaerke = 3;
    bool FRaisedRahmen = false;
    bool FLoaded = false;
    TFileTyp FPictureFileTyp = TFileTyp::ftBMP;
    bool FPictureTransparent = true;
    int FRenderCount = 0;
    TCustomBox* FContainer;
    TBaloons* FBaloons;
    TAbrunden* FAbrunden;
    TBorder* FBorder;
    TFlaeche* FFlaeche;
    TProjectionRect* FProjectionRect;
    TFarbverlauf* FFarbverlauf;
    TTextAlt* FText = nullptr;
    TDart* FDart = nullptr;
    TLine* FLine = nullptr;
    TStift* FStift = nullptr;
    std::unique_ptr<TBitmap32> FBitmap;
    std::unique_ptr<TBitmap32> FBlurBitmap;
    std::array<int, 8> FFrozenProjection{};
    QList<QPoint> FFrozenBaloons;
    // The grown outline of a thick border, as last drawn.
    std::unique_ptr<TPolygon32> FOutline;
};

// A kind changed after it was set.
class EGraficObjError : public Exception {
public:
    using Exception::Exception;
};

// The name word of a kind ("Text", "Rechteck", ...); empty for kinds above goBlur.
QString GraficObjTypName(TGraficObjTyp Typ);

// The objects in drawing order.
class TGraficObjs : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TGraficObjs(QObject* Owner = nullptr);
    ~TGraficObjs() override;

    QObject* Owner() const { return FOwner; }
    TGraficObj* Items(int Index) const {
        return static_cast<TGraficObj*>(TStreamableCollection::Items(Index));
    }

    // The kind's parts for the object; kinds above goBlur are refused with a message.
    void CreateObject(TGraficObj* aGraficObj, TGraficObjTyp aGraficObjTyp);
    // Appends an object of the kind named by its word and the first free counter (Text1, Text2),
    // tells the hub, and with WantChange the collection's change.
    TGraficObj* AddObject(TGraficObjTyp aGraficObjTyp, bool WantChange);
    // The object's files first, then the object, with notification.
    void Delete(int Index) override;
    // Without regard to case; -1 for none.
    int IndexOfName(const QString& aName) const;
    int IndexOfGUID(const QString& aGUID) const;
    TGraficObj* GraficObjOfName(const QString& aName) const;
    // "Kopie N von OldName" with the first N (from 1) no object is named.
    QString CreateNewCopyName(const QString& OldName) const;

    // The topmost visible object at the point: its box, projection or balloons (a balloon hit gives
    // its index), an arrow's or line's outline or handles.
    bool PtInRect(int X, int Y, int& Index, int& BaloonIndex) const;
    // The topmost visible object whose box, shrunk on its four sides, holds the point.
    bool PtInRect2(int X, int Y, int& Index, int PlusLeft, int PlusTop, int MinusRight,
                   int MinusBottom) const;

    void ClearSelections();
    void ClearFocuseds();
    void SelectAll();
    // The last (topmost) selected object; the first focused object or object with a focused
    // balloon; the first focused balloon. None when there is none.
    TGraficObj* SelectObject() const;
    TGraficObj* FocusedObject() const;
    TBaloon* FocusedBaloon() const;
    int SelectedCount(bool IgnoreVisible) const;
    // The selected balloons of the visible objects.
    int SelectedBaloonsCount() const;
    void EndEditMode();

    // Blur areas above the object at Index whose box, grown by 3, meets its rectangle are emptied
    // so they render anew; true when any was.
    bool CheckObjectRectInBlurRects(int Index);
    void ResetBlurObjects();
    // Handles: of selected objects (and of all arrows and lines), projection corners of selected
    // objects, tips of selected balloons; the first hit.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    TMouseMoveMode CheckProjectionMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    bool CheckBallonMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    // Every object rendered again (texts with their font), blur areas emptied.
    void PrepareObjects();
    // Each object's BeforeDelete in order, up to the first failure.
    bool BeforeDelete(const QString& TempFolder);

private:
    QObject* FOwner;
};

} // namespace korvanta::graphics::older
