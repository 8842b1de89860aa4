// The requests the connector builds itself, the answer to its directory requests and the parsers
// of the participant and network lists.
#include "connection/KorvantaConnector.h"

#include "KorvantaAddressUtils.h"
#include "KorvantaTelecomUtils.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/KorvantaDocUtils.h"
#include "xml/XMLLib.h"

#include <exception>

namespace korvanta {

namespace {

// Values of an item's child elements; a missing child gives the empty text, 0, False or 0.
AnsiString connectorItemText(const TXMLNode* item, const char* name) {
    // The name is passed through VocabularyName before the lookup, unlike the envelope fields such
    // as errorcode and acknowledge, which LocalCallbackResponse looks up by their constants
    // directly. Code that reads a list item should go through these helpers, so that items are
    // read in one way.
    return item->Nodes().TryGetNodeVAttrStringEx(TKorvantaConnector::VocabularyName(name));
}

qint32 connectorItemInteger(const TXMLNode* item, const char* name) {
    return item->Nodes().TryGetNodeVAttrIntegerEx(TKorvantaConnector::VocabularyName(name));
}

bool connectorItemBool(const TXMLNode* item, const char* name) {
    return item->Nodes().TryGetNodeVAttrBoolEx(TKorvantaConnector::VocabularyName(name));
}

double connectorItemDateTime(const TXMLNode* item, const char* name) {
    return item->Nodes().TryGetNodeVAttrDateTimeEx(TKorvantaConnector::VocabularyName(name));
}

// A list refilled from a message in one update: the changes of its new items make one notice,
// when it is full.
class TListRefill {
public:
    // The list is borrowed, not owned, and must outlive this object. BeginUpdate comes before
    // Clear so that removing the old items already falls inside the update that the destructor
    // ends.
    explicit TListRefill(TStreamableCollection* List) : m_list(List) {
        m_list->BeginUpdate();
        m_list->Clear();
    }
    // Being a destructor, this also runs when a setter or a nested parser throws halfway through,
    // so BeginUpdate does not stay without its EndUpdate.
    ~TListRefill() {
        // The update is closed first, so the Change below is raised outside this object's own
        // BeginUpdate and EndUpdate pair.
        m_list->EndUpdate();
        // A refill that ends with no items raises no Change from here. A refill with three items
        // raises one, not three.
        if (m_list->Count() > 0)
            m_list->Change();
    }
    // A copy would run the destructor a second time and call EndUpdate twice for a single
    // BeginUpdate, so copying is ruled out.
    TListRefill(const TListRefill&) = delete;
    TListRefill& operator=(const TListRefill&) = delete;

private:
    TStreamableCollection* m_list;
};

// An enumeration from its number on the wire; the type keeps what it cannot name.
template <class Enum> Enum connectorItemEnum(const TXMLNode* item, const char* name) {
    // A missing child is read as 0 and so becomes the enumerator with the value 0, if there is
    // one. No range check takes place, so code that switches over such a value needs a branch for
    // numbers without an enumerator.
    return static_cast<Enum>(connectorItemInteger(item, name));
}

} // namespace

// Common path of the request methods here: it creates the header document, adds a command element
// holding commandtext and one child per entry of Params, lets Blocks append more, then serialises,
// dumps and sends. GetDocumentStateXML, for example, yields a command with two children, the
// command text and the document ID. True is returned only if SendXMLText returns true; the answer
// itself comes through Callback.
bool TKorvantaConnector::sendRequest(QObject* Sender, const TOnCallBackResponse& Callback, const char* Mode,
                                     const char* Command, TRequestParams Params, const QString& Description,
                                     AnsiString* MessageID,
                                     const std::function<void(TXMLNode& Root)>& Blocks) {
    // The try covers building, dumping and sending, and also whatever Blocks does. A
    // std::exception from any of them ends as a report and the result false, so callers need no
    // handler of their own for it.
    try {
        AnsiString messageID;
        const std::unique_ptr<TXMLLib> xml = CreateDefaultXMLHeader(Mode, messageID);
        // The caller gets the ID before anything is sent, so it is already in place should an
        // answer arrive early. It also means that a filled MessageID is no proof of sending: the
        // steps below can still return false.
        if (MessageID)
            *MessageID = messageID;
        if (!xml->Root())
            return false;
        TXMLNode& root = *xml->Root();
        TXMLNode& command = *TXMLNode::Create(root, kc::command);
        TXMLNode::Create(command, kc::commandtext, Command);
        // The children follow commandtext in the order in which the caller lists them. An empty
        // value is not skipped; its element is created all the same.
        for (const auto& [name, value] : Params)
            TXMLNode::Create(command, name, value);
        // Blocks receives the root, so what it adds stands beside the command element and not
        // inside it. It has to run before ToString, or its nodes would be missing from the text
        // that is sent.
        if (Blocks)
            Blocks(root);
        // The text is taken before the tree is handed to the masked dump, so nothing the dump does
        // to the tree can reach the bytes that are sent.
        const QByteArray text = xml->ToString();
        SaveMaskedXMLDebugFile(xml.get(), Description);
        return SendXMLText(Sender, messageID, text, Callback);
    } catch (const std::exception& e) {
        // Description starts without the class prefix T, which is put back here:
        // "KorvantaConnector.GetMailXML" is reported as "TKorvantaConnector.GetMailXML... "
        // followed by the exception text.
        Report(ptException,
               QLatin1Char('T') + Description + QStringLiteral("... ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Unlike most requests below, this one uses the command mode and adds a block of its own beside
// the command element. The lambda captures this, which is sound because sendRequest calls it
// before returning and does not keep it.
bool TKorvantaConnector::RequestInit(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::command, "init", {{kc::datalinker, IsDataLinker ? "1" : "0"}},
                       QStringLiteral("KorvantaConnector.RequestInit"), nullptr, [this](TXMLNode& root) {
                           TXMLNode& block = *TXMLNode::Create(root, kc::extendeddatas);
                           // The loop below creates exactly one element per entry, so this count
                           // matches the number of children. With no entries the block is still
                           // written, with a count of 0.
                           block.Attributes().SetAsInteger(kc::count, qint32(ExtendedDatas.size()), true);
                           // The clock is read once, so the entries of one message carry the same
                           // time.
                           const double now = ToDateTime(Clock().Now());
                           for (const QString& line : std::as_const(ExtendedDatas)) {
                               // An entry has the form name|value. "a|b" gives the name a and the
                               // value b; "a" without a bar gives the name a and an empty value;
                               // "|b" gives an empty name and the value b.
                               const qsizetype bar = line.indexOf(QLatin1Char('|'));
                               const QString name = bar < 0 ? line : line.left(bar);
                               // Only the part up to the next bar counts as the value: from
                               // "a|b|c" the rest is "b|c" and section keeps b. A value can
                               // therefore not contain a bar itself.
                               const QString value =
                                   bar < 0 ? QString() : line.mid(bar + 1).section(QLatin1Char('|'), 0, 0);
                               TXMLNode& data = *TXMLNode::Create(block, kc::extendeddata, AnsiString(value));
                               data.Attributes().SetAsString(kc::name, AnsiString(name), true);
                               data.Attributes().SetAsDateTime(kc::datetime, now, true);
                           }
                       });
}

// With OnlyIfCountIsNull the request is made only while the participant list is empty. The result
// false then has two meanings, list already filled or sending failed, and the caller cannot tell
// them apart from the result.
bool TKorvantaConnector::RequestKorvantaParticipants(QObject* Sender, const TOnCallBackResponse& Callback,
                                                     bool OnlyIfCountIsNull) {
    if (OnlyIfCountIsNull && FKorvantaParticipants->Count() > 0)
        return false;
    return sendRequest(Sender, Callback, kc::request, kc::getparticipantlist, {},
                       QStringLiteral("KorvantaConnector.RequestKorvantaParticipants"), nullptr);
}

// Counterpart of RequestKorvantaParticipants for the network list, with the same double meaning of
// false. Neither method fills its list; that happens once the answer reaches
// LocalCallbackResponse, if Callback leads there.
bool TKorvantaConnector::RequestKorvantaNetworks(QObject* Sender, const TOnCallBackResponse& Callback,
                                                 bool OnlyIfCountIsNull) {
    if (OnlyIfCountIsNull && FKorvantaNetworks->Count() > 0)
        return false;
    return sendRequest(Sender, Callback, kc::request, kc::getnetworklist, {},
                       QStringLiteral("KorvantaConnector.RequestKorvantaNetworks"), nullptr);
}

// The returned function holds a bare pointer to this connector, so the connector must outlive any
// request that was given it. It passes the answer on unchanged to LocalCallbackResponse.
TOnCallBackResponse TKorvantaConnector::directoryCallback() {
    return [this](QObject* sender, const AnsiString& requestID, TXMLLib* document) {
        LocalCallbackResponse(sender, requestID, document);
    };
}

// This and the following requests without parameters differ only in the command text and the label
// for dumps and reports. The message ID is not handed to the caller, so the answer can be followed
// only through Callback. The label here is shorter than the method name, which matters when
// searching the dumps.
bool TKorvantaConnector::DoCheckUpdatesXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::checkupdates, {},
                       QStringLiteral("KorvantaConnector.DoCheckUpdates"), nullptr);
}

bool TKorvantaConnector::GetServerInfoXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getserverinfo, {},
                       QStringLiteral("KorvantaConnector.GetServerInfoXML"), nullptr);
}

