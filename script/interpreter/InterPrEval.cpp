#include "interpreter/InterPrEval.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrExpression.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/ObjVariable.h"
#include "objects/ObjectPaths.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/NumberBaseUtils.h"
#include "text/StringUtils.h"

#include <cmath>
#include <optional>

namespace korvanta {

namespace {

// Where a word of each evaluator ends. A tab ends every word, as it is a blank everywhere else.
constexpr QStringView interPrTextWordDelimiters = u" .()[,:+-/*<>\t";
constexpr QStringView interPrBoolWordDelimiters = u" ()[,:+-./*<>\t";
constexpr QStringView interPrComparisonWordDelimiters = u" +-*/,.[]()=\t";
constexpr QStringView interPrMemberDelimiters = u" .()[],+-*/:;<>=^\t";
constexpr int interPrMaxNesting = 256;

// Parentheses, indexes and arguments nested in one another; beyond the limit InterRun 102.
class TInterPrNesting {
public:
    TInterPrNesting() {
        if (++ScriptRuntime().ExpressionNesting > interPrMaxNesting) {
            --ScriptRuntime().ExpressionNesting;
            throw EInterRun(102, {interPrMaxNesting});
        }
    }
    ~TInterPrNesting() { --ScriptRuntime().ExpressionNesting; }
    TInterPrNesting(const TInterPrNesting&) = delete;
    TInterPrNesting& operator=(const TInterPrNesting&) = delete;
};

bool interPrFindVariable(TInterPr& I, TVariable*& Variable, const QString& UpperWord) {
    return InterPrFindLocalVariable(I, Variable, UpperWord, false, false) ||
           InterPrLookupVariable(I, Variable, UpperWord);
}

// Where interPrFindVariable found a variable, for how long a cache may keep it: a local or one of
// the program's own stays what the name finds until a variable list changes, a global as long as
// the instance reaches no other program, and what the other programs give is the host's to change
// at any time.
enum class TInterPrFoundIn { Nowhere, Own, Global, Elsewhere };

TInterPrFoundIn interPrFindVariableIn(TInterPr& I, TVariable*& Variable, const QString& UpperWord) {
    if (InterPrFindLocalVariable(I, Variable, UpperWord, false, false))
        return TInterPrFoundIn::Own;
    Variable = I.VariablenListe.Find(UpperWord);
    if (Variable)
        return TInterPrFoundIn::Own;
    if (!InterPrLookupVariable(I, Variable, UpperWord))
        return TInterPrFoundIn::Nowhere;
    return InterPrNamesStay(I) ? TInterPrFoundIn::Global : TInterPrFoundIn::Elsewhere;
}

// A script function (or procedure) named by UpperWord, called with the arguments behind it.
bool interPrCallScriptFunction(TInterPr& I, const QString& UpperWord, TVariable& Result) {
    TProcedureRecord* procedure = nullptr;
    if (!InterPrFindProcedure(I, UpperWord, procedure))
        return false;
    InterPrCallFunction(I, UpperWord, *procedure, &Result, true);
    // What the call read lived in its frame, which is gone.
    ScriptRuntime().LastReadVariable = nullptr;
    return true;
}

bool interPrIsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

bool interPrIsArithmetic(QChar c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

// "[" integer "]", with the "[" at the reading position.
int interPrReadIndex(TInterPr& I) {
    InterPrReadChar(I);
    const TInterPrNesting nesting;
    const int index = InterPrEvalInteger(I, false);
    InterPrExpectCloseBracket(I);
    return index;
}

QString interPrCharacterOf(const QString& Text, int Index) {
    if (Index < 1 || Index > Text.size())
        RaiseIndexOutOfRange(Index, int(Text.size()));
    return QString(Text.at(Index - 1));
}

// The member behind "." of a text, number or Boolean variable: only count, the array's length.
double interPrCountMember(TInterPr& I, const TVariable& Variable) {
    InterPrReadChar(I);
    const QString member = InterPrReadUpperWord(I, interPrMemberDelimiters);
    if (!IsKeyword(member, TKeyword::kw_count))
        RaiseUnknownProperty(member);
    return double(Variable.List.size());
}

bool interPrIsPlainType(const TVariable& Variable) {
    return Variable.Typ == vtText || Variable.Typ == vtZahl || Variable.Typ == vtBool;
}

bool interPrIsNumberLiteral(const QString& Token) {
    const QChar separator = FormatSettings().DecimalSeparator;
    for (QChar c : Token) {
        if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.' && c != separator)
            return false;
    }
    return true;
}

// What an evaluation read, for the instance's number cache; Keep goes false at anything the cache
// does not replay (an index, a member, a word the host answers, a literal beyond the finite numbers).
struct TInterPrNumberReading {
    TNumberExpressionCache::Entry Entry;
    bool Keep = true;

    void Add(TNumberExpressionCache::ItemKind Kind, double Value = 0) {
        Entry.Items.push_back({Kind, QChar(), InterPrRoundOperand(Value), {}, nullptr, 0, false, {}});
    }
};

// One operand that is no parenthesis: a hexadecimal or decimal literal, or a word.
double interPrNumberOperand(TInterPr& I, TInterPrNumberReading* Reading) {
    const QString token = InterPrReadNumberToken(I);
    if (token.startsWith(u'#') || interPrIsNumberLiteral(token)) {
        // Only capitals are hexadecimal letters; HexToDecStr counts the others all the same.
        const double value =
            InterPrParseNumber(token.startsWith(u'#') ? HexToDecStr(token.mid(1, 1024)) : token);
        if (Reading) {
            Reading->Add(TNumberExpressionCache::ItemKind::Literal, value);
            // The replay folds finite operands only.
            if (!std::isfinite(value))
                Reading->Keep = false;
        }
        return value;
    }
    const QString word = InterPrUpperCase(token);
    TVariable* variable = nullptr;
    const TInterPrFoundIn foundIn = interPrFindVariableIn(I, variable, word);
    if (variable) {
        if (interPrIsPlainType(*variable) && InterPrReadNextChar(I) == u'.') {
            if (Reading)
                Reading->Keep = false;
            return interPrCountMember(I, *variable);
        }
        const auto keep = [&](TNumberExpressionCache::ItemKind Kind) -> TNumberExpressionCache::Item& {
            Reading->Add(Kind);
            TNumberExpressionCache::Item& item = Reading->Entry.Items.back();
            item.UpperName = word;
            if (foundIn == TInterPrFoundIn::Own || foundIn == TInterPrFoundIn::Global) {
                item.Variable = variable;
                item.Generation = TVariableList::Generation;
                item.Global = foundIn == TInterPrFoundIn::Global;
            }
            return item;
        };
        if (Reading && variable->Typ == vtObject) {
            // A property that plain member steps reach is kept by its path.
            TObjPathTrace trace;
            TObjValue member;
            InterPrGetObjectValue(I, *variable, TObjValueContext::Number, member, &trace);
            const double value = ObjValueAsNumber(member);
            if (trace.Plain && std::isfinite(value))
                keep(TNumberExpressionCache::ItemKind::ObjectMember).Members = std::move(trace.Keys);
            else
                Reading->Keep = false;
            ScriptRuntime().LastReadVariable = variable;
            return value;
        }
        if (Reading) {
            if (variable->Typ == vtZahl && InterPrReadNextChar(I) != u'[')
                keep(TNumberExpressionCache::ItemKind::Variable);
            else
                Reading->Keep = false;
        }
        const double value = InterPrVariableNumber(I, *variable);
        ScriptRuntime().LastReadVariable = variable;
        return value;
    }
    if (Reading)
        Reading->Keep = false;
    if (InterPrGetBuiltinType(I, word) == ftZahl)
        return InterPrEvalNumberBuiltin(I, word);
    TVariable result;
    if (interPrCallScriptFunction(I, word, result))
        return result.Zahl;
    QString text;
    if (InterPrCallProgrammerInterface(I, word, text))
        return StrToFloatDefEx(text, 0);
    RaiseUnknownWord(word);
}

double interPrEvalNumberRead(TInterPr& I, TInterPrNumberReading* Reading) {
    TNumericExpression expression;
    for (bool first = true;; first = false) {
        double operand = 0;
        const QChar next = InterPrReadNextChar(I);
        if (next == u'(') {
            InterPrReadChar(I);
            const TInterPrNesting nesting;
            ScriptRuntime().LastReadVariable = nullptr;
            if (Reading)
                Reading->Add(TNumberExpressionCache::ItemKind::Open);
            operand = interPrEvalNumberRead(I, Reading);
            InterPrExpectCloseParen(I);
            if (Reading)
                Reading->Add(TNumberExpressionCache::ItemKind::Close);
        } else if (next == u'-' && first) {
            // A leading minus is 0 minus the rest.
            if (Reading)
                Reading->Add(TNumberExpressionCache::ItemKind::Literal, 0);
        } else {
            if (next == u'+')
                InterPrReadChar(I);
            operand = interPrNumberOperand(I, Reading);
        }
        InterPrSkipBlanks(I);
        const QChar op = InterPrPeekChar(I);
        if (!interPrIsArithmetic(op)) {
            expression.Add(operand, QChar());
            return expression.Value();
        }
        InterPrReadChar(I);
        if (Reading && !Reading->Entry.Items.empty())
            Reading->Entry.Items.back().Operator = op;
        expression.Add(operand, op);
    }
}

// InterPrEvalNumber reading the source, and keeping what it read for the next evaluation at the
// position. Never inlined, so that a replay does not pay for the stack and clean-up of a reading.
Q_NEVER_INLINE double interPrEvalNumberFromSource(TInterPr& I, bool ExpectEquals) {
    const int startS = I.S;
    const int startZ = I.Z;
    if (ExpectEquals)
        InterPrExpectEquals(I);
    if (I.Debug)
        return interPrEvalNumberRead(I, nullptr);
    TInterPrNumberReading reading;
    const double value = interPrEvalNumberRead(I, &reading);
    if (reading.Keep) {
        reading.Entry.EndS = I.S;
        reading.Entry.EndZ = I.Z;
        if (!I.NumberCache)
            I.NumberCache = std::make_unique<TNumberExpressionCache>();
        I.NumberCache->Store(I.T, startZ, startS, ExpectEquals, std::move(reading.Entry));
    }
    return value;
}

enum class TInterPrComparisonKind { Number, Text, Bool };

TInterPrComparisonKind interPrKindOfType(TVariableTyp Typ) {
    switch (Typ) {
    case vtText:
        return TInterPrComparisonKind::Text;
    case vtZahl:
        return TInterPrComparisonKind::Number;
    case vtBool:
        return TInterPrComparisonKind::Bool;
    default:
        throw EInterRun(59);
    }
}

// An object path's value decides the comparison and is its left side; a date compares as its text.
TInterPrComparisonKind interPrKindOfObjectValue(TObjValue& Value) {
    switch (Value.Kind()) {
    case TObjValue::ovInteger:
    case TObjValue::ovDouble:
    case TObjValue::ovCurrency:
        return TInterPrComparisonKind::Number;
    case TObjValue::ovDateTime:
        Value = TObjValue::String(ObjValueAsText(Value));
        return TInterPrComparisonKind::Text;
    case TObjValue::ovString:
        return TInterPrComparisonKind::Text;
    case TObjValue::ovBoolean:
        return TInterPrComparisonKind::Bool;
    case TObjValue::ovEmpty:
    case TObjValue::ovByte:
        break;
    }
    throw EInterRun(7);
}

// The comparison's type from its first word; an object path is read here, its value left in
// ObjectLeft.
TInterPrComparisonKind interPrComparisonKind(TInterPr& I, std::optional<TObjValue>& ObjectLeft) {
    const QChar first = InterPrPeekChar(I);
    if (interPrIsQuote(first))
        return TInterPrComparisonKind::Text;
    // A sign ends the first word before it begins; what follows is a number.
    if (first == u'+' || first == u'-')
        return TInterPrComparisonKind::Number;
    const int startS = I.S;
    const int startZ = I.Z;
    if (I.NumberCache && !I.Debug) {
        if (const TNumberExpressionCache::ComparisonEntry* entry =
                I.NumberCache->FindComparison(I.T, startZ, startS)) {
            // Kept only for a text, number or Boolean variable, which is the one case where the
            // member behind it was looked for.
            TVariable* variable = entry->Variable;
            if (entry->Generation == TVariableList::Generation && (!entry->Global || InterPrNamesStay(I)) &&
                interPrIsPlainType(*variable))
                return entry->MemberFollows ? TInterPrComparisonKind::Number
                                            : interPrKindOfType(variable->Typ);
        }
    }
    const QString word = InterPrReadUpperWord(I, interPrComparisonWordDelimiters);
    TVariable* variable = nullptr;
    const TInterPrFoundIn foundIn = interPrFindVariableIn(I, variable, word);
    if (variable && variable->Typ == vtObject) {
        ObjectLeft.emplace();
        InterPrGetObjectValue(I, *variable, TObjValueContext::Any, *ObjectLeft);
        return interPrKindOfObjectValue(*ObjectLeft);
    }
    if (variable) {
        const bool member = interPrIsPlainType(*variable) && InterPrReadNextChar(I) == u'.';
        if (member)
            interPrCountMember(I, *variable);
        if ((foundIn == TInterPrFoundIn::Own || foundIn == TInterPrFoundIn::Global) &&
            interPrIsPlainType(*variable) && !I.Debug) {
            if (!I.NumberCache)
                I.NumberCache = std::make_unique<TNumberExpressionCache>();
            I.NumberCache->StoreComparison(
                I.T, startZ, startS,
                {variable, TVariableList::Generation, foundIn == TInterPrFoundIn::Global, member});
        }
        return member ? TInterPrComparisonKind::Number : interPrKindOfType(variable->Typ);
    }
    if (I.FOnIfFormPropertyExist) {
        TAppContr control;
        bool exists = false;
        I.FOnIfFormPropertyExist(&I, word, control, exists);
        if (exists)
            return interPrKindOfType(control.PropTyp);
    }
    TProcedureRecord* procedure = nullptr;
    if (InterPrFindProcedure(I, word, procedure))
        return interPrKindOfType(procedure->ResultVariable.Typ);
    switch (InterPrGetBuiltinType(I, word)) {
    case ftZahl:
        return TInterPrComparisonKind::Number;
    case ftText:
        return TInterPrComparisonKind::Text;
    case ftBool:
        return TInterPrComparisonKind::Bool;
    case ftNone:
        break;
    }
    if (!word.isEmpty() && word.front().isDigit())
        return TInterPrComparisonKind::Number;
    throw EInterRun(58, {word});
}

// The run of "<", "=" and ">" behind blanks; any run but the six operators compares false.
enum class TInterPrComparison : std::uint8_t {
    None,
    Less,
    LessEqual,
    Equal,
    GreaterEqual,
    Greater,
    NotEqual,
    Other
};

TInterPrComparison interPrReadComparisonOperator(TInterPr& I) {
    InterPrSkipBlanks(I);
    char16_t first = 0;
    char16_t second = 0;
    int count = 0;
    for (QChar c = InterPrPeekChar(I); c == u'<' || c == u'=' || c == u'>'; c = InterPrPeekChar(I)) {
        (count == 0 ? first : second) = c.unicode();
        ++count;
        InterPrReadChar(I);
    }
    if (count == 0)
        return TInterPrComparison::None;
    if (count > 2)
        return TInterPrComparison::Other;
    const auto is = [&](char16_t First, char16_t Second) { return first == First && second == Second; };
    if (is(u'<', 0))
        return TInterPrComparison::Less;
    if (is(u'<', u'='))
        return TInterPrComparison::LessEqual;
    if (is(u'=', 0))
        return TInterPrComparison::Equal;
    if (is(u'>', u'='))
        return TInterPrComparison::GreaterEqual;
    if (is(u'>', 0))
        return TInterPrComparison::Greater;
    if (is(u'<', u'>'))
        return TInterPrComparison::NotEqual;
    return TInterPrComparison::Other;
}

// The operator read or replayed from the number cache; a single step reads.
TInterPrComparison interPrComparisonOperator(TInterPr& I) {
    if (I.Debug)
        return interPrReadComparisonOperator(I);
    if (I.NumberCache) {
        if (const TNumberExpressionCache::OperatorEntry* entry = I.NumberCache->FindOperator(I.T, I.Z, I.S)) {
            I.S = entry->EndS;
            I.Z = entry->EndZ;
            return TInterPrComparison(entry->Operator);
        }
    } else {
        I.NumberCache = std::make_unique<TNumberExpressionCache>();
    }
    const int S = I.S;
    const int Z = I.Z;
    const TInterPrComparison op = interPrReadComparisonOperator(I);
    I.NumberCache->StoreOperator(I.T, Z, S, {std::uint8_t(op), I.S, I.Z});
    return op;
}

template <typename T> bool interPrCompare(TInterPrComparison Operator, const T& Left, const T& Right) {
    switch (Operator) {
    case TInterPrComparison::Less:
        return Left < Right;
    case TInterPrComparison::LessEqual:
        return Left <= Right;
    case TInterPrComparison::Equal:
        return Left == Right;
    case TInterPrComparison::GreaterEqual:
        return Left >= Right;
    case TInterPrComparison::Greater:
        return Left > Right;
    case TInterPrComparison::NotEqual:
        return !(Left == Right);
    case TInterPrComparison::None:
    case TInterPrComparison::Other:
        break;
    }
    return false;
}

// An object that the statement around this evaluation walks was freed by what the evaluation
// ran: the statement ends here, before it uses the object again (ObjVariable.h).
inline void interPrCheckPins(const TScriptRuntime& Runtime) {
    if (Runtime.FreedObjectPins != 0) [[unlikely]]
        InterPrRaiseFreedObjectPin();
}

} // namespace

namespace {

// The replay of an entry packed as TNumberExpressionCache::Entry::Flat, its variables known to
// hold: the same checks and the same fold as the item by item replay, with nothing to look up.
inline bool interPrReplayFlat(TInterPr& I, TScriptRuntime& Runtime, const TNumberExpressionCache::Entry& Entry,
                              double& Value) {
    TVariable* lastRead = nullptr;
    if (Entry.Flat.size() == 1) {
        // One operand folds to itself: its rounded value has no negative zero.
        const TNumberExpressionCache::FlatItem& item = Entry.Flat.front();
        if (TVariable* variable = item.Variable) {
            const double value = variable->Zahl;
            if (variable->Typ != vtZahl || !std::isfinite(value))
                return false;
            Value = InterPrRoundOperand(value);
            lastRead = variable;
        } else {
            Value = item.Rounded;
        }
        Runtime.LastReadVariable = lastRead;
        I.S = Entry.EndS;
        I.Z = Entry.EndZ;
        return true;
    }
    if (Entry.Flat.size() == 2) {
        double operands[2];
        for (int k = 0; k < 2; ++k) {
            const TNumberExpressionCache::FlatItem& item = Entry.Flat[std::size_t(k)];
            if (TVariable* variable = item.Variable) {
                const double value = variable->Zahl;
                if (variable->Typ != vtZahl || !std::isfinite(value))
                    return false;
                operands[k] = InterPrRoundOperand(value);
                lastRead = variable;
            } else {
                operands[k] = item.Rounded;
            }
        }
        Value = InterPrFoldTwo(operands[0], Entry.Flat.front().Operator, operands[1]);
        Runtime.LastReadVariable = lastRead;
        I.S = Entry.EndS;
        I.Z = Entry.EndZ;
        return true;
    }
    TNumericFold fold;
    for (const TNumberExpressionCache::FlatItem& item : Entry.Flat) {
        if (TVariable* variable = item.Variable) {
            const double value = variable->Zahl;
            if (variable->Typ != vtZahl || !std::isfinite(value))
                return false;
            fold.Push(InterPrRoundOperand(value), item.Operator);
            lastRead = variable;
        } else {
            fold.Push(item.Rounded, item.Operator);
        }
    }
    Value = fold.Value();
    Runtime.LastReadVariable = lastRead;
    I.S = Entry.EndS;
    I.Z = Entry.EndZ;
    return true;
}

bool interPrReplayItems(TInterPr& I, TScriptRuntime& Runtime, TNumberExpressionCache::Entry& Entry, double& Value);

// Packs an entry replayed item by item, when it has neither parentheses nor members and every
// variable of it was found among those the cache may keep.
void interPrPackFlat(TNumberExpressionCache::Entry& Entry) {
    Entry.Flat.clear();
    bool global = false;
    for (const TNumberExpressionCache::Item& item : Entry.Items) {
        switch (item.Kind) {
        case TNumberExpressionCache::ItemKind::Literal:
            Entry.Flat.push_back({item.Rounded, nullptr, item.Operator});
            break;
        case TNumberExpressionCache::ItemKind::Variable:
            if (!item.Variable || item.Generation != TVariableList::Generation) {
                Entry.Flat.clear();
                return;
            }
            global = global || item.Global;
            Entry.Flat.push_back({0, item.Variable, item.Operator});
            break;
        default:
            Entry.Flat.clear();
            return;
        }
    }
    Entry.FlatGeneration = TVariableList::Generation;
    Entry.FlatGlobal = global;
}

} // namespace

// The value of what the cache kept, or false when a variable is no longer what it was or a value
// is not finite (the evaluation then reads the source, which computes such values through text).
bool InterPrReplayNumber(TInterPr& I, TScriptRuntime& Runtime, TNumberExpressionCache::Entry& Entry,
                         double& Value, bool NamesStay) {
    if (!Entry.Flat.empty() && Entry.FlatGeneration == TVariableList::Generation &&
        (!Entry.FlatGlobal || NamesStay))
        return interPrReplayFlat(I, Runtime, Entry, Value);
    return interPrReplayItems(I, Runtime, Entry, Value);
}

namespace {

// The replay item by item, which finds again what no longer holds and packs the entry when it can.
// Never inlined, so that a packed replay does not pay for its stack.
Q_NEVER_INLINE bool interPrReplayItems(TInterPr& I, TScriptRuntime& Runtime, TNumberExpressionCache::Entry& Entry,
                                       double& Value) {
    // The outermost level folds on the stack, the levels in parentheses in the cache's.
    TNumericFold top;
    std::vector<TNumericFold>& inner = I.NumberCache->Levels();
    std::size_t level = 0;
    const auto fold = [&]() -> TNumericFold& { return level == 0 ? top : inner[level - 1]; };
    TVariable* lastRead = nullptr;
    for (TNumberExpressionCache::Item& item : Entry.Items) {
        switch (item.Kind) {
        case TNumberExpressionCache::ItemKind::Literal:
            fold().Push(item.Rounded, item.Operator);
            break;
        case TNumberExpressionCache::ItemKind::Variable:
        case TNumberExpressionCache::ItemKind::ObjectMember: {
            TVariable* variable = item.Variable;
            if (!variable || item.Generation != TVariableList::Generation ||
                (item.Global && !InterPrNamesStay(I))) {
                // A call's frame changes the lists: what the name finds now is kept for the next pass.
                const TInterPrFoundIn foundIn = interPrFindVariableIn(I, variable, item.UpperName);
                if (!variable)
                    return false;
                const bool keep = foundIn == TInterPrFoundIn::Own || foundIn == TInterPrFoundIn::Global;
                item.Variable = keep ? variable : nullptr;
                item.Generation = TVariableList::Generation;
                item.Global = foundIn == TInterPrFoundIn::Global;
            }
            double value = variable->Zahl;
            if (item.Kind == TNumberExpressionCache::ItemKind::ObjectMember) {
                if (!ObjPathNumber(*variable, item.Members, value))
                    return false;
            } else if (variable->Typ != vtZahl || !std::isfinite(value)) {
                return false;
            }
            fold().Push(InterPrRoundOperand(value), item.Operator);
            lastRead = variable;
            break;
        }
        case TNumberExpressionCache::ItemKind::Open:
            if (++level > inner.size())
                inner.resize(level);
            inner[level - 1] = TNumericFold();
            lastRead = nullptr;
            break;
        case TNumberExpressionCache::ItemKind::Close: {
            const double value = fold().Value();
            if (!std::isfinite(value))
                return false;
            --level;
            fold().Push(InterPrRoundOperand(value), item.Operator);
            break;
        }
        }
    }
    Value = top.Value();
    Runtime.LastReadVariable = lastRead;
    I.S = Entry.EndS;
    I.Z = Entry.EndZ;
    interPrPackFlat(Entry);
    return true;
}

} // namespace

double InterPrEvalNumber(TInterPr& I, bool ExpectEquals) {
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.LastReadVariable = nullptr;
    // A single step pauses at every line the reading enters: such a run reads the source.
    if (I.Debug)
        I.NumberCache.reset();
    if (I.NumberCache) {
        if (TNumberExpressionCache::Entry* entry = I.NumberCache->Find(I.T, I.Z, I.S, ExpectEquals)) {
            double value = 0;
            if (InterPrReplayNumber(I, runtime, *entry, value, InterPrNamesStay(I)))
                return value;
        }
    }
    const double value = interPrEvalNumberFromSource(I, ExpectEquals);
    interPrCheckPins(runtime);
    return value;
}

qint32 InterPrNumberToInteger(double Value) {
    // -2^63, the indefinite integer of a conversion out of range, has 0 as its low 32 bits.
    if (!std::isfinite(Value) || Value >= 9223372036854775808.0 || Value < -9223372036854775808.0)
        return 0;
    double rounded = std::floor(Value);
    const double rest = Value - rounded;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2) != 0))
        rounded += 1;
    if (rounded >= 9223372036854775808.0)
        return 0;
    return qint32(quint32(quint64(qint64(rounded))));
}

