/*
 * Backs two kinds of script object with a byte stream: a QFile held in BinFile or an in-memory
 * QBuffer held in MemoryStream. A create function puts the stream into the object; until then the
 * property readers and member executors return false. They wrap the stream in a TObjStreamCall,
 * offer the member to the helpers shared by both kinds, then try any members of their own and
 * raise InterRun 3 for what is left. A null File in that wrapper switches the access gate off and
 * the memory size limit on. Copying needs only the two streams, so it works between files and
 * memory in either direction.
 */
#include "objects/ObjStreamTypes.h"

#include "WordLists.h"
#include "core/ComponentCore.h"
#include "core/StringList.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes_p.h"
#include "objects/ObjVariable.h"
#include "os/SafeFileWrite.h"
#include "runtime/Exception.h"
#include "stream/StreamUtils.h"
#include "text/AnsiCodePage.h"

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <limits>

// The binary-file and memory objects: their run-time objects and members.
namespace korvanta {

namespace {

// One stream member call: the object's stream and, for a binary file, the file whose name the
// gate is asked with.
struct TObjStreamCall {
    TInterPr& I;
    QIODevice& Stream;
    QFile* File;

    void Gate(TScriptAccess Access) const {
        if (File)
            CheckScriptAccess(I, Access, File->fileName());
    }
    // A memory object stays within ObjMemoryMaxSize when Bytes are written at its position.
    void Reserve(qint64 Bytes) const {
        // The sum is the end of the write, not the growth of the buffer. With the limit at
        // 268435456, 8 bytes at position 268435450 would end at 268435458 and raise, while 6 bytes
        // end exactly on the limit and pass.
        if (!File && Stream.pos() + Bytes > ObjMemoryMaxSize)
            throw EInterRun(113, {Stream.pos() + Bytes, ObjMemoryMaxSize});
    }
};

// Callers run this before they change the memory stream's contents, so a refusal leaves the old
// bytes whole. A size equal to the limit passes.
void objMemoryCheckSize(qint64 Size) {
    if (Size > ObjMemoryMaxSize)
        throw EInterRun(113, {Size, ObjMemoryMaxSize});
}

// Picks the file first and the memory buffer otherwise. The result is null when the object has
// neither, which copyfrom turns into its own error. The object keeps ownership.
QIODevice* objStreamOf(TObjVariable& Obj) {
    if (Obj.BinFile)
        return Obj.BinFile.get();
    return Obj.MemoryStream.get();
}

// Upper and lower case do not matter, so a type spelled IMemory still matches a keyword value of
// imemory.
bool objStreamIsType(const TObjVariable& Obj, TKeyword Type) {
    return Obj.ObjectTyp.compare(KeywordValue(Type), Qt::CaseInsensitive) == 0;
}

// Positions and sizes are 64-bit; rounded halves to even, as every number taken as an integer.
qint64 objStreamInt64(double Value) {
    const double rounded = std::nearbyint(Value);
    // The negated comparison also catches NaN, for which "less than" is false, and infinities fail
    // it too. The limit lies just under 2^63 (about 9.223e18), so the cast below cannot overflow.
    if (!(std::fabs(rounded) < 9.2e18))
        throw Exception(QStringLiteral("Ungültige Stream-Position %1").arg(Value));
    return qint64(rounded);
}

// Values that fit 32 bits stay integers and larger ones become doubles, which are exact up to
// 2^53. A size of 2147483647 comes back as an integer, 2147483648 as a float.
TObjValue objStreamNumber(qint64 Value) {
    if (Value >= std::numeric_limits<qint32>::min() && Value <= std::numeric_limits<qint32>::max())
        return TObjValue::Integer(qint32(Value));
    return TObjValue::Float(double(Value));
}

void objStreamSeek(QIODevice& Stream, qint64 Position) {
    // The sign is tested first, so a negative position never reaches the device. A seek the device
    // refuses raises the same error.
    if (Position < 0 || !Stream.seek(Position))
        throw Exception(QStringLiteral("Ungültige Stream-Position %1").arg(Position));
}

void objStreamWriteBytes(QIODevice& Stream, const QByteArray& Bytes) {
    // A short write counts as a failure, just like the -1 that QIODevice returns on error. Bytes
    // already written are not taken back.
    if (Stream.write(Bytes) != Bytes.size())
        throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                QString::number(Stream.pos()));
}

// The typed value of a read member (readstring ... readboolean) at the position; false for
// another member.
bool objStreamReadValue(const TObjStreamCall& Call, const QString& Member, TObjValue& Result) {
    QIODevice& stream = Call.Stream;
    // The gate is asked inside each branch, after the name has matched, so any other member
    // returns false without an access question. It comes before the read, so a refused call leaves
    // the position where it was.
    if (IsKeyword(Member, TKeyword::kw_readstring)) {
        Call.Gate(TScriptAccess::FileRead);
        AnsiString text;
        ReadAnsiStringFromStream(stream, text);
        Result = TObjValue::String(text.toQString());
    } else if (IsKeyword(Member, TKeyword::kw_readbyte)) {
        Call.Gate(TScriptAccess::FileRead);
        Result = TObjValue::Integer(ReadByteFromStream(stream));
    } else if (IsKeyword(Member, TKeyword::kw_readinteger)) {
        Call.Gate(TScriptAccess::FileRead);
        Result = TObjValue::Integer(ReadIntegerFromStream(stream));
    } else if (IsKeyword(Member, TKeyword::kw_readdouble)) {
        Call.Gate(TScriptAccess::FileRead);
        Result = TObjValue::Float(ReadDoubleFromStream(stream));
    } else if (IsKeyword(Member, TKeyword::kw_readboolean)) {
        Call.Gate(TScriptAccess::FileRead);
        Result = TObjValue::Boolean(ReadBooleanFromStream(stream));
    } else {
        return false;
    }
    return true;
}

// The members both stream types read alike; false for another member.
bool objStreamGetCommon(const TObjStreamCall& Call, const QString& Member, TObjValue& Result) {
    // Position and size are answered without asking the gate; the binary-file reader does that
    // itself before it calls here.
    if (IsKeyword(Member, TKeyword::kw_position)) {
        Result = objStreamNumber(Call.Stream.pos());
        return true;
    }
    if (IsKeyword(Member, TKeyword::kw_size)) {
        Result = objStreamNumber(Call.Stream.size());
        return true;
    }
    return objStreamReadValue(Call, Member, Result);
}

// readstring(variable) and its siblings: "(", a word up to a blank or ")", then ")". The variable
// must be of the value's kind before anything is read.
void objStreamReadIntoVariable(const TObjStreamCall& Call, const QString& Member) {
    TInterPr& I = Call.I;
    InterPrExpectOpenParen(I);
    InterPrSkipBlanks(I);
    const QString name = InterPrReadUpperWord(I, u" )");
    InterPrExpectCloseParen(I);
    TVariable* variable = nullptr;
    // Locals are searched first, so a local variable hides one of the same name further out.
    // InterRun 17 means that neither search found it.
    if (!InterPrFindLocalVariable(I, variable, name, false, false) && !InterPrFindVariable(I, variable, name))
        throw EInterRun(17, {name});
    // Bytes, integers and doubles all land in a number variable, so vtZahl is the default and only
    // text and Boolean need their own kind.
    TVariableTyp wanted = vtZahl;
    if (IsKeyword(Member, TKeyword::kw_readstring))
        wanted = vtText;
    else if (IsKeyword(Member, TKeyword::kw_readboolean))
        wanted = vtBool;
    // Raising ahead of the read leaves the position unchanged, so the same value can still be read
    // into a fitting variable.
    if (variable->Typ != wanted)
        throw EInterRun(6);
    TObjValue value;
    // The return value can be ignored, because the caller passes only the five read members this
    // helper knows.
    objStreamReadValue(Call, Member, value);
    switch (wanted) {
    case vtText:
        variable->Text = value.Text();
        break;
    case vtBool:
        variable->Bool = value.Bool();
        break;
    default:
        variable->Zahl = value.Number();
        break;
    }
}

void objStreamWriteValue(const TObjStreamCall& Call, const QString& Member) {
    TInterPr& I = Call.I;
    QIODevice& stream = Call.Stream;
    if (IsKeyword(Member, TKeyword::kw_writestring)) {
        // In each branch the argument is evaluated before the gate and the size check. A faulty
        // argument is therefore reported first, and Reserve sees the position as it stands right
        // before the write.
        const AnsiString text(InterPrStringArgOnly(I));
        Call.Gate(TScriptAccess::FileWrite);
        // Four bytes are counted on top of the text's own, so 'abc' reserves 7.
        Call.Reserve(4 + text.bytes().size());
        if (!WriteAnsiStringToStream(stream, text))
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(stream.pos()));
    } else if (IsKeyword(Member, TKeyword::kw_writeboolean)) {
        const bool value = InterPrBoolArgOnly(I);
        Call.Gate(TScriptAccess::FileWrite);
        Call.Reserve(1);
        WriteBooleanToStream(stream, value);
    } else if (IsKeyword(Member, TKeyword::kw_writedouble)) {
        const double value = InterPrNumberArgOnly(I);
        Call.Gate(TScriptAccess::FileWrite);
        Call.Reserve(8);
        WriteDoubleToStream(stream, value);
    } else {
        // writebyte and writeinteger: the number rounded, its low 8 or 32 bits.
        const qint32 value = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        Call.Gate(TScriptAccess::FileWrite);
        Call.Reserve(IsKeyword(Member, TKeyword::kw_writebyte) ? 1 : 4);
        // The mask works for negative numbers too: 300 is written as 44 and -1 as 255.
        if (IsKeyword(Member, TKeyword::kw_writebyte))
            WriteByteToStream(stream, quint8(value & 0xFF));
        else
            WriteIntegerToStream(stream, value);
    }
}

