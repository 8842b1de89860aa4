#pragma once

// Shared by the stream and XML forms of collections and by the binary grid's row lists; not for
// other libraries.

#include "runtime/ProgressManager.h"
#include "stream/StreamableClass.h"

#include <QObject>
#include <QString>

#include <utility>

namespace korvanta {

// Collections and row lists above this many items show their progress, updated every ProgressStep items.
inline constexpr int ProgressThreshold = 1000;
inline constexpr int ProgressStep = 200;

// Keeps this thread's last stream damage (LastStreamDamage) through a read made on the list's
// behalf later (items made from kept blocks), so that it still tells of the caller's last failed
// read.
class TStreamDamageKeeper {
public:
    TStreamDamageKeeper();
    ~TStreamDamageKeeper();
    TStreamDamageKeeper(const TStreamDamageKeeper&) = delete;
    TStreamDamageKeeper& operator=(const TStreamDamageKeeper&) = delete;

private:
    TStreamDamage m_saved;
};

// What reading a block does to the last stream damage where it is read outside any other block:
// it is cleared. For a list that keeps its blocks without reading them.
void ClearStreamDamageOutsideReads();

// The progress display of large collections and row lists; nothing for small ones.
class TCollectionProgress {
public:
    TCollectionProgress(QObject* sender, int count, int min, int max, QString hint)
        : m_sender(sender), m_active(count > ProgressThreshold), m_min(min), m_max(max),
          m_hint(std::move(hint)) {
        if (m_active)
            ProgressManager().Run(m_sender, m_min, m_max, m_hint);
    }
    ~TCollectionProgress() {
        if (m_active)
            ProgressManager().Stop(m_sender);
    }
    TCollectionProgress(const TCollectionProgress&) = delete;
    TCollectionProgress& operator=(const TCollectionProgress&) = delete;

    // The original also let the application handle its pending messages here; that would let
    // timers change or save the collection in the middle of its own load or save, so the display
    // is only updated.
    void Step(int index) {
        if (m_active && index % ProgressStep == 0)
            ProgressManager().Change(m_sender, m_min, m_max, index, m_hint);
    }

private:
    QObject* m_sender;
    bool m_active;
    int m_min;
    int m_max;
    QString m_hint;
};

} // namespace korvanta
