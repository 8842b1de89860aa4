// The service's dispatch of viewer commands, with two viewers: the message handler's socket server
// listens on loopback, as the service starts it, and two viewers connect and prove the viewer key.
// The input is a series of messages, each a byte naming the viewer that sends it (bit 0), a 2-byte
// length (little-endian) and the message's wrapped bytes, which that viewer sends in a frame of the
// connection; the server reads them and the service's thread window carries them out in order,
// against a services back end held in memory. "KillRemoteService" is not sent, since it ends
// processes of this machine by their name. Nothing may crash or hang, and every direct answer (to
// "GetLogFile", "RunRemoteService", "StopRemoteService") reaches the viewer that asked, once, and
// no other viewer.
#include "IndyServerMessagesUtils.h"
#include "MessageHandlerUtils.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceViewerAuth.h"
#include "ServicesUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketFraming.h"
#include "link/MyEventHandler.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include "FuzzEventLoop.h"
#include "FuzzServiceBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

using namespace korvanta;

constexpr char serviceCommandFuzzerKeyHex[] = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";

// The service's thread window as far as viewer messages go: each is carried out as it arrives,
// counted by the viewer's port.
class TServiceCommandFuzzerWindow : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == EventType(WM_INTERPRET_SERVICEVIEWER_MESSAGE)) {
            std::unique_ptr<TSocketMessagesSV> messages = static_cast<TServiceViewerMessageEvent*>(e)->TakeMessages();
            if (auto* item = messages ? qobject_cast<TTCPClientItem*>(messages->Parent()) : nullptr) {
                ++Interpreted[item->RemotePort()];
                MessageHandler().InterpretMessage(item, std::move(messages));
            }
            return true;
        }
        if (e->type() == EventType(WM_PROTOCOL) || dynamic_cast<TIndyServerMessage*>(e))
            return true;
        return QObject::event(e);
    }
    QHash<int, int> Interpreted;
};

TServiceCommandFuzzerWindow& serviceCommandFuzzerWindow() {
    static TServiceCommandFuzzerWindow window;
    return window;
}

int serviceCommandFuzzerProvenViewers() {
    const TTCPClientItems* items = MessageHandler().GetTCPClientItems();
    int count = 0;
    for (int i = 0; i < items->Count(); ++i)
        count += items->Items(i)->Authenticated && items->Items(i)->Connected();
    return count;
}

// What the service still has to send to its viewers.
qint64 serviceCommandFuzzerQueued() {
    const TTCPClientItems* items = MessageHandler().GetTCPClientItems();
    qint64 queued = 0;
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Connected())
            queued += items->Items(i)->QueuedBytes();
    return queued;
}

// One viewer: its connection and the messages it received.
struct TServiceCommandFuzzerViewer {
    std::unique_ptr<QTcpSocket> Socket;
    TSocketReader Reader{SocketTransferModeSizeable};
    QList<QByteArray> Received;

    // Connected, the challenge answered; false when the service did not take the proof.
    bool Connect() {
        Socket = std::make_unique<QTcpSocket>();
        Reader = TSocketReader(SocketTransferModeSizeable);
        Received.clear();
        QObject::connect(Socket.get(), &QTcpSocket::readyRead, Socket.get(), [this] {
            if (!Reader.ReadBlock(Socket->readAll(), Received))
                __builtin_trap();
        });
        Socket->connectToHost(QHostAddress::LocalHost,
                              quint16(MessageHandler().ServerSocketManager()->ListeningPort()));
        const int before = serviceCommandFuzzerProvenViewers();
        if (!fuzz::PumpEventsUntil([this] { return !Received.isEmpty(); }, 5000))
            return false;
        TSocketMessageSV challenge;
        if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(Received.takeFirst()), &challenge) ||
            challenge.Command() != AnsiString(AuthChallengeCommand))
            return false;
        TSocketMessageSV answer;
        answer.SetMessageType(MessageTypeServiceViewerCommand);
        answer.SetCommand(AnsiString(AuthResponseCommand));
        answer.SetParameter1(AnsiString::fromBytes(AuthResponseFor(
            QByteArray::fromHex(serviceCommandFuzzerKeyHex), challenge.Parameter1().bytes())));
        Socket->write(InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&answer).bytes())));
        return fuzz::PumpEventsUntil([before] { return serviceCommandFuzzerProvenViewers() == before + 1; }, 5000);
    }
    bool Up() const { return Socket && Socket->state() == QAbstractSocket::ConnectedState; }
};

std::array<TServiceCommandFuzzerViewer, 2>& serviceCommandFuzzerViewers() {
    static std::array<TServiceCommandFuzzerViewer, 2> viewers;
    return viewers;
}