// Shutdown and restart go out in the request mode like the plain queries, not in the command mode
// that RequestInit uses. True means that the message was sent, not that the server has acted on
// it.
bool TKorvantaConnector::GetShutDownXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::shutdown, {},
                       QStringLiteral("KorvantaConnector.GetShutDownXML"), nullptr);
}

bool TKorvantaConnector::GetRestartXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::restart, {},
                       QStringLiteral("KorvantaConnector.GetRestartXML"), nullptr);
}

bool TKorvantaConnector::GetEnumerationsXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getenumerations, {},
                       QStringLiteral("KorvantaConnector.GetEnumerationsXML"), nullptr);
}

bool TKorvantaConnector::GetServerListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getserverlist, {},
                       QStringLiteral("KorvantaConnector.GetServerListXML"), nullptr);
}

bool TKorvantaConnector::GetNetServerListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getnetserverlist, {},
                       QStringLiteral("KorvantaConnector.GetNetServerListXML"), nullptr);
}

// Sends the same command as RequestKorvantaParticipants but does not look at the list first, so it
// asks even when participants are already loaded.
bool TKorvantaConnector::GetParticipantListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getparticipantlist, {},
                       QStringLiteral("KorvantaConnector.GetParticipantListXML"), nullptr);
}

bool TKorvantaConnector::GetAdminListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getadminlist, {},
                       QStringLiteral("KorvantaConnector.GetAdminListXML"), nullptr);
}

