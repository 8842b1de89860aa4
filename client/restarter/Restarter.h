#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korvanta {

// The program "Restarter" beside the client: the client starts it with the path of its
// "Restarter.Ini" when an update waits in the updates folder, and then ends. It waits for the
// client to end, puts the update's files in place as the update installer does (all of them or
// none), and starts the client again at the time the file names.
//
//   [Updates]  UpdateGUID, UpdateState (1: an update waits), UpdateSourceFolder, UpdateTargetFolder
//   [Restart]  RestartFileName, RestartDateTime (date and time in the program's format)
//
// The file is the client's own, but no path in it leads out of the program folder, which is the
// folder the restarter lies in: another target folder moves nothing, a program to start outside
// it is not started, and an update folder that holds links or special files is refused whole.
class TRestarter {
public:
    struct TJob {
        QString UpdateGUID;
        int UpdateState = 0;
        QString SourceFolder;
        QString TargetFolder;
        QString RestartFileName;
        // Date-time double; 0 starts at once.
        double RestartDateTime = 0;
    };

    // Exit codes of Run.
    enum TResult : int { Done = 0, NotMoved = 1, NotStarted = 2, ClientStillRunning = 3, BadCall = 64 };

    explicit TRestarter(const QString& ProgramFolder);

    // How long to wait for the client to end, and at most until the restart time (tests).
    int ClientEndTimeoutMs = 60000;
    int MaxRestartDelayMs = 10 * 60 * 1000;
    // Every step's line, also written to "Restarter.log" beside the ini file by Run.
    std::function<void(const QString& Line)> OnLog;

    // The whole restart; the lines of the run go to "Restarter.log" beside IniFileName.
    int Run(const QString& IniFileName);

    // The steps of Run.
    bool Load(const QString& IniFileName, TJob& Job, QString& Error) const;
    // Waits until no process of this user runs the program file (at most ClientEndTimeoutMs).
    bool WaitForEnd(const QString& ProgramFile) const;
    // The files of the source folder into the target folder, all or none; the source folder is
    // emptied afterwards. False with Error when nothing moved.
    bool MoveUpdate(const TJob& Job, QString& Error) const;
    // Waits until the restart time (at most MaxRestartDelayMs) and starts the program.
    bool StartProgram(const TJob& Job, QString& Error) const;

    // Processes of this user whose program file is ProgramFile (not this process).
    static QList<qint64> ProcessesOf(const QString& ProgramFile);

private:
    void log(const QString& Line) const;
    // The update's files below Folder, relative; false with Error for a link or a special file.
    static bool listFiles(const QString& Folder, QStringList& Files, QString& Error);

    QString FProgramFolder;
};

} // namespace korvanta
