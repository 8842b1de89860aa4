/*
 * Gives collection items a name and a description and lets scripts address them by position or
 * name. Both index parsers read the parentheses through readBaseCollectionIndex, which turns a
 * number, a variable, a quoted text or an expression into a position, with names resolved by
 * IndexOfName. They then apply the range check, if WantCheckIndexOfNameRange asks for it, and read
 * the member word behind the dot. Event handlers can replace the name search, the fetching of the
 * object and the storing of a changed text.
 */
#include "objects/BaseCollection.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Variable.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"

#include <cmath>

namespace korvanta {

namespace {

// The characters that end an index word or a member word.
constexpr QStringView BaseCollectionDelimiters = u" ()[+-*/,=<>:.^";

// The nearest integer, halves to the even neighbour.
int baseCollectionRound(double Value) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(Value));
}

// An empty word passes this test too, so the caller has to deal with that case first.
bool baseCollectionIsNumberWord(const QString& Word) {
    const QChar separator = FormatSettings().DecimalSeparator;
    for (const QChar c : Word) {
        if (!c.isDigit() && c != separator)
            return false;
    }
    return true;
}

QString evalBaseCollectionString(TInterPr& P) {
    QString text;
    InterPrEvalString(P, false, false, text);
    return text;
}

struct TBaseCollectionIndex {
    int Index = 0;
    // The name it was found by, when it was a quoted name.
    bool Quoted = false;
    // Also filled when the name came from a text variable or an expression; Quoted tells these
    // apart from a literal.
    QString Name;
};

// Steps 1 to 4 of both readings: "(", the index or name, ")".
TBaseCollectionIndex readBaseCollectionIndex(const TBaseCollection& Collection, TInterPr& P,
                                             bool QuotedByID) {
    if (InterPrReadNextChar(P) != u'(')
        RaiseIndexSyntaxError();
    InterPrReadChar(P);
    TBaseCollectionIndex result;
    const auto byName = [&](const QString& Name) {
        result.Name = Name;
        result.Index = Collection.IndexOfName(AnsiString(Name));
    };
    const QChar next = InterPrReadNextChar(P);
    if (next == u'"' || next == u'\'') {
        byName(evalBaseCollectionString(P));
        // Stays false unless the caller asked for it, so a parser that does not search by ID needs
        // no special case.
        result.Quoted = QuotedByID;
    } else {
        // Reading the word is a trial. If it proves to be the start of an expression, the position
        // goes back here so that the evaluator sees the text from its beginning.
        const int S = P.S;
        const int Z = P.Z;
        const QString word = InterPrReadWord(P, BaseCollectionDelimiters);
        TVariable* variable = nullptr;
        if (word.isEmpty()) {
            // An empty word means that the text starts with a delimiter, as in "-1" or "(a+1)*2",
            // so it is evaluated as a number.
            P.S = S;
            P.Z = Z;
            result.Index = baseCollectionRound(InterPrEvalNumber(P, false));
        } else if (baseCollectionIsNumberWord(word)) {
            // Digits are tested before the variables are searched; text that does not convert
            // counts as 0.
            result.Index = StrToLongDef(word, 0);
        } else if (InterPrFindLocalVariable(P, variable, word, false, false) ||
                   InterPrFindVariable(P, variable, word)) {
            // Locals are searched first and so hide a program variable of the same name. The
            // variable's type decides the meaning: a text is an item name, a number is a position,
            // and other types raise error 6.
            if (variable->Typ == vtText)
                byName(variable->Text);
            else if (variable->Typ == vtZahl)
                result.Index = baseCollectionRound(variable->Zahl);
            else
                throw EInterRun(6);
        } else {
            P.S = S;
            P.Z = Z;
            byName(evalBaseCollectionString(P));
        }
    }
    InterPrExpectCloseParen(P);
    return result;
}

} // namespace

void TBaseCollectionItem::setText(AnsiString& Field, const AnsiString& Value,
                                  const TOnChangeNameOrDescription& Handler) {
    // An equal value ends here, with neither the handler nor Change() called.
    if (Field == Value)
        return;
    // With a handler set, this method does not write Field itself but passes it along with the new
    // value. Change() follows in both cases.
    if (Handler)
        Handler(this, Value, Field);
    else
        Field = Value;
    Change();
}

void TBaseCollectionItem::SetName(const AnsiString& Value) {
    setText(FName, Value, OnChangeName);
}

void TBaseCollectionItem::SetDescription(const AnsiString& Value) {
    setText(FDescription, Value, OnChangeDescription);
}

void TBaseCollectionItem::GetPropertyList(QStringList& Strings) {
    AppendUserCommandLines(Strings, {{u"name", u"|String"}, {u"description", u"|String"}});
}