qint32 InterPrEvalInteger(TInterPr& I, bool ExpectEquals) {
    return InterPrNumberToInteger(InterPrEvalNumber(I, ExpectEquals));
}

void InterPrEvalString(TInterPr& I, bool ExpectEquals, bool WordAsText, QString& Text) {
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.LastReadVariable = nullptr;
    Text.clear();
    if (ExpectEquals)
        InterPrExpectEquals(I);
    for (;;) {
        const QChar next = InterPrReadNextChar(I);
        if (interPrIsQuote(next)) {
            // To the same quote or the line end; no escapes.
            const QString& line = I.T.at(I.Z);
            const qsizetype begin = I.S;
            const qsizetype end = line.indexOf(next, begin);
            if (end < 0) {
                Text += QStringView(line).mid(begin);
                I.S = int(line.size()) + 1;
            } else {
                Text += QStringView(line).mid(begin, end - begin);
                I.S = int(end) + 2;
            }
        } else {
            const QString word = InterPrReadUpperWord(I, interPrTextWordDelimiters);
            TVariable* variable = nullptr;
            QString piece;
            if (interPrFindVariable(I, variable, word)) {
                InterPrVariableText(I, *variable, piece);
                ScriptRuntime().LastReadVariable = variable;
                Text += piece;
            } else if (InterPrGetBuiltinType(I, word) == ftText) {
                InterPrEvalTextBuiltin(I, word, piece);
                Text += piece;
            } else if (TVariable result; interPrCallScriptFunction(I, word, result)) {
                Text += result.Text;
            } else if (InterPrCallProgrammerInterface(I, word, piece)) {
                Text += piece;
            } else if (WordAsText) {
                Text = word;
            } else {
                throw EInterRun(71, {word});
            }
        }
        InterPrSkipBlanks(I);
        const QChar op = InterPrPeekChar(I);
        if (op == u'+') {
            InterPrReadChar(I);
            continue;
        }
        if (interPrIsArithmetic(op))
            throw EInterRun::Literal(QStringLiteral("Falscher Operator!"));
        interPrCheckPins(runtime);
        return;
    }
}

