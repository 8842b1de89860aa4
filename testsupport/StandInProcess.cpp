/*
 * Runs a server as a child process and turns its standard output into transcript lines. Start
 * waits for the LISTEN line and takes the port from it; a port other than 0 is what marks the
 * object as started. The transcript is read on demand: Lines drains the pipe through readOutput,
 * and Texts, WaitFor and Start rest on it. Standard error comes in by signal and is kept for
 * FailureText.
 */
#include "StandInProcess.h"

#include "StandInTranscript.h"
#include "TestHelpers.h"

#include <QDir>

namespace korvanta::test {

TStandInProcess::~TStandInProcess() {
    Stop();
}

bool TStandInProcess::Start(const QString& program, const QStringList& arguments, int timeoutMs) {
    Stop();
    m_program = program;
    m_lines.clear();
    m_pending.clear();
    m_stderr.clear();
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
                     [this] { m_stderr += m_process.readAllStandardError(); });
    // A free port unless the test names one (a server restarted on the port its client knows).
    const QStringList port = arguments.contains(QStringLiteral("--port"))
                                 ? QStringList()
                                 : QStringList{QStringLiteral("--port"), QStringLiteral("0")};
    m_process.start(program, arguments + port);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    // The wait also ends when the child exits, so a program that fails at once doesn't use up the
    // timeout. The second look tells the two outcomes apart.
    if (!WaitUntil([this] { return !Lines("LISTEN").isEmpty() || m_process.state() == QProcess::NotRunning; },
                   timeoutMs) ||
        Lines("LISTEN").isEmpty())
        return false;
    const QByteArray address = Lines("LISTEN").first().text;
    m_port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
    return m_port != 0;
}

bool TStandInProcess::StartPython(const QString& script, const QStringList& arguments) {
    const QString python = qEnvironmentVariable("KORVANTA_PYTHON", QStringLiteral("/usr/bin/python3"));
    return Start(python, QStringList{QDir(NetStandInsFolder()).filePath(script)} + arguments);
}

bool TStandInProcess::StartPop3Server(const QStringList& arguments) {
    return Start(QStringLiteral(KORVANTA_POP3_SERVER), arguments);
}

void TStandInProcess::Stop() {
    m_port = 0;
    // Must come before the early return: a child that ended by itself still has its handler
    // connected, and the next Start would add a second one and collect standard error twice.
    QObject::disconnect(&m_process, nullptr, nullptr, nullptr);
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void TStandInProcess::Kill() {
    // Unlike Stop, this leaves m_port as it is, so a test can still ask for the port and start a
    // server there again.
    QObject::disconnect(&m_process, nullptr, nullptr, nullptr);
    readOutput();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString TStandInProcess::FailureText() const {
    QString text = m_program;
    if (m_process.error() == QProcess::FailedToStart)
        text += QStringLiteral(": ") + m_process.errorString();
    else if (m_process.state() == QProcess::NotRunning)
        text += QStringLiteral(" ended with exit code %1").arg(m_process.exitCode());
    else
        text += QStringLiteral(" named no port in time");
    if (!m_stderr.isEmpty())
        text += QStringLiteral(": ") + QString::fromLocal8Bit(m_stderr.trimmed());
    return text;
}

void TStandInProcess::Control(const QByteArray& command) {
    m_process.write(command + '\n');
    m_process.waitForBytesWritten(1000);
}

void TStandInProcess::readOutput() {
    m_pending += m_process.readAllStandardOutput();
    // Only complete lines are taken; a half-received one stays in m_pending until its newline
    // arrives.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        // "hh:mm:ss.zzz #N KIND text"
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || !parts[1].startsWith('#'))
            continue;
        // The 3 stands for the spaces after the first three parts. In "10:00:00.000 #2 KIND a b"
        // the text starts at 12 + 2 + 4 + 3 = 21 and keeps its own spaces. A line that ends after
        // its kind gets an empty text.
        const qsizetype textStart = parts[0].size() + parts[1].size() + parts[2].size() + 3;
        m_lines.append({parts[1].mid(1).toInt(), parts[2],
                        textStart <= line.size() ? line.mid(textStart) : QByteArray()});
    }
}

const QList<TStandInProcess::Line>& TStandInProcess::Lines() {
    readOutput();
    return m_lines;
}

QList<TStandInProcess::Line> TStandInProcess::Lines(const QByteArray& kind) {
    QList<Line> result;
    for (const Line& line : Lines()) {
        if (line.kind == kind)
            result.append(line);
    }
    return result;
}

QList<QByteArray> TStandInProcess::Texts(const QByteArray& kind) {
    QList<QByteArray> texts;
    for (const Line& line : Lines(kind))
        texts.append(standin::Unescape(line.text));
    return texts;
}

bool TStandInProcess::WaitFor(const QByteArray& kind, const QByteArray& text, int timeoutMs) {
    return WaitUntil(
        [&] {
            for (const Line& line : Lines()) {
                // A null text matches any line of the kind, while an empty but non-null one
                // matches only a line without text. The comparison uses the transcript form,
                // before unescaping, and lines that arrived before the call count too.
                if (line.kind == kind && (text.isNull() || line.text == text))
                    return true;
            }
            return false;
        },
        timeoutMs);
}

bool StandInsMandatory() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString NetStandInsFolder() {
    return QStringLiteral(KORVANTA_NET_STANDINS_DIR);
}

} // namespace korvanta::test
