/*
 * Enciphers and deciphers memory streams, files and 8-bit strings with DES, and strings with
 * AES-128. The DES entry points differ only in where the bytes come from and go to: they all end
 * in padEncrypt, padDecrypt or blockDecrypt, which work on a whole byte array in memory.
 * setContent puts a result back into a stream, and transformFile reads, transforms and writes a
 * file. The AES pair shares deriveAesKey and carries the salt and initial vector in front of the
 * ciphertext, so decryption needs only the text and the key text.
 */
#include "stream/CryptUtils.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ProtocolManager.h"
#include "text/Base64Codec.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/pbkdf2.h>

#include <algorithm>
#include <cstring>

namespace korvanta {

namespace {

constexpr int DesBlock = DES_BLOCK_SIZE;

// The AES form (docs/DESIGN.md): Base64 of salt, initial vector and the CBC ciphertext of the
// PKCS#7-padded plaintext, keyed by PBKDF2-HMAC-SHA256 of the key text. The iteration count is part
// of the format; it is moderate because the service enciphers every message to its viewers.
constexpr int AesSaltSize = 16;
constexpr int AesIvSize = AES_BLOCK_SIZE;
constexpr int AesKdfIterations = 10000;

[[noreturn]] void throwInvalidFormat() {
    throw ECryptError(QStringLiteral("Invalid file format"));
}

des_ctx desContext(const AnsiString& KeyText) {
    TDESKey key;
    MakeDESKey(KeyText, key);
    des_ctx ctx;
    // A weak key (a key text of bytes 01 or FE) still enciphers; the format does not forbid it.
    des_set_key(&ctx, key.data());
    return ctx;
}

// The non-const data() detaches a shared QByteArray, so ciphering in place through this pointer
// leaves the caller's copy unchanged.
uint8_t* bytesOf(QByteArray& data) {
    return reinterpret_cast<uint8_t*>(data.data());
}

const uint8_t* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const uint8_t*>(data.constData());
}

// The final block is written even when nothing remains, so that decryption finds a count in the
// last byte. 13 bytes give one whole block and a block of 5 bytes, two zeros and the count 5, 16
// bytes in all; 8 bytes also give 16, the second block being all zeros before encryption.
QByteArray padEncrypt(const QByteArray& plain, const AnsiString& KeyText) {
    const qsizetype whole = plain.size() / DesBlock * DesBlock;
    const qsizetype rest = plain.size() - whole;
    QByteArray data = plain.left(whole);
    QByteArray last(DesBlock, '\0');
    std::memcpy(last.data(), plain.constData() + whole, size_t(rest));
    last[DesBlock - 1] = char(rest);
    data += last;
    const des_ctx ctx = desContext(KeyText);
    des_encrypt(&ctx, size_t(data.size()), bytesOf(data), bytesOf(data));
    return data;
}

QByteArray padDecrypt(QByteArray data, const AnsiString& KeyText) {
    if (data.isEmpty() || data.size() % DesBlock != 0)
        throwInvalidFormat();
    const des_ctx ctx = desContext(KeyText);
    des_decrypt(&ctx, size_t(data.size()), bytesOf(data), bytesOf(data));
    // A count above 7 cannot come from the padded encryption: a wrong key or foreign data.
    const int rest = quint8(data.back());
    if (rest >= DesBlock)
        throwInvalidFormat();
    // Drops the last block except for its counted bytes: 16 bytes with a count of 5 leave 16 - 8 +
    // 5 = 13.
    data.truncate(data.size() - DesBlock + rest);
    return data;
}

// The content filled with zero bytes to whole blocks, every block decrypted and kept.
QByteArray blockDecrypt(QByteArray data, const AnsiString& KeyText) {
    // des_decrypt takes whole blocks only. 13 bytes have a rest of 5 and get 3 zero bytes.
    if (const qsizetype rest = data.size() % DesBlock; rest != 0)
        data.append(DesBlock - rest, '\0');
    const des_ctx ctx = desContext(KeyText);
    des_decrypt(&ctx, size_t(data.size()), bytesOf(data), bytesOf(data));
    return data;
}

// Replaces a memory stream's content and puts it at position 0, keeping how it was opened.
void setContent(QBuffer& Stream, const QByteArray& data) {
    // Reopening with Truncate would empty the new content, and Append would start at its end
    // instead of at 0. A stream that was closed comes out open for reading and writing.
    const QIODevice::OpenMode mode = Stream.isOpen()
                                         ? Stream.openMode() & ~(QIODevice::Truncate | QIODevice::Append)
                                         : QIODevice::ReadWrite;
    // QBuffer ignores setData while it is open, so the close has to come first.
    Stream.close();
    Stream.setData(data);
    Stream.open(mode);
}

using TTransform = QByteArray (*)(QByteArray, const AnsiString&);

void transformFile(const QString& SourceFile, const QString& TargetFile, const AnsiString& KeyText,
                   TTransform transform) {
    if (SourceFile.isEmpty())
        return;
    QFile source(ResolveFileNameCase(SourceFile));
    if (!source.exists())
        return;
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(SourceFile, source.errorString()));
    const QByteArray content = source.readAll();
    // The content is completely in memory and the source closed before anything is written, so
    // source and target may be the same file.
    source.close();
    QString error;
    // The transform runs before WriteFileAtomic is entered, so an ECryptError from it leaves the
    // target as it was.
    if (!WriteFileAtomic(ResolveFileNameCase(TargetFile), transform(content, KeyText), true, &error))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(TargetFile, error));
}

