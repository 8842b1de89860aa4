#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace korvanta::test {

// The stand-in practice server as a child process on a free loopback port. Its transcript comes
// back on standard output; the test reads it line by line and steers the server through its
// standard input.
class PracticeServerProcess {
public:
    struct Line {
        int connection;
        QByteArray kind;
        QByteArray text; // transcript form: practiceserver::Unescape gives the bytes
    };

    explicit PracticeServerProcess(const QStringList& arguments = {});
    ~PracticeServerProcess();
    PracticeServerProcess(const PracticeServerProcess&) = delete;
    PracticeServerProcess& operator=(const PracticeServerProcess&) = delete;

    bool Started() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    void Control(const QByteArray& command);

    // Transcript lines so far (reads what has arrived).
    const QList<Line>& Lines();
    QList<Line> Lines(const QByteArray& kind);
    // Waits until a line of that kind (and, when given, text) has arrived.
    bool WaitFor(const QByteArray& kind, const QByteArray& text = QByteArray(), int timeoutMs = 5000);
    // The command of every ANSWER line so far, in order.
    QList<QByteArray> AnsweredCommands();
    // Waits until the server answered Count messages.
    bool WaitForAnswers(int Count, int timeoutMs = 5000);
    // Every RECV-RAW block of a connection joined and unescaped: the bytes the server saw.
    QByteArray ReceivedBytes(int connection);
    QByteArray StandardError() const { return m_stderr; }

private:
    void readOutput();

    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_pending;
    QByteArray m_stderr;
    QList<Line> m_lines;
};

} // namespace korvanta::test
