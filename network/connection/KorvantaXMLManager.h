#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace korvanta {

class TKorvantaParticipants;
class TTransferDocument;
class TTransferMail;
class TTransferPatient;
class TXMLNode;

// The 8-bit content as Base64 in lines of 76 characters joined by CR LF, without one after the last
// line: the form the practice server expects in "content" and "binary" elements.
QByteArray KorvantaBase64Lines(const QByteArray& Data);

// Builds the text of the client's own requests to the practice server: registering a patient,
// asking for a patient by network id or insurance, a patient's networks and participants, a
// document and a mail. Each builder writes the message (header of the interface's connector) into
// the record's XMLData, gives back its message id, writes the masked debug dump and returns true
// when the text is complete; sending is the interface's job. Without a connector (the link is
// off) nothing is built. Failures are reported and give false with nothing stored.
//
// The participants named in a document's blocks are looked up in the connector's participant
// list. One instance for the program (KorvantaXMLManager()); main thread only.
class TKorvantaXMLManager : private TCountedObject {
public:
    // "registerpatient" for the default tenant's checked networks that are not left by today. True
    // only when at least one network was written.
    bool CreateXMLRegisterPatient(TTransferPatient* TransferPatient, AnsiString& MessageID);
    // "patientexist", "patientinsuranceexist" and "patientparticipants".
    bool CreateXMLPatientExistOverKorvantaID(TTransferPatient* TransferPatient, AnsiString& MessageID);
    bool CreateXMLPatientExistOverInsurance(TTransferPatient* TransferPatient, AnsiString& MessageID);
    bool CreateXMLGetPatientParticipants(TTransferPatient* TransferPatient, AnsiString& MessageID);
    // "senddocument": every build gives the document a new DocumentKorvantaID and MessageID.
    bool CreateXMLDocument(TTransferDocument* TransferDocument);
    // "sendmail": a new KorvantaID and MessageID for the mail.
    bool CreateXMLMail(TTransferMail* TransferMail);
    // The three requests of program updates through the server: "checkforeignupdates" with the
    // dates of the program folder's files (TForeignUpdateFiles), "getforeignupdates" and
    // "downloadforeignupdates". Each gives its message id and text; the text is empty when the
    // message could not be built.
    bool CreateXMLCheckForeignUpdate(AnsiString& MessageID, QByteArray& XMLString);
    bool CreateXMLGetForeignUpdate(AnsiString& MessageID, QByteArray& XMLString);
    bool CreateXMLDownloadForeignUpdate(AnsiString& MessageID, QByteArray& XMLString);
    // "sendconfirmation": the read confirmation of a received form for its sending at
    // TransferIndex; the confirming practice (that entry's receiver) is the sender. The form is
    // read by its published names, as the store does: the form exchange lies above this library.
    bool CreateXMLKorvantaFormConfirmation(const QObject* KorvantaForm, int TransferIndex,
                                           AnsiString& MessageID, QByteArray& XMLString);

    // The blocks below Parent; each returns whether it added its block (the receiver adds an empty
    // "receiver" when the id is set but nobody in Participants has it).
    static bool CreateXMLOriginator(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                    const TKorvantaParticipants& Participants);
    static bool CreateXMLProvider(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                  const TKorvantaParticipants& Participants);
    static bool CreateXMLReceiver(TXMLNode& Parent, const TTransferDocument& TransferDocument,
                                  const TKorvantaParticipants& Participants);
    static void CreateXMLPatient(TXMLNode& Parent, const TTransferPatient& TransferPatient);

private:
    // A request of the update folder: its command, and the debug copy when Description is set.
    bool foreignUpdateRequest(const char* Command, const QString& Operation, const QString& Description,
                              AnsiString& MessageID, QByteArray& XMLString, bool WithFileList);
    // The three patient questions that share the "patient" block.
    bool patientRequest(TTransferPatient* TransferPatient, AnsiString& MessageID, const char* Command,
                        const QString& Operation, const QString& Description);
};

TKorvantaXMLManager& KorvantaXMLManager();

} // namespace korvanta
