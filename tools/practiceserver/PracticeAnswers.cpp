/*
 * Answers the client's XML requests from data held in memory. LoadFixtures fills the participant
 * list, the network list and the documents; Answer then parses each message, builds the frame of
 * the reply and has answerCommand pick a handler from its table. The handlers share the stored
 * documents, confirmations and patients, so what one request sends or changes shows up in later
 * lists and lookups; nothing is written back to disk. FailNext and the acknowledge counter bend
 * the frame of coming answers, and EventMessage builds a message that answers no request.
 */
#include "PracticeAnswers.h"

#include "connection/KorvantaConst.h"
#include "runtime/Exception.h"
#include "text/Base64Codec.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace korvanta::practiceserver {

namespace {

// The init command's name is no word of the vocabulary.
constexpr char kInit[] = "init";

// A null node reads as an empty string, so callers can ask for values of optional elements without
// testing for them first.
AnsiString valueOf(const TXMLNode* node, const char* name) {
    return node ? node->Nodes().TryGetNodeVAttrStringEx(name) : AnsiString();
}

// Passes null through, which lets calls be nested: childOf(childOf(sent, insurancelist),
// insurance) is null when either level is missing.
const TXMLNode* childOf(const TXMLNode* node, const char* name) {
    return node ? node->Nodes().GetNode(name) : nullptr;
}

// A copy of Original appended to Parent.
void appendCopy(TXMLNode& parent, const TXMLNode& original) {
    // The original stays with its owner, so the same fixture can be answered again and again.
    parent.Nodes().Add(std::make_unique<TXMLNode>(&parent, original));
}

// A list element with its "count" attribute.
TXMLNode& createList(TXMLNode& parent, const char* name, int count) {
    // The count is taken from the caller and not checked against the children, which are added
    // afterwards; a caller has to know the number of entries before it adds the first.
    TXMLNode& list = *TXMLNode::Create(parent, name);
    list.Attributes().SetAsInteger(kc::count, count, true);
    return list;
}

// A copy of List, or an empty list of that name when there is none.
void appendList(TXMLNode& parent, const TXMLNode* list, const char* name) {
    if (list)
        appendCopy(parent, *list);
    else
        createList(parent, name, 0);
}

// An empty state matches every state.
bool stateMatches(const AnsiString& state, const AnsiString& wanted) {
    // Only the wanted side is a wildcard. It is the filter of a list request or the old state of a
    // change request; without an old state a change goes through whatever the present state is.
    return wanted.isEmpty() || SameTextA(state, wanted);
}

// A list for a participant holds what is addressed to it, or to no one.
bool addressedTo(const AnsiString& receiver, const AnsiString& participant) {
    // Receiver "A" is listed for participant "A" and for a request without participant, but not
    // for "B"; an empty receiver is listed for everyone.
    return participant.isEmpty() || receiver.isEmpty() || SameTextA(receiver, participant);
}

QString text(const AnsiString& value) {
    return value.toQString();
}

} // namespace

struct TPracticeAnswers::TRequest {
    // The members refer to the parsed tree and the message of the running Answer call, so a
    // handler must copy what it wants to keep. Command is not null here: Answer deals with a
    // missing one itself.
    const TXMLNode& Root;
    const TXMLNode* Command;
    AnsiString CommandText;
    // The message as received, byte for byte; sendConfirmation stores it whole.
    const QByteArray& Text;

    // Param reads below the command element, Child below the root: documents and patients are sent
    // beside the command, not inside it.
    AnsiString Param(const char* name) const { return valueOf(Command, name); }
    const TXMLNode* Child(const char* name) const { return Root.Nodes().GetNode(name); }
};

// A document as "getdocument" answers it: "documentid", "state", "header", "body".
struct TPracticeAnswers::TDocument {
    // Owns the whole element. The three ids are copies for searching and filtering and are not
    // updated from the node later.
    std::unique_ptr<TXMLNode> Node;
    AnsiString ID;
    AnsiString SenderID;
    AnsiString ReceiverID;

    // The state is kept in the node alone, so a copy sent by getdocument and the filter of the
    // list cannot disagree.
    AnsiString State() const { return valueOf(Node.get(), kc::state); }
    void SetState(const AnsiString& state) { Node->Nodes().SetNodeVAttrString(kc::state, state); }
};

// A read confirmation on its way back to the form's sender: the sendconfirmation message itself.
struct TPracticeAnswers::TConfirmation {
    // Made by the server for each confirmation and used by changemailstate to address it;
    // ConfirmationID comes from the client and need not be unique.
    AnsiString KorvantaID;
    AnsiString ConfirmationID;
    AnsiString ReceiverID;
    AnsiString State;
    QByteArray Message;
};

