#pragma once

#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The kinds of medical values that user-form fields may carry, with the rules a value must follow,
// the data types each is related to and the themes (a tree of headings) it is filed under.
//
//   TMedicalDataTypeCatalog ("Medizinischer Datentyp-Katalog")
//     TMedicalDataTypes       flat list: "Puls" (ObjectID "1.2.0.0.0.0", Ganzzahl, min 20) ...
//       TRelationIDs          ids of related data types (one-sided)
//       TMedicalDataTypeThemeIDs  ids of the themes it is filed under
//     TMedicalDataTypeThemes  root themes "Medikamente", "Abrechnung", each with child themes
//
// Form fields name a data type by its ObjectID; relations and memberships by the item's ID. Ids
// that point nowhere stay and show as "?". One program-wide catalogue (MedicalDataTypeCatalog()),
// empty at start. Main thread only.
namespace korvanta {

class TMedicalDataType;
class TMedicalDataTypeTheme;

// An id of another item (a related data type, or a theme).
class TMedicalDataTypeIDItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString aID READ aID WRITE SetaID)
    Q_PROPERTY(int Placeholder1 READ Placeholder1 WRITE SetPlaceholder1)
    Q_PROPERTY(int Placeholder2 READ Placeholder2 WRITE SetPlaceholder2)

    KORVANTA_STORED_FIELD(AnsiString, aID, {})
    KORVANTA_STORED_FIELD(int, Placeholder1, 0)
    KORVANTA_STORED_FIELD(int, Placeholder2, 0)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;
};

class TRelationID : public TMedicalDataTypeIDItem {
    Q_OBJECT

public:
    using TMedicalDataTypeIDItem::TMedicalDataTypeIDItem;
};

class TMedicalDataTypeThemeID : public TMedicalDataTypeIDItem {
    Q_OBJECT

public:
    using TMedicalDataTypeIDItem::TMedicalDataTypeIDItem;
};

// The id lists of a data type; Owner is the data type.
class TMedicalDataTypeIDItems : public TVisibleCollection {
    Q_OBJECT

public:
    TMedicalDataTypeIDItems(TItemClass ItemClass, QObject* Owner);

    TMedicalDataTypeIDItem* GetItem(int Index) const;
    // The last entry whose aID equals the id, case ignored by the locale; -1 for none.
    int IndexOfMedicalDataTypeID(const AnsiString& aID) const;
    // Appends aID unless it is empty or listed; removes it when listed.
    void AddID(const AnsiString& aID);
    void DeleteID(const AnsiString& aID);
};

class TRelationIDs : public TMedicalDataTypeIDItems {
    Q_OBJECT

public:
    explicit TRelationIDs(QObject* Owner = nullptr);
};

class TMedicalDataTypeThemeIDs : public TMedicalDataTypeIDItems {
    Q_OBJECT

public:
    explicit TMedicalDataTypeThemeIDs(QObject* Owner = nullptr);
};

