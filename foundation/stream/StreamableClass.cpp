/*
 * Writes the published properties of a QObject as one block, reads such a block back, copies the
 * properties between two objects and adds up their size. A block is a 4-byte end position followed
 * by the bare values in the order of GetStreamableProperties, without names or kinds, so the
 * writing and the reading walk must stay in step. Held objects save and load themselves in between
 * through saveNested and loadNested. TStreamableClass wraps these functions with its change and
 * read-only flags and with the string and file forms; the damage a read finds is kept per thread.
 */
#include "stream/StreamableClass.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/DBCollection.h"
#include "stream/StreamUtils.h"
#include "stream/StreamableCollection.h"
#include "stream/StreamableCollection_p.h"
#include "stream/StreamableFile_p.h"
#include "stream/TypeInfo.h"
#include "stream/TypeInfo_p.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QtEndian>

#include <limits>

namespace korvanta {

namespace {

bool sameName(const QByteArray& propertyName, const QString& name) {
    return !name.isEmpty() && QLatin1StringView(propertyName).compare(name, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void throwBlockWriteError(qint64 Position) {
    throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") + QString::number(Position));
}

// A block's values are collected and handed to the stream in one write; a nested object writes
// into the stream itself, so what is collected goes first.
struct TBlockWriter {
    QIODevice& F;
    TStreamBuffer Buffer;
    // Tells SaveStreamableClassToStream whether the end position at the front of the block can
    // still be filled in in memory.
    bool Flushed = false;

    // The stream's position of the next value.
    qint64 Position() const { return F.pos() + Buffer.Bytes.size(); }
    void Flush() {
        if (F.write(Buffer.Bytes.constData(), Buffer.Bytes.size()) != Buffer.Bytes.size())
            throwBlockWriteError(F.pos());
        Buffer.Bytes.clear();
        Flushed = true;
    }
    void WriteAnsi(const AnsiString& text) {
        // The buffer refuses only a string too long for its count. Leaving the value out would
        // shift every later one, so the whole block fails.
        if (!Buffer.WriteAnsiString(text))
            throwBlockWriteError(Position());
    }
    void WriteUnicode(const QString& text) {
        if (!Buffer.WriteUnicodeString(text))
            throwBlockWriteError(Position());
    }
};

// The rows of the nested-object tables: what a held object of each class does in a block.
bool saveNested(QObject* held, QIODevice& F) {
    if (auto* collection = qobject_cast<TStreamableCollection*>(held))
        return collection->SaveToStream(F);
    if (auto* streamable = qobject_cast<TStreamableClass*>(held))
        return streamable->SaveToStream(F);
    // An object of another class takes no bytes in the block. loadNested and sizeNested answer
    // likewise, which keeps reading in step with writing.
    return true;
}

bool loadNested(QObject* held, QIODevice& F) {
    if (auto* collection = qobject_cast<TStreamableCollection*>(held))
        return collection->LoadFromStream(F);
    if (auto* streamable = qobject_cast<TStreamableClass*>(held))
        return streamable->LoadFromStream(F);
    return true;
}

int sizeNested(const QObject* held) {
    if (const auto* collection = qobject_cast<const TStreamableCollection*>(held))
        return collection->Size();
    if (const auto* streamable = qobject_cast<const TStreamableClass*>(held))
        return streamable->Size();
    return 0;
}

void assignNested(const QObject* source, QObject* target, bool NewID) {
    if (const auto* sourceCollection = qobject_cast<const TStreamableCollection*>(source)) {
        auto* targetCollection = qobject_cast<TStreamableCollection*>(target);
        if (!targetCollection)
            return;
        // Database collections take the key of the object that owns them along.
        const auto* sourceDB = qobject_cast<const TDBCollection*>(sourceCollection);
        if (auto* targetDB = qobject_cast<TDBCollection*>(targetCollection); sourceDB && targetDB)
            targetDB->ParentID = sourceDB->ParentID;
        if (NewID)
            targetCollection->AssignWithNewID(sourceCollection);
        else
            targetCollection->Assign(sourceCollection);
        return;
    }
    // NewID goes no further for a held streamable object: the target's Assign takes no such flag,
    // and the fallback passes false.
    if (qobject_cast<const TStreamableClass*>(source)) {
        if (auto* streamable = qobject_cast<TStreamableClass*>(target))
            streamable->Assign(source);
        else if (target)
            AssignStreamableClass(source, target, false);
        return;
    }
    AssignStreamableClass(source, target, NewID);
}

// Writes one published property; Result turns false when a nested object's write fails, after
// which no further nested object of the block is written.
void writeProperty(QObject* Obj, const TPropInfo& info, TBlockWriter& W, const QString& IgnoreClass,
                   const QString& IgnoreProperty, bool& Result) {
    switch (info.Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        // Takes 4 bytes whatever the property's own type: a Boolean is an Int32 here, not the
        // single byte of WriteBooleanToStream.
        W.Buffer.WriteInteger(GetOrdProp(Obj, info));
        return;
    case tkFloat:
        W.Buffer.WriteDouble(GetFloatProp(Obj, info));
        return;
    case tkInt64:
        W.Buffer.WriteInt64(GetInt64Prop(Obj, info));
        return;
    case tkUString:
        W.WriteUnicode(GetUnicodeStrProp(Obj, info));
        return;
    case tkClass:
        // An ignored class property leaves nothing in the block, not even a count, so the block
        // must be read with the same IgnoreClass.
        if (sameName(info.Name, IgnoreClass))
            return;
        switch (info.ClassValue) {
        case TClassValue::StringList:
            W.WriteAnsi(AnsiString(LinesToText(GetStringListProp(Obj, info))));
            return;
        case TClassValue::ByteStream:
            W.WriteAnsi(AnsiString::fromBytes(GetByteStreamProp(Obj, info)));
            return;
        case TClassValue::Object:
            if (QObject* held = GetObjectProp(Obj, info); held && Result) {
                W.Flush();
                Result = saveNested(held, W.F);
            }
            return;
        case TClassValue::None:
            return;
        }
        return;
    default:
        // An ignored string still writes its count of 0, so the reader needs to know nothing of
        // IgnoreProperty and sets the property to the empty text.
        if (IsAnsiStringKind(info.Kind))
            W.WriteAnsi(sameName(info.Name, IgnoreProperty) ? AnsiString() : GetAnsiStrProp(Obj, info));
        return;
    }
}

// Reads one published property; false when a nested object's read failed.
bool readProperty(QObject* Obj, const TPropInfo& info, TStreamReader& R, const QString& IgnoreClass) {
    // Mirrors writeProperty case by case; a change to the bytes of one kind has to be made in
    // both.
    switch (info.Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        SetOrdProp(Obj, info, R.ReadInteger());
        return true;
    case tkFloat:
        SetFloatProp(Obj, info, R.ReadDouble());
        return true;
    case tkInt64:
        SetInt64Prop(Obj, info, R.ReadInt64());
        return true;
    case tkUString:
        // The block holds the full UTF-16 text; it is read back whole, so that names outside the
        // ANSI code page survive a save and load.
        SetUnicodeStrProp(Obj, info, R.ReadCheckedUnicodeString());
        return true;
    case tkClass:
        if (sameName(info.Name, IgnoreClass))
            return true;
        switch (info.ClassValue) {
        case TClassValue::StringList:
            SetStringListProp(Obj, info, TextToLines(R.ReadCheckedAnsiString().toQString()));
            return true;
        case TClassValue::ByteStream:
            SetByteStreamProp(Obj, info, R.ReadCheckedAnsiString().bytes());
            return true;
        case TClassValue::Object:
            if (QObject* held = GetObjectProp(Obj, info)) {
                // Device brings the stream to the reader's position before the held object reads
                // from it, and Resume takes over where that read stopped, whether it succeeded or
                // not.
                const bool loaded = loadNested(held, R.Device());
                R.Resume();
                return loaded;
            }
            // Nothing is skipped for a missing held object: the object must hold the same ones as
            // at the save, or the following values are read from the wrong place.
            return true;
        case TClassValue::None:
            return true;
        }
        return true;
    default:
        if (IsAnsiStringKind(info.Kind))
            SetAnsiStrProp(Obj, info, R.ReadCheckedAnsiString());
        return true;
    }
}

[[noreturn]] void throwBadEnd(qint64 end) {
    throw EStreamReadError(QStringLiteral("Ungültiges Blockende ") + QString::number(end));
}

} // namespace

// Gives false for a null object, a failed write or a held object that could not be saved. An
// integer property and the ANSI string "abc" in a block at position 100 take 4 + 4 + (4 + 3) = 15
// bytes, so the end position stored is 115.
bool SaveStreamableClassToStream(QObject* Obj, QIODevice& F, const QString& IgnoreClass,
                                 const QString& IgnoreProperty) {
    if (!Obj)
        return false;
    try {
        // The end is stored as a position in the stream, not as a length, so a block can be read
        // back only at the position where it was written.
        const qint64 start = F.pos();
        TBlockWriter writer{F, {}};
        writer.Buffer.WriteInteger(0);
        bool result = true;
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            if (info.Published)
                writeProperty(Obj, info, writer, IgnoreClass, IgnoreProperty, result);
        }
        if (!writer.Flushed) {
            // Nothing written yet: the end position goes into the block, and the block in one write.
            qToLittleEndian<qint32>(qint32(quint32(start + writer.Buffer.Bytes.size())),
                                    writer.Buffer.Bytes.data());
            writer.Flush();
            return result;
        }
        // Sends the values behind the last held object. The placeholder is already in the stream
        // by now, so it is overwritten there and the stream put back to the end, which needs a
        // stream that can seek.
        writer.Flush();
        const qint64 end = F.pos();
        if (!F.seek(start))
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(start));
        // The format keeps the low 32 bits of the position.
        WriteIntegerToStream(F, qint32(quint32(end)));
        if (!F.seek(end))
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(end));
        return result;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("SaveStreamableClassToStream... (") + ClassNameOf(Obj) +
                                QStringLiteral(") ") + ExceptionMessage(e));
        return false;
    }
}

