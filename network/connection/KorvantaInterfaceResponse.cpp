// The answer dispatcher of the network interface: every answer to the interface's requests.
#include "connection/KorvantaInterface.h"

#include "DBEngine.h"
#include "KorvantaAddressUtils.h"
#include "MandantenUtils.h"
#include "TransferDocument.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/Base64Codec.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "transfer/ArchivManager.h"
#include "xml/XMLLib.h"

#include <exception>

namespace korvanta {

namespace {

// How much of an answer that nobody evaluates reaches the report.
constexpr int KorvantaUnevaluatedAnswerChars = 2048;

AnsiString responseText(const TXMLNode& Node, const char* Name) {
    return Node.Nodes().TryGetNodeVAttrStringEx(Name);
}

bool responseIs(const AnsiString& Text, const char* Word) {
    return SameTextA(Text, AnsiString(Word));
}

// The elements named Item of Parent's list element List up to its count, never past those present;
// false without the list or its count.
bool responseListItems(const TXMLNode& Parent, const char* List, const char* Item,
                       QList<const TXMLNode*>& Items, qint32* Count = nullptr) {
    // The list element and its announced count come from one lookup. A list without a count
    // attribute is therefore treated like a missing list, and Items stays as the caller passed it.
    TXMLNode* list = nullptr;
    qint32 count = 0;
    if (!Parent.Nodes().FindNodeAndCountAttribute(List, list, count))
        return false;
    // Callers get the announced count, which may differ from the number of items found.
    // receiveDocument needs it to tell an announced zero from a list whose elements are missing.
    if (Count)
        *Count = count;
    // The shorter of count and the elements present decides: a count of 5 with three elements
    // gives three items, a count of 2 with three elements gives two. A count of zero or below adds
    // nothing and still returns true.
    for (int i = 0; i < count; ++i) {
        const TXMLNode* item = list->Nodes().GetNode(Item, i);
        if (!item)
            break;
        // Items holds pointers into the XML tree, so they are valid only while the answer's
        // TXMLLib lives. New items are appended and the list is not cleared first, so a caller
        // that loops must pass a fresh one each time.
        Items.append(item);
    }
    return true;
}

// A practice of the network as the document's sender or receiver: from the participant list, with
// the tenant number of its BSNR.
bool responseFillDerudi(TTransferDerudi& Derudi, const AnsiString& KorvantaID,
                        const TKorvantaConnector* Connector) {
    // A missing connector counts like an unknown id. In both cases Derudi is left untouched and
    // the result is false, which the caller reports before going on with the document.
    const TKorvantaParticipant* participant =
        Connector ? Connector->KorvantaParticipants()->ParticipantOfKorvantaID(KorvantaID) : nullptr;
    if (!participant)
        return false;
    const TKorvantaAddresses& addresses = *participant->Addresses();
    Derudi.SetKorvantaID(KorvantaID);
    Derudi.SetBSNR(participant->BSNR());
    Derudi.SetMandantenNummer(Mandanten().MandantenNummerOfBSNR(participant->BSNR()));
    Derudi.SetDerudiName(participant->Name());
    Derudi.SetDerudiTyp(participant->DisplayTyp());
    Derudi.SetStrasse(addresses.DisplayFirstStreet());
    Derudi.SetPlz(addresses.DisplayFirstZipCode());
    Derudi.SetOrt(addresses.DisplayFirstCity());
    return true;
}

void responseFillPatient(TTransferPatient& Patient, const TXMLNode& Node) {
    const TXMLNodeList& p = Node.Nodes();
    Patient.SetKorvantaID(p.TryGetNodeVAttrStringEx(kc::korvantaid));
    Patient.SetRemoteAISID(p.TryGetNodeVAttrStringEx(kc::systemid));
    Patient.SetVorname(p.TryGetNodeVAttrStringEx(kc::givenname));
    Patient.SetNachname(p.TryGetNodeVAttrStringEx(kc::familyname));
    Patient.SetTitel(p.TryGetNodeVAttrStringEx(kc::prefix));
    Patient.SetGeschlecht(p.TryGetNodeVAttrStringEx(kc::sex));
    Patient.SetGeburtsdatum(p.TryGetNodeVAttrDateTimeEx(kc::birthday));
    // The pointer is kept beyond this block because the insurance fallback further down reads the
    // same element. Without an address element the four address fields are not set at all.
    const TXMLNode* address = p.GetNode(kc::address);
    if (address) {
        Patient.SetStrasse(responseText(*address, kc::street));
        Patient.SetPlz(responseText(*address, kc::zipcode));
        Patient.SetOrt(responseText(*address, kc::city));
        Patient.SetTelefon(responseText(*address, kc::phone));
    }
    // Insurance as the sending side writes it; else what an older sender put into the address.
    QList<const TXMLNode*> insurances;
    // The mere presence of a counted list decides, not its content. A list with count 0 takes this
    // branch and adds no insurance, even when the address carries insurance fields.
    if (responseListItems(Node, kc::insurancelist, kc::insurance, insurances)) {
        for (const TXMLNode* node : std::as_const(insurances)) {
            TTransferInsuranceItem& i = *Patient.TransferInsuranceList()->Add();
            i.SetVorname(responseText(*node, kc::givenname));
            i.SetNachname(responseText(*node, kc::familyname));
            // Inside an insurance item the title has its own element and the prefix goes to
            // Zusatz. For the patient above it is the prefix element that fills Titel, so the two
            // mappings must not be merged.
            i.SetTitel(responseText(*node, kc::title));
            i.SetZusatz(responseText(*node, kc::prefix));
            i.SetGeburtsdatum(node->Nodes().TryGetNodeVAttrDateTimeEx(kc::birthday));
            i.SetStrasse(responseText(*node, kc::street));
            i.SetPlz(responseText(*node, kc::zipcode));
            i.SetOrt(responseText(*node, kc::city));
            i.SetKassenName(responseText(*node, kc::insurancename));
            i.SetIK(responseText(*node, kc::insuranceid));
            i.SetVersichertennummer(responseText(*node, kc::policynumber));
            i.SetVersichertenStatus(responseText(*node, kc::insurancestate));
            i.SetStatusergaenzung(responseText(*node, kc::insurancestateextended));
            i.SetBisDatumderGueltigkeit(responseText(*node, kc::insurancevalidated));
            i.SetKVKEinlesedatum(responseText(*node, kc::insurancelastreadvalues));
        }
    } else if (address) {
        // One item is added whenever the address exists, whether or not its insurance elements are
        // filled. Only name, IK and policy number can be taken from this form.
        TTransferInsuranceItem& i = *Patient.TransferInsuranceList()->Add();
        i.SetKassenName(responseText(*address, kc::insurancename));
        i.SetIK(responseText(*address, kc::insuranceid));
        i.SetVersichertennummer(responseText(*address, kc::policynumber));
    }
}

void responseFillNetworks(TTransferNetworks& Networks, const QList<const TXMLNode*>& Items) {
    // Earlier entries are dropped first, so afterwards the list mirrors exactly the elements of
    // this answer. It serves both the patient's own networks and those of each participant.
    Networks.Clear();
    for (const TXMLNode* node : Items) {
        TTransferNetwork& n = *Networks.Add();
        n.SetKorvantaID(responseText(*node, kc::korvantaid));
        n.SetEnterDateTime(node->Nodes().TryGetNodeVAttrDateTimeEx(kc::enterdate));
        n.SetExitDateTime(node->Nodes().TryGetNodeVAttrDateTimeEx(kc::exitdate));
        n.SetActive(node->Nodes().TryGetNodeVAttrBoolEx(kc::active));
    }
}

} // namespace

// Checks an answer from the outside in before any handler sees it: first the bookkeeping of the
// document request, then the error of the whole message, the Response element, its own error and
// its acknowledgement. Only then does the command text choose the handler. The handlers rely on
// this and use XMLLib and its root without testing them again.
void TKorvantaInterface::CallbackResponse(QObject*, const AnsiString& RequestID, TXMLLib* XMLLib) {
    if (!XMLLib || !XMLLib->Root())
        return;
    // The handlers and the callbacks they invoke run inside this block. A std::exception from an
    // import or from the store therefore ends as a report, and the steps after it, such as
    // changing the state on the server, do not happen.
    try {
        SaveMaskedXMLDebugFile(XMLLib, QStringLiteral("TKorvantaInterface.CallbackResponse"));
        // A document counts as asked for once the answer to its request is here, whatever it says;
        // until then a list names it again.
        if (!AskedKorvantaDocumentRequestID.isEmpty() &&
            SameTextA(RequestID, AskedKorvantaDocumentRequestID)) {
            // The id is entered before the error checks below, so an answer that carries an error
            // also keeps documentList from choosing this document again. The contains test keeps
            // each id in the list once.
            if (!LastOpenKorvantaDocumentIDStringList.contains(AskedKorvantaDocumentID.toQString()))
                LastOpenKorvantaDocumentIDStringList.append(AskedKorvantaDocumentID.toQString());
            // Both values are emptied together to mean that no document request is open. The
            // isEmpty test above depends on it: without it an answer with an empty request id
            // could match the idle state.
            AskedKorvantaDocumentID = AnsiString();
            AskedKorvantaDocumentRequestID = AnsiString();
        }
        const TXMLNodeList& root = XMLLib->Root()->Nodes();
        qint32 rootError = 0;
        // An error at the root ends the evaluation but leaves the LastOpen values alone, unlike
        // the error inside the Response element further down.
        if (root.TryGetNodeVAttrInteger(kc::errorcode, rootError) && rootError != 0) {
            Report(ptException, QStringLiteral("Fehler beim Anfordern von Korvanta-Daten... ") +
                                    root.TryGetNodeVAttrStringEx(kc::errortext).toQString());
            return;
        }
        // A missing command is not an error at this point. The text just stays empty, and the
        // Response element is still checked for errors and acknowledgement.
        AnsiString command;
        if (const TXMLNode* commandNode = root.GetNode(kc::command))
            command = commandNode->Nodes().TryGetNodeVAttrStringEx(kc::commandtext);
        const TXMLNode* response = root.GetNode(kc::response);
        if (!response) {
            Report(ptError,
                   QStringLiteral("TKorvantaInterface.CallbackResponse... Nachricht von Korvanta enthält "
                                  "kein Element Response!"));
            return;
        }
        if (response->Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode) != 0) {
            Report(ptError, QStringLiteral("Fehlermeldung von Korvanta: ") +
                                response->Nodes().TryGetNodeVAttrStringEx(kc::errortext).toQString());
            // Forgetting the chosen document makes the next step of the document timer ask for a
            // new list instead of fetching it. This happens for an error answer to any command,
            // not only to document requests.
            LastOpenKorvantaDocumentID = AnsiString();
            LastOpenKorvantaSenderID = AnsiString();
            LastOpenKorvantaReceiverID = AnsiString();
            return;
        }
        bool acknowledged = false;
        // A missing acknowledgement is treated like a negative one: the answer is dropped without
        // a report and no handler runs.
        if (!response->Nodes().TryGetNodeVAttrBool(kc::acknowledge, acknowledged) || !acknowledged)
            return;

        const QString name = command.toQString();
        const auto is = [&command](const char* text) { return SameTextA(command, AnsiString(text)); };
        if (is(kc::getdocumentlist))
            documentList(*XMLLib->Root());
        else if (is(kc::getdocument))
            receiveDocument(*XMLLib);
        else if (is(kc::getconfirmationlist))
            confirmationList(*XMLLib->Root());
        else if (is(kc::registerpatient))
            XMLGetRegisterPatient(XMLLib);
        else if (is(kc::patientexist))
            XMLGetPatientExist(RequestID, XMLLib);
        else if (is(kc::patientinsuranceexist))
            XMLGetPatientInsuranceExist(RequestID, XMLLib);
        else if (is(kc::patientparticipants))
            XMLGetPatientParticipants(RequestID, XMLLib);
        else if (is(kc::getforeignupdates))
            XMLGetLocalForeignUpdates(XMLLib);
        else if (is(kc::downloadforeignupdates))
            XMLGetDownloadLocalForeignUpdates(XMLLib);
        // Commands that are done leave here, so that they do not reach the warning at the end. The
        // document state change appears only in this list because its answer needs no further
        // work. A new command with a handler has to be added both to the chain above and here.
        if (is(kc::getdocumentlist) || is(kc::getdocument) || is(kc::getconfirmationlist) ||
            is(kc::registerpatient) || is(kc::patientexist) || is(kc::patientinsuranceexist) ||
            is(kc::patientparticipants) || is(kc::changedocumentstate) || is(kc::getforeignupdates) ||
            is(kc::downloadforeignupdates))
            return;
        if (is(kc::checkforeignupdates)) {
            Report(ptInfoDetail, QStringLiteral("Updateanfrage wird bearbeitet..."));
            return;
        }
        Report(ptWarning, QStringLiteral("TKorvantaInterface.CallbackResponse... Command ") + name +
                              QStringLiteral(" von Korvanta wird bisher nicht ausgewertet: ") +
                              QString::fromUtf8(XMLLib->ToString()).left(KorvantaUnevaluatedAnswerChars));
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaInterface.CallbackResponse... ") + ExceptionMessage(e));
    }
}

