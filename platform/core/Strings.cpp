/*
 * Implements the list operations once, on top of a few virtual storage steps that a subclass
 * supplies. Public methods check the index, call the storage step and then Changed, which either
 * raises OnChange or, inside an update, only notes that something happened. Loading a file,
 * setting the text and assigning another list all end in replaceItems, which clears and refills
 * the list within one update.
 */
#include "core/Strings.h"

#include "os/SafeFileWrite.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"
#include "text/AnsiCodePage.h"
#include "text/StringUtils.h"

#include <QFile>

namespace korvanta {

QString TStrings::Strings(int Index) const {
    CheckIndex(Index, Count() - 1);
    return Get(Index);
}

void TStrings::SetStrings(int Index, const QString& Value) {
    CheckIndex(Index, Count() - 1);
    Put(Index, Value);
    Changed();
}

QVariant TStrings::Objects(int Index) const {
    CheckIndex(Index, Count() - 1);
    return GetObject(Index);
}

void TStrings::SetObjects(int Index, const QVariant& Value) {
    CheckIndex(Index, Count() - 1);
    PutObject(Index, Value);
    Changed();
}

int TStrings::AddObject(const QString& S, const QVariant& Object) {
    const int index = Count();
    InsertObject(index, S, Object);
    return index;
}

// The list's permission is asked before the index is checked, so a sorted list refuses even a
// valid index.
void TStrings::InsertObject(int Index, const QString& S, const QVariant& Object) {
    CheckInsert();
    CheckIndex(Index, Count());
    InsertItem(Index, S, Object);
    Changed();
}

void TStrings::Delete(int Index) {
    CheckIndex(Index, Count() - 1);
    DeleteItem(Index);
    Changed();
}

void TStrings::Clear() {
    if (Count() == 0)
        return;
    ClearItems();
    Changed();
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    CheckInsert();
    CheckIndex(CurIndex, Count() - 1);
    CheckIndex(NewIndex, Count() - 1);
    // Text and value are copied out first, because deleting the item discards them.
    const QString text = Get(CurIndex);
    const QVariant object = GetObject(CurIndex);
    BeginUpdate();
    DeleteItem(CurIndex);
    // NewIndex is the place in the finished list: moving 0 to 2 in A, B, C leaves B, C after the
    // deletion, then gives B, C, A.
    InsertItem(NewIndex, text, object);
    Changed();
    EndUpdate();
}

int TStrings::IndexOf(const QString& S) const {
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (Get(i).compare(S, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStrings::Text() const {
    return LinesToText(ToStringList());
}

void TStrings::SetText(const QString& Value) {
    AssignStrings(TextToLines(Value));
}

QStringList TStrings::ToStringList() const {
    QStringList lines;
    const int count = Count();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(Get(i));
    return lines;
}

void TStrings::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // A device file or one that grows while read is bounded by the read itself.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    // The read asks for one byte more than the limit, so a file of exactly kMaxFileSize passes and
    // any longer one is noticed.
    if (bytes.size() > kMaxFileSize)
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". The file is larger than %2 bytes.")
                              .arg(FileName)
                              .arg(kMaxFileSize));
    SetText(DecodeTextFileBytes(bytes));
}

void TStrings::SaveToFile(const QString& FileName) const {
    QString error;
    if (!WriteFileAtomic(FileName, UnicodeToWindows1252(Text()), false, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

void TStrings::BeginUpdate() {
    // Only the outermost call resets the flag; a nested one must not lose a change already noted.
    if (FUpdateCount++ == 0) {
        FChangedInUpdate = false;
        SetUpdateState(true);
    }
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes negative.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    SetUpdateState(false);
    // The count is 0 by now, so Changed raises the event at once. The flag is cleared first,
    // leaving a handler free to start an update of its own.
    if (std::exchange(FChangedInUpdate, false))
        Changed();
}

void TStrings::Assign(const TStrings* Source) {
    if (Source == this)
        return;
    QStringList texts;
    QVariantList objects;
    if (Source) {
        texts = Source->ToStringList();
        for (int i = 0; i < texts.size(); ++i)
            objects.append(Source->GetObject(i));
    }
    replaceItems(texts, objects);
}

void TStrings::AssignStrings(const QStringList& Source) {
    replaceItems(Source, {});
}

void TStrings::replaceItems(const QStringList& Texts, const QVariantList& Objects) {
    BeginUpdate();
    try {
        ClearItems();
        // Noted even when no texts follow, so emptying the list is reported too.
        Changed();
        // AddObject is virtual, so a sorted list places each item itself. Texts without a matching
        // object get an empty QVariant.
        for (int i = 0; i < Texts.size(); ++i)
            AddObject(Texts[i], i < Objects.size() ? Objects[i] : QVariant());
    } catch (...) {
        // Adding can raise on a duplicate; without this the count would stay up and OnChange would
        // remain silent from then on.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange) {
        // Calls a copy, so the handler may replace OnChange while it runs.
        const TNotifyEvent handler = OnChange;
        handler(this);
    }
}

// Limit is inclusive. For an empty list Count() - 1 is -1, so every index raises.
void TStrings::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        throw EListError::OutOfBounds(Index);
}

} // namespace korvanta
