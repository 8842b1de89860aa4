#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>

namespace korvanta {

// Hands each line of standard input, trimmed and when not empty, to OnLine, as the event loop of
// the creating thread sees the input arrive. The end of the input stops the reading, nothing else.
// For programs that a test or a developer drives through their standard input.
class TStandardInputLines : public QObject {
public:
    explicit TStandardInputLines(std::function<void(const QString& Line)> OnLine);

private:
    void read();

    std::function<void(const QString& Line)> m_onLine;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace korvanta
