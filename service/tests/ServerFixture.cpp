/*
 * Sets up a socket server on the loopback address with a temporary data root, and gathers the
 * events it posts and the commands it receives. The constructor prepares the root, the key file
 * and the receiver before it creates the server. Activate() has to succeed before a client is
 * started, because clients are given the port then in use.
 */
#include "ServerFixture.h"

#include "IndyServerMessagesUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TestHelpers.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QFile>

namespace korvanta::test {

bool TNoticeReceiver::event(QEvent* e) {
    if (e->type() == EventType(WM_PROTOCOL)) {
        // An event whose report is gone adds nothing but still counts as handled.
        if (auto report = static_cast<TProtocolEvent*>(e)->TakeReport())
            Reports.append(report->Text);
        return true;
    }
    if (dynamic_cast<TIndyServerMessage*>(e)) {
        Notices.push_back(int(e->type()));
        return true;
    }
    return QObject::event(e);
}

bool TNoticeReceiver::HasReport(const QString& text) {
    // Posted events wait for the event loop; delivering them here lets a test ask right after the
    // server's action.
    QCoreApplication::sendPostedEvents(this);
    for (const QString& report : Reports)
        if (report.contains(text))
            return true;
    return false;
}

TServerFixture::TServerFixture(const QByteArray& keyFileContent) : m_savedRoot(MyAppFolder) {
    MyAppFolder = Dir.path();
    // A null array leaves the key file out, while an empty but non-null one creates an empty file.
    if (!keyFileContent.isNull())
        WriteFileBytes(KeyFile(), keyFileContent);
    ResetProtocolManager();
    ProtocolManager().SetThreadWindowHandle(&Receiver);
    Server = std::make_unique<TServerSocketManager>();
    Server->SetLocalIP(AnsiString("127.0.0.1"));
    // Port 0 lets the system choose a free one, which Port() reads back.
    Server->SetLocalPort(0);
    Server->OnReadBytes = [this](QObject*, TTCPClientItem* item) {
        TSocketMessageSV message;
        // A message that cannot be unwrapped is kept with a leading "?", so it shows up in
        // comparisons.
        Commands.append(TSocketMessageSV::UnWrapMessage(item->ReadBuffer(), &message)
                            ? message.Command().toQString()
                            : QStringLiteral("?") + item->ReadBuffer().toQString());
    };
}

TServerFixture::~TServerFixture() {
    // The server goes first, while Commands, which its handler fills, and Receiver still exist;
    // left to member order, Commands would end before it.
    Server.reset();
    QCoreApplication::sendPostedEvents(&Receiver);
    ResetProtocolManager();
    MyAppFolder = m_savedRoot;
}

bool TServerFixture::Activate() {
    return Server->DoActivate(false);
}

QString TServerFixture::KeyFile() const {
    return Dir.path() + QStringLiteral("/ServiceViewerKey.txt");
}

std::unique_ptr<QProcess> TServerFixture::StartClient(const QStringList& steps) const {
    auto process = std::make_unique<QProcess>();
    // Error output goes to the test's own, leaving standard output to OutputLines.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KORVANTA_PYTHON3),
                   QStringList{QStringLiteral(KORVANTA_VIEWER_CLIENT), QStringLiteral("--port"),
                               QString::number(Port()), QStringLiteral("--key-file"), KeyFile()} +
                       steps);
    process->waitForStarted();
    return process;
}

QStringList TServerFixture::RunClient(const QStringList& steps, int timeoutMs) const {
    auto process = StartClient(steps);
    // On a timeout the lines so far are returned, and destroying the QProcess kills the client.
    WaitUntil([&] { return process->state() == QProcess::NotRunning; }, timeoutMs);
    return OutputLines(*process);
}

QStringList OutputLines(QProcess& process) {
    // Reading consumes the output, so a second call returns only what came since.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace korvanta::test
