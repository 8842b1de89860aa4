#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvanta::test {

// A stand-in server as a child process on a free loopback port: the practice server, the POP3
// server (tools/pop3server) or one of the Python stand-ins (tools/netstandins). Each writes its
// transcript to standard output, "hh:mm:ss.zzz #connection KIND text", the first line
// "LISTEN 127.0.0.1:<port>"; the test reads it line by line and steers the server through its
// standard input. Stopped (quit, else killed) when the object goes.
//
//   TStandInProcess ftp;
//   ftp.StartPython("ftp_standin.py", {"--root", folder, "--password", "pw"});
//   KORVANTA_REQUIRE_STANDIN(ftp);
class TStandInProcess {
public:
    struct Line {
        int connection;
        QByteArray kind;
        QByteArray text; // transcript form: standin::Unescape gives the bytes
    };

    TStandInProcess() = default;
    ~TStandInProcess();
    TStandInProcess(const TStandInProcess&) = delete;
    TStandInProcess& operator=(const TStandInProcess&) = delete;

    // Starts the program with the arguments (and "--port 0" unless they name a port) and waits for
    // its LISTEN line.
    bool Start(const QString& program, const QStringList& arguments, int timeoutMs = 15000);
    // A script of tools/netstandins under Debian's Python (KORVANTA_PYTHON overrides it).
    bool StartPython(const QString& script, const QStringList& arguments);
    bool StartPop3Server(const QStringList& arguments);
    void Stop();
    // Ends the stand-in with SIGKILL, in the middle of whatever it does; its transcript so far stays.
    void Kill();

    bool Started() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    // Why the stand-in did not start: the program, its exit and its standard error.
    QString FailureText() const;
    void Control(const QByteArray& command);

    // Transcript lines so far (reads what has arrived).
    const QList<Line>& Lines();
    QList<Line> Lines(const QByteArray& kind);
    // The unescaped texts of one kind, in order.
    QList<QByteArray> Texts(const QByteArray& kind);
    // Waits until a line of that kind (and, when given, text) has arrived.
    bool WaitFor(const QByteArray& kind, const QByteArray& text = QByteArray(), int timeoutMs = 5000);
    QByteArray StandardError() const { return m_stderr; }

private:
    void readOutput();

    QProcess m_process;
    QString m_program;
    quint16 m_port = 0;
    QByteArray m_pending;
    QByteArray m_stderr;
    QList<Line> m_lines;
};

// True under CI (CI=true): a stand-in that cannot start fails its test there instead of skipping it.
bool StandInsMandatory();

// The folder of the Python stand-ins.
QString NetStandInsFolder();

} // namespace korvanta::test

// Skips the test when the stand-in did not start, or fails it under CI.
#define KORVANTA_REQUIRE_STANDIN(process)                                                                    \
    do {                                                                                                     \
        if (!(process).Started()) {                                                                          \
            if (::korvanta::test::StandInsMandatory())                                                       \
                FAIL() << "stand-in did not start: " << (process).FailureText().toStdString();               \
            else                                                                                             \
                GTEST_SKIP() << "stand-in did not start: " << (process).FailureText().toStdString();         \
        }                                                                                                    \
    } while (false)
