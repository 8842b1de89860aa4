#pragma once

#include "runtime/ProtocolManager.h"

#include <QList>
#include <QObject>

#include <functional>

namespace korvanta {

// The receiving end of the report channel in a program with a main window: it takes each posted
// report (message 2024), keeps the lines its protocol view shows and owns every report it is
// given, also those it ignores. Reports stored before it existed appear with the first report it
// takes. The view itself (a tree) listens through the two events.
//
//   TProtocolReceiver receiver;
//   ProtocolManager().SetMainFormReceiver(&receiver);
class TProtocolReceiver : public QObject {
    Q_OBJECT
public:
    explicit TProtocolReceiver(QObject* parent = nullptr);

    // Options of the protocol view.
    int MaxProtocolLines = 1000;
    bool SaveProtocolOnTrim = false;
    QString ProtocolFolder;

    std::function<void(const TProtocolItem& line)> OnLineAdded;
    std::function<void()> OnLinesCleared;

    const QList<TProtocolItem>& Lines() const { return m_lines; }

    // Handles one report as message 2024 does; the receiver owns it from here on.
    void TakeReport(std::unique_ptr<TProtocolClass> report);
    // Forgets every line and the report channel's stored reports; OnLinesCleared tells the view.
    void Clear();

protected:
    bool event(QEvent* e) override;

private:
    void addLine(const TProtocolItem& item);

    QList<TProtocolItem> m_lines;
};

} // namespace korvanta
