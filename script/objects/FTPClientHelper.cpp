/*
 * Connects the script words of an "iftp" object to the settings, commands and results of a
 * TFtpClient. Constant tables pair each word with a request kind or a member pointer, and
 * GetFtpObjProperty and ExecFtpObjMember search them one after another until a row matches.
 * Commands from both paths meet in ftpHelperCommand, which checks that the client is free, asks
 * for script access, resolves the local path and then runs or starts the request. In the other
 * direction the client's callbacks, set up in the TFTPClientHelper constructor, raise the script
 * procedures whose names the event members hold. Such a procedure may replace the object in the
 * middle of a command, so code after a run must not take the client for granted.
 */
#include "objects/FTPClientHelper.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "net/FtpClient.h"
#include "net/TransferErrorCodes.h"
#include "runtime/ObjectRegistry.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QPointer>

namespace korvanta {

namespace {

// One script word and the request it leads to. Several words may share a request: typeset,
// typebinary and typeascii all give ftpTypeSetAsync, so code that must tell them apart tests
// Keyword and not Request.
struct FtpHelperCommand {
    TKeyword Keyword;
    TFtpRequest Request;
};

// The synchronous commands in the order of the member list, each under its request kind.
constexpr FtpHelperCommand FtpHelperSyncCommands[] = {
    {TKeyword::kw_open, ftpOpenAsync},
    {TKeyword::kw_user, ftpUserAsync},
    {TKeyword::kw_pass, ftpPassAsync},
    {TKeyword::kw_acct, ftpAccountAsync},
    {TKeyword::kw_connect, ftpConnectAsync},
    {TKeyword::kw_cwd, ftpCwdAsync},
    {TKeyword::kw_pwd, ftpPwdAsync},
    {TKeyword::kw_cdup, ftpCDupAsync},
    {TKeyword::kw_typeset, ftpTypeSetAsync},
    {TKeyword::kw_typebinary, ftpTypeSetAsync},
    {TKeyword::kw_typeascii, ftpTypeSetAsync},
    {TKeyword::kw_get, ftpGetAsync},
    {TKeyword::kw_put, ftpPutAsync},
    {TKeyword::kw_restput, ftpRestPutAsync},
    {TKeyword::kw_restartput, ftpRestartPutAsync},
    {TKeyword::kw_quit, ftpQuitAsync},
    {TKeyword::kw_abort, ftpRqAbort},
    {TKeyword::kw_receive, ftpReceiveAsync},
    {TKeyword::kw_transmit, ftpTransmitAsync},
    {TKeyword::kw_append, ftpAppendAsync},
    {TKeyword::kw_appendfile, ftpAppendAsync},
    {TKeyword::kw_dir, ftpDirAsync},
    {TKeyword::kw_directory, ftpDirectoryAsync},
    {TKeyword::kw_ls, ftpLsAsync},
    {TKeyword::kw_list, ftpListAsync},
    {TKeyword::kw_mkd, ftpMkdAsync},
    {TKeyword::kw_mkdir, ftpMkdirAsync},
    {TKeyword::kw_ren, ftpRenAsync},
    {TKeyword::kw_rename, ftpRenameAsync},
    {TKeyword::kw_dele, ftpDeleAsync},
    {TKeyword::kw_delete, ftpDeleteAsync},
    {TKeyword::kw_rmd, ftpRmdAsync},
    {TKeyword::kw_rmdir, ftpRmdirAsync},
    {TKeyword::kw_syst, ftpSystAsync},
    {TKeyword::kw_system, ftpSystemAsync},
    {TKeyword::kw_size, ftpSizeAsync},
    {TKeyword::kw_filesize, ftpFileSizeAsync},
    {TKeyword::kw_quote, ftpQuoteAsync},
    {TKeyword::kw_doquote, ftpDoQuoteAsync},
    {TKeyword::kw_abortxfer, ftpAbortXferAsync},
    {TKeyword::kw_restget, ftpRestGetAsync},
    {TKeyword::kw_restartget, ftpRestartGetAsync},
    {TKeyword::kw_mlsd, ftpMlsdAsync},
    {TKeyword::kw_mlst, ftpMlstAsync},
    {TKeyword::kw_feat, ftpFeatAsync},
    {TKeyword::kw_mdtm, ftpMdtmAsync},
    {TKeyword::kw_mdtmyy, ftpMdtmyyAsync},
    {TKeyword::kw_auth, ftpAuthAsync},
    {TKeyword::kw_ccc, ftpCccAsync},
    {TKeyword::kw_prot, ftpProtAsync},
    {TKeyword::kw_pbsz, ftpPbszAsync},
    {TKeyword::kw_authenticatessl, ftpAuthAsync},
    {TKeyword::kw_mfmt, ftpMfmtAsync},
    {TKeyword::kw_md5, ftpMd5Async},
    {TKeyword::kw_modez, ftpModeZAsync},
    {TKeyword::kw_opts, ftpOptsAsync},
};

// The words that start a request without waiting. ExecFtpObjMember searches this table and
// GetFtpObjProperty does not, so these words work as statements and are not offered as values. A
// word with the prefix "exec" gives the same request as the one without it, as execgetasync and
// getasync do. The words renfromasync, rentoasync and restasync have no counterpart in the
// synchronous table.
constexpr FtpHelperCommand FtpHelperAsyncCommands[] = {
    {TKeyword::kw_openasync, ftpOpenAsync},
    {TKeyword::kw_userasync, ftpUserAsync},
    {TKeyword::kw_passasync, ftpPassAsync},
    {TKeyword::kw_acctasync, ftpAccountAsync},
    {TKeyword::kw_connectasync, ftpConnectAsync},
    {TKeyword::kw_quitasync, ftpQuitAsync},
    {TKeyword::kw_abortasync, ftpRqAbort},
    {TKeyword::kw_getasync, ftpGetAsync},
    {TKeyword::kw_execgetasync, ftpGetAsync},
    {TKeyword::kw_receiveasync, ftpReceiveAsync},
    {TKeyword::kw_putasync, ftpPutAsync},
    {TKeyword::kw_execputasync, ftpPutAsync},
    {TKeyword::kw_transmitasync, ftpTransmitAsync},
    {TKeyword::kw_appendasync, ftpAppendAsync},
    {TKeyword::kw_execappendasync, ftpAppendAsync},
    {TKeyword::kw_appendfileasync, ftpAppendAsync},
    {TKeyword::kw_execdirasync, ftpDirAsync},
    {TKeyword::kw_dirasync, ftpDirAsync},
    {TKeyword::kw_execlsasync, ftpLsAsync},
    {TKeyword::kw_lsasync, ftpLsAsync},
    {TKeyword::kw_typesetasync, ftpTypeSetAsync},
    {TKeyword::kw_typebinaryasync, ftpTypeSetAsync},
    {TKeyword::kw_typeasciiasync, ftpTypeSetAsync},
    {TKeyword::kw_pwdasync, ftpPwdAsync},
    {TKeyword::kw_cwdasync, ftpCwdAsync},
    {TKeyword::kw_cdupasync, ftpCDupAsync},
    {TKeyword::kw_directoryasync, ftpDirectoryAsync},
    {TKeyword::kw_listasync, ftpListAsync},
    {TKeyword::kw_systasync, ftpSystAsync},
    {TKeyword::kw_systemasync, ftpSystemAsync},
    {TKeyword::kw_sizeasync, ftpSizeAsync},
    {TKeyword::kw_filesizeasync, ftpFileSizeAsync},
    {TKeyword::kw_mkdasync, ftpMkdAsync},
    {TKeyword::kw_mkdirasync, ftpMkdirAsync},
    {TKeyword::kw_rmdasync, ftpRmdAsync},
    {TKeyword::kw_rmdirasync, ftpRmdirAsync},
    {TKeyword::kw_deleasync, ftpDeleAsync},
    {TKeyword::kw_deleteasync, ftpDeleteAsync},
    {TKeyword::kw_renfromasync, ftpRenFromAsync},
    {TKeyword::kw_rentoasync, ftpRenToAsync},
    {TKeyword::kw_renasync, ftpRenAsync},
    {TKeyword::kw_renameasync, ftpRenameAsync},
    {TKeyword::kw_quoteasync, ftpQuoteAsync},
    {TKeyword::kw_doquoteasync, ftpDoQuoteAsync},
    {TKeyword::kw_abortxferasync, ftpAbortXferAsync},
    {TKeyword::kw_restasync, ftpRestAsync},
    {TKeyword::kw_restgetasync, ftpRestGetAsync},
    {TKeyword::kw_restartgetasync, ftpRestartGetAsync},
    {TKeyword::kw_restputasync, ftpRestPutAsync},
    {TKeyword::kw_restartputasync, ftpRestartPutAsync},
    {TKeyword::kw_execmlsdasync, ftpMlsdAsync},
    {TKeyword::kw_mlsdasync, ftpMlsdAsync},
    {TKeyword::kw_mlstasync, ftpMlstAsync},
    {TKeyword::kw_featasync, ftpFeatAsync},
    {TKeyword::kw_mdtmasync, ftpMdtmAsync},
    {TKeyword::kw_mdtmyyasync, ftpMdtmyyAsync},
    {TKeyword::kw_authasync, ftpAuthAsync},
    {TKeyword::kw_protasync, ftpProtAsync},
    {TKeyword::kw_pbszasync, ftpPbszAsync},
    {TKeyword::kw_cccasync, ftpCccAsync},
    {TKeyword::kw_authenticatesslasync, ftpAuthAsync},
    {TKeyword::kw_mfmtasync, ftpMfmtAsync},
    {TKeyword::kw_md5async, ftpMd5Async},
    {TKeyword::kw_modezasync, ftpModeZAsync},
    {TKeyword::kw_optsasync, ftpOptsAsync},
};

// Text settings; the secrets are not copied into the member records, which scripts may save.
struct FtpHelperText {
    TKeyword Keyword;
    // A pointer to member, so that one row serves both directions: reading takes the value from
    // the client, assigning writes it there.
    QString TFtpClient::*Field;
    // True when an assignment is also copied into the variable's member record. Rows with false
    // live in the client alone; a new setting that holds a login or a password belongs with them.
    bool Mirrored;
};
constexpr FtpHelperText FtpHelperTexts[] = {
    {TKeyword::kw_hostname, &TFtpClient::HostName, true},
    {TKeyword::kw_port, &TFtpClient::Port, true},
    {TKeyword::kw_localaddr, &TFtpClient::LocalAddr, true},
    {TKeyword::kw_username, &TFtpClient::UserName, false},
    {TKeyword::kw_password, &TFtpClient::Password, false},
    {TKeyword::kw_account, &TFtpClient::Account, true},
    {TKeyword::kw_hostdirname, &TFtpClient::HostDirName, true},
    {TKeyword::kw_hostfilename, &TFtpClient::HostFileName, true},
    {TKeyword::kw_localfilename, &TFtpClient::LocalFileName, true},
    {TKeyword::kw_proxyserver, &TFtpClient::ProxyServer, true},
    {TKeyword::kw_proxyport, &TFtpClient::ProxyPort, true},
    {TKeyword::kw_socksserver, &TFtpClient::SocksServer, true},
    {TKeyword::kw_socksport, &TFtpClient::SocksPort, true},
    {TKeyword::kw_socksusercode, &TFtpClient::SocksUsercode, false},
    {TKeyword::kw_sockspassword, &TFtpClient::SocksPassword, false},
    {TKeyword::kw_newopts, &TFtpClient::NewOpts, true},
};

// Whole-number settings. Assigned values go to the client and into the member record, so a new row
// needs no further code in either direction.
struct FtpHelperNumber {
    TKeyword Keyword;
    int TFtpClient::*Field;
};
constexpr FtpHelperNumber FtpHelperNumbers[] = {
    {TKeyword::kw_timeout, &TFtpClient::Timeout},
    {TKeyword::kw_connectiontype, &TFtpClient::ConnectionType},
    {TKeyword::kw_closeendsecs, &TFtpClient::CloseEndSecs},
    {TKeyword::kw_transfermode, &TFtpClient::TransferMode},
    {TKeyword::kw_sharemode, &TFtpClient::ShareMode},
    {TKeyword::kw_displayfilemode, &TFtpClient::DisplayFileMode},
    {TKeyword::kw_dataportrangestart, &TFtpClient::DataPortRangeStart},
    {TKeyword::kw_dataportrangeend, &TFtpClient::DataPortRangeEnd},
};

// Switches, handled like the numbers but evaluated as Boolean. Binary is also changed by the
// typebinary and typeascii commands, which write it in the client without updating the member
// record.
struct FtpHelperFlag {
    TKeyword Keyword;
    bool TFtpClient::*Field;
};
constexpr FtpHelperFlag FtpHelperFlags[] = {
    {TKeyword::kw_binary, &TFtpClient::Binary},
    {TKeyword::kw_passive, &TFtpClient::Passive},
    {TKeyword::kw_displayfileflag, &TFtpClient::DisplayFileFlag},
    {TKeyword::kw_multithreaded, &TFtpClient::MultiThreaded},
};

// The event members in the order of their kinds.
struct FtpHelperEvent {
    TKeyword Keyword;
    // The field of the helper, not of the client, that holds the name of the script procedure. The
    // position of a row equals the number the constructor passes to RaiseScriptEvent, from 0 for
    // ondisplay to 10 for onreadytotransmit; keep both in step when adding an event.
    QString TFTPClientHelper::*Methode;
};
const FtpHelperEvent FtpHelperEvents[] = {
    {TKeyword::kw_ondisplay, &TFTPClientHelper::OnDisplayMethode},
    {TKeyword::kw_ondisplayfile, &TFTPClientHelper::OnDisplayFileMethode},
    {TKeyword::kw_oncommand, &TFTPClientHelper::OnCommandMethode},
    {TKeyword::kw_onerror, &TFTPClientHelper::OnErrorMethode},
    {TKeyword::kw_onresponse, &TFTPClientHelper::OnResponseMethode},
    {TKeyword::kw_onprogress, &TFTPClientHelper::OnProgressMethode},
    {TKeyword::kw_onsessionconnected, &TFTPClientHelper::OnSessionConnectedMethode},
    {TKeyword::kw_onsessionclosed, &TFTPClientHelper::OnSessionClosedMethode},
    {TKeyword::kw_onrequestdone, &TFTPClientHelper::OnRequestDoneMethode},
    {TKeyword::kw_onstatechange, &TFTPClientHelper::OnStateChangeMethode},
    {TKeyword::kw_onreadytotransmit, &TFTPClientHelper::OnReadyToTransmitMethode},
};

// Goes through the rows in order and gives the first whose keyword matches, or nullptr so that the
// caller can try the next table. The array size is deduced, so added rows are found without a
// count to maintain. The result points into a table that lasts as long as the program and is never
// owned by the caller.
template <typename Row, size_t N> const Row* ftpHelperFind(const Row (&Rows)[N], const QString& Member) {
    for (const Row& row : Rows)
        if (IsKeyword(Member, row.Keyword))
            return &row;
    return nullptr;
}

// Events need their own search because their words are compared with IsEventMemberKeyword, not
// with IsKeyword as in ftpHelperFind.
const FtpHelperEvent* ftpHelperFindEvent(const QString& Member) {
    for (const FtpHelperEvent& row : FtpHelperEvents)
        if (IsEventMemberKeyword(Member, row.Keyword))
            return &row;
    return nullptr;
}

// The helper behind a variable. The cast gives null both for an empty MultiPointer and for a
// helper of another kind, and either raises InterRun 106, so callers get a usable reference. It
// holds only as long as the variable keeps this helper.
TFTPClientHelper& ftpHelperOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TFTPClientHelper*>(Obj.MultiPointer.get());
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

// Requests whose result is written to a local file, listings included. A request kind that is not
// listed gets neither a resolved path nor the FileWrite check in ftpHelperCommand, so a new
// downloading command must be added here as well as to the command tables.
bool ftpHelperIntoFile(TFtpRequest Request) {
    switch (Request) {
    case ftpGetAsync:
    case ftpReceiveAsync:
    case ftpRestGetAsync:
    case ftpRestartGetAsync:
    case ftpDirAsync:
    case ftpDirectoryAsync:
    case ftpListAsync:
    case ftpLsAsync:
    case ftpMlsdAsync:
        return true;
    default:
        return false;
    }
}

// The counterpart for requests that read a local file. It also decides which right is asked for: a
// kind listed here needs FileRead, any other transfer with a file needs FileWrite.
bool ftpHelperFromFile(TFtpRequest Request) {
    switch (Request) {
    case ftpPutAsync:
    case ftpTransmitAsync:
    case ftpAppendAsync:
    case ftpRestPutAsync:
    case ftpRestartPutAsync:
        return true;
    default:
        return false;
    }
}

// Runs (Wait) or starts a command of the object; true when a run succeeded.
bool ftpHelperCommand(TInterPr& I, TObjVariable& Obj, const FtpHelperCommand& Command, bool Wait) {
    TFtpClient& client = ftpHelperOf(Obj).FTPClient();
    const TFtpRequest request = Command.Request;
    // Both ways of aborting must get through while another command is running, since that is when
    // they are needed. They also skip the access checks below.
    const bool aborts = request == ftpRqAbort || request == ftpAbortXferAsync;
    if (client.Busy() && !aborts)
        throw EInterRun(107, {ObjDisplayName(Obj)});
    // The three type words send the same request, so the choice has to be in Binary before the
    // request goes out. Plain typeset leaves Binary as the script set it.
    if (Command.Keyword == TKeyword::kw_typebinary || Command.Keyword == TKeyword::kw_typebinaryasync)
        client.Binary = true;
    else if (Command.Keyword == TKeyword::kw_typeascii || Command.Keyword == TKeyword::kw_typeasciiasync)
        client.Binary = false;

    // The file of a transfer, on this system; the setting keeps what the script wrote.
    const QString written = client.LocalFileName;
    // A local stream takes the place of the file in both directions, while DisplayFileFlag does so
    // only for receiving. With the flag set and no stream, a get has withFile false and asks for
    // no file access, but a put still has it true and is checked for FileRead.
    const bool withFile = !client.LocalStream && (ftpHelperFromFile(request) ||
                                                  (ftpHelperIntoFile(request) && !client.DisplayFileFlag));
    if (!aborts) {
        CheckScriptAccess(I, TScriptAccess::Network,
                          QStringLiteral("ftp://%1:%2").arg(client.HostName, client.Port));
        if (withFile)
            CheckScriptAccess(I,
                              ftpHelperFromFile(request) ? TScriptAccess::FileRead : TScriptAccess::FileWrite,
                              InterPrScriptPath(written));
    }
    if (withFile)
        client.LocalFileName = InterPrScriptPath(written);
    // Event procedures can run inside Run or Start and refill the variable, which destroys the
    // client. QPointer turns null then, so from here on the reference may be used only after
    // testing alive.
    QPointer<TFtpClient> alive(&client);
    bool ok = true;
    try {
        // Run waits and tells whether the request succeeded. After Start ok stays true, which says
        // only that nothing was thrown; the outcome comes later through onrequestdone.
        // LocalFileName is put back as soon as Start returns, so a started request cannot expect
        // to find the resolved path there later.
        if (Wait)
            ok = client.Run(request);
        else
            client.Start(request);
    } catch (const ETransferBusy&) {
        // The throw below leaves the function before the common restore, so the written name is
        // put back here first. The script sees the same InterRun 107 as from the check at the top,
        // whichever of the two noticed the running command.
        if (alive && withFile)
            client.LocalFileName = written;
        throw EInterRun(107, {ObjDisplayName(Obj)});
    }
    // The object may be gone: an event procedure refilled the variable.
    if (alive && withFile)
        client.LocalFileName = written;
    return ok;
}

} // namespace

// Counts up to 2147483647 pass unchanged. Above that the value wraps: 3000000000 becomes
// -1294967296, and 4294967301 becomes 5. The detour through unsigned types cuts off the high bits
// before the sign is read from bit 31.
qint64 FtpProgressArgument(qint64 ByteCount) {
    return qint64(qint32(quint32(quint64(ByteCount) & 0xFFFFFFFFu)));
}

// Each callback captures this and reads the procedure name when the event happens, so a name
// assigned later counts from the next event on. The helper owns the client, and FFTPClient is
// declared after the name fields, so the client is destroyed while those fields still exist.
TFTPClientHelper::TFTPClientHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr), FFTPClient(std::make_unique<TFtpClient>()) {
    TFtpClient& c = *FFTPClient;
    c.OnDisplay = [this](const QString& text) { RaiseScriptEvent(0, OnDisplayMethode, {sender(), text}); };
    c.OnDisplayFile = [this](const QString& text) {
        RaiseScriptEvent(1, OnDisplayFileMethode, {sender(), text});
    };
    c.OnCommand = [this](const QString& text) { RaiseScriptEvent(2, OnCommandMethode, {sender(), text}); };
    c.OnError = [this](const QString& text) { RaiseScriptEvent(3, OnErrorMethode, {sender(), text}); };
    c.OnResponse = [this] { RaiseScriptEvent(4, OnResponseMethode, {sender()}); };
    c.OnProgress = [this](qint64 count) {
        RaiseScriptEvent(5, OnProgressMethode, {sender(), FtpProgressArgument(count)});
    };
    // Codes are cut to their low 16 bits here and in the two other events that pass one, so a
    // script never gets a negative code: -1 arrives as 65535.
    c.OnSessionConnected = [this](int code) {
        RaiseScriptEvent(6, OnSessionConnectedMethode, {sender(), qint64(code & 0xFFFF)});
    };
    c.OnSessionClosed = [this](int code) {
        RaiseScriptEvent(7, OnSessionClosedMethode, {sender(), qint64(code & 0xFFFF)});
    };
    // The procedure gets four arguments: the sender, the request's name, its number and the code.
    // The name and the number describe the same request, so a script can test whichever it
    // prefers.
    c.OnRequestDone = [this](TFtpRequest request, int code) {
        RaiseScriptEvent(8, OnRequestDoneMethode,
                         {sender(), FtpRequestName(request), qint64(request), qint64(code & 0xFFFF)});
    };
    c.OnStateChange = [this] { RaiseScriptEvent(9, OnStateChangeMethode, {sender()}); };
    c.OnReadyToTransmit = [this] { RaiseScriptEvent(10, OnReadyToTransmitMethode, {sender()}); };
}