// Only chooses the next document and fetches nothing itself. The ids stored here are picked up by
// a later CheckImportReceiveDocuments, so one list answer leads to one document at most.
void TKorvantaInterface::documentList(const TXMLNode& Root) {
    const TXMLNode* list = Root.Nodes().GetNode(kc::documentlist);
    if (!list) {
        Report(ptError, QStringLiteral("Nachricht enthält kein DocumentList-Element!"));
        return;
    }
    qint32 count = 0;
    TXMLNode* listNode = nullptr;
    // The test above reports a missing list element. A list that is there but has no count ends
    // here silently.
    if (!Root.Nodes().FindNodeAndCountAttribute(kc::documentlist, listNode, count))
        return;
    Report(ptInfoDetail,
           QString::number(count) +
               (count == 1 ? QStringLiteral(" Dokument steht") : QStringLiteral(" Dokumente stehen")) +
               QStringLiteral(" zum Import bereit..."));
    QList<const TXMLNode*> documents;
    responseListItems(Root, kc::documentlist, kc::document, documents);
    for (const TXMLNode* document : std::as_const(documents)) {
        const AnsiString id = responseText(*document, kc::id);
        // Asked for on this connection and not yet answered: its answer is on its way.
        if (id == AskedKorvantaDocumentID && FKorvantaConnector &&
            FKorvantaConnector->RequestItems().IndexOfMessageID(AskedKorvantaDocumentRequestID) >= 0)
            continue;
        // The first id not yet answered in this run wins and ends the search. With A, B and C
        // listed and A already answered, A is reported as ignored, B is stored for the next step,
        // and C has to wait for a later list.
        if (!LastOpenKorvantaDocumentIDStringList.contains(id.toQString())) {
            LastOpenKorvantaDocumentID = id;
            LastOpenKorvantaSenderID = responseText(*document, kc::senderid);
            LastOpenKorvantaReceiverID = responseText(*document, kc::receiverid);
            break;
        }
        Report(ptError,
               QStringLiteral("TKorvantaInterface.CallbackResponse... Dokument ") + id.toQString() +
                   QStringLiteral(" wurde heute bereits abgefragt... Dokument wird in Liste ignoriert!"));
    }
}

