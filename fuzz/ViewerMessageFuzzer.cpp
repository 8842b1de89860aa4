// The viewer's handling of what a service sends, once it answered the service's challenge: the
// messages reach the link to the service as its socket hands them over, and the viewer's main
// window, made as the program makes it, shows their protocol lines and the service's properties.
// The input is a series of messages, each a 2-byte length (little-endian) and the message's wrapped
// bytes. Nothing may crash or hang.
#include "KorvantaClientServiceViewerMainFrm.h"
#include "KorvantaEnumsUtils.h"
#include "ServiceConnectorUtils.h"
#include "ServiceViewerAuth.h"
#include "ServicesUtils.h"
#include "SocketMessagesSVUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include "FuzzServiceBackend.h"
#include "ShippedWordLists.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace korvanta;

// A message of the service as its wrapped bytes.
QByteArray viewerMessageFuzzerWrapped(const char* Command, const QByteArray& Parameter1, const char* Parameter2) {
    TSocketMessagesSV messages;
    TSocketMessageSV* message = messages.Add();
    message->SetMessageType(MessageTypeServiceViewerCommand);
    message->SetCommand(AnsiString(Command));
    message->SetParameter1(AnsiString::fromBytes(Parameter1));
    message->SetParameter2(AnsiString(Parameter2));
    return TSocketMessageSV::WrapMessage(message).bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ViewerMessageFuzzer";
    static char* argv[] = {name, nullptr};
    // The application and the window stay to the end of the process: Qt's display state cannot
    // be taken down after the other statics.
    static QApplication* application = new QApplication(argc, argv);
    StartKorvantaClientServiceViewer(*application);
    ServicesManager().SetBackend(std::make_unique<fuzz::TFuzzServiceBackend>());

    const QString program = home.filePath(QStringLiteral("KorvantaClientServiceViewer"));
    // The word lists the program ships; without them it ends at once.
    if (!test::CopyShippedWordLists(program))
        __builtin_trap();
    const QString keyFile = home.filePath(QStringLiteral("ServiceViewerKey.txt"));
    QFile key(keyFile);
    if (!key.open(QIODevice::WriteOnly) || key.write(QByteArray(64, 'A') + "\r\n") != 66)
        __builtin_trap();
    key.close();
    auto* window = new TfrmKorvantaDorqServiceViewerMain;
    window->ProgramFolder = program;
    window->HasNotificationArea = [] { return false; };
    window->Show();

    // A service on loopback that takes the connection and reads what the viewer says.
    static QTcpServer service;
    if (!service.listen(QHostAddress::LocalHost))
        __builtin_trap();
    TServiceConnector& connector = ServiceConnector();
    connector.SetKeyFile(keyFile);
    connector.DoConnect(QStringLiteral("127.0.0.1"), service.serverPort());
    for (QDeadlineTimer deadline(10000); !connector.Connected() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::connect(&service, &QTcpServer::newConnection, [] {
        QTcpSocket* socket = service.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });
    connector.OnClientSocketReadMessage(nullptr, viewerMessageFuzzerWrapped(AuthChallengeCommand,
                                                                           QByteArray(64, '0'), AuthAlgorithm));
    if (!connector.LinkUp())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The protocol lines go to the window's lists, not into the report channel's store.
    LoggerProtocolTypes = 0;
    TServiceConnector& connector = ServiceConnector();
    for (size_t at = 0; at + 2 <= size;) {
        const size_t length = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
        connector.OnClientSocketReadMessage(
            nullptr, QByteArray(reinterpret_cast<const char*>(data) + at + 2, qsizetype(length)));
        at += 2 + length;
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
