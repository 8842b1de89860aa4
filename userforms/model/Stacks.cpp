/*
 * Keeps an ordered list of named text values and gives scripts access to it under the stack
 * keyword. Values are stored as text; the typed getters and setters convert on the way in and out
 * and all pass through GetS and PutS. The InterPr methods first check the object word, then find
 * the member in stackMembers, read its arguments from the interpreter's current position and call
 * the same methods C++ code uses. Reading moves that position, so arguments have to be read once
 * and in source order.
 */
#include "model/Stacks.h"

#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/FormMemberResult.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <algorithm>
#include <iterator>

namespace korvanta {

namespace {

const AnsiString StackCRLF("\r\n");

// What a member does, apart from how it is spelled: get and gets share one kind, as do put and
// puts, and list and tostring.
enum class TStackMemberKind {
    Count,
    Exists,
    GetI,
    GetD,
    GetS,
    GetB,
    List,
    IndexOfName,
    PutS,
    PutI,
    PutD,
    PutB,
    Clear,
    Delete,
};

// Typ also steers the interpreter calls: InterPrGetPropertyEx refuses vtProc rows, because they
// give no value.
struct TStackMember {
    TKeyword Keyword;
    TStackMemberKind Kind;
    // vtProc for the statement members.
    TVariableTyp Typ;
};

// A new row needs a case for its kind: in InterPrSetPropertyEx if it is vtProc, otherwise in
// readStackMember. Whole numbers and doubles both report vtZahl.
constexpr TStackMember stackMembers[] = {
    {TKeyword::kw_count, TStackMemberKind::Count, vtZahl},
    {TKeyword::kw_exists, TStackMemberKind::Exists, vtBool},
    {TKeyword::kw_geti, TStackMemberKind::GetI, vtZahl},
    {TKeyword::kw_getd, TStackMemberKind::GetD, vtZahl},
    {TKeyword::kw_get, TStackMemberKind::GetS, vtText},
    {TKeyword::kw_gets, TStackMemberKind::GetS, vtText},
    {TKeyword::kw_getb, TStackMemberKind::GetB, vtBool},
    {TKeyword::kw_list, TStackMemberKind::List, vtText},
    {TKeyword::kw_tostring, TStackMemberKind::List, vtText},
    {TKeyword::kw_indexofname, TStackMemberKind::IndexOfName, vtZahl},
    {TKeyword::kw_put, TStackMemberKind::PutS, vtProc},
    {TKeyword::kw_puts, TStackMemberKind::PutS, vtProc},
    {TKeyword::kw_puti, TStackMemberKind::PutI, vtProc},
    {TKeyword::kw_putd, TStackMemberKind::PutD, vtProc},
    {TKeyword::kw_putb, TStackMemberKind::PutB, vtProc},
    {TKeyword::kw_clear, TStackMemberKind::Clear, vtProc},
    {TKeyword::kw_delete, TStackMemberKind::Delete, vtProc},
};

struct TStackMemberLine {
    TKeyword Keyword;
    const char* Signature;
};

// As the code editor has always shown them, the stray ")" of the functions included.
constexpr TStackMemberLine stackMemberLines[] = {
    {TKeyword::kw_put, "|Procedure(Name, Value : String)"},
    {TKeyword::kw_puts, "|Procedure(Name, Value : String)"},
    {TKeyword::kw_puti, "|Procedure(Name : String; Value : Integer)"},
    {TKeyword::kw_putd, "|Procedure(Name : String; Value : Double)"},
    {TKeyword::kw_putb, "|Procedure(Name : String; Value : Boolean)"},
    {TKeyword::kw_get, "|Function(Name : String) : String)"},
    {TKeyword::kw_gets, "|Function(Name : String) : String)"},
    {TKeyword::kw_geti, "|Function(Name : String) : Integer)"},
    {TKeyword::kw_getd, "|Function(Name : String) : Double)"},
    {TKeyword::kw_getb, "|Function(Name : String) : Boolean)"},
    {TKeyword::kw_exists, "|Function(Name : String) : Boolean)"},
    {TKeyword::kw_list, "|Function(Delimiter : String) : String)"},
    {TKeyword::kw_delete, "|Procedure(Index : Integer)"},
    {TKeyword::kw_clear, "|Procedure"},
    {TKeyword::kw_indexofname, "|Function(Name : String) : Integer"},
};

// Characters that end a member word. "(" is among them, so the argument list does not become part
// of the name.
constexpr QStringView stackMemberDelimiters = u" )([+-*/,=<>:.^\t";

bool isStackObject(const QString& Value) {
    return IsKeyword(Value, TKeyword::kw_stack);
}

// The member behind "stack": AWC's when the interpreter has read it already, else read here.
const TStackMember& stackMember(TInterPr& I, const QString& Read) {
    // A word passed in has already been taken from the source together with its dot; reading again
    // would eat into the arguments.
    QString word = Read;
    if (word.isEmpty()) {
        InterPrExpectDot(I);
        word = InterPrReadUpperWord(I, stackMemberDelimiters);
    }
    const TStackMember* member =
        std::find_if(std::begin(stackMembers), std::end(stackMembers),
                     [&](const TStackMember& Row) { return IsKeyword(word, Row.Keyword); });
    // Unknown words end here as an error, so callers can rely on getting a row of the table.
    if (member == std::end(stackMembers))
        RaiseUnknownProperty(word);
    return *member;
}

AnsiString nameArgOnly(TInterPr& I) {
    return AnsiString(InterPrStringArgOnly(I));
}

// The value of a read member, its arguments read.
QVariant readStackMember(const TStacks& Stacks, TInterPr& I, TStackMemberKind Kind) {
    // Each case reads just the arguments its member takes, which leaves the interpreter behind the
    // call. Statement kinds fall to the default and give an invalid QVariant.
    switch (Kind) {
    case TStackMemberKind::Count:
        return Stacks.Count();
    case TStackMemberKind::Exists:
        return Stacks.Exists(nameArgOnly(I));
    case TStackMemberKind::GetI:
        return Stacks.GetI(nameArgOnly(I));
    case TStackMemberKind::GetD:
        return Stacks.GetD(nameArgOnly(I));
    case TStackMemberKind::GetS:
        return Stacks.GetS(nameArgOnly(I)).toQString();
    case TStackMemberKind::GetB:
        return Stacks.GetB(nameArgOnly(I));
    case TStackMemberKind::IndexOfName:
        return Stacks.IndexOfName(nameArgOnly(I));
    case TStackMemberKind::List: {
        // Both delimiters are optional. No parenthesis keeps both defaults, one argument replaces
        // only the value delimiter, and two replace both. With one argument the closing
        // parenthesis has to be checked separately.
        QString valueDelimiter = QStringLiteral(";");
        QString lineDelimiter = CRLF;
        if (InterPrReadNextChar(I) == u'(') {
            valueDelimiter = InterPrStringArgOpen(I);
            if (InterPrReadNextChar(I) == u',') {
                InterPrReadChar(I);
                lineDelimiter = InterPrStringArgLast(I);
            } else {
                InterPrExpectCloseParen(I);
            }
        }
        return Stacks.ToString(AnsiString(valueDelimiter), AnsiString(lineDelimiter)).toQString();
    }
    default:
        return {};
    }
}

} // namespace

// Null when the entry belongs to no collection or to one that is not a TStacks.
TStacks* TStack::Parent() const {
    return qobject_cast<TStacks*>(Collection());
}

// Naming TStack as the item class is what makes the static_casts in Add and GetItem valid.
TStacks::TStacks(QObject* Owner) : TStreamableCollection(TItemClass::Of<TStack>(), Owner) {}

TStack* TStacks::Add() {
    return static_cast<TStack*>(TStreamableCollection::Add());
}

TStack* TStacks::GetItem(int Index) const {
    return static_cast<TStack*>(Items(Index));
}

// Copies the content of Value into the entry already at Index; the entry object itself stays and
// Value is not taken over.
void TStacks::SetItem(int Index, const TStack* Value) {
    GetItem(Index)->Assign(Value);
}

void TStacks::Clear() {
    ClearAndChange();
}

void TStacks::Delete(int Index) {
    // A read-only entry stays in the list, and the caller gets no sign of it.
    if (GetItem(Index)->ReadOnly())
        return;
    TStreamableCollection::Delete(Index);
}

// Searches from the front, so of several entries with the same name only the first is found by
// name. Gives -1 when there is none.
int TStacks::IndexOfName(const AnsiString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(GetItem(i)->Name(), Name))
            return i;
    }
    return -1;
}