bool InterPrAppendString(TInterPr& I, TVariable& Variable) {
    const int S = I.S;
    const int Z = I.Z;
    const QChar first = InterPrReadNextChar(I);
    if (!interPrIsQuote(first)) {
        const QStringView word = InterPrReadWordView(I, interPrTextWordDelimiters);
        TVariable* found = nullptr;
        if (!word.isEmpty() && InterPrReadNextChar(I) == u'+' &&
            interPrFindVariable(I, found, InterPrUpperCase(word.toString())) && found == &Variable) {
            InterPrReadChar(I);
            // Held while the rest is read: a function there that gives the variable another text
            // must not see its append, nor this append land on that text.
            QString before = Variable.Text;
            QString rest;
            InterPrEvalString(I, false, false, rest);
            if (before.isSharedWith(Variable.Text)) {
                before = QString();
                Variable.Text += rest;
            } else {
                Variable.Text = before + rest;
            }
            return true;
        }
    }
    I.S = S;
    I.Z = Z;
    return false;
}

namespace {

bool interPrEvalBoolWord(TInterPr& I, TScriptRuntime& Runtime) {
    const QString word = InterPrReadUpperWord(I, interPrBoolWordDelimiters);
    TVariable* variable = nullptr;
    if (interPrFindVariable(I, variable, word)) {
        const bool value = InterPrVariableBool(I, *variable);
        Runtime.LastReadVariable = variable;
        return value;
    }
    if (InterPrGetBuiltinType(I, word) == ftBool)
        return InterPrEvalBoolBuiltin(I, word);
    TVariable result;
    if (interPrCallScriptFunction(I, word, result))
        return result.Bool;
    QString text;
    if (InterPrCallProgrammerInterface(I, word, text))
        return StrToBoolean(text);
    throw EInterRun(71, {word});
}

} // namespace