// Builds the record in stages, and the order matters: state check, archive, header, body, first
// attachment, import, state change on the server. An early return at any stage leaves the
// document's state on the server unchanged.
void TKorvantaInterface::receiveDocument(TXMLLib& XMLLib) {
    const TXMLNode* document = XMLLib.Root()->Nodes().GetNode(kc::document);
    if (!document) {
        Report(ptError, QStringLiteral("Nachricht enthält kein Document-Element!"));
        return;
    }
    Report(ptInfoDetail, QStringLiteral("Korvanta-Client empfängt ein Dokument..."));
    // The record lives on the stack and ends with this method. The archive and the import callback
    // get its address, so neither may keep the pointer after returning.
    TTransferDocument d;
    d.SetReceived(ToDateTime(Clock().Now()));
    d.SetDocumentKorvantaID(responseText(*document, kc::documentid));
    d.SetDocumentState(responseText(*document, kc::state));
    d.SetXMLData(XMLLib.ToString());
    if (!responseIs(d.DocumentState(), kc::receive)) {
        Report(ptError, QStringLiteral("Dokument besitzt falschen Status! ") + d.DocumentState().toQString());
        return;
    }
    // Archived before header and body are read, so a document that fails a later check has already
    // been handed to the archive. At this point the record holds only the receive time, id, state
    // and full XML text.
    ArchivManager().DoArchiveKorvantaXMLImportDocument(&d);

    // The header is optional here. Without it the document goes on to the import with no sender,
    // receiver or patient data from the answer.
    if (const TXMLNode* header = document->Nodes().GetNode(kc::header)) {
        d.SetKorvantaSenderID(responseText(*header, kc::senderid));
        d.SetKorvantaReceiverID(responseText(*header, kc::receiverid));
        // An unknown sender is reported but does not stop the import. The id stays in the record
        // while SenderDerudi remains unfilled; the receiver below is handled the same way.
        if (!responseFillDerudi(*d.SenderDerudi(), d.KorvantaSenderID(), FKorvantaConnector))
            Report(ptError, QStringLiteral("Die Sender-Korvanta-ID ") + d.KorvantaSenderID().toQString() +
                                QStringLiteral(" ist im lokalen Datenbestand unbekannt!"));
        if (!responseFillDerudi(*d.ReceiverDerudi(), d.KorvantaReceiverID(), FKorvantaConnector))
            Report(ptError, QStringLiteral("Die Empfänger-Korvanta-ID ") +
                                d.KorvantaReceiverID().toQString() +
                                QStringLiteral(" ist im lokalen Datenbestand unbekannt!"));
        if (const TXMLNode* provider = header->Nodes().GetNode(kc::provider)) {
            // Joins name, street, zip code and city: "Praxis Nord", "Hauptstr. 1", "12345" and
            // "Berlin" give "Praxis Nord, Hauptstr. 1, 12345 Berlin". With an address element the
            // separators are added even when a part is empty.
            QString display = responseText(*provider, kc::name).toQString();
            if (const TXMLNode* address = provider->Nodes().GetNode(kc::address))
                display += QStringLiteral(", ") + responseText(*address, kc::street).toQString() +
                           QStringLiteral(", ") + responseText(*address, kc::zipcode).toQString() +
                           QLatin1Char(' ') + responseText(*address, kc::city).toQString();
            d.SetSenderDisplayString(AnsiString(display));
        }
        if (const TXMLNode* patient = header->Nodes().GetNode(kc::patient))
            responseFillPatient(*d.TransferPatient(), *patient);
    }

    const TXMLNode* body = document->Nodes().GetNode(kc::body);
    if (!body) {
        Report(ptError, QStringLiteral("Nachricht enthält kein Body-Element!"));
        return;
    }
    d.SetDokumentenBezeichnung(responseText(*body, kc::displaytext));
    if (!body->Nodes().GetNode(kc::attachmentlist)) {
        Report(ptError, QStringLiteral("Dokument enthält keine Attachments!"));
        return;
    }
    QList<const TXMLNode*> attachments;
    qint32 count = 0;
    // The element was found above, so a failure here means that its count is missing. A count of
    // zero passes and is reported separately below.
    if (!responseListItems(*body, kc::attachmentlist, kc::attachment, attachments, &count)) {
        Report(ptError, QStringLiteral("Dokument enthält keine Attachment-Liste!"));
        return;
    }
    // Starts as false so that a zero count, a count without elements, an unset callback and a
    // refused import all end in the same report below, with no state change.
    bool imported = false;
    if (count < 1) {
        Report(ptError, QStringLiteral("aCount von Attachmentliste = 0!"));
    } else if (!attachments.isEmpty()) {
        // Only the first attachment is taken, whatever the count.
        const TXMLNode& a = *attachments.first();
        d.SetDocumentFileName(responseText(a, kc::filename));
        d.SetDocumentFileExtension(responseText(a, kc::extension));
        d.SetDocumentDateTime(a.Nodes().TryGetNodeVAttrDateTimeEx(kc::datetime));
        // This is the size the answer states, not the length of the decoded content set below.
        d.SetDocumentFileSize(a.Nodes().TryGetNodeVAttrIntegerEx(kc::size));
        d.SetAttachmentIndex(0);
        d.SetDocumentData(Base64DecodeLenient(responseText(a, kc::content).bytes()));
        // The extension is taken from the file name, not from the separate extension element.
        // "Brief.MFM" counts as a form and gets "Frm", while "scan.pdf" gets "B".
        const bool form = ExtractFileExtNoDot(d.DocumentFileName().toQString())
                              .compare(QLatin1String("mfm"), Qt::CaseInsensitive) == 0;
        d.SetKuerzel(form ? "Frm" : "B");
        // The callback is tested first because calling an empty std::function throws. An unset
        // callback thus counts as not imported.
        imported = OnImportKorvantaDocument && OnImportKorvantaDocument(&d);
    }
    // Marked received only once imported: a document that failed stays on the server for the
    // next run of the program.
    if (!imported) {
        // When this was the answer to the latest document request, CallbackResponse has already
        // listed the id as answered, so documentList passes over the document for the rest of this
        // run.
        Report(ptError, QStringLiteral("TKorvantaInterface.CallbackResponse... Dokument ") +
                            d.DocumentKorvantaID().toQString() +
                            QStringLiteral(" wurde nicht importiert und bleibt zum Empfang bereit!"));
        return;
    }
    Report(ptInfoDetail, QStringLiteral("Dokumentenstatus wird geändert..."));
    // The pointer becomes null once the connector is freed, so it is tested again after the import
    // callback has run. The answer to this request comes back through CallbackResponse, which
    // accepts it without further action.
    if (FKorvantaConnector)
        FKorvantaConnector->ChangeDocumentStateXML(this, ResponseCallback(), d.DocumentKorvantaID(),
                                                   kc::receive, kc::received);
}

