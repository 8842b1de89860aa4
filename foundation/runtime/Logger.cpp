/*
 * Keeps the program's trace log, either as rows in memory that are saved as a whole or as lines
 * appended to an open file, depending on LogFileMode. CheckActive turns tracing on when a marker
 * file exists, settles the log's name and loads or opens it. Text lines and the enter/leave pairs
 * then pass through writeLocked, which formats and stores them and saves at intervals. The methods
 * ending in Locked expect m_mutex to be held and return a failure text, which goes to
 * reportFailure after the lock is released. Done writes the closing line, saves and turns tracing
 * off.
 */
#include "runtime/Logger.h"

#include "os/ComputerUtils.h"
#include "os/ProcessUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiCodePage.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <QFileInfo>

namespace korvanta {

namespace {

constinit GlobalSlot<TLogger> g_logger;

// The list is cut only once it has passed kMaxRows: 5001 rows lose the oldest 1001 and keep 4000,
// so about a thousand lines fit before the next cut.
constexpr int kMaxRows = 5000;
constexpr int kRowsAfterTrim = 4000;
// Three minutes. The interval is checked only when a line is written, so a quiet logger does not
// save by itself.
constexpr quint32 kSaveIntervalMs = 180000;
const QByteArray kLineEnd("\r\n");

// Value of key in section of a Windows-style ini text (names without regard to case); null when
// absent.
QString iniValue(const QString& text, const QString& section, const QString& key) {
    bool inSection = false;
    for (const QString& rawLine : TextToLines(text)) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            // A header with another name ends the section, and lines above the first header belong
            // to none.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only the first '=' splits, so "Key=a=b" gives "a=b". The test for eq > 0 drops lines
        // without '=' (-1) and lines with no name before it (0).
        const qsizetype eq = line.indexOf('=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

TLogger& Logger() {
    return g_logger.Get();
}

void ResetLogger() {
    g_logger.Reset();
}

// Starting the interval at creation keeps the first line from causing a save merely because the
// tick count is already high.
TLogger::TLogger() : m_lastLogTime(Clock().TickCount()) {}

TLogger::~TLogger() {
    // The program ends tracing with Done; a logger destroyed without it still keeps its lines.
    std::lock_guard lock(m_mutex);
    // After Done the logger is inactive, so the log is not saved a second time.
    if (m_active)
        saveToFileLocked();
    m_logFile.close();
}

bool TLogger::Active() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

bool TLogger::WithWriteToFile() const {
    std::lock_guard lock(m_mutex);
    return m_withWriteToFile;
}

int TLogger::EnterLeaveLevel() const {
    std::lock_guard lock(m_mutex);
    return m_level;
}

int TLogger::LogMethodsCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_logMethods.size());
}

// Returns a copy, so the caller can walk through the rows while other threads go on writing.
QStringList TLogger::Rows() const {
    std::lock_guard lock(m_mutex);
    return m_rows;
}

void TLogger::SetRows(const QStringList& rows) {
    std::lock_guard lock(m_mutex);
    m_rows = rows;
}

QString TLogger::FileName() const {
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

QString TLogger::Path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

QString TLogger::ShortFileName() const {
    std::lock_guard lock(m_mutex);
    return m_shortFileName;
}

QString TLogger::DatePartFileName() const {
    std::lock_guard lock(m_mutex);
    return m_datePartFileName;
}

// Without the marker file this only switches tracing off; names and log file stay untouched. The
// whole set-up runs under one lock, so no other thread writes a line while the name or the file is
// half prepared.
void TLogger::CheckActive(const QString& ExistingFileName, const QString& OwnLogfileName) {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        QFile marker(ExistingFileName);
        if (!marker.exists()) {
            m_active = false;
            return;
        }
        m_active = true;
        // Needed before the name is built, since it becomes part of the file name as well as a
        // column of each line.
        if (ApplicationName.isEmpty())
            ApplicationName = ReadComputerName();
        ApplicationName.remove(QLatin1Char(':'));

        // A marker "/log/trace" with the application name "PC1" gives "/log/trace.PC1.txt"; file
        // mode then turns this into "/log/yyyy-MM-dd_trace.PC1.txt", with the current date in
        // front.
        m_fileName = !OwnLogfileName.isEmpty()
                         ? OwnLogfileName
                         : ExistingFileName + QLatin1Char('.') + ApplicationName + QStringLiteral(".txt");
        if (LogFileMode == LogFileModeFile) {
            // Folder and undated name are kept apart, because FileNameYesterday joins them again
            // with another date.
            const QFileInfo info(m_fileName);
            m_path = info.absolutePath() + QLatin1Char('/');
            m_shortFileName = info.fileName();
            // Taken once: a run past midnight keeps writing into the file of its first day.
            m_datePartFileName = Clock().Now().toString(QStringLiteral("yyyy-MM-dd"));
            m_fileName = info.absolutePath() + QLatin1Char('/') + m_datePartFileName + QLatin1Char('_') +
                         m_shortFileName;
            CreateFolder(info.absolutePath(), true);
        }

        // Set before the marker is read, so a marker that cannot be opened leaves writing on.
        m_withWriteToFile = true;
        if (marker.open(QIODevice::ReadOnly)) {
            const QString value = iniValue(Windows1252ToUnicode(marker.readAll()), QStringLiteral("System"),
                                           QStringLiteral("SaveToFile"));
            // A missing key or an empty marker file means true; "0", "Nein" or "False" switch
            // the writing off.
            if (!value.isEmpty())
                m_withWriteToFile = StrToBoolean(value);
        } else {
            failure = QStringLiteral("TLogger.CheckActive... Markierungsdatei ") + ExistingFileName +
                      QStringLiteral(" kann nicht gelesen werden: ") + marker.errorString();
        }
        // Comes last because it needs the final file name. Only one failure is reported, and one
        // from reading the marker goes before one from loading.
        const QString loadFailure = loadFromFileLocked();
        if (failure.isEmpty())
            failure = loadFailure;
    }
    reportFailure(failure);
}

// The level can fall below zero through LeaveMethodeEx or LeaveWithoutFloor; such a level gives no
// indentation.
QString TLogger::indentation() const {
    return QString(m_level > 0 ? m_level : 0, QLatin1Char(' '));
}

// Builds the columns count;memory;time;application;text. The count is the number of rows before
// this one is added, so it falls back after a trim, and it stays 0 in file mode.
QString TLogger::formatLine(const QString& S) const {
    const qsizetype count = LogFileMode == LogFileModeStringList ? m_rows.size() : 0;
    QString memory;
    if (WithProcessMemorySize)
        memory = QString::number(GetProcessMemoryUsage() / 1024).rightJustified(8) + QStringLiteral(" Kb");
    if (WithClassAllocatedCounter)
        memory += QStringLiteral(", ") +
                  QString::number(SpeicherManager().GlobalAllocCounter.load()).rightJustified(5) +
                  QStringLiteral(" classes");
    // Date and time come from a single reading. They are already local, and the UTC label only
    // makes them print unchanged, without a zone lookup.
    const auto [date, clockTime] = Clock().NowLocal();
    const QString time =
        QDateTime(date, clockTime, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz"));
    return QString::number(count).rightJustified(5) + QLatin1Char(';') + memory + QLatin1Char(';') + time +
           QLatin1Char(';') + ApplicationName + QLatin1Char(';') + S;
}

// Stores one line if tracing is active and writing is switched on. The result is the failure text
// of a save that fell due, empty otherwise.
QString TLogger::writeLocked(const QString& S) {
    if (!m_active)
        return QString();
    if (m_withWriteToFile) {
        const QString line = formatLine(S);
        if (LogFileMode == LogFileModeStringList) {
            // In bulk, so that trimming does not happen on every line.
            if (m_rows.size() > kMaxRows)
                m_rows.erase(m_rows.begin(), m_rows.begin() + (m_rows.size() - kRowsAfterTrim));
            m_rows.append(line);
        } else if (m_logFile.isOpen()) {
            m_logFile.write(UnicodeToWindows1252(line) + kLineEnd);
            // Flushing each line hands it to the system, so it survives if the program crashes
            // right after.
            m_logFile.flush();
        }
    }
    const quint32 now = Clock().TickCount();
    // The unsigned difference stays right when the tick count wraps. The time is noted before
    // saving, so a failing save is tried again after the next interval and not at every line.
    if (quint32(now - m_lastLogTime) > kSaveIntervalMs) {
        m_lastLogTime = now;
        return saveToFileLocked();
    }
    return QString();
}

QString TLogger::writeEmptyRowLocked() {
    if (!m_active)
        return QString();
    if (LogFileMode == LogFileModeStringList) {
        m_rows.append(QString());
    } else if (m_logFile.isOpen()) {
        m_logFile.write(kLineEnd);
        m_logFile.flush();
    }
    return QString();
}

void TLogger::Write(const QString& S) {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        failure = writeLocked(S);
    }
    // Called after the locked block has ended, because reportFailure takes m_mutex itself.
    reportFailure(failure);
}

void TLogger::WriteWithLevel(const QString& S) {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        // The indentation depends on m_level, so it has to be read under the same lock as the
        // write.
        if (m_active)
            failure = writeLocked(indentation() + S);
    }
    reportFailure(failure);
}

void TLogger::WriteEmptyRow() {
    std::lock_guard lock(m_mutex);
    writeEmptyRowLocked();
}

void TLogger::WriteException(int, const QString& S) {
    Write(QStringLiteral("Exception ") + S);
}

// Returns the index to hand to LeaveMethode or LeaveMethodeEx. While tracing is off it is -1,
// which leaveLocked's range check turns down.
int TLogger::EnterMethode(const QString& S) {
    QString failure;
    int index = -1;
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            return -1;
        m_logMethods.push_back(std::make_unique<TLogMethod>(S));
        index = int(m_logMethods.size()) - 1;
        // Written before the level rises, as leaveLocked lowers the level before writing: a call
        // entered at level 2 has both its lines indented by two blanks.
        failure = writeLocked(indentation() + S + QStringLiteral(" enter;"));
        ++m_level;
    }
    reportFailure(failure);
    return index;
}