// Sends the same command as RequestKorvantaNetworks, without its check for a filled list. Dumps
// and reports show it under the label GetNetworksXML.
bool TKorvantaConnector::GetNetworkListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return sendRequest(Sender, Callback, kc::request, kc::getnetworklist, {},
                       QStringLiteral("KorvantaConnector.GetNetworksXML"), nullptr);
}

// Asks for the documents of the connector's own participant in the given state. State is passed on
// unchecked; GetOpenDocumentListXML and GetSendingDocumentListXML are the shortcuts for receive
// and sending.
bool TKorvantaConnector::GetDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                            const AnsiString& State, AnsiString* MessageID) {
    Report(ptDebug, QStringLiteral("TKorvantaConnector.GetDocumentListXML..."));
    return sendRequest(Sender, Callback, kc::request, kc::getdocumentlist,
                       {{kc::participantid, ParticipantID()}, {kc::state, State}},
                       QStringLiteral("KorvantaConnector.GetDocumentListXML"), MessageID);
}

// Built like GetDocumentListXML, but for confirmations. The participant is again the connector's
// own and cannot be chosen by the caller.
bool TKorvantaConnector::GetConfirmationListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                                const AnsiString& State, AnsiString* MessageID) {
    return sendRequest(Sender, Callback, kc::request, kc::getconfirmationlist,
                       {{kc::participantid, ParticipantID()}, {kc::state, State}},
                       QStringLiteral("KorvantaConnector.GetConfirmationListXML"), MessageID);
}

