#pragma once

#include "KorvantaEnumsUtils.h"
#include "stream/CryptUtils.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The message between the service and its viewers. One wrapped message is the 32-byte header
// block followed by the body, the message's own block without the header (little-endian):
//
//   0  Int32  header block end = 32      16  Int32  CompressMode
//   4  Int32  Integer1 = 0               20  Int32  DataFormat
//   8  Int32  Version = 254              24  Int32  DataLength_ = n
//  12  Int32  CryptMode                  28  Int32  CRC_ of the body (CalcCRC32Ex)
//  32  n      body: block end, IntegerA, MessageType, MessageID, DisplayCommand, Command,
//             ObjectID, Parameter1..3, Data, DataSize, DataExcluded, WantSend, Deleted, SendState,
//             ErrorText, CanManuellDelete (texts as Int32 count + bytes): 72 bytes plus the texts.
//
// The length-prefix framing around a wrapped message belongs to the socket (TTCPClientItem).
namespace korvanta {

class TSocketMessageSV;
class TSocketMessagesSV;

// A new message's ID: 32 upper-case hex digits in the GUID form (version 4).
AnsiString NewSocketMessageID();

// The values a message is sent with; all others stay at a new message's defaults.
struct TSocketMessageSVFields {
    TMessageType MessageType = MessageTypeUnknown;
    AnsiString MessageID;
    AnsiString DisplayCommand;
    AnsiString Command;
    AnsiString ObjectID;
    AnsiString Parameter1;
    AnsiString Parameter2;
    AnsiString Parameter3;
    AnsiString Data;
};

class TSocketMessageSVHeader : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(quint8 Version READ Version WRITE SetVersion)
    Q_PROPERTY(korvanta::CryptUtils::TCryptMode CryptMode READ CryptMode WRITE SetCryptMode)
    Q_PROPERTY(
        korvanta::KorvantaEnumsUtils::TCompressMode CompressMode READ CompressMode WRITE SetCompressMode)
    Q_PROPERTY(korvanta::KorvantaEnumsUtils::TDataFormat DataFormat READ DataFormat WRITE SetDataFormat)
    Q_PROPERTY(qint32 DataLength_ READ DataLength_ WRITE SetDataLength_)
    Q_PROPERTY(quint32 CRC_ READ CRC_ WRITE SetCRC_)

public:
    explicit TSocketMessageSVHeader(TSocketMessageSV* aParent = nullptr);

    TSocketMessageSV* Parent() const { return FParent; }

    quint8 Version() const { return FVersion; }
    void SetVersion(quint8 Value) { SetField(FVersion, Value); }
    TCryptMode CryptMode() const { return FCryptMode; }
    void SetCryptMode(TCryptMode Value) { SetField(FCryptMode, Value); }
    TCompressMode CompressMode() const { return FCompressMode; }
    void SetCompressMode(TCompressMode Value) { SetField(FCompressMode, Value); }
    TDataFormat DataFormat() const { return FDataFormat; }
    void SetDataFormat(TDataFormat Value) { SetField(FDataFormat, Value); }
    qint32 DataLength_() const { return FDataLength; }
    void SetDataLength_(qint32 Value) { SetField(FDataLength, Value); }
    quint32 CRC_() const { return FCRC; }
    void SetCRC_(quint32 Value) { SetField(FCRC, Value); }

private:
    TSocketMessageSV* FParent;
    quint8 FVersion = 254;
    TCryptMode FCryptMode = CryptModeNone;
    TCompressMode FCompressMode = CompressModeNone;
    TDataFormat FDataFormat = DataFormatUnknown;
    qint32 FDataLength = 0;
    quint32 FCRC = 0;
};

