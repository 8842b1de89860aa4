/*
 * Runs a message link over one socket manager and matches XML answers to requests by message id. A
 * send records a request item before the text goes out. A received text is posted to the
 * connector, parsed in a later event-loop turn, and then handed to the callback of the item with
 * its id or raised as an event. One timer reconnects while the connector is active, another sends
 * buffered texts from a folder, one file per tick. Handlers and callbacks may switch the connector
 * off or change the request list, so several steps recheck their state afterwards. Address and
 * port must be set before SetActive(true), which connects at once.
 */
#include "connection/KorvantaConnector.h"

#include "connection/IndyClientSocketManager.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <unordered_map>

namespace korvanta {

namespace {

constexpr int kKorvantaConnectorSendBufferInterval = 60000;
// A request waits this long (one minute, in days) for its answer.
constexpr double kKorvantaConnectorRequestLifetime = 1.0 / 1440.0;

// Request items are stamped and aged with this same clock, so the two values can be subtracted.
// One day is 1.0, which makes a minute 1/1440.
double korvantaConnectorNow() {
    return ToDateTime(Clock().Now());
}

QString korvantaConnectorErrorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// Each item has its own heap allocation, so the returned pointer stays valid while the vector
// grows or other items are deleted. The senders and the answer handling rely on this.
TRequestItem* TRequestItems::Add() {
    FItems.push_back(std::make_unique<TRequestItem>());
    return FItems.back().get();
}

// Index must lie in 0 to Count() - 1; it is not checked. Items behind it move down by one, so
// loops that delete run from the end.
void TRequestItems::Delete(int Index) {
    FItems.erase(FItems.begin() + Index);
}

// Compares addresses only and never reads through Item, so the pointer may belong to an item that
// a callback has already deleted.
void TRequestItems::Remove(const TRequestItem* Item) {
    std::erase_if(FItems, [Item](const auto& item) { return item.get() == Item; });
}

int TRequestItems::IndexOfMessageID(const AnsiString& MessageID) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->MessageID == MessageID)
            return int(i);
    }
    return -1;
}

TKorvantaConnector::TKorvantaConnector(QObject* Owner, TTCPSocketMode Mode)
    : QObject(Owner), FTCPSocketMode(Mode),
      FIndyClientSocketManager(new TIndyClientSocketManager(this, Mode)),
      FKorvantaParticipants(std::make_unique<TKorvantaParticipants>()),
      FKorvantaNetworks(std::make_unique<TKorvantaNetworks>()) {
    // One reconnect timer, the connector's own: the manager's automatic reconnect stays off.
    FIndyClientSocketManager->SetSocketTransferMode(SocketTransferModeLowerLayer);
    // The three handlers capture this, so the manager must not outlive the connector; the
    // destructor deletes it first.
    FIndyClientSocketManager->OnClientSocketStatus = [this](TIndyClientSocketManager* sender,
                                                            TIdStatus status, const QString& text) {
        OnClientSocketStatus(sender, status, text);
    };
    // The owner's handler is looked up when the error occurs, not when this is wired, so
    // OnClientSocketError may be set or replaced at any time.
    FIndyClientSocketManager->OnClientSocketErrorEvent = [this](QObject* sender, int code,
                                                                const QString& text) {
        if (OnClientSocketError)
            OnClientSocketError(sender, code, text);
    };
    FIndyClientSocketManager->OnClientSocketReadMessage = [this](TIndyClientSocketManager* sender,
                                                                 const QByteArray& text) {
        OnClientSocketReadMessage(sender, text);
    };
}

// Without this delete, QObject's destructor would remove the manager only after the connector's
// members, the request items and both lists, were already destroyed.
TKorvantaConnector::~TKorvantaConnector() {
    // The manager is a child; it goes with its pending events before the lists its answers fill.
    delete FIndyClientSocketManager;
}

