#include "stream/StreamableFile_p.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "stream/CryptUtils.h"
#include "stream/StreamUtils.h"
#include "stream/TypeInfo.h"

#include <QFile>
#include <QtEndian>

namespace korvanta::detail {

namespace {

thread_local int g_undoCopyDepth = 0;

// The file form a handler asked for; nothing when it wants the plain form or no handler is set.
struct TCipherChoice {
    bool Cancelled = false;
    AnsiString Key;
    TCryptMethode Methode = CryptMethodeLbDES;
};

TCipherChoice askHandler(const TOnGetCryptKey& Handler, QObject* Sender) {
    TCipherChoice choice;
    if (Handler)
        Handler(Sender, choice.Key, choice.Methode, choice.Cancelled);
    // A key with a method this program does not know would mean the plain form in the original: a
    // handler's mistake would write the settings in the clear.
    if (!choice.Cancelled && !choice.Key.isEmpty() && choice.Methode != CryptMethodeLbDES &&
        choice.Methode != CryptMethodeCodec)
        throw ECryptError(QStringLiteral("Unbekannte Verschlüsselungsmethode ") +
                          QString::number(int(choice.Methode)));
    return choice;
}

QByteArray desTransform(const QByteArray& content, const AnsiString& key, bool encrypt) {
    QBuffer stream;
    stream.setData(content);
    stream.open(QIODevice::ReadWrite);
    CryptStreamDES(stream, key, encrypt);
    return stream.data();
}

} // namespace

TFileOperation::TFileOperation(const QObject* Obj, const char* Operation, const QString& FileName)
    : m_trace(Logger().EnterMethode(ClassNameOf(Obj) + QLatin1StringView(Operation) +
                                    QStringLiteral(" Filename = ") + FileName)) {
    ShowHourglass();
}

TFileOperation::~TFileOperation() {
    ShowDefaultCursor();
    Logger().LeaveMethode(m_trace);
}

std::optional<QByteArray> ReadStreamableFile(const QString& FileName) {
    QFile file(ResolveFileNameCase(FileName));
    if (!file.exists()) {
        Logger().WriteWithLevel(QStringLiteral("File not found..."));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(FileName, file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("Datei %1 kann nicht gelesen werden. %2").arg(FileName, file.errorString()));
    return content;
}

void WriteStreamableFile(const QString& FileName, const QByteArray& Content) {
    QString error;
    if (!WriteFileAtomic(ResolveFileNameCase(FileName), Content, /*ownerOnly=*/true, &error))
        throw EFCreateError(
            QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(FileName, error));
}

std::optional<bool> TakeCryptedTrailer(QByteArray& Content) {
    if (Content.size() < CryptedTrailerLength)
        return std::nullopt;
    if (!Content.endsWith(QByteArrayView(CryptedTrailer, CryptedTrailerLength)))
        return false;
    // A plain block whose last bytes happen to spell the word (a text property ending in "Crypted")
    // carries its own length in its first four bytes; the original cut it and could not read it back.
    if (Content.size() >= 4 && qFromLittleEndian<qint32>(Content.constData()) == Content.size())
        return false;
    Content.chop(CryptedTrailerLength);
    return true;
}

TCipherStep Decipher(const TOnGetCryptKey& Handler, QObject* Sender, QByteArray& Content) {
    const TCipherChoice choice = askHandler(Handler, Sender);
    if (choice.Cancelled)
        return TCipherStep::Cancelled;
    if (choice.Key.isEmpty())
        return TCipherStep::Done;
    if (choice.Methode == CryptMethodeLbDES) {
        // The save writes whole blocks, and the stream form ends within them. The load's transform
        // adds a block of its own after them; a cut-off file must not read into it (no error,
        // garbage in the last fields), so it is refused or ends at the file's own end.
        const qsizetype fileSize = Content.size();
        if (fileSize % 8 != 0)
            throw ECryptError(QStringLiteral("Invalid file format"));
        Content = desTransform(Content, choice.Key, true);
        Content.truncate(fileSize);
    } else {
        Content = DecryptAES128String(AnsiString::fromBytes(Content), choice.Key).bytes();
    }
    return TCipherStep::Done;
}

TCipherStep Encipher(const TOnGetCryptKey& Handler, QObject* Sender, QByteArray& Content, bool AddTrailer) {
    const TCipherChoice choice = askHandler(Handler, Sender);
    if (choice.Cancelled)
        return TCipherStep::Cancelled;
    if (choice.Key.isEmpty())
        return TCipherStep::Done;
    if (choice.Methode == CryptMethodeLbDES) {
        Content = desTransform(Content, choice.Key, false);
    } else {
        Content = EncryptAES128String(AnsiString::fromBytes(Content), choice.Key).bytes();
        if (AddTrailer)
            Content.append(CryptedTrailer, CryptedTrailerLength);
    }
    return TCipherStep::Done;
}

bool IdentifierMatches(const QByteArray& Content, const QString& Kennung, const AnsiString& AnsiKennung,
                       int StartIndex) {
    if (Kennung.isEmpty() && AnsiKennung.isEmpty())
        return true;
    QBuffer stream;
    stream.setData(Content);
    stream.open(QIODevice::ReadOnly);
    if (StartIndex < 0 || StartIndex > Content.size() || !stream.seek(StartIndex))
        return false;
    try {
        if (!Kennung.isEmpty())
            return ReadCheckedUnicodeString(stream) == Kennung;
        return ReadCheckedAnsiString(stream) == AnsiKennung;
    } catch (const EStreamReadError&) {
        return false;
    }
}

bool TakingUndoCopy() {
    return g_undoCopyDepth > 0;
}

TUndoCopyScope::TUndoCopyScope() {
    ++g_undoCopyDepth;
}

TUndoCopyScope::~TUndoCopyScope() {
    --g_undoCopyDepth;
}

} // namespace korvanta::detail
