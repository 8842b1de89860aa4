#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The members of the text-file, binary-file and memory objects:
//
//   t.fillobject('itextfile', 'liste.txt')     t.add('x')   n = t.indexof('X')   t.savetofile(...)
//   b.fillobject('ibinaryfile', 'w.dat', 'createfile')   b.writeinteger(-1)   b.position = 0
//   m.fillobject('imemory')    m.writestring('Grüße')   m.position = 0   m.readstring(s)
//
// Typed values are the little-endian encodings of foundation's StreamUtils.h: a read that finds
// fewer bytes than its value raises "Stream-Lesefehler an Position n", a string that cannot be read
// reads "StreamReadError". Every member that touches a file asks the gate with the file's name
// first. Readers and executors follow the member contract of ObjTypes.h.
namespace korvanta {

struct TInterPr;
struct TObjProperty;
struct TObjVariable;
class TObjValue;
class TStringList;

bool GetTextFileObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                            const QString& Member);
bool ExecTextFileObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);
bool GetBinaryFileObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                              const QString& Member);
bool ExecBinaryFileObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);
bool GetMemoryObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                          const QString& Member);
bool ExecMemoryObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

// The most a memory object holds: its size, its position, what writes, copies and loadfromfile
// make of it. A size a script computes is outside input; beyond the bound a member raises InterRun
// 113 (size) or 114 (position) before anything is allocated.
inline constexpr qint64 ObjMemoryMaxSize = qint64(256) << 20;

// Lines as script text files hold them: Windows-1252 with CR LF, as the lists have always been
// saved; UTF-8 with its signature when a line holds a character that page lacks, so that nothing
// is lost as "?".
QByteArray ScriptTextFileBytes(const TStringList& Lines);

// copyfrom(object, count) into Target's stream, from just behind the member word. A count of 0 or
// less copies the whole source from its start; a positive count copies that many bytes from the
// source's position, and a source holding fewer raises the read error before anything is copied.
void InterPrStreamCopyFrom(TInterPr& I, TObjVariable& Target);

// A component whose picture a binary file reads and writes (readimage, writeimage): the picture at
// the stream's position, in the component's own stream form. Found by name among the components
// of the instance's parent window.
class IScriptPictureHolder {
public:
    virtual ~IScriptPictureHolder() = default;
    virtual void ReadScriptPicture(QIODevice& Stream) = 0;
    virtual void WriteScriptPicture(QIODevice& Stream) const = 0;
};

} // namespace korvanta
