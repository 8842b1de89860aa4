#include "PracticeServerProcess.h"

#include "PracticeServer.h"
#include "TestHelpers.h"

namespace korvanta::test {

PracticeServerProcess::PracticeServerProcess(const QStringList& arguments) {
    Start(QStringLiteral(KORVANTA_PRACTICE_SERVER), arguments);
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
