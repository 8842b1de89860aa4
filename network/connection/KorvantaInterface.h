#pragma once

#include "connection/KorvantaConnector.h"
#include "runtime/NotifyEvent.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvanta {

class TTransferDocument;
class TTransferMail;
class TTransferPatient;
class TXMLNode;
class TXMLLib;

// One answer of a synchronous request (a patient in the streamable text form), kept for the
// request whose message id it answers.
struct TCallBackStackEntry {
    AnsiString MessageID;
    AnsiString Text;
    int Tag = 0;
};

// The one object through which the client and the service reach the practice server. It keeps the
// link settings ("KorvantaInterface.Bin": Active, IP, Port, ReconnectInterval, Framing), creates
// and configures its connector when the link is switched on and frees it when it is switched off,
// turns the connector's participant list into tenants and stored practices, and offers the calls of
// the timers and windows: look for documents and read confirmations, send a document, a mail or a
// confirmation, pass a prepared request. Every request names CallbackResponse as its callback.
//
// Nothing raises to the caller: failures are reported and give false. One instance for the program
// (KorvantaInterface()); main thread only.
class TKorvantaInterface : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::AnsiString IP READ IP WRITE SetIP)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(int ReconnectInterval READ ReconnectInterval WRITE SetReconnectInterval)
    Q_PROPERTY(bool Framing READ Framing WRITE SetFraming)
    Q_CLASSINFO("korvanta.events",
                "OnDownloadForeignUpdate OnDoRestart OnDownloadFromNetServer OnImportConfirmation")

