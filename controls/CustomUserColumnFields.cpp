/*
 * Turns the stored texts of a row into shown texts and typed texts into stored ones, guided by a
 * list of column definitions. Row and definitions meet only through the index: value i follows the
 * rules of field i. ConvertInputStringToSaveString gives the form that PutValue expects, and
 * GetValue makes the shown text from what was stored. DisplayValues, EnterValues, IncDecInteger
 * and FillDefaultValues work through GetValue and PutValue, so the range check, the change event
 * and the error handling sit in those two. The XML output holds the definitions, not the row
 * values.
 */
#include "CustomUserColumnFields.h"

#include "core/ComponentCore.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QMetaObject>

namespace korvanta {

namespace {

constexpr int kEnterKey = 13;

// Throws instead of falling back to 0, so that GetValue can report a stored text that is no
// number.
double readFloat(const QString& Text) {
    double value = 0;
    if (!TryStrToFloat(Text, value, FormatSettings()))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return value;
}

// The stored forms of numbers: up to 10 decimals, trailing zeros and separator dropped.
QString storedNumber(double Value) {
    return FloatToStrDecimals(10, 10, true, Value);
}

} // namespace

// The texts stand in the order of TUserColumnFieldType. A type added there needs its text at the
// same place here, or the later texts name the wrong types.
const QStringList& UserColumnFieldTypeTexts() {
    static const QStringList texts{QStringLiteral("(nicht definiert)"),
                                   QStringLiteral("Text"),
                                   QStringLiteral("Ganzzahl"),
                                   QStringLiteral("Dezimalzahl"),
                                   QStringLiteral("Währung"),
                                   QStringLiteral("Ja-Nein"),
                                   QStringLiteral("Datum"),
                                   QStringLiteral("Uhrzeit"),
                                   QStringLiteral("Auflistung"),
                                   QStringLiteral("Bild")};
    return texts;
}

const QStringList& CellHelpComponentTexts() {
    static const QStringList texts{QStringLiteral("keine"),   QStringLiteral("Datum"),
                                   QStringLiteral("Zahl"),    QStringLiteral("Konten"),
                                   QStringLiteral("Manuell"), QStringLiteral("Adressen")};
    return texts;
}

// ---- TUserColumnValue(s) -------------------------------------------------------------------------

TUserColumnValues* TUserColumnValue::Parent() const {
    // Null for a value that is in no list or in a list of another class.
    return qobject_cast<TUserColumnValues*>(Collection());
}

TUserColumnValues::TUserColumnValues(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserColumnValue>()), FOwner(AOwner) {}

// The cast holds because the constructor fixes TUserColumnValue as the item class; the other lists
// here follow the same pattern.
TUserColumnValue* TUserColumnValues::Add() {
    return static_cast<TUserColumnValue*>(TStreamableCollection::Add());
}

TUserColumnValue* TUserColumnValues::Items(int Index) const {
    return static_cast<TUserColumnValue*>(TStreamableCollection::Items(Index));
}

void TUserColumnValues::SetItem(int Index, const TUserColumnValue* Value) {
    Items(Index)->Assign(Value);
}

// Joins the stored texts without looking at the definitions: "a" and "b" give "a|b|".
// DisplayValues is the counterpart for shown texts and drops the last delimiter.
QString TUserColumnValues::ToString(const QString& Delimiter) const {
    const QString delimiter = Delimiter.isEmpty() ? QStringLiteral("|") : Delimiter;
    QString result;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->ColumnValue() + delimiter;
    return result;
}

// ---- TUserItem(s) --------------------------------------------------------------------------------

TUserItems* TUserItem::Parent() const {
    return qobject_cast<TUserItems*>(Collection());
}

TUserItems::TUserItems(QObject* AOwner) : TVisibleCollection(TItemClass::Of<TUserItem>(), AOwner) {}

TUserItem* TUserItems::Add() {
    return static_cast<TUserItem*>(TVisibleCollection::Add());
}

TUserItem* TUserItems::Items(int Index) const {
    return static_cast<TUserItem*>(TVisibleCollection::Items(Index));
}

void TUserItems::SetItem(int Index, const TUserItem* Value) {
    Items(Index)->Assign(Value);
}

// An unknown ID gives an empty text, so GetValue shows an empty cell for a value whose entry has
// gone from the pick list.
QString TUserItems::ItemTextOfID(const QString& aID) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->ID().toQString() == aID)
            return Items(i)->ItemText();
    }
    return {};
}