// Patients come from registerpatient alone, not from fixtures. The insurance values and the
// networks are those of the latest registration, while the practices accumulate.
struct TPracticeAnswers::TPatient {
    AnsiString KorvantaID;
    AnsiString InsuranceID;
    AnsiString PolicyNumber;
    // The practices that registered the patient, first registration first.
    QList<AnsiString> ParticipantIDs;
    // The networks of the registration ("networklist"), or null.
    std::unique_ptr<TXMLNode> Networks;
};

// Constructor and destructor are defined here because the nested types are complete only in this
// file, and destroying the owning pointers to them needs complete types.
TPracticeAnswers::TPracticeAnswers() = default;
TPracticeAnswers::~TPracticeAnswers() = default;

// Stops at the first problem and reports it in Error. A missing list file is fine and leads to an
// empty list later; a missing "documents" folder yields no documents. Documents are added to those
// already held, so loading the same ones twice ends with the "twice" error.
bool TPracticeAnswers::LoadFixtures(const QString& Folder, QString& Error) {
    // False without Error when the file is missing.
    const auto read = [&](const QString& fileName, TXMLLib& xml) {
        if (!QFileInfo::exists(fileName))
            return false;
        try {
            if (xml.LoadFromFile(fileName) && xml.Root())
                return true;
            // The file could be read but has no root element; exceptions of the parser take the
            // other path and bring their own text.
            Error = fileName + QStringLiteral(": no element");
        } catch (const std::exception& e) {
            Error = fileName + QStringLiteral(": ") + ExceptionMessage(e);
        }
        return false;
    };
    const auto readList = [&](const QString& fileName, const char* listName,
                              std::unique_ptr<TXMLNode>& target) {
        TXMLLib xml;
        // An empty Error means the file does not exist: that counts as success and leaves the
        // target as it was. With a text in Error the file was there but broken.
        if (!read(fileName, xml))
            return Error.isEmpty();
        const TXMLNode* list = xml.Root()->Nodes().GetNode(listName);
        if (!list) {
            Error = fileName + QStringLiteral(": no element ") + QLatin1String(listName);
            return false;
        }
        // The copy has no parent and outlives the local document, whose tree goes away when the
        // lambda returns.
        target = std::make_unique<TXMLNode>(nullptr, *list);
        return true;
    };
    // Must come before readList, which tells a missing file from a broken one by Error being
    // empty; an old text would turn a missing file into a failure.
    Error.clear();
    const QDir folder(Folder);
    if (!folder.exists()) {
        Error = Folder + QStringLiteral(": no such folder");
        return false;
    }
    if (!readList(folder.filePath(QStringLiteral("participants.xml")), kc::participantlist,
                  FParticipantList) ||
        !readList(folder.filePath(QStringLiteral("networks.xml")), kc::networklist, FNetworkList))
        return false;

    const QDir documents(folder.filePath(QStringLiteral("documents")));
    // Sorting by name fixes the order in which getdocumentlist reports the documents, independent
    // of the file system.
    for (const QString& name : documents.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        const QString fileName = documents.filePath(name);
        TXMLLib xml;
        if (!read(fileName, xml))
            return false;
        const TXMLNode& root = *xml.Root();
        // The header is optional. Without it the sender and receiver stay empty, and an empty
        // receiver puts the document in every participant's list.
        const TXMLNode* header = root.Nodes().GetNode(kc::header);
        auto document = std::make_unique<TDocument>();
        document->ID = valueOf(&root, kc::documentid);
        document->SenderID = valueOf(header, kc::senderid);
        document->ReceiverID = valueOf(header, kc::receiverid);
        if (!SameTextA(root.Name(), kc::document) || document->ID.isEmpty() ||
            valueOf(&root, kc::state).isEmpty()) {
            Error = fileName + QStringLiteral(": no document with documentid and state");
            return false;
        }
        // findDocument returns the first match, so a second document with the same id could be
        // listed but never fetched.
        if (findDocument(document->ID)) {
            Error =
                fileName + QStringLiteral(": documentid ") + text(document->ID) + QStringLiteral(" twice");
            return false;
        }
        // Takes the whole root, so further elements of a fixture are answered too; a document that
        // arrives by senddocument keeps only its header and body.
        document->Node = std::make_unique<TXMLNode>(nullptr, root);
        FDocuments.push_back(std::move(document));
    }
    return true;
}

