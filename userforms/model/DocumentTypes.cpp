/*
 * Keeps lists of types, each with a name, an ID and a picture index, and answers lookups from one
 * to another. The searches go through the ID or the name to an index and from there to the item,
 * so the name, picture and ID queries share the same two paths. For pickers, a list is flattened
 * into one string of entries. Document types are a specialisation of the general list, with one
 * shared instance reached through a global slot.
 */
#include "model/DocumentTypes.h"

#include "ImageManagerUtils.h"
#include "runtime/Globals.h"

#include <QStringList>

#include <utility>

namespace korvanta {

namespace {

// constinit demands constant initialisation, so the slot does not depend on the order in which
// globals are constructed.
constinit GlobalSlot<TDocumentTypes> g_documentTypes;

// A type named Letter with ID 7 and picture 3 becomes "Letter|7|3".
QString typeEntry(const TCustomCollectionType* Type) {
    return Type->TypeName() + u'|' + Type->ID().toQString() + u'|' + QString::number(Type->ImageIndex());
}

} // namespace

TCustomCollectionType::TCustomCollectionType(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FImageIndex(PngImageIndexDocument) {}

void TCustomCollectionType::Assign(const QObject* Source) {
    TVisibleCollectionItem::Assign(Source);
    if (const auto* type = qobject_cast<const TCustomCollectionType*>(Source)) {
        // The base class has its own picture index accessors, which this class's hide; the cast
        // and the qualified call reach them, and the next line copies this class's value.
        TVisibleCollectionItem::SetImageIndex(static_cast<const TVisibleCollectionItem*>(type)->ImageIndex());
        SetImageIndex(type->ImageIndex());
    }
}

TCustomCollectionTypes::TCustomCollectionTypes(TItemClass ItemClass, QObject* Owner)
    : TVisibleCollection(std::move(ItemClass), Owner) {}

// The cast holds only while the item class given to the constructor derives from
// TCustomCollectionType.
TCustomCollectionType* TCustomCollectionTypes::Add() {
    return static_cast<TCustomCollectionType*>(TVisibleCollection::Add());
}

TCustomCollectionType* TCustomCollectionTypes::GetItem(int Index) const {
    return static_cast<TCustomCollectionType*>(Items(Index));
}

void TCustomCollectionTypes::SetItem(int Index, const TCustomCollectionType* Value) {
    GetItem(Index)->Assign(Value);
}

// Updates the entry with the same ID or appends one; the result is the list's own item, never the
// argument. Null changes nothing.
TCustomCollectionType* TCustomCollectionTypes::Merge(const TCustomCollectionType* Type) {
    if (!Type)
        return nullptr;
    const int index = IndexOfID(Type->ID());
    TCustomCollectionType* target = index >= 0 ? GetItem(index) : Add();
    target->Assign(Type);
    Change();
    return target;
}

// Ignores case; among equal names the lowest index wins.
int TCustomCollectionTypes::IndexOfTypeName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->TypeName().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TCustomCollectionType* TCustomCollectionTypes::CustomCollectionTypOfID(const AnsiString& ID) const {
    const int index = IndexOfID(ID);
    return index >= 0 ? GetItem(index) : nullptr;
}

TCustomCollectionType* TCustomCollectionTypes::CustomCollectionTypOfName(const QString& Name) const {
    const int index = IndexOfTypeName(Name);
    return index >= 0 ? GetItem(index) : nullptr;
}

QString TCustomCollectionTypes::DisplayTypNameOfID(const AnsiString& ID) const {
    if (ID.isEmpty())
        return {};
    const TCustomCollectionType* type = CustomCollectionTypOfID(ID);
    return type ? type->TypeName() : QString();
}

int TCustomCollectionTypes::ImageIndexOfID(const AnsiString& ID) const {
    const TCustomCollectionType* type = CustomCollectionTypOfID(ID);
    return type ? type->ImageIndex() : -1;
}

AnsiString TCustomCollectionTypes::TypIDOfName(const QString& Name) const {
    const TCustomCollectionType* type = CustomCollectionTypOfName(Name);
    return type ? type->ID() : AnsiString();
}

// With the empty row and one type the result is like "||-1;Letter|7|3"; -1 is also what
// ImageIndexOfID returns for an unknown ID.
QString TCustomCollectionTypes::TypsToString(bool WithEmptyRow) const {
    QStringList entries;
    if (WithEmptyRow)
        entries << QStringLiteral("||-1");
    for (int i = 0; i < Count(); ++i)
        entries << typeEntry(GetItem(i));
    return entries.join(u';');
}

// Entries follow the list's order, not that of IDs.
QString TCustomCollectionTypes::TypsToStringEx(const QString& IDs) const {
    QStringList entries;
    for (int i = 0; i < Count(); ++i) {
        const TCustomCollectionType* type = GetItem(i);
        if (IDs.contains(type->ID().toQString()))
            entries << typeEntry(type);
    }
    return entries.join(u';');
}

// This item class is what makes the cast in Add valid.
TDocumentTypes::TDocumentTypes(QObject* Owner)
    : TCustomCollectionTypes(TItemClass::Of<TDocumentType>(), Owner) {}

TDocumentType* TDocumentTypes::Add() {
    return static_cast<TDocumentType*>(TCustomCollectionTypes::Add());
}

// Appends without looking for existing names, so a second call adds both again.
void TDocumentTypes::AddFirstValues() {
    for (const char* name : {"Anschreiben", "Allgemeines Dokument"}) {
        TDocumentType* type = Add();
        type->SetTypeName(QString::fromUtf8(name));
        type->SetImageIndex(PngImageIndexDocument);
    }
}

TDocumentTypes& DocumentTypes() {
    return g_documentTypes.Get();
}

} // namespace korvanta
