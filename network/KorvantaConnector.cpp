/*
 * Makes the ids and the common envelope of outgoing messages. The header values come from the
 * connector's public fields, which have to be filled before a message is built; the id and the
 * time are made anew for each one.
 */
#include "KorvantaConnector.h"

#include "Clock.h"
#include "DateUtils.h"
#include "KorvantaConst.h"
#include "ProtocolManager.h"
#include "WMisc.h"
#include "XMLLib.h"

namespace korvanta {

AnsiString TKorvantaConnector::CreateKorvantaMessageID() {
    return CreateGUIDHex();
}

AnsiString TKorvantaConnector::CreateKorvantaDocumentID() {
    return CreateGUIDHex();
}

std::unique_ptr<TXMLLib> TKorvantaConnector::CreateDefaultXMLHeader(const AnsiString& MessageMode,
                                                                    AnsiString& MessageID) const {
    auto xml = std::make_unique<TXMLLib>();
    // Set before the try block, so the caller has an id even when building the document fails.
    MessageID = CreateKorvantaMessageID();
    try {
        xml->SetRoot(std::make_unique<TXMLNode>(kc::korvanta));
        // The document keeps the root, so this reference holds while the nodes are added below it.
        TXMLNode& root = *xml->Root();
        TXMLNode::Create(root, kc::messageid, MessageID);
        TXMLNode::Create(root, kc::messagemode, MessageMode);
        // Read through the replaceable clock, so a test can fix the time in the message.
        TXMLNode::CreateDateTime(root, kc::messagedatetime, ToDateTime(Clock().Now()));
        TXMLNode::Create(root, kc::workstation, Workstation);
        TXMLNode::Create(root, kc::applicationname, ApplicationName);
        TXMLNode::Create(root, kc::participantid, MyParticipantID);
        TXMLNode::Create(root, kc::employeeid, MyDocID);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TKorvantaConnector.CreateDefaultXMLHeader... ") +
                                               QString::fromUtf8(e.what()));
    }
    return xml;
}

} // namespace korvanta
