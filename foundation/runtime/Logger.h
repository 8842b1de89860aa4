#pragma once

#include "runtime/SpeicherManager.h"
#include "runtime/TimeMeasure.h"
#include "text/AnsiString.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace korvanta {

enum TLogFileMode : int { LogFileModeStringList = 0, LogFileModeFile = 1 };

// One open traced method; its timer starts with the entry.
class TLogMethod : private TSpecialCountedObject {
public:
    explicit TLogMethod(QString name) : MethodeName(std::move(name)) {}
    QString MethodeName;
    TTimeMeasure TimeMeasure;
};

// The trace log: method entries and exits with nesting and duration, admitted reports and free
// lines. Off unless its marker file exists next to the program. In the string-list mode it keeps
// the newest lines in memory and writes them back every three minutes and at the end; in the file
// mode it appends to a file named after the day tracing started.
//
// Thread-safe: worker threads trace through the report channel. Settings (modes, flags,
// ApplicationName) are set on the main thread before CheckActive.
//
//   const int i = Logger().EnterMethode("TFoo.Bar...");
//   ... Logger().LeaveMethode(i);   // on every path
class TLogger : private TSpecialCountedObject {
public:
    TLogger();
    ~TLogger();
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    // Settings; set before CheckActive.
    TLogFileMode LogFileMode = LogFileModeStringList;
    bool WithProcessMemorySize = true;
    bool WithClassAllocatedCounter = true;
    // Fourth column; CheckActive fills it with the computer name when empty.
    QString ApplicationName;
    // The viewer's variant: LeaveMethode decrements the level without beep and without floor.
    bool LeaveWithoutFloor = false;

    // Switches tracing on when the marker file exists (see the .cpp for the steps).
    void CheckActive(const QString& ExistingFileName, const QString& OwnLogfileName);

    void Write(const QString& S);
    void WriteWithLevel(const QString& S);
    void WriteEmptyRow();
    // "Exception " + S, not indented. Index is unused (callers pass -1).
    void WriteException(int Index, const QString& S);

    // Returns the entry's index, or -1 when tracing is off.
    int EnterMethode(const QString& S);
    void LeaveMethode(int Index);
    // Like LeaveMethode but always decrements and returns the elapsed-time text.
    QString LeaveMethodeEx(int Index);

    void LoadFromFile();
    void SaveToFile();
    void Done();

    // The whole log in the ANSI code page.
    AnsiString Text();
    AnsiString TextYesterday();
    AnsiString FileNameYesterday() const;

    // State, readable from any thread.
    bool Active() const;
    bool WithWriteToFile() const;
    int EnterLeaveLevel() const;
    int LogMethodsCount() const;
    QStringList Rows() const;
    QString FileName() const;
    QString Path() const;
    QString ShortFileName() const;
    QString DatePartFileName() const;

    // For tests: replace the in-memory lines.
    void SetRows(const QStringList& rows);

private:
    // Each returns a failure text to report after the lock is released (empty on success).
    QString writeLocked(const QString& S);
    QString writeEmptyRowLocked();
    QString loadFromFileLocked();
    QString saveToFileLocked();
    QString leaveLocked(int Index, bool exVariant, QString* elapsed);
    QString indentation() const;
    QString formatLine(const QString& S) const;
    void reportFailure(const QString& failure);

    mutable std::mutex m_mutex;
    bool m_active = false;
    bool m_withWriteToFile = true;
    int m_level = 0;
    std::vector<std::unique_ptr<TLogMethod>> m_logMethods;
    QStringList m_rows;
    QString m_fileName;
    QString m_path;
    QString m_shortFileName;
    QString m_datePartFileName;
    QFile m_logFile;
    quint32 m_lastLogTime;
    // A failing log file is reported once until it works again, not on every save.
    bool m_failureReported = false;
};

TLogger& Logger();
// Replaces the logger by a fresh one (tests).
void ResetLogger();

} // namespace korvanta
