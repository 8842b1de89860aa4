/*
 * Runs the service's viewer link inside the test process and lets Python viewers connect to it as
 * separate processes. The fixture replaces the global managers and settings, and the destructor
 * resets or restores them. Reports and viewer messages reach Window as events, so nothing is
 * delivered or carried out unless the event loop runs. The free functions at the end turn the
 * lines a viewer printed into values that tests can compare.
 */
#include "ViewerCommandFixture.h"

#include "IndyServerMessagesUtils.h"
#include "MessageHandlerUtils.h"
#include "ServerFixture.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceViewManagerUtils.h"
#include "ServicesUtils.h"
#include "TCPClientItemUtils.h"
#include "TCPItems.h"
#include "TestHelpers.h"
#include "connection/LocalBindingsUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace korvanta::test {

bool TViewerThreadWindow::event(QEvent* e) {
    if (e->type() == EventType(WM_PROTOCOL)) {
        // A report can be taken from its event once; an event without one is still consumed.
        if (auto report = static_cast<TProtocolEvent*>(e)->TakeReport()) {
            Reports.push_back({report->ProtocolType, report->Text});
            ServiceViewManager().SendProtocol(*report);
        }
        return true;
    }
    if (e->type() == EventType(WM_INTERPRET_SERVICEVIEWER_MESSAGE)) {
        MessageHandler().InterpretMessage(static_cast<TServiceViewerMessageEvent&>(*e));
        return true;
    }
    // Other server messages are accepted here and have no effect.
    if (dynamic_cast<TIndyServerMessage*>(e))
        return true;
    return QObject::event(e);
}

bool TViewerThreadWindow::HasReport(TProtocolType Type, const QString& Text) const {
    // Type and whole text must both match; part of a text is not enough.
    return std::any_of(Reports.begin(), Reports.end(),
                       [&](const Entry& entry) { return entry.Type == Type && entry.Text == Text; });
}

TViewerCommandFixture::TViewerCommandFixture()
    : m_savedRoot(MyAppFolder), m_savedProcFolder(TTCPItems::ProcFolder), m_savedTypes(ProtocolTypes) {
    // The initialiser list has already saved the old values, so the globals can be overwritten
    // from here on.
    MyAppFolder = Dir.path();
    WriteFileBytes(Dir.path() + QStringLiteral("/ServiceViewerKey.txt"),
                   QByteArray(TServerFixture::KeyHex) + "\n");
    TTCPItems::ProcFolder = TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("proc"));
    // The service delivers every report but ptUnknown to its viewers.
    ProtocolTypes = 0x03FE;
    ResetLogger();
    ResetProtocolManager();
    // Set after the reset so that the new manager, not the discarded one, posts to Window.
    ProtocolManager().SetThreadWindowHandle(&Window);
    // The manager takes ownership. Services is a plain pointer to the same object and is valid
    // only while the manager holds it.
    auto backend = std::make_unique<TRecordingBackend>();
    Services = backend.get();
    ServicesManager().SetBackend(std::move(backend));
    ResetServiceViewManager();
    ResetMessageHandler();
    MessageHandler().InitialisizeServerSocket();
    // Must come between initialising and activating: port 0 makes the system choose a free port
    // when the server starts to listen.
    MessageHandler().GetLocalBindings()->Items(0)->SetPort(0);
    MessageHandler().ActivateSocketServer();
}

TViewerCommandFixture::~TViewerCommandFixture() {
    // The handler goes first, so its server is down before the managers it works with are reset.
    // Window is a member and outlives this whole body.
    ResetMessageHandler();
    // What is still queued would only make the handler anew.
    QCoreApplication::removePostedEvents(&Window);
    ResetServiceViewManager();
    ResetProtocolManager();
    ResetServicesManager();
    ResetLogger();
    ProtocolTypes = m_savedTypes;
    TTCPItems::ProcFolder = m_savedProcFolder;
    MyAppFolder = m_savedRoot;
}

int TViewerCommandFixture::Port() const {
    // Asks the listening socket, because the configured port is 0.
    return MessageHandler().ServerSocketManager()->ListeningPort();
}

std::unique_ptr<QProcess> TViewerCommandFixture::StartViewer(const QStringList& steps) const {
    auto process = std::make_unique<QProcess>();
    // The viewer's errors show up in the test output, while its standard output stays readable for
    // the caller.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KORVANTA_PYTHON3),
                   QStringList{QStringLiteral(KORVANTA_VIEWER_CLIENT), QStringLiteral("--port"),
                               QString::number(Port()), QStringLiteral("--key-file"),
                               Dir.path() + QStringLiteral("/ServiceViewerKey.txt")} +
                       steps);
    // The result is not passed on: a process that failed to start is NotRunning, which
    // WaitForViewers counts as ended.
    process->waitForStarted();
    return process;
}

bool TViewerCommandFixture::WaitForViewers(const std::vector<QProcess*>& viewers, int timeoutMs) const {
    return WaitUntil(
        [&] {
            // An empty list counts as finished at once.
            return std::all_of(viewers.begin(), viewers.end(),
                               [](QProcess* viewer) { return viewer->state() == QProcess::NotRunning; });
        },
        timeoutMs);
}

int TViewerCommandFixture::AuthenticatedCount() const {
    const TTCPClientItems* items = MessageHandler().GetTCPClientItems();
    int count = 0;
    // Each entry adds 1 or 0, so one that authenticated but is no longer connected is not counted.
    for (int i = 0; i < items->Count(); ++i)
        count += items->Items(i)->Authenticated && items->Items(i)->Connected();
    return count;
}

std::vector<TViewerMessage> ViewerMessages(const QStringList& lines) {
    std::vector<TViewerMessage> messages;
    // Texts travel as hex so that any byte survives the JSON: "4F4B" becomes "OK". An absent key
    // gives an empty string.
    const auto bytes = [](const QJsonObject& o, const char* key) {
        return AnsiString::fromBytes(QByteArray::fromHex(o.value(QLatin1String(key)).toString().toLatin1()));
    };
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("msg ")))
            continue;
        // Drops the four characters "msg ". Text that is not a JSON object still yields a message,
        // with zeros and empty strings.
        const QJsonObject o = QJsonDocument::fromJson(line.mid(4).toUtf8()).object();
        messages.push_back({qint64(o.value(QLatin1String("t")).toDouble()),
                            o.value(QLatin1String("type")).toInt(), bytes(o, "command"), bytes(o, "p1"),
                            bytes(o, "p2"), bytes(o, "p3"), bytes(o, "data")});
    }
    return messages;
}

std::vector<qint64> ViewerSentTimes(const QStringList& lines) {
    std::vector<qint64> times;
    // "sent 1234" gives 1234; other lines are passed over.
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("sent ")))
            times.push_back(line.mid(5).toLongLong());
    return times;
}

std::vector<TViewerMessage> ProtocolLines(const std::vector<TViewerMessage>& messages) {
    std::vector<TViewerMessage> lines;
    // Copies keep the order of arrival, and the input stays unchanged.
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(lines),
                 [](const TViewerMessage& m) { return m.Type == 46 && m.Command == AnsiString("Protocol"); });
    return lines;
}

} // namespace korvanta::test
