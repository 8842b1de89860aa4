#pragma once

#include "interpreter/Variable.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;

// One interpreter instance: one script program with its source lines, its reading position, the
// tables that a run builds, its variables and call frames, the result caches through which a host
// hands values back, the single-step state and the callbacks through which it reaches its host.
// A run first scans the source once (the prepare pass, which records procedures and block
// positions) and then reads each statement from the source as it executes; what the reading of a
// statement kept makes it, from its next run on, a translated statement of its own
// (TStatementPlanCache, InterPrStatements.h).
//
//   std::unique_ptr<TInterPr> program = InterPrCreate(source, window);
//   program->FOnGetMainModul = ...;
//   ScriptRuntime().ResetRunState();
//   try {
//       InterPrRun(*program);
//   } catch (const EInterRun& e) {
//       Report(ptError, InterPrErrorText(*program, e.Message()));
//   }
//   ScriptRuntime().TryStack.clear();
//
// Whoever creates an instance owns it; the instances of imported libraries belong to the library
// list. Main thread only.
namespace korvanta {

class TObjValue;
class TProgram;
struct TObjProperty;
struct TProcedureRecord;
struct TCallFrame;
struct TTryRecord;
struct TInterPr;
class TNumberExpressionCache;
class TStatementWordCache;
class TStatementPlanCache;

using PInterPr = TInterPr*;

// Messages to the code editor during single steps (sent to EditorHwnd).
enum TInterPrEditorMessage : int {
    // The instance is about to pause; wParam 0, the instance as payload.
    WM_INTERPR_PAUSING = 6521,
    // Single-step mode was switched (wParam Debug), ended by Escape or the end of the source;
    // lParam the registry number of DCMemo.
    WM_INTERPR_DEBUGMODE = 6522,
    // Show this position: wParam S, lParam Z + 1; answer 0 to decline the pause.
    WM_INTERPR_SHOWPOSITION = 6523,
};

// A form member resolved by the host: made empty by the interpreter and handed from
// FOnIfFormPropertyExist to FOnSetFormProperty; its contents are the host's.
struct TAppContr {
    QObject* App = nullptr;
    QObject* C = nullptr;
    QString Name;
    QString Prop;
    QString Prop2;
    QString Prop3;
    QString Prop4;
    TVariableTyp PropTyp = vtNone;
    QString ExtendedStr;
    bool IsFrameComponent = false;
    QObject* Frame = nullptr;
    QObject* Obj = nullptr;
    int aInteger = 0;
    int aInteger2 = 0;
    int aInteger3 = 0;
};

// The host callbacks. Every one is optional: an unassigned one answers "no".
using TProgrammerInterface =
    std::function<bool(const QString& VarName, QString& ResultString, QObject* UserObject)>;
using TOfferControl = std::function<void(QObject* Sender, QObject* aForm, QObject* Control,
                                         QString& ControlName, bool& CanOffer)>;
using TGetFormModul = std::function<void(TProgram*& aProgram, int& Index)>;
using TGetModulProgram = std::function<void(TProgram*& aProgram)>;
using TIfFormPropertyExist =
    std::function<void(PInterPr InterPr, const QString& Value, TAppContr& AWC, bool& Exists)>;
using TGetFormProperty =
    std::function<void(PInterPr InterPr, const QString& Value, bool& Exists, TFuncTyp& R)>;
using TSetFormProperty = std::function<bool(PInterPr InterPr, const QString& Wort, TAppContr& AWC)>;
using TDebugControlExist =
    std::function<void(PInterPr InterPr, const QString& ScanValue, QString& Value, bool& Exists)>;
using TCreateFormObject = std::function<void(PInterPr InterPr)>;
using TOnGetFillObject =
    std::function<bool(PInterPr InterPr, TObjVariable* Obj, const QString& Prop, QString& Methods)>;
using TOnGetApplicationObjProperty =
    std::function<bool(PInterPr InterPr, TObjVariable* Obj, TObjProperty* pPObjProperty,
                       const QString& PropName, TObjValue& Result)>;
using TOnCheckSetApplicationObj =
    std::function<bool(PInterPr InterPr, TObjVariable* Obj, const QString& Prop)>;

// Block records of the prepare pass. Positions are (line from 0, column from 1).
struct TIfRecord {
    int StartLine = 0;
    int EndLine = 0;
    int StartColumn = 0;
    int EndColumn = 0;
};
using TElseRecord = TIfRecord;

struct TWhileRecord {
    int WhileLine = 0;
    int EndLine = 0;
    int WhileColumn = 0;
    int EndColumn = 0;
    int ConditionColumn = 0;
    int ConditionLine = 0;
};

struct TCaseLabel {
    int Line = 0;
    int Column = 0;
};

struct TCase {
    int Za = 0;
    int Ze = 0;
    int Sa = 0;
    int Se = 0;
    // The selector's value while the statement runs.
    TVariable V;
    std::vector<TCaseLabel> CaseMarkenListe;
};

struct TTryRecord {
    int StartLine = 0;
    int StartColumn = 0;
    int ExceptLine = -1;
    int ExceptColumn = -1;
    int EndLine = -1;
    int EndColumn = -1;
    int CallDepth = 0;
};

struct TLoopRecord {
    int BodyColumn = 0;
    int BodyLine = 0;
    TVariable* Counter = nullptr;
    float EndValue = 0;
    float Step = 1;
    // 1 for "to", 0 for "downto".
    int Direction = 1;
};

struct TInterPr {
    TInterPr();
    ~TInterPr();
    TInterPr(const TInterPr&) = delete;
    TInterPr& operator=(const TInterPr&) = delete;

