#include "interpreter/InterPrStatements.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBlocks.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"

#include <algorithm>

namespace korvanta {

namespace {

struct TInterPrPosition {
    int S;
    int Z;
};

TInterPrPosition interPrPosition(const TInterPr& I) {
    return {I.S, I.Z};
}

void interPrGoTo(TInterPr& I, int S, int Z) {
    I.S = S;
    I.Z = Z;
}

void interPrGoTo(TInterPr& I, TInterPrPosition Position) {
    interPrGoTo(I, Position.S, Position.Z);
}

bool interPrIsKeyword(QStringView Word, TKeyword Keyword) {
    const QString& value = KeywordValue(Keyword);
    return !value.isEmpty() && InterPrUpperCaseIs(Word, value);
}

// The word behind a condition's term or a for's end, read or replayed from the statement cache (a single step
// reads, as it pauses at the lines the reading enters).
QStringView interPrReadConditionWord(TInterPr& I) {
    if (I.Debug || !I.StatementCache)
        return InterPrReadWordView(I, u" ");
    if (const TStatementWordCache::WordEntry* entry = I.StatementCache->FindWord(I.T, I.Z, I.S)) {
        I.S = entry->EndS;
        I.Z = entry->EndZ;
        return entry->Word;
    }
    const int S = I.S;
    const int Z = I.Z;
    const QStringView word = InterPrReadWordView(I, u" ");
    I.StatementCache->StoreWord(I.T, Z, S, {word, I.S, I.Z});
    return word;
}

bool interPrReadKeyword(TInterPr& I, TKeyword Keyword) {
    return interPrIsKeyword(interPrReadConditionWord(I), Keyword);
}

// Where the condition of an if or while at the reading position begins, and the index of its
// record in Records (found by Matches), kept in the statement word's entry; -1 for none.
template <typename Record, typename Match>
int interPrBlockRecord(TInterPr& I, const std::vector<Record>& Records, TStatementWordCache::Entry* Kept,
                       Match Matches) {
    if (Kept && Kept->Record >= 0 && std::size_t(Kept->Record) < Records.size() &&
        Matches(Records[std::size_t(Kept->Record)], Kept->ConditionZ, Kept->ConditionS)) {
        I.S = Kept->ConditionS;
        I.Z = Kept->ConditionZ;
        return Kept->Record;
    }
    InterPrSkipBlanks(I);
    const auto found =
        std::find_if(Records.begin(), Records.end(), [&](const Record& r) { return Matches(r, I.Z, I.S); });
    if (found == Records.end())
        return -1;
    const int index = int(found - Records.begin());
    if (Kept) {
        Kept->ConditionS = I.S;
        Kept->ConditionZ = I.Z;
        Kept->Record = index;
    }
    return index;
}

QString interPrUserSpelling(TKeyword Keyword) {
    return GetUserCommand(KeywordName(Keyword));
}

void interPrDropLoopRecord(TInterPr& I) {
    if (!I.SchleifenListe.empty())
        I.SchleifenListe.pop_back();
}

// Behind the next that closes the innermost loop, counting for and next on the way.
void interPrSkipBehindNext(TInterPr& I) {
    int level = 1;
    while (I.Z < I.T.size()) {
        const QString word = InterPrReadScanWord(I);
        if (IsKeyword(word, TKeyword::kw_for)) {
            ++level;
        } else if (IsKeyword(word, TKeyword::kw_next) && --level == 0) {
            interPrDropLoopRecord(I);
            return;
        }
    }
    throw EInterRun::AfterWord(52, InterPrUpperCase(interPrUserSpelling(TKeyword::kw_next)));
}

// The variable a name finds among the locals of the running calls or by the look-up.
TVariable* interPrFindStatementVariable(TInterPr& I, const QString& Name) {
    TVariable* variable = nullptr;
    if (InterPrFindLocalVariable(I, variable, Name, false, false) || InterPrLookupVariable(I, variable, Name))
        return variable;
    return nullptr;
}

} // namespace

// Terms joined by and or or, of any number, read from left to right: a false term next to an and
// (before or after it) makes the list false, and the terms after it are not read; a true term next
// to an or makes it true, and the terms after it are read and not used; otherwise the last term
// decides. Up to three terms of one joining word this is the three-term list the language always
// had; a longer list, or one that mixes the words, goes on by the same rule.
bool InterPrConditionList(TInterPr& I) {
    bool kept = false;
    if (InterPrReplayCondition(I, kept))
        return kept;
    const TInterPrPosition start = interPrPosition(I);
    bool decided = false;
    bool andBefore = false;
    bool orBefore = false;
    bool single = true;
    for (;;) {
        const bool term = InterPrEvalComparison(I);
        if (!decided && !term && andBefore)
            return false;
        const TInterPrPosition end = interPrPosition(I);
        const QStringView word = interPrReadConditionWord(I);
        const bool andFollows = interPrIsKeyword(word, TKeyword::kw_and);
        const bool orFollows = !andFollows && interPrIsKeyword(word, TKeyword::kw_or);
        if (!andFollows && !orFollows) {
            interPrGoTo(I, end);
            if (single)
                InterPrKeepCondition(I, start.S, start.Z);
            return decided || term;
        }
        single = false;
        if (decided)
            continue;
        if (term && (orBefore || orFollows)) {
            decided = true;
            continue;
        }
        if (!term && andFollows)
            return false;
        andBefore = andFollows;
        orBefore = orFollows;
    }
}

void InterPrIfStatement(TInterPr& I, TStatementWordCache::Entry* Kept) {
    const int index = interPrBlockRecord(I, I.IfListe, Kept, [](const TIfRecord& r, int Z, int S) {
        return r.StartLine == Z && r.StartColumn == S;
    });
    if (index < 0)
        throw EInterRun(60);
    if (!InterPrConditionList(I)) {
        const TIfRecord& record = I.IfListe[std::size_t(index)];
        interPrGoTo(I, record.EndColumn, record.EndLine);
    }
}

void InterPrElseStatement(TInterPr& I) {
    InterPrSkipBlanks(I);
    const auto record = std::find_if(I.ElseListe.begin(), I.ElseListe.end(), [&](const TElseRecord& r) {
        return r.StartLine == I.Z && r.StartColumn == I.S;
    });
    if (record == I.ElseListe.end())
        throw EInterRun(86);
    interPrGoTo(I, record->EndColumn, record->EndLine);
}

void InterPrSelectCaseStatement(TInterPr& I) {
    InterPrSkipBlanks(I);
    const auto record = std::find_if(I.CaseListe.begin(), I.CaseListe.end(),
                                     [&](const TCase& r) { return r.Za == I.Z && r.Sa == I.S; });
    if (record == I.CaseListe.end())
        throw EInterRun(64);
    const QString word = InterPrReadUpperWord(I, u" (");
    const TVariable* selector = interPrFindStatementVariable(I, word);
    TVariable called;
    TProcedureRecord* procedure = nullptr;
    if (!selector && InterPrFindProcedure(I, word, procedure)) {
        // A function gives the value of this call, not what its last call left.
        if (procedure->IsFunction) {
            InterPrCallFunction(I, word, *procedure, &called, true);
            selector = &called;
        } else {
            selector = &procedure->ResultVariable;
        }
    }
    // Built-ins as selectors arrive with their Part.
    if (!selector)
        throw EInterRun(65, {word});
    TVariable& v = record->V;
    v.Typ = selector->Typ;
    v.Text = selector->Text;
    v.Zahl = selector->Zahl;
    v.Bool = selector->Bool;
    for (const TCaseLabel& label : record->CaseMarkenListe) {
        interPrGoTo(I, label.Column, label.Line);
        bool equal = false;
        switch (v.Typ) {
        case vtZahl:
            equal = InterPrEvalNumber(I, false) == v.Zahl;
            break;
        case vtText: {
            QString text;
            InterPrEvalString(I, false, false, text);
            equal = text == v.Text;
            break;
        }
        case vtBool:
            equal = InterPrEvalBool(I, false) == v.Bool;
            break;
        default:
            break;
        }
        if (equal)
            return;
    }
    interPrGoTo(I, record->Se, record->Ze);
}

void InterPrCaseStatement(TInterPr& I) {
    InterPrSkipBlanks(I);
    for (const TCase& record : I.CaseListe) {
        for (const TCaseLabel& label : record.CaseMarkenListe) {
            if (label.Line == I.Z && label.Column == I.S) {
                interPrGoTo(I, record.Se, record.Ze);
                return;
            }
        }
    }
    throw EInterRun(87);
}

void InterPrWhileStatement(TInterPr& I, TStatementWordCache::Entry* Kept) {
    const int index = interPrBlockRecord(I, I.WhileListe, Kept, [](const TWhileRecord& r, int Z, int S) {
        return r.ConditionLine == Z && r.ConditionColumn == S;
    });
    if (index < 0)
        throw EInterRun::Literal(QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
    if (!InterPrConditionList(I)) {
        const TWhileRecord& record = I.WhileListe[std::size_t(index)];
        interPrGoTo(I, record.EndColumn, record.EndLine);
    }
}

void InterPrWendStatement(TInterPr& I) {
    if (I.WhileListe.empty())
        throw EInterRun(89);
    InterPrSkipBlanks(I);
    for (auto record = I.WhileListe.rbegin(); record != I.WhileListe.rend(); ++record) {
        if (record->EndLine == I.Z && record->EndColumn == I.S) {
            interPrGoTo(I, record->WhileColumn, record->WhileLine);
            if (I.Debug)
                InterPrDebugStep(I);
            return;
        }
    }
}

void InterPrForStatement(TInterPr& I) {
    const QString name = InterPrReadUpperWord(I, u" ");
    TVariable* counter = interPrFindStatementVariable(I, name);
    if (!counter)
        throw EInterRun(17, {name});
    if (counter->Typ != vtZahl)
        throw EInterRun(63, {name});
    counter->Zahl = InterPrEvalNumber(I, true);
    const QString direction = InterPrReadUpperWord(I, u" ");
    const bool up = IsKeyword(direction, TKeyword::kw_to);
    if (!up && !IsKeyword(direction, TKeyword::kw_downto)) {
        throw EInterRun::AfterWord(52, interPrUserSpelling(TKeyword::kw_to) + QStringLiteral(" oder ") +
                                           interPrUserSpelling(TKeyword::kw_downto));
    }
    I.SchleifenListe.push_back(TLoopRecord{});
    TLoopRecord& loop = I.SchleifenListe.back();
    loop.Counter = counter;
    // End and step are single precision, as the loops always compared.
    loop.EndValue = float(InterPrEvalNumber(I, false));
    loop.BodyColumn = I.S;
    loop.BodyLine = I.Z;
    if (up ? counter->Zahl > loop.EndValue : counter->Zahl < loop.EndValue) {
        interPrSkipBehindNext(I);
        return;
    }
    loop.Direction = up ? 1 : 0;
    loop.Step = 1;
    const TInterPrPosition beforeWord = interPrPosition(I);
    if (interPrReadKeyword(I, TKeyword::kw_step)) {
        loop.Step = float(InterPrEvalNumber(I, false));
        loop.BodyColumn = I.S;
        loop.BodyLine = I.Z;
    } else {
        interPrGoTo(I, beforeWord);
    }
}

void InterPrNextStatement(TInterPr& I) {
    if (I.SchleifenListe.empty())
        throw EInterRun(88);
    TLoopRecord& loop = I.SchleifenListe.back();
    // The counter's program is gone (unuses freed the library that declared it): the loop ends.
    if (!loop.Counter) {
        interPrDropLoopRecord(I);
        return;
    }
    double& counter = loop.Counter->Zahl;
    const bool goesOn = loop.Direction == 1 ? counter < loop.EndValue : counter > loop.EndValue;
    if (!goesOn) {
        interPrDropLoopRecord(I);
        return;
    }
    counter = loop.Direction == 1 ? counter + loop.Step : counter - loop.Step;
    interPrGoTo(I, loop.BodyColumn, loop.BodyLine);
    if (I.Debug)
        InterPrDebugStep(I);
}

void InterPrBreakStatement(TInterPr& I) {
    interPrSkipBehindNext(I);
}

void InterPrTryEnter(TInterPr& I) {
    for (const auto& record : I.TryListe) {
        if (record->StartLine == I.Z && record->StartColumn == I.S) {
            record->CallDepth = ScriptRuntime().CallDepth;
            ScriptRuntime().TryStack.append(record.get());
            return;
        }
    }
}

void InterPrTryLeave(TInterPr& I) {
    // The block whose except or endtry this is, else the innermost block around a finally.
    TTryRecord* own = nullptr;
    for (const auto& record : I.TryListe) {
        const bool exceptOrEnd = (record->ExceptLine == I.Z && record->ExceptColumn == I.S) ||
                                 (record->EndLine == I.Z && record->EndColumn == I.S);
        if (exceptOrEnd) {
            own = record.get();
            break;
        }
        const auto starts = std::make_pair(record->StartLine, record->StartColumn);
        const auto here = std::make_pair(I.Z, I.S);
        if (starts <= here && here <= std::make_pair(record->EndLine, record->EndColumn) &&
            (!own || starts > std::make_pair(own->StartLine, own->StartColumn)))
            own = record.get();
    }
    if (own)
        ScriptRuntime().TryStack.removeAll(own);
}

void InterPrExceptStatement(TInterPr& I) {
    for (const auto& record : I.TryListe) {
        if (record->ExceptLine == I.Z && record->ExceptColumn == I.S) {
            interPrGoTo(I, record->EndColumn, record->EndLine);
            return;
        }
    }
    throw EInterRun(86);
}

} // namespace korvanta
