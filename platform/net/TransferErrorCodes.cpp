#include "net/TransferErrorCodes.h"

#include <curl/curl.h>

#include <cerrno>

namespace korvanta {

int TransferErrorFromCurl(int curlCode, long osErrno) {
    switch (CURLcode(curlCode)) {
    case CURLE_OK:
        return TransferErrorNone;
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ETIMEDOUT)
            return TransferErrorTimedOut;
        if (osErrno == ECONNRESET)
            return TransferErrorReset;
        return TransferErrorRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferErrorHostNotFound;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return TransferErrorTimedOut;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TransferErrorReset;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransferErrorAborted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CLIENTCERT:
        return TransferErrorTls;
    case CURLE_LOGIN_DENIED:
        return TransferErrorLogin;
    case CURLE_FILESIZE_EXCEEDED:
        return TransferErrorTooLarge;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return TransferErrorLocalData;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
        return TransferErrorNotAllowed;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_FTP_BAD_FILE_LIST:
    case CURLE_RECURSIVE_API_CALL:
    case CURLE_HTTP_RETURNED_ERROR:
        return TransferErrorProtocol;
    default:
        return TransferErrorOther;
    }
}

} // namespace korvanta
