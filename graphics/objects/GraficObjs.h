#pragma once

#include "objects/GraficObj.h"

#include <functional>

namespace korvanta {

// The text or file name a FunctionText beginning with "=" stands for.
using TOnGetFunctionText = std::function<QString(TGraficObj* Sender, const QString& FunctionText)>;

// The graphic objects of one print layout in drawing order: later items lie on top. Names are
// unique; look-ups by name and GUID ignore case by the locale's letter rules.
class TGraficObjs : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TGraficObjs(QObject* AOwner = nullptr);
    ~TGraficObjs() override;

    TOnGetFunctionText OnGetFunctionText;

    QObject* Parent() const { return FParent; }
    TGraficObj* Items(int Index) const {
        return static_cast<TGraficObj*>(TStreamableCollection::Items(Index));
    }
    // Items[Index] := Value: the object at Index takes Value's look, box and picture (Assign) and
    // keeps its place in the drawing order. EListError outside the list.
    void SetItem(int Index, const TGraficObj* Value) { Items(Index)->Assign(Value); }

    // A new object of the kind at the end (InsertIndex negative) or at InsertIndex, named by the
    // kind's word and the first free number ("Text1", "Text2" ...); the hub's AfterAddObject gets
    // it, and with WantChange the list notifies.
    TGraficObj* AddObject(TGraficObjTyp aGraficObjTyp, bool WantChange, int InsertIndex = -1);
    // Creates the parts of the kind that the object lacks. A kind above goRepeater shows
    // "TGraficObjs.CreateObject(... Typ ist unbekannt!" and creates nothing.
    static void CreateObject(TGraficObj* aGraficObj, TGraficObjTyp aGraficObjTyp);

    // Added with notification, selected and focused, its box from ((PageWidth - 100) div 2,
    // (PageHeight - 100) div 2) Width by Height.
    TGraficObj* CreateNewGraficObj(TGraficObjTyp GraficObjTyp, int PageWidth, int PageHeight, int Width,
                                   int Height, int InsertIndex = -1);
    // Ready-placed objects for a page; an exception shows its message and gives null.
    TGraficObj* CreateNewText(int PageWidth, int PageHeight, int PageNumber);
    TGraficObj* CreateNewPicture(int PageWidth, int PageHeight, int PageNumber);
    // Clears all selections first.
    TGraficObj* CreateNewSpaceChar(int PageWidth, int PageHeight, int PageNumber);
    TGraficObj* CreateNewSpaceLine(int PrinterBorderLeft, int PrinterBorderRight, int PageWidth,
                                   int PageHeight, int PageNumber);

    // The item's DeleteFiles, then the item goes and the list notifies.
    void Delete(int Index) override;

    // The first match, or -1 / null.
    int IndexOfName(const AnsiString& aName) const;
    int IndexOfGUID(const AnsiString& aGUID) const;
    TGraficObj* GraficObjOfName(const AnsiString& aName) const;
    // OldName followed by the first number from 2 that makes a free name.
    AnsiString CreateNewCopyName(const AnsiString& OldName) const;

    // Selected and Focused off on every object and balloon.
    void ClearSelections();
    void ClearFocuseds();
    // Every object selected, none focused.
    void SelectAll();
    // Selected objects, hidden ones only with IgnoreVisible.
    int SelectedCount(bool IgnoreVisible) const;
    // Selected balloons of the visible objects.
    int SelectedBaloonsCount() const;
    // The last selected object.
    TGraficObj* SelectObject() const;
    // The first object that is focused or has a focused balloon.
    TGraficObj* FocusedObject() const;
    TBaloon* FocusedBaloon() const;
    void EndEditMode();

    // The rebuild by kind of every object, texts with their font and their box sized to them.
    void PrepareObjects();
    // Every blur object's bitmap emptied, so that its blur is computed again.
    void ResetBlurObjects();
    // Every blur object after Index whose box, grown by 3, meets object Index's rectangle (an
    // arrow's or line's by its two points) has its bitmap emptied, to blur what now lies below;
    // true when any did.
    bool CheckObjectRectInBlurRects(int Index);
    void ClearHasDraw();
    // The objects' BeforeDelete in order; the first exception ends it.
    void BeforeDelete(const QString& TempFolder);

    // Hit tests from the last (topmost) object to the first, hidden objects skipped. PtInRect
    // skips objects of other pages; an arrow or line is hit by its own region, another object by
    // its box, projection or a balloon (whose index goes to BaloonIndex). Both indexes -1 when
    // nothing is hit.
    bool PtInRect(int X, int Y, int& Index, int& BaloonIndex, int PageNumber) const;
    // The box shrunk by the four amounts, on any page.
    bool PtInRect2(int X, int Y, int& Index, int PlusLeft, int PlusTop, int MinusRight,
                   int MinusBottom) const;
    // The first handle under the point, from the first object to the last: a selected object's
    // arrow, line or box handles, an unselected arrow's or line's points.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, QObject* aWinControl);
    // The first projection handle of a selected object under the point; the move-all cursor is
    // set whatever the result.
    TMouseMoveMode CheckProjectionMouseMoveRects(int X, int Y, QObject* aWinControl);
    // A selected balloon's tip under the point.
    bool CheckBallonMouseMoveRects(int X, int Y, QObject* aWinControl);

    // Repeater tables (GraficObjsRepeater.cpp). The table's child objects, made right behind the
    // repeater in order: the caption row (fixed above the repeater, or as children with captions
    // inside), the record row and the sum row. Nothing without a repeater or columns.
    void CreateRepeaterTableObjects(TGraficObj* RepeaterObj, int PageNumber, int PrinterBorderLeft,
                                    int PrinterBorderRight, int PageWidth, int PageHeight);
    // Every object the repeater's table generated or that names the repeater; the repeater stays.
    void DeleteRepeaterTableObjects(TGraficObj* RepeaterObj);
    // The object's children and its table's caption cells.
    void DeleteRepeaterChilds(TGraficObj* GraficObj);
    // Detaches the children of repeater aID, without notification.
    void DeleteRepeaterID(const AnsiString& aID);
    AnsiString NameOfRepeaterID(const AnsiString& aRepeaterID) const;
    AnsiString RepeaterIDOfName(const AnsiString& aName) const;

private:
    QObject* FParent;
};

} // namespace korvanta