// FActive changes only at the end, so handlers that run during the connect or disconnect still see
// the old value, and a nested call with the new value is not stopped by the first check.
void TKorvantaConnector::SetActive(bool Value) {
    if (Value == FActive)
        return;
    if (Value) {
        // An interval that was never set is 0 and becomes 30000 here, while 45000 stays. The limit
        // is applied only on activation; SetReconnectInterval does not apply it.
        if (FReconnectInterval <= KorvantaConnectorMinReconnectInterval)
            FReconnectInterval = KorvantaConnectorMinReconnectInterval;
        // Undoes an earlier Done(), which would otherwise keep the new timer from connecting.
        WantReconnectToKorvanta = true;
        if (!FReconnectTimer) {
            FReconnectTimer = std::make_unique<QTimer>();
            connect(FReconnectTimer.get(), &QTimer::timeout, this, &TKorvantaConnector::OnReconnectTimer);
        }
        FReconnectTimer->setInterval(FReconnectInterval);
        FReconnectTimer->start();
        // The constructor put the manager into lower-layer mode whatever FFraming says, so the
        // chosen framing must be applied before the first connect. With the default, false, this
        // switches to the length prefix.
        applyFraming();
        DoConnect(FIP, FPort);
    } else {
        // The timer goes before the connection is closed, so no tick can open it again.
        FReconnectTimer.reset();
        DoDisconnect();
    }
    FActive = Value;
}

void TKorvantaConnector::SetFraming(bool Value) {
    if (Value == FFraming)
        return;
    FFraming = Value;
    applyFraming();
}

void TKorvantaConnector::applyFraming() {
    FIndyClientSocketManager->SetSocketTransferMode(FFraming ? SocketTransferModeLowerLayer
                                                             : SocketTransferModeSizeable);
}

// Without a timer the value is only stored, and it takes effect at the next SetActive(true).
void TKorvantaConnector::SetReconnectInterval(int Value) {
    FReconnectInterval = Value;
    if (FReconnectTimer)
        FReconnectTimer->setInterval(Value);
}

// There is no early return for an unchanged value: the flag is true from the start, but the timer
// exists only once this setter has been called with true. Calling it again with true restarts the
// running minute.
void TKorvantaConnector::SetBufferSendingDocuments(bool Value) {
    FBufferSendingDocuments = Value;
    if (!Value) {
        FSendBufferTimer.reset();
        return;
    }
    if (!FSendBufferTimer) {
        FSendBufferTimer = std::make_unique<QTimer>();
        connect(FSendBufferTimer.get(), &QTimer::timeout, this, &TKorvantaConnector::OnSendBufferTimer);
    }
    FSendBufferTimer->start(kKorvantaConnectorSendBufferInterval);
}

bool TKorvantaConnector::DoConnect(const QString& IP, int Port) {
    FIP = IP;
    FPort = Port;
    return FIndyClientSocketManager->DoConnect(IP, Port);
}

bool TKorvantaConnector::DoDisconnect() {
    return FIndyClientSocketManager->DoDisconnect();
}

bool TKorvantaConnector::Connected() const {
    return FIndyClientSocketManager->Connected();
}

// Ticks also while the link is up and then does nothing but start over. After Done() the first
// check returns at every tick until the connector is activated again.
void TKorvantaConnector::OnReconnectTimer() {
    if (!FActive || !WantReconnectToKorvanta || !FReconnectTimer)
        return;
    // Stopped for the duration of the attempt, so the next interval counts from its end and no
    // tick falls into a connect that processes events.
    FReconnectTimer->stop();
    // IsConnecting keeps a connect that takes longer than one interval from being started a second
    // time.
    if (!FIndyClientSocketManager->Connected() && !FIndyClientSocketManager->IsConnecting()) {
        try {
            DoConnect(FIP, FPort);
        } catch (const std::exception& e) {
            Report(ptWarning, QStringLiteral("Verbindungsfehler: ") + korvantaConnectorErrorText(e));
        }
    }
    // Checked again because a status handler called during the connect may have called Done() or
    // SetActive(false), and the latter deletes the timer.
    if (WantReconnectToKorvanta && FReconnectTimer)
        FReconnectTimer->start();
}