// Arms a failure for one answer. A message that Answer rejects for want of a root or message id
// does not use it up, and a code of aeNone withdraws a pending one. UnderRoot places the error
// directly below the root instead of in the response element.
void TPracticeAnswers::FailNext(int Code, const AnsiString& Text, bool UnderRoot) {
    FFailCode = Code;
    FFailText = Text;
    FFailUnderRoot = UnderRoot;
}

// Ends in one of two ways: Problem is set and Text stays empty, when no reply can be made, or Text
// holds a reply, even for a failed command. The reply starts with message id, command echo and
// response; the handler's content follows below the root.
TAnswer TPracticeAnswers::Answer(const QByteArray& Message) {
    TAnswer answer;
    // The client's own test of a protocol message: "<?", or "<" and the root's first letter.
    if (!Message.startsWith("<?") && !Message.startsWith("<k") && !Message.startsWith("<K")) {
        answer.Problem = QStringLiteral("no protocol message");
        return answer;
    }
    TXMLLib request;
    try {
        // A message without an element returns false, while malformed XML throws; both leave the
        // fixtures and any armed failure untouched.
        if (!request.LoadFromString(Message)) {
            answer.Problem = QStringLiteral("no element");
            return answer;
        }
    } catch (const std::exception& e) {
        answer.Problem = QStringLiteral("unreadable message: ") + ExceptionMessage(e);
        return answer;
    }
    const TXMLNode& root = *request.Root();
    answer.MessageID = valueOf(&root, kc::messageid);
    if (!SameTextA(root.Name(), kc::korvanta) || answer.MessageID.isEmpty()) {
        // An answer without the request's id could not be matched to it.
        answer.Problem = QStringLiteral("no message id under the root \"korvanta\"");
        return answer;
    }
    // May be null; the echoed command text is then empty and the request is answered with
    // aeMissingValue below.
    const TXMLNode* command = root.Nodes().GetNode(kc::command);
    answer.Command = valueOf(command, kc::commandtext);

    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>(kc::korvanta));
    TXMLNode& out = *xml.Root();
    TXMLNode::Create(out, kc::messageid, answer.MessageID);
    // Read and reset in one step, so the failure hits exactly this answer. FFailUnderRoot needs no
    // reset, since it counts only together with a code.
    const int forced = std::exchange(FFailCode, int(aeNone));
    const bool forcedUnderRoot = forced != aeNone && FFailUnderRoot;
    // Written before the command element, so the error stands right after the message id; the
    // response then carries a negative acknowledge but no code of its own.
    if (forcedUnderRoot) {
        TXMLNode::Create(out, kc::errorcode, forced);
        TXMLNode::Create(out, kc::errortext, FFailText);
    }
    TXMLNode::Create(*TXMLNode::Create(out, kc::command), kc::commandtext, answer.Command);
    TXMLNode& response = *TXMLNode::Create(out, kc::response);
    // Remembered because the counter changes here and the error branch needs the same decision
    // later. With the counter at 2, this answer and the next go out without the element, whether
    // they succeed or fail.
    const bool omitAcknowledge = FOmitAcknowledge > 0;
    if (omitAcknowledge)
        --FOmitAcknowledge;
    else
        TXMLNode::Create(response, kc::acknowledge, true);

    QString errorText;
    // A forced failure skips the handler, so the stored data stay as they are: a senddocument
    // failed this way can be sent again without meeting aeDuplicateID.
    if (forced != aeNone) {
        answer.ErrorCode = forced;
        errorText = text(FFailText);
    } else if (!command) {
        answer.ErrorCode = aeMissingValue;
        errorText = QStringLiteral("Nachricht ohne Kommando!");
    } else {
        // Cleared before and taken after the call, so the note of an init cannot turn up in the
        // answer to another command.
        FNote.clear();
        answer.ErrorCode = answerCommand(TRequest{root, command, answer.Command, Message}, out, errorText);
        answer.Note = std::exchange(FNote, QByteArray());
    }
    // The acknowledge was written as true before the outcome was known and is turned to false
    // here, unless this answer leaves it out.
    if (answer.ErrorCode != aeNone) {
        if (!omitAcknowledge)
            response.Nodes().SetNodeVAttrBool(kc::acknowledge, false);
        if (!forcedUnderRoot) {
            TXMLNode::Create(response, kc::errorcode, answer.ErrorCode);
            TXMLNode::Create(response, kc::errortext, AnsiString(errorText));
        }
    }
    answer.Text = xml.ToString();
    return answer;
}

