#pragma once

#include "runtime/ProtocolManager.h"

#include <QByteArray>
#include <QString>

// The service's word to the system: each report as one line on standard error, which systemd puts
// into the journal, and its states to systemd's notification socket. Without systemd the lines are
// plain and the notifications do nothing.
namespace korvanta {

// The journal's priority of a report type: error and exception 3, warning 4, socket, info, empty
// parameter and firewall 6, detail and debug 7 (unknown 6).
int JournalPriority(TProtocolType Type);

// The line for Entry: "<priority>" + type caption + ": " + text when WithPriority (the journal
// keeps its own time), else the local time "hh:nn:ss.zzz", the caption and the text. Line breaks
// inside the text become blanks, so one report stays one journal entry.
QByteArray JournalLine(const TProtocolClass& Entry, bool WithPriority);

// Whether standard error goes to the journal: JOURNAL_STREAM is set.
bool JournalStreamSet();

// Writes Entry's line to standard error, with its priority when WithPriority (JournalStreamSet(),
// which a caller writing many lines looks up once). While MoreFollow (more reports handed over with
// this one follow at once) the line of a report below a warning waits for the last of them, and
// all go out in one write, in order; a warning or an error goes out at once, with what waits before
// it. Nothing waits past the handing-over that brought it.
void WriteToJournal(const TProtocolClass& Entry, bool WithPriority, bool MoreFollow = false);

// Tells systemd a state ("READY=1", "STATUS=...", "STOPPING=1") when NOTIFY_SOCKET names one;
// true when it was sent.
bool NotifyServiceManager(const QString& State);

} // namespace korvanta
