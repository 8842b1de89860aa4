/*
 * Baloons carry a selected and a focused flag, and the code here keeps a focused baloon selected:
 * focusing sets both flags, deselecting drops both. The collection answers questions about them by
 * searching its items and hands changes to the graphic object that owns it.
 */
#include "Baloon.h"

#include "GraficObj.h"

namespace korvanta {

TBaloon::TBaloon(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TBaloons* TBaloon::Parent() const {
    return qobject_cast<TBaloons*>(Collection());
}

void TBaloon::SetSelected(bool Value) {
    if (Value == FSelected)
        return;
    FSelected = Value;
    if (!Value)
        FFocused = false;
    Change();
}

// Clears the focus of all baloons in the collection first, so at most one holds it; the others
// stay selected. Fields are written directly, without Change.
void TBaloon::SetFocused(bool Value) {
    if (TBaloons* baloons = Parent())
        for (int i = 0; i < baloons->Count(); ++i)
            baloons->Items(i)->FFocused = false;
    FFocused = Value;
    FSelected = Value;
}

TBaloons::TBaloons(TGraficObj* Parent)
    : TStreamableCollection(TItemClass::Of<TBaloon>(), Parent), FParent(Parent) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

int TBaloons::SelectedCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Selected() ? 1 : 0;
    return count;
}

void TBaloons::ClearSelections() {
    for (int i = 0; i < Count(); ++i) {
        Items(i)->FSelected = false;
        Items(i)->FFocused = false;
    }
}

bool TBaloons::Focused() const {
    return FocusedBaloon() != nullptr;
}

TBaloon* TBaloons::FocusedBaloon() const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Focused())
            return Items(i);
    return nullptr;
}

} // namespace korvanta