bool InterPrEvalBool(TInterPr& I, bool ExpectEquals) {
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.LastReadVariable = nullptr;
    if (ExpectEquals)
        InterPrExpectEquals(I);
    const bool value = interPrEvalBoolWord(I, runtime);
    interPrCheckPins(runtime);
    return value;
}

QChar InterPrEvalChar(TInterPr& I, bool ExpectEquals) {
    QString text;
    InterPrEvalString(I, ExpectEquals, false, text);
    return text.isEmpty() ? QChar() : text.front();
}

bool InterPrReplayCondition(TInterPr& I, bool& Value) {
    if (I.Debug || !I.NumberCache)
        return false;
    TNumberExpressionCache::ConditionEntry* kept = I.NumberCache->FindCondition(I.T, I.Z, I.S);
    return kept && InterPrReplayKeptCondition(I, ScriptRuntime(), *kept, Value, InterPrNamesStay(I));
}

bool InterPrReplayKeptCondition(TInterPr& I, TScriptRuntime& Runtime, TNumberExpressionCache::ConditionEntry& Kept,
                                bool& Value, bool NamesStay) {
    const TNumberExpressionCache::ConditionEntry* kept = &Kept;
    // The checks of the comparison's kind as interPrComparisonKind replays it.
    const TNumberExpressionCache::ComparisonEntry& kind = *kept->Kind;
    if (kind.Generation != TVariableList::Generation || (kind.Global && !NamesStay) ||
        !interPrIsPlainType(*kind.Variable) || (!kind.MemberFollows && kind.Variable->Typ != vtZahl))
        return false;
    const int S = I.S;
    const int Z = I.Z;
    TScriptRuntime& runtime = Runtime;
    double left = 0;
    double right = 0;
    runtime.LastReadVariable = nullptr;
    if (InterPrReplayNumber(I, runtime, *kept->Left, left, NamesStay)) {
        runtime.LastReadVariable = nullptr;
        if (InterPrReplayNumber(I, runtime, *kept->Right, right, NamesStay)) {
            I.S = kept->EndS;
            I.Z = kept->EndZ;
            Value = interPrCompare(TInterPrComparison(kept->Operator), left, right);
            return true;
        }
    }
    I.S = S;
    I.Z = Z;
    return false;
}

