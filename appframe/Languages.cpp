/*
 * Keeps the word lists of the user interface in memory, looks words up for the active language,
 * and reads and writes the lists in one binary format, as a file or packed into a string. A
 * TLanguages owns its languages, and each language owns its words; a change climbs from the word
 * to TLanguages::DoChange, which sets m_changed and calls OnChange. Loading and copying write the
 * fields of words directly and so avoid a notice per field. Lookups go by position in the active
 * language, which is found through its GUID and a cached index. A list that met a newer file
 * version refuses to be saved until another load starts.
 */
#include "Languages.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

// The ".Lan" file, all numbers little-endian, strings as Int32 byte count + ANSI bytes, dates as
// the date-time double, Booleans one byte:
//
//   list      100 reserved | ActiveLanguageGUID | Version Int32 | language count Int32 |
//             languages | double (always 0, ignored) | LastGermanFileImport | BibliothekenName |
//             980 reserved
//   language  Name | GUID | CanEdit | CanDelete | LastEdit | Verfasser | Created |
//             word count Int32 | words | 100 reserved | ImageIndex Int32 | 96 reserved
//   word      ID Int32 | Text | Beschreibung | UnVisible | CanUnVisible | 18 reserved
//
// Reserved blocks are written as zeros and skipped unread. A file of a version above 1 stops
// after the version: no language is read.
namespace korvanta {

namespace {

// These sizes belong to the file format: loading skips exactly what saving writes, so a changed
// value makes existing files unreadable.
constexpr qint64 ListHeadReserved = 100;
constexpr qint64 ListTailReserved = 980;
constexpr qint64 WordsTailReserved = 100;
constexpr qint64 LanguageTailReserved = 96;
constexpr qint64 WordTailReserved = 18;
// The smallest records, to check a count against the bytes left before anything is built.
constexpr qint64 MinWordRecord = 4 + 4 + 4 + 1 + 1 + WordTailReserved;
// An empty string still takes its 4 length bytes. That makes 234 bytes for a language without
// words, against 32 for a word without texts.
constexpr qint64 MinLanguageRecord =
    4 + 4 + 1 + 1 + 8 + 4 + 8 + 4 + WordsTailReserved + 4 + LanguageTailReserved;

// A count read from the file: 0 or less reads nothing; more records than the bytes left can
// hold is damage.
int checkedCount(QIODevice& F, qint64 MinRecord) {
    const qint32 count = ReadIntegerFromStream(F);
    if (count <= 0)
        return 0;
    // Multiplied in 64 bits, as a damaged count could overflow an int. A count of 1000 words needs
    // 32000 bytes, so with 20000 left it throws. The position in the message is that of the count
    // itself, 4 bytes back.
    if (qint64(count) * MinRecord > F.bytesAvailable())
        throw EStreamReadError(
            QStringLiteral("Anzahl %1 an Position %2 passt nicht in die Datei").arg(count).arg(F.pos() - 4));
    return count;
}

QString readString(QIODevice& F) {
    return ReadCheckedAnsiString(F).toQString();
}

// Turns a failed write into an exception, so the nested save methods need not hand a result
// upwards.
void writeString(QIODevice& F, const QString& S) {
    if (!WriteAnsiStringToStream(F, AnsiString(S)))
        throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position %1").arg(F.pos()));
}

bool sameText(const QString& A, const QString& B) {
    return AnsiUpperCase(A) == AnsiUpperCase(B);
}

} // namespace

// ---- TWordItem ----

void TWordItem::Changed() {
    // First step of the way up: word, word list, language, then the list's DoChange. An object
    // without an owner ends the way silently.
    if (m_owner)
        m_owner->Changed();
}

// Setting an equal value neither marks the list as changed nor calls OnChange. The other setters
// of words and languages below follow the same rule.
void TWordItem::SetID(qint32 Value) {
    if (m_id != Value) {
        m_id = Value;
        Changed();
    }
}

void TWordItem::SetText(const QString& Value) {
    if (m_text != Value) {
        m_text = Value;
        Changed();
    }
}

void TWordItem::SetBeschreibung(const QString& Value) {
    if (m_beschreibung != Value) {
        m_beschreibung = Value;
        Changed();
    }
}

void TWordItem::SetUnVisible(bool Value) {
    if (m_unVisible != Value) {
        m_unVisible = Value;
        Changed();
    }
}

void TWordItem::SetCanUnVisible(bool Value) {
    if (m_canUnVisible != Value) {
        m_canUnVisible = Value;
        Changed();
    }
}

// Copies the content but not the owner, so the word stays in its own list. The change is reported
// even when both were equal.
void TWordItem::Assign(const TWordItem& Source) {
    m_id = Source.m_id;
    m_text = Source.m_text;
    m_beschreibung = Source.m_beschreibung;
    m_unVisible = Source.m_unVisible;
    m_canUnVisible = Source.m_canUnVisible;
    Changed();
}

bool TWordItem::IsAutofill() const {
    // Both texts must still be the fill-in; a word that has received either of them counts as
    // real.
    return m_text == AutofillText && m_beschreibung == AutofillText;
}

// ---- TWordItems ----

void TWordItems::Changed() {
    if (m_languages)
        m_languages->Changed();
}

// Reports no change, which lets loading, copying and importing add many words quietly; such
// callers report once themselves where needed. The words are held by pointer, so the returned
// reference stays valid while the list grows.
TWordItem& TWordItems::append() {
    m_items.push_back(std::make_unique<TWordItem>(this));
    return *m_items.back();
}

TWordItem& TWordItems::Add() {
    TWordItem& item = append();
    Changed();
    return item;
}

void TWordItems::Clear() {
    m_items.clear();
    Changed();
}

// Later words move down one position but keep their IDs. Since Gw looks up by position, a number
// behind the deleted word then finds its successor.
void TWordItems::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    m_items.erase(m_items.begin() + Index);
    Changed();
}