void serviceCommandFuzzerConnect() {
    for (TServiceCommandFuzzerViewer& viewer : serviceCommandFuzzerViewers())
        if (!viewer.Up() && !viewer.Connect())
            __builtin_trap();
}

// The direct answer a request of the viewer is due ("45:" or "46:" and the command), or nothing.
QByteArray serviceCommandFuzzerDue(const TSocketMessageSV& Request) {
    if (Request.MessageType() != MessageTypeServiceViewerCommand)
        return {};
    const QString command = Request.Command().toQString();
    if (command.compare(QLatin1String("GetLogFile"), Qt::CaseInsensitive) == 0)
        return "46:GetLogFile";
    if (command.compare(QLatin1String("RunRemoteService"), Qt::CaseInsensitive) == 0 ||
        command.compare(QLatin1String("StopRemoteService"), Qt::CaseInsensitive) == 0)
        return "45:" + Request.Command().bytes();
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    static int argc = 1;
    static char name[] = "ServiceCommandFuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir folder;
    MyAppFolder = folder.path();
    QFile key(MyAppFolder + QStringLiteral("/ServiceViewerKey.txt"));
    if (!key.open(QIODevice::WriteOnly) || key.write(QByteArray(serviceCommandFuzzerKeyHex) + '\n') <= 0)
        __builtin_trap();
    key.close();
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    ProtocolManager().SetThreadWindowHandle(&serviceCommandFuzzerWindow());
    ServicesManager().SetBackend(std::make_unique<fuzz::TFuzzServiceBackend>());
    MessageHandler().LogFileAnswerDelayMs = 0;
    MyEventHandler().OnInfoRestartApp = [](QObject*) {};
    MyEventHandler().OnCheckOnlineUpdateNow = [](QObject*) {};
    // As the service's start: loopback, here on a free port.
    MessageHandler().InitialisizeServerSocket();
    MessageHandler().GetLocalBindings()->Items(0)->SetPort(0);
    MessageHandler().ActivateSocketServer();
    serviceCommandFuzzerConnect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reports of every command would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    serviceCommandFuzzerConnect();
    auto& viewers = serviceCommandFuzzerViewers();
    TServiceCommandFuzzerWindow& window = serviceCommandFuzzerWindow();
    std::array<QList<QByteArray>, 2> due;
    std::array<int, 2> expected{};
    for (int v = 0; v < 2; ++v)
        expected[v] = window.Interpreted.value(viewers[v].Socket->localPort());
    for (size_t at = 0; at + 3 <= size;) {
        const int v = data[at] & 1;
        const size_t length = std::min<size_t>(data[at + 1] | size_t(data[at + 2]) << 8, size - at - 3);
        const QByteArray bytes(reinterpret_cast<const char*>(data) + at + 3, qsizetype(length));
        at += 3 + length;
        if (bytes.isEmpty())
            continue;
        // The service reads the message as the harness does.
        TSocketMessageSV request;
        if (TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(bytes), &request)) {
            if (request.Command().toQString().compare(QLatin1String("KillRemoteService"), Qt::CaseInsensitive) == 0)
                continue;
            if (const QByteArray answer = serviceCommandFuzzerDue(request); !answer.isEmpty())
                due[v] << answer;
        }
        viewers[v].Socket->write(InsertLengthOfString(QByteArrayView(bytes)));
        ++expected[v];
    }
    // Every message carried out (unless the service dropped its viewer), every answer sent and
    // arrived.
    const auto done = [&] {
        for (int v = 0; v < 2; ++v) {
            if (!viewers[v].Up())
                continue;
            if (window.Interpreted.value(viewers[v].Socket->localPort()) < expected[v] ||
                viewers[v].Received.size() < due[v].size())
                return false;
        }
        return serviceCommandFuzzerQueued() == 0;
    };
    if (!fuzz::PumpEventsUntil(done, 20000))
        __builtin_trap();
    QCoreApplication::processEvents();

    for (int v = 0; v < 2; ++v) {
        QList<QByteArray> answers;
        for (const QByteArray& received : std::as_const(viewers[v].Received)) {
            TSocketMessageSV message;
            if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(received), &message))
                __builtin_trap();
            answers << QByteArray::number(int(message.MessageType())) + ':' + message.Command().bytes();
        }
        viewers[v].Received.clear();
        std::sort(answers.begin(), answers.end());
        std::sort(due[v].begin(), due[v].end());
        // A viewer the service dropped may have missed answers, never got another's.
        const bool whole = viewers[v].Up() ? answers == due[v]
                                            : std::includes(due[v].begin(), due[v].end(), answers.begin(), answers.end());
        if (!whole)
            __builtin_trap();
    }
    return 0;
}
