#pragma once

#include "connection/IndyClientSocketManager.h"
#include "connection/SocketEnums.h"
#include "runtime/NotifyEvent.h"
#include "runtime/SpeicherManager.h"
#include "runtime/WindowMessages.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace korvanta {

class TKorvantaAddresses;
class TKorvantaConnector;
class TKorvantaDocs;
class TKorvantaNetworkItems;
class TKorvantaNetworks;
class TKorvantaParticipants;
class TKorvantaTelecoms;
class TLocalBindings;
class TXMLLib;
class TXMLNode;

// Called with the server's answer to a request. The document is valid for the call only.
using TOnCallBackResponse =
    std::function<void(QObject* Sender, const AnsiString& RequestID, TXMLLib* Document)>;

// One sent message waiting for its answer.
class TRequestItem : private TCountedObject {
public:
    AnsiString MessageID;
    // The sent text, kept only by SendXMLText.
    AnsiString XMLString;
    // Who sent it; not owned, and cleared when it goes away.
    QPointer<QObject> Sender;
    // Creation time (date-time double).
    double TimeStamp = 0;
    TOnCallBackResponse OnCallBackResponse;
};

// The messages waiting for their answers, oldest first.
class TRequestItems {
public:
    TRequestItem* Add();
    int Count() const { return int(FItems.size()); }
    TRequestItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    void Delete(int Index);
    // Deletes the item wherever it stands now; nothing when it is gone already.
    void Remove(const TRequestItem* Item);
    // Index of the first item whose message id equals MessageID byte for byte; -1 when none.
    int IndexOfMessageID(const AnsiString& MessageID) const;

private:
    std::vector<std::unique_ptr<TRequestItem>> FItems;
};

// Message 9143: one received message on its way to the connector's evaluation, one event-loop turn
// after it was read. Qt frees it after delivery.
class TKorvantaConnectorResponseClass : public QEvent {
public:
    TKorvantaConnectorResponseClass(TKorvantaConnector* Connector, TIndyClientSocketManager* Manager,
                                    QByteArray Text)
        : QEvent(EventType(WM_CONNECTORRESPONSE)), KorvantaConnector(Connector),
          IndyClientSocketManager(Manager), Bytes(std::move(Text)) {}

    TKorvantaConnector* KorvantaConnector;
    TIndyClientSocketManager* IndyClientSocketManager;
    QByteArray Bytes;
};

// The client's link to the practice server. It owns one socket manager, keeps a request item for
// every message it sends and hands each answer to the callback of its request, passes server
// events and messages that are no XML of the protocol to its owner, reconnects by timer, and keeps
// the participant and network lists that its own directory requests fill. Client and service run
// the same connector.
//
// Received messages are evaluated one event-loop turn after they were read (a posted
// TKorvantaConnectorResponseClass), never inside the socket's handling. Nothing raises to the
// caller: sending returns false and reports, reading reports and drops what it cannot use.
// A handler must not destroy the connector inside one of its events (use deleteLater).
//
//   TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
//   connector.SetIP("127.0.0.1");
//   connector.SetPort(8091);
//   connector.SetActive(true); // connects; init and both directory requests follow
// The server is asked no more often than this while the link is down (activation raises a
// shorter reconnect interval to it).
constexpr int KorvantaConnectorMinReconnectInterval = 30000;

class TKorvantaConnector : public QObject, private TCountedObject {
    Q_OBJECT
public:
    using TOnClientSocketErrorEvent =
        std::function<void(QObject* Sender, int ErrorCode, const QString& ErrorText)>;
    using TOnReadOtherXMLMessage = std::function<void(QObject* Sender, TXMLLib* Document)>;
    using TOnReadOtherBinaryMessage = std::function<void(QObject* Sender, const QByteArray& Bytes)>;
    using TOnKorvantaEvent = std::function<void(QObject* Sender, TXMLLib* Document)>;
    // Parameter elements of a request, in order: name and V value.
    using TRequestParams = std::initializer_list<std::pair<const char*, AnsiString>>;

    TKorvantaConnector(QObject* Owner, TTCPSocketMode Mode);
    ~TKorvantaConnector() override;