class TMedicalDataType : public TVisibleCollectionItem {
    Q_OBJECT

public:
    // Stored as ordinals.
    enum TDataKind : int {
        DataKindAny = 0,
        DataKindInteger,
        DataKindFloat,
        DataKindString,
        DataKindDate,
        DataKindDateTime,
        DataKindTime,
        DataKindBoolean,
    };
    Q_ENUM(TDataKind)
    enum TTrimMode : int {
        TrimModeNone = 0,
        TrimModeLeft,
        TrimModeRight,
        TrimModeTotal,
    };
    Q_ENUM(TTrimMode)

private:
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString ObjectID READ ObjectID WRITE SetObjectID)
    Q_PROPERTY(korvanta::AnsiString MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(korvanta::AnsiString MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(korvanta::AnsiString NormValue READ NormValue WRITE SetNormValue)
    Q_PROPERTY(int MinChars READ MinChars WRITE SetMinChars)
    Q_PROPERTY(int MaxChars READ MaxChars WRITE SetMaxChars)
    Q_PROPERTY(korvanta::TMedicalDataType::TTrimMode TrimMode READ TrimMode WRITE SetTrimMode)
    Q_PROPERTY(bool FirstCharUpperCase READ FirstCharUpperCase WRITE SetFirstCharUpperCase)
    Q_PROPERTY(korvanta::TMedicalDataType::TDataKind DataKind READ DataKind WRITE SetDataKind)
    Q_PROPERTY(korvanta::TRelationIDs* RelationIDs READ RelationIDs)
    Q_PROPERTY(bool MandatoryField READ MandatoryField WRITE SetMandatoryField)
    Q_PROPERTY(korvanta::AnsiString SearchItems READ SearchItems WRITE SetSearchItems)
    Q_PROPERTY(korvanta::TMedicalDataTypeThemeIDs* MedicalDataTypeThemeIDs READ MedicalDataTypeThemeIDs)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(int Placeholder1 READ Placeholder1 WRITE SetPlaceholder1)
    Q_PROPERTY(int Placeholder2 READ Placeholder2 WRITE SetPlaceholder2)
    Q_PROPERTY(int Placeholder3 READ Placeholder3 WRITE SetPlaceholder3)

    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    // Meant as six numbers 0..255 joined by points; the edit dialog enforces that, not the list.
    KORVANTA_STORED_FIELD(AnsiString, ObjectID, "0.0.0.0.0.0")
    // Limits read according to DataKind; empty means none.
    KORVANTA_STORED_FIELD(AnsiString, MinValue, {})
    KORVANTA_STORED_FIELD(AnsiString, MaxValue, {})
    KORVANTA_STORED_FIELD(AnsiString, NormValue, {})
    // 0 or less: no limit.
    KORVANTA_STORED_FIELD(int, MinChars, 0)
    KORVANTA_STORED_FIELD(int, MaxChars, 0)
    KORVANTA_STORED_FIELD(TTrimMode, TrimMode, TrimModeNone)
    KORVANTA_STORED_FIELD(bool, FirstCharUpperCase, false)
    KORVANTA_STORED_FIELD(TDataKind, DataKind, DataKindAny)
    KORVANTA_STORED_FIELD(bool, MandatoryField, false)
    KORVANTA_STORED_FIELD(AnsiString, SearchItems, {})
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(int, Placeholder1, 0)
    KORVANTA_STORED_FIELD(int, Placeholder2, 0)
    KORVANTA_STORED_FIELD(int, Placeholder3, 0)

public:
    // Created is the local time of making.
    explicit TMedicalDataType(TSortableCollection* Collection = nullptr);
    ~TMedicalDataType() override;

    TRelationIDs* RelationIDs() const { return FRelationIDs; }
    TMedicalDataTypeThemeIDs* MedicalDataTypeThemeIDs() const { return FMedicalDataTypeThemeIDs; }

    // Nothing for null or an id already listed.
    void AddRelation(const TMedicalDataType* Other);
    void DeleteRelation(const TMedicalDataType* Other);
    void AddTheme(const TMedicalDataTypeTheme* Theme);
    void DeleteTheme(const TMedicalDataTypeTheme* Theme);
    // Names of the related data types (of MedicalDataTypeCatalog()), "?" for an unknown id, each
    // followed by Delimiter; the last delimiter (CR LF whole, else its first character) is cut.
    QString DisplayRelations(const QString& Delimiter) const;
    // The same with the theme names, looked up in the whole theme tree.
    QString DisplayThemes(const QString& Delimiter) const;

private:
    TRelationIDs* FRelationIDs;
    TMedicalDataTypeThemeIDs* FMedicalDataTypeThemeIDs;
};

using TDataKind = TMedicalDataType::TDataKind;
using TTrimMode = TMedicalDataType::TTrimMode;

class TMedicalDataTypes : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TMedicalDataTypes(QObject* Owner = nullptr);

    TMedicalDataType* Add() override;
    TMedicalDataType* GetItem(int Index) const;
    void SetItem(int Index, const TMedicalDataType* Value);
    // The first data type whose ObjectID equals the text, case ignored by the locale; null for none.
    TMedicalDataType* MedicalDataTypeOfObjectID(const AnsiString& ObjectID) const;
};

class TMedicalDataTypeThemes;

class TMedicalDataTypeTheme : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ThemeName READ ThemeName WRITE SetThemeName)
    // Shown unfolded in the catalogue window.
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(korvanta::TMedicalDataTypeThemes* MedicalDataTypeThemes READ MedicalDataTypeThemes)
    Q_PROPERTY(int Placeholder1 READ Placeholder1 WRITE SetPlaceholder1)
    Q_PROPERTY(int Placeholder2 READ Placeholder2 WRITE SetPlaceholder2)
    Q_PROPERTY(int Placeholder3 READ Placeholder3 WRITE SetPlaceholder3)

    KORVANTA_STORED_FIELD(AnsiString, ThemeName, {})
    KORVANTA_STORED_FIELD(bool, Expanded, false)
    KORVANTA_STORED_FIELD(int, Placeholder1, 0)
    KORVANTA_STORED_FIELD(int, Placeholder2, 0)
    KORVANTA_STORED_FIELD(int, Placeholder3, 0)

