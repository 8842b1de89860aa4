#pragma once

#include <QString>

// The step of an exchange timer that the client's main window and the service run alike.
// Main thread (or the service's one event loop).
namespace korvanta {

class TTimer;

// One tick of the send timer: nothing while a shutdown is wanted or the network link is not
// connected; nothing either while the export folder option is empty, and the timer stays on, so a
// folder set later is sent from; otherwise the timer is off while the send manager sends the
// oldest document of the export folder, and a failure is reported as ptException FailurePrefix +
// its text.
void SendDocumentsTick(TTimer& Timer, const QString& FailurePrefix);

} // namespace korvanta
