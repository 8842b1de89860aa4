/*
 * Lets scripts drive an HTTP client: set its fields, start requests, read results and name
 * procedures for its events. Tables pair member keywords with the client's methods and fields, so
 * reading and assigning share the same rows, and what fits no table is handled by hand. The helper
 * owns the client and a default receive buffer and turns client callbacks into script events.
 * Requests pass the access gate before they start; a received document can also be written to a
 * local file, which asks the gate at the moment of writing.
 */
#include "objects/HTTPClientHelper.h"

#include "core/ComponentCore.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QUrl>

namespace korvanta {

namespace {

struct HttpHelperMethod {
    TKeyword Keyword;
    void (THttpCli::*Method)();
};
// A new row needs nothing else, since httpHelperMethod calls through the pointer. The exception is
// abort, which is picked out by its keyword before the common checks.
constexpr HttpHelperMethod HttpHelperMethods[] = {
    {TKeyword::kw_get, &THttpCli::Get},
    {TKeyword::kw_post, &THttpCli::Post},
    {TKeyword::kw_put, &THttpCli::Put},
    {TKeyword::kw_head, &THttpCli::Head},
    {TKeyword::kw_close, &THttpCli::Close},
    {TKeyword::kw_abort, &THttpCli::Abort},
    {TKeyword::kw_getasync, &THttpCli::GetASync},
    {TKeyword::kw_postasync, &THttpCli::PostASync},
    {TKeyword::kw_putasync, &THttpCli::PutASync},
    {TKeyword::kw_headasync, &THttpCli::HeadASync},
    {TKeyword::kw_closeasync, &THttpCli::CloseAsync},
};

// Text settings; names and passwords are not copied into the member records, which scripts may save.
struct HttpHelperText {
    TKeyword Keyword;
    QString THttpCli::*Field;
    bool Mirrored;
};
// The last column decides whether an assignment is copied into the member record. Reading goes to
// the client's field in either case.
constexpr HttpHelperText HttpHelperTexts[] = {
    {TKeyword::kw_location, &THttpCli::Location, true},
    {TKeyword::kw_url, &THttpCli::URL, true},
    {TKeyword::kw_localaddr, &THttpCli::LocalAddr, true},
    {TKeyword::kw_proxy, &THttpCli::Proxy, true},
    {TKeyword::kw_proxyport, &THttpCli::ProxyPort, true},
    {TKeyword::kw_sender, &THttpCli::Sender, true},
    {TKeyword::kw_agent, &THttpCli::Agent, true},
    {TKeyword::kw_accept, &THttpCli::Accept, true},
    {TKeyword::kw_acceptlanguage, &THttpCli::AcceptLanguage, true},
    {TKeyword::kw_reference, &THttpCli::Reference, true},
    {TKeyword::kw_connection, &THttpCli::Connection, true},
    {TKeyword::kw_proxyconnection, &THttpCli::ProxyConnection, true},
    {TKeyword::kw_username, &THttpCli::Username, false},
    {TKeyword::kw_password, &THttpCli::Password, false},
    {TKeyword::kw_proxyusername, &THttpCli::ProxyUsername, false},
    {TKeyword::kw_proxypassword, &THttpCli::ProxyPassword, false},
    {TKeyword::kw_cookie, &THttpCli::Cookie, true},
    {TKeyword::kw_contenttypepost, &THttpCli::ContentTypePost, true},
    {TKeyword::kw_contentrangebegin, &THttpCli::ContentRangeBegin, true},
    {TKeyword::kw_contentrangeend, &THttpCli::ContentRangeEnd, true},
    {TKeyword::kw_socksserver, &THttpCli::SocksServer, true},
    {TKeyword::kw_sockslevel, &THttpCli::SocksLevel, true},
    {TKeyword::kw_socksport, &THttpCli::SocksPort, true},
    {TKeyword::kw_socksusercode, &THttpCli::SocksUsercode, false},
    {TKeyword::kw_sockspassword, &THttpCli::SocksPassword, false},
    {TKeyword::kw_requestver, &THttpCli::RequestVer, true},
};

struct HttpHelperNumber {
    TKeyword Keyword;
    int THttpCli::*Field;
};
// Assigned values are stored as evaluated, without a range check in this layer.
constexpr HttpHelperNumber HttpHelperNumbers[] = {
    {TKeyword::kw_locationchangemaxcount, &THttpCli::LocationChangeMaxCount},
    {TKeyword::kw_bandwidthlimit, &THttpCli::BandwidthLimit},
    {TKeyword::kw_bandwidthsampling, &THttpCli::BandwidthSampling},
};

struct HttpHelperFlag {
    TKeyword Keyword;
    bool THttpCli::*Field;
};
constexpr HttpHelperFlag HttpHelperFlags[] = {
    {TKeyword::kw_nocache, &THttpCli::NoCache},
    {TKeyword::kw_followrelocation, &THttpCli::FollowRelocation},
    {TKeyword::kw_multithreaded, &THttpCli::MultiThreaded},
};

// The event members in the order of their kinds.
struct HttpHelperEvent {
    TKeyword Keyword;
    QString THTTPClientHelper::*Methode;
};
// A row's position equals the kind number the constructor passes for that event: ontrace is 1,
// ondocdata 11, onbeforeheadersend 26. A row inserted in the middle would break this unless the
// numbers there move too.
const HttpHelperEvent HttpHelperEvents[] = {
    {TKeyword::kw_onlocationchangeexceeded, &THTTPClientHelper::OnLocationChangeExceededMethode},
    {TKeyword::kw_ontrace, &THTTPClientHelper::OnTraceMethode},
    {TKeyword::kw_onsessionconnected, &THTTPClientHelper::OnSessionConnectedMethode},
    {TKeyword::kw_onsessionclosed, &THTTPClientHelper::OnSessionClosedMethode},
    {TKeyword::kw_onheaderdata, &THTTPClientHelper::OnHeaderDataMethode},
    {TKeyword::kw_oncommand, &THTTPClientHelper::OnCommandMethode},
    {TKeyword::kw_onheaderbegin, &THTTPClientHelper::OnHeaderBeginMethode},
    {TKeyword::kw_onheaderend, &THTTPClientHelper::OnHeaderEndMethode},
    {TKeyword::kw_onrequestheaderbegin, &THTTPClientHelper::OnRequestHeaderBeginMethode},
    {TKeyword::kw_onrequestheaderend, &THTTPClientHelper::OnRequestHeaderEndMethode},
    {TKeyword::kw_ondocbegin, &THTTPClientHelper::OnDocBeginMethode},
    {TKeyword::kw_ondocdata, &THTTPClientHelper::OnDocDataMethode},
    {TKeyword::kw_ondocend, &THTTPClientHelper::OnDocEndMethode},
    {TKeyword::kw_onsendbegin, &THTTPClientHelper::OnSendBeginMethode},
    {TKeyword::kw_onsenddata, &THTTPClientHelper::OnSendDataMethode},
    {TKeyword::kw_onsendend, &THTTPClientHelper::OnSendEndMethode},
    {TKeyword::kw_onstatechange, &THTTPClientHelper::OnStateChangeMethode},
    {TKeyword::kw_onrequestdone, &THTTPClientHelper::OnRequestDoneMethode},
    {TKeyword::kw_onlocationchange, &THTTPClientHelper::OnLocationChangeMethode},
    {TKeyword::kw_oncookie, &THTTPClientHelper::OnCookieMethode},
    {TKeyword::kw_ondatapush, &THTTPClientHelper::OnDataPushMethode},
    {TKeyword::kw_ondatapush2, &THTTPClientHelper::OnDataPush2Methode},
    {TKeyword::kw_onsocksconnected, &THTTPClientHelper::OnSocksConnectedMethode},
    {TKeyword::kw_onsocksauthstate, &THTTPClientHelper::OnSocksAuthStateMethode},
    {TKeyword::kw_onsockserror, &THTTPClientHelper::OnSocksErrorMethode},
    {TKeyword::kw_onsocketerror, &THTTPClientHelper::OnSocketErrorMethode},
    {TKeyword::kw_onbeforeheadersend, &THTTPClientHelper::OnBeforeHeaderSendMethode},
};

// Works for any of the tables whose rows have a Keyword; the array length is deduced from the
// argument. Null means that the member is not in that table, and the caller goes on to the next.
template <typename Row, size_t N> const Row* httpHelperFind(const Row (&Rows)[N], const QString& Member) {
    for (const Row& row : Rows)
        if (IsKeyword(Member, row.Keyword))
            return &row;
    return nullptr;
}

// Events need their own search because their names are compared with IsEventMemberKeyword instead
// of IsKeyword.
const HttpHelperEvent* httpHelperFindEvent(const QString& Member) {
    for (const HttpHelperEvent& row : HttpHelperEvents)
        if (IsEventMemberKeyword(Member, row.Keyword))
            return &row;
    return nullptr;
}

// Raises 106 when the object has no run-time part or one of another type, so callers can use the
// reference without a test.
THTTPClientHelper& httpHelperOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<THTTPClientHelper*>(Obj.MultiPointer.get());
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

// A URL's password stays out of the member records too.
QString httpHelperWithoutPassword(const QString& Text) {
    const QUrl url(Text);
    // Text without a password is returned exactly as written, not in the form QUrl would give it.
    // Otherwise only the password is cut and the user name stays.
    return url.password().isEmpty() ? Text : url.toString(QUrl::RemovePassword);
}

qint64 httpHelperId(QObject* Object) {
    // The id is cut to 32 bits and read as signed, so 0x80000001 becomes -2147483647. Event
    // arguments and the handle member both come through here and therefore agree.
    return qint64(qint32(ObjectRegistry().IdOf(Object)));
}

// Runs a method of the object: the gate first, then the request.
void httpHelperMethod(TInterPr& I, TObjVariable& Obj, const HttpHelperMethod& Method) {
    THttpCli& client = httpHelperOf(Obj).HttpClient();
    // Abort has to work while a request is running, so it comes before the busy test, and it needs
    // no permission because it opens nothing.
    if (Method.Keyword == TKeyword::kw_abort) {
        client.Abort();
        return;
    }
    // Tested before the gate, so a busy client raises 107 without the gate being asked.
    if (client.Busy())
        throw EInterRun(107, {ObjDisplayName(Obj)});
    // The gate sees the URL without user name and password.
    CheckScriptAccess(I, TScriptAccess::Network, QUrl(client.URL).toString(QUrl::RemoveUserInfo));
    // The client can still refuse as busy by itself; the script then gets the same error 107 as
    // from the test above.
    try {
        (client.*(Method.Method))();
    } catch (const ETransferBusy&) {
        throw EInterRun(107, {ObjDisplayName(Obj)});
    }
}

} // namespace

// The first header line that contains the name, in upper or lower case, decides, and the whole
// line goes to the date conversion. Without such a line the result is the text of date value 0,
// not an empty string.
QString HttpLastModifiedText(const QStringList& RcvdHeader) {
    for (const QString& line : RcvdHeader)
        if (line.toUpper().contains(QLatin1String("LAST-MODIFIED")))
            return DateTimeToStr(RFCDateToDateTime(line));
    return DateTimeToStr(0);
}

THTTPClientHelper::THTTPClientHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr), FRcvdStream(std::make_unique<QBuffer>()),
      FHttpClient(std::make_unique<THttpCli>()) {
    // The client writes into this buffer, so it has to be open before the first request.
    FRcvdStream->open(QIODevice::ReadWrite);
    THttpCli& c = *FHttpClient;
    // The client only borrows the stream; the helper keeps ownership.
    c.RcvdStream = FRcvdStream.get();
    // The three helpers below build callbacks for events with no value, a text or a number. They
    // capture a pointer to the name's field and not the name, so a procedure assigned later is
    // used from the next event on. Kind and Methode are captured by copy because they are gone
    // once the constructor returns.
    const auto plain = [this](int Kind, QString THTTPClientHelper::*Methode) {
        return [this, Kind, Methode] { RaiseScriptEvent(Kind, this->*Methode, {sender()}); };
    };
    const auto text = [this](int Kind, QString THTTPClientHelper::*Methode) {
        return [this, Kind, Methode](const QString& Text) {
            RaiseScriptEvent(Kind, this->*Methode, {sender(), Text});
        };
    };
    // The value reaches the script as a 64-bit number, uncut.
    const auto number = [this](int Kind, QString THTTPClientHelper::*Methode) {
        return [this, Kind, Methode](qint64 Value) {
            RaiseScriptEvent(Kind, this->*Methode, {sender(), Value});
        };
    };
    c.OnLocationChangeExceeded = plain(0, &THTTPClientHelper::OnLocationChangeExceededMethode);
    // A script hears of each trace line; the line itself is no argument of the event.
    c.OnTrace = [this](const QString&) { RaiseScriptEvent(1, OnTraceMethode, {sender()}); };
    c.OnSessionConnected = plain(2, &THTTPClientHelper::OnSessionConnectedMethode);
    c.OnSessionClosed = plain(3, &THTTPClientHelper::OnSessionClosedMethode);
    c.OnHeaderData = plain(4, &THTTPClientHelper::OnHeaderDataMethode);
    c.OnCommand = text(5, &THTTPClientHelper::OnCommandMethode);
    c.OnHeaderBegin = plain(6, &THTTPClientHelper::OnHeaderBeginMethode);
    c.OnHeaderEnd = plain(7, &THTTPClientHelper::OnHeaderEndMethode);
    c.OnRequestHeaderBegin = plain(8, &THTTPClientHelper::OnRequestHeaderBeginMethode);
    c.OnRequestHeaderEnd = plain(9, &THTTPClientHelper::OnRequestHeaderEndMethode);
    // The document's start is prepared by the helper first; docBegin itself raises event 10.
    c.OnDocBegin = [this] { docBegin(); };
    c.OnDocData = number(11, &THTTPClientHelper::OnDocDataMethode);
    // The file is written before the event, so the script's procedure can already open it.
    c.OnDocEnd = [this] {
        writeLocalFile();
        RaiseScriptEvent(12, OnDocEndMethode, {sender()});
    };
    c.OnSendBegin = plain(13, &THTTPClientHelper::OnSendBeginMethode);
    c.OnSendData = number(14, &THTTPClientHelper::OnSendDataMethode);
    c.OnSendEnd = plain(15, &THTTPClientHelper::OnSendEndMethode);
    c.OnStateChange = plain(16, &THTTPClientHelper::OnStateChangeMethode);
    // The code is reduced to its low 16 bits: 200 stays 200, while -1 would arrive as 65535.
    c.OnRequestDone = [this](THttpRequest Request, int Code) {
        RaiseScriptEvent(17, OnRequestDoneMethode, {sender(), qint64(Request), qint64(Code & 0xFFFF)});
    };
    c.OnLocationChange = plain(18, &THTTPClientHelper::OnLocationChangeMethode);
    c.OnCookie = text(19, &THTTPClientHelper::OnCookieMethode);
    // Cut to 16 bits in the same way as the code of OnRequestDone.
    c.OnDataPush = [this](int Code) {
        RaiseScriptEvent(20, OnDataPushMethode, {sender(), qint64(Code & 0xFFFF)});
    };
    c.OnDataPush2 = plain(21, &THTTPClientHelper::OnDataPush2Methode);
    c.OnSocksConnected = plain(22, &THTTPClientHelper::OnSocksConnectedMethode);
    // State is passed on whole, with its sign.
    c.OnSocksAuthState = [this](int State) {
        RaiseScriptEvent(23, OnSocksAuthStateMethode, {sender(), qint64(State)});
    };
    c.OnSocksError = [this](int Code, const QString& Message) {
        RaiseScriptEvent(24, OnSocksErrorMethode, {sender(), qint64(Code), Message});
    };
    c.OnSocketError = plain(25, &THTTPClientHelper::OnSocketErrorMethode);
    c.OnBeforeHeaderSend = text(26, &THTTPClientHelper::OnBeforeHeaderSendMethode);
}

