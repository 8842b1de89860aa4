#pragma once

#include "objects/MemTable.h"
#include "objects/ObjVariable.h"

#include <QString>

#include <functional>
#include <memory>

// The script object "imemtable": a TMemTable that the object variable owns.
//
//   t.fillobject('imemtable')
//   t.cell(0, 2).asinteger = 10          // rows 0 to 2 made as needed
//   t.sortcolumns(0, true, 0, 9, 1, false)
//   n = t.indexof(0, 'mü')
//
// The file members ask the gate for the file (FileRead, FileWrite), the clipboard members for
// Clipboard. Loading replaces the table only when the whole form reads: a damaged file, string or
// stream answers false and leaves the table as it was. Main thread only.
namespace korvanta {

struct TInterPr;
struct TObjFill;

class TMemTableHolder : public TObjRuntime {
public:
    TMemTable& Table() const { return *m_table; }
    // Loads the form into a new table and takes it when the load succeeds.
    bool Replace(const std::function<bool(TMemTable& Fresh)>& Load);

private:
    std::unique_ptr<TMemTable> m_table = std::make_unique<TMemTable>();
};

// The members of an "imemtable" object in expressions and in statements (ObjTypes.h's member
// contract).
bool GetMemTableObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                            const QString& Member);
bool ExecMemTableObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