void TWordItems::Assign(const TWordItems& Source) {
    // Clearing the list would destroy the source when both are the same object.
    if (&Source == this)
        return;
    m_items.clear();
    m_items.reserve(Source.m_items.size());
    for (const auto& item : Source.m_items) {
        TWordItem& copy = append();
        copy.m_id = item->m_id;
        copy.m_text = item->m_text;
        copy.m_beschreibung = item->m_beschreibung;
        copy.m_unVisible = item->m_unVisible;
        copy.m_canUnVisible = item->m_canUnVisible;
    }
    Changed();
}

// Compares exactly, including case, unlike the search for language names, and returns the first
// match.
int TWordItems::IndexOfText(const QString& aText) const {
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i]->m_text == aText)
            return i;
    }
    return -1;
}

// Searches the stored ID and not the position, so it also finds words whose position has shifted.
// Of several with the same ID the first wins; null if there is none.
TWordItem* TWordItems::WordItemOfID(qint32 ID) {
    for (const auto& item : m_items) {
        if (item->m_id == ID)
            return item.get();
    }
    return nullptr;
}

// Appends to the words already present. When the stream ends early, the exception leaves the words
// read so far in the list, the last one perhaps half filled.
void TWordItems::LoadFromStream(QIODevice& F) {
    const int count = checkedCount(F, MinWordRecord);
    // The count has been checked against the bytes left, so a damaged one cannot ask for a huge
    // block of memory here.
    m_items.reserve(m_items.size() + count);
    for (int i = 0; i < count; ++i) {
        TWordItem& item = append();
        item.m_id = ReadIntegerFromStream(F);
        item.m_text = readString(F);
        item.m_beschreibung = readString(F);
        item.m_unVisible = ReadBooleanFromStream(F);
        item.m_canUnVisible = ReadBooleanFromStream(F);
        SkipStreamBytes(F, WordTailReserved);
    }
    SkipStreamBytes(F, WordsTailReserved);
}

// Must write the fields in the order in which LoadFromStream reads them. A word with the text "Ja"
// and no description takes 4 + 6 + 4 + 1 + 1 + 18 = 34 bytes.
void TWordItems::SaveToStream(QIODevice& F) const {
    WriteIntegerToStream(F, Count());
    for (const auto& item : m_items) {
        WriteIntegerToStream(F, item->m_id);
        writeString(F, item->m_text);
        writeString(F, item->m_beschreibung);
        WriteBooleanToStream(F, item->m_unVisible);
        WriteBooleanToStream(F, item->m_canUnVisible);
        WriteZeroBytes(F, WordTailReserved);
    }
    WriteZeroBytes(F, WordsTailReserved);
}