// The parameter ParticipantID hides the member function of the same name, so the caller's
// participant is sent here and not the connector's own. Dropping the parameter would need the call
// ParticipantID() in its place.
bool TKorvantaConnector::GetDocumentXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                        const AnsiString& State, const AnsiString& DocumentID,
                                        const AnsiString& ParticipantID, AnsiString* MessageID) {
    const bool sent =
        sendRequest(Sender, Callback, kc::request, kc::getdocument,
                    {{kc::documentid, DocumentID}, {kc::participantid, ParticipantID}, {kc::state, State}},
                    QStringLiteral("KorvantaConnector.GetDocumentXML"), MessageID);
    // Written whether or not sending succeeded, so this line in the log does not show that the
    // request went out. The result is kept in sent until after the report.
    Report(ptInfo, QStringLiteral("TKorvantaConnector.GetDocumentXML... ") + DocumentID.toQString());
    return sent;
}

bool TKorvantaConnector::GetDocumentStateXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                             const AnsiString& DocumentID) {
    return sendRequest(Sender, Callback, kc::request, kc::getdocumentstate, {{kc::documentid, DocumentID}},
                       QStringLiteral("KorvantaConnector.GetDocumentStateXML"), nullptr);
}

// DocumentIDs travels as one single text in one element; it is neither split nor checked here, so
// the caller must supply it in the form the server expects.
bool TKorvantaConnector::GetDocumentsHeaderXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                               const AnsiString& DocumentIDs) {
    return sendRequest(Sender, Callback, kc::request, kc::getdocumentsheader,
                       {{kc::documentids, DocumentIDs}},
                       QStringLiteral("KorvantaConnector.GetDocumentsHeaderXML"), nullptr);
}

// The old state is sent along with the new one. Both, like the document ID, are of type
// AnsiString, so swapped arguments compile without a warning; the order is document, old state,
// new state.
bool TKorvantaConnector::ChangeDocumentStateXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                                const AnsiString& DocumentID, const AnsiString& OldState,
                                                const AnsiString& NewState, AnsiString* MessageID) {
    return sendRequest(Sender, Callback, kc::request, kc::changedocumentstate,
                       {{kc::participantid, ParticipantID()},
                        {kc::documentid, DocumentID},
                        {kc::oldstate, OldState},
                        {kc::newstate, NewState}},
                       QStringLiteral("KorvantaConnector.ChangeDocumentStateXML"), MessageID);
}

// Mail lists are narrowed by participant and also by employee, for which MyDocID is used. The
// document lists send the participant only.
bool TKorvantaConnector::GetMailListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                        const AnsiString& State) {
    return sendRequest(Sender, Callback, kc::request, kc::getmaillist,
                       {{kc::participantid, ParticipantID()}, {kc::employee, MyDocID}, {kc::state, State}},
                       QStringLiteral("KorvantaConnector.GetMailListXML"), nullptr);
}

bool TKorvantaConnector::GetMailXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                    const AnsiString& MailID, const AnsiString& OwnElement) {
    return sendRequest(Sender, Callback, kc::request, kc::getmail,
                       {{kc::participantid, ParticipantID()},
                        {kc::employee, MyDocID},
                        {kc::korvantaid, MailID},
                        {kc::ownelement, OwnElement}},
                       QStringLiteral("KorvantaConnector.GetMailXML"), nullptr);
}

// Goes out in the command mode, while ChangeDocumentStateXML uses the request mode, so the two are
// not interchangeable templates. The employee is not sent here, unlike in GetMailListXML and
// GetMailXML.
bool TKorvantaConnector::ChangeMailStateXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                            const AnsiString& MailID, const AnsiString& OldState,
                                            const AnsiString& NewState, AnsiString* MessageID) {
    return sendRequest(Sender, Callback, kc::command, kc::changemailstate,
                       {{kc::participantid, ParticipantID()},
                        {kc::korvantaid, MailID},
                        {kc::oldstate, OldState},
                        {kc::newstate, NewState}},
                       QStringLiteral("KorvantaConnector.ChangeMailStateXML"), MessageID);
}

