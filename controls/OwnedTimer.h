#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

namespace korvanta {

// (Re)starts Timer. On its first start it is made as Owner's child, running Slot on each timeout in
// Owner's context, so it goes with Owner and never fires into a freed one.
template <class Slot>
void StartOwnedTimer(QTimer*& Timer, QObject* Owner, int Interval, bool SingleShot, Slot OnTimeout) {
    if (!Timer) {
        Timer = new QTimer(Owner);
        Timer->setSingleShot(SingleShot);
        Timer->setInterval(Interval);
        QObject::connect(Timer, &QTimer::timeout, Owner, std::move(OnTimeout));
    }
    Timer->start();
}

} // namespace korvanta
