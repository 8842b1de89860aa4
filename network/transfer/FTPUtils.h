#pragma once

#include "net/MaskSecrets.h"
#include "runtime/SpeicherManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QBuffer;

namespace korvanta {

class TFtpClient;
enum TFtpRequest : int;

enum TFTPInfoType : int { FTPInfoTypeInfo, FTPInfoTypeError, FTPInfoTypeException, FTPInfoTypeExtraInfo };

class TFTPManager;
using TOnFTPInfoMessage =
    std::function<void(TFTPManager* Sender, TFTPInfoType FTPInfoType, const QString& Info)>;

// One line of a server listing, read.
struct TFTPLineRecord {
    bool IsDirectory = false;
    // Never filled.
    bool CanRead = false;
    bool CanWrite = false;
    // Unix listing: link count, owner, group; facts listing: the "perm" fact in U1.
    QString U1;
    QString U2;
    QString U3;
    qint64 FileSize = 0;
    // Date-time double (DateUtils.h), local time.
    double FileDate = 0;
    bool FileDateOk = false;
    QString FileName;
};

// Moves whole files between memory and an FTP server for the online update: a listing of the
// server folder, a download and an upload, each a call that returns when it is done. A thin
// adapter on the layer's TFtpClient (sessions, TLS, time-outs and waiting are the layer's); every
// step is reported through OnFTPInfoMessage, masked, never with a password in it.
//
//   TFTPManager ftp(nullptr, false, QString());
//   ftp.HostName = "updates.example"; ftp.UserName = ...; ftp.PassWord = ...;
//   ftp.HostDirName = "/updates";
//   QBuffer data;
//   if (!ftp.GetFile("KorvantaClientUpdateInfo.bin", &data)) report(ftp.LastErrorText());
//
// A call while another of the same manager waits is refused (false, reported). Bodies beyond
// TransferSettings().MaxInMemoryBytes fail and keep nothing. The info event must not free the manager.
class TFTPManager : public QObject, private TCountedObject {
    Q_OBJECT
    Q_PROPERTY(QString HostName MEMBER HostName)
    Q_PROPERTY(QString Port MEMBER Port)
    Q_PROPERTY(QString UserName MEMBER UserName)
    // Never stored with the other settings.
    Q_PROPERTY(QString PassWord MEMBER PassWord STORED false)
    Q_PROPERTY(QString HostDirName MEMBER HostDirName)
    Q_PROPERTY(QString HostFileName MEMBER HostFileName)
    Q_PROPERTY(bool Binary MEMBER Binary)
    Q_PROPERTY(QString LocalFileName MEMBER LocalFileName)
    Q_PROPERTY(bool Passive MEMBER Passive)
    Q_PROPERTY(bool UseIndy READ UseIndy)
    Q_PROPERTY(QString LogPath READ LogPath)
    Q_CLASSINFO("korvanta.events", "OnFTPInfoMessage")
public:
    // aUseIndy is kept as a value: both kinds run on the same client. With aLogPath, listings
    // write their protocol lines to "LogFTPList.log" there and downloads to "LogFTPGet.log"
    // (owner-only; uploads log nothing).
    TFTPManager(QObject* AOwner, bool aUseIndy, const QString& aLogPath);
    ~TFTPManager() override;

    QString HostName;
    QString Port = QStringLiteral("21");
    QString UserName;
    QString PassWord;
    // The server folder every call changes to first.
    QString HostDirName;
    // Kept only: the calls take the server file's name as their argument.
    QString HostFileName;
    bool Binary = true;
    // With a name, a listing's text is also written to the data tree's "Downloads" folder under
    // the name part of it.
    QString LocalFileName;
    TOnFTPInfoMessage OnFTPInfoMessage;
    // Downloads and uploads open their data connections from the client (PASV) or let the server
    // connect back (PORT, false); listings are always passive.
    bool Passive = false;
    // TLS of the connections: none, AUTH TLS before the login, or TLS from the first byte.
    enum class TTls { None, Explicit, Implicit };
    TTls Tls = TTls::None;
    bool UseIndy() const { return FUseIndy; }
    QString LogPath() const { return FLogPath; }

    // The error text of the last failed call.
    QString LastErrorText() const { return FLastErrorText; }
    // The expected byte count of the running transfer, the progress display's maximum; the caller
    // sets it for downloads.
    qint64 ActFileSize = 0;

    // The files of HostDirName (not its folders, nor empty files): their names, or with
    // ExtendedValues "name;size;date" (date as a date-time double with up to 10 decimals). MLSD
    // first, LIST when the server refuses it. False on any error.
    [[nodiscard]] bool GetDirectoryFiles(QStringList* T, bool ExtendedValues);
    // The server file FileName of HostDirName into the stream (emptied first; left empty on failure).
    [[nodiscard]] bool GetFile(const QString& FileName, QBuffer* MemoryStream);
    // The stream's bytes into HostDirName under the name part of FileName.
    [[nodiscard]] bool PutFile(const QString& FileName, QBuffer* MemoryStream);
    [[nodiscard]] bool PutFileOverIndy(const QString& FileName, QBuffer* MemoryStream);

    // Reads a listing line, a facts line of MLSD ("type=file;size=12;modify=20240101120000; name",
    // facts by name in any order, times in UTC) or a Unix long line ("-rw-r--r-- 1 o g 12 Okt 5
    // 12:00 name", English or German month names, a year instead of the time). A line that reads
    // as nothing leaves the record empty; so does the summary line "total n".
    static void ParseFTPLine(const QString& S, TFTPLineRecord& FTPLineRecord);

private:
    enum class Operation { None, List, Get, Put };

    void InfoMessage(TFTPInfoType FTPInfoType, const QString& Info);
    void requestDone(TFtpRequest request, int errorCode);
    // False (reported under reportPrefix) while another call of this manager runs.
    bool begin(Operation operation, const QString& reportPrefix);
    // Settings onto the client (its log LogName in LogPath, none when null), then login and
    // change to HostDirName.
    bool connectClient(const char* LogName);
    void clientFailed();
    bool timedOut() const;
    // Quit when logged in; the progress display ends.
    void finish();
    bool list(QStringList* T, bool ExtendedValues);
    bool upload(const QString& reportPrefix, const QString& FileName, QBuffer* MemoryStream);

    std::unique_ptr<TFtpClient> FClient;
    TSecretMasker FMasker;
    QString FLastErrorText;
    QString FLogPath;
    QString FProgressHint;
    Operation FOperation = Operation::None;
    int FLastRequestError = 0;
    bool FUseIndy = false;
};

} // namespace korvanta
