/*
 * Builds the XML messages for patients, documents, mails, program updates and form confirmations;
 * sending them is left to the caller. A builder asks the connector for a document with the default
 * header, which also yields the message id, then adds a command node and the data that belongs to
 * it. The finished text goes into the transfer object or into an output parameter, and for most
 * messages a masked copy goes to the debug dump. Without a connector nothing is built. Standard
 * exceptions are caught in the public request builders, reported, and turned into false.
 */
#include "connection/KorvantaXMLManager.h"

#include "KorvantaAddressUtils.h"
#include "MandantenUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamableCollection.h"
#include "stream/TypeInfo.h"
#include "text/Base64Codec.h"
#include "text/DateUtils.h"
#include "transfer/TransferMail.h"
#include "update/ForeignUpdateFiles.h"
#include "xml/XMLLib.h"

#include <cmath>
#include <exception>
#include <memory>

namespace korvanta {

namespace {

// Constant-initialized, so the slot is ready before dynamic initialization of other globals runs.
// KorvantaXMLManager() reaches the instance through it.
constinit GlobalSlot<TKorvantaXMLManager> g_korvantaXMLManager;

constexpr int KorvantaBase64LineLength = 76;

void xmlManagerError(const QString& Operation, const QString& Text) {
    Report(ptError, QStringLiteral("TKorvantaXMLManager.") + Operation + QStringLiteral("... ") + Text);
}

void xmlManagerException(const QString& Operation, const std::exception& e) {
    Report(ptException,
           QStringLiteral("TKorvantaXMLManager.") + Operation + QStringLiteral("... ") + ExceptionMessage(e));
}

// The connector whose header and participant list every message uses; reported when the link is off.
TKorvantaConnector* xmlManagerConnector(const QString& Operation) {
    // Fetched anew for each message and not kept, since the connector may be null at one time and
    // present at another.
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    if (!connector)
        xmlManagerError(Operation, QStringLiteral("KorvantaConnector = nil!"));
    return connector;
}

// A request's header and its "command" with "commandtext" Command; null (reported) while the link
// is off.
std::unique_ptr<TXMLLib> xmlManagerRequest(const QString& Operation, const char* Command,
                                           AnsiString& MessageID, TXMLNode*& CommandNode) {
    // CommandNode is assigned only on success. It points into the returned document, so it must
    // not be used after that document is destroyed.
    TKorvantaConnector* connector = xmlManagerConnector(Operation);
    if (!connector)
        return nullptr;
    std::unique_ptr<TXMLLib> xml = connector->CreateDefaultXMLHeader(kc::request, MessageID);
    CommandNode = TXMLNode::Create(*xml->Root(), kc::command);
    TXMLNode::Create(*CommandNode, kc::commandtext, Command);
    return xml;
}

// The participant's address block: street, zip code, city, phone and e-mail of its first address.
void xmlManagerAddress(TXMLNode& Parent, const TKorvantaParticipant& Participant) {
    const TKorvantaAddresses& addresses = *Participant.Addresses();
    // Provider and receiver both get their address from here, so a change to these nodes alters
    // both blocks.
    TXMLNode& address = *TXMLNode::Create(Parent, kc::address);
    TXMLNode::Create(address, kc::street, addresses.DisplayFirstStreet());
    TXMLNode::Create(address, kc::zipcode, addresses.DisplayFirstZipCode());
    TXMLNode::Create(address, kc::city, addresses.DisplayFirstCity());
    TXMLNode::Create(address, kc::phone, addresses.DisplayFirstPhone());
    TXMLNode::Create(address, kc::email, addresses.DisplayFirstEMail());
}

// A published text of Object by name; empty when Object has none.
AnsiString xmlManagerText(const QObject& Object, const char* Name) {
    // Reading by name lets the confirmation builder work on forms and transfers without knowing
    // their classes. An unknown name gives an invalid QVariant, whose conversion yields a
    // default-constructed text.
    return Object.property(Name).value<AnsiString>();
}

} // namespace

QByteArray KorvantaBase64Lines(const QByteArray& Data) {
    // The buffer is uninitialized and sized beforehand, so the length calculation and the encoder
    // must be given the same line length. At 76 characters a line holds 57 bytes of data, since 57
    // / 3 * 4 = 76.
    QByteArray out(Base64EncodedLength(Data.size(), KorvantaBase64LineLength), Qt::Uninitialized);
    Base64EncodeTo(Data, out.data(), KorvantaBase64LineLength);
    return out;
}

TKorvantaXMLManager& KorvantaXMLManager() {
    return g_korvantaXMLManager.Get();
}

// Describes the sender in short form. The look-up comes before the node is created, so an unknown
// sender leaves no trace in Parent and the result is false.
bool TKorvantaXMLManager::CreateXMLOriginator(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                              const TKorvantaParticipants& Participants) {
    const TKorvantaParticipant* participant =
        Participants.ParticipantOfKorvantaID(TransferDocument.KorvantaSenderID());
    if (!participant)
        return false;
    TXMLNode& originator = *TXMLNode::Create(Parent, kc::originator);
    TXMLNode::Create(originator, kc::korvantaid, participant->KorvantaID());
    // The participant's display text is its whole Name, so a practice name ends up in this node
    // undivided.
    TXMLNode::Create(originator, kc::givenname, participant->DisplayString());
    return true;
}

// Uses the same sender as CreateXMLOriginator but adds the BSNR and the address block. Here too,
// nothing is written when the sender is not in the list.
bool TKorvantaXMLManager::CreateXMLProvider(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                            const TKorvantaParticipants& Participants) {
    const TKorvantaParticipant* participant =
        Participants.ParticipantOfKorvantaID(TransferDocument.KorvantaSenderID());
    if (!participant)
        return false;
    TXMLNode& provider = *TXMLNode::Create(Parent, kc::provider);
    TXMLNode::Create(provider, kc::korvantaid, participant->KorvantaID());
    TXMLNode::Create(provider, kc::bsnr, participant->BSNR());
    TXMLNode::Create(provider, kc::name, participant->DisplayString());
    xmlManagerAddress(provider, *participant);
    return true;
}

bool TKorvantaXMLManager::CreateXMLReceiver(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                            const TKorvantaParticipants& Participants) {
    // There are three outcomes: no receiver id gives no node, an id missing from the list gives an
    // empty receiver node, and a known id gives the full block. Only the last one returns true.
    if (TransferDocument.KorvantaReceiverID().isEmpty())
        return false;
    // Created before the look-up, unlike the originator and provider nodes, so the receiver node
    // is present even when the participant is not found.
    TXMLNode& receiver = *TXMLNode::Create(Parent, kc::receiver);
    const TKorvantaParticipant* participant =
        Participants.ParticipantOfKorvantaID(TransferDocument.KorvantaReceiverID());
    if (!participant)
        return false;
    TXMLNode::Create(receiver, kc::korvantaid, participant->KorvantaID());
    TXMLNode::Create(receiver, kc::bsnr, participant->BSNR());
    TXMLNode::Create(receiver, kc::name, participant->Name());
    xmlManagerAddress(receiver, *participant);
    return true;
}

// Shared by the registration, both existence requests and the document message, so a change to
// these nodes affects each of them. It has no exception handling of its own and relies on the
// callers' try blocks.
void TKorvantaXMLManager::CreateXMLPatient(TXMLNode& Parent, const TTransferPatient& TransferPatient) {
    TXMLNode& patient = *TXMLNode::Create(Parent, kc::patient);
    TXMLNode::Create(patient, kc::korvantaid, TransferPatient.KorvantaID());
    TXMLNode::Create(patient, kc::systemid, TransferPatient.AISID());
    // The database number is narrowed to 32 bits for the message.
    TXMLNode::Create(patient, kc::databaseid, qint32(TransferPatient.DBInc()));
    TXMLNode::Create(patient, kc::givenname, TransferPatient.Vorname());
    TXMLNode::Create(patient, kc::familyname, TransferPatient.Nachname());
    TXMLNode::Create(patient, kc::prefix, TransferPatient.Titel());
    TXMLNode::Create(patient, kc::sex, TransferPatient.Geschlecht());
    TXMLNode::CreateDateTime(patient, kc::birthday, TransferPatient.Geburtsdatum());
    TXMLNode& address = *TXMLNode::Create(patient, kc::address);
    TXMLNode::Create(address, kc::street, TransferPatient.Strasse());
    TXMLNode::Create(address, kc::zipcode, TransferPatient.Plz());
    TXMLNode::Create(address, kc::city, TransferPatient.Ort());
    TXMLNode::Create(address, kc::phone, TransferPatient.Telefon());

    const TTransferInsuranceList& insurances = *TransferPatient.TransferInsuranceList();
    // A patient without insurances gets no insurance list at all, whereas the network and mail
    // attachment lists are written with a count of 0.
    if (insurances.Count() == 0)
        return;
    TXMLNode& list = *TXMLNode::Create(patient, kc::insurancelist);
    list.Attributes().SetAsInteger(kc::count, qint32(insurances.Count()), true);
    for (int i = 0; i < insurances.Count(); ++i) {
        const TTransferInsuranceItem& item = *insurances.Items(i);
        TXMLNode& insurance = *TXMLNode::Create(list, kc::insurance);
        TXMLNode::Create(insurance, kc::givenname, item.Vorname());
        TXMLNode::Create(insurance, kc::familyname, item.Nachname());
        // Title and prefix are separate here: Titel goes to the title node and Zusatz to the
        // prefix node. In the patient block above, Titel goes to the prefix node instead.
        TXMLNode::Create(insurance, kc::title, item.Titel());
        TXMLNode::Create(insurance, kc::prefix, item.Zusatz());
        TXMLNode::CreateDateTime(insurance, kc::birthday, item.Geburtsdatum());
        // Street, zip code and city sit directly under the insurance node, without the address
        // node that the patient has.
        TXMLNode::Create(insurance, kc::street, item.Strasse());
        TXMLNode::Create(insurance, kc::zipcode, item.Plz());
        TXMLNode::Create(insurance, kc::city, item.Ort());
        TXMLNode::Create(insurance, kc::insurancename, item.KassenName());
        TXMLNode::Create(insurance, kc::insuranceid, item.IK());
        TXMLNode::Create(insurance, kc::policynumber, item.Versichertennummer());
        TXMLNode::Create(insurance, kc::insurancestate, item.VersichertenStatus());
        TXMLNode::Create(insurance, kc::insurancestateextended, item.Statusergaenzung());
        TXMLNode::Create(insurance, kc::insurancevalidated, item.BisDatumderGueltigkeit());
        TXMLNode::Create(insurance, kc::insurancelastreadvalues, item.KVKEinlesedatum());
    }
}

// Asks for the patient to be registered in the networks of the default Mandant's participant. True
// requires at least one network in the request; the caller should not take a filled MessageID as a
// sign of success, because it is assigned before the later checks.
bool TKorvantaXMLManager::CreateXMLRegisterPatient(TTransferPatient* TransferPatient, AnsiString& MessageID) {
    const QString operation = QStringLiteral("CreateXMLRegisterPatient");
    if (!TransferPatient)
        return false;
    try {
        TKorvantaConnector* connector = xmlManagerConnector(operation);
        if (!connector)
            return false;
        const std::unique_ptr<TXMLLib> xml = connector->CreateDefaultXMLHeader(kc::request, MessageID);
        TXMLNode& root = *xml->Root();
        TXMLNode& command = *TXMLNode::Create(root, kc::command);
        TXMLNode::Create(command, kc::commandtext, kc::registerpatient);
        TXMLNode::Create(command, kc::patientid, TransferPatient->KorvantaID());
        CreateXMLPatient(root, *TransferPatient);

        // Two look-ups in a row: the default KorvantaID leads to the Mandant, and its id leads to
        // the entry in the connector's list, which holds the network memberships. Either one can
        // be missing.
        const TMandant* mandant = Mandanten().MandantOfKorvantaID(Mandanten().DefaultKorvantaID());
        const TKorvantaParticipant* participant =
            mandant ? connector->KorvantaParticipants()->ParticipantOfKorvantaID(mandant->KorvantaID())
                    : nullptr;
        if (!participant) {
            // The text names the look-up that failed. The document built so far goes to the debug
            // dump only; the patient's XML data stays as it was.
            xmlManagerError(operation, mandant ? QStringLiteral("KorvantaParticipant = nil!")
                                               : QStringLiteral("Mandant = nil!"));
            SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("KorvantaXMLManager.CreateXMLRegisterPatient"));
            return false;
        }
        TXMLNode& participantNode = *TXMLNode::Create(root, kc::participant);
        TXMLNode::Create(participantNode, kc::korvantaid, mandant->KorvantaID());
        TXMLNode& networks = *TXMLNode::Create(participantNode, kc::networklist);
        // The full time is written as the entry date, while the exit dates are compared with the
        // start of the day. A clock value of 45000.6 gives 45000 for today.
        const double now = ToDateTime(Clock().Now());
        const double today = std::floor(now);
        const TKorvantaNetworkItems& items = *participant->NetworkItems();
        qint32 written = 0;
        for (int i = 0; i < items.Count(); ++i) {
            const TKorvantaNetworkItem& item = *items.Items(i);
            // Only checked networks that have not been left are taken. An exit date below 1 counts
            // as not set. With today at 45000, an exit date of 45000 is skipped, while 45001 is
            // still taken.
            if (!item.Checked() || (item.ExitDate() >= 1 && item.ExitDate() <= today))
                continue;
            TXMLNode& network = *TXMLNode::Create(networks, kc::network);
            TXMLNode::Create(network, kc::korvantaid, item.KorvantaID());
            // The dates describe the patient's new membership, not the participant's own: it
            // starts now, has no exit date and is active.
            TXMLNode::CreateDateTime(network, kc::enterdate, now);
            TXMLNode::CreateDateTime(network, kc::exitdate, 0.0);
            TXMLNode::Create(network, kc::active, true);
            ++written;
        }
        // The count can only be set after the loop, because skipped networks must not be included.
        // Three items with one skipped give 2.
        networks.Attributes().SetAsInteger(kc::count, written, true);
        // Stored even when no network was written, so the patient may hold new XML data although
        // the result is false.
        TransferPatient->SetXMLData(xml->ToString());
        SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("KorvantaXMLManager.CreateXMLRegisterPatient"));
        return written > 0;
    } catch (const std::exception& e) {
        xmlManagerException(operation, e);
        return false;
    }
}

