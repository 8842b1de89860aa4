/*
 * Keeps the print layout's graphic objects as an ordered list: creates them by kind, names them,
 * handles selection and focus, and finds the one under a point. The CreateNew methods for text,
 * picture and markers go through CreateNewGraficObj and AddObject to CreateObject, which gives the
 * object its kind's parts and picture. List order matters: the point tests start at the last
 * object, and a changed object empties only the blur areas behind it in the list. Selection and
 * focus are stored in the objects and their balloons, so the queries walk the list on each call.
 */
#include "objects/GraficObjs.h"

#include "objects/GR32EventHandler.h"
#include "os/ShellManager.h"
#include "text/StringUtils.h"

#include <QRect>

namespace korvanta {

namespace {

// Right and bottom edges outside, as a box holds its points.
QRect GraficObjsQRect(const TRect& R) {
    // The two-point QRect constructor includes its second point, hence the minus 1: Left 10 and
    // Right 20 give columns 10 to 19, width 10. A box without width and height becomes a null
    // QRect, which intersects nothing.
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

// The parts and settings of a kind on its object; each part only when the object lacks it.
void GraficObjsCreateParts(TGraficObj& Obj, TGraficObjTyp Typ, TText*& Text, TDart*& Dart, TLine*& Line,
                           TStift*& Stift, TRepeaterTable*& RepeaterTable) {
    // Forwards a part's change to its object. The callback holds the object by reference, so the
    // part must not report changes after the object is gone.
    const auto wire = [&Obj](TStreamableClass* Part) {
        Part->OnChange = [&Obj](QObject* Sender) { Obj.OnChanged(Sender); };
    };
    const auto boxFrame = [&Obj](TColor BorderColor, bool ResizeFix) {
        Obj.Container()->SetResizeFix(ResizeFix);
        Obj.Border()->SetWantDraw(true);
        Obj.Border()->SetColor(BorderColor);
        Obj.Flaeche()->SetWantFill(false);
    };
    // Existing parts are kept, but the border, fill and resize settings are written on every call.
    // Running this on an object that already has its own look puts the kind's starting colours
    // back.
    switch (Typ) {
    case TGraficObjTyp::goText:
        if (!Text) {
            Text = new TText(&Obj);
            wire(Text);
        }
        Obj.Container()->SetResizeFix(true);
        break;
    case TGraficObjTyp::goBitmap:
    case TGraficObjTyp::goBrush:
        Obj.Container()->SetResizeFix(true);
        break;
    case TGraficObjTyp::goRectangle:
        boxFrame(0x000000FF, false);
        break;
    case TGraficObjTyp::goCircle:
        boxFrame(0x000000FF, true);
        break;
    case TGraficObjTyp::goPfeil:
        if (!Dart)
            Dart = new TDart(&Obj);
        Obj.Border()->SetWantDraw(true);
        Obj.Border()->SetColor(0x000000FF);
        Obj.Flaeche()->SetWantFill(true);
        Obj.Flaeche()->SetColor(0x000000FF);
        break;
    case TGraficObjTyp::goLinie:
        if (!Line)
            Line = new TLine(&Obj);
        Obj.Border()->SetWantDraw(true);
        Obj.Border()->SetColor(0x000000FF);
        Obj.Flaeche()->SetWantFill(false);
        Obj.Flaeche()->SetColor(0x000000FF);
        break;
    case TGraficObjTyp::goStift:
        // The starting colour belongs to a newly made pen only, so an existing one keeps its own.
        // It is set before the wiring and therefore does not reach the object as a change.
        if (!Stift) {
            Stift = new TStift(&Obj);
            Stift->SetColor(0x000000FF);
            wire(Stift);
        }
        Obj.Container()->SetResizeFix(true);
        break;
    case TGraficObjTyp::goSpaceChar:
    case TGraficObjTyp::goSpaceLine:
    case TGraficObjTyp::goNextPage:
        boxFrame(TColor(0xFF0000FF), false);
        break;
    case TGraficObjTyp::goRepeater:
        boxFrame(TColor(0xFF0000FF), false);
        if (!RepeaterTable)
            RepeaterTable = new TRepeaterTable(&Obj);
        break;
    default:
        break;
    }
}

// Works on the stored ordinals: 1 to 8 without arrow (5) and line (6), then 10 to 15. That leaves
// goNone (0) and goPolygon (9) without a picture as well. A kind inserted in the middle of the
// enumeration would shift these ranges.
bool GraficObjsHasBitmap(TGraficObjTyp Typ) {
    const int kind = int(Typ);
    return (kind >= 1 && kind <= 8 && Typ != TGraficObjTyp::goPfeil && Typ != TGraficObjTyp::goLinie) ||
           (kind >= 10 && kind <= 15);
}

} // namespace

TGraficObjs::TGraficObjs(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TGraficObj>(), AOwner), FParent(AOwner) {}

// Clears while this is still a TGraficObjs; once this body has ended, virtual calls from the base
// destructor no longer reach the class.
TGraficObjs::~TGraficObjs() {
    Clear();
}

// Equips an object for a kind without setting its FGraficObjTyp; AddObject does that beforehand. A
// null object is ignored, and an ordinal outside the enumeration shows a message and leaves the
// object as it was.
void TGraficObjs::CreateObject(TGraficObj* aGraficObj, TGraficObjTyp aGraficObjTyp) {
    if (!aGraficObj)
        return;
    const int kind = int(aGraficObjTyp);
    if (kind < 0 || kind > int(TGraficObjTyp::goRepeater)) {
        ShellManager().ShowMessage(QStringLiteral("TGraficObjs.CreateObject(... Typ ist unbekannt!"));
        return;
    }
    GraficObjsCreateParts(*aGraficObj, aGraficObjTyp, aGraficObj->FText, aGraficObj->FDart, aGraficObj->FLine,
                          aGraficObj->FStift, aGraficObj->FRepeaterTable);
    if (GraficObjsHasBitmap(aGraficObjTyp))
        aGraficObj->CreateBitmap();
    // Comes after CreateBitmap, so the text object has its picture by the time its font is passed
    // on.
    if (aGraficObjTyp == TGraficObjTyp::goText)
        aGraficObj->FontToBitmapFont();
    if (aGraficObjTyp == TGraficObjTyp::goCircle)
        aGraficObj->FRadius = 50;
    if (aGraficObjTyp == TGraficObjTyp::goBlur)
        aGraficObj->SetBlur(true);
}

TGraficObj* TGraficObjs::AddObject(TGraficObjTyp aGraficObjTyp, bool WantChange, int InsertIndex) {
    auto* obj = new TGraficObj(this);
    // The new object already stands at the end of the list and is included in Count. With three
    // objects before it, Count is 4: an InsertIndex of 0 to 2 moves it, while 3, anything higher
    // or a negative value leaves it last.
    if (InsertIndex >= 0 && InsertIndex < Count() - 1)
        obj->SetIndex(InsertIndex);
    // The new object's set-up is no change of the list; WantChange decides.
    obj->BeginUpdate();
    obj->FGraficObjTyp = aGraficObjTyp;
    CreateObject(obj, aGraficObjTyp);
    const AnsiString word = GraficObjTypName(aGraficObjTyp);
    AnsiString name;
    // Takes the lowest free number from 1 upwards, so gaps are filled again: with numbers 1 and 3
    // in use for this word, the new object gets 2.
    for (int number = 1;; ++number) {
        name = word + AnsiString::fromBytes(QByteArray::number(number));
        if (IndexOfName(name) < 0)
            break;
    }
    if (aGraficObjTyp == TGraficObjTyp::goStift)
        obj->Container()->SetResizeFix(true);
    if (aGraficObjTyp == TGraficObjTyp::goBlur)
        obj->SetBlur(true);
    obj->Container()->SetName(name);
    obj->EndUpdate();
    // Called whatever WantChange says, and only when the object has its parts, its name and its
    // place in the list.
    GR32EventHandler().AfterAddObject(obj);
    if (WantChange)
        Change();
    return obj;
}

// Adds the object with a change notification, then selects and focuses it. Other objects'
// selections are not cleared here; a caller that wants the new one alone calls ClearSelections
// first.
TGraficObj* TGraficObjs::CreateNewGraficObj(TGraficObjTyp GraficObjTyp, int PageWidth, int PageHeight,
                                            int Width, int Height, int InsertIndex) {
    TGraficObj* obj = AddObject(GraficObjTyp, true, InsertIndex);
    obj->SetSelected(true);
    obj->SetFocused(true);
    TCustomBox* box = obj->Container();
    // Centres a box of 100 by 100, whatever Width and Height are: a page width of 800 gives left
    // 350. With Width 0 the right edge is 350 too, so the box stays empty until the caller sizes
    // it. A page under 100 gives a negative or zero position.
    const int left = (PageWidth - 100) / 2;
    const int top = (PageHeight - 100) / 2;
    box->SetX1(left);
    box->SetY1(top);
    box->SetX2(left + Width);
    box->SetY2(top + Height);
    return obj;
}

// Created with size 0 because the default size follows at once. The result is null when a step
// throws, after the message has been shown, so callers have to check it.
TGraficObj* TGraficObjs::CreateNewText(int PageWidth, int PageHeight, int PageNumber) {
    try {
        TGraficObj* obj = CreateNewGraficObj(TGraficObjTyp::goText, PageWidth, PageHeight, 0, 0);
        obj->SetDefaultWidthAndHeight();
        obj->SetPageNumber(PageNumber);
        obj->Border()->SetWantDraw(true);
        obj->SetFocused(true);
        // Undoes the fixed resizing that CreateObject turns on for texts; it has to come after the
        // creation.
        obj->Container()->SetResizeFix(false);
        obj->SetEditMode(true);
        obj->FontToBitmapFont();
        obj->PrepareKind(true, false);
        return obj;
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

// Unlike the text and the markers, a picture gets no default size and is not prepared here; its
// box still has neither width nor height on return.
TGraficObj* TGraficObjs::CreateNewPicture(int PageWidth, int PageHeight, int PageNumber) {
    try {
        TGraficObj* obj = CreateNewGraficObj(TGraficObjTyp::goBitmap, PageWidth, PageHeight, 0, 0);
        obj->SetPageNumber(PageNumber);
        obj->SetFocused(true);
        return obj;
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

TGraficObj* TGraficObjs::CreateNewSpaceChar(int PageWidth, int PageHeight, int PageNumber) {
    try {
        // Drops every other selection, balloons included, so that the marker is the only thing
        // selected afterwards.
        ClearSelections();
        TGraficObj* obj = CreateNewGraficObj(TGraficObjTyp::goSpaceChar, PageWidth, PageHeight, 0, 0);
        obj->SetDefaultWidthAndHeight();
        obj->SetPageNumber(PageNumber);
        obj->SetPageFix(false);
        obj->SetFocused(true);
        obj->PrepareKind(false, false);
        return obj;
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

TGraficObj* TGraficObjs::CreateNewSpaceLine(int PrinterBorderLeft, int PrinterBorderRight, int PageWidth,
                                            int PageHeight, int PageNumber) {
    try {
        TGraficObj* obj = CreateNewGraficObj(TGraficObjTyp::goSpaceLine, PageWidth, PageHeight, 0, 0);
        obj->SetDefaultWidthAndHeight();
        obj->SetPageFix(false);
        // Set after the default size, so the line spans the printable width: a page of 800 with
        // borders 20 and 30 gives X1 20 and X2 770.
        obj->Container()->SetX1(PrinterBorderLeft);
        obj->Container()->SetX2(PageWidth - PrinterBorderRight);
        obj->SetPageNumber(PageNumber);
        obj->SetFocused(true);
        obj->PrepareKind(false, false);
        return obj;
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void TGraficObjs::Delete(int Index) {
    // Must run first: the base class's Delete removes the object, and its files could no longer be
    // reached through it.
    Items(Index)->DeleteFiles();
    TStreamableCollection::Delete(Index);
}

// Returns the first match in list order, or -1. AddObject and CreateNewCopyName rely on the -1 to
// recognise a free name.
int TGraficObjs::IndexOfName(const AnsiString& aName) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Container()->Name(), aName))
            return i;
    return -1;
}

int TGraficObjs::IndexOfGUID(const AnsiString& aGUID) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Container()->GUID(), aGUID))
            return i;
    return -1;
}

TGraficObj* TGraficObjs::GraficObjOfName(const AnsiString& aName) const {
    const int index = IndexOfName(aName);
    return index < 0 ? nullptr : Items(index);
}

// Appends the number to the whole old name, digits included: "Text1" becomes "Text12", or "Text13"
// if that is taken. The name is not reserved, so give it to the copy before asking for another.
AnsiString TGraficObjs::CreateNewCopyName(const AnsiString& OldName) const {
    for (int number = 2;; ++number) {
        const AnsiString name = OldName + AnsiString::fromBytes(QByteArray::number(number));
        if (IndexOfName(name) < 0)
            return name;
    }
}

// Writes the fields directly, past the objects' setters, and calls no Change for the list.
void TGraficObjs::ClearSelections() {
    for (int i = 0; i < Count(); ++i) {
        Items(i)->FSelected = false;
        Items(i)->FFocused = false;
        Items(i)->Baloons()->ClearSelections();
    }
}

// Leaves the balloons' focus alone, so FocusedObject can still return an object through one of its
// balloons.
void TGraficObjs::ClearFocuseds() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->FFocused = false;
}

// Takes hidden objects as well, and no object keeps the focus. Balloon selections stay as they
// are.
void TGraficObjs::SelectAll() {
    for (int i = 0; i < Count(); ++i) {
        Items(i)->FSelected = true;
        Items(i)->FFocused = false;
    }
}

// Hidden objects count only with IgnoreVisible; SelectedBaloonsCount has no such switch and leaves
// out the balloons of hidden objects.
int TGraficObjs::SelectedCount(bool IgnoreVisible) const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Selected() && (IgnoreVisible || Items(i)->Visible()))
            ++count;
    return count;
}

int TGraficObjs::SelectedBaloonsCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Visible())
            count += Items(i)->Baloons()->SelectedCount();
    return count;
}