void TKorvantaInterface::confirmationList(const TXMLNode& Root) {
    const TXMLNode* list = Root.Nodes().GetNode(kc::confirmationlist);
    if (!list) {
        Report(ptError, QStringLiteral("Nachricht enthält kein ConfirmationList-Element!"));
        return;
    }
    qint32 count = 0;
    TXMLNode* listNode = nullptr;
    if (!Root.Nodes().FindNodeAndCountAttribute(kc::confirmationlist, listNode, count))
        return;
    // The state is an attribute of the list element itself and is checked before any mail. A list
    // without it, or with another state, is ignored without a report.
    const TXMLAttribute* stateAttribute = listNode->Attributes().GetAttributeByName(kc::state);
    if (!stateAttribute || !responseIs(stateAttribute->Value().AsString(), kc::receive))
        return;
    QList<const TXMLNode*> mails;
    // The report below names the announced count, while the loop covers the elements found. A
    // count of 3 with two mail elements reports 3 and processes 2.
    responseListItems(Root, kc::confirmationlist, kc::mail, mails);
    Report(ptInfoDetail, QString::number(count) +
                             (count == 1 ? QStringLiteral(" Lesebestätigung steht")
                                         : QStringLiteral(" Lesebestätigungen stehen")) +
                             QStringLiteral(" zum Import bereit..."));
    for (int i = 0; i < mails.size(); ++i) {
        const TXMLNode& mail = *mails.at(i);
        Report(ptInfoDetail, QStringLiteral("Lesebestätigung ") + QString::number(i + 1) +
                                 QStringLiteral(" wird verarbeitet..."));
        // A mail that fails one of these conditions is skipped and its state on the server is not
        // changed. The binary element only has to be present; its content is not checked before
        // decoding.
        if (!responseIs(responseText(mail, kc::state), kc::receive) ||
            !responseIs(responseText(mail, kc::transferencoding), "base64") ||
            !mail.Nodes().GetNode(kc::binary) || !OnImportConfirmation)
            continue;
        // This callback returns nothing, so the mail is marked as received as soon as it comes
        // back. If it throws, the remaining mails of the list are not processed either, because
        // the exception is caught only in CallbackResponse.
        OnImportConfirmation(this, responseText(mail, kc::confirmationid),
                             Base64DecodeLenient(responseText(mail, kc::binary).bytes()));
        Report(ptInfoDetail, QStringLiteral("Mail-Status wird geändert..."));
        // The state change names the mail by its korvantaid element, not by the confirmation id
        // handed to the callback.
        if (FKorvantaConnector)
            FKorvantaConnector->ChangeMailStateXML(
                this, ResponseCallback(), responseText(mail, kc::korvantaid), kc::receive, kc::received);
    }
}

