/*
 * Builds the record of a tree's look and gives its column collection typed access. The columns are
 * created with the record as their owner and report their changes to it through a callback.
 */
#include "model/VirtualStringTreeRegistry.h"

#include "ApplicationFonts.h"
#include "FontItem.h"

namespace korvanta {

TVirtualStringTreeRegistryColumns* TVirtualStringTreeRegistryColumn::Parent() const {
    return qobject_cast<TVirtualStringTreeRegistryColumns*>(Collection());
}

TVirtualStringTreeRegistryColumns::TVirtualStringTreeRegistryColumns(QObject* Owner)
    : TStreamableCollection(TItemClass::Of<TVirtualStringTreeRegistryColumn>(), Owner) {}

// The cast holds because the constructor names TVirtualStringTreeRegistryColumn as the
// collection's item class.
TVirtualStringTreeRegistryColumn* TVirtualStringTreeRegistryColumns::Add() {
    return static_cast<TVirtualStringTreeRegistryColumn*>(TStreamableCollection::Add());
}

TVirtualStringTreeRegistryColumn* TVirtualStringTreeRegistryColumns::Items(int Index) const {
    return static_cast<TVirtualStringTreeRegistryColumn*>(TStreamableCollection::Items(Index));
}

TVirtualStringTreeRegistry::TVirtualStringTreeRegistry(QObject* AOwner)
    : TStreamableClass(AOwner), FColumns(new TVirtualStringTreeRegistryColumns(this)) {
    FColumns->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Without these values the name would stay empty and the size 0, and loading a record never
    // saved would hand those to the tree. The header colour is not taken over and keeps its
    // default 0.
    const TFontItem& row = *ApplicationFonts().TvRowFont();
    FFontName = row.FontName();
    FFontSize = row.Size();
    FFontStyle = row.GetStyle();
    const TFontItem& header = *ApplicationFonts().TvHeaderFont();
    FHeaderFontName = header.FontName();
    FHeaderFontSize = header.Size();
    FHeaderFontStyle = header.GetStyle();
}

TVirtualStringTreeRegistry::~TVirtualStringTreeRegistry() = default;

} // namespace korvanta
