/*
 * Keeps a mail message's fields, parts and content files in order, and moves whole messages
 * between files or streams and the byte form. The part list owns its parts, and an attachment part
 * owns its content file while that file is a temporary one, so removing a part also removes such a
 * file. Loading gathers the bytes under a size bound and hands them to loadFromBytes; saving takes
 * the finished bytes of generate before it touches the target. The type setters split off a
 * charset, so that the bare type can be compared directly.
 */
#include "objects/IdMessage.h"

#include "net/TransferSettings.h"
#include "os/SafeFileWrite.h"
#include "runtime/Exception.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace korvanta {

namespace {

// "type/sub; charset=x; ..." split into the bare type and the charset (empty when not named).
std::pair<QString, QString> idMessageSplitContentType(const QString& Value) {
    // The first piece is the type, the others are parameters. "text/html; charset="utf-8"" gives
    // "text/html" and "utf-8" without the quotes.
    const QStringList parts = Value.split(QLatin1Char(';'));
    QString charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts[i].trimmed();
        if (parameter.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            charset = parameter.mid(8).trimmed();
            // A lone quote would count as opening and closing at once, hence the minimum length of
            // 2.
            if (charset.size() >= 2 && charset.startsWith(QLatin1Char('"')) &&
                charset.endsWith(QLatin1Char('"')))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    return {parts.value(0).trimmed(), charset};
}

bool idMessageBeyondAscii(const TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString line = Lines.Strings(i);
        // Compares UTF-16 units; both halves of a surrogate pair lie above 0x7F, so characters
        // outside the basic plane are found too.
        if (std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() > 0x7F; }))
            return true;
    }
    return false;
}

void idMessageOpenContent(QFile& File) {
    if (File.fileName().isEmpty() || !File.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                              .arg(File.fileName(), File.errorString()));
}

} // namespace

void TIdMessagePart::SetContentType(const QString& Value) {
    auto [type, charset] = idMessageSplitContentType(Value);
    FContentType = type;
    // A value without a charset leaves CharSet as it was: "text/html" after "text/plain;
    // charset=x" keeps x.
    if (!charset.isEmpty())
        CharSet = charset;
}

bool TIdText::IsBodyEncodingRequired() const {
    return idMessageBeyondAscii(Body);
}

TIdAttachmentFile::~TIdAttachmentFile() {
    removeTempFile();
}

void TIdAttachmentFile::removeTempFile() {
    // The flag guards files of the caller: a path given through SetStoredPathName is never deleted
    // here.
    if (FFileIsTempFile && !FStoredPathName.isEmpty())
        QFile::remove(FStoredPathName);
    FFileIsTempFile = false;
}

void TIdAttachmentFile::SetStoredPathName(const QString& Value) {
    // Without this return, setting the temporary file's own path again would delete the content
    // and go on naming it.
    if (Value == FStoredPathName)
        return;
    // Must run before the path changes, because it deletes the file that FStoredPathName names.
    removeTempFile();
    FStoredPathName = Value;
}

qint64 TIdAttachmentFile::FileSize() const {
    QFile source(FStoredPathName);
    idMessageOpenContent(source);
    return source.size();
}

void TIdAttachmentFile::SaveToStream(QIODevice& Stream) const {
    QFile source(FStoredPathName);
    idMessageOpenContent(source);
    QByteArray block;
    // An empty block means the end of the file as well as a read error; the check after the loop
    // tells them apart, so that a half-read file does not pass for a whole one.
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (Stream.write(block) != block.size())
            throw EFCreateError(
                QStringLiteral("Anhang kann nicht geschrieben werden. %1").arg(Stream.errorString()));
    }
    if (source.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Datei \"%1\" kann nicht gelesen werden. %2")
                              .arg(FStoredPathName, source.errorString()));
}