void TKorvantaInterface::pushPatient(const AnsiString& RequestID, TTransferPatient& TransferPatient) {
    // An answer nobody waits for (a request that timed out) is dropped, so it never counts for a
    // later question.
    if (!WaitingRequestIDs.contains(RequestID))
        return;
    // The patient belongs to the calling method and ends with it, so the entry keeps its text form
    // rather than a pointer. Appending at the end keeps the oldest answer first.
    CallBackStack.append({RequestID, TransferPatient.SaveToString(), 1});
}

void TKorvantaInterface::XMLGetRegisterPatient(TXMLLib* XMLLib) {
    const TXMLNode* patient = XMLLib->Root()->Nodes().GetNode(kc::patient);
    if (!patient)
        return;
    TTransferPatient transferPatient;
    // The answer brings back the database id along with the new network id. The two together let
    // the store assign the registration to its own patient record.
    transferPatient.SetDBInc(patient->Nodes().TryGetNodeVAttrIntegerEx(kc::databaseid));
    transferPatient.SetKorvantaID(responseText(*patient, kc::responsekorvantaid));
    // The bracket object stays alive until the method returns and so encloses the store call
    // below.
    TDBEngineBracket bracket(DBEngine());
    DBEngine().ResponseRegisterPatient(&transferPatient);
}

