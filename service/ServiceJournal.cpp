#include "ServiceJournal.h"

#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QtGlobal>

#include <systemd/sd-daemon.h>

#include <cstdio>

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

void WriteToJournal(const TProtocolClass& Entry) {
    const QByteArray line = JournalLine(Entry, JournalStreamSet());
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

bool NotifyServiceManager(const QString& State) {
    return sd_notify(0, State.toUtf8().constData()) > 0;
}

} // namespace korvanta
