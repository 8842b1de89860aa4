#pragma once

#include "net/MaskSecrets.h"
#include "runtime/SpeicherManager.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QBuffer;

namespace korvanta {

class THttpCli;

enum THTTPInfoType : int {
    HTTPInfoTypeInfo,
    HTTPInfoTypeError,
    HTTPInfoTypeException,
    HTTPInfoTypeExtraInfo
};

class THTTPManager;
using TOnHTTPInfoMessage =
    std::function<void(THTTPManager* Sender, THTTPInfoType HTTPInfoType, const QString& Info)>;

// Downloads a whole file over HTTP or HTTPS into memory for the online update, a call that returns
// when it is done. A thin adapter on the layer's THttpCli (trust, relocations, time-outs and
// waiting are the layer's); every step is reported through OnHTTPInfoMessage, masked, URLs without
// their user information.
//
//   THTTPManager http(nullptr, true, QString());
//   QBuffer data;
//   if (!http.GetFile("https://updates.example/updates/KorvantaClientUpdateInfo.bin", &data)) ...
//
// A call while another of the same manager waits is refused (false, reported). A body beyond
// TransferSettings().MaxInMemoryBytes fails and keeps nothing. The info event must not free the
// manager.
class THTTPManager : public QObject, private TCountedObject {
    Q_OBJECT
    Q_PROPERTY(QString HostFileName MEMBER HostFileName)
    Q_PROPERTY(QString LocalFileName MEMBER LocalFileName)
    Q_PROPERTY(bool UseIndy READ UseIndy)
    Q_PROPERTY(QString LogPath READ LogPath)
    Q_CLASSINFO("korvanta.events", "OnHTTPInfoMessage")
public:
    // aUseIndy and aLogPath are kept as values; both kinds run on the same client.
    THTTPManager(QObject* AOwner, bool aUseIndy, const QString& aLogPath);
    ~THTTPManager() override;

    // Kept only: GetFile takes the URL and writes no file.
    QString HostFileName;
    QString LocalFileName;
    TOnHTTPInfoMessage OnHTTPInfoMessage;
    bool UseIndy() const { return FUseIndy; }
    QString LogPath() const { return FLogPath; }
    // The login of servers that ask for HTTP authentication; none by default.
    QString UserName;
    QString PassWord;

    QString LastErrorText() const { return FLastErrorText; }
    // The length the server announced for the running download, the progress display's maximum.
    qint64 ActFileSize = 0;

    // The body of the full URL FileName into the stream (emptied first; left empty on failure).
    // Relocations are followed; a status of 400 and above fails.
    [[nodiscard]] bool GetFile(const QString& FileName, QBuffer* MemoryStream);
    // Not offered: false, reported.
    [[nodiscard]] bool PutFile(const QString& FileName, QBuffer* MemoryStream);

private:
    void InfoMessage(THTTPInfoType HTTPInfoType, const QString& Info);

    std::unique_ptr<THttpCli> FClient;
    TSecretMasker FMasker;
    QString FLastErrorText;
    QString FLogPath;
    qsizetype FHeaderStart = 0;
    bool FUseIndy = false;
    bool FBusy = false;
};

} // namespace korvanta
