#pragma once

#include "runtime/Exception.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

class QBuffer;

// The two ciphers of the encrypted settings files and texts: single DES in ECB mode over memory
// streams, files and 8-bit strings, keyed by a short key text, and AES-128 in CBC mode over 8-bit
// strings, keyed by a password. The block ciphers and the key derivation are Nettle's; the key rule,
// padding and chaining are the system's own (see docs/DESIGN.md for the AES layout).
//
// Single DES with an 8-character key is weak; the settings files rely on it, so it stays for
// reading and writing them. Nothing new should be protected with it.
namespace korvanta {
namespace CryptUtils {
Q_NAMESPACE

// How a settings file is enciphered (the OnGetCryptKey event of the streamable objects).
enum TCryptMethode : int {
    CryptMethodeLbDES = 0,
    CryptMethodeCodec = 1,
};
Q_ENUM_NS(TCryptMethode)

// A crypt mode that other parts store; they give the values their meaning. The ordinals are stored.
enum TCryptMode : int {
    CryptModeNone = 0,
    CryptModeAES128 = 1,
    CryptModeAES512 = 2,
    CryptModeASync = 3,
    CryptModeCertiface = 4,
    CryptModeAES128Flying = 5,
    CryptModeAES128FlyingSwitch = 6,
};
Q_ENUM_NS(TCryptMode)

} // namespace CryptUtils
using namespace CryptUtils;

// A cipher input that cannot come from the matching encryption: "Invalid file format" for DES,
// a damaged ciphertext text or a wrong key for AES.
class ECryptError : public Exception {
public:
    using Exception::Exception;
};

using TDESKey = std::array<quint8, 8>;

// ByteCount bytes from the system's random source (keys, salts, challenges).
QByteArray RandomBytes(int ByteCount);

// The key text cut to its first 8 bytes or padded with blanks to 8; its bytes are the 64-bit DES
// key (parity bits ignored).
void MakeDESKey(const AnsiString& KeyText, TDESKey& Key);

// Replaces the stream's whole content by its transform and goes to position 0. Encrypt true: the
// padded encryption (below). Encrypt false: the content, filled with zero bytes to whole blocks,
// decrypted block by block, every block kept. The two undo each other up to trailing bytes:
// false then true gives the input, its zero fill and one final block; readers of the data ignore
// what follows their own end. Settings files save with false and load with true.
void CryptStreamDES(QBuffer& Stream, const AnsiString& KeyText, bool Encrypt);

// Padded encryption: every whole block, then one block of the 0 to 7 remaining bytes filled with
// zeros and the number of remaining bytes in its last byte; 8 × (n / 8 + 1) bytes for n.
void EncryptStreamDES(QBuffer& Stream, const AnsiString& KeyText);
// The inverse; raises ECryptError "Invalid file format" for an empty content, one that is not whole
// blocks, or a last block whose count is above 7.
void DecryptStreamDES(QBuffer& Stream, const AnsiString& KeyText);

// When SourceFile is not empty and exists: its content, encrypted (decrypted), replaces
// TargetFile (through a temporary file). Raises ECryptError as the stream routines, and
// EFCreateError when the target cannot be written; a missing source does nothing.
void EncryptFileDES(const QString& SourceFile, const QString& TargetFile, const AnsiString& KeyText);
void DecryptFileDES(const QString& SourceFile, const QString& TargetFile, const AnsiString& KeyText);

// The padded encryption (decryption) of the text's bytes; decryption raises as above.
AnsiString EncryptStringDES(const AnsiString& Text, const AnsiString& KeyText);
AnsiString DecryptStringDES(const AnsiString& Text, const AnsiString& KeyText);

// AES-128-CBC of the bytes of Source, keyed by KeyAES through PBKDF2, as Base64 text. Empty for an
// empty Source (reported as "EncryptAES128String... Source = empty!") and for an empty key
// (reported as "EncryptAES128String... KeyAES = empty!"): the plaintext is never handed back in
// place of a ciphertext.
AnsiString EncryptAES128String(const AnsiString& Source, const AnsiString& KeyAES);
// The inverse. Empty for an empty Source (no report) and for an empty key (reported as
// "DecryptAES128String... KeyAES = empty!"). A text that is not such a ciphertext, or a wrong key
// that the padding shows, raises ECryptError.
AnsiString DecryptAES128String(const AnsiString& Source, const AnsiString& KeyAES);

} // namespace korvanta
