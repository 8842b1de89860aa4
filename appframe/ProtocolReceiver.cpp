/*
 * Turns posted protocol events into lines for a view. event unpacks the report and hands it to
 * TakeReport, which trims a full list, fills an empty one from the channel's stored items, and
 * only then adds the new report. Lines pass through addLine, so m_lines already holds a line when
 * OnLineAdded runs.
 */
#include "ProtocolReceiver.h"

#include "os/UniqueFileWrite.h"
#include "runtime/Clock.h"

namespace korvanta {

TProtocolReceiver::TProtocolReceiver(QObject* parent) : QObject(parent) {}

bool TProtocolReceiver::event(QEvent* e) {
    if (e->type() != EventType(WM_PROTOCOL))
        return QObject::event(e);
    TakeReport(static_cast<TProtocolEvent*>(e)->TakeReport());
    return true;
}

void TProtocolReceiver::addLine(const TProtocolItem& item) {
    m_lines.append(item);
    if (OnLineAdded)
        OnLineAdded(item);
}

void TProtocolReceiver::Clear() {
    m_lines.clear();
    ProtocolManager().WithProtocolItems([](TProtocolItems& items) { items.Clear(); });
    if (OnLinesCleared)
        OnLinesCleared();
}

void TProtocolReceiver::TakeReport(std::unique_ptr<TProtocolClass> report) {
    // Reports with another routing tag belong to other views; freed here all the same.
    if (!report || report->ID != 0)
        return;
    TProtocolManager& channel = ProtocolManager();
    // Tested before the new line is added: with a limit of 1000 the list can reach 1001 lines, and
    // the next report empties it.
    if (m_lines.size() > MaxProtocolLines) {
        if (SaveProtocolOnTrim && !ProtocolFolder.isEmpty()) {
            // A protocol saved before in the same minute keeps its file.
            const QString base =
                QStringLiteral("Protocol_") + Clock().Now().toString(QStringLiteral("yyyy_MM_dd-hh_mm"));
            // Must come before Clear, which also drops the channel's stored items.
            channel.SaveProtocol(ProtocolFolder + u'/' +
                                 FreeFileName({ProtocolFolder}, base, QStringLiteral(".txt"), {}, false));
        }
        Clear();
    }
    if (m_lines.isEmpty()) {
        // Works on a copy, so OnLineAdded runs after WithProtocolItems has returned.
        const QList<TProtocolItem> stored = channel.WithProtocolItems([](TProtocolItems& items) {
            QList<TProtocolItem> copy;
            for (int i = 0; i < items.Count(); ++i)
                copy.append(items[i]);
            return copy;
        });
        for (const TProtocolItem& item : stored)
            addLine(item);
    }
    // Stored only after the refill above; the other way round, the first report would appear
    // twice.
    if (const std::optional<TProtocolItem> stored = channel.AddItem(std::move(report)))
        addLine(*stored);
}

} // namespace korvanta
