#pragma once

#include <QString>
#include <QStringList>

// The object description: the text of lines from which every object receives its members.
// CR, LF and CR LF each end a line, and each line is cut at every "$" into fields:
//
//   40$User            an object line: the root's type, or inside an object a child of that name
//   1$NAME$Anna        a member line: kind code, name, value and an optional flag
//   16$4$COUNT$$       kind 16 carries its result kind after the code
//   41$User            an end line: closes the innermost object
//
// Kind codes and the initial values they make:
//
//   1             string, every character 0x01 in the value a CR LF
//   2, 3, 4, 5    32-bit integer (StrToLongDef, 0 by default)
//   6, 7          date-time: the value read in the long time or the short date format (a date
//                 may have a time behind a blank)
//   9, 10         double (StrToFloatDefEx, 0 by default)
//   11            Boolean (StrToBoolean)
//   12 and any other code: string, the value unchanged
//   15            a method without result: empty
//   16            a method with a result, by result kind: 1 an empty string, 2 to 5 a one-byte 0,
//                 11 false, 9 and 10 currency 0, any other empty
//   17            an object-valued member: empty, IsClass set
//
// A value cannot hold "$": the rest is the flag. A flag that, upper-cased, is the value of the
// keyword readonly makes the member read-only.
namespace korvanta {

struct TObjProperty;
struct TObjVariable;

// Loads Lines from LineIndex on into Obj at Level (1 for the root). An object line at level 1
// gives Obj new empty lists and its type; deeper ones add children; an end line returns to the
// level above, which reads on behind it, and at the level the loader was called with it stops the
// loading. Lines behind the root's end line are still read at level 1: members join the root, a
// further object line replaces its lists and type. InterRun 23 for a member line while the
// current object has no property list; a date or time that does not read raises EConvertError.
// LineIndex stands where the loading stopped.
void LoadObjDescription(TObjVariable& Obj, const QStringList& Lines, int& LineIndex, int Level);
// The whole Text into Obj at level 1.
void LoadObjDescription(TObjVariable& Obj, const QString& Text);

// What an object line does at level 1: ObjectTyp Type, and element 1's lists made anew (the old
// ones freed with what they hold).
void ObjBeginDescription(TObjVariable& Obj, const QString& Type);
// Appends a member made from a description line to element 1's properties (InterRun 23 when there
// is no list) and sets its values by the kind code; IsFilled set. The caller applies the flag.
TObjProperty& AddObjDescriptionProperty(TObjVariable& Obj, int Kind, const QString& Name, int ResultKind,
                                        const QString& Value);
// The flag field of a member line: read-only when it is the keyword value of readonly.
void ApplyObjDescriptionFlag(TObjProperty& Property, const QString& Flag);

} // namespace korvanta