// One message. A new one has a fresh MessageID (32 upper-case hex digits) and is not changed.
class TSocketMessageSV : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::TSocketMessageSVHeader* SocketMessageSVHeader READ SocketMessageSVHeader)
    Q_PROPERTY(korvanta::KorvantaEnumsUtils::TMessageType MessageType READ MessageType WRITE SetMessageType)
    Q_PROPERTY(korvanta::AnsiString MessageID READ MessageID WRITE SetMessageID)
    Q_PROPERTY(korvanta::AnsiString DisplayCommand READ DisplayCommand WRITE SetDisplayCommand)
    Q_PROPERTY(korvanta::AnsiString Command READ Command WRITE SetCommand)
    Q_PROPERTY(korvanta::AnsiString ObjectID READ ObjectID WRITE SetObjectID)
    Q_PROPERTY(korvanta::AnsiString Parameter1 READ Parameter1 WRITE SetParameter1)
    Q_PROPERTY(korvanta::AnsiString Parameter2 READ Parameter2 WRITE SetParameter2)
    Q_PROPERTY(korvanta::AnsiString Parameter3 READ Parameter3 WRITE SetParameter3)
    Q_PROPERTY(korvanta::AnsiString Data READ Data WRITE SetData)
    Q_PROPERTY(qint32 DataSize READ DataSize WRITE SetDataSize)
    Q_PROPERTY(bool DataExcluded READ DataExcluded WRITE SetDataExcluded)
    Q_PROPERTY(bool WantSend READ WantSend WRITE SetWantSend)
    Q_PROPERTY(bool Deleted READ Deleted WRITE SetDeleted)
    Q_PROPERTY(
        korvanta::KorvantaEnumsUtils::TSocketMessageSendState SendState READ SendState WRITE SetSendState)
    Q_PROPERTY(korvanta::AnsiString ErrorText READ ErrorText WRITE SetErrorText)
    Q_PROPERTY(bool CanManuellDelete READ CanManuellDelete WRITE SetCanManuellDelete)