// An item "Rot" with the ID 7 and image 2 adds "Rot|7|2;".
QString TUserItems::ToString() const {
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const TUserItem* item = Items(i);
        result += item->ItemText() + u'|' + item->ID().toQString() + u'|' +
                  QString::number(item->ImageIndex()) + u';';
    }
    return result;
}

// ---- TCustomUserColumnField ----------------------------------------------------------------------

TCustomUserColumnField::TCustomUserColumnField(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FGUID(CreateGUIDHex().toQString()),
      FUserItems(new TUserItems(this)) {
    // The lambda holds a plain pointer to the field, so the pick list must not raise OnChange once
    // the field is gone.
    FUserItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TCustomUserColumnFields* TCustomUserColumnField::Parent() const {
    return qobject_cast<TCustomUserColumnFields*>(Collection());
}

// GUID, CellHelpComponent, Width_weg and the pick list are not written. Two element names differ
// from their properties: FieldType stands for UserColumnFieldType and ShowIfNonZerro for
// ShowOnlyNonZerro.
bool TCustomUserColumnField::ToXML(TXMLNode* XMLParentNode) const {
    TXMLNode& node = *TXMLNode::Create(*XMLParentNode, AnsiString("UserField"));
    const auto text = [&node](const char* Name, const QString& Value) {
        TXMLNode::Create(node, AnsiString(Name), AnsiString(Value));
    };
    // Also used for enumerations, which go out as ordinals; reordering an enumeration would change
    // the meaning of XML already written.
    const auto number = [&node](const char* Name, int Value) {
        TXMLNode::Create(node, AnsiString(Name), qint32(Value));
    };
    const auto flag = [&node](const char* Name, bool Value) {
        TXMLNode::Create(node, AnsiString(Name), Value);
    };
    text("Name", Name());
    text("Description", Description());
    number("FieldType", UserColumnFieldType());
    flag("ShowInList", ShowInList());
    flag("ShowInForm", ShowInForm());
    number("Alignment", int(Alignment()));
    flag("Disabled", Disabled());
    flag("ReadOnly", ReadOnly());
    flag("NoSort", NoSort());
    number("TabOrder", TabOrder());
    number("ColumnWidht", ColumnWidht());
    number("ColumnPosition", ColumnPosition());
    text("DefaultValue", DefaultValue());
    flag("CanGrouping", CanGrouping());
    text("DisplayFormat", DisplayFormat());
    flag("ShowIfNonZerro", ShowOnlyNonZerro());
    flag("ShowSum", ShowSum());
    return true;
}

// ---- TCustomUserColumnFields ---------------------------------------------------------------------

TCustomUserColumnFields::TCustomUserColumnFields(TItemClass ItemClass, QObject* parent)
    : TStreamableCollection(ItemClass, parent) {}

TCustomUserColumnField* TCustomUserColumnFields::Add() {
    return static_cast<TCustomUserColumnField*>(TStreamableCollection::Add());
}

TCustomUserColumnField* TCustomUserColumnFields::Items(int Index) const {
    return static_cast<TCustomUserColumnField*>(TStreamableCollection::Items(Index));
}

void TCustomUserColumnFields::SetItem(int Index, const TCustomUserColumnField* Value) {
    Items(Index)->Assign(Value);
}

// OnBeforeDelete can still read the field at Index; OnAfterDelete gets only the list, because
// Index by then means the next field or none. Row values are not touched here, although the later
// fields move down by one, so whoever holds rows has to drop their value at Index as well.
void TCustomUserColumnFields::DeleteAndFire(int Index) {
    if (OnBeforeDelete)
        OnBeforeDelete(this, Index);
    Delete(Index);
    if (OnAfterDelete)
        OnAfterDelete(this);
}

// The first match wins. An empty aName finds the first field without a name, whereas
// CheckFieldName refuses empty names.
int TCustomUserColumnFields::IndexOfName(const QString& aName) const {
    const QString name = AnsiUpperCase(aName);
    for (int i = 0; i < Count(); ++i) {
        if (AnsiUpperCase(Items(i)->Name()) == name)
            return i;
    }
    return -1;
}

// The field counts itself, so it has to be in the list already: a field outside it with an unused
// name counts 0 and gets false.
bool TCustomUserColumnFields::CheckFieldName(const TCustomUserColumnField* aUserColumnField) const {
    if (aUserColumnField->Name().isEmpty())
        return false;
    const QString name = AnsiUpperCase(aUserColumnField->Name());
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (AnsiUpperCase(Items(i)->Name()) == name)
            ++count;
    }
    return count == 1;
}

bool TCustomUserColumnFields::CheckRange(const TUserColumnValues* UserColumnValues, int Index) const {
    return UserColumnValues && Index >= 0 && Index < UserColumnValues->Count();
}

QString TCustomUserColumnFields::GetValue(const TUserColumnValues* UserColumnValues, int Index) const {
    if (!CheckRange(UserColumnValues, Index))
        return {};
    QString result = UserColumnValues->Items(Index)->ColumnValue();
    // A value beyond the last field has no rules and comes back as stored. An empty one returns
    // here too, so it is never reported as an unreadable number.
    if (Index >= Count() || result.isEmpty())
        return result;
    const TCustomUserColumnField* field = Items(Index);
    try {
        switch (field->UserColumnFieldType()) {
        case uftInteger:
        case uftFloat:
            if (!field->DisplayFormat().isEmpty())
                result = FormatFloat(field->DisplayFormat(), readFloat(result));
            // The test reads the text as already formatted, so rounding counts: 0.004 under the
            // format "0.00" has become a zero and is hidden.
            if (field->ShowOnlyNonZerro() && readFloat(result) == 0)
                result.clear();
            break;
        case uftCombo:
            result = field->UserItems()->ItemTextOfID(result);
            break;
        // Currency amounts, yes/no words, dates and times need nothing more, because
        // ConvertInputStringToSaveString gave them their final text before they were stored.
        default:
            break;
        }
    } catch (const Exception& E) {
        // If the stored text did not read as a number, result still holds it unchanged, and that
        // is what the cell shows.
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TUserColumnFields.GetValue... ") + E.Message());
    } catch (...) {
    }
    return result;
}

void TCustomUserColumnFields::PutValue(int UnknownIndex, TUserColumnValues* UserColumnValues, int Index,
                                       const QString& Value) {
    // Hosts without a current row (a grid with no row selected) pass none.
    if (!UserColumnValues)
        return;
    try {
        // A row may be shorter than the field list. Storing at index 3 in a row of one value first
        // adds three empty ones.
        while (UserColumnValues->Count() <= Index)
            UserColumnValues->Add();
        // After the loop only a negative Index can fail here; the loop adds nothing for it.
        if (!CheckRange(UserColumnValues, Index))
            return;
        QString newValue = Value;
        bool canChange = true;
        // The handler may change newValue and clear canChange. The row has grown by now, so after
        // a veto the added values stay in it, empty.
        if (OnChangeUserFieldValue)
            OnChangeUserFieldValue(UnknownIndex, Index, newValue, canChange);
        if (canChange)
            UserColumnValues->Items(Index)->SetColumnValue(newValue);
    } catch (...) {
        SignalBeep();
    }
}

// The row must not be null here: its count is read before GetValue could check it.
QString TCustomUserColumnFields::DisplayValues(const TUserColumnValues* UserColumnValues,
                                               QChar Delimiter) const {
    QString result;
    for (int i = 0; i < UserColumnValues->Count(); ++i)
        result += GetValue(UserColumnValues, i) + Delimiter;
    // Only the delimiter after the last value goes. The values "5" and "" first give "5;;" and
    // then "5;", so an empty last value still shows as a part.
    result.chop(result.isEmpty() ? 0 : 1);
    return result;
}

// The parts are stored without conversion and so must be in stored form. "1;;3" split at ";" also
// overwrites value 1 with an empty text, and an empty Values still has one part, which clears
// value 0. Values past the last part stay as they are. The change handler gets -1 as UnknownIndex.
void TCustomUserColumnFields::EnterValues(TUserColumnValues* UserColumnValues, const QString& Values,
                                          QChar Delimiter) {
    const QStringList parts = Values.split(Delimiter);
    for (int i = 0; i < parts.size(); ++i)
        PutValue(-1, UserColumnValues, i, parts[i]);
}

void TCustomUserColumnFields::IncDecInteger(TUserColumnValues* UserColumnValues, int UnknownIndex, int Index,
                                            QObject* aTv, QChar Key) {
    // A text that reads as no integer counts as 0, so an empty cell becomes 1 with "+" and -1 with
    // any other key.
    const int value = StrToLongDef(GetValue(UserColumnValues, Index), 0) + (Key == u'+' ? 1 : -1);
    PutValue(UnknownIndex, UserColumnValues, Index, LongToStr(value));
    if (aTv) {
        // A tree is a scroll area: its rows are painted by the viewport.
        QObject* viewport =
            aTv->findChild<QObject*>(QStringLiteral("qt_scrollarea_viewport"), Qt::FindDirectChildrenOnly);
        // Called by name because aTv is known here only as a QObject; update is a slot of QWidget.
        QMetaObject::invokeMethod(viewport ? viewport : aTv, "update");
    }
}

QString TCustomUserColumnFields::ConvertInputStringToSaveString(int Index, const QString& InputString) const {
    const TCustomUserColumnField* field = Items(Index);
    const QString& format = field->DisplayFormat();
    double value = 0;
    switch (field->UserColumnFieldType()) {
    case uftFloat:
        // Empty or unreadable input is stored as zero, here and for currency. With a decimal
        // comma, "1,50" is stored as "1,5".
        return storedNumber(StrToFloatDefEx(InputString, 0));
    case uftCurrency:
        return storedNumber(StrToMoneyDef(InputString, 0));
    case uftBoolean: {
        // Only the first character decides: "ja", "Yes" and "1" give JaWord, anything else and an
        // empty input give NeinWord. The empty case is split off because at(0) needs a character.
        const QChar first = InputString.isEmpty() ? QChar() : UpperCase(InputString.left(1)).at(0);
        return first == u'1' || first == u'J' || first == u'Y' ? JaWord : NeinWord;
    }
    case uftDate:
        if (InputString.isEmpty())
            return {};
        // With a display format the date is stored already formatted, since GetValue shows dates
        // as stored. InsertDotInDate prepares the input only when there is no format. Input that
        // is no date is stored as an empty text.
        if (!format.isEmpty())
            return TryStrToDate(InputString, value) ? FormatDateTime(format, value) : QString();
        return TryStrToDate(InsertDotInDate(InputString), value) ? DateToStr(value) : QString();
    case uftTime:
        if (InputString.isEmpty() || !TryStrToTime(InputString, value))
            return {};
        return format.isEmpty() ? TimeToStr(value) : FormatDateTime(format, value);
    // Integers pass through as typed too; one that does not read is noticed only when GetValue has
    // to format it or test it for zero.
    default:
        return InputString;
    }
}

// Fields without a default keep the value they have. If only field 2 has one, an empty row grows
// to three values, the first two empty. Each default passes through PutValue, so
// OnChangeUserFieldValue can replace or veto it.
void TCustomUserColumnFields::FillDefaultValues(int UnknownIndex, TUserColumnValues* UserColumnValues) {
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i)->DefaultValue().isEmpty())
            PutValue(UnknownIndex, UserColumnValues, i, Items(i)->DefaultValue());
    }
}

