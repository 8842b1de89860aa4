/*
 * Takes viewer commands from the socket server to the code that carries them out and sends answers
 * back to the asker. ReadMessage unwraps the received bytes into a list whose parent is the client
 * item and posts it as an event; the thread window passes that event to InterpretMessage, which
 * takes the list out, checks the item's Authenticated flag and chooses the action by the command
 * text. Service commands are answered within that call, the log file after a timer delay. Because
 * the client item can go away between these steps, each step finds it again through a guarded
 * pointer or the list's parent.
 */
#include "MessageHandlerUtils.h"

#include "ConnectionProtocolUtils.h"
#include "KorvantaServicesUtils.h"
#include "LogFileAnswer.h"
#include "ServerSocketManagerUtils.h"
#include "ServicesUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TCPItems.h"
#include "connection/LocalBindingsUtils.h"
#include "link/MyEventHandler.h"
#include "os/ComputerUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace korvanta {

namespace {

// constinit has the slot initialised at compile time, so it is ready before the dynamic
// initialisers of other source files run.
constinit GlobalSlot<TMessageHandler> g_messageHandler;

// Pictures of the server's client list (ImageList16x16) for a connected and a closed viewer.
constexpr int kMessageHandlerImageConnected = 10;
constexpr int kMessageHandlerImageDisconnected = 11;

const AnsiString kMessageHandlerCRLF("\r\n");

QString MessageHandlerErrorText(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}

// The trace log for "GetLogFile": its file and how much of it, or its text when it is no file.
struct TMessageHandlerLog {
    // Empty when Text stands in for the file; TLogFileAnswer then builds its parameter from text
    // alone.
    QString FileName;
    qint64 FileBytes = 0;
    AnsiString Text;
};

TMessageHandlerLog MessageHandlerLog() {
    TLogger& logger = Logger();
    if (!logger.Active())
        return {{}, 0, AnsiString("Logger is done!")};
    if (!QFile::exists(logger.FileName()))
        return {{}, 0, AnsiString("File not exist!")};
    // Has to come before the size is taken below, so that FileBytes includes what this call
    // writes.
    logger.SaveToFile();
    if (logger.LogFileMode != LogFileModeFile)
        return {{}, 0, logger.Text()};
    // The file as it stands now; it is read as the answer goes out.
    return {logger.FileName(), QFileInfo(logger.FileName()).size(), AnsiString()};
}

} // namespace

// The list has the client item as its parent, so the item may delete it while the event waits in
// the queue. A QPointer turns null in that case, where a unique_ptr would delete the list a second
// time.
TServiceViewerMessageEvent::TServiceViewerMessageEvent(std::unique_ptr<TSocketMessagesSV> Messages)
    : QEvent(EventType(WM_INTERPRET_SERVICEVIEWER_MESSAGE)), m_messages(Messages.release()) {}

// After TakeMessages, or once the item has deleted the list, the pointer is null and the delete
// does nothing.
TServiceViewerMessageEvent::~TServiceViewerMessageEvent() {
    delete m_messages.data();
}

// Clearing the pointer passes the ownership on for good, so the destructor leaves the list alone.
// A second call returns null.
std::unique_ptr<TSocketMessagesSV> TServiceViewerMessageEvent::TakeMessages() {
    std::unique_ptr<TSocketMessagesSV> messages(m_messages.data());
    m_messages.clear();
    return messages;
}

TMessageHandler::TMessageHandler(QObject* AOwner) : QObject(AOwner) {}

// The server is also a QObject child, but the base class would delete it only after this class's
// part is gone. Deleted here, it can still raise its events into a complete handler.
TMessageHandler::~TMessageHandler() {
    delete FServerSocketManager;
}

// A second call returns at once, so the handlers are wired once and an existing server keeps its
// state. The lambdas hold a bare this, which is valid as long as the server does not outlive the
// handler.
void TMessageHandler::InitialisizeServerSocket() {
    if (FServerSocketManager)
        return;
    FServerSocketManager = new TServerSocketManager(this, TCPSocketModeWinSock);
    TServerSocketManager& server = *FServerSocketManager;
    server.WantPostMessage100BlocksReaded = true;
    server.OnBind = [this](QObject* Sender) { OnBind(Sender); };
    server.OnListen = [this](QObject* Sender) { OnListen(Sender); };
    server.OnDone = [this](QObject* Sender) { OnDone(Sender); };
    server.OnClientConnect = [this](QObject* Sender, TTCPClientItem* Item, bool& CanConnect) {
        OnClientConnect(Sender, Item, CanConnect);
    };
    server.OnClientDisconnect = [this](QObject* Sender, TTCPClientItem* Item) {
        OnClientDisconnect(Sender, Item);
    };
    server.OnReadBytes = [this](QObject* Sender, TTCPClientItem* Item) { OnReadBytes(Sender, Item); };
    server.OnSocketError = [this](QObject* Sender, int ErrorCode, const AnsiString& ErrorText) {
        OnSocketError(Sender, ErrorCode, ErrorText);
    };
    server.ConnectionProtocol()->SetActive(false);
}