bool TKorvantaConnector::GetOpenDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                                AnsiString* MessageID) {
    return GetDocumentListXML(Sender, Callback, kc::receive, MessageID);
}

// Takes no MessageID, so a caller that has to match the answer by its ID must use
// GetDocumentListXML with the sending state instead.
bool TKorvantaConnector::GetSendingDocumentListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return GetDocumentListXML(Sender, Callback, kc::sending);
}

bool TKorvantaConnector::GetOpenConfirmationListXML(QObject* Sender, const TOnCallBackResponse& Callback,
                                                    AnsiString* MessageID) {
    return GetConfirmationListXML(Sender, Callback, kc::receive, MessageID);
}

bool TKorvantaConnector::GetOpenMailListXML(QObject* Sender, const TOnCallBackResponse& Callback) {
    return GetMailListXML(Sender, Callback, kc::receive);
}

// Takes the answer through a chain of checks: error at the root, presence of the response element,
// acknowledgement, error in the response, and only then the lists. Sender and request ID are
// ignored; which request was answered is told from the list element found. Until a list element is
// reached, both directories keep their contents.
void TKorvantaConnector::LocalCallbackResponse(QObject*, const AnsiString&, TXMLLib* Document) {
    if (!Document || !Document->Root())
        return;
    SaveMaskedXMLDebugFile(Document, QStringLiteral("KorvantaConnector.LocalCallBackResponse"));
    const TXMLNode& root = *Document->Root();
    // A missing errorcode reads as 0 and so counts as no error. The same holds for the errorcode
    // inside the response further down.
    if (root.Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode) != 0) {
        Report(ptException, QStringLiteral("Fehler beim Anfordern von Korvanta-Daten... ") +
                                root.Nodes().TryGetNodeVAttrStringEx(kc::errortext).toQString());
        return;
    }
    const TXMLNode* response = root.Nodes().GetNode(kc::response);
    if (!response) {
        Report(ptError, QStringLiteral("TKorvantaConnector.LocalCallBackResponse... "
                                       "Nachricht von Korvanta enthält kein Element Response!"));
        return;
    }
    // A missing acknowledge element reads as False, so such an answer is dropped like a refused
    // one, without a report and without any change to the lists.
    if (!response->Nodes().TryGetNodeVAttrBoolEx(kc::acknowledge))
        return;
    if (response->Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode) != 0) {
        Report(ptError, QStringLiteral("Fehlermeldung von Korvanta: ") +
                            response->Nodes().TryGetNodeVAttrStringEx(kc::errortext).toQString());
    } else if (root.Nodes().GetNode(kc::participantlist)) {
        // The list is filled first, then marked as changed and stamped, and the handler is called
        // last, so it sees the new items together with the new time. Marking and stamping do not
        // depend on how many items came. As this branch is tested first, a message with both lists
        // at the root refreshes the participants only.
        XMLToParticipants(&root, FKorvantaParticipants.get());
        FKorvantaParticipants->Changed = true;
        FKorvantaParticipants->Updated = ToDateTime(Clock().Now());
        if (OnUpdateParticipants)
            OnUpdateParticipants(this);
    } else if (root.Nodes().GetNode(kc::networklist)) {
        // Same order as for the participants: fill, mark, stamp, notify. The handler is optional
        // and runs within this call.
        XMLToNetworks(&root, FKorvantaNetworks.get());
        FKorvantaNetworks->Changed = true;
        FKorvantaNetworks->Updated = ToDateTime(Clock().Now());
        if (OnUpdateNetworks)
            OnUpdateNetworks(this);
    } else {
        // Reached by an acknowledged, error-free answer with neither list. Routing another
        // request's answer through directoryCallback ends here unless a branch for it is added
        // above.
        Report(ptError, QStringLiteral("TKorvantaConnector.LocalCallBackResponse... "
                                       "Nachricht von Korvanta wird bisher nicht ausgewertet!"));
    }
}