void TIdAttachmentFile::SaveToFile(const QString& Name) const {
    QSaveFile target(Name);
    if (!target.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(Name, target.errorString()));
    // When this throws, the target is destroyed without a commit, and a file already at Name keeps
    // its old content.
    SaveToStream(target);
    QString error;
    if (!CommitSaveFile(target, &error))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(Name, error));
}

std::unique_ptr<QIODevice> TIdAttachmentFile::CreateTempContent() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The sender's file name never reaches the file system: the name is generated, the file is
    // the owner's alone.
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/korvanta-attachment-XXXXXX"));
    // The returned device would otherwise delete the file when it is freed. From here on
    // FFileIsTempFile makes the part responsible for the removal.
    file->setAutoRemove(false);
    if (!file->open())
        throw EFCreateError(QStringLiteral("Temporäre Datei für einen Anhang kann nicht erstellt werden. %1")
                                .arg(file->errorString()));
    // Only now that the new file is open does the old one go; a failure above leaves the part's
    // earlier content in place. The flag is set afterwards because this call clears it.
    removeTempFile();
    FStoredPathName = file->fileName();
    FFileIsTempFile = true;
    return file;
}

TIdMessagePart& TIdMessageParts::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return *FItems[size_t(Index)];
}

TIdText* TIdMessageParts::AddText() {
    auto part = std::make_unique<TIdText>();
    TIdText* text = part.get();
    // The list holds pointers, so the address handed out stays valid while the vector grows, until
    // the part itself is deleted.
    FItems.push_back(std::move(part));
    return text;
}

TIdAttachmentFile* TIdMessageParts::AddAttachment() {
    auto part = std::make_unique<TIdAttachmentFile>();
    TIdAttachmentFile* attachment = part.get();
    FItems.push_back(std::move(part));
    return attachment;
}

