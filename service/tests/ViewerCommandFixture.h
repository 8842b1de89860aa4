#pragma once

#include "RecordingServiceBackend.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiString.h"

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

// The service's thread window as far as the viewer link needs it: a report (2024) goes to the
// viewers as "Protocol" and is kept; a viewer message (2237) is carried out.
class TViewerThreadWindow : public QObject {
public:
    bool event(QEvent* e) override;

    struct Entry {
        TProtocolType Type;
        QString Text;
    };
    std::vector<Entry> Reports;
    bool HasReport(TProtocolType Type, const QString& Text) const;
};

// One message as the Python viewer printed it.
struct TViewerMessage {
    qint64 Time = 0;
    int Type = 0;
    AnsiString Command;
    AnsiString Parameter1;
    AnsiString Parameter2;
    AnsiString Parameter3;
    AnsiString Data;
};

// The service's viewer link on a free loopback port: the message handler's server over a data root
// of its own with a known viewer key, its reports and messages handled by Window, every report
// type delivered, the services manager on a recording back end (Services), the TCP table read
// from the fixture copy in tests/data/proc.
class TViewerCommandFixture {
public:
    TViewerCommandFixture();
    ~TViewerCommandFixture();
    TViewerCommandFixture(const TViewerCommandFixture&) = delete;
    TViewerCommandFixture& operator=(const TViewerCommandFixture&) = delete;

    int Port() const;
    // The Python viewer (viewer_client.py) with these steps.
    std::unique_ptr<QProcess> StartViewer(const QStringList& steps) const;
    // Waits (serving the loop) until every viewer has ended.
    bool WaitForViewers(const std::vector<QProcess*>& viewers, int timeoutMs = 20000) const;
    // Authenticated viewers connected to the server.
    int AuthenticatedCount() const;

    QTemporaryDir Dir;
    TViewerThreadWindow Window;
    TRecordingBackend* Services;

private:
    QString m_savedRoot;
    QString m_savedProcFolder;
    TProtocolTypes m_savedTypes;
};

// The messages a finished viewer printed, in order of arrival, and the times it printed on "sent".
std::vector<TViewerMessage> ViewerMessages(const QStringList& lines);
std::vector<qint64> ViewerSentTimes(const QStringList& lines);
// Those of type 46 with Command "Protocol".
std::vector<TViewerMessage> ProtocolLines(const std::vector<TViewerMessage>& messages);

} // namespace korvanta::test