void TKorvantaConnector::OnClientSocketStatus(TIndyClientSocketManager* Sender, TIdStatus Status,
                                              const QString& StatusText) {
    Report(ptSocket, QStringLiteral("Socket-Status: ") + StatusText);
    switch (Status) {
    case hsConnecting:
        if (OnClientSocketConnecting)
            OnClientSocketConnecting(Sender);
        break;
    case hsConnected:
        if (OnClientSocketConnect)
            OnClientSocketConnect(Sender);
        // The link is tested before each of the three requests, since the owner's handler or a
        // failed send may have closed it meanwhile; SendXMLText would then only report an error.
        // Init goes first. Its callback is empty, so its answer just removes the request item.
        if (Connected())
            RequestInit(this, {});
        // The false asks for the directory even when the list already has entries, so a
        // participant list loaded from the cache is refreshed at each connect.
        if (Connected())
            RequestKorvantaParticipants(this, directoryCallback(), false);
        if (Connected())
            RequestKorvantaNetworks(this, directoryCallback(), false);
        break;
    case hsDisconnecting:
        if (OnClientSocketDisconnecting)
            OnClientSocketDisconnecting(Sender);
        break;
    // Only tells the owner. The link is built again by the next tick of the reconnect timer, not
    // from here.
    case hsDisconnected:
        if (OnClientSocketDisconnect)
            OnClientSocketDisconnect(Sender);
        break;
    default:
        break;
    }
}

AnsiString TKorvantaConnector::CreateKorvantaMessageID() {
    return CreateGUIDHex();
}

AnsiString TKorvantaConnector::CreateKorvantaDocumentID() {
    return CreateGUIDHex();
}

std::unique_ptr<TXMLLib> TKorvantaConnector::CreateDefaultXMLHeader(const AnsiString& MessageMode,
                                                                    AnsiString& MessageID) const {
    auto xml = std::make_unique<TXMLLib>();
    // Drawn before the try block, so the caller gets a usable id even when building the header
    // fails.
    MessageID = CreateKorvantaMessageID();
    try {
        xml->SetRoot(std::make_unique<TXMLNode>(kc::korvanta));
        TXMLNode& root = *xml->Root();
        TXMLNode::Create(root, kc::messageid, MessageID);
        TXMLNode::Create(root, kc::messagemode, MessageMode);
        TXMLNode::CreateDateTime(root, kc::messagedatetime, korvantaConnectorNow());
        TXMLNode::Create(root, kc::workstation, Workstation);
        TXMLNode::Create(root, kc::applicationname, ApplicationName);
        TXMLNode::Create(root, kc::participantid, ParticipantID());
        TXMLNode::Create(root, kc::employeeid, MyDocID);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaConnector.CreateDefaultXMLHeader... ") +
                                korvantaConnectorErrorText(e));
    }
    return xml;
}

QString TKorvantaConnector::DisplayString() const {
    if (Connected())
        return FIndyClientSocketManager->RemoteIP() + QLatin1Char(':') +
               QString::number(FIndyClientSocketManager->RemotePort());
    return FIP + QLatin1Char(':') + QString::number(FPort);
}

QString TKorvantaConnector::DisplayParticipantOverID(const AnsiString& ParticipantID) const {
    const TKorvantaParticipant* participant = FKorvantaParticipants->ParticipantOfKorvantaID(ParticipantID);
    return participant ? participant->DisplayString().toQString() : QStringLiteral("unbekannter Teilnehmer!");
}

AnsiString TKorvantaConnector::KorvantaIDOverBSNR(const AnsiString& BSNR) const {
    const TKorvantaParticipant* participant = FKorvantaParticipants->ParticipantOfBSNR(BSNR);
    return participant ? participant->KorvantaID() : AnsiString();
}