namespace {

// The first damage found by the latest outermost read. It outlasts that read, so that the caller
// can still ask for it, and the next outermost read clears it.
thread_local TStreamDamage t_streamDamage;
// Blocks being read on this thread, the outermost first.
thread_local int t_streamReadDepth = 0;

} // namespace

QString TStreamDamage::Text() const {
    return QStringLiteral("Position ") + QString::number(Position) + QStringLiteral(" (") + ClassName +
           (PropertyName.isEmpty() ? QString() : QStringLiteral(", ") + PropertyName) + QLatin1Char(')');
}

const TStreamDamage& LastStreamDamage() {
    return t_streamDamage;
}

void ClearStreamDamageOutsideReads() {
    if (t_streamReadDepth == 0)
        t_streamDamage = {};
}

// Copies the current damage and puts it back at the end of its life, so reads made in between
// leave LastStreamDamage as it was.
TStreamDamageKeeper::TStreamDamageKeeper() : m_saved(t_streamDamage) {}

TStreamDamageKeeper::~TStreamDamageKeeper() {
    t_streamDamage = std::move(m_saved);
}

// Sets each property as soon as its value is read. After a failure the properties read so far have
// already changed; this function undoes nothing, so a caller that needs the old state must keep
// it.
bool LoadStreamableClassFromStream(QObject* Obj, QIODevice& F, bool& IsReadOnly, const QString& IgnoreClass) {
    if (!Obj)
        return false;
    const TPropInfo* current = nullptr;
    TStreamReader reader(F);
    // Only the outermost read clears the damage: a held object's read must not erase what an
    // earlier one recorded.
    if (t_streamReadDepth == 0)
        t_streamDamage = {};
    ++t_streamReadDepth;
    const auto depth = qScopeGuard([] { --t_streamReadDepth; });
    const qint64 blockStart = reader.Pos();
    qint64 propertyStart = blockStart;
    try {
        // With a block at 100 the reader stands at 104 after this. An end of 104 is an empty
        // block, 103 or less is damage.
        const qint64 end = reader.ReadInteger();
        // An end before the properties or beyond the stream is damage; seeking there would read
        // the same bytes again or grow the stream.
        if (end < reader.Pos() || (!reader.IsSequential() && end > reader.Size()))
            throwBadEnd(end);
        bool result = true;
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            // Checked before each property, so a block saved with fewer properties at the end
            // leaves the rest at their values and still counts as loaded.
            if (reader.Pos() >= end)
                break;
            if (!info.Published)
                continue;
            current = &info;
            propertyStart = reader.Pos();
            // After a nested block failed the position inside this block is unknown: reading on
            // would fill the later properties with foreign bytes, so the rest keeps its values.
            if (!readProperty(Obj, info, reader, IgnoreClass)) {
                result = false;
                break;
            }
        }
        // A wrong end found below belongs to the block, not to the last property read.
        current = nullptr;
        if (result) {
            if (reader.Pos() > end)
                throwBadEnd(end);
            // Bytes left over are values this class does not know. Saving the object again would
            // lose them, so it is marked read-only.
            if (reader.Pos() < end)
                IsReadOnly = true;
        }
        // Puts the stream behind the block even when a held object failed, so that the caller can
        // go on with what follows.
        if (!reader.Seek(end))
            throwBadEnd(end);
        return result;
    } catch (const std::exception& e) {
        reader.Sync();
        // Where the damaged property begins, not where its read stopped; the innermost one counts.
        const TStreamDamage damage{current ? propertyStart : blockStart, ClassNameOf(Obj),
                                   current ? QString::fromLatin1(current->Name) : QString()};
        // A held object that failed has recorded its place before control comes back here, and
        // that more exact place is kept.
        if (!t_streamDamage.Known())
            t_streamDamage = damage;
        Report(ptException, QStringLiteral("LoadStreamableClassFromStream... (") + damage.ClassName +
                                QStringLiteral(", ") + damage.PropertyName + QStringLiteral(", Position ") +
                                QString::number(damage.Position) + QStringLiteral(") ") +
                                ExceptionMessage(e));
        return false;
    }
}

