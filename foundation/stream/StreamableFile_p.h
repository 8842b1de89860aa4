#pragma once

// The pieces that the file forms of objects, collections and items share. Not for use outside the
// streamable classes.

#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <optional>

class QObject;

namespace korvanta::detail {

// Traces a file operation's entry and exit ("<class>.LoadFromFile... Filename = <name>") and shows
// the busy cursor while it lives.
class TFileOperation {
public:
    TFileOperation(const QObject* Obj, const char* Operation, const QString& FileName);
    ~TFileOperation();
    TFileOperation(const TFileOperation&) = delete;
    TFileOperation& operator=(const TFileOperation&) = delete;

private:
    int m_trace;
};

// The whole file (its name resolved without regard to case); nothing, traced as "File not found...",
// when it does not exist. Raises EFOpenError when it cannot be read.
std::optional<QByteArray> ReadStreamableFile(const QString& FileName);
// Replaces the file through a temporary file beside it, readable by its owner only; the old file
// stays whole when anything fails. Raises EFCreateError with the reason.
void WriteStreamableFile(const QString& FileName, const QByteArray& Content);

// Removes the "Crypted" trailer of an object file. Nothing for content shorter than the trailer;
// otherwise whether the trailer was there.
std::optional<bool> TakeCryptedTrailer(QByteArray& Content);

enum class TCipherStep { Done, Cancelled };
// Asks OnGetCryptKey (when assigned) for a key and method and turns the file's content into the
// stream form (Decipher) or the stream form into the file's content (Encipher, with the trailer
// when AddTrailer and the method is the codec). A key with an unknown method raises ECryptError,
// so that a handler's mistake never writes a settings file in the clear; cipher failures raise.
TCipherStep Decipher(const TOnGetCryptKey& Handler, QObject* Sender, QByteArray& Content);
TCipherStep Encipher(const TOnGetCryptKey& Handler, QObject* Sender, QByteArray& Content, bool AddTrailer);

// Whether the stream form carries Kennung (Unicode encoding) or else AnsiKennung (ANSI encoding)
// at StartIndex, compared exactly; true when both are empty.
bool IdentifierMatches(const QByteArray& Content, const QString& Kennung, const AnsiString& AnsiKennung,
                       int StartIndex);

// True while a load's undo copy is written: saves then neither refuse (error flag, read-only) nor
// clear change flags, since the copy only lives in memory.
bool TakingUndoCopy();

class TUndoCopyScope {
public:
    TUndoCopyScope();
    ~TUndoCopyScope();
    TUndoCopyScope(const TUndoCopyScope&) = delete;
    TUndoCopyScope& operator=(const TUndoCopyScope&) = delete;
};

// The stored state of an object or item, kept before a file load so that a failed load puts it
// back. Taken() is false when it could not be written (the load must not start then).
template <class T> class TLoadUndo {
public:
    explicit TLoadUndo(T& Obj) : m_obj(Obj) {
        const TUndoCopyScope scope;
        QBuffer stream(&m_bytes);
        stream.open(QIODevice::WriteOnly);
        m_taken = m_obj.SaveToStream(stream);
    }
    bool Taken() const { return m_taken; }
    void Restore() {
        QBuffer stream(&m_bytes);
        stream.open(QIODevice::ReadOnly);
        (void)m_obj.LoadFromStream(stream);
    }

private:
    T& m_obj;
    QByteArray m_bytes;
    bool m_taken = false;
};

// Loads the stream form Content into Obj. A failed load puts back Obj's stored state and the two
// flags, so that a damaged file never leaves half an object behind.
template <class T> bool LoadWithUndo(T& Obj, QByteArray& Content, bool& ChangedFlag, bool& ReadOnlyFlag) {
    TLoadUndo undo(Obj);
    if (!undo.Taken())
        return false;
    const bool wasChanged = ChangedFlag;
    const bool wasReadOnly = ReadOnlyFlag;
    QBuffer stream(&Content);
    stream.open(QIODevice::ReadOnly);
    if (Obj.LoadFromStream(stream))
        return true;
    undo.Restore();
    ChangedFlag = wasChanged;
    ReadOnlyFlag = wasReadOnly;
    return false;
}

} // namespace korvanta::detail
