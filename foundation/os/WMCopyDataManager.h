#pragma once

#include "runtime/SpeicherManager.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The hand-over of a text to a window of another process, the original's WM_COPYDATA. Its one use:
// a second start of the client hands its start parameter to the running client and ends.
//
// A window that receives hand-overs is a local socket named after its window class in the user's
// run-time folder (TWMCopyDataReceiver). A hand-over is one message on one connection:
//
//   offset  size  content
//   0       8     dwData, unsigned little-endian (0, or the tab number of WriteString)
//   8       4     cbData, unsigned little-endian: 2 x characters + 2
//   12      cbData the text in UTF-16 little-endian with its terminating zero character
//
// and the receiver answers with its result, 8 bytes signed little-endian, then closes. The sender
// waits for that answer, as the original's send waited until the window had handled the message.
namespace korvanta {

// A window that receives hand-overs: the path of its socket; empty for none.
struct TCopyDataWindow {
    QString SocketPath;
    bool IsNull() const { return SocketPath.isEmpty(); }
};

// The socket path of a window class in the user's run-time folder; empty without one.
QString CopyDataSocketPath(const QString& aWindowClassName);
// The window of that class whose socket exists (the first the system finds); null when none.
TCopyDataWindow FindCopyDataWindow(const QString& aWindowClassName);

// The message bytes of one hand-over (see above).
QByteArray CopyDataMessage(quint64 dwData, const QString& aMessage);

class TWMCopyDataManager : private TCountedObject {
public:
    explicit TWMCopyDataManager(const QString& aViewerClassName);

    // While false nothing is sent.
    bool Active() const { return m_active; }
    void SetActive(bool Value) { m_active = Value; }
    // The window class that WriteString addresses.
    QString ViewerClassName() const { return m_viewerClassName; }
    void SetViewerClassName(const QString& Value);

    // When active and a window is given, hands aMessage to it with dwData 0 and waits for its
    // answer (at most a few seconds); the answer is not used and a failed send leaves no trace.
    void WriteStringToWindowHandle(const TCopyDataWindow& aWindowHandle, const QString& aMessage);
    // When active and ViewerClassName is set: the same to the window of that class, dwData = TabSheetNr.
    void WriteString(quint64 TabSheetNr, const QString& Message);
    // WriteString on the program's instance when it exists and is active.
    static void CheckWriteString(quint64 TabSheetNr, const QString& Message);
    // The hand-over of a second client start: tries to reach the window of the class for up to
    // ConnectTimeoutMs (the running instance may be starting), hands aMessage over with dwData 0
    // and then waits, without limit, as long as the receiver keeps the connection (it answers once
    // the call is handled, which may take a dialog). True with the answer in *Answer when it came;
    // false when no window was reached or the receiver closed without answering.
    static bool HandOverAndWait(const QString& aWindowClassName, const QString& aMessage,
                                int ConnectTimeoutMs, qint64* Answer = nullptr);

private:
    static void send(const TCopyDataWindow& window, quint64 dwData, const QString& message);

    bool m_active = false;
    QString m_viewerClassName;
};

// The program's instance: the client creates it at start-up with its main window's class name and
// switches it on; empty until then.
inline std::unique_ptr<TWMCopyDataManager> WMCopyDataManager;

// The receiving side: stands for the window that handles WM_COPYDATA. Accepts connections of the
// same user only (the socket is the user's alone, and the peer's user id is checked as well), and
// at most MaxMessageBytes of text, so no other user's process can hand over a start parameter.
// Main thread.
class TWMCopyDataReceiver : public QObject, private TCountedObject {
    Q_OBJECT
public:
    // A start parameter is a path or a command and a path: 1 MiB of text is far beyond any.
    static constexpr quint32 MaxMessageBytes = 1u << 20;
    // A peer that does not finish its message in this time is dropped.
    static constexpr int ReadTimeoutMs = 10000;

    explicit TWMCopyDataReceiver(QObject* parent = nullptr);
    ~TWMCopyDataReceiver() override;

    // Called for each hand-over with dwData and the text up to its first zero character; the
    // result is the answer (the client's window answers 1).
    std::function<qint64(quint64 dwData, const QString& Text)> OnCopyData;
    // The answer to one hand-over, to be given once; later calls, and calls after the sender left,
    // do nothing.
    using TAnswer = std::function<void(qint64 Result)>;
    // When set, takes the place of OnCopyData: the receiver answers later (a call that waits for
    // the window, a dialog), and the sender waits for it.
    std::function<void(quint64 dwData, const QString& Text, TAnswer Answer)> OnCopyDataLater;

    // Starts receiving for the window class; false (reported) when another process receives for
    // it already or the socket cannot be made. A socket left by a crashed instance is replaced.
    bool Listen(const QString& aWindowClassName);
    void Close();
    bool IsListening() const;
    QString SocketPath() const;

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};

} // namespace korvanta
