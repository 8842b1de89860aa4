// The script objects "userfields" and "userfield" of a grid's columns.
#include "holders/UserFieldsClas.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/FormMemberResult.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <algorithm>
#include <iterator>

namespace korvanta {

namespace {

// Passed as the delimiter set to each member word read here, so in "userfields.delete(3)" the word
// ends at "(" and the index is left for the argument reader.
constexpr QStringView userFieldMemberDelimiters = u" )([+-*/,=<>:.^";

// A new member needs an entry here, a row in userFieldMembers and a case in both
// InterPrGetPropertyEx and InterPrSetPropertyEx.
enum class TUserFieldMember {
    Value,
    AsString,
    AsDateTime,
    AsDouble,
    AsInteger,
    AsBoolean,
    Name,
    Description,
    GUID,
    DisplayFormat,
    Type,
    Alignment,
    ShowInList,
    ShowInForm,
    ReadOnly,
    Enabled,
    WantSort,
};

struct TUserFieldMemberRow {
    TKeyword Keyword;
    TUserFieldMember Member;
    // The type reported to the interpreter before the member is evaluated; it is fixed per member
    // and does not look at the column's own type.
    TVariableTyp Typ;
};

// Ties each script word to its member. Dates travel as text, so "asdatetime" is vtText, while
// "type" and "alignment" are vtZahl because scripts see those enums as plain numbers.
constexpr TUserFieldMemberRow userFieldMembers[] = {
    {TKeyword::kw_name, TUserFieldMember::Name, vtText},
    {TKeyword::kw_description, TUserFieldMember::Description, vtText},
    {TKeyword::kw_guid, TUserFieldMember::GUID, vtText},
    {TKeyword::kw_value, TUserFieldMember::Value, vtText},
    {TKeyword::kw_asstring, TUserFieldMember::AsString, vtText},
    {TKeyword::kw_asdatetime, TUserFieldMember::AsDateTime, vtText},
    {TKeyword::kw_displayformat, TUserFieldMember::DisplayFormat, vtText},
    {TKeyword::kw_type, TUserFieldMember::Type, vtZahl},
    {TKeyword::kw_alignment, TUserFieldMember::Alignment, vtZahl},
    {TKeyword::kw_asinteger, TUserFieldMember::AsInteger, vtZahl},
    {TKeyword::kw_asdouble, TUserFieldMember::AsDouble, vtZahl},
    {TKeyword::kw_showinlist, TUserFieldMember::ShowInList, vtBool},
    {TKeyword::kw_showinform, TUserFieldMember::ShowInForm, vtBool},
    {TKeyword::kw_enabled, TUserFieldMember::Enabled, vtBool},
    {TKeyword::kw_readonly, TUserFieldMember::ReadOnly, vtBool},
    {TKeyword::kw_wantsort, TUserFieldMember::WantSort, vtBool},
    {TKeyword::kw_asboolean, TUserFieldMember::AsBoolean, vtBool},
};

// The member word read; raises 48 with the word for any other.
const TUserFieldMemberRow& readUserFieldMember(TInterPr& I) {
    const QString word = InterPrReadUpperWord(I, userFieldMemberDelimiters);
    const auto* row =
        std::find_if(std::begin(userFieldMembers), std::end(userFieldMembers),
                     [&](const TUserFieldMemberRow& Row) { return IsKeyword(word, Row.Keyword); });
    // Has to come before the dereference below, since a word without a row leaves the search at
    // the end of the table.
    if (row == std::end(userFieldMembers))
        RaiseUnknownProperty(word);
    // The row lives in the constant table, so a reference or pointer to it stays valid after the
    // call; TUserFieldAccess relies on that.
    return *row;
}

// "(" index ")" "." member of "userfield"; an index outside the list raises ErrorNumber.
struct TUserFieldAccess {
    // Points at the list's own column, so the setter changes the grid's column directly and
    // nothing here frees it.
    TUserColumnField* Field;
    int Index;
    const TUserFieldMemberRow* Member;
};

// Shared by reading and writing, which differ only in the error number they pass: 31 for a read,
// 12 for a write. The script text is consumed in the order index, dot, member.
TUserFieldAccess readUserFieldAccess(TInterPr& I, const TUserColumnFields& Fields, int ErrorNumber) {
    if (InterPrReadNextChar(I) != u'(')
        RaiseOpenParenExpected();
    const int index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    // Columns count from 0: with 3 columns, 0 to 2 pass and 3 raises with "3" as its text. The
    // check must precede GetItem below.
    if (index < 0 || index >= Fields.Count())
        throw EInterRun(ErrorNumber, {QString::number(index)});
    InterPrExpectDot(I);
    // Braced values are evaluated from left to right, so the column is fetched before the member
    // word is read; an unknown word raises from inside this line.
    return {Fields.GetItem(index), index, &readUserFieldMember(I)};
}

// Only the word "Ja", in upper or lower case, counts as true; an empty text, "Nein" or "1" is
// false.
bool userFieldIsJa(const QString& Value) {
    return UpperCase(Value) == QLatin1String("JA");
}

// The writing side of userFieldIsJa: Booleans are kept in the row as words, not as 0 and 1.
QString userFieldJaNein(bool Value) {
    return Value ? JaWord : NeinWord;
}

// A number as stored: up to 10 decimals, trailing zeros and separator gone.
QString userFieldStoredFloat(double Value) {
    return FloatToStrDecimals(10, 10, true, Value);
}

// Turns stored text into a value of the column's own type for "value". Text that is no number
// gives 0 in the three number types, so an empty cell reads as 0 there; dates, times and pick
// lists stay text.
QVariant userFieldTypedValue(const TUserColumnField& Field, const QString& Value) {
    switch (Field.UserColumnFieldType()) {
    case uftInteger:
        return StrToLongDef(Value, 0);
    case uftFloat:
        return StrToFloatDefEx(Value, 0);
    case uftCurrency:
        return StrToMoneyDef(Value, 0);
    case uftBoolean:
        return userFieldIsJa(Value);
    default:
        return Value;
    }
}

} // namespace

// A look-ahead: it reads the member only to tell the interpreter its type, name and index, then
// puts the reading position back so that the later get or set parses the same text again. Other
// words leave Exists false with nothing read.
void TUserColumnFields::InterPrIfPropertyExist(TInterPr& aP, TAppContr& AWC, const QString& aProp1,
                                               bool& Exists) const {
    Exists = false;
    const bool isList = IsKeyword(aProp1, TKeyword::kw_userfields);
    if (!isList && !IsKeyword(aProp1, TKeyword::kw_userfield))
        return;
    // Both position values are saved before the first read, at the point just behind the object
    // word, which is where the get and set methods expect to start.
    const int S = aP.S;
    const int Z = aP.Z;
    const QChar next = InterPrReadNextChar(aP);
    if (next == u'.') {
        InterPrExpectDot(aP);
        const QString word = InterPrReadUpperWord(aP, userFieldMemberDelimiters);
        // "add" counts as a number because it can be used in an expression, where
        // InterPrGetPropertyItemsEx supplies the result; "delete" gives no value and is a
        // procedure.
        if (IsKeyword(word, TKeyword::kw_add) || IsKeyword(word, TKeyword::kw_count))
            AWC.PropTyp = vtZahl;
        else if (IsKeyword(word, TKeyword::kw_delete))
            AWC.PropTyp = vtProc;
        else
            RaiseUnknownProperty(word);
        AWC.Prop = word;
    } else if (next == u'(') {
        // The index is only noted here. Its range is checked when readUserFieldAccess parses it
        // again, so an index outside the list still gets a type at this stage.
        AWC.aInteger = InterPrNumberToInteger(InterPrNumberArgOnly(aP));
        InterPrExpectDot(aP);
        const TUserFieldMemberRow& member = readUserFieldMember(aP);
        AWC.PropTyp = member.Typ;
        // Takes the keyword's spelling from the table, not the word as read from the script.
        AWC.Prop = KeywordValue(member.Keyword);
    } else {
        RaiseItemIndexSyntaxError();
    }
    AWC.Name = aProp1;
    // Without this reset the get or set that follows would start behind the member word and miss
    // its index.
    aP.S = S;
    aP.Z = Z;
    Exists = true;
}

// Wraps InterPrGetPropertyEx for callers that want an interpreter result; R is left untouched when
// the word is not "userfield".
void TUserColumnFields::InterPrGetProperty(TInterPr& aP, TFuncTyp& R, const QString& aProp1, bool& Exists,
                                           const TUserColumnValues* UserColumnValues) const {
    QVariant value;
    Exists = InterPrGetPropertyEx(aP, value, aProp1, UserColumnValues);
    if (Exists)
        InterPrSetVariantResult(aP, value, R);
}

// Reads one member of one column. The members from "value" to "asboolean" come from the row passed
// in, the others from the column itself, so those do not depend on the row.
bool TUserColumnFields::InterPrGetPropertyEx(TInterPr& aP, QVariant& VariantResult, const QString& aProp1,
                                             const TUserColumnValues* UserColumnValues) const {
    // Returns before any script text is consumed, so the caller can still try the word elsewhere.
    if (!IsKeyword(aProp1, TKeyword::kw_userfield))
        return false;
    const TUserFieldAccess access = readUserFieldAccess(aP, *this, 31);
    const TUserColumnField& field = *access.Field;
    switch (access.Member->Member) {
    case TUserFieldMember::Value:
        // The one member whose result type follows the column. With "Ja" stored in a Boolean
        // column, "value" gives true, "asstring" gives "Ja" and "asinteger" gives 0.
        VariantResult = userFieldTypedValue(field, GetValue(UserColumnValues, access.Index));
        break;
    case TUserFieldMember::AsString:
    case TUserFieldMember::AsDateTime:
        VariantResult = GetValue(UserColumnValues, access.Index);
        break;
    case TUserFieldMember::AsDouble:
        VariantResult = StrToFloatDefEx(GetValue(UserColumnValues, access.Index), 0);
        break;
    case TUserFieldMember::AsInteger:
        VariantResult = StrToLongDef(GetValue(UserColumnValues, access.Index), 0);
        break;
    case TUserFieldMember::AsBoolean:
        VariantResult = userFieldIsJa(GetValue(UserColumnValues, access.Index));
        break;
    case TUserFieldMember::Name:
        VariantResult = field.Name();
        break;
    case TUserFieldMember::Description:
        VariantResult = field.Description();
        break;
    case TUserFieldMember::GUID:
        VariantResult = field.GUID();
        break;
    case TUserFieldMember::DisplayFormat:
        VariantResult = field.DisplayFormat();
        break;
    case TUserFieldMember::Type:
        VariantResult = int(field.UserColumnFieldType());
        break;
    case TUserFieldMember::Alignment:
        VariantResult = int(field.Alignment());
        break;
    case TUserFieldMember::ShowInList:
        VariantResult = field.ShowInList();
        break;
    case TUserFieldMember::ShowInForm:
        VariantResult = field.ShowInForm();
        break;
    case TUserFieldMember::ReadOnly:
        VariantResult = field.ReadOnly();
        break;
    case TUserFieldMember::Enabled:
        // The column keeps the opposite flag, so the sense is turned here and again in the setter;
        // change both together. "wantsort" and NoSort work the same way.
        VariantResult = !field.Disabled();
        break;
    case TUserFieldMember::WantSort:
        VariantResult = !field.NoSort();
        break;
    }
    return true;
}

void TUserColumnFields::InterPrGetPropertyItems(TInterPr& aP, TFuncTyp& R, const QString& aProp1,
                                                bool& Exists) {
    QVariant value;
    Exists = InterPrGetPropertyItemsEx(aP, value, aProp1);
    if (Exists)
        InterPrSetVariantResult(aP, value, R);
}

// Answers "userfields.count" and "userfields.add". It is not const because reading "add" appends a
// column: each evaluation of the expression adds another one.
bool TUserColumnFields::InterPrGetPropertyItemsEx(TInterPr& aP, QVariant& VariantResult,
                                                  const QString& aProp1) {
    if (!IsKeyword(aProp1, TKeyword::kw_userfields))
        return false;
    InterPrExpectDot(aP);
    const QString word = InterPrReadUpperWord(aP, userFieldMemberDelimiters);
    // "delete" is not accepted here since it has no value; as a statement it goes through
    // InterPrSetPropertyCollectionEx.
    if (IsKeyword(word, TKeyword::kw_count))
        VariantResult = Count();
    else if (IsKeyword(word, TKeyword::kw_add))
        VariantResult = AddWithDefaultsInt();
    else
        RaiseUnknownProperty(word);
    return true;
}

// Assigns to one member of one column. It does not check the object word, so the caller must
// already have recognised "userfield" and left the reader at the index.
void TUserColumnFields::InterPrSetPropertyEx(TInterPr& aP, int UnknownIndex,
                                             TUserColumnValues* UserColumnValues) {
    // The target is resolved before the assigned expression is evaluated, so a bad index or an
    // unknown member raises before that expression runs.
    const TUserFieldAccess access = readUserFieldAccess(aP, *this, 12);
    TUserColumnField& field = *access.Field;
    const auto readText = [&] {
        QString text;
        InterPrEvalString(aP, true, false, text);
        return text;
    };
    // Each change of a cell goes through PutValue with the caller's UnknownIndex passed on as it
    // came; the column settings further down bypass it and change the column object.
    const auto putValue = [&](const QString& Value) {
        PutValue(UnknownIndex, UserColumnValues, access.Index, Value);
    };
    switch (access.Member->Member) {
    case TUserFieldMember::Value:
        // The reverse of userFieldTypedValue: the expression is evaluated in the column's type and
        // then stored as text. A Boolean true is stored as the word "Ja", a float in the form of
        // userFieldStoredFloat.
        switch (field.UserColumnFieldType()) {
        case uftInteger:
            putValue(QString::number(InterPrEvalInteger(aP, true)));
            break;
        case uftFloat:
            putValue(userFieldStoredFloat(InterPrEvalNumber(aP, true)));
            break;
        case uftCurrency:
            // Unlike a float, an amount is formatted with 2 decimals and without the trimming of
            // trailing zeros.
            putValue(FloatToStrDecimals(10, 2, false, InterPrEvalNumber(aP, true)));
            break;
        case uftBoolean:
            putValue(userFieldJaNein(InterPrEvalBool(aP, true)));
            break;
        case uftString:
        case uftDate:
        case uftTime:
            // Dates and times are stored as the text the script supplies, with no conversion on
            // this path.
            putValue(readText());
            break;
        case uftNone:
        case uftCombo:
        case uftBitmap:
            // These column types take no assignment through "value", but "asstring" still stores a
            // text in them, because that case does not look at the type.
            RaiseUnknownProperty(KeywordValue(access.Member->Keyword));
        }
        break;
    case TUserFieldMember::AsString:
    case TUserFieldMember::AsDateTime:
        putValue(readText());
        break;
    case TUserFieldMember::AsDouble:
        putValue(userFieldStoredFloat(InterPrEvalNumber(aP, true)));
        break;
    case TUserFieldMember::AsInteger:
        putValue(QString::number(InterPrEvalInteger(aP, true)));
        break;
    case TUserFieldMember::AsBoolean:
        putValue(userFieldJaNein(InterPrEvalBool(aP, true)));
        break;
    case TUserFieldMember::Name:
        field.SetName(readText());
        break;
    case TUserFieldMember::Description:
        field.SetDescription(readText());
        break;
    case TUserFieldMember::DisplayFormat:
        field.SetDisplayFormat(readText());
        break;
    case TUserFieldMember::GUID:
        field.SetGUID(readText());
        break;
    case TUserFieldMember::Type:
        // Takes the same numbers that reading "type" returns. Only the column's type changes here;
        // cell texts already stored are not converted by this line.
        field.SetUserColumnFieldType(TUserColumnFieldType(InterPrEvalInteger(aP, true)));
        break;
    case TUserFieldMember::Alignment:
        field.SetAlignment(vcl::TAlignment(InterPrEvalInteger(aP, true)));
        break;
    case TUserFieldMember::ShowInList:
        field.SetShowInList(InterPrEvalBool(aP, true));
        break;
    case TUserFieldMember::ShowInForm:
        field.SetShowInForm(InterPrEvalBool(aP, true));
        break;
    case TUserFieldMember::ReadOnly:
        field.SetReadOnly(InterPrEvalBool(aP, true));
        break;
    case TUserFieldMember::Enabled:
        field.SetDisabled(!InterPrEvalBool(aP, true));
        break;
    case TUserFieldMember::WantSort:
        field.SetNoSort(!InterPrEvalBool(aP, true));
        break;
    }
}

// Handles the collection's statements, where no result is wanted: "userfields.add" and
// "userfields.delete(index)". Other words, "count" included, raise as unknown.
void TUserColumnFields::InterPrSetPropertyCollectionEx(TInterPr& aP) {
    InterPrExpectDot(aP);
    const QString word = InterPrReadUpperWord(aP, userFieldMemberDelimiters);
    if (IsKeyword(word, TKeyword::kw_add)) {
        AddWithDefaults();
    } else if (IsKeyword(word, TKeyword::kw_delete)) {
        const int index = InterPrNumberToInteger(InterPrNumberArgOnly(aP));
        // The list would raise its own error after the before-delete event had run.
        if (index < 0 || index >= Count())
            throw EInterRun(12, {QString::number(index)});
        DeleteAndFire(index);
    } else {
        RaiseUnknownProperty(word);
    }
}

} // namespace korvanta