THTTPClientHelper::~THTTPClientHelper() {
    // The stream is detached first, so the client no longer refers to it while being destroyed.
    FHttpClient->RcvdStream = nullptr;
    // Freed here and not left to the order of the members: the client's callbacks use this
    // helper's fields, which all still exist at this point.
    FHttpClient.reset();
}

// The first argument of each event. A script can compare it with the object's handle member to
// tell which client is calling.
qint64 THTTPClientHelper::sender() const {
    return httpHelperId(FHttpClient.get());
}

void THTTPClientHelper::docBegin() {
    // The helper's own stream holds one document at a time; a script's memory object keeps what
    // it held, and the file gets this document only.
    QIODevice* stream = FHttpClient->RcvdStream.data();
    // The script may have put its own stream in place, so only the helper's buffer is emptied.
    // Clearing the bytes does not move the position of an open QBuffer; without the seek the next
    // write would start at the old offset.
    if (stream == FRcvdStream.get()) {
        FRcvdStream->buffer().clear();
        FRcvdStream->seek(0);
    }
    // Marks where this document begins. In the helper's buffer that is 0; in a script's stream
    // standing at 500, writeLocalFile later takes the bytes from 500 on. It has to be taken before
    // the event, whose procedure could move the stream.
    m_docStart = stream ? stream->pos() : 0;
    RaiseScriptEvent(10, OnDocBeginMethode, {sender()});
}

