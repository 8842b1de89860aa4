/*
 * Connects the program to the practice server through one TKorvantaConnector, which exists between
 * DoActivate(true) and DoActivate(false). Activation copies options and connection settings into
 * the connector, sets its event handlers and then opens it. Requests go out through the connector,
 * and their answers come back later through the callback made by ResponseCallback; the return
 * values tell only how the handing over went. Participant updates from the connector are written
 * to the Mandanten and to the database. The LastOpen and Asked fields carry a single wanted
 * document from one request to its answer.
 */
#include "connection/KorvantaInterface.h"

#include "DBEngine.h"
#include "Defines.h"
#include "KorvantaAddressUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/ComputerUtils.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/TransferMail.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

namespace korvanta {

namespace {

// With constinit the compiler refuses an initialiser that would have to run at start-up, so the
// slot is ready even for start-up code in other files that calls KorvantaInterface().
constinit GlobalSlot<TKorvantaInterface> g_korvantaInterface;

// The check spares the write, not the text: callers build their string before the call, so costly
// texts do not belong here.
void korvantaInterfaceTrace(const QString& text) {
    if (Logger().Active())
        Logger().WriteWithLevel(text);
}

// The program's version without trailing ".0" parts, as the init tells it.
QString korvantaInterfaceVersion() {
    return GetFileVersionStr(QCoreApplication::applicationFilePath(), true);
}

} // namespace

TKorvantaInterface& KorvantaInterface() {
    return g_korvantaInterface.Get();
}

void ResetKorvantaInterface() {
    g_korvantaInterface.Reset();
}

TKorvantaInterface::TKorvantaInterface(QObject* AOwner)
    : TStreamableClass(AOwner), ProgramFolder(GetProgramFolder()) {}

// Deleting the connector in the destructor body means that events it raises while closing still
// find this object's members alive, since its handlers capture this. Without a connector, delete
// gets a null pointer and does nothing.
TKorvantaInterface::~TKorvantaInterface() {
    delete FKorvantaConnector.data();
}

// An exception during activation ends in a report and not at the caller, so success has to be read
// from Connected(). The connector created before the failure is kept, and the next activation
// reuses it with fresh settings.
void TKorvantaInterface::DoActivate(bool Value) {
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.DoActivate... Enter"));
    if (!Value) {
        korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface deactivate..."));
        if (TKorvantaConnector* connector = FKorvantaConnector.data()) {
            // Cleared before the connector is closed, so events raised by SetActive(false) find no
            // connector: Connected() is already false, DisplayString() falls back to the
            // configured address and DoUpdateParticipants returns at once.
            FKorvantaConnector.clear();
            connector->SetActive(false);
            // The connector may be inside one of its own events; it goes when that has returned.
            connector->deleteLater();
        }
        korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.DoActivate... Exit"));
        return;
    }
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface activate..."));
    try {
        // The socket mode is passed only to the constructor. A changed option takes effect after a
        // deactivation, which drops the connector, and not through a second activation; the
        // settings below are applied each time.
        if (!FKorvantaConnector)
            FKorvantaConnector = new TKorvantaConnector(this, TTCPSocketMode(Options().TCPSocketMode()));
        TKorvantaConnector& connector = *FKorvantaConnector;
        connector.SetIdTCPClientReadTimeOut(Options().IdTCPClientReadTimeOut());
        connector.IdTCPClientThreadSleep = Options().IdTCPClientThreadSleep();
        connector.SetIP(FIP.toQString());
        connector.SetPort(FPort);
        connector.SetReconnectInterval(FReconnectInterval);
        connector.SetFraming(FFraming);
        connector.SendingBufferFolder = SendingBufferFolder;
        // Buffering follows from the folder: an empty SendingBufferFolder switches it off.
        connector.SetBufferSendingDocuments(!SendingBufferFolder.isEmpty());

        connector.Workstation = AnsiString(GetComputerNameCached());
        connector.ApplicationName = "Korvanta Derudi-Client";
        // The first Mandant alone lends its identifier to the connection; with an empty list the
        // fixed text "KorvantaClient" is used.
        connector.MyParticipantID =
            Mandanten().Count() > 0 ? Mandanten().Items(0)->KorvantaID() : AnsiString("KorvantaClient");
        connector.MyDocID = AnsiString();
        connector.IsDataLinker = true;

        // Emptied first: a second activation must not tell the server every line twice.
        connector.ExtendedDatas.clear();
        // Each entry has the form name, bar, value. A value may be missing, but the bar stays, so
        // a reader can split all three in the same way.
        connector.ExtendedDatas.append(QStringLiteral("Korvanta Derudi-Client|") +
                                       korvantaInterfaceVersion());
        connector.ExtendedDatas.append(QStringLiteral("AIS|") +
                                       PVSSystemToString(Options().PVSSystem()).toQString());
        // A time of 0.01 or less counts as no import at all, and the entry is then
        // "LastGDTImport|" with nothing after the bar. A real date lies far above that limit.
        const double lastImport = Options().LastGDTImport();
        connector.ExtendedDatas.append(QStringLiteral("LastGDTImport|") +
                                       (lastImport > 0.01
                                            ? FormatDateTime(QStringLiteral("dd mmm. yyyy hh:nn"), lastImport)
                                            : QString()));

        // The handlers are set before SetActive(true), so the events of the first connection
        // attempt already reach them. A later activation replaces them instead of adding a second
        // set.
        connector.OnClientSocketConnecting = [this](QObject* sender) { DoClientSocketConnecting(sender); };
        connector.OnClientSocketConnect = [this](QObject* sender) { DoClientSocketConnect(sender); };
        connector.OnClientSocketDisconnecting = [this](QObject* sender) {
            DoClientSocketDisconnecting(sender);
        };
        connector.OnClientSocketDisconnect = [this](QObject* sender) { DoClientSocketDisconnect(sender); };
        connector.OnReadOtherXMLMessage = [](QObject*, TXMLLib*) {
            Report(ptSocket, QStringLiteral("OnReadOtherXMLMessage..."));
        };
        connector.OnReadOtherBinaryMessage = [](QObject*, const QByteArray&) {
            Report(ptSocket, QStringLiteral("OnReadOtherBinaryMessage..."));
        };
        connector.OnUpdateParticipants = [this](QObject* sender) { DoUpdateParticipants(sender); };
        // Network updates are accepted and dropped; only participant updates are processed
        // further.
        connector.OnUpdateNetworks = [](QObject*) {};
        connector.OnKorvantaEvent = [this](QObject* sender, TXMLLib* document) {
            OnKorvantaEvent(sender, document);
        };

        // If opening throws, the catch is reached directly and the connector's data is not loaded.
        connector.SetActive(true);
        LoadKorvantaConnectorDatas();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaInterface.DoActivate... ") + ExceptionMessage(e));
    }
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.DoActivate... Exit"));
}

bool TKorvantaInterface::Connected() const {
    return FKorvantaConnector && FKorvantaConnector->Connected();
}

// The fallback joins the configured address and port: with FPort at 5000 the text ends in ":5000".
// The connection reports use it too, so they still name a target while the connector is being
// dropped.
QString TKorvantaInterface::DisplayString() const {
    if (FKorvantaConnector)
        return FKorvantaConnector->DisplayString();
    return FIP.toQString() + QLatin1Char(':') + QString::number(FPort);
}

void TKorvantaInterface::LoadKorvantaConnectorDatas() {
    if (FKorvantaConnector)
        FKorvantaConnector->LoadDatas(DatabaseFolder, QStringLiteral("1"));
}

// Uses the same folder and the same key "1" as LoadKorvantaConnectorDatas; the two have to change
// together. It needs a live connector and does nothing after DoActivate(false).
void TKorvantaInterface::CheckSaveKorvantaConnectorDatas() {
    if (FKorvantaConnector)
        FKorvantaConnector->CheckSaveDatas(DatabaseFolder, QStringLiteral("1"));
}

void TKorvantaInterface::connectionReport(const char* Prefix) {
    Report(ptSocket, QLatin1String(Prefix) + DisplayString());
}

void TKorvantaInterface::DoClientSocketConnecting(QObject*) {
    connectionReport("Connecting to ");
}

void TKorvantaInterface::DoClientSocketConnect(QObject*) {
    connectionReport("Connect to ");
}

void TKorvantaInterface::DoClientSocketDisconnecting(QObject*) {
    connectionReport("Disconnecting from ");
}

// Clears the document identifier and its request identifier together, since
// CheckImportReceiveDocuments sets them as a pair.
void TKorvantaInterface::DoClientSocketDisconnect(QObject*) {
    connectionReport("Disconnect from ");
    // An answer still outstanding dies with its connection: the document is asked for again.
    AskedKorvantaDocumentID = AnsiString();
    AskedKorvantaDocumentRequestID = AnsiString();
}

// Works in two passes over the same list. The first brings the Mandanten in line with the local
// participants, matched by BSNR; the second stores local and other participants in the database
// and requires a KorvantaID. A participant skipped in one pass can still be handled by the other.
void TKorvantaInterface::DoUpdateParticipants(QObject*) {
    if (!FKorvantaConnector)
        return;
    const TKorvantaParticipants& participants = *FKorvantaConnector->KorvantaParticipants();
    TMandanten& mandanten = Mandanten();
    for (int i = 0; i < participants.Count(); ++i) {
        const TKorvantaParticipant& participant = *participants.Items(i);
        if (!participant.Local())
            continue;
        // The BSNR is the key for finding the Mandant. Without it an existing one could not be
        // recognised, and each update might add another, so the participant is left out of this
        // pass.
        if (participant.BSNR().isEmpty()) {
            Report(ptError,
                   QStringLiteral("TKorvantaInterface.OnUpdateParticipants... BSNR ist nicht belegt!"));
            continue;
        }
        // A negative index means not found and leads to a new Mandant. Two local participants with
        // the BSNR of one existing Mandant both write to it, and the values of the later one
        // remain.
        const int index = mandanten.IndexOfBSNR(participant.BSNR());
        TMandant* mandant = index >= 0 ? mandanten.Items(index) : nullptr;
        if (!mandant) {
            Report(ptWarning, QStringLiteral("Mandant ") + participant.Name().toQString() +
                                  QStringLiteral(" wird automatisch angelegt..."));
            mandant = mandanten.Add();
            mandant->SetBSNR(participant.BSNR());
        }
        const TKorvantaAddresses& addresses = *participant.Addresses();
        // Runs for found and new Mandanten alike, so each update replaces what was entered by hand
        // in these fields.
        mandant->SetKorvantaID(participant.KorvantaID());
        mandant->SetCreated(participant.Created());
        mandant->SetInstitutionsname(participant.Name());
        mandant->SetStrasse(addresses.DisplayFirstStreet());
        mandant->SetPlz(addresses.DisplayFirstZipCode());
        mandant->SetOrt(addresses.DisplayFirstCity());
        mandant->SetTelefon(addresses.DisplayFirstPhone());
        mandant->SetEMail(addresses.DisplayFirstEMail());
    }

    try {
        // Declared before the transaction on purpose of order: locals are destroyed in reverse, so
        // the transaction ends before the bracket around the database does.
        TDBEngineBracket bracket(DBEngine());
        TSQLiteAccess* store = DBEngine().SQLiteAccess();
        // One transaction: thousands of practices in one commit instead of one each. A row that
        // fails is reported by the store; the others stay.
        std::optional<TSQLiteTransaction> transaction;
        // The transaction exists only with an opened database and a store. Otherwise the loop
        // still runs and calls AddDerudi without one, and the commit check below is skipped.
        if (bracket.Opened() && store)
            transaction.emplace(store->SQLiteManager);
        for (int i = 0; i < participants.Count(); ++i) {
            const TKorvantaParticipant& participant = *participants.Items(i);
            if (participant.KorvantaID().isEmpty()) {
                Report(ptError,
                       QStringLiteral(
                           "TKorvantaInterface.OnUpdateParticipants... KorvantaID ist nicht belegt!"));
                continue;
            }
            const TKorvantaAddresses& addresses = *participant.Addresses();
            // Created anew for each participant, so no field value carries over from the one
            // before.
            TTransferDerudi derudi;
            derudi.SetKorvantaID(participant.KorvantaID());
            derudi.SetBSNR(participant.BSNR());
            derudi.SetDerudiName(participant.Name());
            derudi.SetDerudiTyp(participant.DisplayTyp());
            derudi.SetStrasse(addresses.DisplayFirstStreet());
            derudi.SetPlz(addresses.DisplayFirstZipCode());
            derudi.SetOrt(addresses.DisplayFirstCity());
            derudi.SetTelefon(addresses.DisplayFirstPhone());
            derudi.SetEmail(addresses.DisplayFirstEMail());
            derudi.SetLocal(participant.Local());
            derudi.SetFavorite(participant.Favorite());
            derudi.SetSuspended(participant.Suspended());
            derudi.SetActive(participant.Active());
            derudi.SetBlocked(participant.Blocked());
            // Deleted and blocked participants are written with their flags and not left out, so
            // the database learns of the change.
            derudi.SetDeleted(participant.Deleted());
            DBEngine().AddDerudi(&derudi);
        }
        if (transaction && !transaction->Commit())
            Report(ptError,
                   QStringLiteral("TKorvantaInterface.OnUpdateParticipants... Commit fehlgeschlagen!"));
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaInterface.OnUpdateParticipants... ") + ExceptionMessage(e));
    }
}

// Asks for one remembered document if there is one, otherwise for the list, never both in one
// call. True means that the request step was carried out; the connector's own results are not
// evaluated here.
bool TKorvantaInterface::CheckImportReceiveDocuments() {
    if (!FKorvantaConnector || !FKorvantaConnector->Active()) {
        Report(ptWarning,
               QStringLiteral(
                   "TKorvantaInterface.CheckImportReceiveDocuments... KorvantaConnector not active!"));
        return false;
    }
    if (!LastOpenKorvantaDocumentID.isEmpty()) {
        // Set before the request, so that an answer arriving during the call already finds the
        // identifier. The request identifier is emptied first and filled through the pointer,
        // which leaves no old value if the call writes none.
        AskedKorvantaDocumentID = LastOpenKorvantaDocumentID;
        AskedKorvantaDocumentRequestID = AnsiString();
        FKorvantaConnector->GetDocumentXML(this, ResponseCallback(), kc::receive, LastOpenKorvantaDocumentID,
                                           LastOpenKorvantaReceiverID, &AskedKorvantaDocumentRequestID);
        // Cleared only after the call, which still needs the document and receiver identifiers.
        // The next call then finds nothing remembered and asks for the list.
        LastOpenKorvantaDocumentID = AnsiString();
        LastOpenKorvantaSenderID = AnsiString();
        LastOpenKorvantaReceiverID = AnsiString();
    } else {
        FKorvantaConnector->GetDocumentListXML(this, ResponseCallback(), kc::receive);
    }
    return true;
}

// Returns false without a report when the connector is inactive, unlike the request for documents.
bool TKorvantaInterface::CheckImportReceiveConfirmations() {
    if (!FKorvantaConnector || !FKorvantaConnector->Active())
        return false;
    FKorvantaConnector->GetConfirmationListXML(this, ResponseCallback(), kc::receive);
    return true;
}

// False covers several cases: no document, no active connector, a refusal by the connector or an
// exception, of which only the last is reported here. True is the connector's own result; the
// server's answer comes through the callback.
bool TKorvantaInterface::SendDocument(QObject*, TTransferDocument* TransferDocument) {
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendDocument... Enter"));
    bool result = false;
    try {
        if (TransferDocument && FKorvantaConnector && FKorvantaConnector->Active()) {
            Report(ptInfoDetail, QStringLiteral("Dokument ") +
                                     TransferDocument->DocumentKorvantaID().toQString() +
                                     QStringLiteral(" wird versendet..."));
            result = FKorvantaConnector->SendDocument(this, TransferDocument->XMLData(),
                                                      TransferDocument->MessageID(), ResponseCallback());
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaInterface.SendDocument... ") + ExceptionMessage(e));
    }
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendDocument... Exit"));
    return result;
}

bool TKorvantaInterface::SendMail(QObject*, TTransferMail* TransferMail) {
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendMail... Enter"));
    bool result = false;
    try {
        if (TransferMail && FKorvantaConnector && FKorvantaConnector->Active()) {
            Report(ptInfoDetail, QStringLiteral("Mail ") + TransferMail->KorvantaID().toQString() +
                                     QStringLiteral(" wird versendet..."));
            result = FKorvantaConnector->SendMail(this, TransferMail->XMLData(), TransferMail->MessageID(),
                                                  ResponseCallback());
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaInterface.SendMail... ") + ExceptionMessage(e));
    }
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendMail... Exit"));
    return result;
}

// Takes finished XML instead of a transfer object, so the caller has to supply the matching
// MessageID itself.
bool TKorvantaInterface::SendKorvantaFormConfirmation(QObject*, const QByteArray& XMLString,
                                                      const AnsiString& MessageID) {
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendKorvantaFormConfirmation... Enter"));
    bool result = false;
    try {
        if (FKorvantaConnector && FKorvantaConnector->Active()) {
            Report(ptInfoDetail, QStringLiteral("Lesebestätigung wird versendet..."));
            result = FKorvantaConnector->SendKorvantaFormConfirmation(this, XMLString, MessageID,
                                                                      ResponseCallback());
        }
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaInterface.SendKorvantaFormConfirmation... ") + ExceptionMessage(e));
    }
    korvantaInterfaceTrace(QStringLiteral("TKorvantaInterface.SendKorvantaFormConfirmation... Exit"));
    return result;
}

// Checks that a connector exists but not that it is active, and catches nothing: an exception from
// SendXMLText reaches the caller. Note the order, since SendXMLText takes the MessageID before the
// text.
bool TKorvantaInterface::passRequest(const QByteArray& XMLString, const AnsiString& MessageID) {
    return FKorvantaConnector &&
           FKorvantaConnector->SendXMLText(this, MessageID, XMLString, ResponseCallback());
}

// The kind of request lies entirely in XMLString. This method and the six forwarding methods after
// it behave alike and do not check that the text fits their name.
bool TKorvantaInterface::CheckForeignUpdate(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

bool TKorvantaInterface::GetLocalForeignUpdate(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

bool TKorvantaInterface::DownloadLocalForeignUpdate(const QByteArray& XMLString,
                                                    const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

bool TKorvantaInterface::RegisterPatient(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

// True means that the question was passed on, not that the patient exists; the finding arrives in
// CallbackResponse.
bool TKorvantaInterface::PatientExist(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

bool TKorvantaInterface::PatientInsuranceExist(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

bool TKorvantaInterface::GetPatientParticipants(const QByteArray& XMLString, const AnsiString& MessageID) {
    return passRequest(XMLString, MessageID);
}

// Each request gets its own function object, but all lead to CallbackResponse, where requestID
// tells the answers apart. The object captures this, so it must not be called once the interface
// has been destroyed.
TOnCallBackResponse TKorvantaInterface::ResponseCallback() {
    return [this](QObject* sender, const AnsiString& requestID, TXMLLib* document) {
        CallbackResponse(sender, requestID, document);
    };
}

} // namespace korvanta
