#include "interpreter/InterPrStatements.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Variable.h"
#include "objects/ObjectPaths.h"

#include <optional>

namespace korvanta {

namespace {

std::optional<int> interPrAssignIndex(TInterPr& I) {
    if (InterPrReadNextChar(I) != u'[')
        return std::nullopt;
    InterPrReadChar(I);
    const int index = InterPrEvalInteger(I, false);
    InterPrExpectCloseBracket(I);
    return index;
}

// The character Index (from 1) of Text becomes the first of Value; an empty value changes nothing.
void interPrAssignCharacter(QString& Text, int Index, const QString& Value) {
    if (Value.isEmpty())
        return;
    if (Index < 1 || Index > Text.size())
        RaiseIndexOutOfRange(Index, int(Text.size()));
    Text[Index - 1] = Value.front();
}

bool interPrAssignsPlain(const TVariable& Variable) {
    return Variable.Typ == vtZahl || Variable.Typ == vtBool || (Variable.Typ == vtText && !Variable.HasList);
}

// Reads the assignment's target up to behind its "=": a member, an element First and a character
// Second of it. False when the statement was the assignment of a list's count, done then. Kept
// records where the value of a plain assignment begins. Never inlined, so that an assignment run
// again from Kept does not pay for its stack.
Q_NEVER_INLINE bool interPrAssignTarget(TInterPr& I, TVariable& Variable, TStatementWordCache::Entry* Kept,
                                        std::optional<int>& First, std::optional<int>& Second) {
    const bool member = InterPrReadNextChar(I) == u'.';
    if (member) {
        InterPrReadChar(I);
        const QString name = InterPrReadUpperWord(I, u" .()[]\t");
        InterPrReadChar(I);
        if (IsKeyword(name, TKeyword::kw_count)) {
            InterPrSetListCount(Variable, InterPrEvalInteger(I, true));
            return false;
        }
        // Any other member is passed over: the statement assigns the variable itself.
    }
    First = interPrAssignIndex(I);
    Second = First ? interPrAssignIndex(I) : std::nullopt;
    InterPrExpectEquals(I);
    if (Kept && !member && !First && interPrAssignsPlain(Variable)) {
        Kept->ValueTyp = Variable.Typ;
        Kept->ValueS = I.S;
        Kept->ValueZ = I.Z;
    }
    return true;
}

} // namespace

void InterPrSetListCount(TVariable& Variable, int Count) {
    if (Count < 0)
        throw EInterRun(51, {Count});
    if (Count > InterPrMaxListCount)
        throw EInterRun(110, {Count, InterPrMaxListCount});
    Variable.List.resize(Count);
}

void InterPrAssignVariable(TInterPr& I, TVariable& Variable, TStatementWordCache::Entry* Kept) {
    if (Variable.Typ == vtObject) {
        if (Kept && Kept->ValueTyp == vtObject &&
            InterPrReplayObjectAssignment(I, Variable, Kept->ObjectAssignment))
            return;
        TObjAssignment plain;
        InterPrAssignObject(I, Variable, Kept ? &plain : nullptr);
        if (Kept && !plain.Keys.isEmpty()) {
            Kept->ValueTyp = vtObject;
            Kept->ObjectAssignment = std::move(plain);
        } else if (Kept && Kept->ValueTyp == vtObject) {
            // The kept path no longer holds: not tried again on every run.
            Kept->ValueTyp = vtNone;
        }
        return;
    }
    std::optional<int> first;
    std::optional<int> second;
    // The same source reads the same up to the value, for any variable of the type.
    if (Kept && Kept->ValueTyp == Variable.Typ && interPrAssignsPlain(Variable)) {
        I.S = Kept->ValueS;
        I.Z = Kept->ValueZ;
    } else if (!interPrAssignTarget(I, Variable, Kept, first, second)) {
        return;
    }
    switch (Variable.Typ) {
    case vtText: {
        if (Variable.HasList && !first) {
            const int S = I.S;
            const int Z = I.Z;
            const QString next = InterPrReadUpperWord(I, u" (");
            I.S = S;
            I.Z = Z;
            if (IsKeyword(next, TKeyword::kw_split)) {
                InterPrSplitToArray(I, Variable);
                return;
            }
        }
        if (!first && InterPrAppendString(I, Variable))
            return;
        if (Variable.HasList && first)
            InterPrCheckIndex(Variable, *first);
        QString value;
        InterPrEvalString(I, false, false, value);
        if (Variable.HasList && first) {
            QString& element = Variable.List[*first].Text;
            if (second)
                interPrAssignCharacter(element, *second, value);
            else
                element = value;
        } else if (first) {
            interPrAssignCharacter(Variable.Text, *first, value);
        } else {
            Variable.Text = value;
        }
        return;
    }
    case vtZahl: {
        const double value = InterPrEvalNumber(I, false);
        if (Variable.HasList && first) {
            InterPrCheckIndex(Variable, *first);
            Variable.List[*first].Zahl = value;
        } else {
            Variable.Zahl = value;
        }
        return;
    }
    case vtBool: {
        const bool value = InterPrEvalBool(I, false);
        if (Variable.HasList && first) {
            InterPrCheckIndex(Variable, *first);
            Variable.List[*first].Bool = value;
        } else {
            Variable.Bool = value;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace korvanta
