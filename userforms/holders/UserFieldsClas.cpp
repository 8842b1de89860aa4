#include "holders/UserFieldsClas.h"

namespace korvanta {

TUserColumnField::TUserColumnField(TSortableCollection* Collection) : TCustomUserColumnField(Collection) {}

TProgram* TUserColumnField::CreateProgram(TComponentEventType EventType) {
    return TProgram::ServiceCreate(this, EventType, [this](QObject* Sender) { OnChanged(Sender); });
}

TUserColumnFields* TUserColumnField::Parent() const {
    return qobject_cast<TUserColumnFields*>(Collection());
}

TUserColumnFields::TUserColumnFields(QObject* AOwner)
    : TCustomUserColumnFields(TItemClass::Of<TUserColumnField>(), AOwner) {}

TUserColumnField* TUserColumnFields::Add() {
    return static_cast<TUserColumnField*>(TCustomUserColumnFields::Add());
}

TUserColumnField* TUserColumnFields::GetItem(int Index) const {
    return static_cast<TUserColumnField*>(Items(Index));
}

void TUserColumnFields::SetItem(int Index, const TUserColumnField* Value) {
    GetItem(Index)->Assign(Value);
}

TUserCell::TUserCell(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TUserCells* TUserCell::Parent() const {
    return qobject_cast<TUserCells*>(Collection());
}

TUserCells::TUserCells(TUserRow* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserCell>(), AOwner), FUserRow(AOwner) {}

TUserCells::~TUserCells() {
    Clear();
}

TUserCell* TUserCells::Add() {
    return static_cast<TUserCell*>(TStreamableCollection::Add());
}

TUserCell* TUserCells::GetItem(int Index) const {
    return static_cast<TUserCell*>(Items(Index));
}

void TUserCells::SetItem(int Index, const TUserCell* Value) {
    GetItem(Index)->Assign(Value);
}

TUserRow::TUserRow(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FUserCells(new TUserCells(this)) {
    FUserCells->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserRows* TUserRow::Parent() const {
    return qobject_cast<TUserRows*>(Collection());
}

bool TUserRow::hasStyle(vcl::TFontStyle Style) const {
    return FUserCells->Count() > 0 && FUserCells->GetItem(0)->FFontStyle.testFlag(Style);
}

void TUserRow::setStyle(vcl::TFontStyle Style, bool On) {
    for (int i = 0; i < FUserCells->Count(); ++i)
        FUserCells->GetItem(i)->FFontStyle.setFlag(Style, On);
}

TUserRows::TUserRows(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserRow>(), AOwner), FParent(AOwner) {}

TUserRows::~TUserRows() {
    Clear();
}

TUserRow* TUserRows::Add() {
    return static_cast<TUserRow*>(TStreamableCollection::Add());
}

TUserRow* TUserRows::GetItem(int Index) const {
    return static_cast<TUserRow*>(Items(Index));
}

void TUserRows::SetItem(int Index, const TUserRow* Value) {
    GetItem(Index)->Assign(Value);
}

} // namespace korvanta