// Common body of the three patient requests below. Command chooses both the command text and the
// layout, Operation appears in error reports, and Description names the debug dump.
bool TKorvantaXMLManager::patientRequest(TTransferPatient* TransferPatient, AnsiString& MessageID,
                                         const char* Command, const QString& Operation,
                                         const QString& Description) {
    if (!TransferPatient)
        return false;
    try {
        TXMLNode* commandNode = nullptr;
        const std::unique_ptr<TXMLLib> xml = xmlManagerRequest(Operation, Command, MessageID, commandNode);
        if (!xml)
            return false;
        TXMLNode& root = *xml->Root();
        TXMLNode& command = *commandNode;
        // Compares the characters, not the pointers. The participants request only needs the
        // patient's id, placed in a patient node; the other commands carry the id in the command
        // node and the complete patient block under the root.
        if (qstrcmp(Command, kc::patientparticipants) == 0) {
            TXMLNode& patient = *TXMLNode::Create(root, kc::patient);
            TXMLNode::Create(patient, kc::korvantaid, TransferPatient->KorvantaID());
        } else {
            TXMLNode::Create(command, kc::patientid, TransferPatient->KorvantaID());
            CreateXMLPatient(root, *TransferPatient);
        }
        // The request is kept in the patient object, where it replaces the XML data of an earlier
        // request. An exception before this point leaves the old data in place.
        TransferPatient->SetXMLData(xml->ToString());
        SaveMaskedXMLDebugFile(xml.get(), Description);
        return true;
    } catch (const std::exception& e) {
        xmlManagerException(Operation, e);
        return false;
    }
}