// Rebuilds the list from the participant elements, then descends from each item into its bindings,
// addresses, employees and network memberships. Existing items are discarded, not merged, so
// pointers to old participants must not be kept across a call.
void TKorvantaConnector::XMLToParticipants(const TXMLNode* Parent, TKorvantaParticipants* List) {
    const auto items = ListItems(Parent, kc::participantlist, kc::participant, false);
    if (!items)
        return;
    // Must stand after the check above: clearing earlier would empty the list even when the
    // message brings no usable list element. It also has to be a named object, since a temporary
    // would end the update before the loop starts.
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaParticipant* participant = List->Add();
        participant->SetKorvantaID(connectorItemText(item, kc::korvantaid));
        participant->SetCreated(connectorItemDateTime(item, kc::created));
        participant->SetName(connectorItemText(item, kc::name));
        participant->SetBSNR(connectorItemText(item, kc::bsnr));
        participant->SetParticipantType(connectorItemEnum<TParticipantType>(item, kc::type));
        participant->SetLocal(connectorItemBool(item, kc::local));
        participant->SetFavorite(connectorItemBool(item, kc::favorite));
        participant->SetSuspended(connectorItemBool(item, kc::suspended));
        participant->SetActive(connectorItemBool(item, kc::active));
        participant->SetBlocked(connectorItemBool(item, kc::blocked));
        // This is a date and not a flag like the lines above it; a missing element gives 0.
        participant->SetDeleted(connectorItemDateTime(item, kc::deleted));
        participant->SetKorvantaServerID(connectorItemText(item, kc::korvantaserverid));
        // The item itself is passed as the parent, so each of these four parsers looks for its
        // list below this participant. Their own refills end before the outer one does, so nested
        // lists raise their Change while the participant list is still updating.
        XMLToLocalBindings(item, participant->LocalBindings());
        XMLToAddresses(item, participant->Addresses());
        XMLToDocs(item, participant->Docs());
        XMLToNetworkItems(item, participant->NetworkItems());
    }
}

void TKorvantaConnector::XMLToLocalBindings(const TXMLNode* Parent, TLocalBindings* List) {
    const auto items = ListItems(Parent, kc::localbindinglist, kc::localbinding, false);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TLocalBinding* binding = List->Add();
        binding->SetIP(connectorItemText(item, kc::ip));
        // The number is taken over without a range check; a missing port gives 0.
        binding->SetPort(connectorItemInteger(item, kc::port));
        binding->SetActive(connectorItemBool(item, kc::active));
        binding->SetIsPublic(connectorItemBool(item, kc::ispublic));
    }
}

// Shared by participants and employees. A participant with an address list and two employees with
// one each leads to three calls, each filling a different list.
void TKorvantaConnector::XMLToAddresses(const TXMLNode* Parent, TKorvantaAddresses* List) {
    const auto items = ListItems(Parent, kc::addresslist, kc::address, false);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaAddress* address = List->Add();
        address->SetAddressType(connectorItemEnum<TAddressType>(item, kc::type));
        address->SetStreet(connectorItemText(item, kc::street));
        address->SetZipCode(connectorItemText(item, kc::zipcode));
        address->SetCity(connectorItemText(item, kc::city));
        address->SetPoBox(connectorItemText(item, kc::pobox));
        address->SetZipOfPoBox(connectorItemText(item, kc::zipofpobox));
        address->SetCountryCode(connectorItemText(item, kc::countrycode));
        // Telecoms hang below the single address, not below the participant, so they are read with
        // the address item as parent.
        XMLToTelecoms(item, address->Telecoms());
    }
}

// The deepest level of the descent: from participant or employee to address to telecom. If the
// address has no usable telecom list, the list is left as it was created.
void TKorvantaConnector::XMLToTelecoms(const TXMLNode* Parent, TKorvantaTelecoms* List) {
    const auto items = ListItems(Parent, kc::telecomlist, kc::telecom, false);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaTelecom* telecom = List->Add();
        telecom->SetTelecomType(connectorItemEnum<TTelecomType>(item, kc::type));
        telecom->SetConnectionString(connectorItemText(item, kc::connectionstring));
        telecom->SetDescription(connectorItemText(item, kc::description));
    }
}

