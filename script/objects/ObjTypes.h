#pragma once

#include "KeywordList.h"

#include <QHash>
#include <QString>

#include <optional>

// The built-in object types that scripts create by type word, and the statement that does it:
//
//   o.fillobject('itimer')                      ObjectTyp "ITIMER", the timer's 4 members
//   o.fillobject('ifile', '/daten', '*.txt')    one member per matching file
//
// One table row per type: its type keyword and synonym, where its run-time object lives, how a
// fill reads its further arguments, and the type's server (the creator of its run-time object,
// its member reader and executor). The types of the script core are served from here; the GUI
// library plugs in those that need pictures, menus or windows (RegisterObjType), and a program
// without it refuses them (InterRun 105). Types whose own members are not served yet have a creator
// that makes no run-time object; their members then read and assign as plain values.
//
// Members of a built-in type are read and executed through the type's server only: a reader or
// executor is asked for the members of its own type, so the fixed order in which the original asked
// all of them gives the same answers. Main thread only.
namespace korvanta {

struct TInterPr;
struct TObjProperty;
struct TObjVariable;
class TObjValue;
struct TVariable;

// Where a type keeps its run-time object, which is what FreeObjVariableObject releases.
enum class TObjRuntimeSlot : std::uint8_t { None, MultiPointer, BinFile, MemoryStream, StringList };

// What a fill has read: the further arguments by name ("filename", "folder", ...), the action list
// of an action, and the initial member values the type's creator supplies. A member list names a
// value with "@name"; the arguments are there under their names as well.
struct TObjFill {
    QHash<QString, QString> Values;
    // The action list of iaction (null for Nothing).
    TVariable* ActionList = nullptr;
};

// Reads the type's further arguments, each behind its ",", up to but not including the ")", and
// asks the gate for what they name when the type reaches outside the program.
using TObjArgumentReader = void (*)(TInterPr& I, TObjFill& Fill);
// Makes and stores the run-time object of a fill (the object is emptied, stamped and typed) and
// adds to Fill.Values what the member list takes from it.
using TObjCreator = void (*)(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The member contract: called only for a member of the object's own list (Member upper-cased, the
// position just behind its name). A reader sets Result and returns true for its type; an executor
// reads the rest of the statement and performs it. A member of the type that is not served raises
// an InterRun error; false means "not my type", and the generic rule applies.
using TObjMemberReader = bool (*)(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                                  const QString& Member);
using TObjMemberExecutor = bool (*)(TInterPr& I, TObjVariable& Obj, const QString& Member);

// The server of one type; a null creator makes the type unavailable in this program.
struct TObjTypeServer {
    TObjCreator Create = nullptr;
    TObjMemberReader Reader = nullptr;
    TObjMemberExecutor Executor = nullptr;
};

// When a fill empties the object.
enum class TObjFillOrder : std::uint8_t {
    // Never filled: objects of the type come only from loaded descriptions.
    NotFilled,
    // Emptied first, then the arguments and the ")" read.
    EmptyThenRead,
    // The arguments and the ")" read, and the gate asked, before the object is emptied.
    ReadThenEmpty,
};

struct TObjType {
    TKeyword Keyword;
    std::optional<TKeyword> Synonym;
    TObjRuntimeSlot Slot;
    TObjFillOrder Order;
    TObjArgumentReader ReadArguments;
    TObjTypeServer Server;
};

// The type whose type keyword's value ObjectTyp is; CaseSensitive as the readers compare, else as
// the executors and the release compare. Null for user objects and unknown types.
const TObjType* ObjTypeOf(const QString& ObjectTyp, bool CaseSensitive);
// Replaces the server of a type and returns the one it had (tests put it back).
TObjTypeServer RegisterObjType(TKeyword Type, const TObjTypeServer& Server);

// How InterPrCreateObject fills an object: by type word (fillobject), or from a saved description
// in a file (loadobjfromfile) or a registry value (loadobjfromregistry), UserObjects.h.
enum class TObjCreateMode { FillObject = 0, LoadFromFile = 1, LoadFromRegistry = 2 };

// Fills the object, from just behind the statement word. FillObject reads "(", the type word (a
// string expression, upper-cased), the type's further arguments and ")"; the object is emptied,
// stamped, typed, its run-time object made and its members generated. An unknown word goes to the
// instance's FOnGetFillObject, whose description is loaded instead; without one InterRun 30 with
// the list of type words. A type this program lacks raises InterRun 105 and leaves the object as
// it was; a failure after the object was emptied leaves it empty.
void InterPrCreateObject(TInterPr& I, TObjVariable& Obj, TObjCreateMode Mode);

// The generated members of a built-in type: the object's lists made anew, ObjectTyp the type
// keyword's value, then every member of the type's list with its initial value (literal, or
// "@name" from Fill.Values) and flag. No member list, nothing.
void DescribeObjType(TObjVariable& Obj, TKeyword Type, const TObjFill& Fill);

// The member reader and executor of the object's type, asked under the member contract. InterRun
// 106 when the type holds a run-time object and the object has none (a description of a built-in
// type loaded from a file, a component its owner destroyed). False when the type has no reader or
// executor: the generic rule applies.
bool InterPrGetObjTypeProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                               const QString& Member);
bool InterPrExecObjTypeMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