QString TLogger::leaveLocked(int Index, bool exVariant, QString* elapsed) {
    // LeaveMethodeEx and LeaveWithoutFloor lower the level without limit. Otherwise an exit
    // without a matching entry beeps and leaves the level where it is.
    if (exVariant || LeaveWithoutFloor) {
        --m_level;
    } else if (m_level <= 0) {
        SignalBeep(-1);
    } else {
        --m_level;
    }
    QString failure;
    // An index out of range writes no leave line and removes no entry, though the level has
    // already changed.
    if (Index >= 0 && Index < int(m_logMethods.size())) {
        TLogMethod& entry = *m_logMethods[Index];
        if (elapsed)
            *elapsed = entry.TimeMeasure.GetTimeStr();
        failure = writeLocked(indentation() + entry.MethodeName + QStringLiteral(" leave;") +
                              entry.TimeMeasure.GetTimeStr());
        // The newest entry goes, not necessarily the one at Index: an exception path that skipped
        // its exit leaves one entry too many until the next exit.
        m_logMethods.pop_back();
    }
    // Sets the outermost calls apart by a blank row.
    if (m_level == 0)
        writeEmptyRowLocked();
    return failure;
}

void TLogger::LeaveMethode(int Index) {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            return;
        failure = leaveLocked(Index, false, nullptr);
    }
    reportFailure(failure);
}