void InterPrKeepCondition(TInterPr& I, int S, int Z) {
    if (I.Debug || !I.NumberCache)
        return;
    const int endS = I.S;
    const int endZ = I.Z;
    I.S = S;
    I.Z = Z;
    InterPrSkipBlanks(I);
    TNumberExpressionCache& cache = *I.NumberCache;
    TNumberExpressionCache::ComparisonEntry* kind = cache.FindComparison(I.T, I.Z, I.S);
    TNumberExpressionCache::Entry* left = kind ? cache.Find(I.T, I.Z, I.S, false) : nullptr;
    const TNumberExpressionCache::OperatorEntry* op =
        left ? cache.FindOperator(I.T, left->EndZ, left->EndS) : nullptr;
    TNumberExpressionCache::Entry* right = nullptr;
    if (op && op->Operator >= std::uint8_t(TInterPrComparison::Less) &&
        op->Operator <= std::uint8_t(TInterPrComparison::NotEqual))
        right = cache.Find(I.T, op->EndZ, op->EndS, false);
    I.S = endS;
    I.Z = endZ;
    if (!right || right->EndS != endS || right->EndZ != endZ)
        return;
    cache.StoreCondition(I.T, Z, S, {kind, left, right, op->Operator, endS, endZ});
}

bool InterPrEvalComparison(TInterPr& I) {
    InterPrSkipBlanks(I);
    const int startS = I.S;
    const int startZ = I.Z;
    std::optional<TObjValue> objectLeft;
    const TInterPrComparisonKind kind = interPrComparisonKind(I, objectLeft);
    if (!objectLeft) {
        I.S = startS;
        I.Z = startZ;
    }
    switch (kind) {
    case TInterPrComparisonKind::Number: {
        const double left = objectLeft ? objectLeft->Number() : InterPrEvalNumber(I, false);
        const TInterPrComparison op = interPrComparisonOperator(I);
        if (op == TInterPrComparison::None)
            return false;
        return interPrCompare(op, left, InterPrEvalNumber(I, false));
    }
    case TInterPrComparisonKind::Text: {
        QString left;
        if (objectLeft)
            left = objectLeft->Text();
        else
            InterPrEvalString(I, false, false, left);
        const TInterPrComparison op = interPrComparisonOperator(I);
        if (op == TInterPrComparison::None)
            return false;
        QString right;
        InterPrEvalString(I, false, false, right);
        return interPrCompare(op, left, right);
    }
    case TInterPrComparisonKind::Bool:
        break;
    }
    const bool left = objectLeft ? objectLeft->Bool() : InterPrEvalBool(I, false);
    const TInterPrComparison op = interPrComparisonOperator(I);
    if (op == TInterPrComparison::None)
        return left;
    // The right side is read whatever the operator, so that the term ends where a number's would;
    // Booleans only compare for (in)equality, any other operator gives false.
    const bool right = InterPrEvalBool(I, false);
    if (op != TInterPrComparison::Equal && op != TInterPrComparison::NotEqual)
        return false;
    return op == TInterPrComparison::Equal ? left == right : left != right;
}