// The docs of a participant come from the employee elements; the person type read below tells the
// kinds of person apart.
void TKorvantaConnector::XMLToDocs(const TXMLNode* Parent, TKorvantaDocs* List) {
    const auto items = ListItems(Parent, kc::employeelist, kc::employee, false);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaDoc* doc = List->Add();
        doc->SetPersonType(connectorItemEnum<TPersonType>(item, kc::type));
        doc->SetTitle(connectorItemText(item, kc::title));
        doc->SetGivenName(connectorItemText(item, kc::givenname));
        doc->SetFamilyName(connectorItemText(item, kc::familyname));
        doc->SetFormOfAddress(connectorItemText(item, kc::formofaddress));
        doc->SetJob(connectorItemText(item, kc::job));
        doc->SetLANR(connectorItemText(item, kc::lanr));
        doc->SetLocal(connectorItemBool(item, kc::local));
        doc->SetSuspended(connectorItemBool(item, kc::suspended));
        doc->SetActive(connectorItemBool(item, kc::active));
        doc->SetBlocked(connectorItemBool(item, kc::blocked));
        // Uses the same parser as the participant's own addresses, so a new address field added
        // there reaches employees too.
        XMLToAddresses(item, doc->Addresses());
    }
}

// Reads the same element names as XMLToNetworks, but below a participant, and fills memberships
// instead of networks: the ID, the dates of entry and exit and the function. Name and type of the
// network are not read here.
void TKorvantaConnector::XMLToNetworkItems(const TXMLNode* Parent, TKorvantaNetworkItems* List) {
    const auto items = ListItems(Parent, kc::networklist, kc::network, false);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaNetworkItem* membership = List->Add();
        membership->SetKorvantaID(connectorItemText(item, kc::korvantaid));
        membership->SetEnteringDate(connectorItemDateTime(item, kc::enterdate));
        // A missing exit date gives 0, so 0 must not be taken for a real date of leaving.
        membership->SetExitDate(connectorItemDateTime(item, kc::exitdate));
        membership->SetNetworkFunctionType(connectorItemEnum<TNetworkFunctionType>(item, kc::functiontype));
        membership->SetIsPublic(connectorItemBool(item, kc::ispublic));
    }
}

// Fills the directory of networks from the list at the message root. It calls ListItems with true
// as the last argument where the other parsers pass false, so the call should not be copied
// between them unchanged.
void TKorvantaConnector::XMLToNetworks(const TXMLNode* Parent, TKorvantaNetworks* List) {
    const auto items = ListItems(Parent, kc::networklist, kc::network, true);
    if (!items)
        return;
    const TListRefill refill(List);
    for (const TXMLNode* item : *items) {
        TKorvantaNetwork* network = List->Add();
        network->SetKorvantaID(connectorItemText(item, kc::korvantaid));
        network->SetKorvantaNetworkType(connectorItemEnum<TKorvantaNetworkType>(item, kc::networktype));
        network->SetKorvantaNetServerID(connectorItemText(item, kc::korvantanetserverid));
        network->SetName(connectorItemText(item, kc::name));
        network->SetCreated(connectorItemDateTime(item, kc::created));
        network->SetActive(connectorItemBool(item, kc::active));
        network->SetIsPublic(connectorItemBool(item, kc::ispublic));
        // The administrators' IDs are stored as the one text that was received, without splitting
        // it.
        network->SetAdminIds(connectorItemText(item, kc::adminids));
        network->SetDeleted(connectorItemDateTime(item, kc::deleted));
        // For this flag and the next one a missing element reads as False, that is, as no
        // activation by an administrator being required.
        network->SetParticipantsMustBeActivatedFromAdmin(
            connectorItemBool(item, kc::participantsmustbeactivatedfromadmin));
        network->SetPatientsMustBeActivatedFromAdmin(
            connectorItemBool(item, kc::patientsmustbeactivatedfromadmin));
    }
}

} // namespace korvanta