void THTTPClientHelper::writeLocalFile() {
    // Only a QBuffer offers its bytes for copying. With any other stream, or none, no local file
    // is written.
    auto* stream = qobject_cast<QBuffer*>(FHttpClient->RcvdStream.data());
    if (LocalFileName.isEmpty() || !stream)
        return;
    // The path is resolved first, so the gate judges the same path that is then written.
    const QString path = InterPrScriptPath(LocalFileName);
    try {
        TInterPr* creator = InterPr();
        // Without the creating program there is nobody to ask the gate for, so nothing is written.
        if (!creator)
            return;
        CheckScriptAccess(*creator, TScriptAccess::FileWrite, path);
    } catch (const Exception& refusal) {
        // This runs inside a client callback, where no script statement is waiting for an error.
        // The refusal is therefore reported and the transfer carries on, with OnDocEnd still
        // raised.
        ProtocolManager().SendToMainThread(ptException, refusal.Message());
        return;
    }
    (void)Str2File(stream->data().mid(m_docStart), path);
}

// Creates the helper with a closed gate behind it: no address is set and no connection made here,
// so no permission is asked.
void ObjCreateHttp(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    auto helper = std::make_unique<THTTPClientHelper>(&I);
    // A variable name that is no valid identifier is not taken over, and the helper keeps the name
    // it was made with.
    if (IsValidIdent(Obj.CaseSentitiveName))
        helper->Name = Obj.CaseSentitiveName;
    Obj.MultiPointer = std::move(helper);
}

