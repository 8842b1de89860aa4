#pragma once

#include <QString>

// User objects: members and children that the script declares at run time, and the saving and
// loading of any object as its description text, to a file or to a registry value.
//
//   o.add(zahl: integer = 5)                  a property of a kind with its initial value
//   o.add(kind: object)                       a child user object
//   o.kind.nothing                            the child leaves its parent
//   o.saveobjtofile('/daten/o.txt')           40$User CR LF ... 41$User
//   o.loadobjfromregistry('Software\Korvanta', 'objekt')
//
// A name or a text value holding "$" or a line break cannot be saved: InterRun 108, and nothing is
// written. Files are written in the ANSI code page (UTF-8 with a signature when a character is
// missing from it), lines ending in CR LF, and replaced whole. Every statement asks the gate before
// it touches a file, the registry or the object. Main thread only.
namespace korvanta {

struct TInterPr;
struct TObjPropAndChilds;
struct TObjVariable;
struct TVariable;

// The object's member and child lists, made empty where it has none yet.
TObjPropAndChilds& UserObjectLists(TObjVariable& Obj);

// add, from just behind the word: "(" name ":" type word ["=" value] ")".
void UserObjectAddProperty(TInterPr& I, TObjVariable& Obj);
// nothing: on the variable's own record (Obj is Variable's) the record is disposed and the
// variable gets a fresh empty user object of the same ObjectName; on a child the child is disposed
// and leaves Parent's ChildObjects.
void UserObjectFreeChild(TVariable& Variable, TObjVariable& Parent, TObjVariable& Obj);

enum class TUserObjectSave { ToFile = 1, ToRegistry = 2, Show = 3 };
// saveobjtofile (file name) and saveobjtoregistry (key path, value name, upper-cased); showobject
// reads nothing and does nothing.
void UserObjectSave(TInterPr& I, TObjVariable& Obj, TUserObjectSave Mode);
// The description text of Obj: its root line, UserObjectWriteBody, its end line.
QString UserObjectText(const TObjVariable& Obj);
// Appends the child blocks and then the member lines of Obj, each line ending in CR LF.
void UserObjectWriteBody(const TObjVariable& Obj, QString& Text);

// loadobjfromfile (FromRegistry false) and loadobjfromregistry: the arguments upper-cased, the
// object emptied, then InterRun 24 (file) or 25 (key) when there is nothing to load.
void UserObjectLoad(TInterPr& I, TObjVariable& Obj, bool FromRegistry);

} // namespace korvanta
