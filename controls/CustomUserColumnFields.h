#pragma once

#include "core/VclEnums.h"
#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The columns users give grids and forms of their own: field definitions (name, type, width,
// position, flags, display format, pick list) and the values of one row, one stored text per field,
// tied to the definitions only by position. The rules here turn a stored text into the text shown
// (GetValue) and a typed text into the text stored (ConvertInputStringToSaveString). No controls:
// the user-form model derives its lists from these classes and builds the controls.
//
// Main thread only.
namespace korvanta {

namespace UserColumnFields {
Q_NAMESPACE

// The data type of a column; ordinals are stored and the designer's type list follows this order.
enum TUserColumnFieldType : int {
    uftNone,
    uftString,
    uftInteger,
    uftFloat,
    uftCurrency,
    uftBoolean,
    uftDate,
    uftTime,
    uftCombo,
    uftBitmap
};
Q_ENUM_NS(TUserColumnFieldType)

// The drop-down help a grid or form offers in a column's cells.
enum TCellHelpComponent : int { chcNone, chcDate, chcNumber, chcAccountList, chcInterRun, chcContacts };
Q_ENUM_NS(TCellHelpComponent)

enum TUserColumnFieldsThema : int { ucftNone, ucftKonto, ucftDetailBuchung, ucftDefaultBuchung, ucftKontakt };
Q_ENUM_NS(TUserColumnFieldsThema)

} // namespace UserColumnFields

using namespace UserColumnFields;

// The display texts of the two enumerations, by ordinal.
const QStringList& UserColumnFieldTypeTexts();
const QStringList& CellHelpComponentTexts();

class TUserColumnValues;
class TUserItems;
class TCustomUserColumnFields;

// One stored value of a row. Stored after IntegerA: ColumnValue.
class TUserColumnValue : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString ColumnValue READ ColumnValue WRITE SetColumnValue)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    // The list that holds the value, when it is a TUserColumnValues.
    TUserColumnValues* Parent() const;

    KORVANTA_STORED_FIELD(QString, ColumnValue, {})
};

// The values of one row; value i belongs to field i of the definition list.
class TUserColumnValues : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TUserColumnValues(QObject* AOwner = nullptr);

    QObject* Owner() const { return FOwner; }
    TUserColumnValue* Add() override;
    TUserColumnValue* Items(int Index) const;
    void SetItem(int Index, const TUserColumnValue* Value);
    // Every ColumnValue followed by Delimiter ("|" for an empty one), the last one too.
    QString ToString(const QString& Delimiter) const;

private:
    QObject* FOwner;
};

// One entry of a pick list. Stored after the visible item's properties: ItemText.
class TUserItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString ItemText READ ItemText WRITE SetItemText)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    TUserItems* Parent() const;

    KORVANTA_STORED_FIELD(QString, ItemText, {})
};

// The pick list of a uftCombo field.
class TUserItems : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TUserItems(QObject* AOwner = nullptr);

    TUserItem* Add() override;
    TUserItem* Items(int Index) const;
    void SetItem(int Index, const TUserItem* Value);
    // ItemText of the first item whose ID equals aID exactly; empty when none does.
    QString ItemTextOfID(const QString& aID) const;
    // "ItemText|ID|ImageIndex;" per item, in order: the item list of a tree combo edit.
    QString ToString() const;
};

