#pragma once

#include <QString>
#include <QStringList>

// Object paths: a script reaches the inside of an object variable through its name and ".member"
// steps, which may descend into child objects.
//
//   x = o.kind.zahl + 1               reading (InterPrGetObjectValue)
//   o.kind.zahl = 5                   the object half of the assignment statement
//   o.add(name: string = 'Anna')      an object statement at the end of a path
//   o.[feld] = 1                      a bracketed member name: a local text variable's value
//
// A step names first a property of the current object; a reading then tries its fixed words
// (findproperty, getproperty, getobject, propertycount, objectcount, tag) before the children, a
// statement the children before its statement words. Members of a built-in type go to the type's
// reader or executor, then to the application object's; the generic rule reads or assigns
// ActValue by its kind. Every failure raises EInterRun. Main thread only.
namespace korvanta {

struct TInterPr;
struct TObjProperty;
struct TObjVariable;
class TObjValue;
struct TVariable;

// What a reading wants. Any leaves the value's kind to the caller (a comparison decides its type
// by it); a date-time then reads as its text, as in text context.
enum class TObjValueContext { Any = 0, Text = 1, Number = 2, Bool = 3 };

// What a reading walked, for the number cache: the keys of a path through children to a property
// of a user object that the generic rule read. Plain goes false when anything else took part (an
// element index, a member reader, a fixed word).
struct TObjPathTrace {
    QStringList Keys;
    bool Plain = true;
};

// Reads the path behind the variable's name (the position just behind it) into Result: "." must
// follow (InterRun 14). The generic rule takes a 32-bit integer, single, double or currency in
// number context, a string in text context and a Boolean in Boolean context, else InterRun 7; a
// date-time gives its text in text context and its value in number context.
void InterPrGetObjectValue(TInterPr& I, TVariable& Variable, TObjValueContext Context, TObjValue& Result,
                           TObjPathTrace* Trace = nullptr);
// The number a plain path (TObjPathTrace) reaches now, walked by its keys without the source; false
// when the path would no longer read so (the source is then read again).
bool ObjPathNumber(const TVariable& Variable, const QStringList& Keys, double& Value);

// A plain member assignment as the statement cache keeps it: the keys of a path through children
// to a property of a user object that no executor takes, and where its value begins behind "=".
// Empty keys: the statement was none.
struct TObjAssignment {
    QStringList Keys;
    int ValueS = 0;
    int ValueZ = 0;
};

// The object half of the assignment statement, from just behind the variable's name: "." must
// follow (InterRun 50). With Kept, a plain member assignment leaves its path and value position
// there.
void InterPrAssignObject(TInterPr& I, TVariable& Variable, TObjAssignment* Kept = nullptr);
// Runs a kept plain assignment again from its value; false, with nothing read, when its path no
// longer leads to such a property (the statement is then read from its start).
bool InterPrReplayObjectAssignment(TInterPr& I, TVariable& Variable, const TObjAssignment& Kept);

// A value the path read, as its reader wants it: text (numbers in decimal, a date-time as its
// text, a Boolean "True" or "False"), number (a text that is no number raises InterRun 7, a
// Boolean is -1 or 0) and Boolean (a text as the tolerant Boolean reads it, a number not 0). The
// empty value reads as "", 0 and false.
QString ObjValueAsText(const TObjValue& Value);
double ObjValueAsNumber(const TObjValue& Value);
bool ObjValueAsBool(const TObjValue& Value);

// The application object, ObjectTyp "VIRAVIDAD" (any case), whose members the host serves
// through the instance's FOnGetApplicationObjProperty and FOnCheckSetApplicationObj. False for
// any other object; true for it whatever the hook answers. Without a hook a reading leaves Result
// empty and a statement reads nothing beyond the member name.
bool GetApplicationObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                               const QString& Member);
bool ExecApplicationObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

// Appends the members of a form window object for the code editor, one line each: the keyword's
// spelling, "|" and its type (left ... height, windowstate, setfocus ... exporttoexcel).
void GetWindowObjectPropertyList(QStringList& Strings);

} // namespace korvanta
