/*
 * Implements the two-level list of the colour dialog: groups, each with its own list of colours.
 * Both lists tell the base collection which item class to create, and the typed Add and GetItem
 * casts rely on that. A change in a colour list is passed to its group through OnChange.
 */
#include "ColorGroups.h"

#include <QCollator>

namespace korvanta {

TColorItems* TColorItem::Parent() const {
    return qobject_cast<TColorItems*>(Collection());
}

TColorItems::TColorItems(TColorGroup* AOwner)
    : TIDCollection(TItemClass::Of<TColorItem>(), AOwner), FOwner(AOwner) {}

TColorItem* TColorItems::Add() {
    return static_cast<TColorItem*>(TIDCollection::Add());
}

TColorItem* TColorItems::GetItem(int Index) const {
    return static_cast<TColorItem*>(TIDCollection::Items(Index));
}

// The item object at Index stays and takes over Value through Assign, so pointers to it remain
// valid. Index must name an existing item, as the result is used unchecked.
void TColorItems::SetItem(int Index, const TColorItem* Value) {
    GetItem(Index)->Assign(Value);
}

TColorGroup::TColorGroup(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FColorItems(new TColorItems(this)) {
    FColorItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TColorGroups* TColorGroup::Parent() const {
    return qobject_cast<TColorGroups*>(Collection());
}

TColorGroups::TColorGroups(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TColorGroup>(), AOwner), capGruppe1("Gruppe1"),
      capStandardGruppe("Standardgruppe") {}

TColorGroup* TColorGroups::Add() {
    return static_cast<TColorGroup*>(TIDCollection::Add());
}

TColorGroup* TColorGroups::GetItem(int Index) const {
    return static_cast<TColorGroup*>(TIDCollection::Items(Index));
}

void TColorGroups::SetItem(int Index, const TColorGroup* Value) {
    GetItem(Index)->Assign(Value);
}

// Compares by the locale's collation rules, not by character codes: "gruppe1" finds "Gruppe1".
int TColorGroups::IndexOfName(const AnsiString& aName) const {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString name = aName.toQString();
    for (int i = 0; i < Count(); ++i)
        if (collator.compare(GetItem(i)->Name().toQString(), name) == 0)
            return i;
    return -1;
}

void TColorGroups::FillDefaultColors(TColorGroup* ColorGroup) {
    if (!ColorGroup)
        return;
    TColorItems* items = ColorGroup->ColorItems();
    for (const int color : {0, 16777215}) {
        TColorItem* item = items->Add();
        item->SetColor(color);
        // The working values start at the colour itself with a distance of 0 %.
        item->memColor = color;
        item->memLastProzent = 0;
        // Count() already includes the new item: an empty group gets Farbe1 and Farbe2, a group
        // with three colours Farbe4 and Farbe5.
        item->SetDescription(AnsiString(QStringLiteral("Farbe%1").arg(items->Count())));
        item->SetUsed(0);
    }
}

// Does not look for an existing group; a second call appends another of the same name, and
// IndexOfName keeps finding the first.
void TColorGroups::InitialisizeFirstGroup() {
    TColorGroup* group = Add();
    group->SetName(capGruppe1);
    group->SetDescription(capStandardGruppe);
    FillDefaultColors(group);
}

} // namespace korvanta