// The report name and the dump name differ here, so a search in the debug files needs the shorter
// "CreateXMLPatientExist".
bool TKorvantaXMLManager::CreateXMLPatientExistOverKorvantaID(TTransferPatient* TransferPatient,
                                                              AnsiString& MessageID) {
    return patientRequest(TransferPatient, MessageID, kc::patientexist,
                          QStringLiteral("CreateXMLPatientExistOverKorvantaID"),
                          QStringLiteral("KorvantaXMLManager.CreateXMLPatientExist"));
}

// Sends the same data as the request by KorvantaID; only the command text differs. The insurances
// travel inside the patient block, provided the patient has some.
bool TKorvantaXMLManager::CreateXMLPatientExistOverInsurance(TTransferPatient* TransferPatient,
                                                             AnsiString& MessageID) {
    return patientRequest(TransferPatient, MessageID, kc::patientinsuranceexist,
                          QStringLiteral("CreateXMLPatientExistOverInsurance"),
                          QStringLiteral("KorvantaXMLManager.CreateXMLPatientExistOverInsurance"));
}

// The one caller that takes the short layout in patientRequest, without names, address or
// insurances.
bool TKorvantaXMLManager::CreateXMLGetPatientParticipants(TTransferPatient* TransferPatient,
                                                          AnsiString& MessageID) {
    return patientRequest(TransferPatient, MessageID, kc::patientparticipants,
                          QStringLiteral("CreateXMLGetPatientParticipants"),
                          QStringLiteral("KorvantaXMLManager.CreateXMLPatientParticipants"));
}