    TTCPSocketMode TCPSocketMode() const { return FTCPSocketMode; }
    bool Active() const { return FActive; }
    // Only a change acts. True: the reconnect interval is raised to 30000 when it is 30000 or
    // less, the reconnect timer starts and the first connect is requested. False: the timer goes
    // and the connection is closed.
    void SetActive(bool Value);
    QString IP() const { return FIP; }
    void SetIP(const QString& Value) { FIP = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    // True: lower-layer frames; false: length prefix.
    bool Framing() const { return FFraming; }
    void SetFraming(bool Value);
    // Milliseconds; applied as it is to a running reconnect timer.
    int ReconnectInterval() const { return FReconnectInterval; }
    void SetReconnectInterval(int Value);
    // Kept for the interface's settings; the socket manager reads without a time-out of its own.
    int IdTCPClientReadTimeOut() const { return FIdTCPClientReadTimeOut; }
    void SetIdTCPClientReadTimeOut(int Value) { FIdTCPClientReadTimeOut = Value; }
    int IdTCPClientThreadSleep = 1;
    // True (the default): a read confirmation that cannot be sent goes into the send buffer. Setting it
    // starts (true) or removes (false) the buffer's timer, which sends one buffered file a minute.
    bool BufferSendingDocuments() const { return FBufferSendingDocuments; }
    void SetBufferSendingDocuments(bool Value);
    QString SendingBufferFolder;
    // The reconnect timer may connect; Done clears it.
    bool WantReconnectToKorvanta = true;

    // Header values of every message (Workstation: the computer name; ApplicationName:
    // "Korvanta Derudi-Client"; MyParticipantID: the own participant id; MyDocID: the acting
    // doctor, empty in the client) and the init command's values.
    AnsiString Workstation;
    AnsiString ApplicationName;
    AnsiString MyParticipantID;
    // Asked for the participant id at each message, when set: the id the owner takes it from (the
    // first tenant) may change while the link is up, and the next message carries the new one.
    std::function<AnsiString()> OnGetParticipantID;
    // The participant id a message carries now: OnGetParticipantID's answer, else MyParticipantID.
    AnsiString ParticipantID() const { return OnGetParticipantID ? OnGetParticipantID() : MyParticipantID; }
    AnsiString MyDocID;
    bool IsDataLinker = false;
    // Lines "name|value" that the init command carries.
    QStringList ExtendedDatas;
    // The text last given to SendXMLText.
    AnsiString LastXMLRequest;

    TIndyClientSocketManager* IndyClientSocketManager() const { return FIndyClientSocketManager; }
    TRequestItems& RequestItems() { return FRequestItems; }
    TKorvantaParticipants* KorvantaParticipants() const { return FKorvantaParticipants.get(); }
    TKorvantaNetworks* KorvantaNetworks() const { return FKorvantaNetworks.get(); }
    QTimer* ReconnectTimer() const { return FReconnectTimer.get(); }

    TNotifyEvent OnClientSocketConnecting;
    TNotifyEvent OnClientSocketConnect;
    TNotifyEvent OnClientSocketDisconnecting;
    TNotifyEvent OnClientSocketDisconnect;
    TOnClientSocketErrorEvent OnClientSocketError;
    // Declared for the interface's wiring; the connector never raises it.
    TOnReadOtherXMLMessage OnReadOtherXMLMessage;
    TOnReadOtherBinaryMessage OnReadOtherBinaryMessage;
    TNotifyEvent OnUpdateParticipants;
    TNotifyEvent OnUpdateNetworks;
    TOnKorvantaEvent OnKorvantaEvent;

    // Stores address and port and asks the socket manager to connect.
    bool DoConnect(const QString& IP, int Port);
    bool DoDisconnect();
    bool Connected() const;
    void Done() { WantReconnectToKorvanta = false; }

    // A new document with the root "korvanta" and the header: "messageid" (a new id, also given
    // back in MessageID), "messagemode" (MessageMode: "request" or "command"), "messagedatetime"
    // (now), "workstation", "applicationname", "participantid", "employeeid", each value in its
    // attribute "V". A failure while building is reported ("TKorvantaConnector.CreateDefaultXMLHeader... ")
    // and the document comes back as far as it was built. The caller owns the document.
    std::unique_ptr<TXMLLib> CreateDefaultXMLHeader(const AnsiString& MessageMode,
                                                    AnsiString& MessageID) const;
    // A new message id or document id: the 16 bytes of a new GUID as 32 upper-case hexadecimal
    // digits.
    static AnsiString CreateKorvantaMessageID();
    static AnsiString CreateKorvantaDocumentID();

    // "address:port" of the connection (the socket's peer while connected, else IP and Port).
    QString DisplayString() const;
    // The participant's display text, "unbekannter Teilnehmer!" when the id is not listed.
    QString DisplayParticipantOverID(const AnsiString& ParticipantID) const;
    // The id of the participant with that practice number; empty when none.
    AnsiString KorvantaIDOverBSNR(const AnsiString& BSNR) const;
    // The participant cache: RootFolder + "/KorvantaCollections/Participants-" + IDExtension +
    // ".bin". LoadDatas creates the folder when missing and reads the file; CheckSaveDatas writes
    // it only when the list is marked changed. The network list is not cached.
    bool LoadDatas(const QString& RootFolder, const QString& IDExtension);
    bool CheckSaveDatas(const QString& RootFolder, const QString& IDExtension);

    // Deletes every request item of that sender.
    void DeleteRequestItems(const QObject* Sender);
    // Deletes the items older than one minute, unless the program is shutting down.
    void DeleteOldRequestItems();

    // Sends a message and keeps a request item for its answer. False, with a report and no item,
    // while the connection is down, or when the socket refuses it.
    bool SendXMLText(QObject* Sender, const AnsiString& MessageID, const QByteArray& Text,
                     const TOnCallBackResponse& Callback);
    // The same for documents, mails and read confirmations, without keeping the text. A read
    // confirmation that cannot be sent goes into the send buffer when BufferSendingDocuments, and
    // counts as sent once it lies there (true); a document never does: its export folder keeps it
    // for the next send step.
    bool SendDocument(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                      const TOnCallBackResponse& Callback);
    bool SendMail(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                  const TOnCallBackResponse& Callback);
    bool SendKorvantaFormConfirmation(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                                      const TOnCallBackResponse& Callback);

    // The requests the connector builds. Each builds its message (header with the mode, "command"
    // with "commandtext" and its parameters), hands it to the debug dump under its description
    // and sends it with SendXMLText; its result is SendXMLText's. MessageID, when given, receives
    // the new message id.
    bool RequestInit(QObject* Sender, const TOnCallBackResponse& Callback);
    // With OnlyIfCountIsNull nothing is sent while the list holds an entry.
    bool RequestKorvantaParticipants(QObject* Sender, const TOnCallBackResponse& Callback,
                                     bool OnlyIfCountIsNull);
    bool RequestKorvantaNetworks(QObject* Sender, const TOnCallBackResponse& Callback,
                                 bool OnlyIfCountIsNull);
    bool DoCheckUpdatesXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetServerInfoXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetShutDownXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetRestartXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetEnumerationsXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetServerListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetNetServerListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetParticipantListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetAdminListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetNetworkListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& State,
                            AnsiString* MessageID = nullptr);
    bool GetConfirmationListXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& State,
                                AnsiString* MessageID = nullptr);
    bool GetDocumentXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& State,
                        const AnsiString& DocumentID, const AnsiString& ParticipantID,
                        AnsiString* MessageID = nullptr);
    bool GetDocumentStateXML(QObject* Sender, const TOnCallBackResponse& Callback,
                             const AnsiString& DocumentID);
    bool GetDocumentsHeaderXML(QObject* Sender, const TOnCallBackResponse& Callback,
                               const AnsiString& DocumentIDs);
    bool ChangeDocumentStateXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                const AnsiString& DocumentID, const AnsiString& OldState,
                                const AnsiString& NewState, AnsiString* MessageID = nullptr);
    bool GetMailListXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& State);
    bool GetMailXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& MailID,
                    const AnsiString& OwnElement);
    bool ChangeMailStateXML(QObject* Sender, const TOnCallBackResponse& Callback, const AnsiString& MailID,
                            const AnsiString& OldState, const AnsiString& NewState,
                            AnsiString* MessageID = nullptr);
    // "receive" lists of documents, confirmations and mails; "sending" documents.
    bool GetOpenDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                AnsiString* MessageID = nullptr);
    bool GetSendingDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback);
    bool GetOpenConfirmationListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                    AnsiString* MessageID = nullptr);
    bool GetOpenMailListXML(QObject* Sender, const TOnCallBackResponse& Callback);

    // The callback of the directory requests: a participant or network list in the answer replaces
    // the connector's list, marks it changed, stamps its Updated and raises OnUpdateParticipants or
    // OnUpdateNetworks. Errors of the server are reported.
    void LocalCallbackResponse(QObject* Sender, const AnsiString& RequestID, TXMLLib* Document);

    // The directory parsers: each finds its list element below Parent and reads its "count"; without
    // either it changes nothing. Otherwise it clears the list and adds one entry per item element
    // up to count (missing ones skipped), each from the V values of the item's children.
    static void XMLToParticipants(const TXMLNode* Parent, TKorvantaParticipants* List);
    static void XMLToLocalBindings(const TXMLNode* Parent, TLocalBindings* List);
    static void XMLToAddresses(const TXMLNode* Parent, TKorvantaAddresses* List);
    static void XMLToTelecoms(const TXMLNode* Parent, TKorvantaTelecoms* List);
    static void XMLToDocs(const TXMLNode* Parent, TKorvantaDocs* List);
    static void XMLToNetworkItems(const TXMLNode* Parent, TKorvantaNetworkItems* List);
    // Also takes the attribute written "Count".
    static void XMLToNetworks(const TXMLNode* Parent, TKorvantaNetworks* List);

    // The socket manager's read event: wraps the text and posts it to the connector (message 9143).
    void OnClientSocketReadMessage(TIndyClientSocketManager* Sender, const QByteArray& Text);
    // Evaluates one received message: an answer goes to its request's callback, an event list to
    // OnKorvantaEvent, what is no XML of the protocol to OnReadOtherBinaryMessage.
    void DoClientSocketReadMessage(const TKorvantaConnectorResponseClass* Response);

    void OnReconnectTimer();
    void OnSendBufferTimer();
    // Writes Text to a new "<id>.xml" in SendingBufferFolder; false, reported, when no folder is set
    // or the file cannot be written.
    bool DoBufferSendDocument(const QByteArray& Text);

    // The item elements of Parent's list element, up to the list's "count" ("Count" too when
    // AcceptCapitalCount); none when the list element or its count is missing.
    static std::optional<QList<const TXMLNode*>> ListItems(const TXMLNode* Parent, const char* ListName,
                                                           const char* ItemName, bool AcceptCapitalCount);
    // An element name of the vocabulary (one of the constants, known by its address) as text,
    // made once per thread: a directory of thousands of participants asks for each name thousands
    // of times.
    static const AnsiString& VocabularyName(const char* Name);