TBaseCollection::TBaseCollection(TItemClass ItemClass, QObject* parent)
    : TVisibleCollection(ItemClass, parent) {}

TBaseCollectionItem* TBaseCollection::Add(bool FireChangeEvent) {
    BeginUpdate();
    // The cast is unchecked: ItemClass must create items derived from TBaseCollectionItem.
    auto* item = static_cast<TBaseCollectionItem*>(TVisibleCollection::Add());
    EndUpdate();
    if (FireChangeEvent)
        Change();
    return item;
}

TBaseCollectionItem* TBaseCollection::GetItem(int Index) const {
    return static_cast<TBaseCollectionItem*>(Items(Index));
}

void TBaseCollection::SetItem(int Index, const TBaseCollectionItem* Value) {
    TVisibleCollection::SetItem(Index, Value);
}

int TBaseCollection::IndexOfName(const AnsiString& Name) const {
    // A handler replaces the search completely, and its result is returned as it is. Without one,
    // the lowest position wins among items of equal name.
    if (OnIndexOfName)
        return OnIndexOfName(const_cast<TBaseCollection*>(this), Name);
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(GetItem(i)->Name(), Name))
            return i;
    }
    return -1;
}

void TBaseCollection::GetPropertyList(QStringList& Strings) {
    AppendUserCommandLines(Strings, {{u"count", u"|Integer"},
                                     {u"index", u"|Integer"},
                                     {u"clear", u"|Procedure"},
                                     {u"new", u"|Procedure"},
                                     {u"add", u"|Integer"},
                                     {u"delete", u"|Procedure"}});
}

// Reports the type of a member without reading script text; an unknown word raises an error, so
// the result is never false.
bool TBaseCollection::InterPrParseBaseCollection(TBaseCollection*, TInterPr&, const QString& Prop,
                                                 TAppContr& a) {
    if (IsKeyword(Prop, TKeyword::kw_index) || IsKeyword(Prop, TKeyword::kw_count) ||
        IsKeyword(Prop, TKeyword::kw_add))
        a.PropTyp = vtZahl;
    else if (IsKeyword(Prop, TKeyword::kw_copyto))
        a.PropTyp = vtBool;
    else if (IsKeyword(Prop, TKeyword::kw_clear) || IsKeyword(Prop, TKeyword::kw_delete) ||
             IsKeyword(Prop, TKeyword::kw_new))
        a.PropTyp = vtProc;
    else
        RaiseUnknownProperty(Prop);
    return true;
}

bool TBaseCollection::InterPrParseIndex(TBaseCollection* BaseCollection, TInterPr& P, bool WantMember,
                                        int& Index, TAppContr& a) {
    Index = readBaseCollectionIndex(*BaseCollection, P, false).Index;
    // An unknown name arrives here as -1 and is reported as out of range. For an empty collection
    // the highest index given in the error is -1.
    if (BaseCollection->WantCheckIndexOfNameRange && (Index < 0 || Index >= BaseCollection->Count()))
        RaiseIndexOutOfRange(Index, BaseCollection->Count() - 1);
    // With the range check off, the handler receives the index as it was read, including -1 for an
    // unknown name.
    if (BaseCollection->OnSpecialGetObjectOfIndex)
        BaseCollection->OnSpecialGetObjectOfIndex(Index, a.Obj);
    else
        a.Obj = BaseCollection->GetItem(Index);
    if (WantMember) {
        InterPrExpectDot(P);
        a.Prop = InterPrReadUpperWord(P, BaseCollectionDelimiters);
    }
    return true;
}

int TBaseCollection::GetInterPrParseIndex(TBaseCollection* BaseCollection, TInterPr& P, int MinValue,
                                          QString& Prop) {
    TBaseCollectionIndex read = readBaseCollectionIndex(*BaseCollection, P, true);
    // A quoted text that is no item name gets a second chance as an ID. If that fails too and
    // checking is on, error 33 names the text, whatever MinValue allows.
    if (read.Quoted && read.Index < 0) {
        read.Index = BaseCollection->IndexOfID(AnsiString(read.Name));
        if (read.Index < 0 && BaseCollection->WantCheckIndexOfNameRange)
            throw EInterRun(33, {read.Name});
    }
    // The member is optional here; without a dot, Prop keeps the value the caller gave it.
    if (InterPrReadNextChar(P) == u'.') {
        InterPrReadChar(P);
        Prop = InterPrReadUpperWord(P, BaseCollectionDelimiters);
    }
    // MinValue lets a caller accept positions below 0: with -1, an index of -1 passes and -2
    // raises the error.
    if (BaseCollection->WantCheckIndexOfNameRange &&
        (read.Index < MinValue || read.Index >= BaseCollection->Count()))
        RaiseIndexOutOfRange(read.Index, BaseCollection->Count() - 1);
    return read.Index;
}

} // namespace korvanta