// The component a picture member names: "(", a word up to a blank or ")", ")"; InterRun 18 when
// the parent window owns none of that name.
ComponentCore& objStreamComponent(TInterPr& I) {
    InterPrExpectOpenParen(I);
    InterPrSkipBlanks(I);
    const QString name = InterPrReadWord(I, u" )");
    InterPrExpectCloseParen(I);
    ComponentCore* owner = AsComponent(I.ParentWindow.data());
    // Without a parent component the lookup is skipped and the name counts as unknown, so the
    // script gets InterRun 18 and no null pointer is followed.
    ComponentCore* component = owner ? owner->FindComponent(name) : nullptr;
    if (!component)
        throw EInterRun(18, {name});
    return *component;
}

// The statements both stream types share; false for another member.
bool objStreamExecCommon(const TObjStreamCall& Call, TObjVariable& Obj, const QString& Member) {
    TInterPr& I = Call.I;
    QIODevice& stream = Call.Stream;
    if (IsKeyword(Member, TKeyword::kw_position)) {
        const double value = InterPrEvalNumber(I, true);
        // A memory object fills the gap up to a position behind its end with zeros.
        if (!Call.File && !(value >= 0 && value <= double(ObjMemoryMaxSize)))
            throw EInterRun(114, {QString::number(value, 'g', 17), ObjMemoryMaxSize});
        // For a memory object the range was tested on the unrounded value, so -0.4 raises InterRun
        // 114 there, while for a file it rounds to 0 and seeks to the start. NaN fails that range
        // test as well, and for a file it is refused by this conversion.
        const qint64 position = objStreamInt64(value);
        Call.Gate(TScriptAccess::FileRead);
        objStreamSeek(stream, position);
    } else if (IsKeyword(Member, TKeyword::kw_copyfrom)) {
        // No gate is called here, because copyfrom has to ask for the source file as well as the
        // target and does both itself.
        InterPrStreamCopyFrom(I, Obj);
    } else if (IsKeyword(Member, TKeyword::kw_readstring) || IsKeyword(Member, TKeyword::kw_readbyte) ||
               IsKeyword(Member, TKeyword::kw_readinteger) || IsKeyword(Member, TKeyword::kw_readdouble) ||
               IsKeyword(Member, TKeyword::kw_readboolean)) {
        objStreamReadIntoVariable(Call, Member);
    } else if (IsKeyword(Member, TKeyword::kw_writestring) || IsKeyword(Member, TKeyword::kw_writebyte) ||
               IsKeyword(Member, TKeyword::kw_writeinteger) || IsKeyword(Member, TKeyword::kw_writedouble) ||
               IsKeyword(Member, TKeyword::kw_writeboolean)) {
        objStreamWriteValue(Call, Member);
    } else if (IsKeyword(Member, TKeyword::kw_readtextlist) ||
               IsKeyword(Member, TKeyword::kw_writetextlist)) {
        objStreamComponent(I);
    } else {
        return false;
    }
    return true;
}

} // namespace

void ObjCreateBinaryFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    const QString mode = Fill.Values.value(QStringLiteral("mode"));
    const bool open = IsKeyword(mode, TKeyword::kw_openfile);
    if (!open && !IsKeyword(mode, TKeyword::kw_createfile))
        throw EInterRun::Followed(29, {},
                                  QStringLiteral(" (") + KeywordValue(TKeyword::kw_openfile) +
                                      QStringLiteral(" oder ") + KeywordValue(TKeyword::kw_createfile) +
                                      u')');
    const QString name = InterPrScriptPath(Fill.Values.value(QStringLiteral("filename")));
    // Opening asks for read and then write access, creating for write access alone. The questions
    // come before QFile touches the disk, since opening with Truncate would already have emptied
    // the file.
    if (open)
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
    CheckScriptAccess(I, TScriptAccess::FileWrite, name);
    // Reads and writes go through Qt's buffer, never a system call per value.
    auto file = std::make_unique<QFile>(name);
    if (open) {
        // QFile creates a missing file when it is opened for ReadWrite, so without the exists test
        // openfile would quietly make an empty one.
        if (!file->exists() || !file->open(QIODevice::ReadWrite))
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
    } else if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name));
    }
    // Handed over only after the open has succeeded, so a failure leaves the object's BinFile as
    // it was.
    Obj.BinFile = std::move(file);
}