void reportCipherError(const QString& text) {
    ProtocolManager().SendToMainThread(ptError, text);
}

// The AES key of a key text and a salt.
std::array<uint8_t, AES128_KEY_SIZE> deriveAesKey(const AnsiString& KeyAES, const QByteArray& salt) {
    // The key depends on the salt as well as on the key text, so decryption must take the salt out
    // of the cipher text before it can call this.
    std::array<uint8_t, AES128_KEY_SIZE> key{};
    const QByteArray password = KeyAES.bytes();
    pbkdf2_hmac_sha256(size_t(password.size()), bytesOf(password), AesKdfIterations, size_t(salt.size()),
                       bytesOf(salt), key.size(), key.data());
    return key;
}

} // namespace

QByteArray RandomBytes(int ByteCount) {
    QByteArray bytes(ByteCount, '\0');
    // Each byte takes one 32-bit random value, cut to its low 8 bits.
    QRandomGenerator::system()->generate(bytesOf(bytes), bytesOf(bytes) + ByteCount);
    return bytes;
}

void MakeDESKey(const AnsiString& KeyText, TDESKey& Key) {
    const QByteArray text = KeyText.bytes().left(DesBlock);
    // The blanks go in first and the text over them: "abc" becomes "abc" and five blanks. The cut
    // to 8 bytes above keeps the copy inside Key.
    Key.fill(' ');
    std::memcpy(Key.data(), text.constData(), size_t(text.size()));
}

void CryptStreamDES(QBuffer& Stream, const AnsiString& KeyText, bool Encrypt) {
    const QByteArray content = Stream.data();
    // The decrypting side does not use padDecrypt, so it accepts content of any length and raises
    // no format error. 13 bytes passed with false become 16; passing those with true gives 24, of
    // which the first 13 are the original bytes.
    setContent(Stream, Encrypt ? padEncrypt(content, KeyText) : blockDecrypt(content, KeyText));
}

void EncryptStreamDES(QBuffer& Stream, const AnsiString& KeyText) {
    setContent(Stream, padEncrypt(Stream.data(), KeyText));
}

void DecryptStreamDES(QBuffer& Stream, const AnsiString& KeyText) {
    // padDecrypt raises before setContent is called, so invalid content stays in the stream
    // unchanged.
    setContent(Stream, padDecrypt(Stream.data(), KeyText));
}

void EncryptFileDES(const QString& SourceFile, const QString& TargetFile, const AnsiString& KeyText) {
    // The lambda adapts padEncrypt, which takes its content by const reference, to the TTransform
    // signature; padDecrypt already has it.
    transformFile(SourceFile, TargetFile, KeyText,
                  [](QByteArray content, const AnsiString& key) { return padEncrypt(content, key); });
}