QString TKorvantaConnector::cacheFileName(const QString& RootFolder, const QString& IDExtension,
                                          bool CreateFolder) const {
    QString folder = RootFolder;
    // Trailing slashes are cut so that the path has single separators: "/data//" with the
    // extension "A" gives "/data/KorvantaCollections/Participants-A.bin".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    folder += QStringLiteral("/KorvantaCollections");
    // The namespace must be written out, because the bool parameter CreateFolder hides the
    // function of the same name.
    if (CreateFolder && !QFileInfo::exists(folder))
        korvanta::CreateFolder(folder, true);
    return folder + QStringLiteral("/Participants-") + IDExtension + QStringLiteral(".bin");
}

bool TKorvantaConnector::LoadDatas(const QString& RootFolder, const QString& IDExtension) {
    return FKorvantaParticipants->LoadFromFile(cacheFileName(RootFolder, IDExtension, true));
}

// True means that nothing is left to save, so an unchanged list counts as success without touching
// the file.
bool TKorvantaConnector::CheckSaveDatas(const QString& RootFolder, const QString& IDExtension) {
    if (!FKorvantaParticipants->Changed)
        return true;
    return FKorvantaParticipants->SaveToFile(cacheFileName(RootFolder, IDExtension, true));
}

// Runs backwards because Delete moves the later items down; a forward loop would skip the one
// after each deleted item. A null Sender matches the items whose sender has since been destroyed,
// as their QPointer reads as null.
void TKorvantaConnector::DeleteRequestItems(const QObject* Sender) {
    for (int i = FRequestItems.Count() - 1; i >= 0; --i) {
        if (FRequestItems.Items(i)->Sender == Sender)
            FRequestItems.Delete(i);
    }
}

// DoClientSocketReadMessage calls this after an answered request, so requests that never get an
// answer are cleared along with later traffic instead of by a timer. An item sent 61 seconds ago
// goes, one sent 59 seconds ago stays.
void TKorvantaConnector::DeleteOldRequestItems() {
    if (ApplicationManager().WantShutDown())
        return;
    try {
        const double limit = korvantaConnectorNow() - kKorvantaConnectorRequestLifetime;
        for (int i = FRequestItems.Count() - 1; i >= 0; --i) {
            if (FRequestItems.Items(i)->TimeStamp < limit)
                FRequestItems.Delete(i);
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaConnector.DeleteOldRequestItems... ") +
                                korvantaConnectorErrorText(e));
    }
}

// LastXMLRequest is set before the connection is tested, so it also shows a text that could not be
// sent.
bool TKorvantaConnector::SendXMLText(QObject* Sender, const AnsiString& MessageID, const QByteArray& Text,
                                     const TOnCallBackResponse& Callback) {
    LastXMLRequest = AnsiString::fromBytes(Text);
    if (!Connected()) {
        Report(ptError, QStringLiteral("TKorvantaConnector.SendXMLText... Die Verbindung ist unterbrochen... "
                                       "Es können keine Daten gesendet werden!"));
        return false;
    }
    TRequestItem* item = FRequestItems.Add();
    item->MessageID = MessageID;
    item->XMLString = LastXMLRequest;
    item->Sender = Sender;
    item->TimeStamp = korvantaConnectorNow();
    item->OnCallBackResponse = Callback;
    // The item is already in the list when the text goes out, so an answer can always be matched.
    // If the socket refuses the text, the item is removed by pointer, since its index may have
    // changed during the send.
    if (FIndyClientSocketManager->DoSendString(nullptr, Text))
        return true;
    FRequestItems.Remove(item);
    return false;
}

