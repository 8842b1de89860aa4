/*
 * Wires change notices from the columns to the table and on to its graphic object; without a
 * parent, OnChange stays unset at that level.
 */
#include "RepeaterTable.h"

#include "GraficObj.h"

namespace korvanta {

TRepeaterColumn::TRepeaterColumn(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {
    // Numbers start at 1: Index() 0 gives Feld1 and Überschrift1.
    const AnsiString position = AnsiString::fromBytes(QByteArray::number(Index() + 1));
    FFieldName = AnsiString("Feld") + position;
    FCaption = AnsiString("Überschrift") + position;
}

TRepeaterColumns::TRepeaterColumns(TRepeaterTable* Parent)
    : TStreamableCollection(TItemClass::Of<TRepeaterColumn>(), Parent), FParent(Parent) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

TRepeaterTable::TRepeaterTable(TGraficObj* Parent)
    : TStreamableClass(Parent), FParent(Parent), FRepeaterColumns(new TRepeaterColumns(this)) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

} // namespace korvanta
