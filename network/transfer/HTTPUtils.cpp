/*
 * Wraps one THttpCli in a blocking download: the constructor wires the client's callbacks once,
 * and they turn its events into info messages and progress updates while GetFile waits inside Get.
 * GetFile lends the caller's buffer to the client for that one request and takes it back before
 * returning. FBusy guards what the callbacks and GetFile share: the client, ActFileSize,
 * FHeaderStart and the masker.
 */
#include "transfer/HTTPUtils.h"

#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"
#include "runtime/ProgressManager.h"

#include <QBuffer>
#include <QUrl>

#include <climits>

namespace korvanta {
namespace {

// The progress display takes int, so byte counts are clamped: 3,000,000,000 becomes 2,147,483,647
// and -1 becomes 0.
int HTTPUtilsProgressValue(qint64 value) {
    return int(qBound(qint64(0), value, qint64(INT_MAX)));
}

// For messages only: a "name:password@" part is dropped and a space in the path comes out as %20.
// The request itself uses the URL as given.
QString HTTPUtilsUrlText(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded);
}

// Leaves the buffer empty and open at position 0. The close has to come first, because QBuffer
// ignores setData while it is open and the old bytes would stay.
void HTTPUtilsEmpty(QBuffer* stream) {
    if (stream->isOpen())
        stream->close();
    stream->setData(QByteArray());
    stream->open(QIODevice::ReadWrite);
}

} // namespace

THTTPManager::THTTPManager(QObject* AOwner, bool aUseIndy, const QString& aLogPath)
    : QObject(AOwner), FClient(std::make_unique<THttpCli>()), FLogPath(aLogPath), FUseIndy(aUseIndy) {
    THttpCli& http = *FClient;
    http.Agent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
    http.FollowRelocation = true;
    http.RequestVer = QStringLiteral("1.0");
    http.OnLocationChange = [this] {
        InfoMessage(HTTPInfoTypeInfo,
                    QStringLiteral("THTTPManager.OnRedirect... ") + HTTPUtilsUrlText(FClient->Location));
    };
    // The client keeps the header lines of every hop; the report names this hop's.
    http.OnHeaderBegin = [this] { FHeaderStart = FClient->RcvdHeader().size(); };
    // If the first hop left 12 lines, FHeaderStart is 12 at the second hop and mid(12) yields only
    // the second hop's lines.
    http.OnHeaderEnd = [this] {
        InfoMessage(HTTPInfoTypeInfo,
                    QStringLiteral("THTTPManager.OnHeadersAvailable... ") +
                        FClient->RcvdHeader().mid(FHeaderStart).join(QStringLiteral("\r\n")));
    };
    http.OnSessionConnected = [this] {
        InfoMessage(HTTPInfoTypeInfo, QStringLiteral("THTTPManager.OnConnected..."));
    };
    http.OnSessionClosed = [this] {
        InfoMessage(HTTPInfoTypeInfo, QStringLiteral("THTTPManager.OnDisconnected..."));
    };
    http.OnDocBegin = [this] {
        InfoMessage(HTTPInfoTypeInfo, QStringLiteral("THTTPManager.OnWorkBegin..."));
        // A negative length counts as 0, which also skips the reservation below. The value must be
        // set before the progress calls here and in OnDocData, which use it as their maximum.
        ActFileSize = qMax(qint64(0), FClient->ContentLength());
        // One allocation for the announced bytes (the layer refused a length beyond the limit).
        if (auto* buffer = qobject_cast<QBuffer*>(FClient->RcvdStream.data());
            buffer && buffer->size() == 0 && ActFileSize > 0 &&
            ActFileSize <= TransferSettings().MaxInMemoryBytes())
            buffer->buffer().reserve(ActFileSize);
        ProgressManager().ChangeFrm(this, 0, HTTPUtilsProgressValue(ActFileSize), 0,
                                    QStringLiteral("Download..."));
    };
    http.OnDocData = [this](qint64) {
        ProgressManager().ChangeFrm(this, 0, HTTPUtilsProgressValue(ActFileSize),
                                    HTTPUtilsProgressValue(FClient->RcvdCount()),
                                    QStringLiteral("Download..."));
    };
    http.OnDocEnd = [this] { InfoMessage(HTTPInfoTypeInfo, QStringLiteral("THTTPManager.OnWorkEnd...")); };
}