    // Never reused: a holder that keeps an instance weakly tells it from a later one at the same
    // address (InterPrIsLive).
    const std::uint64_t Serial;
    QString ProgramName;
    QStringList T;
    // Imported libraries by full file name. The program objects belong to the library list; an entry
    // whose library unuses freed is null and passed over.
    QList<std::pair<QString, QPointer<TProgram>>> UsesListe;
    std::vector<std::unique_ptr<TProcedureRecord>> SubMethodeListe;
    // The records of SubMethodeListe by upper-cased name (the first of a name).
    QHash<QString, TProcedureRecord*> SubMethodeIndex;
    std::vector<TIfRecord> IfListe;
    std::vector<TElseRecord> ElseListe;
    std::vector<TCase> CaseListe;
    std::vector<TWhileRecord> WhileListe;
    // Innermost last.
    std::vector<std::unique_ptr<TCallFrame>> StackListe;
    std::vector<TLoopRecord> SchleifenListe;
    TVariableList VariablenListe;
    std::vector<std::unique_ptr<TTryRecord>> TryListe;
    bool Compiliert = false;
    // Registry numbers (ObjectRegistry.h); 0 for none.
    std::uint32_t EditorHwnd = 0;
    QString* EditorSource = nullptr;
    QPointer<QObject> DCMemo;
    std::uint32_t ProgrammHandle = 0;
    int S = 1;
    int Z = 0;
    int BeforeWordS = 0;
    int BeforeWordZ = 0;
    bool StrCacheFlag = false;
    QString StrCache;
    bool IntCacheFlag = false;
    qint32 IntCache = 0;
    bool DoubleCacheFlag = false;
    double DoubleCache = 0;
    bool BoolCacheFlag = false;
    bool BoolCache = false;
    bool Debug = false;
    int LastDebugLine = 0;
    QPointer<QObject> ParentWindow;
    TProgrammerInterface FOnProgrammerInterface;
    TOfferControl FOnOfferControl;
    TGetFormModul FOnGetFormModul;
    TGetModulProgram FOnGetLocalModulProgram;
    TGetModulProgram FOnGetModulProgram;
    TGetModulProgram FOnGetMainModul;
    TIfFormPropertyExist FOnIfFormPropertyExist;
    TGetFormProperty FOnGetFormProperty;
    TSetFormProperty FOnSetFormProperty;
    TDebugControlExist FOnDebugControlExist;
    TCreateFormObject FOnCreateFormObject;
    QObject* ProgrammerInterfaceUserObject = nullptr;
    TOnGetFillObject FOnGetFillObject;
    TOnGetApplicationObjProperty FOnGetApplicationObjProperty;
    TOnCheckSetApplicationObj FOnCheckSetApplicationObj;
    // An instance whose variables and procedures this one also reaches; not owned.
    TInterPr* SubModul = nullptr;
    // What numeric expressions read at each position, for the next evaluation there.
    std::unique_ptr<TNumberExpressionCache> NumberCache;
    // What the statement word at each position read, for the next statement there.
    std::unique_ptr<TStatementWordCache> StatementCache;
    // What the statements at each position were made into from those two caches.
    std::unique_ptr<TStatementPlanCache> StatementPlans;
    // Off, every statement is read through the caches alone (for comparing the two).
    bool MakesStatements = true;
    // Runs of the executor on this instance in progress (its top level and calls into it); a
    // library that runs is not freed by unuses.
    int Running = 0;
    // Grows with every InterPrEndRun: an object's events belong to the run that made it, and a
    // helper that remembers an older number drops them.
    std::uint64_t RunSerial = 0;
    // Called with the instance that made an object and the run message of one of the object's
    // event procedures that failed (InterPrRunEvent.h); unassigned, the message goes to the
    // protocol. Hosts bind it with their other callbacks.
    std::function<void(TInterPr& Creator, const QString& Message)> FOnEventError;
};

// A new instance of Source (split into lines as a string list splits text) in ParentWindow.
std::unique_ptr<TInterPr> InterPrCreate(const QString& Source, QObject* ParentWindow);
// True while the instance of that Serial exists.
bool InterPrIsLive(const TInterPr* Instance, std::uint64_t Serial);
// Releases everything the instance holds and empties the pointer; nothing for an empty one.
void InterPrFree(std::unique_ptr<TInterPr>& InterPr);

// Runs the prepare pass and then the statements from the first line (InterPrStatements.h). Returns
// at once, touching nothing, while Shift and Alt are both held down (a user's way out of a program
// that fails at every start). Raises EInterRun; the instance keeps the position of the failure.
void InterPrRun(TInterPr& InterPr);
// Records the procedures and block positions of the whole source; see InterPrBlocks.h.
void InterPrPrepare(TInterPr& InterPr);
// Whether InterPrRunAgain may run the instance once more: it was prepared, no run of it is in
// progress, it imported no library, and its prepared tables hold nothing a run changes (no
// function, whose result a run leaves behind, no selectcase, whose selector value it keeps, no try).
bool InterPrCanRunAgain(const TInterPr& InterPr);
// Runs such an instance from its first line without a new prepare pass, as InterPrRun runs a new
// instance of the same text: the variables, call frames and loops of the last run go, the
// procedures and block positions stay. Returns at once while Shift and Alt are both held down.
void InterPrRunAgain(TInterPr& InterPr);
// Ends a run whose instance a host keeps for the next run of the same text: everything the run
// made goes as InterPrFree would take it (the variables with their objects, so a timer stops; call
// frames; loops), and objects of the run kept elsewhere raise no more events. The procedures and
// block positions stay.
void InterPrEndRun(TInterPr& InterPr);

// What a host reports of a failed run: "Programm " + name + ": " (with a name only) and InterRun
// text 39 with the message, the line from 1, the column and the trimmed source line.
QString InterPrErrorText(const TInterPr& InterPr, const QString& Message);
// InterRun text 39 alone, without the program's name.
QString InterPrErrorLine(const TInterPr& InterPr, const QString& Message);

// The result setters of hosts answering a value request: the cache of the type, its flag, and R.
// Each returns true.
bool InterPrSetIntResult(TInterPr& InterPr, qint32 Value, TFuncTyp& R);
bool InterPrSetDoubleResult(TInterPr& InterPr, TFuncTyp& R, double Value);
bool InterPrSetStrResult(TInterPr& InterPr, const QString& Value, TFuncTyp& R);
bool InterPrSetBoolResult(TInterPr& InterPr, bool Value, TFuncTyp& R);

// False without FOnProgrammerInterface; else its answer for Word.
bool InterPrCallProgrammerInterface(TInterPr& InterPr, const QString& Word, QString& Text);

// The error raisers (EInterRun with the InterRun text named).
[[noreturn]] void RaiseOpenParenExpected();                          // 77
[[noreturn]] void RaiseIndexOutOfRange(int Index, int HighestIndex); // 93
[[noreturn]] void RaiseUnknownProperty(const QString& Name);         // 48
[[noreturn]] void RaiseIndexSyntaxError();                           // 32
[[noreturn]] void RaiseDotExpected();                                // 10
[[noreturn]] void RaiseItemIndexSyntaxError();                       // 36
[[noreturn]] void RaiseUnknownGlobalVariable(const QString& Name);   // 91
[[noreturn]] void RaiseUnknownWord(const QString& Word);             // 97

// The single step, called when the reader moves to a new line while Debug is set: shows the
// position in the editor (EditorHwnd), waits for Ctrl (go on), Escape (run on without pausing) or
// Shift (abort: Library text 523). Never on the last line, on a blank line, or twice on one line.
void InterPrDebugStep(TInterPr& InterPr);

} // namespace korvanta