// ---- TLanguage ----

TLanguage::TLanguage(TLanguages* Parent)
    : m_parent(Parent), m_guid(CreateGUIDHex().toQString()), m_wordItems(this) {}

void TLanguage::Changed() {
    if (m_parent)
        m_parent->DoChange();
}

void TLanguage::SetName(const QString& Value) {
    if (m_name != Value) {
        m_name = Value;
        Changed();
    }
}

void TLanguage::SetGUID(const QString& Value) {
    if (m_guid != Value) {
        m_guid = Value;
        Changed();
    }
}

void TLanguage::SetCanEdit(bool Value) {
    if (m_canEdit != Value) {
        m_canEdit = Value;
        Changed();
    }
}

void TLanguage::SetCanDelete(bool Value) {
    if (m_canDelete != Value) {
        m_canDelete = Value;
        Changed();
    }
}

void TLanguage::SetLastEdit(double Value) {
    if (m_lastEdit != Value) {
        m_lastEdit = Value;
        Changed();
    }
}

void TLanguage::SetVerfasser(const QString& Value) {
    if (m_verfasser != Value) {
        m_verfasser = Value;
        Changed();
    }
}

void TLanguage::SetCreated(double Value) {
    if (m_created != Value) {
        m_created = Value;
        Changed();
    }
}

void TLanguage::SetImageIndex(qint32 Value) {
    if (m_imageIndex != Value) {
        m_imageIndex = Value;
        Changed();
    }
}

// Takes over the GUID as well, so the copy is found under the same identity as its source. The
// parent stays, and the parent's list gets the notice.
void TLanguage::Assign(const TLanguage& Source) {
    if (&Source == this)
        return;
    m_name = Source.m_name;
    m_guid = Source.m_guid;
    m_canEdit = Source.m_canEdit;
    m_canDelete = Source.m_canDelete;
    m_lastEdit = Source.m_lastEdit;
    m_created = Source.m_created;
    m_verfasser = Source.m_verfasser;
    m_wordItems.Assign(Source.m_wordItems);
    m_imageIndex = Source.m_imageIndex;
    Changed();
}

// Refuses a name that another language of the list already has, ignoring case, and then leaves the
// old name. The language itself is left out of the comparison, so "german" can become "German".
bool TLanguage::CheckChangeName(const QString& NewName) {
    if (m_parent) {
        for (int i = 0; i < m_parent->Count(); ++i) {
            const TLanguage& other = m_parent->Items(i);
            if (&other != this && sameText(other.Name(), NewName))
                return false;
        }
    }
    m_name = NewName;
    return true;
}

void TLanguage::LoadFromStream(QIODevice& F) {
    m_name = readString(F);
    m_guid = readString(F);
    // The active language is found by its GUID, so a record without one gets a fresh one.
    if (m_guid.isEmpty())
        m_guid = CreateGUIDHex().toQString();
    m_canEdit = ReadBooleanFromStream(F);
    m_canDelete = ReadBooleanFromStream(F);
    m_lastEdit = ReadDoubleFromStream(F);
    m_verfasser = readString(F);
    m_created = ReadDoubleFromStream(F);
    m_wordItems.LoadFromStream(F);
    m_imageIndex = ReadIntegerFromStream(F);
    SkipStreamBytes(F, LanguageTailReserved);
}

void TLanguage::SaveToStream(QIODevice& F) const {
    writeString(F, m_name);
    writeString(F, m_guid);
    WriteBooleanToStream(F, m_canEdit);
    WriteBooleanToStream(F, m_canDelete);
    WriteDoubleToStream(F, m_lastEdit);
    writeString(F, m_verfasser);
    WriteDoubleToStream(F, m_created);
    m_wordItems.SaveToStream(F);
    WriteIntegerToStream(F, m_imageIndex);
    WriteZeroBytes(F, LanguageTailReserved);
}

// ---- TLanguages ----

TLanguages::TLanguages(QObject* Owner, const QString& LanguagesFolder)
    : m_owner(Owner), m_languageFolder(LanguagesFolder) {}

TLanguages::~TLanguages() = default;

void TLanguages::DoChange() {
    // Set before the call, so a handler that looks at the flag already sees the change.
    m_changed = true;
    if (OnChange)
        OnChange(this);
}