// Defined here because the header only declares THttpCli, and unique_ptr needs the complete type
// to delete it.
THTTPManager::~THTTPManager() = default;

void THTTPManager::InfoMessage(THTTPInfoType HTTPInfoType, const QString& Info) {
    if (OnHTTPInfoMessage)
        OnHTTPInfoMessage(this, HTTPInfoType, FMasker.Mask(Info));
}

bool THTTPManager::GetFile(const QString& FileName, QBuffer* MemoryStream) {
    InfoMessage(HTTPInfoTypeExtraInfo,
                QStringLiteral("THTTPManager.GetFile... Donwload ") + HTTPUtilsUrlText(FileName));
    if (!MemoryStream)
        return false;
    // Comes before any change to the stream, ActFileSize or the client, so a refused call leaves
    // the running download intact; only the error text is replaced.
    if (FBusy) {
        FLastErrorText = ETransferBusy().Message();
        InfoMessage(HTTPInfoTypeException, QStringLiteral("THTTPManager.GetFile... ") + FLastErrorText);
        return false;
    }
    FBusy = true;
    FLastErrorText.clear();
    ActFileSize = 0;
    HTTPUtilsEmpty(MemoryStream);
    // The masker must know the password before Get runs, since header and error texts reported
    // from then on may contain it.
    FMasker.SetPassword(PassWord);
    bool result = false;
    try {
        THttpCli& http = *FClient;
        http.URL = FileName;
        http.Username = UserName;
        http.Password = PassWord;
        http.RcvdStream = MemoryStream;
        ProgressManager().RunFrm(this, 0, 0, QStringLiteral("Download..."));
        // Returns when the transfer is over; a failure arrives as an exception, so reaching the
        // next line is what counts as success.
        http.Get();
        result = true;
    } catch (const EHttpException& e) {
        // A refused request names its status beside the reason phrase.
        const QString text = e.ErrorCode == TransferErrorNone
                                 ? QStringLiteral("HTTP %1 %2").arg(e.StatusCode).arg(e.Message())
                                 : e.Message();
        // Masked before it is stored, because LastErrorText hands the text out without passing
        // InfoMessage. Status 404 with the message "Not Found" and TransferErrorNone reads "HTTP
        // 404 Not Found".
        FLastErrorText = FMasker.Mask(text);
        InfoMessage(HTTPInfoTypeException, QStringLiteral("THTTPManager.GetFile... ") + FLastErrorText);
    } catch (const std::exception& e) {
        FLastErrorText = FMasker.Mask(ExceptionMessage(e));
        InfoMessage(HTTPInfoTypeException, QStringLiteral("THTTPManager.GetFile... ") + FLastErrorText);
    }
    // The buffer belongs to the caller and may be gone after the return, so the client must not
    // keep it.
    FClient->RcvdStream = nullptr;
    // A failed download keeps nothing of what came.
    if (result)
        MemoryStream->seek(0);
    else
        HTTPUtilsEmpty(MemoryStream);
    ProgressManager().FrmStop(this);
    InfoMessage(HTTPInfoTypeExtraInfo, QStringLiteral("THTTPManager.Quit..."));
    // Cleared after the last message, so a handler that calls GetFile from within "Quit" is still
    // refused.
    FBusy = false;
    return result;
}

bool THTTPManager::PutFile(const QString&, QBuffer*) {
    FLastErrorText = QStringLiteral("THTTPManager.PutFile ist uncomplete!");
    InfoMessage(HTTPInfoTypeError, FLastErrorText);
    return false;
}

} // namespace korvanta
