#pragma once

// For tests of code that shows a modal window: the answer to that window, given from the event
// loop that runs it. Qt Widgets; GUI tests only.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace korvanta::test {

inline constexpr char WhenModalAnswerName[] = "korvantaWhenModalAnswer";

// The answers given and not yet used; the test main drops them when their test has ended, since
// they refer to the test's locals.
inline QList<QTimer*> PendingModalAnswers() {
    return qApp ? qApp->findChildren<QTimer*>(QLatin1String(WhenModalAnswerName), Qt::FindDirectChildrenOnly)
                : QList<QTimer*>();
}

// Answers the next modal window (of type T, when one is named: a question a window asks while it
// is modal itself) as soon as it shows.
template <class T = QWidget> inline void WhenModal(std::type_identity_t<std::function<void(T&)>> Answer) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QLatin1String(WhenModalAnswerName));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer = std::move(Answer)] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        Answer(*modal);
    });
    timer->start();
}

} // namespace korvanta::test
