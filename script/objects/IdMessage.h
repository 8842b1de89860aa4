#pragma once

#include "core/StringList.h"
#include "objects/IdEMailAddress.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// A mail message as scripts see it (the internet pack's TIdMessage): header fields, the body and
// header lists, address lists, and one flat list of parts in which text parts (TIdText) and file
// attachments (TIdAttachmentFile) are mixed. A multipart container is a text part of that content
// type; the parts inside it name it by its index in ParentPart (-1: the message itself).
//
//   TIdMessage msg;
//   msg.Subject = "Befund";
//   msg.Recipients.SetEMailAddresses("a@praxis.de");
//   msg.Body.Add("Guten Tag");
//   auto* att = msg.MessageParts.AddAttachment();
//   att->SetStoredPathName("/pfad/befund.pdf");     // the content, read when the message is written
//   att->FileName = "befund.pdf";                  // the name the message gives it
//   msg.SaveToFile("befund.eml");
//
// Reading and writing speak MIME (RFC 5322, 2045-2047, 2231) through GMime. Reading takes at most
// TransferSettings().MaxInMemoryBytes() and 32 levels of nested parts (deeper content stays one
// attachment); each received attachment's content goes to a new owner-only temporary file in the
// user's runtime folder, which goes with its part. Writing never puts Bcc into the message, turns
// CR and LF of single-line values into blanks, and reads attachment contents from their files.
// Errors raise Exception (EFOpenError for files that cannot be read, EFCreateError for files that
// cannot be written).
namespace korvanta {

class TIdMessagePart {
public:
    enum TKind { pkText, pkAttachment };

    explicit TIdMessagePart(TKind Kind) : FKind(Kind) {}
    virtual ~TIdMessagePart() = default;
    TIdMessagePart(const TIdMessagePart&) = delete;
    TIdMessagePart& operator=(const TIdMessagePart&) = delete;

    TKind Kind() const { return FKind; }

    // The bare type ("text/plain"); setting a type with a charset parameter moves the charset to
    // CharSet.
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString& Value);
    QString CharSet;
    // The transfer encoding ("quoted-printable", "base64", ...); empty lets the writer choose.
    QString ContentTransfer;
    QString ContentID;
    QString ContentLocation;
    QString ContentDisposition;
    int ParentPart = -1;
    bool IsEncoded = false;
    // The raw header lines as received; the extra lines a writer adds ("Name: value").
    TStringList Headers;
    TStringList ExtraHeaders;

private:
    TKind FKind;
    QString FContentType;
};

class TIdText : public TIdMessagePart {
public:
    TIdText() : TIdMessagePart(pkText) { SetContentType(QStringLiteral("text/plain")); }
    TStringList Body;
    // Whether the body holds characters beyond ASCII.
    bool IsBodyEncodingRequired() const;
};

class TIdAttachmentFile : public TIdMessagePart {
public:
    TIdAttachmentFile() : TIdMessagePart(pkAttachment) {}
    // Removes the content file when it is a temporary one.
    ~TIdAttachmentFile() override;

    // The name the message gives the attachment: the sender's, never a path of ours.
    QString FileName;
    bool AttachmentBlocked = false;

    // The file that holds the content. Setting names a file of the caller's (for sending): a
    // temporary file held so far goes.
    QString StoredPathName() const { return FStoredPathName; }
    void SetStoredPathName(const QString& Value);
    // Whether the content file is a temporary file of ours, removed with the part.
    bool FileIsTempFile() const { return FFileIsTempFile; }

    // The size of the content in bytes; EFOpenError when its file cannot be read.
    qint64 FileSize() const;
    // Copies the content; EFOpenError / EFCreateError.
    void SaveToFile(const QString& Name) const;
    void SaveToStream(QIODevice& Stream) const;
    // Takes a new temporary file in the user's runtime folder for received content and returns it
    // open for writing.
    std::unique_ptr<QIODevice> CreateTempContent();

private:
    void removeTempFile();

    QString FStoredPathName;
    bool FFileIsTempFile = false;
};

// The mixed part list. Text blocks and attachments are numbered each among their own kind.
class TIdMessageParts {
public:
    int Count() const { return int(FItems.size()); }
    TIdMessagePart& Items(int Index) const;
    TIdText* AddText();
    TIdAttachmentFile* AddAttachment();
    void Delete(int Index);
    void Clear() { FItems.clear(); }

