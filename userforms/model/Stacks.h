#pragma once

#include "interpreter/Variable.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The named values of a user form (its Stacks): name and value pairs kept as text and stored with
// the form, read and written by the form's scripts through the script object "stack"
// (stack.puti('Anzahl', 3), x = stack.geti('Anzahl')). Typed reads and writes convert:
//
//   whole numbers   decimal text; read with StrToLongDef, 0 on any fault
//   numbers         10 decimals in the user's number format, trailing zeros and separator dropped
//                   (FloatToStrDecimals); read with StrToFloatDefEx, 0 on any fault
//   Booleans        "1" or "0"; only "1" reads as true: the values are data, not property texts
//
// Names compare without regard to case and need not be unique: a look-up takes the first. An entry
// marked ReadOnly keeps its value and stays through writes and Delete; Clear removes it too.
//
// Main thread only.
namespace korvanta {

struct TAppContr;
struct TInterPr;
class TStacks;

class TStack : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Value READ Value WRITE SetValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Value, {})
    KORVANTA_STORED_FIELD(bool, ReadOnly, false)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    // The list that holds the entry.
    TStacks* Parent() const;
};

class TStacks : public TStreamableCollection {
    Q_OBJECT

public:
    // Owner is the form.
    explicit TStacks(QObject* Owner = nullptr);

    TStack* Add() override;
    // EListError outside the list.
    TStack* GetItem(int Index) const;
    void SetItem(int Index, const TStack* Value);

    // Removes every entry, read-only ones too, and tells the owner.
    void Clear();
    // Removes the entry unless it is read-only; EListError outside the list.
    void Delete(int Index) override;
    // The first entry of that name, case ignored; -1 for none.
    int IndexOfName(const AnsiString& Name) const;
    bool Exists(const AnsiString& Name) const;
    // The entry of that name, appended with an empty value when there is none.
    int GetOrMakeNewIndex(const AnsiString& Name);

    // Empty outside the list.
    AnsiString Get(int Index) const;
    // Empty, 0, 0 and false for a missing name.
    AnsiString GetS(const AnsiString& Name) const;
    int GetI(const AnsiString& Name) const;
    double GetD(const AnsiString& Name) const;
    bool GetB(const AnsiString& Name) const;

    // Appends empty entries up to Index, then sets the value unless the entry is read-only;
    // EListError for a negative index.
    void Put(int Index, const AnsiString& Value);
    // Write to the named entry, made when missing, unless it is read-only.
    void PutS(const AnsiString& Name, const AnsiString& Value);
    void PutI(const AnsiString& Name, int Value);
    void PutD(const AnsiString& Name, double Value);
    void PutB(const AnsiString& Name, bool Value);

    // Every entry as name, ValueDelimiter, value and LineDelimiter. A final CR LF is dropped when
    // that is the line delimiter; otherwise a last character equal to the line delimiter's first.
    AnsiString ToString(const AnsiString& ValueDelimiter, const AnsiString& LineDelimiter) const;

    // The members of "stack" for the code editor, each the user's spelling of its keyword and its
    // signature.
    static void GetPropertyList(QStringList& Strings);

    // The script object "stack", for the interpreter's form-member callbacks. Value is the object
    // word the interpreter read (upper case); the member follows behind a "." and is read here,
    // with its arguments, unless AWC.Prop already holds it. Another object is answered "no" with
    // nothing read; another member after "stack" raises InterRun 48 with the member's word.
    //
    // Whether the member exists, and its class in AWC.PropTyp (vtZahl, vtText, vtBool, vtProc).
    void InterPrIfPropertyExist(TInterPr& I, const QString& Value, TAppContr& AWC, bool& Exists) const;
    // The value of a read member into the interpreter's result cache of its type (R).
    void InterPrGetProperty(TInterPr& I, const QString& Value, bool& Exists, TFuncTyp& R) const;
    // The same value as a variant; false for another object or a statement member.
    bool InterPrGetPropertyEx(TInterPr& I, const QString& Value, QVariant& Result) const;
    // Carries out a statement member (put, puts, puti, putd, putb, clear, delete); a read member
    // in a statement's place is read and its value dropped. An index that names no entry raises
    // InterRun 93.
    bool InterPrSetPropertyEx(TInterPr& I, const QString& Wort, TAppContr& AWC);
};

} // namespace korvanta
