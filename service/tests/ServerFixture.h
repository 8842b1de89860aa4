#pragma once

#include "ServerSocketManagerUtils.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace korvanta::test {

// Collects what the server posts: its notices by number and its reports by text.
class TNoticeReceiver : public QObject {
public:
    bool event(QEvent* e) override;

    std::vector<int> Notices;
    QStringList Reports;
    // Takes the reports posted so far first.
    bool HasReport(const QString& text);
};

// A socket server on a free loopback port over a data root of its own with a known viewer key;
// its notices and reports go to Receiver.
class TServerFixture {
public:
    // The viewer key as its file holds it.
    static constexpr const char* KeyHex = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";

    explicit TServerFixture(const QByteArray& keyFileContent = QByteArray(KeyHex) + "\n");
    ~TServerFixture();
    TServerFixture(const TServerFixture&) = delete;
    TServerFixture& operator=(const TServerFixture&) = delete;

    bool Activate();
    int Port() const { return Server->ListeningPort(); }
    QString KeyFile() const;
    // Starts the independent viewer client (viewer_client.py) with the given steps.
    std::unique_ptr<QProcess> StartClient(const QStringList& steps) const;
    // Runs it to its end; its output lines.
    QStringList RunClient(const QStringList& steps, int timeoutMs = 20000) const;

    QTemporaryDir Dir;
    TNoticeReceiver Receiver;
    std::unique_ptr<TServerSocketManager> Server;
    // The commands of the messages OnReadBytes saw, unwrapped.
    QStringList Commands;

private:
    QString m_savedRoot;
};

// Reads the lines of a finished process's standard output.
QStringList OutputLines(QProcess& process);

} // namespace korvanta::test