bool TStacks::Exists(const AnsiString& Name) const {
    return IndexOfName(Name) >= 0;
}

int TStacks::GetOrMakeNewIndex(const AnsiString& Name) {
    const int index = IndexOfName(Name);
    if (index >= 0)
        return index;
    // New entries go to the end, which makes Count() - 1 the index of the one just named.
    Add()->SetName(Name);
    return Count() - 1;
}

// The range check also catches the -1 of IndexOfName, so GetS and the typed getters give a value
// for an unknown name without a check of their own.
AnsiString TStacks::Get(int Index) const {
    return Index >= 0 && Index < Count() ? GetItem(Index)->Value() : AnsiString();
}

AnsiString TStacks::GetS(const AnsiString& Name) const {
    return Get(IndexOfName(Name));
}

// An unknown name gives empty text and so, like text that is no number, the default 0. Exists
// tells a missing entry from a stored 0.
int TStacks::GetI(const AnsiString& Name) const {
    return StrToLongDef(GetS(Name).toQString(), 0);
}

double TStacks::GetD(const AnsiString& Name) const {
    return StrToFloatDefEx(GetS(Name).toQString(), 0);
}

// Only the exact text "1", as PutB writes it, counts as true; a stored "True" reads as false.
bool TStacks::GetB(const AnsiString& Name) const {
    return GetS(Name) == AnsiString("1");
}