// Reports a change even for an equal value. A GUID that no language has is kept all the same, with
// the index at -1.
void TLanguages::SetActiveLanguageGUID(const QString& Value) {
    m_activeLanguageGUID = Value;
    m_activeLanguageIndex = IndexOfGUID(Value);
    DoChange();
}

void TLanguages::SetLastGermanFileImport(double Value) {
    if (m_lastGermanFileImport != Value) {
        m_lastGermanFileImport = Value;
        DoChange();
    }
}

void TLanguages::SetBibliothekenName(const QString& Value) {
    m_bibliothekenName = Value;
    // Marks the list for saving but does not call OnChange.
    m_changed = true;
}

bool TLanguages::CheckLanguage() const {
    // An index of -1 means not found yet, so the search is repeated at each call until a language
    // with the active GUID is there.
    if (m_activeLanguageIndex == -1)
        m_activeLanguageIndex = IndexOfGUID(m_activeLanguageGUID);
    // The upper bound guards against an index that is left over from a longer list, for example
    // after Clear.
    return m_activeLanguageIndex >= 0 && m_activeLanguageIndex < Count();
}

const TLanguage* TLanguages::activeLanguage() const {
    return CheckLanguage() ? m_items[m_activeLanguageIndex].get() : nullptr;
}

// Index is the position of the word, not its stored ID. A missing active language, a position
// outside the list and a word never filled all give the same error text, so callers always get
// something to show.
QString TLanguages::Gw(int Index) const {
    const TLanguage* language = activeLanguage();
    if (!language || Index < 0 || Index >= language->WordItems().Count())
        return LanguageErrorText;
    const TWordItem& word = language->WordItems().Items(Index);
    // A number that only the import's fill-in reached has no text yet.
    return word.IsAutofill() ? LanguageErrorText : word.Text();
}

QString TLanguages::Gwa(int Index, TFormatArgs Params) const {
    const QString text = Gw(Index);
    // The error text is handed on as it is, since it has no places for the parameters.
    return text == LanguageErrorText ? text : FormatText(text, Params);
}

// Also false when there is no active language or no such word; a message counts as wanted only
// when its word exists and is not hidden.
bool TLanguages::WantVisibleMessage(int Index) const {
    const TLanguage* language = activeLanguage();
    return language && Index >= 0 && Index < language->WordItems().Count() &&
           !language->WordItems().Items(Index).UnVisible();
}

// Sets the flag in all languages, so the user's choice survives a change of language. The fields
// are written directly and OnChange is called once at the end.
void TLanguages::SetVisibleMessage(int Index, bool Visible) {
    for (const auto& language : m_items) {
        TWordItems& words = language->WordItems();
        if (Index >= 0 && Index < words.Count())
            words.m_items[Index]->m_unVisible = !Visible;
    }
    DoChange();
}

int TLanguages::IndexOfName(const QString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        if (sameText(m_items[i]->Name(), aName))
            return i;
    }
    return -1;
}

int TLanguages::IndexOfGUID(const QString& aLanguageGUID) const {
    for (int i = 0; i < Count(); ++i) {
        if (sameText(m_items[i]->GUID(), aLanguageGUID))
            return i;
    }
    return -1;
}

TLanguage* TLanguages::LanguageOfGUID(const QString& aLanguageGUID) {
    const int i = IndexOfGUID(aLanguageGUID);
    return i >= 0 ? m_items[i].get() : nullptr;
}

// The new language has no name yet and nothing is reported; Add supplies both, while Assign gets
// the name from its source.
TLanguage& TLanguages::append() {
    m_items.push_back(std::make_unique<TLanguage>(this));
    return *m_items.back();
}

TLanguage& TLanguages::Add() {
    TLanguage& language = append();
    // The new language is already in the list and counted, so in an empty list the search starts
    // at 2 and the name becomes "Language2". Its own name is still empty and cannot collide.
    for (int n = Count() + 1;; ++n) {
        const QString name = QStringLiteral("Language") + QString::number(n);
        if (IndexOfName(name) < 0) {
            language.m_name = name;
            break;
        }
    }
    DoChange();
    return language;
}

void TLanguages::Clear() {
    m_items.clear();
    DoChange();
}

