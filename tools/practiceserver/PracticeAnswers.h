#pragma once

#include "text/AnsiString.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace korvanta {
class TXMLNode;
}

namespace korvanta::practiceserver {

// Error codes of the answers (any value but 0 is a failure to the client).
enum TAnswerError : int {
    aeNone = 0,
    aeUnknownCommand = 1,
    aeMissingValue = 2,
    aeUnknownID = 3,
    aeWrongState = 4,
    aeDuplicateID = 5,
};

// One answer: the message text (empty when the message could not be answered, Problem says why),
// and what the transcript names.
struct TAnswer {
    QByteArray Text;
    AnsiString Command;
    AnsiString MessageID;
    int ErrorCode = aeNone;
    QString Problem;
    // What the transcript tells of the request besides the answer (the init's extended data).
    QByteArray Note;
};

// What the stand-in server answers, and what it knows: the participant and network lists and the
// documents of the fixture folder, and the documents, read confirmations and patients that
// clients sent since the start. Everything lives in memory; the fixture files are only read.
//
// Each request or command gets one answer: "messageid" equal to the request's, "command" with its
// "commandtext", "response" with "acknowledge", and the content as further children of the root.
// A failure sets "acknowledge" to 0 and adds "errorcode" and "errortext" to "response" (or, when
// told so, directly under the root).
class TPracticeAnswers {
public:
    TPracticeAnswers();
    ~TPracticeAnswers();
    TPracticeAnswers(const TPracticeAnswers&) = delete;
    TPracticeAnswers& operator=(const TPracticeAnswers&) = delete;

    // Reads "participants.xml" (a root holding "participantlist"), "networks.xml" ("networklist")
    // and every "documents/*.xml" (a root "document" as "getdocument" answers it) of Folder. A
    // missing file leaves its part empty; one that does not read gives false and Error.
    bool LoadFixtures(const QString& Folder, QString& Error);

    // The answer to one received message (the payload, without frame).
    TAnswer Answer(const QByteArray& Message);

    // The next answer fails with this code and text instead of doing its work; UnderRoot puts them
    // directly under the root instead of into "response".
    void FailNext(int Code, const AnsiString& Text, bool UnderRoot);
    // The next Count answers carry "response" without "acknowledge".
    void OmitAcknowledge(int Count) { FOmitAcknowledge = Count; }

    // A server event message: "eventlist" with the attribute "count" Count (whatever the number
    // of events) holding one "event" per name, each with UpdateFolder, when not empty, as its
    // "updatefoldername".
    static QByteArray EventMessage(int Count, const QList<AnsiString>& Names, const AnsiString& UpdateFolder);

    int DocumentCount() const { return int(FDocuments.size()); }

    // The program files "getforeignupdates" and "downloadforeignupdates" offer: every file below
    // the folder, named "KorvantaClient\" and its path with "\", dated by its last change, with
    // size and content (Base64 without line breaks) in the download. Empty: none.
    QString UpdateFolder;
    // The size the download announces for a path of the update folder ("/" separators) instead of
    // the file's own.
    void SetUpdateSize(const QString& Path, qint32 Size) { FUpdateSizes.insert(Path, Size); }

private:
    struct TDocument;
    struct TConfirmation;
    struct TPatient;
    struct TRequest;

    int answerCommand(const TRequest& request, TXMLNode& root, QString& errorText);
    int init(const TRequest& request, TXMLNode& root, QString& errorText);
    int participantList(const TRequest& request, TXMLNode& root, QString& errorText);
    int networkList(const TRequest& request, TXMLNode& root, QString& errorText);
    int updateFileList(const TRequest& request, TXMLNode& root, QString& errorText);
    int listDocuments(const TRequest& request, TXMLNode& root, QString& errorText);
    int getDocument(const TRequest& request, TXMLNode& root, QString& errorText);
    int getDocumentState(const TRequest& request, TXMLNode& root, QString& errorText);
    int changeDocumentState(const TRequest& request, TXMLNode& root, QString& errorText);
    int sendDocument(const TRequest& request, TXMLNode& root, QString& errorText);
    int sendConfirmation(const TRequest& request, TXMLNode& root, QString& errorText);
    int listConfirmations(const TRequest& request, TXMLNode& root, QString& errorText);
    int changeMailState(const TRequest& request, TXMLNode& root, QString& errorText);
    int registerPatient(const TRequest& request, TXMLNode& root, QString& errorText);
    int patientExist(const TRequest& request, TXMLNode& root, QString& errorText);
    int patientParticipants(const TRequest& request, TXMLNode& root, QString& errorText);
    TDocument* findDocument(const AnsiString& id);
    // The document of the request's "documentid"; null with the error's text and code.
    TDocument* requestedDocument(const TRequest& request, QString& errorText, int& code);
    TPatient* findPatient(const AnsiString& id);

    std::unique_ptr<TXMLNode> FParticipantList;
    std::unique_ptr<TXMLNode> FNetworkList;
    std::vector<std::unique_ptr<TDocument>> FDocuments;
    std::vector<TConfirmation> FConfirmations;
    std::vector<std::unique_ptr<TPatient>> FPatients;
    int FFailCode = aeNone;
    AnsiString FFailText;
    bool FFailUnderRoot = false;
    int FOmitAcknowledge = 0;
    QHash<QString, qint32> FUpdateSizes;
    // The note of the request being answered.
    QByteArray FNote;
};

} // namespace korvanta::practiceserver