// Without a patient element nothing is put on the stack, so a waiting request finds no entry for
// its id. A patient element always leads to pushPatient, whatever its id contains.
void TKorvantaInterface::XMLGetPatientExist(const AnsiString& RequestID, TXMLLib* XMLLib) {
    const TXMLNode* patient = XMLLib->Root()->Nodes().GetNode(kc::patient);
    if (!patient)
        return;
    TTransferPatient transferPatient;
    transferPatient.SetKorvantaID(responseText(*patient, kc::responsekorvantaid));
    pushPatient(RequestID, transferPatient);
}

void TKorvantaInterface::XMLGetPatientInsuranceExist(const AnsiString& RequestID, TXMLLib* XMLLib) {
    // Both answers carry the result in the same patient element, so they share one evaluation. The
    // request id keeps them apart on the stack.
    XMLGetPatientExist(RequestID, XMLLib);
}

void TKorvantaInterface::XMLGetPatientParticipants(const AnsiString& RequestID, TXMLLib* XMLLib) {
    SaveMaskedXMLDebugFile(XMLLib, QStringLiteral("KorvantaInterface.XMLGetPatientParticipants"));
    const TXMLNode* patient = XMLLib->Root()->Nodes().GetNode(kc::patient);
    if (!patient)
        return;
    TTransferPatient transferPatient;
    transferPatient.SetKorvantaID(responseText(*patient, kc::responsekorvantaid));
    QList<const TXMLNode*> networks;
    // A patient without a counted network list keeps the networks of a newly created
    // TTransferPatient.
    if (responseListItems(*patient, kc::networklist, kc::network, networks))
        responseFillNetworks(*transferPatient.TransferNetworks(), networks);
    QList<const TXMLNode*> participants;
    if (responseListItems(*patient, kc::patientparticipantList, kc::patientparticipant, participants)) {
        transferPatient.TransferParticipants()->Clear();
        for (const TXMLNode* node : std::as_const(participants)) {
            TTransferParticipant& p = *transferPatient.TransferParticipants()->Add();
            // Each participant carries the id of the patient it belongs to; its own id comes from
            // the node and goes into ParticipantID.
            p.SetKorvantaID(transferPatient.KorvantaID());
            p.SetParticipantID(responseText(*node, kc::korvanta));
            // Declared inside the loop because responseListItems appends. With a shared list, a
            // participant with two networks followed by one with a single network would leave the
            // second with three.
            QList<const TXMLNode*> own;
            if (responseListItems(*node, kc::networklist, kc::network, own))
                responseFillNetworks(*p.TransferNetworks(), own);
        }
    }
    // Handed over only after networks and participants are filled in, because pushPatient saves
    // the patient as text at once and later changes would not reach the waiting request.
    pushPatient(RequestID, transferPatient);
}

} // namespace korvanta