protected:
    bool event(QEvent* e) override;

private:
    void OnClientSocketStatus(TIndyClientSocketManager* Sender, TIdStatus Status, const QString& StatusText);
    // Builds and sends one request of the connector (see RequestInit).
    bool sendRequest(QObject* Sender, const TOnCallBackResponse& Callback, const char* Mode,
                     const char* Command, TRequestParams Params, const QString& Description,
                     AnsiString* MessageID, const std::function<void(TXMLNode& Root)>& Blocks = {});
    // LocalCallbackResponse as a callback.
    TOnCallBackResponse directoryCallback();
    bool sendWithoutText(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                         const TOnCallBackResponse& Callback, const QString& Name,
                         const QString& Announcement, bool UseBuffer);
    QString cacheFileName(const QString& RootFolder, const QString& IDExtension, bool CreateFolder) const;
    void applyFraming();

    TTCPSocketMode FTCPSocketMode;
    bool FActive = false;
    QString FIP;
    int FPort = 0;
    bool FFraming = false;
    int FReconnectInterval = 0;
    int FIdTCPClientReadTimeOut = 250;
    bool FBufferSendingDocuments = true;
    TIndyClientSocketManager* FIndyClientSocketManager;
    TRequestItems FRequestItems;
    std::unique_ptr<TKorvantaParticipants> FKorvantaParticipants;
    std::unique_ptr<TKorvantaNetworks> FKorvantaNetworks;
    std::unique_ptr<QTimer> FReconnectTimer;
    std::unique_ptr<QTimer> FSendBufferTimer;
};

} // namespace korvanta