void TMessageHandler::ActivateSocketServer() {
    Logger().Write(QStringLiteral("TMessageHandler.ActivateSocketServer"));
    InitialisizeServerSocket();
    // The address must be set before the activation, which binds at once.
    FServerSocketManager->SetIPAndPortOverLocalBindings();
    // Activation binds and listens in one step (and raises OnListen once).
    FServerSocketManager->DoActivate(false);
}

void TMessageHandler::DeactivateSocketServer() {
    Logger().Write(QStringLiteral("TMessageHandler.DeactivateSocketServer"));
    DeActivatetServer();
}

void TMessageHandler::DeActivatetServer() {
    if (FServerSocketManager)
        FServerSocketManager->DoDeActivate();
}

TLocalBindings* TMessageHandler::GetLocalBindings() const {
    return FServerSocketManager ? FServerSocketManager->LocalBindings() : nullptr;
}

TTCPClientItems* TMessageHandler::GetTCPClientItems() const {
    return FServerSocketManager ? FServerSocketManager->TCPClientItems() : nullptr;
}

// The server closes connections by index, so the index is asked for at the moment of the call and
// not kept.
void TMessageHandler::DoDisconnectItem(TTCPClientItem* TCPClientItem) {
    if (FServerSocketManager && TCPClientItem)
        FServerSocketManager->DoDisconnectItem(TCPClientItem->Index());
}

void TMessageHandler::OnBind(QObject*) {
    Report(ptSocket, QStringLiteral("ServerSocket is bind... ") + GetLocalBindings()->DisplayActivePorts());
}

void TMessageHandler::OnListen(QObject*) {
    Report(ptSocket, QStringLiteral("ServerSocket is listen..."));
}

void TMessageHandler::OnDone(QObject*) {
    Report(ptSocket, QStringLiteral("ServerSocket is done..."));
}

// Each connection is accepted here, with or without proof of the key; InterpretMessage checks that
// before it carries anything out. The transfer mode must be set at this point, because ReadMessage
// ignores items in any other mode.
void TMessageHandler::OnClientConnect(QObject*, TTCPClientItem* TCPClientItem, bool& CanConnect) {
    CanConnect = true;
    TCPClientItem->ImageIndex = kMessageHandlerImageConnected;
    TCPClientItem->SetSocketTransferMode(SocketTransferModeSizeable);
}

void TMessageHandler::OnClientDisconnect(QObject*, TTCPClientItem* TCPClientItem) {
    TCPClientItem->ImageIndex = kMessageHandlerImageDisconnected;
}

// ReadMessage catches its own exceptions, so this handler mainly covers handing the bytes to
// SocketConnection. Nothing derived from std::exception gets back into the socket server.
void TMessageHandler::OnReadBytes(QObject*, TTCPClientItem* TCPClientItem) {
    try {
        if (TCPClientItem->SocketConnection)
            TCPClientItem->SocketConnection->SetReadBytes(TCPClientItem->ReadBytes());
        ReadMessage(TCPClientItem);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TMessageHandler.OnReadBytes... ") + MessageHandlerErrorText(e));
    }
}

void TMessageHandler::OnSocketError(QObject*, int ErrorCode, const AnsiString& ErrorText) {
    Report(ptError, QStringLiteral("ServerSocket-Error ") + ErrorText.toQString() + QStringLiteral(" (") +
                        QString::number(ErrorCode) + QLatin1Char(')'));
}

void TMessageHandler::ReadMessage(TTCPClientItem* TCPClientItem) {
    if (!TCPClientItem)
        return;
    try {
        Report(ptDebug, QStringLiteral("MessageHandler.ReadMessage ") +
                            QString::number(TCPClientItem->ReadBuffer().size()) + QStringLiteral(" Bytes"));
        if (TCPClientItem->SocketTransferMode() != SocketTransferModeSizeable)
            return;
        // Passing the item makes it the list's parent. That is how InterpretMessage later knows
        // whom to answer, and why a closed connection takes its waiting commands with it.
        auto messages = std::make_unique<TSocketMessagesSV>(TCPClientItem);
        // Only a message read whole is carried out: one that cannot be unwrapped, or whose body
        // breaks off, goes on as a new message of type 0 (the unwrapping reported why), never
        // with the fields read up to the break.
        if (!TSocketMessageSV::UnWrapMessage(TCPClientItem->ReadBuffer(), messages->Add())) {
            messages->Clear();
            messages->Add();
        }
        // Posted instead of called, so that the command runs after the socket's read event has
        // returned and not inside it.
        ProtocolManager().PostEventToMainThread(
            std::make_unique<TServiceViewerMessageEvent>(std::move(messages)));
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TMessageHandler.ReadMessage... ") + MessageHandlerErrorText(e));
    }
}