// Carries a fresh message id and no command element. Count goes into the list as given, apart from
// the number of names: Count 3 with two names yields count 3 and two events. A non-empty
// UpdateFolder is repeated in each event.
QByteArray TPracticeAnswers::EventMessage(int Count, const QList<AnsiString>& Names,
                                          const AnsiString& UpdateFolder) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>(kc::korvanta));
    TXMLNode& root = *xml.Root();
    TXMLNode::Create(root, kc::messageid, CreateGUIDHex());
    TXMLNode& list = createList(root, kc::eventlist, Count);
    for (const AnsiString& name : Names) {
        TXMLNode& event = *TXMLNode::Create(list, kc::event);
        TXMLNode::Create(event, kc::eventname, name);
        if (!UpdateFolder.isEmpty())
            TXMLNode::Create(event, kc::updatefoldername, UpdateFolder);
    }
    return xml.ToString();
}

// Acknowledged without content; the note tells the data-linker flag and every extended datum as
// name=value@datetime.
int TPracticeAnswers::init(const TRequest& request, TXMLNode&, QString&) {
    // The note is one line for the caller. A flag "1" and one datum "x" with the value "5" give
    // "datalinker=1 count=1 x=5@" followed by its datetime.
    FNote = "datalinker=" + request.Param(kc::datalinker).bytes();
    const TXMLNode* block = request.Child(kc::extendeddatas);
    // The count is the attribute as the client sent it, "-" when there is no block; the data that
    // follow are the real children, so a mismatch can be seen.
    FNote +=
        " count=" + (block ? block->AttributesUnchecked().GetAsString(kc::count).bytes() : QByteArray("-"));
    if (!block)
        return aeNone;
    for (const TXMLNode* data : *block) {
        FNote += ' ' + data->AttributesUnchecked().GetAsString(kc::name).bytes() + '=' +
                 data->AttributesUnchecked().GetAsString(kc::V).bytes() + '@' +
                 data->AttributesUnchecked().GetAsString(kc::datetime).bytes();
    }
    return aeNone;
}

// Each handler either adds the answer's content below the root and returns aeNone, or adds nothing
// and returns an error code with its text.
int TPracticeAnswers::answerCommand(const TRequest& request, TXMLNode& root, QString& errorText) {
    using THandler = int (TPracticeAnswers::*)(const TRequest&, TXMLNode&, QString&);
    struct TEntry {
        const char* Name;
        THandler Handler; // null: acknowledged without content
    };
    // A null handler marks a command that is known but has nothing to say, which differs from one
    // absent from the table. Where two names share a handler, it tells them apart by CommandText,
    // so a new alias must be checked there too.
    static const TEntry kCommands[] = {
        {kInit, &TPracticeAnswers::init},
        {kc::getparticipantlist, &TPracticeAnswers::participantList},
        {kc::getnetworklist, &TPracticeAnswers::networkList},
        {kc::getdocumentlist, &TPracticeAnswers::listDocuments},
        {kc::getdocument, &TPracticeAnswers::getDocument},
        {kc::getdocumentstate, &TPracticeAnswers::getDocumentState},
        {kc::changedocumentstate, &TPracticeAnswers::changeDocumentState},
        {kc::senddocument, &TPracticeAnswers::sendDocument},
        {kc::sendconfirmation, &TPracticeAnswers::sendConfirmation},
        {kc::getconfirmationlist, &TPracticeAnswers::listConfirmations},
        {kc::changemailstate, &TPracticeAnswers::changeMailState},
        {kc::registerpatient, &TPracticeAnswers::registerPatient},
        {kc::patientexist, &TPracticeAnswers::patientExist},
        {kc::patientinsuranceexist, &TPracticeAnswers::patientExist},
        {kc::patientparticipants, &TPracticeAnswers::patientParticipants},
        {kc::getforeignupdates, &TPracticeAnswers::updateFileList},
        {kc::downloadforeignupdates, &TPracticeAnswers::updateFileList},
        {kc::checkforeignupdates, nullptr},
        {kc::checkupdates, nullptr},
        {kc::getserverinfo, nullptr},
        {kc::shutdown, nullptr},
        {kc::restart, nullptr},
        {kc::getenumerations, nullptr},
        {kc::getserverlist, nullptr},
        {kc::getnetserverlist, nullptr},
        {kc::getadminlist, nullptr},
        {kc::getdocumentsheader, nullptr},
        {kc::getmaillist, nullptr},
        {kc::getmail, nullptr},
        {kc::sendmail, nullptr},
    };
    for (const TEntry& entry : kCommands) {
        if (SameTextA(request.CommandText, entry.Name))
            return entry.Handler ? (this->*entry.Handler)(request, root, errorText) : int(aeNone);
    }
    // Reached when no entry matches, which includes a command element without text.
    errorText = QStringLiteral("Unbekanntes Kommando \"") + text(request.CommandText) + QStringLiteral("\"!");
    return aeUnknownCommand;
}

