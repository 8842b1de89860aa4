#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>

namespace korvanta::standin {

// Reads a stand-in server's control commands from standard input, one per line, and hands each
// to the server; "quit" ends the application. Without a controller (end of input) the server
// keeps serving.
class TStandInControl : public QObject {
public:
    explicit TStandInControl(std::function<void(const QString& line)> onCommand);

private:
    void read();

    std::function<void(const QString& line)> m_onCommand;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace korvanta::standin