void TStacks::Put(int Index, const AnsiString& Value) {
    if (Index < 0)
        throw EListError::OutOfBounds(Index);
    // Fills the gap up to Index. With one entry and Index 3, three are added and the last receives
    // the value; the ones between get neither a name nor a value here.
    while (Count() <= Index)
        Add();
    TStack* entry = GetItem(Index);
    if (!entry->ReadOnly())
        entry->SetValue(Value);
}

// Creates the entry if the name is new, otherwise overwrites the first one with that name. A
// read-only entry silently keeps its value.
void TStacks::PutS(const AnsiString& Name, const AnsiString& Value) {
    TStack* entry = GetItem(GetOrMakeNewIndex(Name));
    if (!entry->ReadOnly())
        entry->SetValue(Value);
}

void TStacks::PutI(const AnsiString& Name, int Value) {
    PutS(Name, AnsiString(QString::number(Value)));
}

void TStacks::PutD(const AnsiString& Name, double Value) {
    PutS(Name, AnsiString(FloatToStrDecimals(10, 10, true, Value)));
}

void TStacks::PutB(const AnsiString& Name, bool Value) {
    PutS(Name, AnsiString(Value ? "1" : "0"));
}

AnsiString TStacks::ToString(const AnsiString& ValueDelimiter, const AnsiString& LineDelimiter) const {
    AnsiString result;
    for (int i = 0; i < Count(); ++i) {
        const TStack* entry = GetItem(i);
        // The line delimiter follows every entry, the last one included, which is why a trailing
        // one is taken off below.
        result += entry->Name() + ValueDelimiter + entry->Value() + LineDelimiter;
    }
    if (LineDelimiter == StackCRLF)
        return RemoveTrailingCRLFA(result);
    // For a one-character delimiter: entries a and b with values 1 and 2, "=" and "," build
    // "a=1,b=2," and return "a=1,b=2". The isEmpty() tests protect both at() calls, the second one
    // when the list has no entries.
    if (!LineDelimiter.isEmpty() && !result.isEmpty() && result.at(result.size() - 1) == LineDelimiter.at(0))
        return result.left(result.size() - 1);
    return result;
}