// Unlike LeaveMethode, hands back the elapsed time, and lowers the level even at zero. The text is
// empty while tracing is off or when the index is out of range.
QString TLogger::LeaveMethodeEx(int Index) {
    QString failure;
    QString elapsed;
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            return QString();
        failure = leaveLocked(Index, true, &elapsed);
    }
    reportFailure(failure);
    return elapsed;
}

// In list mode replaces the rows with the file's content; a file that does not exist yet is no
// failure and leaves the rows alone. In file mode it loads nothing but opens the log for
// appending.
QString TLogger::loadFromFileLocked() {
    if (LogFileMode == LogFileModeStringList) {
        QFile file(m_fileName);
        if (!file.exists())
            return QString();
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("TLogger.LoadFromFile... ") + m_fileName + QStringLiteral(": ") +
                   file.errorString();
        m_rows = TextToLines(Windows1252ToUnicode(file.readAll()));
        m_failureReported = false;
        return QString();
    }
    // QFile takes a new name only while closed; the first call and the periodic reopening share
    // this path.
    m_logFile.close();
    m_logFile.setFileName(m_fileName);
    // A new log is private from its first byte on, an older one from now on, whatever its mode was.
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Append,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !m_logFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("TLogger.LoadFromFile... ") + m_fileName + QStringLiteral(": ") +
               m_logFile.errorString();
    // A log that opens again lets reportFailure speak up at the next failure.
    m_failureReported = false;
    return QString();
}