// Copies property by property, matched by name rather than by position, so the two classes may
// differ; names the target lacks are passed over.
void AssignStreamableClass(const QObject* Source, QObject* Target, bool NewID,
                           const QString& IgnoreClassName) {
    if (!Source) {
        Report(ptError, QStringLiteral("AssignStreamableClass... SourceClass = nil!"));
        return;
    }
    if (!Target) {
        Report(ptError, QStringLiteral("AssignStreamableClass... TargetClass = nil! ") + ClassNameOf(Source));
        return;
    }
    try {
        const TPropList& sourceProps = GetStreamableProperties(Source->metaObject());
        const std::vector<int>& occurrences = PropOccurrences(Source->metaObject());
        for (size_t i = 0; i < sourceProps.size(); ++i) {
            const TPropInfo& info = sourceProps[i];
            if (!info.Published)
                continue;
            const int occurrence = occurrences[i];
            // The n-th published property of a name goes to the target's n-th; a target that
            // does not publish the name takes it into its public property of that name.
            const TPropInfo* target =
                FindPropInfoOccurrence(Target->metaObject(), info.Name, true, occurrence);
            // Only the first of a name may fall back to a public property. A second one would
            // overwrite what the first has just put there.
            if (!target && occurrence == 0)
                target = FindPropInfo(Target->metaObject(), QString::fromLatin1(info.Name),
                                      /*PublishedOnly=*/false);
            if (!target)
                continue;
            switch (info.Kind) {
            case tkInteger:
            case tkEnumeration:
            case tkSet:
                SetOrdProp(Target, *target, GetOrdProp(Source, info));
                break;
            case tkFloat:
                SetFloatProp(Target, *target, GetFloatProp(Source, info));
                break;
            case tkInt64:
                SetInt64Prop(Target, *target, GetInt64Prop(Source, info));
                break;
            case tkUString:
                SetUnicodeStrProp(Target, *target, GetUnicodeStrProp(Source, info));
                break;
            case tkClass:
                if (info.ClassValue == TClassValue::StringList &&
                    target->ClassValue == TClassValue::StringList) {
                    SetStringListProp(Target, *target, GetStringListProp(Source, info));
                } else if (info.ClassValue == TClassValue::ByteStream &&
                           target->ClassValue == TClassValue::ByteStream) {
                    SetByteStreamProp(Target, *target, GetByteStreamProp(Source, info));
                } else if (info.ClassValue == TClassValue::Object) {
                    // A held object's contents go into the object the target already holds; no
                    // pointer changes hands, and an empty source property leaves the target's
                    // object as it is.
                    const QObject* held = GetObjectProp(Source, info);
                    // The ignore name is compared with the class of the held object here, while
                    // saving, loading and sizing compare it with the property's name.
                    if (held && !sameName(ClassNameOf(held).toLatin1(), IgnoreClassName))
                        assignNested(held, GetObjectProp(Target, *target), NewID);
                }
                break;
            default:
                if (!IsAnsiStringKind(info.Kind))
                    break;
                SetAnsiStrProp(Target, *target, GetAnsiStrProp(Source, info));
                // The copied ID is replaced at once by a fresh one, so source and target do not
                // share a key.
                if (NewID && info.Name.compare("ID", Qt::CaseInsensitive) == 0)
                    SetAnsiStrProp(Target, *target, CreateGUIDHex());
                break;
            }
        }
    } catch (const std::exception& e) {
        // The copy stops at the property that failed. Those before it keep their new values, and
        // the caller learns of it only from the protocol.
        Report(ptException, QStringLiteral("AssignStreamableClass... ") + ExceptionMessage(e) +
                                QStringLiteral(" / ") + ClassNameOf(Source) + QStringLiteral(" / ") +
                                ClassNameOf(Target));
    }
}