// Name and Announcement serve only the reports. While connected the text goes straight to the
// socket and the result is the socket's. The buffer is used only when the link is down, the caller
// allows it and BufferSendingDocuments is set.
bool TKorvantaConnector::sendWithoutText(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                                         const TOnCallBackResponse& Callback, const QString& Name,
                                         const QString& Announcement, bool UseBuffer) {
    // The socket keeps writes in order and finishes each, so nothing waits for the last transfer.
    try {
        Report(ptDebug, QStringLiteral("TKorvantaConnector.") + Name + QStringLiteral("... ") + Announcement);
        if (Connected()) {
            TRequestItem* item = FRequestItems.Add();
            item->MessageID = MessageID;
            item->Sender = Sender;
            item->TimeStamp = korvantaConnectorNow();
            item->OnCallBackResponse = Callback;
            return FIndyClientSocketManager->DoSendString(nullptr, Text);
        }
        // A buffered text is on its way: the buffer sends it once connected, and a caller that took
        // it for lost would make a second one.
        if (UseBuffer && FBufferSendingDocuments)
            return DoBufferSendDocument(Text);
        Report(ptError, QStringLiteral("Die Verbindung zu Korvanta ist unterbrochen... "
                                       "Es können keine Daten gesendet werden!"));
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaConnector.") + Name + QStringLiteral("... ") +
                                korvantaConnectorErrorText(e));
    }
    return false;
}

bool TKorvantaConnector::SendDocument(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                                      const TOnCallBackResponse& Callback) {
    return sendWithoutText(Sender, Text, MessageID, Callback, QStringLiteral("SendDocument"),
                           QStringLiteral("Dokument wird an Korvanta übergeben..."), false);
}

bool TKorvantaConnector::SendMail(QObject* Sender, const QByteArray& Text, const AnsiString& MessageID,
                                  const TOnCallBackResponse& Callback) {
    return sendWithoutText(Sender, Text, MessageID, Callback, QStringLiteral("SendMail"),
                           QStringLiteral("Mail wird an Korvanta übergeben..."), false);
}

// The only sender that passes true for UseBuffer, so it can return true while the link is down.
bool TKorvantaConnector::SendKorvantaFormConfirmation(QObject* Sender, const QByteArray& Text,
                                                      const AnsiString& MessageID,
                                                      const TOnCallBackResponse& Callback) {
    return sendWithoutText(Sender, Text, MessageID, Callback, QStringLiteral("SendKorvantaFormConfirmation"),
                           QStringLiteral("Lesebestätigung wird an Korvanta übergeben..."), true);
}

// Keeps only the text, not the callback or the sender, so the buffered message carries the message
// id and time it was built with.
bool TKorvantaConnector::DoBufferSendDocument(const QByteArray& Text) {
    if (SendingBufferFolder.isEmpty()) {
        Report(ptError, QStringLiteral("Verzeichnis zum Puffern von Sendedokumenten ist nicht definiert!"));
        return false;
    }
    if (!QFileInfo::exists(SendingBufferFolder)) {
        Report(ptWarning,
               QStringLiteral("Verzeichnis ") + SendingBufferFolder + QStringLiteral(" wird erstellt..."));
        CreateFolder(SendingBufferFolder, true);
    }
    // A new id as the name keeps texts that are still waiting from being overwritten. The names
    // say nothing about the order in which the texts were buffered.
    const QString fileName = SendingBufferFolder + QLatin1Char('/') + CreateKorvantaDocumentID().toQString() +
                             QStringLiteral(".xml");
    QString error;
    if (WriteFileAtomic(fileName, Text, true, &error))
        return true;
    Report(ptError, QStringLiteral("TKorvantaConnector.DoBufferSendDocument... ") + error);
    return false;
}

