#pragma once

#include "stream/IDCollection.h"
#include "stream/StoredField.h"

#include <QString>

// Named types that other lists classify their entries by: an entry keeps the type's ID, and the
// list turns it back into a name or a picture, or into the text of a drop-down choice
// ("Name|ID|ImageIndex;..."). TDocumentTypes are the types of form documents (a document's
// TypeGUID); one program-wide list (DocumentTypes()) exists, empty at start.
//
// Names compare without regard to case; IDs through IndexOfID. Main thread only.
namespace korvanta {

class TCustomCollectionTypes;

// Stored after the visible item's fields: TypeName, ImageIndex, Prirority, Platz, Description.
// ImageIndex is declared again here, so it is stored a second time at this place: the base's
// value, stored earlier, stays and the type list never reads it.
class TCustomCollectionType : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString TypeName READ TypeName WRITE SetTypeName)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Prirority READ Prirority WRITE SetPrirority)
    Q_PROPERTY(int Platz READ Platz WRITE SetPlatz)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)

    KORVANTA_STORED_FIELD(QString, TypeName, {})
    KORVANTA_STORED_FIELD(int, Prirority, 0)
    KORVANTA_STORED_FIELD(int, Platz, 0)
    KORVANTA_STORED_FIELD(QString, Description, {})

public:
    // ImageIndex starts at the document picture of the application's PNG list.
    explicit TCustomCollectionType(TSortableCollection* Collection = nullptr);

    // All stored values of Source; its own ImageIndex goes to this one, the base's to the base's
    // (copying by name alone would put both into the base's).
    void Assign(const QObject* Source) override;

    // The type's own picture (this class's declaration, not the base's).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }

private:
    int FImageIndex;
};

class TCustomCollectionTypes : public TVisibleCollection {
    Q_OBJECT

public:
    TCustomCollectionTypes(TItemClass ItemClass, QObject* Owner);

    TCustomCollectionType* Add() override;
    TCustomCollectionType* GetItem(int Index) const;
    void SetItem(int Index, const TCustomCollectionType* Value);

    // The type of Type's ID (added when there is none) takes all of Type's stored values; the list
    // tells its change. Returns the merged type.
    TCustomCollectionType* Merge(const TCustomCollectionType* Type);
    int IndexOfTypeName(const QString& Name) const;
    TCustomCollectionType* CustomCollectionTypOfID(const AnsiString& ID) const;
    TCustomCollectionType* CustomCollectionTypOfName(const QString& Name) const;
    // Empty for an empty or unknown ID.
    QString DisplayTypNameOfID(const AnsiString& ID) const;
    QString DisplayOfID(const AnsiString& ID) const { return DisplayTypNameOfID(ID); }
    // The type's own ImageIndex, -1 for an unknown ID.
    int ImageIndexOfID(const AnsiString& ID) const;
    AnsiString TypIDOfName(const QString& Name) const;
    // "TypeName|ID|ImageIndex" per type, joined by ";"; with the empty row "||-1" first.
    QString TypsToString(bool WithEmptyRow) const;
    // The same without the empty row, for the types whose ID occurs anywhere in IDs.
    QString TypsToStringEx(const QString& IDs) const;
};

class TDocumentType : public TCustomCollectionType {
    Q_OBJECT

public:
    using TCustomCollectionType::TCustomCollectionType;
};

class TDocumentTypes : public TCustomCollectionTypes {
    Q_OBJECT

public:
    explicit TDocumentTypes(QObject* Owner = nullptr);

    TDocumentType* Add() override;
    // "Anschreiben" and "Allgemeines Dokument", each with the document picture.
    void AddFirstValues();
};

// The program-wide list of document types, empty at start.
TDocumentTypes& DocumentTypes();

} // namespace korvanta