// The range is checked first because Items() raises an error for an index outside the list.
TCellHelpComponent TCustomUserColumnFields::GetCellHelpComponent(int aCol) const {
    return aCol >= 0 && aCol < Count() ? Items(aCol)->CellHelpComponent() : chcNone;
}

void TCustomUserColumnFields::OnUserFieldsOnKeyDown(QObject* Sender, quint16& Key, int Shift) {
    Q_UNUSED(Shift);
    if (Key != kEnterKey)
        return;
    // Cleared before the checks below, so Enter is consumed whatever the sender is.
    Key = 0;
    // The edit is recognised by class name and cleared through its "Text" property, so this code
    // needs no widget header. inherits() accepts derived classes as well.
    if (!Sender || !Sender->inherits("korvanta::TEdit"))
        return;
    const ComponentCore* edit = AsComponent(Sender);
    const auto* field = edit ? qobject_cast<TCustomUserColumnField*>(edit->TagObject()) : nullptr;
    if (field && field->CellHelpComponent() == chcAccountList)
        Sender->setProperty("Text", QString());
}

// A click gives the sender the focus. setFocus is a QWidget slot, called by name since Sender is a
// plain QObject.
void TCustomUserColumnFields::OnUserFieldsOnMouseDown(QObject* Sender, int Button, int Shift, int X, int Y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Sender)
        QMetaObject::invokeMethod(Sender, "setFocus");
}

// The elements follow the list order, which is also the order of a row's values.
bool TCustomUserColumnFields::ToXML(TXMLNode* XMLParentNode) const {
    TXMLNode& node = *TXMLNode::Create(*XMLParentNode, AnsiString("UserFields"));
    for (int i = 0; i < Count(); ++i)
        Items(i)->ToXML(&node);
    return true;
}

} // namespace korvanta
