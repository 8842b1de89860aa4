#pragma once

#include "StandInProcess.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace korvanta::test {

// The stand-in practice server as a child process on a free loopback port (TStandInProcess), with
// what the tests read from its transcript.
class PracticeServerProcess : public TStandInProcess {
public:
    explicit PracticeServerProcess(const QStringList& arguments = {});

    // The command of every ANSWER line so far, in order.
    QList<QByteArray> AnsweredCommands();
    // Waits until the server answered Count messages.
    bool WaitForAnswers(int Count, int timeoutMs = 5000);
    // Every RECV-RAW block of a connection joined and unescaped: the bytes the server saw.
    QByteArray ReceivedBytes(int connection);
};

} // namespace korvanta::test