// Builds the message for one document with its file embedded. On success the transfer document
// holds the message id, the new document id and the XML text.
bool TKorvantaXMLManager::CreateXMLDocument(TTransferDocument* TransferDocument) {
    const QString operation = QStringLiteral("CreateXMLDocument");
    if (!TransferDocument)
        return false;
    try {
        TKorvantaConnector* connector = xmlManagerConnector(operation);
        if (!connector)
            return false;
        TTransferDocument& d = *TransferDocument;
        AnsiString messageID;
        const std::unique_ptr<TXMLLib> xml = connector->CreateDefaultXMLHeader(kc::request, messageID);
        // A new id is created on each call, so building the same document twice gives two
        // different ids. It is used in the command, the header and the attachment, and is finally
        // stored in the transfer document; these places must agree.
        const AnsiString documentID = TKorvantaConnector::CreateKorvantaDocumentID();
        // The sender, receiver and patient objects must exist, because they are dereferenced
        // without a test and the catch block below does not cover a null pointer.
        const AnsiString senderID = d.SenderDerudi()->KorvantaID();
        const AnsiString receiverID = d.ReceiverDerudi()->KorvantaID();
        const AnsiString patientID = d.TransferPatient()->KorvantaID();
        TXMLNode& root = *xml->Root();
        TXMLNode& command = *TXMLNode::Create(root, kc::command);
        TXMLNode::Create(command, kc::commandtext, kc::senddocument);
        // The ids are written here and again in the document header, from the same local values,
        // so that both places match.
        TXMLNode::Create(command, kc::senderid, senderID);
        TXMLNode::Create(command, kc::receiverid, receiverID);
        TXMLNode::Create(command, kc::patientid, patientID);
        TXMLNode::Create(command, kc::documentid, documentID);

        TXMLNode& document = *TXMLNode::Create(root, kc::document);
        TXMLNode::Create(document, kc::createmode, kc::manual);
        TXMLNode& header = *TXMLNode::Create(document, kc::header);
        TXMLNode::Create(header, kc::documentid, documentID);
        TXMLNode::Create(header, kc::documenttype, kc::XML);
        TXMLNode::Create(header, kc::senderid, senderID);
        TXMLNode::Create(header, kc::receiverid, receiverID);
        TXMLNode::Create(header, kc::patientid, patientID);
        TXMLNode::Create(header, kc::confirmationid, d.ConfirmationID());
        // A block whose participant is unknown is left out (the receiver stays empty).
        const TKorvantaParticipants& participants = *connector->KorvantaParticipants();
        // The results are ignored on purpose of the layout: a missing block does not stop the
        // message. The blocks look up KorvantaSenderID and KorvantaReceiverID of the document,
        // while the ids above come from its sender and receiver objects.
        CreateXMLOriginator(header, d, participants);
        CreateXMLProvider(header, d, participants);
        CreateXMLReceiver(header, d, participants);
        CreateXMLPatient(header, *d.TransferPatient());

        TXMLNode& body = *TXMLNode::Create(document, kc::body);
        // The file extension alone decides the content type, without regard to case: "a.MFM" is
        // sent as "Korvanta-Formular", "a.pdf" as "Befund".
        const bool form = ExtractFileExtNoDot(d.DocumentFileName().toQString())
                              .compare(QLatin1String("mfm"), Qt::CaseInsensitive) == 0;
        TXMLNode::Create(body, kc::contenttype, form ? "Korvanta-Formular" : "Befund");
        TXMLNode::Create(body, kc::displaytext, d.DokumentenBezeichnungReceiver());
        TXMLNode& attachments = *TXMLNode::Create(body, kc::attachmentlist);
        // Fixed at 1, because a document message carries exactly one file, whose attachment id is
        // the document id itself.
        attachments.Attributes().SetAsInteger(kc::count, 1, true);
        TXMLNode& attachment = *TXMLNode::Create(attachments, kc::attachment);
        TXMLNode::Create(attachment, kc::id, documentID);
        TXMLNode::Create(attachment, kc::filename, d.DocumentFileName());
        TXMLNode::Create(attachment, kc::extension, d.DocumentFileExtension());
        TXMLNode::CreateDateTime(attachment, kc::datetime, d.DocumentDateTime());
        // This is the size the transfer document reports for its file, narrowed to 32 bits, not
        // the length of the longer Base64 text in the content node.
        TXMLNode::Create(attachment, kc::size, qint32(d.DocumentFileSize()));
        TXMLNode::Create(attachment, kc::content,
                         AnsiString::fromBytes(KorvantaBase64Lines(d.DocumentData())));

        // The text is produced before the transfer document is touched. If building fails, the
        // document keeps its earlier ids and XML data and does not end up with a mixture.
        const QByteArray text = xml->ToString();
        d.SetMessageID(messageID);
        d.SetDocumentKorvantaID(documentID);
        d.SetXMLData(text);
        SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("KorvantaXMLManager.CreateXMLDocument"));
        return true;
    } catch (const std::exception& e) {
        xmlManagerException(operation, e);
        return false;
    }
}