// Searches from the end, so of several selected objects the last in the list is returned;
// FocusedObject searches from the front.
TGraficObj* TGraficObjs::SelectObject() const {
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Selected())
            return Items(i);
    return nullptr;
}

TGraficObj* TGraficObjs::FocusedObject() const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Focused() || Items(i)->Baloons()->Focused())
            return Items(i);
    return nullptr;
}

TBaloon* TGraficObjs::FocusedBaloon() const {
    for (int i = 0; i < Count(); ++i)
        if (TBaloon* baloon = Items(i)->Baloons()->FocusedBaloon())
            return baloon;
    return nullptr;
}

void TGraficObjs::EndEditMode() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetEditMode(false);
}

void TGraficObjs::PrepareObjects() {
    for (int i = 0; i < Count(); ++i) {
        TGraficObj* obj = Items(i);
        if (obj->GraficObjTyp() == TGraficObjTyp::goText)
            obj->PrepareKind(true, true);
        else
            obj->Prepare(false);
    }
}

void TGraficObjs::ResetBlurObjects() {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GraficObjTyp() == TGraficObjTyp::goBlur)
            Items(i)->SetBitmapSize(0, 0);
}

// A blur area's picture is made from the pixels beneath it, so it is outdated once an object under
// it changes. Empties each blur area after Index that the object touches and tells whether there
// was one.
bool TGraficObjs::CheckObjectRectInBlurRects(int Index) {
    if (Index < 0 || Index >= Count())
        return false;
    const TGraficObj* moved = Items(Index);
    QRect r = GraficObjsQRect(moved->Container()->GetRect());
    // Arrows and lines are measured by their two end points instead of the box. The points may lie
    // in either order, and normalized makes a proper rectangle of them.
    if (moved->GraficObjTyp() == TGraficObjTyp::goPfeil && moved->Dart())
        r = QRect(QPoint(moved->Dart()->PfeilSpitzeX(), moved->Dart()->PfeilSpitzeY()),
                  QPoint(moved->Dart()->PfeilEndeX(), moved->Dart()->PfeilEndeY()))
                .normalized();
    else if (moved->GraficObjTyp() == TGraficObjTyp::goLinie && moved->Line())
        r = QRect(QPoint(moved->Line()->P1X(), moved->Line()->P1Y()),
                  QPoint(moved->Line()->P2X(), moved->Line()->P2Y()))
                .normalized();
    bool emptied = false;
    for (int i = Index + 1; i < Count(); ++i) {
        TGraficObj* obj = Items(i);
        if (obj->GraficObjTyp() != TGraficObjTyp::goBlur)
            continue;
        // The blur area counts with a margin of 3 pixels on each side: a box from 100 to 200
        // covers columns 100 to 199 and is tested as 97 to 202.
        if (GraficObjsQRect(obj->Container()->GetRect()).adjusted(-3, -3, 3, 3).intersects(r)) {
            obj->SetBitmapSize(0, 0);
            emptied = true;
        }
    }
    return emptied;
}