// The pointer is not owned and stays valid while the list grows, because each document is
// allocated on its own. An empty id finds nothing: neither LoadFixtures nor sendDocument stores
// one.
TPracticeAnswers::TDocument* TPracticeAnswers::findDocument(const AnsiString& id) {
    for (const auto& document : FDocuments) {
        if (SameTextA(document->ID, id))
            return document.get();
    }
    return nullptr;
}

TPracticeAnswers::TPatient* TPracticeAnswers::findPatient(const AnsiString& id) {
    for (const auto& patient : FPatients) {
        // The test for an empty id lets callers hand over an absent value as it is and get null.
        if (!id.isEmpty() && SameTextA(patient->KorvantaID, id))
            return patient.get();
    }
    return nullptr;
}

// Without a participants file the fixture is null and the client gets a list with count 0 instead
// of an error.
int TPracticeAnswers::participantList(const TRequest&, TXMLNode& root, QString&) {
    appendList(root, FParticipantList.get(), kc::participantlist);
    return aeNone;
}

int TPracticeAnswers::networkList(const TRequest&, TXMLNode& root, QString&) {
    appendList(root, FNetworkList.get(), kc::networklist);
    return aeNone;
}

// Reads the folder anew for each request, so files may be changed between two requests. Both
// commands list names and dates; downloadforeignupdates adds size and content. Without a folder
// the list is empty.
int TPracticeAnswers::updateFileList(const TRequest& request, TXMLNode& root, QString&) {
    QStringList paths;
    if (!UpdateFolder.isEmpty()) {
        const QDir folder(UpdateFolder);
        for (QDirIterator it(UpdateFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            paths.append(folder.relativeFilePath(it.next()));
        // The iterator promises no order; sorting makes the answer repeatable.
        paths.sort();
    }
    const bool withContent = SameTextA(request.CommandText, kc::downloadforeignupdates);
    TXMLNode& list = createList(root, kc::updatefilelist, int(paths.size()));
    for (const QString& path : std::as_const(paths)) {
        const QFileInfo info(QDir(UpdateFolder).filePath(path));
        TXMLNode& file = *TXMLNode::Create(list, kc::updatefile);
        TXMLNode::Create(file, kc::extension, AnsiString(info.suffix()));
        // The client gets a Windows path below a fixed folder: "sub/a.txt" becomes
        // "KorvantaClient\sub\a.txt".
        TXMLNode::Create(file, kc::filename,
                         AnsiString(QStringLiteral("KorvantaClient\\") + QString(path).replace('/', '\\')));
        TXMLNode::CreateDateTime(file, kc::datetime, ToDateTime(info.lastModified()));
        if (!withContent)
            continue;
        QFile content(info.filePath());
        // A file that cannot be opened is sent with empty content and does not fail the request.
        const QByteArray bytes = content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray();
        // An entry in FUpdateSizes replaces the true size, so the size told can differ from the
        // bytes sent. Its key is the relative path with forward slashes, not the name sent to the
        // client.
        TXMLNode::Create(file, kc::filesize, FUpdateSizes.value(path, qint32(bytes.size())));
        TXMLNode::Create(file, kc::binary, AnsiString::fromBytes(Base64EncodeAnsi(bytes)));
    }
    return aeNone;
}

int TPracticeAnswers::listDocuments(const TRequest& request, TXMLNode& root, QString&) {
    const AnsiString participant = request.Param(kc::participantid);
    const AnsiString state = request.Param(kc::state);
    // Collected first because the list element needs its count before the entries are added.
    std::vector<const TDocument*> listed;
    for (const auto& document : FDocuments) {
        if (stateMatches(document->State(), state) && addressedTo(document->ReceiverID, participant))
            listed.push_back(document.get());
    }
    TXMLNode& list = createList(root, kc::documentlist, int(listed.size()));
    for (const TDocument* document : listed) {
        // An entry holds ids only; the client fetches the content with getdocument.
        TXMLNode& entry = *TXMLNode::Create(list, kc::document);
        TXMLNode::Create(entry, kc::id, document->ID);
        TXMLNode::Create(entry, kc::senderid, document->SenderID);
        TXMLNode::Create(entry, kc::receiverid, document->ReceiverID);
    }
    return aeNone;
}

// Shared lookup of the document commands. On failure it sets the text and the code, aeMissingValue
// for an empty id and aeUnknownID for any other; on success it leaves both alone, so callers must
// start with aeNone.
TPracticeAnswers::TDocument* TPracticeAnswers::requestedDocument(const TRequest& request, QString& errorText,
                                                                 int& code) {
    const AnsiString id = request.Param(kc::documentid);
    TDocument* document = findDocument(id);
    if (!document) {
        errorText = QStringLiteral("Dokument \"") + text(id) + QStringLiteral("\" ist unbekannt!");
        code = id.isEmpty() ? aeMissingValue : aeUnknownID;
    }
    return document;
}

int TPracticeAnswers::getDocument(const TRequest& request, TXMLNode& root, QString& errorText) {
    int code = aeNone;
    const TDocument* document = requestedDocument(request, errorText, code);
    if (document)
        appendCopy(root, *document->Node);
    // Still aeNone when the document was found, since the lookup writes the code only on failure.
    return code;
}

int TPracticeAnswers::getDocumentState(const TRequest& request, TXMLNode& root, QString& errorText) {
    int code = aeNone;
    const TDocument* document = requestedDocument(request, errorText, code);
    if (!document)
        return code;
    TXMLNode& entry = *TXMLNode::Create(root, kc::document);
    TXMLNode::Create(entry, kc::documentid, document->ID);
    TXMLNode::Create(entry, kc::state, document->State());
    return aeNone;
}

// Changes the state only if the client's idea of the old one is right. A document in state "a"
// asked to go from "b" to "c" stays at "a" and yields aeWrongState; without an old state it goes
// to "c". All tests come before the change, so a refused request has no effect.
int TPracticeAnswers::changeDocumentState(const TRequest& request, TXMLNode&, QString& errorText) {
    const AnsiString oldState = request.Param(kc::oldstate);
    const AnsiString newState = request.Param(kc::newstate);
    int code = aeNone;
    TDocument* document = requestedDocument(request, errorText, code);
    if (!document)
        return code;
    if (newState.isEmpty()) {
        errorText = QStringLiteral("Kein neuer Status!");
        return aeMissingValue;
    }
    if (!stateMatches(document->State(), oldState)) {
        errorText = QStringLiteral("Dokument \"") + text(document->ID) +
                    QStringLiteral("\" hat den Status \"") + text(document->State()) + QStringLiteral("\"!");
        return aeWrongState;
    }
    document->SetState(newState);
    return aeNone;
}

int TPracticeAnswers::sendDocument(const TRequest& request, TXMLNode&, QString& errorText) {
    const TXMLNode* sent = request.Child(kc::document);
    const TXMLNode* header = childOf(sent, kc::header);
    // The id in the command takes precedence; the one in the header is used only when the command
    // has none.
    AnsiString id = request.Param(kc::documentid);
    if (id.isEmpty())
        id = valueOf(header, kc::documentid);
    if (!sent || id.isEmpty()) {
        errorText = QStringLiteral("Nachricht ohne Dokument oder Dokument-ID!");
        return aeMissingValue;
    }
    // An existing document is never overwritten, which also keeps ids unique for findDocument.
    if (findDocument(id)) {
        errorText = QStringLiteral("Dokument \"") + text(id) + QStringLiteral("\" existiert bereits!");
        return aeDuplicateID;
    }
    auto document = std::make_unique<TDocument>();
    document->ID = id;
    // A header, once present, decides alone: a sender or receiver missing there stays empty and is
    // not filled from the command.
    document->SenderID = header ? valueOf(header, kc::senderid) : request.Param(kc::senderid);
    document->ReceiverID = header ? valueOf(header, kc::receiverid) : request.Param(kc::receiverid);
    // Builds the element in the form getDocument answers. Its state starts as kc::receive,
    // whatever state the client sent along.
    document->Node = std::make_unique<TXMLNode>(kc::document);
    TXMLNode& node = *document->Node;
    TXMLNode::Create(node, kc::documentid, id);
    TXMLNode::Create(node, kc::state, kc::receive);
    for (const char* part : {kc::header, kc::body}) {
        // A missing part is left out, not replaced by an empty element.
        if (const TXMLNode* child = childOf(sent, part))
            appendCopy(node, *child);
    }
    FDocuments.push_back(std::move(document));
    return aeNone;
}

int TPracticeAnswers::sendConfirmation(const TRequest& request, TXMLNode&, QString& errorText) {
    // The values follow the order of the struct's fields, so reordering those would mix up the
    // strings without a compile error.
    TConfirmation confirmation{CreateGUIDHex(), request.Param(kc::confirmationid),
                               request.Param(kc::receiverid), kc::receive, request.Text};
    // An incomplete confirmation is dropped with the local object. There is no test for
    // duplicates: the same ConfirmationID sent twice gives two entries with different KorvantaIDs.
    if (confirmation.ReceiverID.isEmpty() || confirmation.ConfirmationID.isEmpty()) {
        errorText = QStringLiteral("Lesebestätigung ohne Empfänger oder Bestätigungs-ID!");
        return aeMissingValue;
    }
    FConfirmations.push_back(std::move(confirmation));
    return aeNone;
}

// Filters like listDocuments, by state and receiver, but sends the content along, so no second
// request is needed to fetch it.
int TPracticeAnswers::listConfirmations(const TRequest& request, TXMLNode& root, QString&) {
    const AnsiString participant = request.Param(kc::participantid);
    const AnsiString state = request.Param(kc::state);
    std::vector<const TConfirmation*> listed;
    for (const TConfirmation& confirmation : FConfirmations) {
        if (stateMatches(confirmation.State, state) && addressedTo(confirmation.ReceiverID, participant))
            listed.push_back(&confirmation);
    }
    TXMLNode& list = createList(root, kc::confirmationlist, int(listed.size()));
    // Echoes the filter of the request, which may be empty; each mail below carries its own actual
    // state.
    list.Attributes().SetAsString(kc::state, state, true);
    for (const TConfirmation* confirmation : listed) {
        TXMLNode& mail = *TXMLNode::Create(list, kc::mail);
        TXMLNode::Create(mail, kc::state, confirmation->State);
        TXMLNode::Create(mail, kc::korvantaid, confirmation->KorvantaID);
        TXMLNode::Create(mail, kc::confirmationid, confirmation->ConfirmationID);
        TXMLNode::Create(mail, kc::transferencoding, kc::base64);
        // The stored message is XML itself; as Base64 it fits into a text value without being
        // parsed as part of this answer.
        TXMLNode::Create(mail, kc::binary, AnsiString::fromBytes(Base64EncodeAnsi(confirmation->Message)));
    }
    return aeNone;
}

// Works on confirmations, addressed by the KorvantaID from listConfirmations and not by their
// ConfirmationID. The old state is checked as in changeDocumentState.
int TPracticeAnswers::changeMailState(const TRequest& request, TXMLNode&, QString& errorText) {
    const AnsiString id = request.Param(kc::korvantaid);
    const AnsiString oldState = request.Param(kc::oldstate);
    const AnsiString newState = request.Param(kc::newstate);
    for (TConfirmation& confirmation : FConfirmations) {
        // An empty new state skips every entry, so the request falls through to the end, where it
        // is reported as aeMissingValue.
        if (!SameTextA(confirmation.KorvantaID, id) || newState.isEmpty())
            continue;
        if (!stateMatches(confirmation.State, oldState)) {
            errorText = QStringLiteral("Mail \"") + text(id) + QStringLiteral("\" hat den Status \"") +
                        text(confirmation.State) + QStringLiteral("\"!");
            return aeWrongState;
        }
        confirmation.State = newState;
        return aeNone;
    }
    errorText = QStringLiteral("Mail \"") + text(id) + QStringLiteral("\" ist unbekannt!");
    return id.isEmpty() || newState.isEmpty() ? aeMissingValue : aeUnknownID;
}

// Registers a new patient or updates a known one. If practice A registers the patient, then B,
// then A again, the practices are A and B, while insurance and networks are those of the third
// request.
int TPracticeAnswers::registerPatient(const TRequest& request, TXMLNode& root, QString& errorText) {
    const TXMLNode* sent = request.Child(kc::patient);
    if (!sent) {
        errorText = QStringLiteral("Nachricht ohne Patient!");
        return aeMissingValue;
    }
    // The id comes from the command, else from the patient element, else it is made up here; the
    // stored id is therefore never empty, and the answer tells the client which one applies.
    AnsiString id = request.Param(kc::patientid);
    if (id.isEmpty())
        id = valueOf(sent, kc::korvantaid);
    if (id.isEmpty())
        id = CreateGUIDHex();
    TPatient* patient = findPatient(id);
    if (!patient) {
        FPatients.push_back(std::make_unique<TPatient>());
        patient = FPatients.back().get();
        patient->KorvantaID = id;
    }
    const TXMLNode* insurance = childOf(childOf(sent, kc::insurancelist), kc::insurance);
    // Overwritten on every registration. Without an insurance both values become empty, and
    // patientinsuranceexist no longer finds the patient, as it asks for both.
    patient->InsuranceID = valueOf(insurance, kc::insuranceid);
    patient->PolicyNumber = valueOf(insurance, kc::policynumber);
    const TXMLNode* participant = request.Child(kc::participant);
    // Without a participant element the id is read directly below the root, not from the command
    // as Param would do.
    const AnsiString participantID =
        participant ? valueOf(participant, kc::korvantaid) : valueOf(&request.Root, kc::participantid);
    if (!patient->ParticipantIDs.contains(participantID))
        patient->ParticipantIDs.append(participantID);
    const TXMLNode* networks = childOf(participant, kc::networklist);
    // A registration without networks clears those of the one before.
    patient->Networks = networks ? std::make_unique<TXMLNode>(nullptr, *networks) : nullptr;

    TXMLNode& answer = *TXMLNode::Create(root, kc::patient);
    TXMLNode::Create(answer, kc::responsekorvantaid, id);
    // The client's own database id is handed back and not stored.
    TXMLNode::Create(answer, kc::databaseid, sent->Nodes().TryGetNodeVAttrIntegerEx(kc::databaseid));
    return aeNone;
}

// "patientexist" looks the patient up by its Korvanta id, "patientinsuranceexist" by the insurance
// and policy number of its first insurance; an unknown patient gets an empty id.
int TPracticeAnswers::patientExist(const TRequest& request, TXMLNode& root, QString& errorText) {
    // May be null: the nested lookups then give empty values, which end in an empty id for
    // patientexist and in aeMissingValue for patientinsuranceexist.
    const TXMLNode* sent = request.Child(kc::patient);
    const TPatient* found = nullptr;
    if (SameTextA(request.CommandText, kc::patientexist)) {
        AnsiString id = request.Param(kc::patientid);
        if (id.isEmpty())
            id = valueOf(sent, kc::korvantaid);
        found = findPatient(id);
    } else {
        const TXMLNode* insurance = childOf(childOf(sent, kc::insurancelist), kc::insurance);
        const AnsiString insuranceID = valueOf(insurance, kc::insuranceid);
        const AnsiString policyNumber = valueOf(insurance, kc::policynumber);
        if (insuranceID.isEmpty() || policyNumber.isEmpty()) {
            errorText = QStringLiteral("Patient ohne Versicherung!");
            return aeMissingValue;
        }
        // Runs to the end on purpose of the last match: if two patients share insurance and policy
        // number, the one added later is answered.
        for (const auto& patient : FPatients) {
            if (SameTextA(patient->InsuranceID, insuranceID) &&
                SameTextA(patient->PolicyNumber, policyNumber))
                found = patient.get();
        }
    }
    TXMLNode& answer = *TXMLNode::Create(root, kc::patient);
    TXMLNode::Create(answer, kc::responsekorvantaid, found ? found->KorvantaID : AnsiString());
    return aeNone;
}

// The networks of the last registration, and every practice that registered the patient.
int TPracticeAnswers::patientParticipants(const TRequest& request, TXMLNode& root, QString& errorText) {
    // Takes the id from the patient element only; unlike patientExist it does not look at the
    // command, and an unknown patient is an error here.
    const AnsiString id = valueOf(request.Child(kc::patient), kc::korvantaid);
    const TPatient* patient = findPatient(id);
    if (!patient) {
        errorText = QStringLiteral("Patient \"") + text(id) + QStringLiteral("\" ist unbekannt!");
        return id.isEmpty() ? aeMissingValue : aeUnknownID;
    }
    TXMLNode& answer = *TXMLNode::Create(root, kc::patient);
    TXMLNode::Create(answer, kc::responsekorvantaid, patient->KorvantaID);
    // Networks are kept per patient, not per practice, so the same list appears here and again
    // below each practice.
    appendList(answer, patient->Networks.get(), kc::networklist);
    TXMLNode& list = createList(answer, kc::patientparticipantList, int(patient->ParticipantIDs.size()));
    for (const AnsiString& participantID : std::as_const(patient->ParticipantIDs)) {
        TXMLNode& participant = *TXMLNode::Create(list, kc::patientparticipant);
        TXMLNode::Create(participant, kc::korvanta, participantID);
        appendList(participant, patient->Networks.get(), kc::networklist);
    }
    return aeNone;
}

} // namespace korvanta::practiceserver