    int CountOf(TIdMessagePart::TKind Kind) const;
    // The part at which the count of parts of that kind reaches Number + 1; null when none.
    TIdMessagePart* NthOf(TIdMessagePart::TKind Kind, int Number) const;
    // Deletes, one walk at a time, the first part of that kind until no walk finds one.
    void ClearOf(TIdMessagePart::TKind Kind);

private:
    std::vector<std::unique_ptr<TIdMessagePart>> FItems;
};

class TIdMessage {
public:
    enum TIdMessagePriority { mpHighest, mpHigh, mpNormal, mpLow, mpLowest };
    enum TIdMessageEncoding { meDefault, meMIME, mePlainText };
    enum TIdMessageFlag {
        mfAnswered = 1,
        mfFlagged = 2,
        mfDeleted = 4,
        mfDraft = 8,
        mfSeen = 16,
        mfRecent = 32
    };

    TIdMessage() = default;
    TIdMessage(const TIdMessage&) = delete;
    TIdMessage& operator=(const TIdMessage&) = delete;

    TStringList Body;
    TStringList Headers;
    TStringList ExtraHeaders;
    TStringList NewsGroups;
    TStringList LastGeneratedHeaders;
    TIdMessageParts MessageParts;

    TIdEMailAddressList FromList;
    TIdEMailAddressList Recipients;
    TIdEMailAddressList CCList;
    TIdEMailAddressList BccList;
    TIdEMailAddressList ReplyTo;
    TIdEMailAddressItem Sender;
    TIdEMailAddressItem ReceiptRecipient;
    // The first from address; a message without one gets an empty one.
    TIdEMailAddressItem& From();

    QString Subject;
    // Without angle brackets; made when a message without one is written.
    QString MsgId;
    // Invalid: the moment of writing.
    QDateTime Date;
    QString Organization;
    QString References;
    QString CharSet;
    QString ContentTransferEncoding;
    QString ContentDisposition;
    QString UID;
    TIdMessagePriority Priority = mpNormal;
    int Flags = 0;
    // Written as it stands: the header lines held (Headers; the generated ones when it holds none)
    // and the body's lines, nothing encoded. With NoDecode when reading, a message goes on as it came.
    bool NoEncode = false;
    // Read without decoding: the header fields as always, the body the content as it came (every
    // byte one character), no parts.
    bool NoDecode = false;
    bool ConvertPreamble = true;
    // One content without a container: the body under ContentType, or the one part. Reading sets
    // it for a MIME message that is not multipart; writing it with more than one content raises.
    bool IsMsgSinglePartMime = false;
    bool IsEncoded = false;
    // A received attachment whose content cannot be stored (its file cannot be written, or is
    // gone at once) is marked AttachmentBlocked and the message read on; with this set, reading
    // raises instead.
    bool ExceptionOnBlockedAttachments = false;

    // The bare type; a charset parameter goes to CharSet.
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString& Value);
    // Kept in angle brackets.
    QString InReplyTo() const { return FInReplyTo; }
    void SetInReplyTo(const QString& Value);
    // "MIME"; UU encoding is not offered.
    QString AttachmentEncoding() const { return QStringLiteral("MIME"); }
    void SetAttachmentEncoding(const QString& Value);
    TIdMessageEncoding Encoding() const { return FEncoding; }
    void SetEncoding(int Value);

    // Whether Date is unset; switching it off sets Date to now, on clears it.
    bool UseNowForDate() const;
    void SetUseNowForDate(bool Value);
    bool IsBodyEncodingRequired() const;
    bool IsBodyEmpty() const;
    static QString Version();

    void Clear();
    void ClearBody();
    void ClearHeader();
    // The header lines the message would be written with, into LastGeneratedHeaders.
    void GenerateHeader();

    // Replace the message by the one read.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);
    // Also fill LastGeneratedHeaders. A file is replaced whole or not at all.
    void SaveToFile(const QString& FileName);
    void SaveToStream(QIODevice& Stream);

private:
    void loadFromBytes(const QByteArray& Bytes);
    QByteArray generate(bool HeaderOnly);
    QByteArray generateMime(bool HeaderOnly);

    QString FContentType;
    QString FInReplyTo;
    TIdMessageEncoding FEncoding = meMIME;
};

} // namespace korvanta