// Sends at most one file per tick, so ten waiting files need about ten minutes. The timer is
// stopped meanwhile, so a slow send cannot be overtaken by the next tick, which would pick up the
// same file again.
void TKorvantaConnector::OnSendBufferTimer() {
    if (!FBufferSendingDocuments || SendingBufferFolder.isEmpty() || !FSendBufferTimer)
        return;
    FSendBufferTimer->stop();
    try {
        QStringList files;
        if (Connected() &&
            FindFiles(files, SendingBufferFolder, QStringLiteral("*.xml"), true, true, true, false) > 0) {
            const QString fileName = files.first();
            const QString name = QFileInfo(fileName).fileName();
            Report(ptWarning, QStringLiteral("Gepuffertes Sendedokument ") + name +
                                  QStringLiteral(" wird erneut an Korvanta versendet..."));
            // The file is deleted only after the socket has taken its text. A refused text stays
            // in the folder and is tried again at a later tick.
            if (FIndyClientSocketManager->DoSendString(nullptr, File2Str(fileName))) {
                Report(ptWarning, QStringLiteral("Gepuffertes Sendedokument ") + name +
                                      QStringLiteral(" wird gelöscht..."));
                TryDeleteFile(fileName);
            }
        }
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaConnector.OnSendBufferTimer... ") + korvantaConnectorErrorText(e));
    }
    // The send may have run a handler that switched buffering off and so deleted the timer.
    // start() without an argument keeps the interval of one minute.
    if (FSendBufferTimer)
        FSendBufferTimer->start();
}

void TKorvantaConnector::OnClientSocketReadMessage(TIndyClientSocketManager* Sender, const QByteArray& Text) {
    if (Text.isEmpty())
        return;
    // The event must come from new, since Qt's event queue takes ownership of it. Posting lets the
    // socket's read handling finish before any callback runs.
    QCoreApplication::postEvent(this, new TKorvantaConnectorResponseClass(this, Sender, Text));
}

// The map compares addresses, not characters: Name must point to text that lives and stays the
// same for the whole program, as a reused buffer would get back its first content. References into
// an unordered_map survive later insertions, so the result stays valid as long as the thread runs.
// One map per thread needs no lock.
const AnsiString& TKorvantaConnector::VocabularyName(const char* Name) {
    thread_local std::unordered_map<const char*, AnsiString> names;
    const auto it = names.find(Name);
    return it != names.end() ? it->second : names.emplace(Name, AnsiString(Name)).first->second;
}

// No value and an empty list mean different things: without a list or count the parsers leave
// their target alone, while a count of 0 makes them clear it.
std::optional<QList<const TXMLNode*>> TKorvantaConnector::ListItems(const TXMLNode* Parent,
                                                                    const char* ListName,
                                                                    const char* ItemName,
                                                                    bool AcceptCapitalCount) {
    if (!Parent)
        return std::nullopt;
    TXMLNode* list = nullptr;
    TXMLAttribute* countAttribute = nullptr;
    Parent->Nodes().FindNodeAndAttribute(VocabularyName(ListName), VocabularyName(kc::count), list,
                                         countAttribute);
    if (!countAttribute && list && AcceptCapitalCount)
        countAttribute = list->Attributes().GetAttributeByName("Count");
    if (!countAttribute)
        return std::nullopt;
    // Items past the count are not read; indexes past the items are missing ones, skipped. A huge
    // count therefore costs nothing.
    QList<TXMLNode*> items;
    list->Nodes().GetNodes(VocabularyName(ItemName), &items);
    const qint32 count = countAttribute->Value().AsInteger();
    QList<const TXMLNode*> result;
    // Stops at the smaller of the two numbers: count 5 with 3 items gives 3, count 2 with 3 items
    // gives the first 2. A negative count gives an empty list, as both sides of the comparison are
    // signed.
    for (qsizetype i = 0; i < items.size() && i < count; ++i)
        result.append(items[i]);
    return result;
}

bool TKorvantaConnector::event(QEvent* e) {
    // The cast relies on this event type being posted only with a TKorvantaConnectorResponseClass.
    // Everything else must go on to QObject, which needs its own events, such as deferred
    // deletion.
    if (e->type() == EventType(WM_CONNECTORRESPONSE)) {
        DoClientSocketReadMessage(static_cast<TKorvantaConnectorResponseClass*>(e));
        return true;
    }
    return QObject::event(e);
}

