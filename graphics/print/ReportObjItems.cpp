/*
 * Makes the page object that belongs to an item's kind and keeps the two in step: a new kind drops
 * the old object, makes its successor and passes that object's change signals on to the item.
 * Visibility and user colour are looked up by property name, so kinds lacking them need no case of
 * their own. The list part deselects objects and reorders items.
 */
#include "print/ReportObjItems.h"

#include <QVariant>

namespace korvanta::graphics {

namespace {

TCustomReportObj* ReportObjItemsCreate(TReportObjType Kind, QObject* Owner) {
    switch (Kind) {
    case TReportObjType::ReportObjTypeVariable:
        return new TReportVariableObj(Owner);
    case TReportObjType::ReportObjTypeControl:
        return new TReportControlObj(Owner);
    case TReportObjType::ReportObjTypeLabel:
        return new TLabelObj(Owner);
    case TReportObjType::ReportObjTypePicture:
        return new TPictureObj(Owner);
    case TReportObjType::ReportObjTypeRectangle:
        return new TRectangleObj(Owner);
    case TReportObjType::ReportObjTypeCircle:
        return new TCircleObj(Owner);
    case TReportObjType::ReportObjTypeLine:
        return new TLineObj(Owner);
    case TReportObjType::ReportObjTypeSpaceChar:
        return new TSpaceChar(Owner);
    case TReportObjType::ReportObjTypeSpaceLine:
        return new TSpaceLine(Owner);
    case TReportObjType::ReportObjTypeNextPage:
        return new TNextPage(Owner);
    case TReportObjType::ReportObjTypeRepeater:
        return new TRepeaterObj(Owner);
    default:
        return nullptr;
    }
}

} // namespace

void TReportObjItem::SetReportObjType(TReportObjType Value) {
    if (Value == FReportObjType)
        return;
    FReportObjType = Value;
    // Setting the same kind again returned above, so the object and its properties survive it. The
    // hook is tied only after construction, and one Change() reports the swap.
    delete FCustomReportObj;
    FCustomReportObj = ReportObjItemsCreate(Value, this);
    if (FCustomReportObj)
        FCustomReportObj->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    Change();
}

bool TReportObjItem::IsVisible() const {
    const QVariant hidden = FCustomReportObj ? FCustomReportObj->property("Ausblenden") : QVariant();
    return !hidden.isValid() || !hidden.toBool();
}

int TReportObjItem::GetUserColor() const {
    const QVariant color = FCustomReportObj ? FCustomReportObj->property("UserColor") : QVariant();
    return color.isValid() ? color.toInt() : 0;
}

void TReportObjItem::SetUserColor(int Value) {
    // QObject::setProperty with an undeclared name would add a dynamic property, and
    // GetUserColor() would then find a colour on a kind that has none.
    if (FCustomReportObj && FCustomReportObj->property("UserColor").isValid())
        FCustomReportObj->setProperty("UserColor", Value);
}

TReportObjItems::TReportObjItems(QObject* Owner)
    : TStreamableCollection(TItemClass::Of<TReportObjItem>(), Owner) {}

void TReportObjItems::ClearSelection() {
    for (int i = 0; i < Count(); ++i)
        if (TCustomReportObj* obj = Items(i)->CustomReportObj())
            obj->Selected = false;
}

void TReportObjItems::Move(int From, int To) {
    if (From == To || From < 0 || To < 0 || From >= Count() || To >= Count())
        return;
    // To is the index after the removal: with items A B C D, a move from 0 to 2 gives B C A D.
    QList<TStreamableCollectionItem*> items = TakeItems();
    items.move(From, To);
    PutBackItems(std::move(items));
    Change();
}

} // namespace korvanta::graphics