// Reads a member for an expression. The tables are tried first, then the single members; a name
// that fits none raises error 3. False means that the object is of another type and the caller
// should look further.
bool GetHttpObjProperty(TInterPr&, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                        const QString& Member) {
    if (Obj.ObjectTyp != KeywordValue(TKeyword::kw_ihttp))
        return false;
    THTTPClientHelper& helper = httpHelperOf(Obj);
    THttpCli& c = helper.HttpClient();
    if (IsKeyword(Member, TKeyword::kw_name)) {
        Result = TObjValue::String(helper.Name);
        return true;
    }
    // The value comes from the client's field, so it is complete even where the member record
    // holds less, such as a URL whose password was left out.
    if (const HttpHelperText* text = httpHelperFind(HttpHelperTexts, Member)) {
        Result = TObjValue::String(c.*(text->Field));
        return true;
    }
    if (const HttpHelperNumber* number = httpHelperFind(HttpHelperNumbers, Member)) {
        Result = TObjValue::Integer(c.*(number->Field));
        return true;
    }
    if (const HttpHelperFlag* flag = httpHelperFind(HttpHelperFlags, Member)) {
        Result = TObjValue::Boolean(c.*(flag->Field));
        return true;
    }
    // These two have no counterpart in the client and read as 0. In the chain below, byte counts
    // are returned as Float, which is exact up to 2 to the power of 53, while ids and status codes
    // are Integer. An unset modifiedsince reads as the text of date value 0.
    if (IsKeyword(Member, TKeyword::kw_ctrlsocket) || IsKeyword(Member, TKeyword::kw_contentcodinghnd))
        Result = TObjValue::Integer(0);
    else if (IsKeyword(Member, TKeyword::kw_handle))
        Result = TObjValue::Integer(qint32(httpHelperId(&c)));
    else if (IsKeyword(Member, TKeyword::kw_state))
        Result = TObjValue::Integer(c.State());
    else if (IsKeyword(Member, TKeyword::kw_lastresponse))
        Result = TObjValue::String(c.LastResponse());
    else if (IsKeyword(Member, TKeyword::kw_lastmodified))
        Result = TObjValue::String(HttpLastModifiedText(c.RcvdHeader()));
    else if (IsKeyword(Member, TKeyword::kw_contentlength))
        Result = TObjValue::Float(double(c.ContentLength()));
    else if (IsKeyword(Member, TKeyword::kw_contenttype))
        Result = TObjValue::String(c.ContentType());
    else if (IsKeyword(Member, TKeyword::kw_transferencoding))
        Result = TObjValue::String(c.TransferEncoding());
    else if (IsKeyword(Member, TKeyword::kw_contentencoding))
        Result = TObjValue::String(c.ContentEncoding());
    else if (IsKeyword(Member, TKeyword::kw_rcvdcount))
        Result = TObjValue::Float(double(c.RcvdCount()));
    else if (IsKeyword(Member, TKeyword::kw_sentcount))
        Result = TObjValue::Float(double(c.SentCount()));
    else if (IsKeyword(Member, TKeyword::kw_statuscode))
        Result = TObjValue::Integer(c.StatusCode());
    else if (IsKeyword(Member, TKeyword::kw_reasonphrase))
        Result = TObjValue::String(c.ReasonPhrase());
    else if (IsKeyword(Member, TKeyword::kw_dnsresult))
        Result = TObjValue::String(c.DnsResult());
    else if (IsKeyword(Member, TKeyword::kw_authorizationrequest))
        Result = TObjValue::String(c.AuthorizationRequest());
    else if (IsKeyword(Member, TKeyword::kw_docname))
        Result = TObjValue::String(c.DocName());
    else if (IsKeyword(Member, TKeyword::kw_rcvdheader))
        Result = TObjValue::String(c.RcvdHeader().join(QLatin1Char('\n')));
    else if (IsKeyword(Member, TKeyword::kw_hostname))
        Result = TObjValue::String(c.HostName());
    else if (IsKeyword(Member, TKeyword::kw_protocol))
        Result = TObjValue::String(c.Protocol());
    else if (IsKeyword(Member, TKeyword::kw_acceptranges))
        Result = TObjValue::String(c.AcceptRanges());
    else if (IsKeyword(Member, TKeyword::kw_locationchangecurcount))
        Result = TObjValue::Integer(c.LocationChangeCurCount());
    else if (IsKeyword(Member, TKeyword::kw_socksauthentication))
        Result = TObjValue::Integer(c.SocksAuthentication);
    else if (IsKeyword(Member, TKeyword::kw_modifiedsince))
        Result =
            TObjValue::String(DateTimeToStr(c.ModifiedSince.isValid() ? ToDateTime(c.ModifiedSince) : 0));
    else if (IsKeyword(Member, TKeyword::kw_rcvdstream))
        Result = TObjValue::Integer(qint32(httpHelperId(c.RcvdStream.data())));
    else if (IsKeyword(Member, TKeyword::kw_sendstream))
        Result = TObjValue::Integer(qint32(httpHelperId(c.SendStream.data())));
    else if (IsKeyword(Member, TKeyword::kw_localfilename))
        Result = TObjValue::String(helper.LocalFileName);
    else if (const HttpHelperEvent* event = httpHelperFindEvent(Member))
        Result = TObjValue::String(helper.*(event->Methode));
    else
        throw EInterRun(3);
    return true;
}