// Only proposes a name and adds nothing. With two languages in the list the search starts at 3 and
// goes on until a number is free.
QString TLanguages::GetNewLanguageName(const QString& DefaultName) const {
    for (int n = Count() + 1;; ++n) {
        const QString name = DefaultName + QString::number(n);
        if (IndexOfName(name) < 0)
            return name;
    }
}

QString TLanguages::GetDefaultLanguageFileName(const QString& FileName) const {
    QString folder = m_languageFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + ExtractFileNameOnly(FileName) + QStringLiteral(".Lan");
}

// Adds the languages to those already present and does not clear the list first. False can mean a
// newer version, a damaged language or a broken stream; languages read before the failure stay.
bool TLanguages::LoadFromStream(QIODevice& F) {
    m_newerVersion = false;
    try {
        SkipStreamBytes(F, ListHeadReserved);
        m_activeLanguageGUID = readString(F);
        m_version = ReadIntegerFromStream(F);
        if (m_version > CurrentVersion) {
            // Blocks saving from now on: no language was read, and a save would replace the newer
            // data with an incomplete list.
            m_newerVersion = true;
            return false;
        }
        // Becomes false at the first damaged language, so the caller learns of the loss although
        // the rest of the list was taken in.
        bool complete = true;
        const int count = checkedCount(F, MinLanguageRecord);
        for (int i = 0; i < count; ++i) {
            // Add gives a provisional name, which remains if the record breaks off before its own
            // name is read.
            TLanguage& language = Add();
            // A damaged record ends that record; the list goes on with the next field.
            try {
                language.LoadFromStream(F);
            } catch (const Exception& e) {
                complete = false;
                Logger().WriteException(-1, QStringLiteral("TLanguage.LoadFromStream... ") + e.Message());
            }
        }
        ReadDoubleFromStream(F);
        m_lastGermanFileImport = ReadDoubleFromStream(F);
        m_bibliothekenName = readString(F);
        SkipStreamBytes(F, ListTailReserved);
        // The Add calls above have set the flag, but a freshly loaded list has nothing to save.
        m_changed = false;
        return complete;
    } catch (const Exception& e) {
        Logger().WriteException(-1, QStringLiteral("TLanguages.LoadFromStream... ") + e.Message());
        return false;
    }
}

bool TLanguages::SaveToStream(QIODevice& F) {
    if (m_newerVersion)
        return false;
    try {
        WriteZeroBytes(F, ListHeadReserved);
        writeString(F, m_activeLanguageGUID);
        WriteIntegerToStream(F, m_version);
        WriteIntegerToStream(F, Count());
        for (const auto& language : m_items)
            language->SaveToStream(F);
        WriteDoubleToStream(F, 0);
        WriteDoubleToStream(F, m_lastGermanFileImport);
        writeString(F, m_bibliothekenName);
        WriteZeroBytes(F, ListTailReserved);
        // Cleared once the bytes are in the stream, which need not be a file yet; SaveToFile sets
        // the flag again when writing to disk fails.
        m_changed = false;
        return true;
    } catch (const Exception& e) {
        Logger().WriteException(-1, QStringLiteral("TLanguages.SaveToStream... ") + e.Message());
        return false;
    }
}

// A missing file gives false without a log entry, while a file that cannot be opened is logged.
bool TLanguages::LoadFromFile(const QString& Filename) {
    const QString fileName = ResolveFileNameCase(Filename);
    if (!QFileInfo(fileName).isFile())
        return false;
    const int trace = Logger().EnterMethode(QStringLiteral("TLanguages.LoadFromFile... ") + fileName);
    bool result = false;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        // The whole file is in memory before it is parsed, so the counts are checked against the
        // exact number of bytes left.
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        result = LoadFromStream(buffer);
        // Done even after a damaged load, so the languages that could be read still have an active
        // one among them.
        if (m_activeLanguageGUID.isEmpty() && Count() > 0)
            m_activeLanguageGUID = m_items.front()->GUID();
        if (!m_activeLanguageGUID.isEmpty())
            m_activeLanguageIndex = IndexOfGUID(m_activeLanguageGUID);
        // When the load broke off, the flag is still set by the Add calls; loading alone must not
        // count as a change.
        m_changed = false;
        if (m_newerVersion)
            Logger().Write(
                QStringLiteral("TLanguages.LoadFromFile... Version %1 der Datei ist neuer als die des "
                               "Programms (%2), keine Sprache gelesen")
                    .arg(m_version)
                    .arg(CurrentVersion));
    } else {
        Logger().WriteException(-1, QStringLiteral("TLanguages.LoadFromFile... ") + file.errorString());
    }
    Logger().LeaveMethode(trace);
    return result;
}