// Defined here and not in the header, because unique_ptr needs the complete TFtpClient to delete
// it and the header only declares that class.
TFTPClientHelper::~TFTPClientHelper() = default;

// The registered number of the client, not of the helper. The member handle is made from the same
// number, cut to 32 bits, so one procedure can serve several objects and tell them apart by
// comparing its sender with their handles.
qint64 TFTPClientHelper::sender() const {
    return qint64(ObjectRegistry().IdOf(FFTPClient.get()));
}

// The helper is finished before it is assigned, so a failure while creating it leaves the variable
// as it was. The assignment gives up the helper the variable held before; this is how a refill
// from an event procedure can end a client that is still inside a command.
void ObjCreateFtp(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    auto helper = std::make_unique<TFTPClientHelper>(&I);
    helper->Name = Obj.CaseSentitiveName;
    Obj.MultiPointer = std::move(helper);
}

// Gives false, with Result untouched, for a variable of another object type. For an "iftp" object
// it either fills Result and gives true or throws, with InterRun 3 for an unknown member. Values
// are read from the client at this moment, not from the member records.
bool GetFtpObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                       const QString& Member) {
    if (Obj.ObjectTyp != KeywordValue(TKeyword::kw_iftp))
        return false;
    TFTPClientHelper& helper = ftpHelperOf(Obj);
    TFtpClient& c = helper.FTPClient();
    if (IsKeyword(Member, TKeyword::kw_name)) {
        Result = TObjValue::String(helper.Name);
        return true;
    }
    // Reading a command's name carries it out and waits for it, so evaluating such an expression
    // has effects. Afterwards helper and c may refer to destroyed objects, because an event
    // procedure can refill the variable; nothing may touch them between this call and the return.
    if (const FtpHelperCommand* command = ftpHelperFind(FtpHelperSyncCommands, Member)) {
        Result = TObjValue::Boolean(ftpHelperCommand(I, Obj, *command, true));
        return true;
    }
    if (const FtpHelperText* text = ftpHelperFind(FtpHelperTexts, Member)) {
        Result = TObjValue::String(c.*(text->Field));
        return true;
    }
    if (const FtpHelperNumber* number = ftpHelperFind(FtpHelperNumbers, Member)) {
        Result = TObjValue::Integer(c.*(number->Field));
        return true;
    }
    if (const FtpHelperFlag* flag = ftpHelperFind(FtpHelperFlags, Member)) {
        Result = TObjValue::Boolean(c.*(flag->Field));
        return true;
    }
    // Members without a table row. Byte counts and positions are given as Float because they can
    // exceed 32 bits: 5000000000 would not fit, while a double holds whole numbers exactly up to 2
    // to the power of 53. The socket members give 0 in every case, and a file time that is not
    // valid gives an empty text. The event words are tried last and give the name of the assigned
    // procedure.
    if (IsKeyword(Member, TKeyword::kw_errormessage))
        Result = TObjValue::String(c.ErrorMessage());
    else if (IsKeyword(Member, TKeyword::kw_handle))
        Result = TObjValue::Integer(qint32(ObjectRegistry().IdOf(&c)));
    else if (IsKeyword(Member, TKeyword::kw_controlsocket) || IsKeyword(Member, TKeyword::kw_datasocket))
        Result = TObjValue::Integer(0);
    else if (IsKeyword(Member, TKeyword::kw_lastresponse))
        Result = TObjValue::String(c.LastResponse());
    else if (IsKeyword(Member, TKeyword::kw_lastmultiresponse))
        Result = TObjValue::String(c.LastMultiResponse());
    else if (IsKeyword(Member, TKeyword::kw_dnsresult))
        Result = TObjValue::String(c.DnsResult());
    else if (IsKeyword(Member, TKeyword::kw_dirresult))
        Result = TObjValue::String(c.DirResult());
    else if (IsKeyword(Member, TKeyword::kw_connected))
        Result = TObjValue::Boolean(c.Connected());
    else if (IsKeyword(Member, TKeyword::kw_statuscode))
        Result = TObjValue::Integer(c.StatusCode());
    else if (IsKeyword(Member, TKeyword::kw_state))
        Result = TObjValue::Integer(c.State());
    else if (IsKeyword(Member, TKeyword::kw_requesttype))
        Result = TObjValue::Integer(c.RequestType());
    else if (IsKeyword(Member, TKeyword::kw_mlstfacts))
        Result = TObjValue::String(c.MlstFacts());
    else if (IsKeyword(Member, TKeyword::kw_remfacts))
        Result = TObjValue::String(c.RemFacts());
    else if (IsKeyword(Member, TKeyword::kw_remfiledt))
        Result =
            TObjValue::String(c.RemFileDt().isValid() ? DateTimeToStr(ToDateTime(c.RemFileDt())) : QString());
    else if (IsKeyword(Member, TKeyword::kw_md5result))
        Result = TObjValue::String(c.Md5Result());
    else if (IsKeyword(Member, TKeyword::kw_bytecount))
        Result = TObjValue::Float(double(c.ByteCount()));
    else if (IsKeyword(Member, TKeyword::kw_sizeresult))
        Result = TObjValue::Float(double(c.SizeResult()));
    else if (IsKeyword(Member, TKeyword::kw_resumeat))
        Result = TObjValue::Float(double(c.ResumeAt));
    else if (IsKeyword(Member, TKeyword::kw_localstream))
        Result = TObjValue::Integer(qint32(ObjectRegistry().IdOf(c.LocalStream.data())));
    else if (const FtpHelperEvent* event = ftpHelperFindEvent(Member))
        Result = TObjValue::String(helper.*(event->Methode));
    else
        throw EInterRun(3);
    return true;
}

