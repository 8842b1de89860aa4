/*
 * Takes a script instance through its life: creation, the prepare pass, first and repeated runs,
 * the end of a run and destruction. InterPrRun prepares and then executes from the first line,
 * while InterPrRunAgain reuses the prepared tables and clears only what the last run left. All
 * instances register in the runtime's LiveInstances, through which weak holders check them and a
 * dying instance finds references to its variables. The rest builds error messages and hands host
 * results back through the typed caches.
 */
#include "interpreter/InterPr.h"

#include "WordLists.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBlocks.h"
#include "interpreter/InterPrExpression.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/ObjVariable.h"
#include "os/VirtualKey.h"
#include "text/StringUtils.h"

#include <QSet>

#include <algorithm>

namespace korvanta {

namespace {
// Incremented before use, so the first instance gets 1 and no instance has the serial 0.
std::uint64_t g_interPrLastSerial = 0;
} // namespace

TInterPr::TInterPr() : Serial(++g_interPrLastSerial) {
    ScriptRuntime().LiveInstances.append(this);
}

// The pointer is searched in the live list before it is dereferenced, since it may point to freed
// memory. The serial then rules out a newer instance that was created at the same address.
bool InterPrIsLive(const TInterPr* Instance, std::uint64_t Serial) {
    return Instance && ScriptRuntime().LiveInstances.contains(const_cast<TInterPr*>(Instance)) &&
           Instance->Serial == Serial;
}

// The instance leaves the live list first, so the loop below visits only other instances. Its own
// variables are freed last, because the comparisons below read the Owner of variables that may
// belong to it.
TInterPr::~TInterPr() {
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.LiveInstances.removeOne(this);
    // The object handles of this program's variables, which object parameters of other programs'
    // calls may share.
    QSet<const TObjHandle*> objects;
    // Only handles that own their object are collected; a shared one refers to another handle,
    // whose owner deals with it.
    const auto collect = [&](const TVariableList& List) {
        for (int i = 0; i < List.Count(); ++i) {
            if (List.Items(i)->Obj && !List.Items(i)->Obj.IsShared())
                objects.insert(&List.Items(i)->Obj);
        }
    };
    collect(VariablenListe);
    for (const auto& frame : StackListe)
        collect(frame->Locals);
    // Calls and loops of other programs may still name variables of this one (a library that
    // unuses frees): they lose them instead of reaching freed memory; an object parameter gets an
    // empty object of its own.
    for (TInterPr* other : std::as_const(runtime.LiveInstances)) {
        for (const auto& frame : other->StackListe) {
            for (int i = 0; i < frame->Locals.Count(); ++i) {
                TVariable* local = frame->Locals.Items(i);
                // Owner tells whose variable it is, so references to variables of instances that
                // live on remain intact.
                if (local->ByReference && local->ByReference->Owner == this)
                    local->ByReference = nullptr;
                if (objects.contains(local->Obj.SharedHandle())) {
                    const QString name = local->CaseSentitiveName.toQString();
                    local->Obj.Unshare(NewUserObject(InterPrUpperCase(name), name));
                }
            }
        }
        for (TLoopRecord& loop : other->SchleifenListe) {
            if (loop.Counter && loop.Counter->Owner == this)
                loop.Counter = nullptr;
        }
    }
    // Try records may still be on the program-wide stack after a failed run.
    InterPrFreeContents(this);
}

std::unique_ptr<TInterPr> InterPrCreate(const QString& Source, QObject* ParentWindow) {
    auto I = std::make_unique<TInterPr>();
    I->ParentWindow = ParentWindow;
    I->T = TextToLines(Source);
    return I;
}

void InterPrFree(std::unique_ptr<TInterPr>& InterPr) {
    InterPr.reset();
}

void InterPrRun(TInterPr& InterPr) {
    TScriptHost& host = ScriptHost();
    if (host.KeyDown(VK_SHIFT) && host.KeyDown(VK_MENU))
        return;
    InterPrPrepare(InterPr);
    InterPr.Z = 0;
    InterPr.S = 1;
    InterPrExecute(InterPr, 1, 0);
}

bool InterPrCanRunAgain(const TInterPr& I) {
    return I.Compiliert && I.Running == 0 && I.UsesListe.isEmpty() && I.CaseListe.empty() &&
           I.TryListe.empty() && I.StackListe.empty() &&
           std::none_of(I.SubMethodeListe.begin(), I.SubMethodeListe.end(),
                        [](const std::unique_ptr<TProcedureRecord>& P) { return P->IsFunction; });
}

// InterPrCanRunAgain must have answered true, because the procedure and block tables are taken
// over here without being rebuilt.
void InterPrRunAgain(TInterPr& I) {
    TScriptHost& host = ScriptHost();
    if (host.KeyDown(VK_SHIFT) && host.KeyDown(VK_MENU))
        return;
    InterPrFreeVariableList(&I.VariablenListe);
    InterPrFreeCallFrames(&I);
    InterPrClearLoops(I);
    I.ProgramName.clear();
    // A flag left set would let a result of the previous run pass for one of the new run.
    I.StrCacheFlag = I.IntCacheFlag = I.DoubleCacheFlag = I.BoolCacheFlag = false;
    I.Debug = false;
    I.LastDebugLine = 0;
    I.Z = 0;
    I.S = 1;
    InterPrExecute(I, 1, 0);
}

// The reading position, the result caches and Debug keep their last state; InterPrRunAgain resets
// them when the next run starts.
void InterPrEndRun(TInterPr& I) {
    InterPrFreeVariableList(&I.VariablenListe);
    InterPrFreeCallFrames(&I);
    InterPrClearLoops(I);
    ++I.RunSerial;
}

// Starts from emptied tables, so preparing the same instance twice does not meet its own
// procedures as duplicates. The loop ends when the reader has moved Z past the last line; the scan
// functions share that position and continue from the word just read.
void InterPrPrepare(TInterPr& I) {
    InterPrFreeContents(&I);
    InterPrClearWhiles(I);
    I.S = 1;
    I.Z = 0;
    I.Debug = false;
    while (I.Z < I.T.size()) {
        // Remembers where the reading of this word begins, since S and Z have already moved behind
        // it when a scan function is called.
        I.BeforeWordS = I.S;
        I.BeforeWordZ = I.Z;
        const QString word = InterPrReadScanWord(I);
        if (word.isEmpty())
            continue;
        if (IsKeyword(word, TKeyword::kw_if)) {
            InterPrScanIf(I);
        } else if (IsKeyword(word, TKeyword::kw_else)) {
            InterPrScanElse(I);
        } else if (IsKeyword(word, TKeyword::kw_selectcase)) {
            InterPrScanSelectCase(I);
        } else if (IsKeyword(word, TKeyword::kw_while)) {
            InterPrScanWhile(I);
        } else if (IsKeyword(word, TKeyword::kw_try)) {
            InterPrScanTry(I);
        } else {
            const bool isFunction = IsKeyword(word, TKeyword::kw_function);
            if (!isFunction && !IsKeyword(word, TKeyword::kw_procedure))
                continue;
            // The name ends at a blank or an opening parenthesis: "procedure Foo(x)" gives "Foo".
            const QString name = InterPrReadWord(I, u" (");
            const QString upperName = InterPrUpperCase(name);
            if (InterPrIsReservedWord(name))
                throw EInterRun(53, {name});
            // Compared in capitals, so "Foo" and "FOO" clash. The new declaration, not the earlier
            // one, decides between texts 55 and 54.
            if (InterPrFindOwnProcedure(I, upperName)) {
                if (isFunction)
                    throw EInterRun(55, {name});
                throw EInterRun(54, {name});
            }
            InterPrDeclareProcedure(I, upperName, name, isFunction);
        }
    }
    // Reached only when no scan raised an error; InterPrCanRunAgain depends on it.
    I.Compiliert = true;
}

QString InterPrErrorLine(const TInterPr& InterPr, const QString& Message) {
    // Z can lie behind the last line once the source has been read to its end; the message then
    // carries an empty source line.
    const QString line =
        InterPr.Z >= 0 && InterPr.Z < InterPr.T.size() ? InterPr.T.at(InterPr.Z).trimmed() : QString();
    return Gwa(InterRunLanguages(), 39, {Message, InterPr.Z + 1, InterPr.S, line});
}

QString InterPrErrorText(const TInterPr& InterPr, const QString& Message) {
    const QString text = InterPrErrorLine(InterPr, Message);
    if (InterPr.ProgramName.isEmpty())
        return text;
    return QStringLiteral("Programm ") + InterPr.ProgramName + QStringLiteral(": ") + text;
}

// R is ftZahl for whole and floating numbers alike, so the flag alone tells which cache holds the
// value. The setters raise only their own flag and do not lower the others.
bool InterPrSetIntResult(TInterPr& InterPr, qint32 Value, TFuncTyp& R) {
    InterPr.IntCache = Value;
    InterPr.IntCacheFlag = true;
    R = ftZahl;
    return true;
}

bool InterPrSetDoubleResult(TInterPr& InterPr, TFuncTyp& R, double Value) {
    InterPr.DoubleCache = Value;
    InterPr.DoubleCacheFlag = true;
    R = ftZahl;
    return true;
}

bool InterPrSetStrResult(TInterPr& InterPr, const QString& Value, TFuncTyp& R) {
    InterPr.StrCache = Value;
    InterPr.StrCacheFlag = true;
    R = ftText;
    return true;
}

bool InterPrSetBoolResult(TInterPr& InterPr, bool Value, TFuncTyp& R) {
    InterPr.BoolCache = Value;
    InterPr.BoolCacheFlag = true;
    R = ftBool;
    return true;
}

// Without a callback Text stays as the caller passed it.
bool InterPrCallProgrammerInterface(TInterPr& InterPr, const QString& Word, QString& Text) {
    if (!InterPr.FOnProgrammerInterface)
        return false;
    return InterPr.FOnProgrammerInterface(Word, Text, InterPr.ProgrammerInterfaceUserObject);
}

void RaiseOpenParenExpected() {
    throw EInterRun(77);
}

// The index comes first and the highest valid index second: index 5 in a list of five items
// counted from 0 passes "5" and "4".
void RaiseIndexOutOfRange(int Index, int HighestIndex) {
    throw EInterRun(93, {QString::number(Index), QString::number(HighestIndex)});
}

void RaiseUnknownProperty(const QString& Name) {
    throw EInterRun(48, {Name});
}

void RaiseIndexSyntaxError() {
    throw EInterRun(32);
}

void RaiseDotExpected() {
    throw EInterRun(10);
}

void RaiseItemIndexSyntaxError() {
    throw EInterRun(36);
}

void RaiseUnknownGlobalVariable(const QString& Name) {
    throw EInterRun(91, {Name});
}

void RaiseUnknownWord(const QString& Word) {
    throw EInterRun(97, {Word});
}

} // namespace korvanta