// Works like CreateXMLDocument, but takes the ids from the mail as they are and does not consult
// the participant list, so there are no originator, provider or receiver blocks.
bool TKorvantaXMLManager::CreateXMLMail(TTransferMail* TransferMail) {
    if (!TransferMail)
        return false;
    try {
        TKorvantaConnector* connector = xmlManagerConnector(QStringLiteral("CreateXMLMail"));
        if (!connector)
            return false;
        TTransferMail& m = *TransferMail;
        AnsiString messageID;
        const std::unique_ptr<TXMLLib> xml = connector->CreateDefaultXMLHeader(kc::request, messageID);
        // Serves as the mail's id: it appears in the command and the header, and is stored as the
        // mail's KorvantaID at the end.
        const AnsiString documentID = TKorvantaConnector::CreateKorvantaDocumentID();
        TXMLNode& root = *xml->Root();
        TXMLNode& command = *TXMLNode::Create(root, kc::command);
        TXMLNode::Create(command, kc::commandtext, kc::sendmail);
        TXMLNode::Create(command, kc::senderid, m.SenderID());
        // The receivers are passed on as one text, in the form the mail holds it, and the header
        // repeats the same text.
        TXMLNode::Create(command, kc::receiverids, m.ReceiverIDs());
        TXMLNode::Create(command, kc::documentid, documentID);
        TXMLNode::Create(command, kc::subject, m.Subject());

        TXMLNode& mail = *TXMLNode::Create(root, kc::mail);
        TXMLNode::Create(mail, kc::createmode, kc::manual);
        TXMLNode::Create(mail, kc::binarytype, AnsiString(KorvantaBinaryTypeToText(m.BinaryType())));
        TXMLNode& header = *TXMLNode::Create(mail, kc::header);
        TXMLNode::Create(header, kc::documentid, documentID);
        TXMLNode::Create(header, kc::documenttype, kc::XML);
        TXMLNode::Create(header, kc::senderid, m.SenderID());
        TXMLNode::Create(header, kc::receiverids, m.ReceiverIDs());
        TXMLNode::Create(header, kc::confirmationid, m.ConfirmationID());
        TXMLNode::Create(header, kc::subject, m.Subject());
        TXMLNode& body = *TXMLNode::Create(mail, kc::body);
        // The body is encoded from its raw bytes, so its line breaks and special characters cannot
        // disturb the XML.
        TXMLNode::Create(body, kc::content, AnsiString::fromBytes(KorvantaBase64Lines(m.Body().bytes())));
        const TTransferAttachments& attachments = *m.TransferAttachments();
        TXMLNode& list = *TXMLNode::Create(mail, kc::attachmentlist);
        // The list node is written for a mail without attachments too, with a count of 0.
        list.Attributes().SetAsInteger(kc::count, qint32(attachments.Count()), true);
        for (int i = 0; i < attachments.Count(); ++i) {
            const TTransferAttachment& a = *attachments.GetItem(i);
            TXMLNode& attachment = *TXMLNode::Create(list, kc::attachment);
            // Each attachment brings its own id, unlike the single attachment of a document
            // message, which reuses the document id.
            TXMLNode::Create(attachment, kc::id, a.KorvantaID());
            TXMLNode::Create(attachment, kc::filename, a.FileName());
            // Derived from the file name, so "scan.pdf" gives "pdf"; the document message reads a
            // separate field for this.
            TXMLNode::Create(attachment, kc::extension,
                             AnsiString(ExtractFileExtNoDot(a.FileName().toQString())));
            TXMLNode::CreateDateTime(attachment, kc::datetime, a.FileDateTime());
            TXMLNode::Create(attachment, kc::size, qint32(a.FileSize()));
            TXMLNode::Create(attachment, kc::content, AnsiString::fromBytes(KorvantaBase64Lines(a.Data())));
        }

        const QByteArray text = xml->ToString();
        // Assigned together at the end for the same reason as in CreateXMLDocument: an exception
        // while building leaves the mail unchanged.
        m.SetMessageID(messageID);
        m.SetKorvantaID(documentID);
        m.SetXMLData(text);
        SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("KorvantaXMLManager.CreateXMLMail"));
        return true;
    } catch (const std::exception& e) {
        // The original's report name, misspelt as it is.
        xmlManagerException(QStringLiteral("CreateXMLMMail"), e);
        return false;
    }
}

