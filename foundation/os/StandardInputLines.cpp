/*
 * Collects the bytes of standard input in m_pending and hands on each line once its newline has
 * arrived, so one read may deliver several lines or none.
 */
#include "os/StandardInputLines.h"

#include <unistd.h>

namespace korvanta {

TStandardInputLines::TStandardInputLines(std::function<void(const QString& Line)> OnLine)
    : m_onLine(std::move(OnLine)), m_notifier(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
}

void TStandardInputLines::read() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // At its end the input stays readable, so an enabled notifier would fire without pause.
        m_notifier.setEnabled(false);
        return;
    }
    m_pending.append(buffer, n);
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        // Decoding whole lines keeps characters intact that two reads had split.
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            m_onLine(line);
    }
}

} // namespace korvanta
