#pragma once

#include "text/AnsiString.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One script variable: program, local and global variables, parameters, function results and the
// values of selectors. Every number is held as a double whatever its declared type word says.
namespace korvanta {

struct TInterPr;
struct TObjVariable;

enum TVariableTyp : int {
    vtNone = 0,
    vtText = 1,
    vtZahl = 2,
    vtBool = 3,
    vtObject = 4,
    vtProc = 5,
    vtClass = 6,
};

// The number type word that declared a number variable.
enum TVariableTypeExact : int {
    vteNone = 0,
    vteInteger = 1,
    vteSingle = 2,
    vteDouble = 3,
    vteFloat = 4,
    vteByte = 5,
};

// The result type of built-ins and form members.
enum TFuncTyp : int {
    ftNone = 0,
    ftZahl = 1,
    ftText = 2,
    ftBool = 3,
};

// One array element: a number, a Boolean or a text, as the array's type says.
struct TAchtBytes {
    double Zahl = 0;
    bool Bool = false;
    QString Text;
};

// Names are cut to this many characters.
inline constexpr int MaxVariableNameLength = 64;

// The object record of an object variable (ObjVariable.h). The variable that declared the object
// owns its record and frees it when it goes; the local of an object parameter shares the caller's
// variable instead: it reaches whatever record that variable holds (also one put in its place
// during the call) and frees nothing. A shared handle must not outlive the handle it shares, which
// a call's frame never does.
class TObjHandle {
public:
    // Out of line, where the record is a complete type.
    TObjHandle();
    ~TObjHandle();
    TObjHandle(const TObjHandle&) = delete;
    TObjHandle& operator=(const TObjHandle&) = delete;
    // Moving takes the record along; nothing may share a handle that moves.
    TObjHandle(TObjHandle&& Other) noexcept;
    TObjHandle& operator=(TObjHandle&& Other) noexcept;

    TObjVariable* get() const { return m_shared ? m_shared->get() : m_own.get(); }
    TObjVariable* operator->() const { return get(); }
    TObjVariable& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Puts Object in place of the record held, which is freed; a shared handle does so in the
    // handle it shares.
    void Reset(std::unique_ptr<TObjVariable> Object = {});
    // Shares Other from now on; the record held so far is freed.
    void Share(TObjHandle& Other);
    bool IsShared() const { return m_shared != nullptr; }
    // The handle shared (the one that owns the record), or null.
    const TObjHandle* SharedHandle() const { return m_shared; }
    // Stops sharing and holds Object of its own: for a parameter whose caller's variable goes
    // while the call still runs.
    void Unshare(std::unique_ptr<TObjVariable> Object);

private:
    std::unique_ptr<TObjVariable> m_own;
    TObjHandle* m_shared = nullptr;
};

struct TVariable {
    AnsiString CaseSentitiveName;
    TInterPr* Owner = nullptr;
    TVariableTyp Typ = vtNone;
    TVariableTypeExact ExactTyp = vteNone;
    // The caller's variable of a by-reference parameter; it outlives the call.
    TVariable* ByReference = nullptr;
    std::uint16_t Von = 0;
    std::uint16_t Bis = 0;
    QString Text;
    double Zahl = 0;
    bool Bool = false;
    // The object record of an object variable; empty for every other kind.
    TObjHandle Obj;
    QList<TAchtBytes> List;
    bool HasList = false;
};

// Variables by upper-cased name, in order of declaration: a program's variables, a call's locals,
// the global variables. Owns them.
class TVariableList {
public:
    TVariableList() = default;
    ~TVariableList();
    TVariableList(const TVariableList&) = delete;
    TVariableList& operator=(const TVariableList&) = delete;

    // Counts every change of any list (a variable added, a list emptied or gone), so that a name
    // found once is known to find the same variable while it stays the same.
    static inline std::uint64_t Generation = 0;

    // The first variable of that upper-cased name, or null.
    TVariable* Find(const QString& UpperName) const;
    // Appends Variable under UpperName and returns it.
    TVariable* Add(const QString& UpperName, std::unique_ptr<TVariable> Variable);
    // Frees the first variable of that upper-cased name; false when there is none.
    bool Remove(const QString& UpperName);
    void Clear();
    int Count() const { return int(m_items.size()); }
    TVariable* Items(int Index) const { return m_items.at(Index).second.get(); }
    const QString& Names(int Index) const { return m_items.at(Index).first; }

private:
    std::vector<std::pair<QString, std::unique_ptr<TVariable>>> m_items;
    QHash<QString, TVariable*> m_byName;
};

} // namespace korvanta