void DecryptFileDES(const QString& SourceFile, const QString& TargetFile, const AnsiString& KeyText) {
    transformFile(SourceFile, TargetFile, KeyText, padDecrypt);
}

// The result holds arbitrary byte values, not readable text. An empty Text still gives one block
// of 8 bytes, whereas DecryptStringDES raises for an empty input.
AnsiString EncryptStringDES(const AnsiString& Text, const AnsiString& KeyText) {
    return AnsiString::fromBytes(padEncrypt(Text.bytes(), KeyText));
}

AnsiString DecryptStringDES(const AnsiString& Text, const AnsiString& KeyText) {
    return AnsiString::fromBytes(padDecrypt(Text.bytes(), KeyText));
}

AnsiString EncryptAES128String(const AnsiString& Source, const AnsiString& KeyAES) {
    if (Source.isEmpty()) {
        reportCipherError(QStringLiteral("EncryptAES128String... Source = empty!"));
        return {};
    }
    if (KeyAES.isEmpty()) {
        reportCipherError(QStringLiteral("EncryptAES128String... KeyAES = empty!"));
        return {};
    }
    const QByteArray salt = RandomBytes(AesSaltSize);
    const QByteArray iv = RandomBytes(AesIvSize);
    QByteArray data = Source.bytes();
    // The fill is 1 to 16, never 0, so that there is always a padding byte to read back: 20 bytes
    // get 12 bytes of value 12, and 16 bytes get a full block of 16.
    const int fill = AES_BLOCK_SIZE - int(data.size() % AES_BLOCK_SIZE);
    data.append(fill, char(fill));

    aes128_ctx ctx;
    aes128_set_encrypt_key(&ctx, deriveAesKey(KeyAES, salt).data());
    // cbc_encrypt overwrites the vector it is given, so it works on a copy and iv stays intact for
    // the output.
    QByteArray chain = iv;
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), AES_BLOCK_SIZE, bytesOf(chain),
                size_t(data.size()), bytesOf(data), bytesOf(data));
    return AnsiString::fromBytes(Base64EncodeAnsi(salt + iv + data));
}

AnsiString DecryptAES128String(const AnsiString& Source, const AnsiString& KeyAES) {
    if (Source.isEmpty())
        return {};
    if (KeyAES.isEmpty()) {
        reportCipherError(QStringLiteral("DecryptAES128String... KeyAES = empty!"));
        return {};
    }
    const QByteArray raw = Base64DecodeAnsi(Source.bytes());
    const qsizetype cipherSize = raw.size() - AesSaltSize - AesIvSize;
    // The shortest valid input is 48 bytes: salt, vector and one block. For anything shorter than
    // the first two, cipherSize is negative and fails the first test.
    if (cipherSize < AES_BLOCK_SIZE || cipherSize % AES_BLOCK_SIZE != 0)
        throw ECryptError(QStringLiteral("Invalid cipher text"));
    const QByteArray salt = raw.left(AesSaltSize);
    QByteArray chain = raw.mid(AesSaltSize, AesIvSize);
    QByteArray data = raw.mid(AesSaltSize + AesIvSize);

    aes128_ctx ctx;
    aes128_set_decrypt_key(&ctx, deriveAesKey(KeyAES, salt).data());
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), AES_BLOCK_SIZE, bytesOf(chain),
                size_t(data.size()), bytesOf(data), bytesOf(data));
    const int fill = quint8(data.back());
    // The range test comes first, so that the scan cannot start before the beginning of data,
    // which holds at least 16 bytes here.
    const bool padded =
        fill >= 1 && fill <= AES_BLOCK_SIZE &&
        std::all_of(data.cend() - fill, data.cend(), [fill](char c) { return quint8(c) == fill; });
    if (!padded)
        throw ECryptError(QStringLiteral("Invalid key or cipher text"));
    data.chop(fill);
    return AnsiString::fromBytes(data);
}

} // namespace korvanta