// Adds up the values alone, without the 4-byte end position and without the text of string lists
// and byte streams. An integer and the ANSI string "abc" give 4 + 7 = 11, where their block takes
// 15 bytes.
int StreamableClassSize(const QObject* Obj, const QString& IgnoreClass) {
    int size = 0;
    if (!Obj)
        return size;
    try {
        for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
            if (!info.Published)
                continue;
            switch (info.Kind) {
            case tkInteger:
            case tkEnumeration:
            case tkSet:
                size += 4;
                break;
            case tkFloat:
            case tkInt64:
                size += 8;
                break;
            case tkUString:
                size += 4 + 2 * int(GetUnicodeStrProp(Obj, info).size());
                break;
            case tkClass:
                if (info.ClassValue == TClassValue::Object && !sameName(info.Name, IgnoreClass))
                    size += sizeNested(GetObjectProp(Obj, info));
                break;
            default:
                if (IsAnsiStringKind(info.Kind))
                    size += 4 + int(GetAnsiStrProp(Obj, info).size());
                break;
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("StreamableClassSize... ") + ExceptionMessage(e));
    }
    return size;
}

TStreamableClass::TStreamableClass(QObject* parent) : QObject(parent) {}

TStreamableClass::~TStreamableClass() = default;

void TStreamableClass::Assign(const QObject* Source) {
    AssignStreamableClass(Source, this, false);
}

