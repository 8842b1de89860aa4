#pragma once

#include "text/AnsiString.h"
#include "xml/XMLLib.h"

class QObject;

// The readable XML form of streamable objects. An object is an element named after its class with
// one child per published property (the reserved integers Integer1 to Integer4 and IntegerA to
// IntegerD left out):
//
//   <TOptions>
//     <Name TypeKind="string" V="Praxis Dr. Weber" />
//     <Active TypeKind="enum" V="1" />
//     <Factor TypeKind="float" V="1,5" />
//     <Inner />                          a class-typed property: an empty element,
//     <TInner> ... </TInner>             then the held streamable object's own element
//     <Items />
//     <TItems count="2"> ... </TItems>   or the held collection's element with its items
//   </TOptions>
//
// TypeKind is "integer", "string", "enum" (Booleans too), "float", "set" or "int64"; V is written
// with the typed setters of TXMLValue. A raw byte string (QByteArray) is "bytes" with V in Base64,
// and a character property that holds NUL is written empty: XML text carries neither. A string
// list is "strings", V the Base64 of its stream text (each line ended by CR LF, ANSI), so it reads
// back to the same stream bytes. Byte streams, events and other objects get only the empty element.
//
// Unlike the stream form, properties are found by name: added, removed and reordered properties
// are tolerated. A held object reads back from the element its writer named after the object's
// class (the n-th property holding that class from the n-th such element; a user form's holders
// would otherwise come back empty); a held collection reads from the first element named after
// its class. A held object's element of another class (one this program lacks) is reported with
// its class, the name it carries and its line, and the rest is read. Text travels as ANSI text
// (Windows-1252).
//
// Failures are reported through the report channel; the routines return false.
namespace korvanta {

// The document class of the XML form and of the network client. aVonWo names the caller and is
// not used.
class TXMLLibEx : public TXMLLib {
public:
    explicit TXMLLibEx(const AnsiString& aVonWo = AnsiString());
};

// Appends Obj's element to ParentNode. False without a document.
[[nodiscard]] bool SaveStreamableClassToXML(QObject* Obj, TXMLLib* XMLLib, TXMLNode* ParentNode);
// Fills Obj from the children of its own element Node; properties without a child keep their
// values. A property that fails to read is reported and the next one is read. False without a
// document or without Node.
bool LoadStreamableClassFromXML(QObject* Obj, TXMLLib* XMLLib, TXMLNode* Node);

} // namespace korvanta