void TIdMessageParts::Delete(int Index) {
    // Called for its range check alone; it throws before erase could get an iterator outside the
    // list.
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

int TIdMessageParts::CountOf(TIdMessagePart::TKind Kind) const {
    return int(std::count_if(FItems.cbegin(), FItems.cend(),
                             [Kind](const auto& part) { return part->Kind() == Kind; }));
}

TIdMessagePart* TIdMessageParts::NthOf(TIdMessagePart::TKind Kind, int Number) const {
    if (Number < 0)
        return nullptr;
    int seen = 0;
    for (const auto& part : FItems) {
        // The counter moves only for parts of the kind asked for. In text, attachment, text, the
        // call for text number 1 passes the first text with 0, skips the attachment and returns
        // the third part.
        if (part->Kind() == Kind && seen++ == Number)
            return part.get();
    }
    return nullptr;
}

void TIdMessageParts::ClearOf(TIdMessagePart::TKind Kind) {
    for (;;) {
        const auto found = std::find_if(FItems.begin(), FItems.end(),
                                        [Kind](const auto& part) { return part->Kind() == Kind; });
        if (found == FItems.end())
            return;
        // Erasing invalidates the iterators, so the search starts anew. The part's destructor runs
        // here and takes a temporary content file along.
        FItems.erase(found);
    }
}

TIdEMailAddressItem& TIdMessage::From() {
    if (FromList.Count() == 0)
        return FromList.Add();
    return FromList.Items(0);
}

void TIdMessage::SetContentType(const QString& Value) {
    auto [type, charset] = idMessageSplitContentType(Value);
    FContentType = type;
    if (!charset.isEmpty())
        CharSet = charset;
}

void TIdMessage::SetInReplyTo(const QString& Value) {
    const QString id = Value.trimmed();
    // Empty stays empty, so that a message without this field does not get "<>" written; "a@b"
    // becomes "<a@b>".
    if (id.isEmpty() || (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>'))))
        FInReplyTo = id;
    else
        FInReplyTo = QLatin1Char('<') + id + QLatin1Char('>');
}

bool TIdMessage::UseNowForDate() const {
    return !Date.isValid();
}

void TIdMessage::SetUseNowForDate(bool Value) {
    // Nothing happens when the state already fits; switching off therefore keeps a Date that is
    // set.
    if (Value != UseNowForDate())
        Date = Value ? QDateTime() : QDateTime::currentDateTime();
}

void TIdMessage::SetAttachmentEncoding(const QString& Value) {
    if (Value.compare(QLatin1String("MIME"), Qt::CaseInsensitive) != 0)
        throw Exception(
            QStringLiteral("Anhangkodierung \"%1\" wird nicht unterstützt (nur MIME).").arg(Value));
}

void TIdMessage::SetEncoding(int Value) {
    if (Value < meDefault || Value > mePlainText)
        throw Exception(QStringLiteral("Nachrichtenkodierung %1 gibt es nicht (0 bis 2).").arg(Value));
    FEncoding = TIdMessageEncoding(Value);
}

bool TIdMessage::IsBodyEncodingRequired() const {
    return idMessageBeyondAscii(Body);
}

bool TIdMessage::IsBodyEmpty() const {
    for (int i = 0; i < Body.Count(); ++i) {
        if (!Body.Strings(i).trimmed().isEmpty())
            return false;
    }
    return true;
}

void TIdMessage::Clear() {
    ClearHeader();
    ClearBody();
}

void TIdMessage::ClearBody() {
    Body.Clear();
    MessageParts.Clear();
}

// Leaves the switches alone (NoDecode, NoEncode, ConvertPreamble, ExceptionOnBlockedAttachments):
// loadFromBytes clears the message first and then still reads them.
void TIdMessage::ClearHeader() {
    Headers.Clear();
    ExtraHeaders.Clear();
    NewsGroups.Clear();
    FromList.Clear();
    Recipients.Clear();
    CCList.Clear();
    BccList.Clear();
    ReplyTo.Clear();
    Sender = {};
    ReceiptRecipient = {};
    Subject.clear();
    MsgId.clear();
    Date = {};
    Organization.clear();
    References.clear();
    CharSet.clear();
    ContentTransferEncoding.clear();
    ContentDisposition.clear();
    UID.clear();
    Priority = mpNormal;
    Flags = 0;
    FContentType.clear();
    FInReplyTo.clear();
}

void TIdMessage::GenerateHeader() {
    // Only the side effect on LastGeneratedHeaders matters here. Attachment files are not opened,
    // so they need not exist yet.
    generate(true);
}

void TIdMessage::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TIdMessage::LoadFromStream(QIODevice& Stream) {
    const qint64 limit = TransferSettings().MaxInMemoryBytes();
    const auto tooLarge = [limit] {
        return Exception(
            QStringLiteral("Die Nachricht ist größer als %1 Bytes und wird nicht gelesen.").arg(limit));
    };
    // Read in blocks, so that the bound is never allocated ahead.
    QByteArray bytes;
    // A stream with a known size is refused before a byte is read; a sequential one is caught by
    // the running sum below.
    if (!Stream.isSequential() && Stream.size() - Stream.pos() > limit)
        throw tooLarge();
    for (QByteArray block; !(block = Stream.read(1 << 20)).isEmpty();) {
        // Checked before appending, so bytes never grows past the limit. With a limit of 2.5 MiB
        // the third full block of 1 MiB raises.
        if (bytes.size() + block.size() > limit)
            throw tooLarge();
        bytes += block;
    }
    loadFromBytes(bytes);
}

void TIdMessage::SaveToFile(const QString& FileName) {
    // Built completely first: when an attachment cannot be opened, the exception comes before the
    // target file is touched.
    const QByteArray bytes = generate(false);
    QString error;
    if (!WriteFileAtomic(FileName, bytes, false, &error))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(FileName, error));
}

void TIdMessage::SaveToStream(QIODevice& Stream) {
    const QByteArray bytes = generate(false);
    if (Stream.write(bytes) != bytes.size())
        throw EFCreateError(
            QStringLiteral("Nachricht kann nicht geschrieben werden. %1").arg(Stream.errorString()));
}

} // namespace korvanta