QString TLogger::saveToFileLocked() {
    if (!m_active)
        return QString();
    if (LogFileMode == LogFileModeStringList) {
        if (!m_withWriteToFile)
            return QString();
        // The file is rewritten from the rows in memory, in the same code page that
        // loadFromFileLocked reads.
        QByteArray data;
        for (const QString& row : std::as_const(m_rows))
            data += UnicodeToWindows1252(row) + kLineEnd;
        QString error;
        if (!WriteFileAtomic(m_fileName, data, true, &error))
            return QStringLiteral("TLogger.SaveToFile... ") + m_fileName + QStringLiteral(": ") + error;
        m_failureReported = false;
        return QString();
    }
    // Closing and reopening puts the appended lines on the disk.
    return loadFromFileLocked();
}

void TLogger::LoadFromFile() {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        failure = loadFromFileLocked();
    }
    reportFailure(failure);
}

void TLogger::SaveToFile() {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        failure = saveToFileLocked();
    }
    reportFailure(failure);
}

void TLogger::Done() {
    QString failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            return;
        // The last line and the save must come before m_active is cleared, since both do nothing
        // on an inactive logger.
        failure = writeLocked(QStringLiteral("TLogger.Done... Logger wird beendet"));
        const QString saveFailure = saveToFileLocked();
        if (failure.isEmpty())
            failure = saveFailure;
        m_logFile.close();
        m_active = false;
    }
    reportFailure(failure);
}

AnsiString TLogger::Text() {
    std::lock_guard lock(m_mutex);
    if (LogFileMode == LogFileModeStringList)
        return AnsiString(m_rows.join(QStringLiteral("\r\n")));
    // The log is closed for reading and opened again below, all under the lock; while it is
    // closed, writeLocked would drop its lines.
    m_logFile.close();
    QByteArray content;
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    loadFromFileLocked();
    return AnsiString::fromBytes(content);
}

// Counts back from today and not from m_datePartFileName, so after midnight a running log's own
// file becomes yesterday's. Chopping the slash first leaves exactly one in the joined path.
AnsiString TLogger::FileNameYesterday() const {
    std::lock_guard lock(m_mutex);
    QString folder = m_path;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString yesterday = Clock().Now().date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    return AnsiString(folder + QLatin1Char('/') + yesterday + QLatin1Char('_') + m_shortFileName);
}

AnsiString TLogger::TextYesterday() {
    if (LogFileMode == LogFileModeStringList)
        return AnsiString("Yesterday not avaible!");
    // FileNameYesterday takes the lock itself. A day without a readable log gives an empty text.
    QFile file(FileNameYesterday().toQString());
    if (!file.open(QIODevice::ReadOnly))
        return AnsiString();
    return AnsiString::fromBytes(file.readAll());
}

// Reports the first failure and stays silent until a load or save succeeds, so a full disk does
// not produce a message at each attempt.
void TLogger::reportFailure(const QString& failure) {
    if (failure.isEmpty()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_failureReported)
            return;
        // Checked and set under one lock, so two threads failing together send one report. The
        // sending itself happens with the lock released.
        m_failureReported = true;
    }
    ProtocolManager().SendToMainThread(ptError, failure);
}

} // namespace korvanta
