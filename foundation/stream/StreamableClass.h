#pragma once

#include "runtime/NotifyEvent.h"
#include "runtime/SpeicherManager.h"
#include "stream/CryptUtils.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

#include <functional>

class QIODevice;

namespace korvanta {

class TXMLLib;
class TXMLNode;

// Asked each time a settings file is read or written. Key arrives empty, CryptMethode as
// CryptMethodeLbDES and Cancel false. A handler that wants the file enciphered sets Key and
// CryptMethode; one that wants the operation dropped sets Cancel. An empty Key means the plain form.
using TOnGetCryptKey =
    std::function<void(QObject* Sender, AnsiString& Key, TCryptMethode& CryptMethode, bool& Cancel)>;

// The streamable object format: every ".Bin" settings and data file, stored user form and
// transfer document is a tree of blocks written here.
//
// One object is one block, all integers little-endian:
//
//   offset 0   Int32   absolute stream position of the first byte after the block
//   offset 4   ...     the published properties (TypeInfo.h) in their fixed order, each encoded by
//                      its kind, without names, tags or separators:
//                        integer, enumeration (Boolean 0/1), set      Int32
//                        float (date-time too)                        8-byte double
//                        Int64                                        8 bytes
//                        ANSI kinds (AnsiString, QByteArray, chars)   Int32 byte count + bytes
//                        Unicode (QString)                            Int32 count + UTF-16LE
//                        string list (QStringList)                    ANSI string, each line + CR LF
//                        byte stream (TByteStream)                    Int32 byte count + bytes
//                        nested TStreamableClass                      its own block
//                        nested TStreamableCollection                 Int32 count + one block per item
//                        nil object, any other class, events          nothing
//
// The end position is absolute: a block reads back only from a stream in which it stands at the
// offset it was written at (the string and file forms always start at 0). A reader that knows fewer
// properties skips to the end position; one that knows more stops there and keeps the values of
// the rest. So a new property may only be appended at the end of the most derived class.
//
// The routines report every failure through the report channel and return false; no exception
// leaves them. Reading checks every length and end position against what the stream holds, so a
// damaged or hostile block fails with a report instead of a crash or a huge allocation.

// Writes Obj's block at F's position. IgnoreClass names a class-typed property that is left out;
// IgnoreProperty an ANSI-kind property written as the empty string (names without regard to case).
[[nodiscard]] bool SaveStreamableClassToStream(QObject* Obj, QIODevice& F, const QString& IgnoreClass = {},
                                               const QString& IgnoreProperty = {});
// Reads one block at F's position into Obj. IsReadOnly becomes true when the block holds more than
// this program knows. IgnoreClass names a class-typed property that is not read (and was not
// written). On failure the object keeps what was read so far.
[[nodiscard]] bool LoadStreamableClassFromStream(QObject* Obj, QIODevice& F, bool& IsReadOnly,
                                                 const QString& IgnoreClass = {});
// Where the last failed read of the stream form found the damage: the byte offset at which the
// property that failed begins (its block's start when no property was being read), its class and
// the property's name. The innermost failure of a read is kept; a new outermost read clears it.
// Per thread.
struct TStreamDamage {
    qint64 Position = -1;
    QString ClassName;
    QString PropertyName;
    bool Known() const { return Position >= 0; }
    // "Position n (class, property)", or "Position n (class)".
    QString Text() const;
};
const TStreamDamage& LastStreamDamage();

// Copies the published properties of Source onto the properties of the same names of Target
// (published or not), nested objects by their own rules. NewID gives an ANSI-kind property "ID"
// a fresh identifier. A nested object whose class name is IgnoreClassName is not copied.
void AssignStreamableClass(const QObject* Source, QObject* Target, bool NewID,
                           const QString& IgnoreClassName = {});
// An estimate of the stored size (without the block's end position, string lists and streams).
int StreamableClassSize(const QObject* Obj, const QString& IgnoreClass = {});

// Base of every persistent object that is not a collection item. Descendants declare their stored
// fields as Q_PROPERTYs with READ and WRITE; a setter stores a changed value and calls Change()
// (SetField does both). Nested objects are created by the owner's constructor (as Qt children or
// members) and live as long as the owner; reading and copying only fill them.
//
//   class TOptions : public TStreamableClass {
//       Q_OBJECT
//       Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
//   public:
//       AnsiString Name() const { return FName; }
//       void SetName(const AnsiString& v) { SetField(FName, v); }
//   private:
//       AnsiString FName;
//   };
//
// Counted in the live-object counter.
class TStreamableClass : public QObject, private TCountedObject {
    Q_OBJECT
    // Reserved; the first stored property of every block.
    Q_PROPERTY(int Integer1 READ Integer1 WRITE SetInteger1)

public:
    explicit TStreamableClass(QObject* parent = nullptr);
    ~TStreamableClass() override;

    // Called by Change; owners wire it to their own OnChanged so that changes bubble up.
    TNotifyEvent OnChange;
    // Chooses the cipher of the file forms; see TOnGetCryptKey. Not listed among the published
    // events, so the XML form and the property lists do not show it.
    TOnGetCryptKey OnGetCryptKey;
    // Set by Change, cleared after a successful file load or save.
    bool Changed = false;
    // True while LoadFromStream runs, so that setters can tell loading from editing.
    bool RTTILoaded = false;
    // The file it came from ended with the "Crypted" trailer.
    bool IsCrypted = false;

    int Integer1() const { return FInteger1; }
    void SetInteger1(int Value) { SetField(FInteger1, Value); }

    // The last block read held data this program does not know. Such an object refuses to be saved,
    // so that a newer program's file is not overwritten without its extra data.
    bool IsReadOnly() const { return FIsReadOnly; }

    virtual void Assign(const QObject* Source);
    virtual void Change();
    void OnChanged(QObject* Sender);

    virtual bool LoadFromStream(QIODevice& F);
    // False, writing nothing, while the application-wide error flag is set or the object is read-only.
    virtual bool SaveToStream(QIODevice& F);
    // The XML form (StreamableXML.h): appends this object's element to ParentNode, or fills the
    // object from its own element. Both return false at once, doing nothing, while the
    // application-wide error flag is set.
    virtual bool SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode);
    virtual bool LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode);

    // The string form is the block's bytes in an 8-bit string (NUL bytes included), not text.
    bool LoadFromString(const AnsiString& Source);
    // Empty when the save fails.
    AnsiString SaveToString();
    int Size() const;

    // The file forms (".Bin" settings files): the stream form, optionally enciphered as the
    // OnGetCryptKey handler chooses (plain; DES; the AES text, followed by the "Crypted" trailer
    // when IsCrypted). Loading strips and notes the trailer and, when Kennung (Unicode) or else
    // AnsiKennung (ANSI) is given, loads only when the stream form carries that text at StartIndex.
    // A load that fails, is cancelled or finds another identifier leaves the object as it was; a
    // missing file is traced as "File not found...". A save writes a temporary file beside the old
    // one and renames it, so the old file stays whole when anything fails; nothing is written while
    // the application-wide error flag is set. Both clear Changed on success.
    bool LoadFromFile(const QString& FileName, const QString& Kennung = {},
                      const AnsiString& AnsiKennung = {}, int StartIndex = 0);
    bool SaveToFile(const QString& FileName);

protected:
    template <class T> void SetField(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }

    bool FIsReadOnly = false;

private:
    int FInteger1 = 0;
};

} // namespace korvanta
