// What a template designer does to a template: new objects with their starting values and unique
// names, the checks of names, selection, order, copies, one property set on every selected
// object, and the one-level undo.

#include "print/Reports.h"

#include "Languages.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"

namespace korvanta::graphics {

namespace {

// The entries are matched by the address of the meta-object, so a class derived from a listed one
// needs an entry of its own.
struct TReportsEditBaseName {
    const QMetaObject* Class;
    const char* Name;
};

// The names are bytes that GetDefaultName reads as UTF-8, which "Fußzeile" depends on; they become
// visible to the user as the stem of each new object's name.
const TReportsEditBaseName ReportsEditBaseNames[] = {
    {&TLabelObj::staticMetaObject, "Text"},
    {&TLineObj::staticMetaObject, "Linie"},
    {&TRectangleObj::staticMetaObject, "Rechteck"},
    {&TCircleObj::staticMetaObject, "Kreis"},
    {&TPictureObj::staticMetaObject, "Bild"},
    {&TSpaceChar::staticMetaObject, "Leerzeichen"},
    {&TSpaceLine::staticMetaObject, "Leerzeile"},
    {&TNextPage::staticMetaObject, "Seitenvorschub"},
    {&THeadRow::staticMetaObject, "Kopfzeile"},
    {&TFeedRow::staticMetaObject, "Fußzeile"},
    {&TRepeaterObj::staticMetaObject, "Wiederholungsobjekt"},
    {&TReportControlObj::staticMetaObject, "Formularobjekt"},
};

// The kind whose item makes an object of exactly Obj's class; none for a page feed, which is
// never copied, and for classes outside the list.
TReportObjType ReportsEditCopyKind(const TCustomReportObj* Obj) {
    // The meta-object is that of the object's own class, not of a base class. Comparing addresses
    // instead of casting keeps an object of a derived class from being copied as its base, which
    // would drop what the derived class adds.
    const QMetaObject* meta = Obj->metaObject();
    using K = TReportObjType;
    const std::pair<const QMetaObject*, K> kinds[] = {
        {&TSpaceChar::staticMetaObject, K::ReportObjTypeSpaceChar},
        {&TSpaceLine::staticMetaObject, K::ReportObjTypeSpaceLine},
        {&TLineObj::staticMetaObject, K::ReportObjTypeLine},
        {&TRectangleObj::staticMetaObject, K::ReportObjTypeRectangle},
        {&TCircleObj::staticMetaObject, K::ReportObjTypeCircle},
        {&TLabelObj::staticMetaObject, K::ReportObjTypeLabel},
        {&TPictureObj::staticMetaObject, K::ReportObjTypePicture},
        {&TReportControlObj::staticMetaObject, K::ReportObjTypeControl},
        {&TRepeaterObj::staticMetaObject, K::ReportObjTypeRepeater},
        {&TReportVariableObj::staticMetaObject, K::ReportObjTypeVariable},
    };
    for (const auto& [cls, kind] : kinds)
        if (meta == cls)
            return kind;
    return K::ReportObjTypeNone;
}

} // namespace

// Looks for exactly this class in ReportsEditBaseNames. A class without an entry gives an empty
// name after a message to the user, so a new kind of object needs its entry there as well.
AnsiString TReport::GetDefaultName(const QMetaObject& Class) {
    for (const TReportsEditBaseName& entry : ReportsEditBaseNames)
        if (entry.Class == &Class)
            return AnsiString::fromQString(QString::fromUtf8(entry.Name));
    ShellManager().ShowMessage(QStringLiteral("TReport.GetDefaultName... Klasse unberücksichtigt!"));
    return {};
}

AnsiString TReport::GetDefaultName(const TCustomReportObj* Obj) {
    return GetDefaultName(*Obj->metaObject());
}

// Counts up from 1 until NameExist finds no object of that name, so gaps are filled: with Text1
// and Text3 in the list, the base name "Text" gives Text2.
AnsiString TReport::CreateName(const AnsiString& DefaultName) const {
    for (int number = 1;; ++number)
        if (const AnsiString name = DefaultName + AnsiString::fromBytes(QByteArray::number(number));
            !NameExist(name))
            return name;
}

bool TReport::NameExist(const AnsiString& aName) const {
    return IndexOfName(aName) >= 0;
}

// Gives the index of the first match in the list, or -1. Items that hold no object are passed
// over. HeadRow and FeedRow are members beside the list, so their names are not looked at and
// count as free for NameExist and CreateName.
int TReport::IndexOfName(const AnsiString& Name) const {
    for (int i = 0; i < FReportObjItems->Count(); ++i)
        if (const TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj();
            obj && SameTextA(obj->Name(), Name))
            return i;
    return -1;
}

// The index from IndexOfName belongs to an item that has an object, so the result is null just
// when no name matched.
TCustomReportObj* TReport::CustomReportObOfName(const AnsiString& Name) const {
    const int index = IndexOfName(Name);
    return index < 0 ? nullptr : FReportObjItems->Items(index)->CustomReportObj();
}

// Looks for the repeater by its ID, the value that its children carry as RepeaterID, and not by
// its name. With the same ID on two repeaters the first in the list is returned.
TRepeaterObj* TReport::RepeaterOfRepeaterID(const AnsiString& aID) const {
    for (int i = 0; i < FReportObjItems->Count(); ++i)
        if (auto* repeater = qobject_cast<TRepeaterObj*>(FReportObjItems->Items(i)->CustomReportObj());
            repeater && SameTextA(repeater->ID(), aID))
            return repeater;
    return nullptr;
}

// Turns the ID that a child stores into the name a user knows. An ID without a repeater gives an
// empty string.
AnsiString TReport::NameOfRepeaterID(const AnsiString& aID) const {
    const TRepeaterObj* repeater = RepeaterOfRepeaterID(aID);
    return repeater ? repeater->Name() : AnsiString();
}

// Checks the characters alone: "Text 1" passes, "Text.1" and an empty name do not. Whether the
// name is already taken is a separate question for NameExist.
bool TReport::NameOk(const AnsiString& aName) {
    const QString name = aName.toQString();
    if (name.isEmpty())
        return false;
    for (const QChar c : QStringLiteral(";\"'+-*/:.,"))
        if (name.contains(c))
            return false;
    return true;
}

void TReport::ShowBadName() {
    // The characters listed here are those NameOk refuses. A change to one of the two lists has to
    // be made in the other, or the message misleads the user.
    ShellManager().ShowMessage(Gw(LibraryLanguages(), 491) + QStringLiteral("\r\n") + QStringLiteral(". ; \" ") +
                               QStringLiteral("'") + QStringLiteral(" + - * / : ,"));
}

namespace {

// A new object of Kind at the end of Report's list, named from its base name, at (Left, Top) in
// Width x Height.
template <class T>
T* ReportsEditAppend(TReport& Report, TReportObjType Kind, int Left, int Top, int Width, int Height) {
    // The item is added first and its object comes into being through SetReportObjType. The cast
    // below is unchecked, so Kind must be the kind that makes a T; a wrong pair is undefined
    // behaviour.
    TReportObjItem* item = Report.ReportObjItems()->Add();
    item->SetReportObjType(Kind);
    auto* obj = static_cast<T*>(item->CustomReportObj());
    // The base name follows from the object's real class, and CreateName checks it against the
    // whole list, which already holds the new item.
    obj->SetName(Report.CreateName(TReport::GetDefaultName(obj)));
    obj->SetLeft(Left);
    obj->SetTop(Top);
    obj->SetWidth(Width);
    obj->SetHeight(Height);
    return obj;
}

} // namespace

// LastLabelObj serves as the pattern for page fixing, font and border, while position and size are
// fixed starting values. The caption starts as the new name, so a first label reads "Text1".
TLabelObj* TReport::CreateLabelObj() {
    auto* obj = ReportsEditAppend<TLabelObj>(*this, TReportObjType::ReportObjTypeLabel, 100, 100, 300, 36);
    obj->SetPageFix(LastLabelObj->PageFix());
    obj->Font()->Assign(LastLabelObj->Font());
    obj->Border()->Assign(LastLabelObj->Border());
    obj->SetCaption(obj->Name());
    SetSelectObject(obj);
    Change();
    return obj;
}

// Place, size and name come from ReportsEditAppend, page fixing and line from LastLineObj. The new
// line becomes the one selected object of the list.
TLineObj* TReport::CreateLineObj() {
    auto* obj = ReportsEditAppend<TLineObj>(*this, TReportObjType::ReportObjTypeLine, 100, 100, 300, 100);
    obj->SetPageFix(LastLineObj->PageFix());
    obj->Line()->Assign(LastLineObj->Line());
    SetSelectObject(obj);
    return obj;
}

TRectangleObj* TReport::CreateRectangleObj() {
    auto* obj =
        ReportsEditAppend<TRectangleObj>(*this, TReportObjType::ReportObjTypeRectangle, 100, 100, 300, 100);
    obj->SetPageFix(LastRectangleObj->PageFix());
    obj->Border()->Assign(LastRectangleObj->Border());
    SetSelectObject(obj);
    return obj;
}

// Background colour and outline come from LastCircleObj; the name has to be set before, as it is
// in ReportsEditAppend, for the selection to show a finished object.
TCircleObj* TReport::CreateCircleObj() {
    auto* obj = ReportsEditAppend<TCircleObj>(*this, TReportObjType::ReportObjTypeCircle, 100, 100, 300, 100);
    obj->SetPageFix(LastCircleObj->PageFix());
    obj->SetBackColor(LastCircleObj->BackColor());
    obj->Line()->Assign(LastCircleObj->Line());
    SetSelectObject(obj);
    return obj;
}

TPictureObj* TReport::CreatePictureObj() {
    auto* obj = ReportsEditAppend<TPictureObj>(*this, TReportObjType::ReportObjTypePicture, 100, 100, 300, 300);
    obj->SetPageFix(LastPictureObj->PageFix());
    obj->Border()->Assign(LastPictureObj->Border());
    SetSelectObject(obj);
    return obj;
}

// A negative width or height means "as in LastSpaceChar"; 0 is taken as it stands.
// CreateSpaceChar(-1, 40) therefore keeps the pattern's width and sets the height to 40.
TSpaceChar* TReport::CreateSpaceChar(int aWidth, int aHeight) {
    auto* obj = ReportsEditAppend<TSpaceChar>(*this, TReportObjType::ReportObjTypeSpaceChar, 0, 0,
                                              aWidth < 0 ? LastSpaceChar->Width() : aWidth,
                                              aHeight < 0 ? LastSpaceChar->Height() : aHeight);
    // A space works by pushing the objects after it along, which happens in the flow and not at a
    // fixed place.
    obj->SetPageFix(false);
    SetSelectObject(obj);
    return obj;
}

// Spans the width between the margins at the time of the call. The layout pass sets the width anew
// each time, so later changes of the margins need no update here. A negative height takes that of
// LastSpaceLine.
TSpaceLine* TReport::CreateSpaceLine(int aHeight) {
    auto* obj = ReportsEditAppend<TSpaceLine>(*this, TReportObjType::ReportObjTypeSpaceLine, 0, 0,
                                              FPrinterBorder->Right() - FPrinterBorder->Left(),
                                              aHeight < 0 ? LastSpaceLine->Height() : aHeight);
    obj->SetPageFix(false);
    SetSelectObject(obj);
    return obj;
}

// Created without any size, because PrintObjectList works out width and height from the space left
// on the page in each pass.
TNextPage* TReport::CreateNextPage() {
    auto* obj = ReportsEditAppend<TNextPage>(*this, TReportObjType::ReportObjTypeNextPage, 0, 0, 0, 0);
    obj->SetPageFix(false);
    SetSelectObject(obj);
    return obj;
}

TRepeaterObj* TReport::CreateRepeaterObj() {
    auto* obj = ReportsEditAppend<TRepeaterObj>(*this, TReportObjType::ReportObjTypeRepeater, 0, 0, 800, 500);
    obj->Border()->Assign(LastRepeaterObj->Border());
    // A repeater always starts in the flow, whatever LastRepeaterObj says; only the border is
    // taken from the pattern.
    obj->SetPageFix(false);
    SetSelectObject(obj);
    return obj;
}

TReportVariableObj* TReport::CreateVariableObj(const AnsiString& aName, const AnsiString& aParameter,
                                                TReportVarType VarType) {
    auto* obj =
        ReportsEditAppend<TReportVariableObj>(*this, TReportObjType::ReportObjTypeVariable, 100, 100, 300, 36);
    const TReportVariableObj* proto = LastReportVariableObj;
    obj->SetShowHeader(proto->ShowHeader());
    obj->SetRowHeight(proto->RowHeight());
    obj->SetShowGutter(proto->ShowGutter());
    obj->SetXOffset(proto->XOffset());
    obj->SetYOffset(proto->YOffset());
    obj->SetPageFix(proto->PageFix());
    obj->Font()->Assign(proto->Font());
    obj->Border()->Assign(proto->Border());
    // Replaces the name that ReportsEditAppend gave. aName is used as it comes, for the object and
    // for the variable alike, so a caller that needs a valid and unique name asks NameOk and
    // NameExist first.
    obj->SetName(aName);
    obj->SetVariablenName(aName);
    obj->SetParameter(aParameter);
    obj->SetVarType(VarType);
    // The grid is made after name, parameter and type are set, so that CreateVirtualGrid finds the
    // finished object.
    if (VarType == TReportVarType::rvtGrid)
        obj->CreateVirtualGrid();
    SetSelectObject(obj);
    Change();
    return obj;
}

// Leaves Value as the one selected object of the list; null clears the list's selection. The
// Selected flags of HeadRow and FeedRow are not touched.
void TReport::SetSelectObject(TCustomReportObj* Value) {
    for (int i = 0; i < FReportObjItems->Count(); ++i)
        if (TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj())
            obj->Selected = obj == Value;
}

// Returns the first selected object in list order. The rows come after the list, so a selected
// HeadRow is returned only when no object is selected, and FeedRow only when HeadRow is not
// selected either.
TCustomReportObj* TReport::GetSelectObject() const {
    for (int i = 0; i < FReportObjItems->Count(); ++i)
        if (TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj(); obj && obj->Selected)
            return obj;
    if (HeadRow->Selected)
        return HeadRow;
    if (FeedRow->Selected)
        return FeedRow;
    return nullptr;
}

// Counts objects of the list and not the rows, so the result can be 0 while GetSelectObject
// returns HeadRow.
int TReport::GetSelectObjectCount() const {
    int count = 0;
    for (int i = 0; i < FReportObjItems->Count(); ++i)
        if (const TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj(); obj && obj->Selected)
            ++count;
    return count;
}

void TReport::ClearSelectObjects() {
    // The index advances only when nothing was deleted, because the next item moves into the free
    // place. With B and C selected in A, B, C, deleting index 1 twice removes both.
    for (int i = 0; i < FReportObjItems->Count();) {
        const TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj();
        if (obj && obj->Selected)
            FReportObjItems->Delete(i);
        else
            ++i;
    }
}

// The layout pass takes the objects in list order, so a move changes the sequence of the flowing
// objects and also which of two overlapping objects is drawn later.
void TReport::SwitchObjects(int FromObject, int ToObject) {
    FReportObjItems->Move(FromObject, ToObject);
}

// The copy goes to the end of this report's list; the source item may come from another one. Null
// gives null, and an item without an object gives a new item without one.
TReportObjItem* TReport::CopyAnyObject(const TReportObjItem* FromReportObjItem) {
    if (!FromReportObjItem)
        return nullptr;
    TReportObjItem* item = FReportObjItems->Add();
    const TCustomReportObj* source = FromReportObjItem->CustomReportObj();
    if (!source)
        return item;
    item->SetReportObjType(ReportsEditCopyKind(source));
    // Without an object, as for a kind that is not copied, the new item is still returned, so a
    // caller has to check its CustomReportObj.
    if (TCustomReportObj* copy = item->CustomReportObj())
        AssignStreamableClass(source, copy, false);
    return item;
}

// Prop1 to Prop3 form a path: Prop1 alone is a property of the object, Prop2 one of the sub-object
// in Prop1, Prop3 one of the sub-object in Prop2. Selected objects without Prop1 are passed over,
// so a mixed selection can be set in one call.
void TReport::SetSelectedProperty(const QString& Prop1, const AnsiString& Value, const QString& Prop2,
                                  const QString& Prop3) {
    const TPropManager& props = PropManager();
    for (int i = 0; i < FReportObjItems->Count(); ++i) {
        TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj();
        if (!obj || !obj->Selected || !props.PropertyExists(obj, Prop1))
            continue;
        if (Prop2.isEmpty()) {
            props.SetProperty(obj, Prop1, Value);
            continue;
        }
        QObject* first = props.GetClass(obj, Prop1);
        if (Prop3.isEmpty()) {
            props.SetProperty(first, Prop2, Value);
            continue;
        }
        if (first && props.PropertyExists(first, Prop2))
            props.SetProperty(props.GetClass(first, Prop2), Prop3, Value);
    }
}

// Keeps a copy of the whole template in a list with a single item. Each call overwrites the copy
// before it, which is why there is one level of undo.
void TReport::SaveRueckGaengig() {
    if (!RueckGaengigReports) {
        RueckGaengigReports = std::make_unique<TReports>();
        RueckGaengigReports->Add();
    }
    RueckGaengigReports->Items(0)->Assign(this);
}

// Brings the saved state back and gives up the copy, so a second call does nothing until
// SaveRueckGaengig has run again. The reset has to follow Assign, which still reads from the copy.
void TReport::LoadRueckGaengig() {
    if (!RueckGaengigReports)
        return;
    Assign(RueckGaengigReports->Items(0));
    RueckGaengigReports.reset();
}

} // namespace korvanta::graphics