public:
    explicit TMedicalDataTypeTheme(TSortableCollection* Collection = nullptr);
    ~TMedicalDataTypeTheme() override;

    // The child themes.
    TMedicalDataTypeThemes* MedicalDataTypeThemes() const { return FMedicalDataTypeThemes; }

private:
    TMedicalDataTypeThemes* FMedicalDataTypeThemes;
};

class TMedicalDataTypeThemes : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TMedicalDataTypeThemes(QObject* Owner = nullptr);

    TMedicalDataTypeTheme* Add() override;
    TMedicalDataTypeTheme* GetItem(int Index) const;
    void SetItem(int Index, const TMedicalDataTypeTheme* Value);
    // The theme of that ID (exactly) anywhere in MedicalDataTypeCatalog()'s theme tree, a theme
    // before its children; null for none.
    TMedicalDataTypeTheme* MedicalDataTypeThemeOfID(const AnsiString& aID) const;
};

class TMedicalDataTypeCatalog : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString CatalogName READ CatalogName WRITE SetCatalogName)
    Q_PROPERTY(korvanta::TMedicalDataTypes* MedicalDataTypes READ MedicalDataTypes)
    Q_PROPERTY(korvanta::TMedicalDataTypeThemes* MedicalDataTypeThemes READ MedicalDataTypeThemes)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(int PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(int PlaceHolder4 READ PlaceHolder4 WRITE SetPlaceHolder4)

    // Content types name the catalogue by this text.
    KORVANTA_STORED_FIELD(AnsiString, CatalogName, "Medical Catalog")
    KORVANTA_STORED_FIELD(int, PlaceHolder1, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder2, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder3, 0)
    KORVANTA_STORED_FIELD(int, PlaceHolder4, 0)

public:
    explicit TMedicalDataTypeCatalog(QObject* Parent = nullptr);
    ~TMedicalDataTypeCatalog() override;

    TMedicalDataTypes* MedicalDataTypes() const { return FMedicalDataTypes; }
    // The root themes.
    TMedicalDataTypeThemes* MedicalDataTypeThemes() const { return FMedicalDataTypeThemes; }

    TMedicalDataType* MedicalDataTypeOfObjectID(const AnsiString& ObjectID) const {
        return FMedicalDataTypes->MedicalDataTypeOfObjectID(ObjectID);
    }
    // Data types of that ObjectID (case ignored), without the one whose ID is IgnoreID when given.
    int CountOfObjectIDs(const AnsiString& ObjectID, const AnsiString& IgnoreID) const;
    // Themes at every depth.
    int MedicalDataTypeThemesCount() const;

private:
    TMedicalDataTypes* FMedicalDataTypes;
    TMedicalDataTypeThemes* FMedicalDataTypeThemes;
};

// The program-wide catalogue, empty at start.
TMedicalDataTypeCatalog& MedicalDataTypeCatalog();

// Loads the program-wide catalogue from FileName (a missing or bad file leaves it as the loader
// does), then an empty name becomes "Medizinischer Datentyp-Katalog" and an empty theme tree gets
// the root themes "Medikamente" and "Abrechnung".
void LoadMedicalDataTypeCatalog(const QString& FileName);

// Display texts ("Ganzzahl", "Links stehende Leerzeichen löschen" ...); the reverse compares case
// ignored by the locale and gives the first value for no match. The items texts join all by ";".
QString DataKindToText(TDataKind Kind);
TDataKind TextToDataKind(const QString& Text);
QString DataKindItemsText();
QString TrimModeToText(TTrimMode Mode);
TTrimMode TextToTrimMode(const QString& Text);
QString TrimModeItemsText();

// The outcome of checking a field's text against a data type.
struct TMedicalValueCheck {
    // Empty when the value is valid, else the message ("Wert zu klein(20)!").
    QString Message;
    // The text the field is to hold from now on; WriteBack false leaves the field as it is.
    QString Text;
    bool WriteBack = false;

    bool IsValid() const { return Message.isEmpty(); }
};

// Checks Text against DataType by its trim mode, kind, length and limits in the program's format
// settings. A right trim is written back even when the value fails; a left or total trim and a
// capital first letter only when it passes. A null data type passes unchanged.
TMedicalValueCheck CheckMedicalValue(const TMedicalDataType* DataType, const QString& Text);

} // namespace korvanta