// Carries out a member used as a statement: a command, or an assignment whose value is read from
// the interpreter's current position. The assigning branches evaluate first and store afterwards,
// so an expression that throws changes neither the client nor the member record. The result is
// false only for another object type.
bool ExecFtpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_iftp), Qt::CaseInsensitive) != 0)
        return false;
    TFTPClientHelper& helper = ftpHelperOf(Obj);
    TFtpClient& c = helper.FTPClient();
    // The name is taken from the variable when the object is created and can only be read, so
    // using it as a statement raises InterRun 22.
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    // The success of the command is dropped here. A script that needs it reads the command as a
    // value, as in an if, or looks at statuscode or errormessage afterwards.
    if (const FtpHelperCommand* command = ftpHelperFind(FtpHelperSyncCommands, Member)) {
        (void)ftpHelperCommand(I, Obj, *command, true);
    } else if (const FtpHelperText* text = ftpHelperFind(FtpHelperTexts, Member)) {
        QString value;
        InterPrEvalString(I, true, false, value);
        c.*(text->Field) = value;
        // Rows that are not mirrored stop at the client, so their text does not get into the
        // records that a script may save.
        if (text->Mirrored)
            SetObjPropertyValue(Obj, Member, TObjValue::String(value));
    } else if (const FtpHelperNumber* number = ftpHelperFind(FtpHelperNumbers, Member)) {
        const qint32 value = InterPrEvalInteger(I, true);
        c.*(number->Field) = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else if (IsKeyword(Member, TKeyword::kw_resumeat)) {
        // Rounded to 32 bits and widened with the sign: -1 stays -1.
        c.ResumeAt = qint64(InterPrEvalInteger(I, true));
        // Recorded as Float to match what reading the member gives, although the assigned value
        // itself is limited to 32 bits.
        SetObjPropertyValue(Obj, Member, TObjValue::Float(double(c.ResumeAt)));
    } else if (const FtpHelperFlag* flag = ftpHelperFind(FtpHelperFlags, Member)) {
        const bool value = InterPrEvalBool(I, true);
        c.*(flag->Field) = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Boolean(value));
    } else if (const FtpHelperCommand* async = ftpHelperFind(FtpHelperAsyncCommands, Member)) {
        (void)ftpHelperCommand(I, Obj, *async, false);
    } else if (IsKeyword(Member, TKeyword::kw_localstream)) {
        // While a stream is set, ftpHelperCommand neither resolves LocalFileName nor asks for file
        // access. Unlike the settings around it, the stream is not copied into the member record;
        // reading the member gives its registered number.
        c.LocalStream = InterPrReadStreamParam(I, true, false, false, false);
    } else if (const FtpHelperEvent* event = ftpHelperFindEvent(Member)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // Only the text is stored; whether a procedure of that name exists is not checked at this
        // point.
        helper.*(event->Methode) = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