void TKorvantaConnector::DoClientSocketReadMessage(const TKorvantaConnectorResponseClass* Response) {
    if (!Response || Response->Bytes.isEmpty())
        return;
    const QByteArray& text = Response->Bytes;
    // "<?" or "<" and the root's first letter; anything else is no message of the protocol.
    const bool isProtocol =
        text.size() >= 2 && text[0] == '<' &&
        (text[1] == '?' || QChar::toLower(uint(uchar(text[1]))) == QLatin1Char(kc::korvanta[0]));
    if (!isProtocol) {
        if (OnReadOtherBinaryMessage)
            OnReadOtherBinaryMessage(this, text);
        return;
    }
    // Lives on the stack, so callbacks and event handlers must copy what they want to keep.
    TXMLLib xml;
    try {
        if (!xml.LoadFromString(text) || !xml.Root())
            return;
    } catch (const std::exception& e) {
        Report(ptError, QStringLiteral("TKorvantaConnector.DoClientSocketReadMessage... ") +
                            korvantaConnectorErrorText(e));
        return;
    }
    const TXMLNode& root = *xml.Root();
    try {
        // A message with a response element is treated as an answer and never as an event list.
        // Without acknowledge or message id it is dropped without a report, and its request item
        // stays until it is too old.
        if (const TXMLNode* response = root.Nodes().GetNode(kc::response)) {
            AnsiString messageID;
            if (!response->Nodes().GetNode(kc::acknowledge) ||
                !root.Nodes().TryGetNodeVAttrString(kc::messageid, messageID))
                return;
            const int index = FRequestItems.IndexOfMessageID(messageID);
            // Happens, for example, when the answer comes after DeleteRequestItems or
            // DeleteOldRequestItems has removed the item.
            if (index < 0) {
                Report(ptError, QStringLiteral("TKorvantaConnector.DoClientSocketReadMessage... "
                                               "FRequestItems.IndexOfMessageID(") +
                                    messageID.toQString() + QStringLiteral(") ist fehlgeschlagen!"));
                return;
            }
            TRequestItem* item = FRequestItems.Items(index);
            // The callback may process other messages and so move or delete items; it works on
            // its own copies.
            const TOnCallBackResponse callback = item->OnCallBackResponse;
            // The inner try keeps an exception of the callback from skipping the removal below,
            // which would leave the answered request in the list.
            try {
                if (callback)
                    callback(this, messageID, &xml);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("TKorvantaConnector.DoClientSocketReadMessage... ") +
                                        korvantaConnectorErrorText(e));
            }
            // Removed by pointer, because index may be out of date after the callback.
            FRequestItems.Remove(item);
            DeleteOldRequestItems();
            return;
        }
        const auto events = ListItems(&root, kc::eventlist, kc::event, false);
        if (!events)
            return;
        // The handler gets the whole document each time, not the single event: three events in one
        // message mean three calls. Names are reported even when no handler is set.
        for (const TXMLNode* eventNode : *events) {
            const AnsiString name = eventNode->Nodes().TryGetNodeVAttrStringEx(kc::eventname);
            Report(ptInfoDetail, QStringLiteral("Event: ") + name.toQString());
            if (!OnKorvantaEvent)
                continue;
            if (SameTextA(name, kc::onforeignupdate)) {
                // This event gets the document that the loop is walking, so its handler must leave
                // the nodes of the event list in place.
                OnKorvantaEvent(this, &xml);
            } else {
                // Other events get a document parsed afresh from the text, so whatever a handler
                // changes in it does not reach the next event.
                TXMLLib copy;
                copy.LoadFromString(text);
                OnKorvantaEvent(this, &copy);
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaConnector.DoClientSocketReadMessage... ") +
                                korvantaConnectorErrorText(e));
    }
}

} // namespace korvanta