// Common body of the three update requests below. There is no transfer object here, so the text is
// returned in XMLString, which is empty whenever the result is false.
bool TKorvantaXMLManager::foreignUpdateRequest(const char* Command, const QString& Operation,
                                               const QString& Description, AnsiString& MessageID,
                                               QByteArray& XMLString, bool WithFileList) {
    // Cleared before anything can fail, so a caller's text from an earlier request cannot be
    // mistaken for this one.
    XMLString.clear();
    try {
        TXMLNode* command = nullptr;
        const std::unique_ptr<TXMLLib> xml = xmlManagerRequest(Operation, Command, MessageID, command);
        if (!xml)
            return false;
        TXMLNode& root = *xml->Root();
        TXMLNode::Create(*command, kc::updatefoldername, TForeignUpdateFiles::UpdateFolderName);
        // Only the check request lists the files; the other two send just the folder name in the
        // command.
        if (WithFileList) {
            const auto files = TForeignUpdateFiles::Files();
            const QString programFolder = KorvantaInterface().ProgramFolder;
            TXMLNode& list = *TXMLNode::Create(root, kc::updatefilelist);
            // The count is the size of the whole table, which holds because the loop below skips
            // no entry.
            list.Attributes().SetAsInteger(kc::count, qint32(files.size()), true);
            for (const TForeignUpdateFiles::TFile& file : files) {
                TXMLNode& node = *TXMLNode::Create(list, kc::updatefile);
                TXMLNode::Create(node, kc::extension, file.Extension);
                TXMLNode::Create(node, kc::filename, file.FileName);
                TXMLNode::Create(node, kc::targetfolder, file.TargetFolder);
                // The date comes from the file on disk below the program folder, not from the
                // table, so it describes the copy present when the request is built.
                TXMLNode::CreateDateTime(
                    node, kc::datetime,
                    GetFileDateTime(programFolder + QLatin1Char('/') +
                                    TForeignUpdateFiles::LocalPath(QLatin1String(file.LocalFile))));
            }
        }
        XMLString = xml->ToString();
        // An empty Description switches the debug dump off, which the download request makes use
        // of.
        if (!Description.isEmpty())
            SaveMaskedXMLDebugFile(xml.get(), Description);
        return true;
    } catch (const std::exception& e) {
        xmlManagerException(Operation, e);
        // Cleared again because the exception may come from the debug dump, after the text was
        // already assigned.
        XMLString.clear();
        return false;
    }
}

