#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QString>

namespace korvanta {

// The run log: every start and stop of the client (and every start of the service) as one line of
// "Runs.txt" in the protocol folder, newest line first:
//
//   2022-03-03 07:05:09;Run;KorvantaClient<CR LF>
//
// The local time (the time separator of the format settings in place of ":"), ";Run;" or
// ";Stop;", the program name; 8-bit text, never shortened. Writing rewrites the whole file through
// a temporary file, so a failed write leaves the old log whole. A log that cannot be read or
// written loses that one line: the failure is reported ("TRunsManager.Run... " + the reason, as
// ptException) and the program goes on.
//
// Main thread only. Two processes writing at the same moment: the later writer's content wins.
class TRunsManager : private TCountedObject {
public:
    // Set by Run; Stop writes the name of the last Run (empty when there was none).
    AnsiString ProgramName;
    // Set by Run and Stop; nothing is written while it is empty.
    QString ProtocolFolder;

    // The log's path for the current ProtocolFolder.
    QString FileName() const;

    // Stores both and writes a start line.
    void Run(const QString& aProtocolFolder, const AnsiString& aProgramName);
    // Stores the folder and writes a stop line with the stored program name.
    void Stop(const QString& aProtocolFolder);

private:
    void writeLine(const char* method, const char* kind);
};

TRunsManager& RunsManager();

} // namespace korvanta