void TStreamableClass::Change() {
    Changed = true;
    if (OnChange)
        OnChange(this);
}

void TStreamableClass::OnChanged(QObject*) {
    Change();
}

bool TStreamableClass::LoadFromStream(QIODevice& F) {
    // Code that a setter runs during the load can tell by this flag that a block is being read.
    // The guard resets it on every way out, an exception included.
    RTTILoaded = true;
    const auto done = qScopeGuard([this] { RTTILoaded = false; });
    // The flag describes the last block read; a fully understood block makes the object savable again.
    FIsReadOnly = false;
    return LoadStreamableClassFromStream(this, F, FIsReadOnly);
}

bool TStreamableClass::SaveToStream(QIODevice& F) {
    // An undo copy is written even from a read-only object or after a global error; the two
    // refusals below apply to other saves.
    if (detail::TakingUndoCopy())
        return SaveStreamableClassToStream(this, F);
    if (SpeicherManager().GlobalApplicationError)
        return false;
    // A read-only object holds only part of the block it was loaded from, so writing it would drop
    // the rest.
    if (FIsReadOnly) {
        Report(ptError,
               ClassNameOf(this) +
                   QStringLiteral(".SaveToStream... Die Daten stammen von einer neueren Programmversion "
                                  "und werden nicht gespeichert."));
        return false;
    }
    return SaveStreamableClassToStream(this, F);
}

