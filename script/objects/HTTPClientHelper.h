#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

#include <memory>

class QBuffer;

// The script object "ihttp": an HTTP client whose requests run synchronously (the statement
// returns when the answer is complete and raises when it failed or its status is 400 or above)
// or asynchronously (the name followed by "async"; "onrequestdone" tells the end), and whose 27
// events call procedures of the program that made it.
//
//   h.fillobject('ihttp')
//   h.url = 'https://praxis.example/befund.pdf'     h.localfilename = 'c:/in/befund.pdf'
//   h.get                                           // the file holds the document at "ondocend"
//   h.ondocdata = 'Weiter'                          procedure Weiter(sender : integer; length : integer)
//
// Every request asks the gate for Network with its URL (without user information) first; the
// local file asks for FileWrite when the document ends. A request while one runs (from an event
// procedure of the same object) raises InterRun 107.
namespace korvanta {

class THttpCli;
struct TObjFill;

class THTTPClientHelper : public TScriptEventHelper {
public:
    explicit THTTPClientHelper(TInterPr* aInterPr);
    ~THTTPClientHelper() override;

    THttpCli& HttpClient() const { return *FHttpClient; }
    // The received-data stream the helper made; the component's until a script assigns another.
    QBuffer& OwnRcvdStream() const { return *FRcvdStream; }
    // The component's name (the variable's, when it is a valid identifier).
    QString Name;
    // When not empty, the received document is written to this file at each document end.
    QString LocalFileName;

    QString OnLocationChangeExceededMethode;
    QString OnTraceMethode;
    QString OnSessionConnectedMethode;
    QString OnSessionClosedMethode;
    QString OnHeaderDataMethode;
    QString OnCommandMethode;
    QString OnHeaderBeginMethode;
    QString OnHeaderEndMethode;
    QString OnRequestHeaderBeginMethode;
    QString OnRequestHeaderEndMethode;
    QString OnDocBeginMethode;
    QString OnDocDataMethode;
    QString OnDocEndMethode;
    QString OnSendBeginMethode;
    QString OnSendDataMethode;
    QString OnSendEndMethode;
    QString OnStateChangeMethode;
    QString OnRequestDoneMethode;
    QString OnLocationChangeMethode;
    QString OnCookieMethode;
    QString OnDataPushMethode;
    QString OnDataPush2Methode;
    QString OnSocksConnectedMethode;
    QString OnSocksAuthStateMethode;
    QString OnSocksErrorMethode;
    QString OnSocketErrorMethode;
    QString OnBeforeHeaderSendMethode;

private:
    qint64 sender() const;
    void docBegin();
    // Writes the document to the local file, as far as the gate allows.
    void writeLocalFile();

    std::unique_ptr<QBuffer> FRcvdStream;
    std::unique_ptr<THttpCli> FHttpClient;
    // Where the current document begins in the received-data stream.
    qint64 m_docStart = 0;
};

// "lastmodified": the first received header line holding "LAST-MODIFIED", as an RFC 822 date-time
// in the user's format; the text of date-time zero without one.
QString HttpLastModifiedText(const QStringList& RcvdHeader);

void ObjCreateHttp(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "ihttp" object in expressions and statements (ObjTypes.h's member contract).
bool GetHttpObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                        const QString& Member);
bool ExecHttpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
