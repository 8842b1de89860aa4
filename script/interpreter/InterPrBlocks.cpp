#include "interpreter/InterPrBlocks.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"

#include <functional>

namespace korvanta {

namespace {

// Reads words up to a blank, counting Open as +1 and Close as -1 from 1. True with the position
// right behind the Close that brings the level to 0; false when the source ends first. Every
// other word goes to OtherWord with the level it stands on.
bool scanBlockToEnd(TInterPr& I, TKeyword Open, TKeyword Close,
                    const std::function<void(const QString& Word, int Level)>& OtherWord = {}) {
    int level = 1;
    while (I.Z < I.T.size()) {
        const QString word = InterPrReadScanWord(I);
        if (IsKeyword(word, Open)) {
            ++level;
        } else if (IsKeyword(word, Close)) {
            if (--level == 0)
                return true;
        } else if (OtherWord && !word.isEmpty()) {
            OtherWord(word, level);
        }
    }
    return false;
}

// The position the scanner was called at (right behind the keyword), put back when the scan ends;
// and the block's start behind the blanks that follow it, where an error leaves the position, so
// the host reports the unclosed block where its recorded start is.
struct TBlockScanStart {
    TInterPr& I;
    int S;
    int Z;
    int BlockS = 0;
    int BlockZ = 0;
    explicit TBlockScanStart(TInterPr& I) : I(I), S(I.S), Z(I.Z) {
        InterPrSkipBlanks(I);
        BlockS = I.S;
        BlockZ = I.Z;
    }
    void Restore() const {
        I.S = S;
        I.Z = Z;
    }
    [[noreturn]] void Fail(const EInterRun& Error) const {
        I.S = BlockS;
        I.Z = BlockZ;
        throw Error;
    }
};

} // namespace

QString InterPrReadScanWord(TInterPr& I) {
    const QString word = InterPrReadUpperWord(I, u" ");
    // A text literal left open in the word runs to its closing quote or the line end.
    QChar open;
    for (QChar c : word) {
        if (open.isNull() && (c == u'\'' || c == u'"'))
            open = c;
        else if (c == open)
            open = QChar();
    }
    if (!open.isNull() && I.Z < I.T.size()) {
        const QString& line = I.T.at(I.Z);
        const qsizetype close = line.indexOf(open, I.S - 1);
        I.S = close < 0 ? int(line.size()) + 1 : int(close) + 2;
    }
    return word;
}

namespace {

// The record of an if or else block, its end right behind the Close at level 0. Failure is raised
// when the source ends first.
TIfRecord scanPlainBlock(TInterPr& I, const TBlockScanStart& Start, TKeyword Open, TKeyword Close,
                         const std::function<EInterRun()>& Failure) {
    TIfRecord record;
    record.StartLine = Start.BlockZ;
    record.StartColumn = Start.BlockS;
    if (!scanBlockToEnd(I, Open, Close))
        Start.Fail(Failure());
    record.EndLine = I.Z;
    record.EndColumn = I.S;
    return record;
}

} // namespace

void InterPrScanIf(TInterPr& I) {
    const TBlockScanStart start(I);
    TIfRecord record = scanPlainBlock(I, start, TKeyword::kw_if, TKeyword::kw_endif, [] {
        return EInterRun::AfterWord(52, GetUserCommand(KeywordName(TKeyword::kw_endif)));
    });
    if (IsKeyword(InterPrReadScanWord(I), TKeyword::kw_else)) {
        record.EndLine = I.Z;
        record.EndColumn = I.S;
    }
    I.IfListe.push_back(record);
    start.Restore();
}

void InterPrScanElse(TInterPr& I) {
    const TBlockScanStart start(I);
    I.ElseListe.push_back(scanPlainBlock(I, start, TKeyword::kw_else, TKeyword::kw_endelse, [] {
        return EInterRun::Literal(GetUserCommand(KeywordName(TKeyword::kw_endelse)) +
                                  QStringLiteral(" erwartet!"));
    }));
    start.Restore();
}

void InterPrScanSelectCase(TInterPr& I) {
    const TBlockScanStart start(I);
    TCase record;
    record.Za = start.BlockZ;
    record.Sa = start.BlockS;
    const bool closed =
        scanBlockToEnd(I, TKeyword::kw_selectcase, TKeyword::kw_endcase, [&](const QString& Word, int Level) {
            if (Level == 1 && IsKeyword(Word, TKeyword::kw_case)) {
                InterPrSkipBlanks(I);
                record.CaseMarkenListe.push_back({I.Z, I.S});
            }
        });
    if (!closed)
        start.Fail(EInterRun::AfterWord(52, GetUserCommand(KeywordName(TKeyword::kw_endcase))));
    record.Ze = I.Z;
    record.Se = I.S;
    I.CaseListe.push_back(std::move(record));
    start.Restore();
}

void InterPrScanWhile(TInterPr& I) {
    const TBlockScanStart start(I);
    TWhileRecord record;
    record.WhileLine = I.BeforeWordZ;
    record.WhileColumn = I.BeforeWordS;
    record.ConditionLine = start.BlockZ;
    record.ConditionColumn = start.BlockS;
    if (!scanBlockToEnd(I, TKeyword::kw_while, TKeyword::kw_wend))
        start.Fail(EInterRun::Literal(GetUserCommand(KeywordName(TKeyword::kw_wend)) +
                                      QStringLiteral(" erwartet!")));
    InterPrSkipBlanks(I);
    record.EndLine = I.Z;
    record.EndColumn = I.S;
    I.WhileListe.push_back(record);
    start.Restore();
}

void InterPrScanTry(TInterPr& I) {
    const TBlockScanStart start(I);
    auto record = std::make_unique<TTryRecord>();
    record->StartLine = start.BlockZ;
    record->StartColumn = start.BlockS;
    const bool closed =
        scanBlockToEnd(I, TKeyword::kw_try, TKeyword::kw_endtry, [&](const QString& Word, int) {
            if (IsKeyword(Word, TKeyword::kw_except)) {
                record->ExceptLine = I.Z;
                record->ExceptColumn = I.S;
            }
        });
    if (!closed)
        start.Fail(EInterRun::AfterWord(52, GetUserCommand(KeywordName(TKeyword::kw_endtry))));
    if (record->ExceptLine < 0)
        start.Fail(EInterRun::AfterWord(52, GetUserCommand(KeywordName(TKeyword::kw_except))));
    record->EndLine = I.Z;
    record->EndColumn = I.S;
    I.TryListe.push_back(std::move(record));
    start.Restore();
}

void InterPrClearProcedures(TInterPr& I) {
    I.SubMethodeIndex.clear();
    I.SubMethodeListe.clear();
}

void InterPrClearLoops(TInterPr& I) {
    I.SchleifenListe.clear();
}

void InterPrClearIfs(TInterPr& I) {
    I.IfListe.clear();
}

void InterPrClearCases(TInterPr& I) {
    I.CaseListe.clear();
}

void InterPrClearElses(TInterPr& I) {
    I.ElseListe.clear();
}

void InterPrClearWhiles(TInterPr& I) {
    I.WhileListe.clear();
}

void InterPrFreeTryRecords(TInterPr& I) {
    if (I.TryListe.empty())
        return;
    TScriptRuntime& runtime = ScriptRuntime();
    // Also from the stacks that outer runs keep aside while a nested run goes.
    for (const auto& record : I.TryListe) {
        runtime.TryStack.removeAll(record.get());
        for (TScriptRunState& saved : runtime.SavedRunStates)
            saved.TryStack.removeAll(record.get());
    }
    I.TryListe.clear();
}

} // namespace korvanta