bool TStreamableClass::LoadFromString(const AnsiString& Source) {
    if (Source.isEmpty())
        return false;
    QBuffer stream;
    stream.setData(Source.bytes());
    stream.open(QIODevice::ReadOnly);
    return LoadFromStream(stream);
}

AnsiString TStreamableClass::SaveToString() {
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // A saved block has at least its 4-byte end position, so an empty result means failure.
        if (SaveToStream(stream))
            return AnsiString::fromBytes(stream.data());
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".SaveToString... ") + ExceptionMessage(e));
    }
    return {};
}

int TStreamableClass::Size() const {
    return StreamableClassSize(this);
}

bool TStreamableClass::LoadFromFile(const QString& FileName, const QString& Kennung,
                                    const AnsiString& AnsiKennung, int StartIndex) {
    const detail::TFileOperation operation(this, ".LoadFromFile...", FileName);
    try {
        std::optional<QByteArray> content = detail::ReadStreamableFile(FileName);
        if (!content)
            return false;
        return loadFileForm(std::move(*content), Kennung, AnsiKennung, StartIndex);
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".LoadFromFile... ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableClass::LoadFromFileContent(QByteArray Content, const QString& Kennung,
                                           const AnsiString& AnsiKennung, int StartIndex) {
    try {
        return loadFileForm(std::move(Content), Kennung, AnsiKennung, StartIndex);
    } catch (const std::exception& e) {
        Report(ptException,
               ClassNameOf(this) + QStringLiteral(".LoadFromFileContent... ") + ExceptionMessage(e));
        return false;
    }
}

// The order matters: the trailer comes off first because it stands behind the enciphered bytes,
// and the identifier can be compared only after deciphering. These steps work on Content, so a
// cancelled key or a foreign identifier ends the load before any property is read.
bool TStreamableClass::loadFileForm(QByteArray Content, const QString& Kennung, const AnsiString& AnsiKennung,
                                    int StartIndex) {
    const std::optional<bool> crypted = detail::TakeCryptedTrailer(Content);
    if (detail::Decipher(OnGetCryptKey, this, Content) == detail::TCipherStep::Cancelled)
        return false;
    if (!detail::IdentifierMatches(Content, Kennung, AnsiKennung, StartIndex))
        return false;
    if (!detail::LoadWithUndo(*this, Content, Changed, FIsReadOnly))
        return false;
    if (crypted)
        IsCrypted = *crypted;
    // Cleared last, because setters called by the load may have raised a change.
    Changed = false;
    return true;
}

bool TStreamableClass::SaveToFile(const QString& FileName) {
    const detail::TFileOperation operation(this, ".SaveToFile...", FileName);
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // The block is built and enciphered in memory before WriteStreamableFile is called, so a
        // refused save or a cancelled key writes nothing.
        if (!SaveToStream(stream))
            return false;
        QByteArray content = stream.data();
        if (detail::Encipher(OnGetCryptKey, this, content, IsCrypted) == detail::TCipherStep::Cancelled)
            return false;
        detail::WriteStreamableFile(FileName, content);
        Changed = false;
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".SaveToFile... ") + ExceptionMessage(e));
        return false;
    }
}

} // namespace korvanta
