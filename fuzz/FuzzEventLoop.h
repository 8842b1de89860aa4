#pragma once

// Waiting for the other side of a loopback connection in a harness: the event loop runs until
// the condition holds or the time is up.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace korvanta::fuzz {

inline bool PumpEventsUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace korvanta::fuzz