bool TKorvantaXMLManager::CreateXMLCheckForeignUpdate(AnsiString& MessageID, QByteArray& XMLString) {
    Report(ptInfo, QStringLiteral("Updateanfrage..."));
    if (Logger().Active())
        Logger().WriteWithLevel(QStringLiteral("TKorvantaXMLManager.CreateXMLCheckForeignUpdate... Enter"));
    // Exceptions derived from std::exception are handled inside the call, so the Exit line below
    // is logged for such failures too.
    const bool result = foreignUpdateRequest(
        kc::checkforeignupdates, QStringLiteral("CreateXMLCheckForeignUpdate"),
        QStringLiteral("KorvantaXMLManager.CreateXMLCheckForeignUpdate"), MessageID, XMLString, true);
    if (Logger().Active())
        Logger().WriteWithLevel(QStringLiteral("TKorvantaXMLManager.CreateXMLCheckForeignUpdate... Exit"));
    return result;
}

// Unlike the check request, this one writes no Enter and Exit lines to the log and sends no file
// dates.
bool TKorvantaXMLManager::CreateXMLGetForeignUpdate(AnsiString& MessageID, QByteArray& XMLString) {
    return foreignUpdateRequest(kc::getforeignupdates, QStringLiteral("CreateXMLGetForeignUpdate"),
                                QStringLiteral("KorvantaXMLManager.CreateXMLGetForeignUpdate"), MessageID,
                                XMLString, false);
}

