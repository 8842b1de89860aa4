#include "ServiceJournal.h"

#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QtGlobal>

#include <systemd/sd-daemon.h>

#include <cstdio>

namespace korvanta {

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
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Reports carry outside text (viewer commands, the server's answers): a terminal or the journal
    // must not act on its control characters.
    text = EscapeControlCharacters(text);
    const QString caption = ProtocolTypToString(Entry.ProtocolType) + QStringLiteral(": ");
    const QString head = WithPriority ? QStringLiteral("<%1>").arg(JournalPriority(Entry.ProtocolType))
                                      : TimeOfDay(Entry.TimeStamp).toString(QStringLiteral("hh:mm:ss.zzz "));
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