void InterPrVariableText(TInterPr& I, TVariable& Variable, QString& Text) {
    switch (Variable.Typ) {
    case vtText:
        if (InterPrReadNextChar(I) != u'[') {
            Text = Variable.Text;
        } else if (Variable.HasList) {
            const int index = interPrReadIndex(I);
            InterPrCheckIndex(Variable, index);
            const QString element = Variable.List.at(index).Text;
            Text =
                InterPrReadNextChar(I) == u'[' ? interPrCharacterOf(element, interPrReadIndex(I)) : element;
        } else {
            Text = interPrCharacterOf(Variable.Text, interPrReadIndex(I));
        }
        return;
    case vtZahl:
        Text = FloatToStrDecimals(10, 10, true, Variable.Zahl);
        return;
    case vtObject: {
        TObjValue value;
        InterPrGetObjectValue(I, Variable, TObjValueContext::Text, value);
        Text = ObjValueAsText(value);
        return;
    }
    default:
        throw EInterRun(6);
    }
}

double InterPrVariableNumber(TInterPr& I, TVariable& Variable) {
    if (Variable.Typ == vtObject) {
        TObjValue value;
        InterPrGetObjectValue(I, Variable, TObjValueContext::Number, value);
        return ObjValueAsNumber(value);
    }
    if (Variable.Typ != vtZahl)
        throw EInterRun(6);
    if (!Variable.HasList || InterPrReadNextChar(I) != u'[')
        return Variable.Zahl;
    const int index = interPrReadIndex(I);
    InterPrCheckIndex(Variable, index);
    return Variable.List.at(index).Zahl;
}

bool InterPrVariableBool(TInterPr& I, TVariable& Variable) {
    if (Variable.Typ == vtObject) {
        TObjValue value;
        InterPrGetObjectValue(I, Variable, TObjValueContext::Bool, value);
        return ObjValueAsBool(value);
    }
    if (Variable.Typ != vtBool)
        throw EInterRun(6);
    if (!Variable.HasList || InterPrReadNextChar(I) != u'[')
        return Variable.Bool;
    const int index = interPrReadIndex(I);
    InterPrCheckIndex(Variable, index);
    return Variable.List.at(index).Bool;
}

} // namespace korvanta
