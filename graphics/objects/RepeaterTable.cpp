/*
 * Gives new repeater columns default names, adds columns with given values and looks up ids among
 * them. Change notifications are wired upwards: the column collection reports to the table's
 * OnChanged, and the table to its owner's. The table creates its collection in its own
 * constructor, so the columns are there from the start.
 */
#include "objects/RepeaterTable.h"

#include "objects/GraficObj.h"

namespace korvanta {

TRepeaterColumn::TRepeaterColumn(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {
    const AnsiString position = AnsiString::fromBytes(QByteArray::number(Index() + 1));
    FFieldName = AnsiString("Feld") + position;
    FCaption = AnsiString("Überschrift") + position;
}

TRepeaterColumns::TRepeaterColumns(TRepeaterTable* Parent)
    : TStreamableCollection(TItemClass::Of<TRepeaterColumn>(), Parent), FParent(Parent) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

TRepeaterColumn* TRepeaterColumns::AddObject(const AnsiString& FieldName, const AnsiString& Caption,
                                             int Width, vcl::TAlignment Alignment) {
    TRepeaterColumn* column = Add();
    // Replaces the position-based names that the constructor gave the new column.
    column->FFieldName = FieldName;
    column->FCaption = Caption;
    column->FWidth = Width;
    column->FAlignment = Alignment;
    column->SetBold(false);
    return column;
}

TRepeaterTable::TRepeaterTable(TGraficObj* Parent)
    : TStreamableClass(Parent), FParent(Parent), FRepeaterColumns(new TRepeaterColumns(this)) {
    // Without a Parent no handler is set here, so a standalone table reports to nobody.
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

bool TRepeaterTable::HasID(const AnsiString& aID) const {
    for (int i = 0; i < FRepeaterColumns->Count(); ++i) {
        const TRepeaterColumn* column = FRepeaterColumns->Items(i);
        if (column->FieldID() == aID || column->CaptionID() == aID)
            return true;
    }
    return false;
}

} // namespace korvanta
