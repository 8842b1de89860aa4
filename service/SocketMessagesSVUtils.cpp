/*
 * Turns messages into byte frames and back, and supplies the texts and pictures for listing them.
 * WrapMessage streams a message object, WrapFields writes the same layout by hand, and
 * WrapAroundParameter1 streams the object but leaves a gap for one large text. The latter two
 * hard-code offsets and field order, so a change to the streamed properties must be carried into
 * both. UnWrapMessage goes the other way: header first, then the CRC test, then decipherment and
 * the body. Its read errors go to the protocol manager and the caller gets false.
 */
#include "SocketMessagesSVUtils.h"

#include "CRC32Ex.h"
#include "CompressUtils.h"
#include "ImageListIndexes.h"
#include "KorvantaClientUtils.h"
#include "ServiceViewerAuth.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/WMisc.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <climits>
#include <cstring>
#include <exception>

namespace korvanta {

namespace {

} // namespace

// Only told apart, never guessed at: a generator seeded once per thread from the system's source
// instead of asking that source for every message, which cost a tenth of a report's time.
AnsiString NewSocketMessageID() {
    // One generator per thread means no lock is needed when several threads make messages at once.
    thread_local QRandomGenerator generator = QRandomGenerator::securelySeeded();
    quint32 words[4];
    generator.fillRange(words, 4);
    uchar bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    // Puts the version digit 4 into the upper half of byte 7, where a GUID held in little-endian
    // memory has it. Since the bytes are printed in memory order, it shows up as the 15th digit: a
    // random C3 becomes 43.
    bytes[7] = uchar((bytes[7] & 0x0F) | 0x40);
    // The two top bits become binary 10, the GUID variant, so the 17th digit is 8, 9, A or B: a
    // random F5 becomes B5.
    bytes[8] = uchar((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    QByteArray id(32, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) {
        id[2 * i] = kHexDigits[bytes[i] >> 4];
        id[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
    return AnsiString::fromBytes(std::move(id));
}

namespace {

// Eight 4-byte values. It is also the smallest header length UnWrapMessage accepts and the only
// one the wrapping methods give out.
constexpr qsizetype kHeaderSize = 32;
// Class name that the streaming calls for the body are told to leave out. Saving and loading must
// use the same one, otherwise the header would be expected inside the body and the fields after it
// would shift.
const QString kIgnoreHeader = QStringLiteral("SocketMessageSVHeader");

void reportUnreadable() {
    ProtocolManager().SendToMainThread(ptError,
                                       QStringLiteral("Eingehende Nachricht konnte nicht gelesen werden!"));
}

// The body into Message; a body that breaks off (or holds a text longer than itself) is reported
// as unreadable, and the caller must not act on what was read up to the break.
bool loadBody(TSocketMessageSV* Message, const AnsiString& Body) {
    if (Message->LoadFromString(Body, kIgnoreHeader))
        return true;
    reportUnreadable();
    return false;
}

} // namespace

QString SocketMessageSendStateToString(int State) {
    switch (State) {
    case SocketMessageSendStateNone:
        return QStringLiteral("none");
    case SocketMessageSendStateConnecting:
        return QStringLiteral("connecting");
    case SocketMessageSendStateSend:
        return QStringLiteral("senden");
    case SocketMessageSendStateWaitOfAck:
        return QStringLiteral("warte auf Bestätigung...");
    case SocketMessageSendStateSended:
        return QStringLiteral("gesended");
    case SocketMessageSendStateSleep:
        return QStringLiteral("sleep");
    case SocketMessageSendStateError:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("unbekannter Status");
    }
}

// The message is handed on as owner and also kept in FParent, which gives Parent() its type
// without a cast.
TSocketMessageSVHeader::TSocketMessageSVHeader(TSocketMessageSV* aParent)
    : TStreamableClass(aParent), FParent(aParent) {}

TSocketMessageSV::TSocketMessageSV(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FHeader(new TSocketMessageSVHeader(this)),
      FMessageID(NewSocketMessageID()) {
    // A change to the header counts as a change to the message that holds it.
    FHeader->OnChange = [this](QObject*) { Change(); };
    // Comes last, so that whatever the construction did to the flag, a new message starts out as
    // unchanged.
    FChanged = false;
}

TSocketMessageSV::~TSocketMessageSV() = default;

// Null when the message is in no collection or in one of another type.
TSocketMessagesSV* TSocketMessageSV::Parent() const {
    return qobject_cast<TSocketMessagesSV*>(Collection());
}

// Setting the value Data already has leaves DataSize alone. A message with empty Data and a
// DataSize of 500, for instance, keeps the 500 when empty Data is set again; Size() relies on that
// number.
void TSocketMessageSV::SetData(const AnsiString& Value) {
    if (FData == Value)
        return;
    FData = Value;
    FDataSize = qint32(Value.size());
    Change();
}

AnsiString TSocketMessageSV::WrapMessage(TSocketMessageSV* Message, TCryptMode aCryptMode,
                                         TCompressMode aCompressMode, const AnsiString& CryptKey) {
    if (!Message)
        return {};
    try {
        TSocketMessageSVHeader* header = Message->SocketMessageSVHeader();
        // Both modes are written to the message's own header and stay there after the call. They
        // must be set before the header is saved, because UnWrapMessage reads from them how to
        // open the body.
        header->SetCryptMode(aCryptMode);
        header->SetCompressMode(aCompressMode);
        AnsiString body = Message->SaveToString(kIgnoreHeader);
        if (body.isEmpty())
            return {};
        // Compression has to come before encipherment, since enciphered bytes hardly shrink.
        // UnWrapMessage undoes the two in the opposite order.
        if (aCompressMode == CompressModeZip100)
            body = CompressString(body);
        if (aCryptMode == CryptModeAES128)
            body = EncryptAES128String(body, CryptKey);
        // Length and CRC describe the body as it travels, after compression and encipherment, so
        // the receiver can test it before it needs a key. The header can therefore be saved only
        // now.
        header->SetDataLength_(qint32(body.size()));
        header->SetCRC_(CalcCRC32Ex(body));
        const AnsiString head = header->SaveToString();
        // Receivers find the body by the header's length, and the other two wrapping methods count
        // on 32 bytes. A header that streams to another size gives no frame at all.
        if (head.size() != kHeaderSize)
            return {};
        return head + body;
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TSocketMessageSV.WrapMessage... ") +
                                                            QString::fromUtf8(e.what()));
        return {};
    }
}

// MessageID is taken as given: no fresh one is made when it is empty, so a caller that wants one
// must fill it from NewSocketMessageID.
AnsiString TSocketMessageSV::WrapFields(const TSocketMessageSVFields& Fields) {
    // The body as the message streams it: block end, IntegerA, MessageType, the texts up to Data,
    // DataSize, DataExcluded, WantSend, Deleted, SendState, ErrorText, CanManuellDelete.
    const AnsiString* const texts[] = {&Fields.MessageID,  &Fields.DisplayCommand, &Fields.Command,
                                       &Fields.ObjectID,   &Fields.Parameter1,     &Fields.Parameter2,
                                       &Fields.Parameter3, &Fields.Data};
    // Twelve bytes up to MessageType, 8 x 4 for the text lengths, 4 for DataSize, 4 x 4 for the
    // flags and SendState, 4 for the empty ErrorText's length and 4 for CanManuellDelete. With all
    // texts empty the frame is 32 + 72 = 104 bytes; three bytes of Data make it 107.
    constexpr qsizetype kFixedBodyBytes = 72;
    // Summed in 64 bits, so that the limit is tested on the true total before lengths are narrowed
    // to Int32.
    qint64 bodyLength = kFixedBodyBytes;
    for (const AnsiString* text : texts)
        bodyLength += text->size();
    if (bodyLength + kHeaderSize > INT_MAX)
        return {};
    // The memory is not cleared, so the writes below must fill exactly bodyLength bytes. A field
    // added to or dropped from them needs the same change in kFixedBodyBytes.
    QByteArray bytes(kHeaderSize + bodyLength, Qt::Uninitialized);
    char* at = bytes.data() + kHeaderSize;
    const auto putInt = [&at](qint32 Value) {
        qToLittleEndian(Value, at);
        at += 4;
    };
    const auto putText = [&at, &putInt](const AnsiString& Text) {
        putInt(qint32(Text.size()));
        if (!Text.isEmpty())
            std::memcpy(at, Text.bytes().constData(), size_t(Text.size()));
        at += Text.size();
    };
    // The block end counts from the start of the body, so it equals the body's length including
    // these four bytes.
    putInt(qint32(bodyLength));
    putInt(0);
    putInt(qint32(Fields.MessageType));
    for (const AnsiString* text : texts)
        putText(*text);
    // A new message gets its DataSize through SetData, hence the byte length of Data here too.
    putInt(qint32(Fields.Data.size()));
    for (int i = 0; i < 4; ++i)
        putInt(0); // DataExcluded, WantSend, Deleted, SendState
    putText(AnsiString());
    putInt(0); // CanManuellDelete
    // The body must be complete before this point. Only then does the write position go back to
    // the start for the header, whose last value is this CRC.
    const quint32 crc = CalcCRC32Ex(QByteArrayView(bytes).sliced(kHeaderSize));
    at = bytes.data();
    for (const qint32 value : {qint32(kHeaderSize), 0, 254, qint32(CryptModeNone), qint32(CompressModeNone),
                               qint32(DataFormatUnknown), qint32(bodyLength)})
        putInt(value);
    // Written apart from the loop because the CRC is unsigned and uses all 32 bits.
    qToLittleEndian(crc, at);
    return AnsiString::fromBytes(std::move(bytes));
}

TSocketMessageSV::TWrappedAround TSocketMessageSV::WrapAroundParameter1(TSocketMessageSV* Message,
                                                                        qint64 TextLength, quint32 TextCRC) {
    if (!Message)
        return {};
    const AnsiString saved = Message->Parameter1();
    // Parameter1 is blanked only while the body is saved and put back straight after, so the early
    // returns below leave the message with its text.
    Message->SetParameter1(AnsiString());
    const QByteArray empty = Message->SaveToString(kIgnoreHeader).bytes();
    Message->SetParameter1(saved);
    // The body's texts before Parameter1, each its 4-byte length and its bytes, after the block
    // end, IntegerA and MessageType.
    qsizetype at = 12;
    for (const AnsiString& text :
         {Message->MessageID(), Message->DisplayCommand(), Message->Command(), Message->ObjectID()})
        at += 4 + text.size();
    const qint64 bodyLength = empty.size() + TextLength;
    // The first test makes sure the saved body really reaches past Parameter1's length, since the
    // next lines cut and write there.
    if (empty.size() < at + 4 || TextLength < 0 || bodyLength + kHeaderSize > INT_MAX)
        return {};
    // Cuts just behind Parameter1's length. In the example above, the 104-byte body splits into 64
    // bytes before the text and 40 after it.
    QByteArray bodyHead = empty.left(at + 4);
    // The body was saved with an empty text, so its block end and Parameter1's length are both too
    // small. A text of 1000 bytes turns the 104 into 1104 and the 0 into 1000.
    qToLittleEndian(qint32(bodyLength), bodyHead.data());
    qToLittleEndian(qint32(TextLength), bodyHead.data() + at);
    const QByteArray bodyTail = empty.mid(at + 4);
    // Joins the CRCs of the three pieces in sending order, each step needing the length of the
    // piece added. The first is taken after the two lengths were patched. The caller must then
    // send exactly TextLength bytes matching TextCRC, or the receiver's CRC test fails.
    quint32 crc = CombineCRC32Ex(CalcCRC32Ex(QByteArrayView(bodyHead)), TextCRC, TextLength);
    crc = CombineCRC32Ex(crc, CalcCRC32Ex(QByteArrayView(bodyTail)), bodyTail.size());
    TSocketMessageSVHeader* header = Message->SocketMessageSVHeader();
    // The text never passes through here, so it cannot be compressed or enciphered, and the header
    // has to say so.
    header->SetCryptMode(CryptModeNone);
    header->SetCompressMode(CompressModeNone);
    header->SetDataLength_(qint32(bodyLength));
    header->SetCRC_(crc);
    const QByteArray head = header->SaveToString().bytes();
    if (head.size() != kHeaderSize)
        return {};
    return {head + bodyHead, bodyTail};
}

bool TSocketMessageSV::UnWrapMessage(const AnsiString& Buffer, TSocketMessageSV* Message) {
    if (!Message)
        return false;
    if (Buffer.isEmpty()) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TSocketMessageSV.UnWrapMessage... Buffer is empty!"));
        return false;
    }
    try {
        const QByteArray& bytes = Buffer.bytes();
        // The header's length comes from the peer: it must cover the fixed header and stay inside.
        if (bytes.size() < 4) {
            reportUnreadable();
            return false;
        }
        // The first value of the header block is its own length. Anything above 32 is accepted
        // while it fits the buffer, and the body then starts there: with 40, at byte 40.
        const qint32 h = qFromLittleEndian<qint32>(bytes.constData());
        if (h < kHeaderSize || h > bytes.size()) {
            reportUnreadable();
            return false;
        }
        TSocketMessageSVHeader* header = Message->SocketMessageSVHeader();
        // The result is kept and looked at only after the CRC test, so a frame failing both is
        // reported as a CRC failure. The message's header keeps what was read even when false is
        // returned later.
        const bool headerLoaded = header->LoadFromString(AnsiString::fromBytes(bytes.left(h)));
        const AnsiString body = AnsiString::fromBytes(bytes.mid(h));
        if (header->CRC_() != 0 && header->CRC_() != CalcCRC32Ex(body)) {
            ProtocolManager().SendToMainThread(
                ptError,
                QStringLiteral("TSocketMessageSV.UnWrapMessage... Der CRC-Test ist fehlgeschlagen! Bitte "
                               "überprüfen Sie die Datenlieferung!"));
            return false;
        }
        if (!headerLoaded) {
            reportUnreadable();
            return false;
        }
        switch (header->CryptMode()) {
        case CryptModeNone:
            return loadBody(Message, body);
        case CryptModeAES128: {
            const AnsiString key = ServiceMessageKey();
            // ServiceMessageKey has already reported the reason, so nothing is added here.
            if (key.isEmpty())
                return false;
            // The key is this installation's own, while WrapMessage takes its key from the caller.
            // A body opens only if it was enciphered with the same one.
            AnsiString plain = DecryptAES128String(body, key);
            if (header->CompressMode() == CompressModeZip100)
                plain = DecompressString(plain);
            return loadBody(Message, plain);
        }
        default:
            ProtocolManager().SendToMainThread(
                ptError,
                QStringLiteral("Die Nachricht ist mit einem unbekannten Modus verschlüsselt worden! Bitte "
                               "installieren Sie sich ein aktuelles Update!"));
            return false;
        }
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TSocketMessageSV.UnWrapMessage... ") +
                                                            QString::fromUtf8(e.what()));
        return false;
    }
}

// Counts data that was left out but whose length is known. With empty Data and a DataSize of 5000
// the estimate grows by 5000; once Data is filled, DataSize is no longer added.
int TSocketMessageSV::Size(const QString& IgnoreClass) const {
    int size = TStreamableCollectionItem::Size(IgnoreClass);
    if (FData.isEmpty())
        size += FDataSize;
    return size;
}

QString TSocketMessageSV::DisplaySize() const {
    return FormatFileSize(false, 0, Size());
}

QString TSocketMessageSV::DisplayState() const {
    return SocketMessageSendStateToString(FSendState);
}

int TSocketMessageSV::SendStateToImageIndex() const {
    // Comes before the state: a message not meant for sending is shown grey, even if its SendState
    // says error.
    if (!FWantSend)
        return ImageIndexBulletBallGlassGrey;
    switch (FSendState) {
    case SocketMessageSendStateNone:
        return ImageIndexBulletBallGlassBlue;
    case SocketMessageSendStateConnecting:
        return ImageIndexBulletBallGlassYellow;
    case SocketMessageSendStateSend:
        return ImageIndexBulletBallGlassGreen;
    case SocketMessageSendStateSended:
    case SocketMessageSendStateSleep:
        return ImageIndexBulletBallGrey;
    case SocketMessageSendStateError:
        return ImageIndexBulletBallGlassRed;
    // States without a case of their own, such as waiting for the acknowledgement, have no
    // picture.
    default:
        return -1;
    }
}

int TSocketMessageSV::MessageTypeToImageIndex() const {
    switch (FMessageType) {
    case MessageTypeCommand:
        return ImageIndexHandPoint2;
    case MessageTypeRequest:
        return ImageIndexHelpPng;
    case MessageTypeIpRequest:
    case MessageTypeMyIpRequest:
    case MessageTypeIpResponse:
    case MessageTypeConnectionTest:
    case MessageTypeConnectionTestResponse:
        return ImageIndexPciCardPng;
    case MessageTypeDocument:
        return ImageIndexDocumentsPng;
    case MessageTypeMail:
    case MessageTypeRequestMyPostBox:
    case MessageTypeResponsePostBox:
        return ImageIndexAirMailClosed;
    case MessageTypeNetworkAffiliation:
    case MessageTypeUpdateNetworkProperties:
        return ImageIndexNetworksPng;
    case MessageTypeInquire:
        return ImageIndexLupe;
    case MessageTypeAcknowledge:
        return ImageIndexHandThumbUp;
    case MessageTypeUpdateNetServerProperties:
    case MessageTypeUpdateMyEnvironment:
        return ImageIndexServerEarth;
    case MessageTypeRegisterParticipant:
        return ImageIndexRegisterParticipant;
    case MessageTypeNewParticipant:
        return ImageIndexNewBmp;
    case MessageTypeMyKorvantaFiles:
    case MessageTypeNewUpdateFiles:
    case MessageTypeRequestForeignUpdate:
    case MessageTypeResponseForeignUpdate:
        return ImageIndexCD;
    case MessageTypeDeleteObjects:
    case MessageTypeParticipantWantDeleteParticipant:
        return ImageIndexDeletePng;
    case MessageTypeDLLGetMails:
    case MessageTypeDLLGetMail:
        return ImageIndexEMailBmp;
    case MessageTypeDLLGetEnvironment:
        return ImageIndexKorvantaClient;
    // Deliberately separate from the default: this type shows no picture, whereas a type not
    // listed gets the help picture.
    case MessageTypeAckImportCertificate:
        return -1;
    case MessageTypeErrorRemoteServerIsEmpty:
    case MessageTypeErrorOwnServerIsEmpty:
    case MessageTypeErrorIAmNotTheServer:
    case MessageTypeErrorFalseCRC:
        return ImageIndexError;
    default:
        return ImageIndexHelpBmp;
    }
}

// The base class is told to make TSocketMessageSV items, which is what lets Add and GetItem cast
// without a check.
TSocketMessagesSV::TSocketMessagesSV(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TSocketMessageSV>(), AOwner) {}

TSocketMessageSV* TSocketMessagesSV::Add() {
    return static_cast<TSocketMessageSV*>(TStreamableCollection::Add());
}

TSocketMessageSV* TSocketMessagesSV::GetItem(int Index) const {
    return static_cast<TSocketMessageSV*>(Items(Index));
}

// Copies the values into the item already at Index instead of exchanging the object, so pointers
// to that item stay good. Index must name an existing item.
void TSocketMessagesSV::SetItem(int Index, const TSocketMessageSV* Value) {
    GetItem(Index)->Assign(Value);
}

// Goes through the list from the front, so with duplicate IDs the lowest index wins. An empty
// aMessageID finds the first message whose ID is empty.
int TSocketMessagesSV::IndexOfID(const AnsiString& aMessageID) const {
    const QByteArray wanted = aMessageID.bytes().toUpper();
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->MessageID().bytes().toUpper() == wanted)
            return i;
    return -1;
}

TSocketMessageSV* TSocketMessagesSV::SocketMessageSVOfID(const AnsiString& aMessageID) const {
    const int index = IndexOfID(aMessageID);
    return index < 0 ? nullptr : GetItem(index);
}

// Nothing is remembered between calls: each one goes to the key file again, and so does
// UnWrapMessage for each AES message.
AnsiString ServiceMessageKey() {
    const QString keyFile = KorvantaClientManager().GetServiceMessageKeyFile();
    const std::optional<QByteArray> key = LoadOrCreateKeyFile(keyFile, 16);
    if (!key) {
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("Die Schlüsseldatei ") + keyFile +
                                               QStringLiteral(" ist nicht lesbar oder enthält keinen "
                                                              "Schlüssel aus 32 Hexadezimalziffern (0-9, "
                                                              "A-F)."));
        return {};
    }
    // The 16 key bytes are handed out as 32 characters of text, not raw: the bytes 0A FF become
    // "0AFF". Whoever enciphers for UnWrapMessage must pass this text form.
    return AnsiString::fromBytes(key->toHex().toUpper());
}

} // namespace korvanta
