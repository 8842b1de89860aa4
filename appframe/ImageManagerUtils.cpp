#include "ImageManagerUtils.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "stream/CryptUtils.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace korvanta {

namespace {
constinit GlobalSlot<TImageManager> g_imageManager;

// The file's bytes into a new stream, and whether they start with the PNG signature. Only files
// with the PNG extension are read.
std::unique_ptr<QBuffer> imageManagerReadPng(const QString& FileName, bool& Plain, bool& Read) {
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    Plain = false;
    Read = false;
    if (!HasFileExt(FileName, QStringLiteral("PNG")) || !QFileInfo(FileName).isFile())
        return stream;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return stream;
    stream->buffer() = file.readAll();
    Read = stream->size() >= PngSignature.size();
    Plain = Read && stream->buffer().startsWith(PngSignature);
    return stream;
}

// Transforms the stream and writes it over the file (through a file beside it).
void imageManagerScramble(QBuffer& Stream, const QString& FileName, const AnsiString& Key, bool Encrypt) {
    CryptStreamDES(Stream, Key, Encrypt);
    Stream.seek(0);
    QString error;
    if (!WriteFileAtomic(FileName, Stream.buffer(), false, &error))
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("TImageManager: ") + error);
}
} // namespace

TImageManager& ImageManager() {
    return g_imageManager.Get();
}

int TImageManager::GetBoolImageIndex(quint8 aBool) const {
    switch (aBool) {
    case 0:
        return ImageIndexBulletBallRed;
    case 1:
        return ImageIndexBulletBallGreen;
    default:
        return 0;
    }
}

std::unique_ptr<QBuffer> TImageManager::CryptPngFile(const QString& FileName) const {
    bool plain = false;
    bool read = false;
    std::unique_ptr<QBuffer> stream = imageManagerReadPng(FileName, plain, read);
    // Scrambling is a decryption pass: its inverse, the padded encryption, gives the file back.
    if (read && plain)
        imageManagerScramble(*stream, FileName, FPngKeyText, false);
    stream->seek(0);
    return stream;
}

std::unique_ptr<QBuffer> TImageManager::UnCryptPngFile(const QString& FileName) const {
    bool plain = false;
    bool read = false;
    std::unique_ptr<QBuffer> stream = imageManagerReadPng(FileName, plain, read);
    if (read && !plain)
        imageManagerScramble(*stream, FileName, FPngKeyText, true);
    stream->seek(0);
    return stream;
}

QString TImageManager::BytesToText(const QByteArray& Bytes) {
    QString text(Bytes.size(), QChar(0));
    // Two bytes to a character, little-endian, the characters behind the bytes zero.
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const ushort byte = uchar(Bytes[i]);
        QChar& c = text[i / 2];
        c = QChar(ushort(i % 2 == 0 ? (c.unicode() & 0xFF00) | byte : (c.unicode() & 0x00FF) | (byte << 8)));
    }
    return text;
}

QByteArray TImageManager::TextToBytes(const QString& Text) {
    QByteArray bytes(Text.size(), '\0');
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const ushort c = Text[i / 2].unicode();
        bytes[i] = char(i % 2 == 0 ? c & 0xFF : c >> 8);
    }
    return bytes;
}

} // namespace korvanta