void ObjCreateMemory(TInterPr&, TObjVariable& Obj, TObjFill&) {
    auto stream = std::make_unique<QBuffer>();
    // The buffer starts empty at position 0. It has to be open, since a closed QIODevice refuses
    // reads, writes and seeks.
    stream->open(QIODevice::ReadWrite);
    Obj.MemoryStream = std::move(stream);
}

bool GetBinaryFileObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                              const QString& Member) {
    // False tells the caller that this object is not handled here. Once type and stream match, an
    // unknown member is an error instead.
    if (!objStreamIsType(Obj, TKeyword::kw_ibinaryfile) || !Obj.BinFile)
        return false;
    const TObjStreamCall call{I, *Obj.BinFile, Obj.BinFile.get()};
    if (IsKeyword(Member, TKeyword::kw_position) || IsKeyword(Member, TKeyword::kw_size))
        call.Gate(TScriptAccess::FileRead);
    if (!objStreamGetCommon(call, Member, Result))
        throw EInterRun(3, {Member});
    return true;
}

bool ExecBinaryFileObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!objStreamIsType(Obj, TKeyword::kw_ibinaryfile) || !Obj.BinFile)
        return false;
    QFile& file = *Obj.BinFile;
    const TObjStreamCall call{I, file, &file};
    if (objStreamExecCommon(call, Obj, Member))
        return true;
    if (IsKeyword(Member, TKeyword::kw_size)) {
        const qint64 size = objStreamInt64(InterPrEvalNumber(I, true));
        call.Gate(TScriptAccess::FileWrite);
        if (size < 0 || !file.resize(size))
            throw EStreamWriteError(QStringLiteral("Dateigröße %1 kann nicht gesetzt werden").arg(size));
        // The position moves to the new end whether the file grew or shrank: after a size of 100
        // is set, the next write starts at byte 100. A memory object keeps its old position where
        // it can.
        objStreamSeek(file, size);
    } else if (IsKeyword(Member, TKeyword::kw_readimage) || IsKeyword(Member, TKeyword::kw_writeimage)) {
        const bool read = IsKeyword(Member, TKeyword::kw_readimage);
        ComponentCore& component = objStreamComponent(I);
        // Casts across from the component's own object to the picture interface; the result is
        // null for a component that does not implement it. This and the name lookup come before
        // the gate, so InterRun 18 or 20 is raised without an access question.
        auto* holder = dynamic_cast<IScriptPictureHolder*>(&component.Self());
        if (!holder)
            throw EInterRun(20, {component.Name()});
        call.Gate(read ? TScriptAccess::FileRead : TScriptAccess::FileWrite);
        if (read)
            holder->ReadScriptPicture(file);
        else
            holder->WriteScriptPicture(file);
    } else if (IsKeyword(Member, TKeyword::kw_readimagelist) ||
               IsKeyword(Member, TKeyword::kw_writeimagelist)) {
        objStreamComponent(I);
        throw EInterRun(21);
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool GetMemoryObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                          const QString& Member) {
    if (!objStreamIsType(Obj, TKeyword::kw_imemory) || !Obj.MemoryStream)
        return false;
    QBuffer& stream = *Obj.MemoryStream;
    if (objStreamGetCommon({I, stream, nullptr}, Member, Result))
        return true;
    if (IsKeyword(Member, TKeyword::kw_string)) {
        // Takes the whole buffer whatever the position is, then moves to the end as if everything
        // had been read.
        Result = TObjValue::String(Windows1252ToUnicode(stream.data()));
        stream.seek(stream.size());
    } else if (IsKeyword(Member, TKeyword::kw_loadfromfile) || IsKeyword(Member, TKeyword::kw_savetofile)) {
        const bool load = IsKeyword(Member, TKeyword::kw_loadfromfile);
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        // A refusal is an error, never a quiet false.
        CheckScriptAccess(I, load ? TScriptAccess::FileRead : TScriptAccess::FileWrite, name);
        // Used as a value, the two file members answer with a Boolean: a file that cannot be
        // opened, read or written gives false. The same members used as statements raise an error
        // in these cases.
        bool done = false;
        if (load) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly)) {
                // Too large is an error of the script, not a file that failed to load.
                objMemoryCheckSize(file.size());
                const QByteArray bytes = file.readAll();
                // readAll may return the part it got before an error, so the buffer is replaced
                // only after this check. Otherwise the old contents stay.
                if (file.error() == QFileDevice::NoError) {
                    const qint64 position = stream.pos();
                    stream.buffer() = bytes;
                    // Assigning the array does not move the QBuffer's position, so it is cut to
                    // the new length here: position 10 with a 4-byte file becomes 4.
                    stream.seek(std::min<qint64>(position, bytes.size()));
                    done = true;
                }
            }
        } else {
            // Saves the whole buffer, not just the part behind the position, and does not move the
            // position.
            done = WriteFileAtomic(name, stream.data(), false);
        }
        Result = TObjValue::Boolean(done);
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool ExecMemoryObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!objStreamIsType(Obj, TKeyword::kw_imemory) || !Obj.MemoryStream)
        return false;
    QBuffer& stream = *Obj.MemoryStream;
    if (objStreamExecCommon({I, stream, nullptr}, Obj, Member))
        return true;
    if (IsKeyword(Member, TKeyword::kw_size)) {
        const qint64 size = objStreamInt64(InterPrEvalNumber(I, true));
        if (size < 0)
            throw EStreamWriteError(QStringLiteral("Stream-Größe %1 kann nicht gesetzt werden").arg(size));
        objMemoryCheckSize(size);
        // Remembered because a shrinking buffer can end before it. Going from 4 to 10 bytes adds
        // six zeros and keeps the position; shrinking to 3 bytes with the position at 8 moves it
        // to 3.
        const qint64 position = stream.pos();
        stream.buffer().resize(size, '\0');
        stream.seek(std::min(position, size));
    } else if (IsKeyword(Member, TKeyword::kw_string)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        const QByteArray bytes = UnicodeToWindows1252(text);
        // Checking the new bytes alone is enough: the write starts at 0, so the buffer ends up as
        // long as the longer of the old and new contents.
        objMemoryCheckSize(bytes.size());
        // Not cut: bytes behind the text stay.
        objStreamSeek(stream, 0);
        // Writing 'abc' over 'vwxyz' leaves 'abcyz' and the position at 3. A script that wants
        // only the new text sets the size to 0 first.
        objStreamWriteBytes(stream, bytes);
    } else if (IsKeyword(Member, TKeyword::kw_loadfromfile)) {
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
        QFile file(name);
        // A missing file gets its own message before the open is tried, which tells it apart from
        // one that exists but will not open.
        if (!file.exists())
            throw Exception(Gwa(LibraryLanguages(), 2, {name}));
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
        objMemoryCheckSize(file.size());
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht gelesen werden").arg(name));
        const qint64 position = stream.pos();
        stream.buffer() = std::move(bytes);
        // The length is taken from the stream, because bytes has been moved from and its contents
        // can no longer be relied on.
        stream.seek(std::min<qint64>(position, stream.size()));
    } else if (IsKeyword(Member, TKeyword::kw_savetofile)) {
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        CheckScriptAccess(I, TScriptAccess::FileWrite, name);
        QString error;
        if (!WriteFileAtomic(name, stream.data(), false, &error))
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, error));
    } else if (IsKeyword(Member, TKeyword::kw_readimage) || IsKeyword(Member, TKeyword::kw_writeimage) ||
               IsKeyword(Member, TKeyword::kw_readimagelist) ||
               IsKeyword(Member, TKeyword::kw_writeimagelist)) {
        objStreamComponent(I);
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

void InterPrStreamCopyFrom(TInterPr& I, TObjVariable& Target) {
    InterPrExpectOpenParen(I);
    InterPrSkipBlanks(I);
    // The source is read as a bare name that ends at a bracket, comma, dot or operator. It is
    // looked up only after the closing bracket, so the whole call has been consumed before any
    // error about the variable.
    const QString name = InterPrReadUpperWord(I, u" ()[+-*/,=<>:.^");
    InterPrExpectComma(I);
    const qint32 count = InterPrNumberToInteger(InterPrEvalNumber(I, false));
    InterPrExpectCloseParen(I);
    TVariable* variable = nullptr;
    if (!InterPrFindLocalVariable(I, variable, name, false, false) &&
        !InterPrLookupVariable(I, variable, name))
        throw EInterRun::Literal(QStringLiteral("Variable erwartet!"));
    if (variable->Typ != vtObject || !variable->Obj)
        throw EInterRun::Literal(QStringLiteral("Variable muss Objekt sein!"));
    TObjVariable& source = *variable->Obj;
    QIODevice* to = objStreamOf(Target);
    QIODevice* from = objStreamOf(source);
    if (!to || !from)
        throw EInterRun::Literal(QStringLiteral("CopyFrom... Stream ist nicht initialisiert!"));
    // Both access questions are put before either position moves, so a refusal leaves the two
    // streams as they were.
    if (source.BinFile)
        CheckScriptAccess(I, TScriptAccess::FileRead, source.BinFile->fileName());
    if (Target.BinFile)
        CheckScriptAccess(I, TScriptAccess::FileWrite, Target.BinFile->fileName());

    qint64 left = count;
    // An empty source gives 0 bytes here and the loop below does not run. For a positive count the
    // source must hold enough from its position on: with 100 bytes and position 95, a count of 5
    // passes and 10 raises.
    if (count <= 0) {
        objStreamSeek(*from, 0);
        left = from->size();
    } else if (from->size() - from->pos() < count) {
        throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") +
                               QString::number(from->pos()));
    }
    // Only a memory target is bounded. The test uses the end of the whole copy, so one that would
    // not fit fails before its first chunk.
    if (!Target.BinFile)
        objMemoryCheckSize(to->pos() + left);
    // Each side keeps its own position, also when an object copies from itself.
    qint64 fromPos = from->pos();
    qint64 toPos = to->pos();
    const bool same = from == to;
    QByteArray chunk;
    while (left > 0) {
        // One device has a single position, which the last write has moved, so reading and writing
        // each restore their own before every chunk. Two separate devices advance by themselves.
        if (same)
            objStreamSeek(*from, fromPos);
        // Chunks limit the bytes held at a time to 64 KiB: 150000 bytes go as 65536, 65536 and
        // 18928. A read may deliver less than asked, so the counters advance by what was received.
        chunk = from->read(std::min<qint64>(left, 64 * 1024));
        // An empty chunk with bytes still due means that the source ended early or failed. Without
        // the exception the loop would not finish, as left would stop falling.
        if (chunk.isEmpty())
            throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") +
                                   QString::number(from->pos()));
        fromPos += chunk.size();
        if (same)
            objStreamSeek(*to, toPos);
        objStreamWriteBytes(*to, chunk);
        toPos += chunk.size();
        left -= chunk.size();
    }
    // Leaves the shared position behind the last byte read.
    if (same)
        objStreamSeek(*from, fromPos);
}

} // namespace korvanta