public:
    explicit TSocketMessageSV(TSortableCollection* Collection = nullptr);
    ~TSocketMessageSV() override;

    // The bytes of one frame: header and body; empty for no message and after a failure (reported
    // as ptException). Every sender passes CryptModeNone, CompressModeNone and no key.
    static AnsiString WrapMessage(TSocketMessageSV* Message, TCryptMode aCryptMode = CryptModeNone,
                                  TCompressMode aCompressMode = CompressModeNone,
                                  const AnsiString& CryptKey = AnsiString());
    // Fills Message from received bytes; false (reported) for an empty, short or damaged buffer, a
    // failed CRC test (a CRC_ of 0 skips it), an unknown crypt mode or a body that breaks off. A
    // refused body leaves the message's values as they were; one that breaks off leaves those read
    // up to the break, so a false result means: do not act on the message.
    static bool UnWrapMessage(const AnsiString& Buffer, TSocketMessageSV* Message);
    // What WrapMessage gives for a new message holding Fields (DataSize the length of Data),
    // written straight without making the message: the viewers get every report this way.
    // Empty for a message that would exceed 2 GB.
    static AnsiString WrapFields(const TSocketMessageSVFields& Fields);
    // WrapMessage without encipherment and compression cut where Parameter1's text stands, for a
    // text that is too large to hold and goes out piece by piece: Head + the text + Tail is what
    // WrapMessage gives with Parameter1 set to the text, whose length and CRC-32 (CalcCRC32Ex) the
    // caller gives. Message's own Parameter1 is not looked at. Both empty for no message and for a
    // message that would exceed 2 GB.
    struct TWrappedAround {
        QByteArray Head;
        QByteArray Tail;
    };
    static TWrappedAround WrapAroundParameter1(TSocketMessageSV* Message, qint64 TextLength, quint32 TextCRC);

    // The foundation's size estimate, plus DataSize while Data is empty.
    int Size(const QString& IgnoreClass = {}) const override;
    QString DisplaySize() const;
    QString DisplayState() const;
    // Pictures of the 16-pixel application list (ImageListIndexes.h); -1 for none.
    int SendStateToImageIndex() const;
    int MessageTypeToImageIndex() const;

    TSocketMessagesSV* Parent() const;
    TSocketMessageSVHeader* SocketMessageSVHeader() const { return FHeader; }

    TMessageType MessageType() const { return FMessageType; }
    void SetMessageType(TMessageType Value) { SetField(FMessageType, Value); }
    AnsiString MessageID() const { return FMessageID; }
    void SetMessageID(const AnsiString& Value) { SetField(FMessageID, Value); }
    AnsiString DisplayCommand() const { return FDisplayCommand; }
    void SetDisplayCommand(const AnsiString& Value) { SetField(FDisplayCommand, Value); }
    AnsiString Command() const { return FCommand; }
    void SetCommand(const AnsiString& Value) { SetField(FCommand, Value); }
    AnsiString ObjectID() const { return FObjectID; }
    void SetObjectID(const AnsiString& Value) { SetField(FObjectID, Value); }
    AnsiString Parameter1() const { return FParameter1; }
    void SetParameter1(const AnsiString& Value) { SetField(FParameter1, Value); }
    AnsiString Parameter2() const { return FParameter2; }
    void SetParameter2(const AnsiString& Value) { SetField(FParameter2, Value); }
    AnsiString Parameter3() const { return FParameter3; }
    void SetParameter3(const AnsiString& Value) { SetField(FParameter3, Value); }
    AnsiString Data() const { return FData; }
    // Also sets DataSize to the byte length.
    void SetData(const AnsiString& Value);
    qint32 DataSize() const { return FDataSize; }
    void SetDataSize(qint32 Value) { SetField(FDataSize, Value); }
    bool DataExcluded() const { return FDataExcluded; }
    void SetDataExcluded(bool Value) { SetField(FDataExcluded, Value); }
    bool WantSend() const { return FWantSend; }
    void SetWantSend(bool Value) { FWantSend = Value; }
    bool Deleted() const { return FDeleted; }
    void SetDeleted(bool Value) { FDeleted = Value; }
    TSocketMessageSendState SendState() const { return FSendState; }
    void SetSendState(TSocketMessageSendState Value) { FSendState = Value; }
    AnsiString ErrorText() const { return FErrorText; }
    void SetErrorText(const AnsiString& Value) { SetField(FErrorText, Value); }
    bool CanManuellDelete() const { return FCanManuellDelete; }
    void SetCanManuellDelete(bool Value) { FCanManuellDelete = Value; }

    // The socket object the message belongs to; not stored.
    QObject* OwnClientSocket = nullptr;

private:
    TSocketMessageSVHeader* FHeader;
    TMessageType FMessageType = MessageTypeUnknown;
    AnsiString FMessageID;
    AnsiString FDisplayCommand;
    AnsiString FCommand;
    AnsiString FObjectID;
    AnsiString FParameter1;
    AnsiString FParameter2;
    AnsiString FParameter3;
    AnsiString FData;
    qint32 FDataSize = 0;
    bool FDataExcluded = false;
    bool FWantSend = false;
    bool FDeleted = false;
    TSocketMessageSendState FSendState = SocketMessageSendStateNone;
    AnsiString FErrorText;
    bool FCanManuellDelete = false;
};

// Messages; for received ones the owner is the client item that delivered them.
class TSocketMessagesSV : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TSocketMessagesSV(QObject* AOwner = nullptr);

    QObject* Parent() const { return parent(); }
    TSocketMessageSV* Add() override;
    TSocketMessageSV* GetItem(int Index) const;
    void SetItem(int Index, const TSocketMessageSV* Value);
    // The first message whose MessageID equals aMessageID without regard to case; -1 / null when none.
    int IndexOfID(const AnsiString& aMessageID) const;
    TSocketMessageSV* SocketMessageSVOfID(const AnsiString& aMessageID) const;
};

// The message key of the installation ("ServiceMessageKey.txt" in the data root): the first line,
// 32 upper-case hex digits; the file is made owner-only from the random source when missing.
// Empty (reported) when the file cannot be read, made or holds anything else.
AnsiString ServiceMessageKey();

} // namespace korvanta