void TMessageHandler::InterpretMessage(TServiceViewerMessageEvent& Event) {
    std::unique_ptr<TSocketMessagesSV> messages = Event.TakeMessages();
    // Null when the client item was deleted while the event waited; the command is then dropped
    // without a report.
    auto* item = messages ? qobject_cast<TTCPClientItem*>(messages->Parent()) : nullptr;
    if (item)
        InterpretMessage(item, std::move(messages));
}

void TMessageHandler::InterpretMessage(TTCPClientItem* TCPClientItem,
                                       std::unique_ptr<TSocketMessagesSV> Messages) {
    if (!TCPClientItem || !Messages || Messages->Count() == 0)
        return;
    // Only a viewer that proved the key may have anything carried out.
    if (!TCPClientItem->Authenticated)
        return;
    // The value belongs to the LeaveMethode call at the end. A return added in between would leave
    // the trace entry open.
    const int trace = Logger().EnterMethode(QStringLiteral("TMessageHandler.InterpretMessage... "));
    // A reference into the list, so Messages must stay alive until the last use of message.
    // Further messages in the list are not looked at.
    const TSocketMessageSV& message = *Messages->GetItem(0);
    if (message.MessageType() == MessageTypeServiceViewerCommand) {
        TCPClientItem->ApplicationType = ApplicationTypeViewer;
        const QString command = message.Command().toQString();
        // The viewer's text as it may stand in a report line.
        const QString shown = EscapeControlCharacters(command);
        Report(ptInfo, QStringLiteral("Service-Viewer-Command ") + shown);
        // Commands are compared without regard to case, so "getlogfile" works as well as
        // "GetLogFile".
        const auto is = [&command](const char* name) {
            return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (is("InitialisizeConnection")) {
            Report(ptInfo, QStringLiteral("Welcome to Korvanta Client ;-"));
        } else if (is("CheckOnlineUpdate")) {
            MyEventHandler().DoCheckOnlineUpdateNow();
        } else if (is("GetLogFile")) {
            getLogFile(TCPClientItem);
        } else if (is("RunRemoteService") || is("StopRemoteService") || is("KillRemoteService")) {
            serviceCommand(TCPClientItem, message);
        } else if (is("RestartApp")) {
            Report(ptInfo, QStringLiteral("Service wird neu gestartet... "));
            MyEventHandler().InfoRestartApp(this);
        } else {
            Report(ptError, QStringLiteral("Unbekanntes Command (") + shown + QStringLiteral(")!"));
        }
    } else if (message.MessageType() != MessageTypeUnknown) {
        // Type 45 coming from a viewer ends here too. Type 0 is left out because the failed
        // unwrapping was already reported.
        Report(ptError, QStringLiteral("Unbekannter Nachrichtentyp (") +
                            QString::number(int(message.MessageType())) + QStringLiteral(") !"));
    }
    // Frees the list before the trace entry is closed; message must not be used from here on.
    Messages.reset();
    Logger().LeaveMethode(trace);
}

// Collects the trace log, the list of connections and the list of services into one answer and
// sends it after LogFileAnswerDelayMs. The command itself returns at once, and the timer keeps the
// answer until then.
void TMessageHandler::getLogFile(TTCPClientItem* TCPClientItem) {
    const TMessageHandlerLog log = MessageHandlerLog();
    // Only this text is built in memory. When the log is a file, log.Text is empty, so the line
    // break follows directly on the file's last byte.
    const AnsiString text =
        log.Text + kMessageHandlerCRLF + AnsiString("TCP-Liste") + kMessageHandlerCRLF + GetTCPList() +
        kMessageHandlerCRLF + kMessageHandlerCRLF + AnsiString("Service-List") + kMessageHandlerCRLF +
        AnsiString(ServicesManager().DisplayServicesList(GetComputerNameCached())) + kMessageHandlerCRLF;
    try {
        // A log of any size goes out in pieces as the connection drains; until it leaves it counts
        // as the asker's, so that the asker's next commands wait while much is owed to it.
        auto answer = std::make_unique<TLogFileAnswer>(log.FileName, log.FileBytes, text.bytes());
        // Nothing is reserved yet, so leaving here needs no release.
        if (!answer->IsValid()) {
            Report(ptError, QStringLiteral("Kann LogFile nicht senden!"));
            return;
        }
        // Kept apart from the answer, which is moved away below: the timer must release exactly
        // the number reserved here.
        const qint64 size = answer->Size();
        TCPClientItem->ReserveQueuedBytes(size);
        // A lambda that captures a unique_ptr can only be moved. The shared_ptr around it makes
        // the lambda copyable, and all copies refer to the same answer.
        auto waiting = std::make_shared<std::unique_ptr<TSendSource>>(std::move(answer));
        // The log may name patients: it goes to the asker only, and only while it is connected.
        QTimer::singleShot(LogFileAnswerDelayMs, this,
                           [item = QPointer<TTCPClientItem>(TCPClientItem), waiting, size] {
                               // Gives the reservation back before SendSource takes over the
                               // answer. With the connection gone there is no item left to release
                               // it on, and the answer is freed with the lambda.
                               if (item)
                                   item->ReleaseQueuedBytes(size);
                               Report(ptSocket, QStringLiteral("Sende LogFile... "));
                               if (!item || !item->SendSource(std::move(*waiting)))
                                   Report(ptError, QStringLiteral("Kann LogFile nicht senden!"));
                           });
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TMessageHandler.InterpretMessage... ") + MessageHandlerErrorText(e));
    }
}

// Called for the run, stop and kill commands only, so a command that is neither run nor stop means
// kill. The asker gets exactly one reply, even when the service could not be started or ended.
void TMessageHandler::serviceCommand(TTCPClientItem* TCPClientItem, const TSocketMessageSV& Request) {
    const QString command = Request.Command().toQString();
    const QString key = Request.Parameter1().toQString();
    const bool run = command.compare(QLatin1String("RunRemoteService"), Qt::CaseInsensitive) == 0;
    const bool stop = command.compare(QLatin1String("StopRemoteService"), Qt::CaseInsensitive) == 0;
    // Reported before the key is looked up, so a key outside the table produces this line as well.
    // The key is the viewer's text and is therefore escaped.
    Report(ptSocket, QStringLiteral("Dienst ") + EscapeControlCharacters(key) +
                         (run    ? QStringLiteral(" wird gestartet... ")
                          : stop ? QStringLiteral(" wird beended... ")
                                 : QStringLiteral(" wird gekillt... ")));
    std::unique_ptr<TSocketMessagesSV> reply = BuildServiceCommandReply(Request);
    QString line;
    // Run is tested before the own key, so a viewer may ask to start this very service and goes
    // through the normal check for a running one. Stop and kill are refused: "StopRemoteService"
    // with "korvanta-client-service" is answered "Dienst korvanta-client-service kann sich nicht
    // selbst beenden!".
    if (run) {
        line = StartKorvantaService(key);
    } else if (key.compare(QLatin1String(OwnServiceKey), Qt::CaseInsensitive) == 0) {
        line = QStringLiteral("Dienst ") + key + QStringLiteral(" kann sich nicht selbst beenden!");
        Report(ptError, line);
    } else {
        line = stop ? StopKorvantaService(key) : KillKorvantaService(key);
    }
    TSocketMessageSV* answer = reply->GetItem(0);
    // An unknown key left line empty; the reply still goes out, with empty data.
    answer->SetData(AnsiString(line));
    TCPClientItem->SendString(TSocketMessageSV::WrapMessage(answer));
}

// The list is made without a parent, so the returned unique_ptr is its only owner. Data stays
// unset for the caller to fill in, and the copied Command tells the viewer which request is
// answered.
std::unique_ptr<TSocketMessagesSV>
TMessageHandler::BuildServiceCommandReply(const TSocketMessageSV& Request) {
    auto reply = std::make_unique<TSocketMessagesSV>();
    TSocketMessageSV* answer = reply->Add();
    answer->SocketMessageSVHeader()->SetDataFormat(DataFormatBinary);
    answer->SetMessageType(MessageTypeServiceCommand);
    answer->SetCommand(Request.Command());
    answer->SetDisplayCommand(Request.DisplayCommand());
    return reply;
}

// The slot makes the handler at the first call, without a server; that comes with
// InitialisizeServerSocket or ActivateSocketServer.
TMessageHandler& MessageHandler() {
    return g_messageHandler.Get();
}

// References obtained from MessageHandler() earlier are invalid afterwards and must be fetched
// again.
void ResetMessageHandler() {
    g_messageHandler.Reset();
}

} // namespace korvanta