void TGraficObjs::ClearHasDraw() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->HasDraw = false;
}

void TGraficObjs::BeforeDelete(const QString& TempFolder) {
    try {
        for (int i = 0; i < Count(); ++i)
            Items(i)->BeforeDelete(TempFolder);
    } catch (const std::exception&) {
        // The first failure ends the clean-up; the files left behind are only temporary.
    }
}

// Finds the last visible object of the page at the point. BaloonIndex refers to the balloons of
// the object at Index and is set when a balloon made the hit; without any hit Index is -1.
bool TGraficObjs::PtInRect(int X, int Y, int& Index, int& BaloonIndex, int PageNumber) const {
    Index = -1;
    BaloonIndex = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        TGraficObj* obj = Items(i);
        if (obj->PageNumber() != PageNumber || !obj->Visible())
            continue;
        bool hit = false;
        if (obj->GraficObjTyp() == TGraficObjTyp::goPfeil && obj->Dart())
            hit = obj->Dart()->PtInRegn(X, Y);
        else if (obj->GraficObjTyp() == TGraficObjTyp::goLinie && obj->Line())
            hit = obj->Line()->PtInRegn(X, Y);
        else {
            // Balloons are tried only when the point misses both the box and the distorted shape,
            // again from the last to the first.
            hit =
                obj->Container()->PtInRect(X, Y) || obj->ProjectionRect()->PtInRegn(*obj->Container(), X, Y);
            for (int j = obj->Baloons()->Count() - 1; !hit && j >= 0; --j) {
                const TBaloon* b = obj->Baloons()->Items(j);
                if (b->PtInRect(X, Y, BaloonIndex) || b->PtInRegn(X, Y, BaloonIndex)) {
                    BaloonIndex = j;
                    hit = true;
                }
            }
        }
        if (hit) {
            Index = i;
            return true;
        }
    }
    return false;
}

