#include "ServiceJournal.h"

#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QtGlobal>

#include <systemd/sd-daemon.h>

#include <cstdio>
#include <mutex>

namespace korvanta {

namespace {

// "hh:mm:ss.zzz " of the stamp, written by hand: a report is journalled a thousand times a second.
QString journalTimeOfDay(double TimeStamp) {
    const QTime time = TimeOfDay(TimeStamp);
    if (!time.isValid())
        return QString();
    const int ms = time.msecsSinceStartOfDay();
    const int parts[] = {ms / 3600000, ms / 60000 % 60, ms / 1000 % 60};
    char16_t text[13];
    char16_t* at = text;
    for (const int part : parts) {
        *at++ = char16_t(u'0' + part / 10);
        *at++ = char16_t(u'0' + part % 10);
        *at++ = u':';
    }
    at[-1] = u'.';
    *at++ = char16_t(u'0' + ms % 1000 / 100);
    *at++ = char16_t(u'0' + ms % 100 / 10);
    *at++ = char16_t(u'0' + ms % 10);
    *at++ = u' ';
    return QString(reinterpret_cast<const QChar*>(text), at - text);
}

// The lines of a batch of reports wait here for its last one: a write each would cost a system
// call per report at a thousand reports a second. Written at the program's end should a batch
// ever break off.
constexpr qsizetype kJournalHeldBytesMax = 64 * 1024;

void writeJournalBytes(const QByteArray& Bytes) {
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stderr);
    std::fflush(stderr);
}

struct TJournalHeldLines {
    std::mutex Mutex;
    QByteArray Lines;
    ~TJournalHeldLines() {
        if (!Lines.isEmpty())
            writeJournalBytes(Lines);
    }
};

TJournalHeldLines& journalHeldLines() {
    static TJournalHeldLines held;
    return held;
}

} // namespace

int JournalPriority(TProtocolType Type) {
    switch (Type) {
    case ptError:
    case ptException:
        return 3;
    case ptWarning:
        return 4;
    case ptInfoDetail:
    case ptDebug:
        return 7;
    default:
        return 6;
    }
}

QByteArray JournalLine(const TProtocolClass& Entry, bool WithPriority) {
    QString text = Entry.Text;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    // Reports carry outside text (viewer commands, the server's answers): a terminal or the journal
    // must not act on its control characters.
    text = EscapeControlCharacters(text);
    const QString caption = ProtocolTypToString(Entry.ProtocolType) + QStringLiteral(": ");
    const QString head = WithPriority ? QStringLiteral("<%1>").arg(JournalPriority(Entry.ProtocolType))
                                      : journalTimeOfDay(Entry.TimeStamp);
    return (head + caption + text + QLatin1Char('\n')).toUtf8();
}

bool JournalStreamSet() {
    return !qEnvironmentVariableIsEmpty("JOURNAL_STREAM");
}

void WriteToJournal(const TProtocolClass& Entry, bool WithPriority, bool MoreFollow) {
    const QByteArray line = JournalLine(Entry, WithPriority);
    // Warnings and errors are what a reader looks for after a crash: they never wait.
    const bool hold = MoreFollow && JournalPriority(Entry.ProtocolType) >= 6;
    TJournalHeldLines& held = journalHeldLines();
    std::lock_guard lock(held.Mutex);
    if (hold && held.Lines.size() + line.size() <= kJournalHeldBytesMax) {
        held.Lines += line;
        return;
    }
    if (held.Lines.isEmpty()) {
        writeJournalBytes(line);
        return;
    }
    held.Lines += line;
    writeJournalBytes(held.Lines);
    // Keeps its room for the next batch.
    held.Lines.resize(0);
}

bool NotifyServiceManager(const QString& State) {
    return sd_notify(0, State.toUtf8().constData()) > 0;
}

} // namespace korvanta