// One column definition. The published properties keep their stored order and spellings (user
// forms hold them). A field owns its pick list; a change in it is a change of the field.
class TCustomUserColumnField : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::UserColumnFields::TUserColumnFieldType UserColumnFieldType READ UserColumnFieldType
                   WRITE SetUserColumnFieldType)
    Q_PROPERTY(bool ShowInList READ ShowInList WRITE SetShowInList)
    Q_PROPERTY(bool ShowInForm READ ShowInForm WRITE SetShowInForm)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool Disabled READ Disabled WRITE SetDisabled)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool NoSort READ NoSort WRITE SetNoSort)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(QString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(int ColumnWidht READ ColumnWidht WRITE SetColumnWidht)
    Q_PROPERTY(int ColumnPosition READ ColumnPosition WRITE SetColumnPosition)
    Q_PROPERTY(QString DefaultValue READ DefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(korvanta::UserColumnFields::TCellHelpComponent CellHelpComponent READ CellHelpComponent WRITE
                   SetCellHelpComponent)
    Q_PROPERTY(bool CanGrouping READ CanGrouping WRITE SetCanGrouping)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool ShowOnlyNonZerro READ ShowOnlyNonZerro WRITE SetShowOnlyNonZerro)
    Q_PROPERTY(bool ShowSum READ ShowSum WRITE SetShowSum)
    Q_PROPERTY(korvanta::TUserItems* UserItems READ UserItems)
    Q_PROPERTY(int Width_weg READ Width_weg WRITE SetWidth_weg)

public:
    explicit TCustomUserColumnField(TSortableCollection* Collection = nullptr);

    // The list that holds the field, when it is a TCustomUserColumnFields.
    TCustomUserColumnFields* Parent() const;

    KORVANTA_STORED_FIELD(QString, Name, {})
    KORVANTA_STORED_FIELD(QString, Description, {})
    KORVANTA_STORED_FIELD(TUserColumnFieldType, UserColumnFieldType, uftNone)
    KORVANTA_STORED_FIELD(bool, ShowInList, true)
    KORVANTA_STORED_FIELD(bool, ShowInForm, true)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(bool, Disabled, false)
    KORVANTA_STORED_FIELD(bool, ReadOnly, false)
    KORVANTA_STORED_FIELD(bool, NoSort, false)
    KORVANTA_STORED_FIELD(int, TabOrder, 0)
    KORVANTA_STORED_FIELD(int, ColumnWidht, 90)
    KORVANTA_STORED_FIELD(int, ColumnPosition, 0)
    KORVANTA_STORED_FIELD(QString, DefaultValue, {})
    KORVANTA_STORED_FIELD(TCellHelpComponent, CellHelpComponent, chcNone)
    KORVANTA_STORED_FIELD(bool, CanGrouping, true)
    KORVANTA_STORED_FIELD(QString, DisplayFormat, {})
    KORVANTA_STORED_FIELD(bool, ShowOnlyNonZerro, false)
    KORVANTA_STORED_FIELD(bool, ShowSum, false)
    KORVANTA_STORED_FIELD(int, Width_weg, 90)

public:
    // Written directly, without a change notification.
    QString GUID() const { return FGUID; }
    void SetGUID(const QString& Value) { FGUID = Value; }
    TUserItems* UserItems() const { return FUserItems; }

    // Appends a "UserField" element with the field's properties under XMLParentNode.
    bool ToXML(TXMLNode* XMLParentNode) const;

private:
    QString FGUID;
    TUserItems* FUserItems;
};

// The definition list. The events that no operation here raises are for the derived list of the
// user-form model.
class TCustomUserColumnFields : public TStreamableCollection {
    Q_OBJECT

public:
    using TOnChangeUserFieldValue =
        std::function<void(int UnknownIndex, int Index, QString& NewValue, bool& CanChange)>;
    using TOnFieldIndex = std::function<void(TCustomUserColumnFields* Sender, int Index)>;
    using TOnFields = std::function<void(TCustomUserColumnFields* Sender)>;
    using TOnChangeName = std::function<void(TCustomUserColumnFields* Sender, int Index,
                                             const QString& OldName, const QString& NewName)>;
    using TOnChangeType = std::function<void(TCustomUserColumnFields* Sender, int Index,
                                             TUserColumnFieldType OldUserColumnFieldType,
                                             TUserColumnFieldType NewUserColumnFieldType)>;
    using TOnChangeDropDownList =
        std::function<void(TCustomUserColumnFields* Sender, int Index, TCellHelpComponent CellHelpComponent)>;
    using TOnFillDropDownList =
        std::function<void(TCustomUserColumnFields* Sender, int Index, int UnknownIndex, QString& List)>;
    using TOnFillDropDownListWithApplicationValues = std::function<void(
        TCustomUserColumnFields* Sender, int Index, QObject* aDynTvComboEdit, const QString& aID)>;