// Carries out a statement on the object: a method call or an assignment. Assignments evaluate the
// right side first, then set the client or helper, then update the member record, so an expression
// that raises changes nothing.
bool ExecHttpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_ihttp), Qt::CaseInsensitive) != 0)
        return false;
    THTTPClientHelper& helper = httpHelperOf(Obj);
    THttpCli& c = helper.HttpClient();
    // The name can be read but not assigned.
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    if (const HttpHelperMethod* method = httpHelperFind(HttpHelperMethods, Member)) {
        // Takes no value from the program's text, unlike the branches below.
        httpHelperMethod(I, Obj, *method);
    } else if (const HttpHelperText* text = httpHelperFind(HttpHelperTexts, Member)) {
        QString value;
        InterPrEvalString(I, true, false, value);
        // The client gets the full text, since it needs the password to sign in; only the record
        // below gets the shortened one.
        c.*(text->Field) = value;
        if (text->Mirrored)
            SetObjPropertyValue(Obj, Member, TObjValue::String(httpHelperWithoutPassword(value)));
    } else if (const HttpHelperNumber* number = httpHelperFind(HttpHelperNumbers, Member)) {
        const qint32 value = InterPrEvalInteger(I, true);
        // Takes effect in the client before the record is updated, and both hold the same number.
        c.*(number->Field) = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else if (const HttpHelperFlag* flag = httpHelperFind(HttpHelperFlags, Member)) {
        const bool value = InterPrEvalBool(I, true);
        c.*(flag->Field) = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Boolean(value));
    } else if (IsKeyword(Member, TKeyword::kw_socksauthentication)) {
        // Only the low 8 bits are kept: 256 becomes 0 and 300 becomes 44. The record gets the
        // value after the cut, so it matches what the client holds.
        c.SocksAuthentication = quint8(InterPrEvalInteger(I, true) & 0xFF);
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(c.SocksAuthentication));
    } else if (IsKeyword(Member, TKeyword::kw_modifiedsince)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        double value = 0;
        // Text that is no date raises before ModifiedSince is touched, so the earlier date stays
        // in force.
        if (!TryStrToDateTime(text, value))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(text));
        // Date value 0 stands for no date and becomes an invalid QDateTime; the reading side turns
        // that back into 0.
        c.ModifiedSince = value == 0 ? QDateTime() : FromDateTime(value);
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else if (IsKeyword(Member, TKeyword::kw_rcvdstream)) {
        // No member record is written for streams; reading the member gives the id of the object
        // now set. docBegin then treats this stream as the script's own and does not empty it.
        c.RcvdStream = InterPrReadStreamParam(I, true, false, false, false);
    } else if (IsKeyword(Member, TKeyword::kw_sendstream)) {
        // Handled like rcvdstream, again without a member record.
        c.SendStream = InterPrReadStreamParam(I, true, false, false, false);
    } else if (IsKeyword(Member, TKeyword::kw_localfilename)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // Kept as written. The path is resolved and the gate asked in writeLocalFile, once per
        // finished document, so a refusal shows up there and not at this assignment. An empty text
        // switches the file off.
        helper.LocalFileName = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else if (const HttpHelperEvent* event = httpHelperFindEvent(Member)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // Whether a procedure of that name exists is not checked here. The callbacks read this
        // field when they fire, so the new name counts from the next event.
        helper.*(event->Methode) = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        // Unlike an object of another type, which returned false above, an unknown member of this
        // object is an error.
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