bool TLanguages::SaveToFile(const QString& Filename) {
    const int trace = Logger().EnterMethode(QStringLiteral("TLanguages.SaveToFile..."));
    const QString fileName = ResolveFileNameCase(Filename);
    bool hasWords = false;
    // One language with words is enough. A list without any is not written, so a failed load
    // cannot replace a good file with an empty one.
    for (const auto& language : m_items)
        hasWords = hasWords || language->WordItems().Count() > 0;
    bool result = false;
    if (m_newerVersion) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TLanguages.SaveToFile... Die Sprachendatei %1 stammt von einer neueren "
                                    "Programmversion (Version %2) und wird nicht überschrieben.")
                         .arg(fileName)
                         .arg(m_version));
    } else if (!hasWords) {
        ProtocolManager().SendToMainThread(
            ptError,
            QStringLiteral("TLanguages.SaveToFile... Die Wortliste ist leer, die Sprachendatei %1 wird "
                           "nicht geschrieben.")
                .arg(fileName));
    } else {
        ShowHourglass();
        // Everything is first written to memory; if that fails, the file on disk has not been
        // touched.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Remembered here because SaveToStream clears the flag on success, before the file is
        // written.
        const bool changed = m_changed;
        if (SaveToStream(buffer)) {
            QString error;
            result = WriteFileAtomic(fileName, bytes, false, &error);
            if (!result) {
                // Nothing reached the file: the changes are still unsaved.
                m_changed = changed;
                ProtocolManager().SendToMainThread(
                    ptError, QStringLiteral("TLanguages.SaveToFile... %1: %2").arg(fileName, error));
            }
        }
        ShowDefaultCursor();
    }
    Logger().LeaveMethode(trace);
    return result;
}

// Packs the binary form into a string, two bytes per character with the low byte first. The bytes
// 01 02 03 become the two characters 0x0201 and 0x0003; an odd last byte gets a zero as its upper
// half. Success clears m_changed, as with any save to a stream.
QString TLanguages::SaveToString() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!SaveToStream(buffer))
        return QString();
    QString result((bytes.size() + 1) / 2, QChar());
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const quint8 low = quint8(bytes[i]);
        const quint8 high = i + 1 < bytes.size() ? quint8(bytes[i + 1]) : 0;
        result[i / 2] = QChar(char16_t(low | (high << 8)));
    }
    return result;
}

// Undoes SaveToString: 0x0201 becomes the bytes 01 02 again. The zero that fills up an odd length
// lies behind the last reserved block and is never read. An empty string gives false and leaves
// the list alone.
bool TLanguages::LoadFromString(const QString& S) {
    if (S.isEmpty())
        return false;
    QByteArray bytes;
    bytes.reserve(S.size() * 2);
    for (const QChar c : S) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

void TLanguages::Assign(const TLanguages& Source) {
    // Clearing the own list would otherwise empty the source as well.
    if (&Source == this)
        return;
    m_items.clear();
    for (const auto& language : Source.m_items)
        append().Assign(*language);
    m_activeLanguageGUID = Source.m_activeLanguageGUID;
    // The old index belonged to the languages just replaced, so it is looked up again in the new
    // list.
    m_activeLanguageIndex = IndexOfGUID(m_activeLanguageGUID);
    m_version = Source.m_version;
    m_bibliothekenName = Source.m_bibliothekenName;
    DoChange();
}

// Accepts a null list and answers with the error text, so callers need not test whether a list is
// loaded.
QString Gw(const TLanguages* Languages, int Index) {
    return Languages ? Languages->Gw(Index) : LanguageErrorText;
}

QString Gwa(const TLanguages* Languages, int Index, TFormatArgs Params) {
    return Languages ? Languages->Gwa(Index, Params) : LanguageErrorText;
}

} // namespace korvanta