// Tests only the box's client area, narrowed by the four margins passed on, and does not look at
// the page number, unlike PtInRect.
bool TGraficObjs::PtInRect2(int X, int Y, int& Index, int PlusLeft, int PlusTop, int MinusRight,
                            int MinusBottom) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Visible() &&
            Items(i)->Container()->PtInClientRect(X, Y, PlusLeft, PlusTop, MinusRight, MinusBottom)) {
            Index = i;
            return true;
        }
    Index = -1;
    return false;
}

// Goes from the first object on, the reverse of PtInRect, and stops at the first one with a handle
// under the point.
TMouseMoveMode TGraficObjs::CheckMouseMoveRects(int X, int Y, QObject* aWinControl) {
    for (int i = 0; i < Count(); ++i) {
        TGraficObj* obj = Items(i);
        // Unselected arrows and lines offer their points too; other unselected objects nothing.
        TMouseMoveMode mode = TMouseMoveMode::mmmNone;
        if (obj->GraficObjTyp() == TGraficObjTyp::goPfeil && obj->Dart())
            mode = obj->Dart()->CheckMouseMoveRects(X, Y, aWinControl, {});
        else if (obj->GraficObjTyp() == TGraficObjTyp::goLinie && obj->Line())
            mode = obj->Line()->CheckMouseMoveRects(X, Y, aWinControl, {});
        else if (obj->Selected())
            mode = obj->Container()->CheckMouseMoveRects(X, Y, aWinControl, {});
        if (mode != TMouseMoveMode::mmmNone)
            return mode;
    }
    return TMouseMoveMode::mmmNone;
}

TMouseMoveMode TGraficObjs::CheckProjectionMouseMoveRects(int X, int Y, QObject* aWinControl) {
    TMouseMoveMode result = TMouseMoveMode::mmmNone;
    // The loop condition ends the search at the first corner found, so later selected objects
    // cannot overwrite the result.
    for (int i = 0; i < Count() && result == TMouseMoveMode::mmmNone; ++i)
        if (Items(i)->Selected())
            result = Items(i)->CheckProjectionMouseMoveRects(X, Y, aWinControl);
    GraficSetCursor(crSizeAll, aWinControl);
    return result;
}

// Only selected balloons offer their tip, whether or not their object is selected. The first hit
// ends the search.
bool TGraficObjs::CheckBallonMouseMoveRects(int X, int Y, QObject* aWinControl) {
    for (int i = 0; i < Count(); ++i) {
        TBaloons* baloons = Items(i)->Baloons();
        if (baloons->SelectedCount() == 0)
            continue;
        for (int j = 0; j < baloons->Count(); ++j)
            if (baloons->Items(j)->Selected() && baloons->Items(j)->CheckMouseMoveRects(X, Y, aWinControl))
                return true;
    }
    return false;
}

} // namespace korvanta
