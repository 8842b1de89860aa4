#pragma once

#include "AnsiString.h"
#include "SpeicherManager.h"

#include <memory>

namespace korvanta {

class TXMLLib;

// The client's link to the practice server. So far the part every message builder starts from:
// the header values and the envelope of a message.
class TKorvantaConnector : private TCountedObject {
public:
    // Header values of every message (Workstation: the computer name; ApplicationName:
    // "Korvanta Derudi-Client"; MyParticipantID: the own participant id; MyDocID: the acting
    // doctor, empty in the client).
    AnsiString Workstation;
    AnsiString ApplicationName;
    AnsiString MyParticipantID;
    AnsiString MyDocID;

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
};

} // namespace korvanta
