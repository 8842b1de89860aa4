#pragma once

// For tests of code that shows a modal window: the answer to that window, given from the event
// loop that runs it. Qt Widgets; GUI tests only.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace korvanta::test {

// Answers the next modal window as soon as it shows.
inline void WhenModal(std::function<void(QWidget&)> Answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer = std::move(Answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        Answer(*modal);
    });
    timer->start();
}

} // namespace korvanta::test