void TStacks::GetPropertyList(QStringList& Strings) {
    for (const TStackMemberLine& line : stackMemberLines)
        Strings << GetUserCommand(QString(KeywordName(line.Keyword))) + QLatin1String(line.Signature);
}

// Fills AWC for a later InterPrSetPropertyEx. Prop receives the keyword's value, so that call
// finds the member from it and does not read the word from the source a second time.
void TStacks::InterPrIfPropertyExist(TInterPr& I, const QString& Value, TAppContr& AWC, bool& Exists) const {
    Exists = false;
    if (!isStackObject(Value))
        return;
    AWC.Name = Value;
    const TStackMember& member = stackMember(I, AWC.Prop);
    AWC.Prop = KeywordValue(member.Keyword);
    AWC.PropTyp = member.Typ;
    Exists = true;
}

// Leaves R alone when the word is not the stack or the member has no value.
void TStacks::InterPrGetProperty(TInterPr& I, const QString& Value, bool& Exists, TFuncTyp& R) const {
    QVariant value;
    Exists = InterPrGetPropertyEx(I, Value, value);
    if (Exists)
        InterPrSetVariantResult(I, value, R);
}

bool TStacks::InterPrGetPropertyEx(TInterPr& I, const QString& Value, QVariant& Result) const {
    if (!isStackObject(Value))
        return false;
    // A statement member has no value: nothing is read, so the interpreter looks further.
    const int S = I.S;
    const int Z = I.Z;
    const TStackMember& member = stackMember(I, QString());
    // Finding the member consumed the dot and the word, so both position fields go back before
    // false is returned.
    if (member.Typ == vtProc) {
        I.S = S;
        I.Z = Z;
        return false;
    }
    Result = readStackMember(*this, I, member.Kind);
    return true;
}

bool TStacks::InterPrSetPropertyEx(TInterPr& I, const QString& Wort, TAppContr& AWC) {
    if (!isStackObject(Wort))
        return false;
    const TStackMember& member = stackMember(I, AWC.Prop);
    switch (member.Kind) {
    case TStackMemberKind::PutS: {
        // Kept in a local so that the name is read before the value. C++ leaves the order of a
        // call's arguments open, so reading both inside the PutS call could swap them.
        const QString name = InterPrStringArgFirst(I);
        PutS(AnsiString(name), AnsiString(InterPrStringArgLast(I)));
        break;
    }
    case TStackMemberKind::PutI: {
        const QString name = InterPrStringArgFirst(I);
        PutI(AnsiString(name), InterPrNumberToInteger(InterPrNumberArgLast(I)));
        break;
    }
    case TStackMemberKind::PutD: {
        const QString name = InterPrStringArgFirst(I);
        PutD(AnsiString(name), InterPrNumberArgLast(I));
        break;
    }
    case TStackMemberKind::PutB: {
        const QString name = InterPrStringArgFirst(I);
        PutB(AnsiString(name), InterPrBoolArgLast(I));
        break;
    }
    case TStackMemberKind::Clear:
        Clear();
        break;
    case TStackMemberKind::Delete: {
        const int index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        // Checked before Delete, which fetches the entry at once to look at its read-only flag. On
        // an empty list every index is refused, with -1 as the upper bound reported.
        if (index < 0 || index >= Count())
            RaiseIndexOutOfRange(index, Count() - 1);
        Delete(index);
        break;
    }
    default:
        // A value member used as a statement is still evaluated, so that its arguments are read
        // and the interpreter moves past them; the value is dropped.
        readStackMember(*this, I, member.Kind);
        break;
    }
    // Means the statement was handled, which includes a write or delete that a read-only entry
    // ignored.
    return true;
}

} // namespace korvanta
