/*
 * Carries out one FTP job per call, a listing, a download or an upload, on a single client object
 * the manager owns. Each job follows the same order: begin() claims the manager, connectClient()
 * copies the settings, logs in and changes folder, one transfer request runs on the client's local
 * stream, and finish() quits and releases the claim. The client's callbacks feed progress and
 * reports back while a request runs, and requestDone() keeps the last error code for the job to
 * examine. Listing text goes line by line through ParseFTPLine(), which picks one of two parsers
 * by the form of the line. Exceptions derived from std::exception that a transfer raises end as a
 * false result with an error text.
 */
#include "transfer/FTPUtils.h"

#include "net/FtpClient.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <climits>

namespace korvanta {
namespace {

// A month's number from its short name, English or German, in any case; 0 when it is none.
int FTPUtilsMonth(const QString& name) {
    // The names are kept in upper case and compared whole, so "Okt" matches "OKT" and gives 10,
    // while "Okt." or "October" gives 0. The table is read as UTF-8 because of the umlaut in
    // "MÄR"; as Latin-1 that entry would not match.
    static const struct {
        const char* Name;
        int Month;
    } months[] = {{"JAN", 1},  {"FEB", 2},  {"MAR", 3},  {"MÄR", 3},  {"MRZ", 3}, {"APR", 4},
                  {"MAY", 5},  {"MAI", 5},  {"JUN", 6},  {"JUL", 7},  {"AUG", 8}, {"SEP", 9},
                  {"OCT", 10}, {"OKT", 10}, {"NOV", 11}, {"DEC", 12}, {"DEZ", 12}};
    const QString upper = name.toUpper();
    for (const auto& month : months)
        if (upper == QString::fromUtf8(month.Name))
            return month.Month;
    return 0;
}

// The date given to a line whose own date is missing or unreadable. FileDateOk stays false then,
// which is how a reader of the record tells it from a real date.
double FTPUtilsNow() {
    return ToDateTime(QDateTime::currentDateTime());
}

// "type=file;size=12;modify=20240101120000; name": facts by name, the name whole after the blank.
void FTPUtilsParseFacts(const QString& line, qsizetype blank, TFTPLineRecord& record) {
    // Only the first blank separates facts from name, so "a b.pdf" keeps its inner blank. The date
    // is preset to now and replaced only by a valid "modify" fact.
    record.FileName = line.mid(blank + 1);
    record.FileDate = FTPUtilsNow();
    for (const QString& fact : line.left(blank).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = fact.indexOf(QLatin1Char('='));
        // A piece without "=" or with nothing before it is no fact and is passed over; the rest of
        // the line still counts.
        if (equals <= 0)
            continue;
        const QString name = fact.left(equals).toLower();
        const QString value = fact.mid(equals + 1);
        if (name == QLatin1String("type")) {
            const QString type = value.toLower();
            // In MLSD, "cdir" is the listed folder itself and "pdir" its parent; both must count
            // as folders or they would appear among the files.
            record.IsDirectory = type == QLatin1String("dir") || type == QLatin1String("cdir") ||
                                 type == QLatin1String("pdir");
        } else if (name == QLatin1String("size")) {
            // Text that is no number converts to 0 and a negative size is raised to 0, so list()
            // drops such an entry like an empty file.
            record.FileSize = qMax(0LL, value.toLongLong());
        } else if (name == QLatin1String("perm")) {
            record.U1 = value;
        } else if (name == QLatin1String("modify")) {
            // UTC, to the second (a fraction may follow).
            QDateTime time = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (value.size() >= 14 && time.isValid()) {
                // The parsed value carries the right figures but the local zone. Setting the zone
                // keeps the figures and changes only their meaning; the conversion after it then
                // shifts them. With a local zone one hour ahead of UTC, 20240101120000 becomes
                // 13:00 on the same day.
                time.setTimeZone(QTimeZone::utc());
                record.FileDate = ToDateTime(time.toLocalTime());
                record.FileDateOk = true;
            }
        }
    }
}

// "-rw-r--r-- 1 owner group 12 Okt 5 12:00 name with blanks": nine fields, the name the rest.
void FTPUtilsParseUnix(const QString& line, TFTPLineRecord& record) {
    // Collects the eight columns before the name by runs of blanks, since servers pad them to
    // varying widths. In the example above, fields[4] is "12", fields[5] "Okt", fields[6] "5" and
    // fields[7] "12:00"; pos then stands behind the time and the rest is the name.
    QStringList fields;
    qsizetype pos = 0;
    while (fields.size() < 8) {
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        const qsizetype start = pos;
        while (pos < line.size() && !line[pos].isSpace())
            ++pos;
        // The line ended before eight columns were found. Nothing has been written to the record
        // yet, so it stays empty and the caller skips the line.
        if (pos == start)
            return;
        fields << line.mid(start, pos - start);
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    record.IsDirectory = line.startsWith(QLatin1Char('d'));
    record.U1 = fields[1];
    record.U2 = fields[2];
    record.U3 = fields[3];
    record.FileSize = qMax(0LL, fields[4].toLongLong());
    record.FileName = line.mid(pos);

    const int month = FTPUtilsMonth(fields[5]);
    bool dayOk = false;
    const int day = fields[6].toInt(&dayOk);
    const QString& timeOrYear = fields[7];
    int year = 0, hour = 0, minute = 0;
    bool ok = month != 0 && dayOk;
    if (timeOrYear.contains(QLatin1Char(':'))) {
        bool hourOk = false, minuteOk = false;
        hour = timeOrYear.section(QLatin1Char(':'), 0, 0).toInt(&hourOk);
        minute = timeOrYear.section(QLatin1Char(':'), 1, 1).toInt(&minuteOk);
        ok = ok && hourOk && minuteOk;
        // A time stands for the last twelve months: a date ahead of today was last year's.
        year = QDate::currentDate().year();
        // On 10 January 2025, "Dez 30 12:00" is first tried as 30 December 2025, lies ahead and
        // becomes 2024. One day of tolerance keeps a file just written by a server whose clock or
        // zone is ahead from being dated a year back.
        if (ok && QDate(year, month, day) > QDate::currentDate().addDays(1))
            --year;
    } else {
        bool yearOk = false;
        year = timeOrYear.toInt(&yearOk);
        ok = ok && yearOk;
    }
    double date = 0, time = 0;
    // An impossible day, month or time costs the line only its date: name and size are already in
    // the record, so the file is still listed.
    if (ok && TryEncodeDate(year, month, day, date) && TryEncodeTime(hour, minute, 0, 0, time)) {
        record.FileDate = date + time;
        record.FileDateOk = true;
    } else {
        record.FileDate = FTPUtilsNow();
    }
}

} // namespace

// A facts line has "=" before its first blank, as in "type=file;size=12; name", whereas a Unix
// line starts with its mode column, as in "-rw-r--r-- 1". That one test chooses the parser, so a
// "=" in a Unix file name does no harm.
void TFTPManager::ParseFTPLine(const QString& S, TFTPLineRecord& FTPLineRecord) {
    // Everything from an earlier line is cleared first, because the parsers fill only what they
    // find and a caller may reuse the record.
    FTPLineRecord = TFTPLineRecord();
    QString line = S;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return;
    static const QRegularExpression summary(QStringLiteral("^\\s*total\\s+\\d+\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (summary.match(line).hasMatch())
        return;
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank > 0 && line.left(blank).contains(QLatin1Char('=')))
        FTPUtilsParseFacts(line, blank, FTPLineRecord);
    else
        FTPUtilsParseUnix(line, FTPLineRecord);
}

namespace {

// The progress display takes int values while transfers count in 64 bits. A count of 3000000000 is
// held at INT_MAX (2147483647) instead of wrapping to a negative number, and a negative count
// becomes 0.
int FTPUtilsProgressValue(qint64 value) {
    return int(qBound(qint64(0), value, qint64(INT_MAX)));
}

// The name part of a path, server or local.
QString FTPUtilsNamePart(const QString& fileName) {
    const qsizetype slash =
        qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(slash + 1);
}

// QBuffer does not accept new data while it is open, hence close, set, open in that order. It is
// reopened for both directions so the client can write into it and the caller can read from it
// afterwards.
void FTPUtilsEmpty(QBuffer* stream) {
    if (stream->isOpen())
        stream->close();
    stream->setData(QByteArray());
    stream->open(QIODevice::ReadWrite);
}

} // namespace

TFTPManager::TFTPManager(QObject* AOwner, bool aUseIndy, const QString& aLogPath)
    : QObject(AOwner), FClient(std::make_unique<TFtpClient>()), FLogPath(aLogPath), FUseIndy(aUseIndy) {
    TFtpClient& ftp = *FClient;
    // The client masks passwords already; the PASS line is left out all the same. Only that
    // command: a file name holding "pass" ("RETR passport.pdf") is reported.
    ftp.OnCommand = [this](const QString& command) {
        if (!command.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive))
            InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.OnCommand... ") + command);
    };
    ftp.OnError = [this](const QString& text) {
        InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.OnError... ") + text);
    };
    ftp.OnSessionConnected = [this](int errorCode) {
        InfoMessage(FTPInfoTypeInfo,
                    QStringLiteral("TFTPManager.OnSessionConnected... ") + QString::number(errorCode));
    };
    ftp.OnSessionClosed = [this](int errorCode) {
        InfoMessage(FTPInfoTypeInfo,
                    QStringLiteral("TFTPManager.OnSessionClosed... ") + QString::number(errorCode));
    };
    ftp.OnReadyToTransmit = [this] {
        InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.OnReadyToTransmit..."));
    };
    ftp.OnProgress = [this](qint64 byteCount) {
        ProgressManager().ChangeFrm(this, 0, FTPUtilsProgressValue(ActFileSize),
                                    FTPUtilsProgressValue(byteCount), FProgressHint);
    };
    ftp.OnRequestDone = [this](TFtpRequest request, int errorCode) { requestDone(request, errorCode); };
}

// Defined here, where TFtpClient is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TFTPManager::~TFTPManager() = default;

// The one way out for reports, so masking happens in a single place. New messages should go
// through here and not call the event directly.
void TFTPManager::InfoMessage(TFTPInfoType FTPInfoType, const QString& Info) {
    if (OnFTPInfoMessage)
        OnFTPInfoMessage(this, FTPInfoType, FMasker.Mask(Info));
}

// Handles the end of every kind of request, the login, folder change and quit included. Success is
// reported only for the three transfers. The code is stored before anything else because
// timedOut() reads it after Run() has returned.
void TFTPManager::requestDone(TFtpRequest request, int errorCode) {
    FLastRequestError = errorCode;
    const QString code = QString::number(errorCode);
    const QString lastResponse = FClient->LastResponse();
    if (request == ftpMlsdAsync || request == ftpDirAsync)
        InfoMessage(FTPInfoTypeExtraInfo, QStringLiteral("TFTPManager.OnDirectoryRequestDone..."));
    if (errorCode == TransferErrorNone) {
        if (request == ftpMlsdAsync || request == ftpDirAsync)
            InfoMessage(FTPInfoTypeExtraInfo,
                        QStringLiteral("TFTPManager.OnDirectoryRequestDone... ICSDirectoryWaiting is ready"));
        else if (request == ftpGetAsync)
            InfoMessage(
                FTPInfoTypeExtraInfo,
                QStringLiteral("OnGetRequestDone... Download %1 is ready").arg(FClient->HostFileName));
        else if (request == ftpPutAsync)
            InfoMessage(FTPInfoTypeExtraInfo,
                        QStringLiteral("TFTPManager.OnPutRequestDone... Upload %1/%2 is ready")
                            .arg(HostDirName, FClient->HostFileName));
        return;
    }
    // The running job, not the request, picks the wording of an error: a login that fails during a
    // download is reported as a failed download. The request only decides how the server's last
    // response is added.
    switch (FOperation) {
    case Operation::List:
        InfoMessage(FTPInfoTypeError, QStringLiteral("TFTPManager.OnDirectoryRequestDone... ICS-Error #") +
                                          code + u' ' + lastResponse);
        break;
    case Operation::Get:
        InfoMessage(FTPInfoTypeError, QStringLiteral("OnGetRequestDone... ICS-Error #") + code +
                                          (request == ftpGetAsync ? u' ' + lastResponse : QString()));
        break;
    case Operation::Put:
        InfoMessage(FTPInfoTypeError, QStringLiteral("TFTPManager.OnPutRequestDone... ICS-Error #") + code +
                                          (request == ftpPutAsync ? QStringLiteral(" LastResponse = ")
                                                                  : QStringLiteral(" LastResponse")) +
                                          lastResponse);
        break;
    case Operation::None:
        break;
    }
}

// Claims the manager for one job; a call that gets true must reach finish(), or every later call
// is refused. A call that gets false must not run finish(), since that would end the job still
// under way. The refusal also replaces FLastErrorText.
bool TFTPManager::begin(Operation operation, const QString& reportPrefix) {
    if (FOperation != Operation::None) {
        InfoMessage(FTPInfoTypeException, reportPrefix + ETransferBusy().Message());
        FLastErrorText = ETransferBusy().Message();
        return false;
    }
    FOperation = operation;
    FLastErrorText.clear();
    FLastRequestError = TransferErrorNone;
    return true;
}

// The public fields are copied to the client on each call, so changes to them count from the next
// job on. With an empty HostDirName no folder change is sent and the session stays where the login
// put it.
bool TFTPManager::connectClient(const char* LogName) {
    TFtpClient& ftp = *FClient;
    QString folder = FLogPath;
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    ftp.LogFileName = LogName && !folder.isEmpty() ? folder + u'/' + QLatin1String(LogName) : QString();
    ftp.HostName = HostName;
    ftp.Port = Port;
    ftp.UserName = UserName;
    ftp.Password = PassWord;
    ftp.HostDirName = HostDirName;
    ftp.Binary = Binary;
    // The setting for listings. GetFile() and upload() put the manager's own Passive value in its
    // place after this method has returned.
    ftp.Passive = true;
    ftp.SslType = Tls == TTls::Explicit ? ftpSslAuthTls : Tls == TTls::Implicit ? ftpSslImplicit : ftpSslNone;
    ftp.DisplayFileFlag = false;
    // Milliseconds are rounded up to whole seconds with a minimum of one: 1500 gives 2, 2000 gives
    // 2, and 0 gives 1.
    ftp.Timeout = qMax(1, (TransferSettings().IdleTimeoutMs() + 999) / 1000);
    // Must come before the first request, so that messages raised during the login are already
    // masked with the current password.
    FMasker.SetPassword(PassWord);
    return ftp.Run(ftpConnectAsync) && (HostDirName.isEmpty() || ftp.Run(ftpCwdAsync));
}

// Call it directly after the failed step, before finish() sends a further request through the same
// client.
void TFTPManager::clientFailed() {
    FLastErrorText = FMasker.Mask(FClient->ErrorMessage());
}

bool TFTPManager::timedOut() const {
    return FLastRequestError == TransferErrorTimedOut;
}

// Ends each job that begin() admitted, whether it succeeded or not. A failing quit is swallowed
// here and does not change the job's result.
void TFTPManager::finish() {
    InfoMessage(FTPInfoTypeExtraInfo, QStringLiteral("TFTPManager.Quit..."));
    try {
        if (FClient->Connected())
            (void)FClient->Run(ftpQuitAsync);
    } catch (const std::exception&) {
        // A quit that cannot be sent leaves nothing to do: the connection goes with the client.
    }
    // The stream belongs to the caller or to list(), so the client must not keep the pointer
    // beyond the job.
    FClient->LocalStream = nullptr;
    ProgressManager().FrmStop(this);
    // Released last: until here, a call made from a message handler is still refused by begin().
    FOperation = Operation::None;
}

// The list is emptied at the start and again on failure, so a caller sees a complete listing or
// none. A null list fails before begin() and leaves LastErrorText() as it was.
bool TFTPManager::GetDirectoryFiles(QStringList* T, bool ExtendedValues) {
    InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.GetDirectoryFiles... ") + HostDirName);
    if (!T || !begin(Operation::List, QStringLiteral("TFTPManager.GetDirectoryFiles... ")))
        return false;
    T->clear();
    bool result = false;
    try {
        result = list(T, ExtendedValues);
    } catch (const std::exception& e) {
        InfoMessage(FTPInfoTypeException,
                    QStringLiteral("TFTPManager.GetDirectoryFiles... ") + ExceptionMessage(e));
        FLastErrorText = ExceptionMessage(e);
    }
    if (!result)
        T->clear();
    finish();
    return result;
}

bool TFTPManager::list(QStringList* T, bool ExtendedValues) {
    TFtpClient& ftp = *FClient;
    if (!connectClient("LogFTPList.log")) {
        clientFailed();
        InfoMessage(FTPInfoTypeError, QStringLiteral("TFTPManager.GetDirectoryFiles... Open = false!"));
        return false;
    }
    QBuffer listing;
    listing.open(QIODevice::WriteOnly);
    ftp.HostFileName.clear();
    ftp.LocalStream = &listing;
    bool ok = ftp.Run(ftpMlsdAsync);
    // Servers without MLSD answer 500 to 504; their Unix listing serves as well.
    if (!ok && ftp.StatusCode() >= 500 && ftp.StatusCode() <= 504) {
        // Drops whatever the refused request may have written and returns to position 0, so the
        // second listing neither mixes with the first nor starts behind a gap.
        listing.buffer().clear();
        listing.seek(0);
        ok = ftp.Run(ftpDirAsync);
    }
    if (!ok) {
        clientFailed();
        if (timedOut())
            InfoMessage(FTPInfoTypeError, QStringLiteral("TFTPManager.GetDirectoryFiles... Timeout! > ") +
                                              QString::number(TransferSettings().IdleTimeoutMs()));
        return false;
    }
    if (!LocalFileName.isEmpty()) {
        const QString folder = MyAppFolder + QStringLiteral("/Downloads");
        QString error;
        // The copy is part of the job: if it cannot be written, the whole listing fails. Only the
        // name part is used, so "x/y/list.txt" lands as "list.txt" in that folder. When the folder
        // could not be created there is no error text, and its path is reported instead.
        if (!CreateFolder(folder, true) || !WriteFileAtomic(folder + u'/' + FTPUtilsNamePart(LocalFileName),
                                                            listing.data(), false, &error)) {
            FLastErrorText = error.isEmpty() ? folder : error;
            InfoMessage(FTPInfoTypeError,
                        QStringLiteral("TFTPManager.GetDirectoryFiles... ") + FLastErrorText);
            return false;
        }
    }
    // Splitting at the line feed leaves a carriage return on each line, which ParseFTPLine()
    // removes. The empty piece after the last line feed gives an empty record and is skipped
    // below.
    const QStringList lines = QString::fromUtf8(listing.data()).split(u'\n');
    for (const QString& line : lines) {
        TFTPLineRecord record;
        ParseFTPLine(line, record);
        if (record.IsDirectory || record.FileName.isEmpty() || record.FileSize <= 0)
            continue;
        // An entry whose date could not be read carries the current time here, because FileDateOk
        // is not passed on.
        if (ExtendedValues)
            *T << record.FileName + u';' + QString::number(record.FileSize) + u';' +
                      FloatToStrDecimals(10, 10, true, record.FileDate);
        else
            *T << record.FileName;
    }
    return true;
}

bool TFTPManager::GetFile(const QString& FileName, QBuffer* MemoryStream) {
    InfoMessage(FTPInfoTypeExtraInfo, QStringLiteral("TFTPManager.GetFile... Donwload ") + FileName);
    if (!MemoryStream || !begin(Operation::Get, QStringLiteral("TFTPManager.GetFile... ")))
        return false;
    // Emptied only after begin() has agreed, so a refused call leaves the stream as it was, even
    // if it is the one the running download is filling.
    FTPUtilsEmpty(MemoryStream);
    bool result = false;
    try {
        TFtpClient& ftp = *FClient;
        if (!connectClient("LogFTPGet.log")) {
            clientFailed();
            InfoMessage(FTPInfoTypeError, QStringLiteral("TFTPManager.GetFile... Open = false!"));
        } else {
            InfoMessage(FTPInfoTypeExtraInfo, QStringLiteral("TFTPManager.Open ") + FileName);
            FProgressHint = QStringLiteral("Download...");
            ProgressManager().RunFrm(this, 0, FTPUtilsProgressValue(ActFileSize), FProgressHint);
            // One allocation for the expected bytes instead of growing step by step.
            if (ActFileSize > 0 && ActFileSize <= TransferSettings().MaxInMemoryBytes())
                MemoryStream->buffer().reserve(ActFileSize);
            ftp.HostFileName = FileName;
            ftp.LocalStream = MemoryStream;
            // Set after connectClient(), which has just switched the client to passive for every
            // job.
            ftp.Passive = Passive;
            result = ftp.Run(ftpGetAsync);
            if (!result) {
                clientFailed();
                if (timedOut())
                    InfoMessage(FTPInfoTypeError,
                                QStringLiteral("TFTPManager.GetFile... GetTickCount - TimeStamp > ") +
                                    QString::number(TransferSettings().IdleTimeoutMs()));
                else
                    InfoMessage(FTPInfoTypeExtraInfo, QStringLiteral("TFTPManager.GetFile... ") +
                                                          QString::number(FLastRequestError));
            }
        }
    } catch (const std::exception& e) {
        InfoMessage(FTPInfoTypeException, QStringLiteral("TFTPManager.GetFile... ") + ExceptionMessage(e));
        FLastErrorText = ExceptionMessage(e);
    }
    // A failed download keeps nothing of what came.
    if (!result)
        FTPUtilsEmpty(MemoryStream);
    else
        MemoryStream->seek(0);
    finish();
    return result;
}

bool TFTPManager::PutFile(const QString& FileName, QBuffer* MemoryStream) {
    InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.PutFile... FileName = ") + FileName);
    return upload(QStringLiteral("TFTPManager.PutFile... "), FileName, MemoryStream);
}

// Takes the same path as PutFile(); only the prefix of the reports differs, and FUseIndy is not
// consulted.
bool TFTPManager::PutFileOverIndy(const QString& FileName, QBuffer* MemoryStream) {
    InfoMessage(FTPInfoTypeInfo, QStringLiteral("TFTPManager.PutFileOverIndy... FileName = ") + FileName);
    return upload(QStringLiteral("TFTPManager.PutFileOverIndy... "), FileName, MemoryStream);
}

bool TFTPManager::upload(const QString& reportPrefix, const QString& FileName, QBuffer* MemoryStream) {
    if (!MemoryStream || !begin(Operation::Put, reportPrefix))
        return false;
    bool result = false;
    try {
        TFtpClient& ftp = *FClient;
        // The stream is made ready before any connection is opened, so an unreadable one costs no
        // login. Going to position 0 sends the whole content wherever the caller left off. A
        // stream opened here stays open afterwards.
        if ((!MemoryStream->isOpen() && !MemoryStream->open(QIODevice::ReadOnly)) || !MemoryStream->seek(0)) {
            FLastErrorText = MemoryStream->errorString();
            InfoMessage(FTPInfoTypeError, reportPrefix + FLastErrorText);
        } else if (!connectClient(nullptr)) {
            clientFailed();
            InfoMessage(FTPInfoTypeError, reportPrefix + QStringLiteral("Open = false... ") + FLastErrorText);
        } else {
            // Overwrites the caller's value with the size of this upload, so a later download on
            // the same manager needs ActFileSize set anew.
            ActFileSize = MemoryStream->size();
            FProgressHint = QStringLiteral("Upload...");
            ProgressManager().RunFrm(this, 0, FTPUtilsProgressValue(ActFileSize), FProgressHint);
            // A local path such as "C:\out\a.pdf" is cut to "a.pdf", which is stored in the folder
            // connectClient() changed to.
            ftp.HostFileName = FTPUtilsNamePart(FileName);
            ftp.LocalStream = MemoryStream;
            ftp.Passive = Passive;
            result = ftp.Run(ftpPutAsync);
            if (!result) {
                clientFailed();
                if (timedOut())
                    InfoMessage(FTPInfoTypeError, reportPrefix +
                                                      QStringLiteral("GetTickCount - TimeStamp > ") +
                                                      QString::number(TransferSettings().IdleTimeoutMs()));
            }
        }
    } catch (const std::exception& e) {
        InfoMessage(FTPInfoTypeException, reportPrefix + ExceptionMessage(e));
        FLastErrorText = ExceptionMessage(e);
    }
    finish();
    return result;
}

} // namespace korvanta
