#include "PracticeServerProcess.h"

#include "PracticeServer.h"
#include "TestHelpers.h"

namespace korvanta::test {

PracticeServerProcess::PracticeServerProcess(const QStringList& arguments) {
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
                     [this] { m_stderr += m_process.readAllStandardError(); });
    m_process.start(QStringLiteral(KORVANTA_PRACTICE_SERVER),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!m_process.waitForStarted(5000) || !WaitFor("LISTEN"))
        return;
    const QByteArray address = Lines("LISTEN").first().text;
    m_port = quint16(address.mid(address.lastIndexOf(':') + 1).toUInt());
}

PracticeServerProcess::~PracticeServerProcess() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void PracticeServerProcess::Control(const QByteArray& command) {
    m_process.write(command + '\n');
    m_process.waitForBytesWritten(1000);
}

void PracticeServerProcess::readOutput() {
    m_pending += m_process.readAllStandardOutput();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        // "hh:mm:ss.zzz #N KIND text"
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || !parts[1].startsWith('#'))
            continue;
        const qsizetype textStart = parts[0].size() + parts[1].size() + parts[2].size() + 3;
        m_lines.append({parts[1].mid(1).toInt(), parts[2],
                        textStart <= line.size() ? line.mid(textStart) : QByteArray()});
    }
}

const QList<PracticeServerProcess::Line>& PracticeServerProcess::Lines() {
    readOutput();
    return m_lines;
}

QList<PracticeServerProcess::Line> PracticeServerProcess::Lines(const QByteArray& kind) {
    QList<Line> result;
    for (const Line& line : Lines()) {
        if (line.kind == kind)
            result.append(line);
    }
    return result;
}

bool PracticeServerProcess::WaitFor(const QByteArray& kind, const QByteArray& text, int timeoutMs) {
    return WaitUntil(
        [&] {
            for (const Line& line : Lines()) {
                if (line.kind == kind && (text.isNull() || line.text == text))
                    return true;
            }
            return false;
        },
        timeoutMs);
}

QList<QByteArray> PracticeServerProcess::AnsweredCommands() {
    QList<QByteArray> commands;
    for (const Line& line : Lines("ANSWER"))
        commands.append(line.text.left(line.text.indexOf(' ')));
    return commands;
}

bool PracticeServerProcess::WaitForAnswers(int Count, int timeoutMs) {
    return WaitUntil([&] { return AnsweredCommands().size() >= Count; }, timeoutMs);
}

QByteArray PracticeServerProcess::ReceivedBytes(int connection) {
    QByteArray bytes;
    for (const Line& line : Lines("RECV-RAW")) {
        if (line.connection == connection)
            bytes += practiceserver::Unescape(line.text);
    }
    return bytes;
}

} // namespace korvanta::test