    // ItemClass must derive from TCustomUserColumnField.
    explicit TCustomUserColumnFields(TItemClass ItemClass = TItemClass::Of<TCustomUserColumnField>(),
                                     QObject* parent = nullptr);

    TOnChangeUserFieldValue OnChangeUserFieldValue;
    TOnFieldIndex OnNewField;
    TOnFieldIndex OnBeforeDelete;
    TOnChangeName OnChangeName;
    TOnChangeType OnChangeType;
    TOnFieldIndex OnChangeDisplayFormat;
    TOnFieldIndex OnChangeShowInList;
    TOnFieldIndex OnChangeShowInForm;
    TOnFieldIndex OnChangeAlignment;
    TOnFieldIndex OnChangeDisabled;
    TOnFieldIndex OnChangeReadOnly;
    TOnFields OnAfterDelete;
    TOnChangeDropDownList OnChangeDropDownList;
    TOnFillDropDownList OnFillDropDownList;
    TOnFillDropDownListWithApplicationValues OnFillDropDownListWithApplicationValues;

    TCustomUserColumnField* Add() override;
    // Raises EListError for an index outside the list.
    TCustomUserColumnField* Items(int Index) const;
    void SetItem(int Index, const TCustomUserColumnField* Value);
    // OnBeforeDelete, the deletion and its change notification, OnAfterDelete.
    void DeleteAndFire(int Index);

    // Names compare without case by the locale's letter rules.
    int IndexOfName(const QString& aName) const;
    // True when exactly one field of the list bears the field's name; false for an empty name.
    bool CheckFieldName(const TCustomUserColumnField* aUserColumnField) const;
    // 0 <= Index < the number of values (not of fields); false without a row.
    bool CheckRange(const TUserColumnValues* UserColumnValues, int Index) const;

    // The display text of value Index: numbers through the field's display format and hidden when
    // zero if asked, pick-list IDs as their item text, everything else as stored. Never raises: a
    // text that does not read is reported and comes back as far as it got.
    QString GetValue(const TUserColumnValues* UserColumnValues, int Index) const;
    // Stores Value (already in stored form) as value Index, the row growing to Index + 1 values;
    // OnChangeUserFieldValue may replace or veto it. Nothing without a row. Never raises: a
    // failure beeps.
    void PutValue(int UnknownIndex, TUserColumnValues* UserColumnValues, int Index, const QString& Value);
    // The display texts joined by Delimiter.
    QString DisplayValues(const TUserColumnValues* UserColumnValues, QChar Delimiter) const;
    // Part i of Values (split at Delimiter, empty parts kept) stored as value i.
    void EnterValues(TUserColumnValues* UserColumnValues, const QString& Values, QChar Delimiter);
    // Steps the integer shown in value Index up ("+") or down (any other key) and repaints aTv, a
    // tree widget, when given.
    void IncDecInteger(TUserColumnValues* UserColumnValues, int UnknownIndex, int Index, QObject* aTv,
                       QChar Key);
    // The typed text in the stored form of field Index, which must exist.
    QString ConvertInputStringToSaveString(int Index, const QString& InputString) const;
    // Every non-empty DefaultValue stored unconverted at its field's index.
    void FillDefaultValues(int UnknownIndex, TUserColumnValues* UserColumnValues);
    // chcNone for aCol outside the list.
    TCellHelpComponent GetCellHelpComponent(int aCol) const;

    // Handlers the user-form model gives the edits it builds for the fields. Enter is consumed; a
    // plain edit whose TagObject is a field with the account list as help is also cleared.
    void OnUserFieldsOnKeyDown(QObject* Sender, quint16& Key, int Shift);
    void OnUserFieldsOnMouseDown(QObject* Sender, int Button, int Shift, int X, int Y);

    // Appends "UserFields" with one "UserField" per field under XMLParentNode. Always true.
    bool ToXML(TXMLNode* XMLParentNode) const;
};

} // namespace korvanta