bool TKorvantaXMLManager::CreateXMLDownloadForeignUpdate(AnsiString& MessageID, QByteArray& XMLString) {
    // The empty QString stands in the place of the dump name, so this request leaves no debug
    // file, while failures are still reported under the operation name.
    return foreignUpdateRequest(kc::downloadforeignupdates, QStringLiteral("CreateXMLDownloadForeignUpdate"),
                                QString(), MessageID, XMLString, false);
}

// Builds the confirmation for one transfer of a received form. The form is read through its
// published properties, so a renamed property would not break the build but would leave its node
// without a value.
bool TKorvantaXMLManager::CreateXMLKorvantaFormConfirmation(const QObject* KorvantaForm, int TransferIndex,
                                                            AnsiString& MessageID, QByteArray& XMLString) {
    const QString operation = QStringLiteral("CreateXMLKorvantaFormConfirmation");
    XMLString.clear();
    if (!KorvantaForm)
        return false;
    try {
        // A form without this property, or with one that is not a sortable collection, ends up
        // with a null list and is reported with the same message as a bad index.
        const TPropInfo* info = FindPropInfo(KorvantaForm->metaObject(), u"KorvantaFormTransfers");
        const auto* transfers =
            info ? qobject_cast<TSortableCollection*>(GetObjectProp(KorvantaForm, *info)) : nullptr;
        // Valid indexes run from 0 to Count() - 1, so an empty list rejects every index. The null
        // test must come first, because Count() is called on the list.
        if (!transfers || TransferIndex < 0 || TransferIndex >= transfers->Count()) {
            xmlManagerError(operation, QStringLiteral("TransferIndex out of range!"));
            return false;
        }
        const QObject& transfer = *transfers->Items(TransferIndex);
        TKorvantaConnector* connector = xmlManagerConnector(operation);
        if (!connector)
            return false;
        // The header is created with the command kind, whereas the other messages in this class
        // use the request kind.
        const std::unique_ptr<TXMLLib> xml = connector->CreateDefaultXMLHeader(kc::command, MessageID);
        TXMLNode& command = *TXMLNode::Create(*xml->Root(), kc::command);
        TXMLNode::Create(command, kc::commandtext, kc::sendconfirmation);
        // Sender and receiver are swapped because the confirmation travels back: for a transfer
        // from A to B, the sender id is B and the receiver id is A.
        TXMLNode::Create(command, kc::senderid, xmlManagerText(transfer, "ReceiverID"));
        TXMLNode::Create(command, kc::receiverid, xmlManagerText(transfer, "SenderID"));
        // The remaining values describe the form itself, except the confirmation id, which belongs
        // to the chosen transfer and can differ between transfers of one form.
        TXMLNode::Create(command, kc::formid, xmlManagerText(*KorvantaForm, "FormID"));
        TXMLNode::Create(command, kc::korvantaformid, xmlManagerText(*KorvantaForm, "KorvantaID"));
        TXMLNode::Create(command, kc::confirmationid, xmlManagerText(transfer, "ConfirmationID"));
        TXMLNode::Create(command, kc::patientid, xmlManagerText(*KorvantaForm, "PatientID"));
        TXMLNode::Create(command, kc::ownerid, xmlManagerText(*KorvantaForm, "OwnerID"));
        TXMLNode::Create(command, kc::receivedfromid, xmlManagerText(*KorvantaForm, "ReceivedFromID"));
        TXMLNode::Create(command, kc::korvantaformidfromsender,
                         xmlManagerText(*KorvantaForm, "KorvantaFormIDFromSender"));
        XMLString = xml->ToString();
        SaveMaskedXMLDebugFile(xml.get(),
                               QStringLiteral("KorvantaXMLManager.CreateXMLKorvantaFormConfirmation"));
        return true;
    } catch (const std::exception& e) {
        xmlManagerException(operation, e);
        // Keeps the rule that false comes with an empty text, even if the failure happened after
        // the assignment above.
        XMLString.clear();
        return false;
    }
}

} // namespace korvanta
