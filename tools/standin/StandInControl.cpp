#include "StandInControl.h"

#include <QCoreApplication>

#include <unistd.h>

namespace korvanta::standin {

TStandInControl::TStandInControl(std::function<void(const QString& line)> onCommand)
    : m_onCommand(std::move(onCommand)), m_notifier(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
}

void TStandInControl::read() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_notifier.setEnabled(false);
        return;
    }
    m_pending.append(buffer, n);
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (line == QLatin1String("quit"))
            QCoreApplication::quit();
        else if (!line.isEmpty())
            m_onCommand(line);
    }
}

} // namespace korvanta::standin