public:
    using TOnImportConfirmation =
        std::function<void(QObject* Sender, const AnsiString& ConfirmationID, const QByteArray& XMLString)>;

    explicit TKorvantaInterface(QObject* AOwner = nullptr);
    ~TKorvantaInterface() override;

    // A setting only: the link follows the last DoActivate.
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    AnsiString IP() const { return FIP; }
    void SetIP(const AnsiString& Value) { SetField(FIP, Value); }
    int Port() const { return FPort; }
    void SetPort(int Value) { SetField(FPort, Value); }
    // Milliseconds; the connector raises it to at least 30000.
    int ReconnectInterval() const { return FReconnectInterval; }
    void SetReconnectInterval(int Value) { SetField(FReconnectInterval, Value); }
    // True: lower-layer frames; false: length prefix.
    bool Framing() const { return FFraming; }
    void SetFraming(bool Value) { SetField(FFraming, Value); }

    TNotifyEvent OnDownloadForeignUpdate;
    TNotifyEvent OnDoRestart;
    TNotifyEvent OnDownloadFromNetServer;
    TOnImportConfirmation OnImportConfirmation;
    // The shell's import of a received document; true when it was imported. Only then is the
    // document marked "received" on the server.
    std::function<bool(TTransferDocument* TransferDocument)> OnImportKorvantaDocument;

    // The folder whose files program updates replace: the program's own (tests choose another).
    QString ProgramFolder;
    // The publisher's public key that program updates must be signed with (64 hexadecimal
    // digits); a relative name is taken in ProgramFolder. A run-time setting, not stored.
    QString ForeignUpdatePublicKeyFile = QStringLiteral("ForeignUpdateKey.pub");

    // Where the connector keeps read confirmations that cannot go out until the connection is
    // back; empty: none are kept. A run-time setting, not stored.
    QString SendingBufferFolder;

    // The connector while the link is on; owned (a child), null while it is off.
    TKorvantaConnector* KorvantaConnector() const { return FKorvantaConnector; }
    // Answers of synchronous requests, oldest first, each with its request's message id. Only
    // answers to a request listed in WaitingRequestIDs are kept; the others are dropped.
    QList<TCallBackStackEntry> CallBackStack;
    QList<AnsiString> WaitingRequestIDs;
    // Ids of received documents asked for during this run whose answer has arrived; never
    // emptied. A list answer skips them. A document whose answer never came (the link broke in
    // the middle of it) is not among them: the next list fetches it again.
    QStringList LastOpenKorvantaDocumentIDStringList;
    // The document the next CheckImportReceiveDocuments fetches; empty: none.
    AnsiString LastOpenKorvantaDocumentID;
    AnsiString LastOpenKorvantaSenderID;
    AnsiString LastOpenKorvantaReceiverID;
    // The document asked for by the latest document request and that request's message id, until
    // its answer arrives.
    AnsiString AskedKorvantaDocumentID;
    AnsiString AskedKorvantaDocumentRequestID;

    // True: creates the connector when there is none (socket mode of the options), configures it
    // from these settings and the options, sets the header values (the first tenant's network id,
    // else "KorvantaClient") and the init's three extended data lines, wires its events, switches it
    // on and loads the participant cache. False: switches the connector off and frees it.
    void DoActivate(bool Value);
    bool Connected() const;
    // The connector's display text, else IP + ":" + Port.
    QString DisplayString() const;
    // The participant cache of the database folder, id extension "1".
    void LoadKorvantaConnectorDatas();
    void CheckSaveKorvantaConnectorDatas();

    // One step of the document timer: fetches the document the last list named, or asks for the
    // list of documents to receive; one document per two steps at most. False without an active
    // connector.
    bool CheckImportReceiveDocuments();
    // Asks for the list of read confirmations to receive; false without an active connector.
    bool CheckImportReceiveConfirmations();
    // Sends the record's XMLData with its MessageID; true when the connector took it.
    bool SendDocument(QObject* Sender, TTransferDocument* TransferDocument);
    bool SendMail(QObject* Sender, TTransferMail* TransferMail);
    bool SendKorvantaFormConfirmation(QObject* Sender, const QByteArray& XMLString,
                                      const AnsiString& MessageID);
    // Requests prepared by the message builders; false without a connector or when it refused.
    bool CheckForeignUpdate(const QByteArray& XMLString, const AnsiString& MessageID);
    bool GetLocalForeignUpdate(const QByteArray& XMLString, const AnsiString& MessageID);
    bool DownloadLocalForeignUpdate(const QByteArray& XMLString, const AnsiString& MessageID);
    bool RegisterPatient(const QByteArray& XMLString, const AnsiString& MessageID);
    bool PatientExist(const QByteArray& XMLString, const AnsiString& MessageID);
    bool PatientInsuranceExist(const QByteArray& XMLString, const AnsiString& MessageID);
    bool GetPatientParticipants(const QByteArray& XMLString, const AnsiString& MessageID);

    // The answer dispatcher of every request (KorvantaInterfaceResponse.cpp).
    void CallbackResponse(QObject* Sender, const AnsiString& RequestID, TXMLLib* XMLLib);
    // The patient answers: the registration's id goes into the store; the others go onto
    // CallBackStack (tag 1) for the request RequestID when someone waits for it.
    void XMLGetRegisterPatient(TXMLLib* XMLLib);
    void XMLGetPatientExist(const AnsiString& RequestID, TXMLLib* XMLLib);
    void XMLGetPatientInsuranceExist(const AnsiString& RequestID, TXMLLib* XMLLib);
    void XMLGetPatientParticipants(const AnsiString& RequestID, TXMLLib* XMLLib);
    // A server event: "onforeignupdate" of the folder "KorvantaClient" fires
    // OnDownloadFromNetServer.
    void OnKorvantaEvent(QObject* Sender, TXMLLib* XMLLib);
    // The update list ("getforeignupdates"): OnDownloadForeignUpdate when a listed file is newer
    // than the program folder's.
    void XMLGetLocalForeignUpdates(TXMLLib* XMLLib);
    // The update files with their contents ("downloadforeignupdates"), stored only as far as the
    // publisher's signed manifest confirms them (TForeignUpdateManifest): nothing without a valid
    // signature, no file that differs from its entry, and no program file at all when one program
    // file is not confirmed. With WantUpdatesDirect and a writable program folder the files
    // replace the program's (old programs moved to "Remove" first; asExitProcess and OnDoRestart
    // when a program was replaced); otherwise they wait in the updates folder of the data tree
    // for the restart (OnDoRestart when one was stored). Dates come from the manifest.
    void XMLGetDownloadLocalForeignUpdates(TXMLLib* XMLLib);
    // CallbackResponse as a connector callback.
    TOnCallBackResponse ResponseCallback();

    // The connector's events.
    void DoClientSocketConnecting(QObject* Sender);
    void DoClientSocketConnect(QObject* Sender);
    void DoClientSocketDisconnecting(QObject* Sender);
    void DoClientSocketDisconnect(QObject* Sender);
    // Tenants for the local participants with a BSNR, then every participant with a network id as
    // a stored practice, in one transaction of the store.
    void DoUpdateParticipants(QObject* Sender);

private:
    void documentList(const TXMLNode& Root);
    void receiveDocument(TXMLLib& XMLLib);
    void confirmationList(const TXMLNode& Root);
    void pushPatient(const AnsiString& RequestID, TTransferPatient& TransferPatient);
    bool passRequest(const QByteArray& XMLString, const AnsiString& MessageID);
    void connectionReport(const char* Prefix);
    QString foreignUpdateKeyFileName() const;

    bool FActive = false;
    AnsiString FIP = "127.0.0.1";
    int FPort = 8091;
    int FReconnectInterval = 5000;
    bool FFraming = true;
    QPointer<TKorvantaConnector> FKorvantaConnector;
};

TKorvantaInterface& KorvantaInterface();
// Destroys the interface and its connector (tests); the next KorvantaInterface() makes a fresh one.
void ResetKorvantaInterface();

} // namespace korvanta
