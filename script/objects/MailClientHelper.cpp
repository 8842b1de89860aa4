/*
 * Puts a mail client behind a script object: its callbacks become script events, its settings
 * become members a script can read and assign, and its server commands run behind checks. Reading
 * and assigning walk the same keyword tables for texts, numbers and events, so a row added there
 * works in both directions. Both answer false for an unknown member, which leaves it to the
 * caller. Message slots are kept beside the client and made on demand.
 */
#include "objects/MailClientHelper.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "net/TransferErrorCodes.h"
#include "objects/FTPClientHelper.h"
#include "objects/IdMailClient.h"
#include "objects/IdMessage.h"
#include "objects/ObjVariable.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"

#include <QPointer>

namespace korvanta {

// The callbacks are set once, but each looks up its handler text when it fires, so a script may
// assign or change a handler later. They capture this, which holds because the helper owns the
// client.
TMailClientHelper::TMailClientHelper(TInterPr* aInterPr, std::unique_ptr<TIdMailClient> Client)
    : TScriptEventHelper(aInterPr), m_client(std::move(Client)) {
    TIdMailClient& c = *m_client;
    c.OnStatus = [this](TIdStatus Status, const QString& Text) {
        RaiseScriptEvent(0, OnStatusMethode, {sender(), IdStatusName(Status), Text});
    };
    c.OnWorkBegin = [this](TIdWorkMode Mode, qint64 Expected) {
        RaiseScriptEvent(1, OnWorkBeginMethode,
                         {sender(), IdWorkModeName(Mode), FtpProgressArgument(Expected)});
    };
    c.OnWork = [this](TIdWorkMode Mode, qint64 Count) {
        RaiseScriptEvent(2, OnWorkMethode, {sender(), IdWorkModeName(Mode), FtpProgressArgument(Count)});
    };
    c.OnWorkEnd = [this](TIdWorkMode Mode) {
        RaiseScriptEvent(3, OnWorkEndMethode, {sender(), IdWorkModeName(Mode)});
    };
    c.OnDisconnected = [this] { RaiseScriptEvent(4, OnDisconnectedMethode, {sender()}); };
}

// Defined here because the header only declares TIdMailClient and TIdMessage, and unique_ptr needs
// the full types to delete them.
TMailClientHelper::~TMailClientHelper() = default;

// Scripts get the client's registry number as the event's sender, not a pointer.
qint64 TMailClientHelper::sender() const {
    return qint64(ObjectRegistry().IdOf(m_client.get()));
}

// With a last server count of 0, number 10000 is still accepted and 10001 raises. The reference
// survives later growth of the list, since the vector moves only the pointers to the messages.
TIdMessage& TMailClientHelper::GetIdMessage(int Index) {
    // Slots come into being on first use; a bound keeps a wild number from taking the memory.
    if (Index < 0 || Index > std::max(10000, lastServerCount()))
        throw EListError::OutOfBounds(Index);
    // Fills the gap too: asking an empty list for 2 makes slots 0, 1 and 2.
    while (int(IdMessageList.size()) <= Index)
        IdMessageList.push_back(std::make_unique<TIdMessage>());
    return *IdMessageList[size_t(Index)];
}

int TMailClientHelper::AddMessage() {
    IdMessageList.push_back(std::make_unique<TIdMessage>());
    return int(IdMessageList.size()) - 1;
}

// The order matters: a busy client is refused before access is asked for, and access is settled
// before Command runs. Errors other than ETransferBusy reach the caller unchanged.
void TMailClientHelper::RunCommand(TInterPr& I, TObjVariable& Obj, const std::function<void()>& Command,
                                   const QStringList& MailTo, const QString& Address) {
    if (m_client->Busy())
        throw EInterRun(107, {ObjDisplayName(Obj)});
    CheckScriptAccess(I, TScriptAccess::Network, Address.isEmpty() ? serverAddress() : Address);
    if (!MailTo.isEmpty())
        CheckScriptAccess(I, TScriptAccess::Mail, MailTo.join(QStringLiteral(", ")));
    // When the command itself reports a busy client, the script sees the same error 107 as from
    // the test at the top.
    try {
        Command();
    } catch (const ETransferBusy&) {
        throw EInterRun(107, {ObjDisplayName(Obj)});
    }
}

namespace {

// Pairs an event's keyword with the field for its handler, so reading and assigning share one
// lookup.
struct MailClientHelperEvent {
    TKeyword Keyword;
    QString TMailClientHelper::*Methode;
};
const MailClientHelperEvent MailClientHelperEvents[] = {
    {TKeyword::kw_ondisconnected, &TMailClientHelper::OnDisconnectedMethode},
    {TKeyword::kw_onstatus, &TMailClientHelper::OnStatusMethode},
    {TKeyword::kw_onwork, &TMailClientHelper::OnWorkMethode},
    {TKeyword::kw_onworkbegin, &TMailClientHelper::OnWorkBeginMethode},
    {TKeyword::kw_onworkend, &TMailClientHelper::OnWorkEndMethode},
};

// Null when Member names no event; otherwise a row of the static table, which stays valid.
const MailClientHelperEvent* mailClientHelperEvent(const QString& Member) {
    for (const MailClientHelperEvent& row : MailClientHelperEvents)
        if (IsEventMemberKeyword(Member, row.Keyword))
            return &row;
    return nullptr;
}

// Text settings; the secrets read back what was set but stay out of the member records.
struct MailClientHelperText {
    TKeyword Keyword;
    QString TIdMailClient::*Field;
    // Whether an assignment is also copied to the object's member record.
    bool Mirrored;
};
const MailClientHelperText MailClientHelperTexts[] = {
    {TKeyword::kw_host, &TIdMailClient::Host, true},
    {TKeyword::kw_username, &TIdMailClient::UserName, false},
    {TKeyword::kw_password, &TIdMailClient::Password, false},
};

struct MailClientHelperNumber {
    TKeyword Keyword;
    int TIdMailClient::*Field;
};
const MailClientHelperNumber MailClientHelperNumbers[] = {
    {TKeyword::kw_connecttimeout, &TIdMailClient::ConnectTimeout},
    {TKeyword::kw_readtimeout, &TIdMailClient::ReadTimeout},
};

// The component's line length and fold for the messages it writes.
constexpr int MailClientHelperLineLength = 76;

} // namespace

// Result is written only when the answer is true, so after false the caller can go on with its own
// members.
bool TMailClientHelper::GetCommonProperty(TInterPr&, const QString& Member, TObjValue& Result) {
    TIdMailClient& c = *m_client;
    for (const MailClientHelperText& row : MailClientHelperTexts)
        if (IsKeyword(Member, row.Keyword)) {
            Result = TObjValue::String(c.*(row.Field));
            return true;
        }
    for (const MailClientHelperNumber& row : MailClientHelperNumbers)
        if (IsKeyword(Member, row.Keyword)) {
            Result = TObjValue::Integer(c.*(row.Field));
            return true;
        }
    if (IsKeyword(Member, TKeyword::kw_name))
        Result = TObjValue::String(Name);
    else if (IsKeyword(Member, TKeyword::kw_port))
        Result = TObjValue::String(QString::number(c.Port));
    else if (IsKeyword(Member, TKeyword::kw_connected))
        Result = TObjValue::Boolean(c.Connected());
    else if (IsKeyword(Member, TKeyword::kw_capabilities))
        Result = TObjValue::String(c.Capabilities().join(QStringLiteral("\r\n")));
    else if (IsKeyword(Member, TKeyword::kw_supportstls))
        Result = TObjValue::String(supportsTls() ? QStringLiteral("1") : QStringLiteral("0"));
    else if (IsKeyword(Member, TKeyword::kw_version))
        Result = TObjValue::String(TIdMessage::Version());
    else if (IsKeyword(Member, TKeyword::kw_socket))
        Result = TObjValue::Integer(c.Socket());
    else if (IsKeyword(Member, TKeyword::kw_msglinelength))
        Result = TObjValue::Integer(MailClientHelperLineLength);
    else if (IsKeyword(Member, TKeyword::kw_msglinefold))
        Result = TObjValue::String(QString());
    else if (const MailClientHelperEvent* event = mailClientHelperEvent(Member))
        Result = TObjValue::String(this->*(event->Methode));
    else
        return false;
    return true;
}

// False comes back before any value is read from the script, so the caller can still try Member
// itself. A setting's value is evaluated first and stored after, so a failing expression leaves
// the old one in place.
bool TMailClientHelper::ExecCommonMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    TIdMailClient& c = *m_client;
    // The name can be read but not assigned.
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    for (const MailClientHelperText& row : MailClientHelperTexts)
        if (IsKeyword(Member, row.Keyword)) {
            QString value;
            InterPrEvalString(I, true, false, value);
            c.*(row.Field) = value;
            if (row.Mirrored)
                SetObjPropertyValue(Obj, Member, TObjValue::String(value));
            return true;
        }
    for (const MailClientHelperNumber& row : MailClientHelperNumbers)
        if (IsKeyword(Member, row.Keyword)) {
            const qint32 value = InterPrEvalInteger(I, true);
            c.*(row.Field) = value;
            SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
            return true;
        }
    if (IsKeyword(Member, TKeyword::kw_port)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        bool ok = false;
        const int port = text.trimmed().toInt(&ok);
        // Text that is no port from 1 to 65535 stores 0: " 587 " gives 587, while "abc", "-1" and
        // "70000" give 0.
        c.Port = ok && port > 0 && port < 65536 ? port : 0;
        SetObjPropertyValue(Obj, Member, TObjValue::String(QString::number(c.Port)));
    } else if (IsKeyword(Member, TKeyword::kw_greeting)) {
        // No member gives a reply object's number, so no number names one.
        const qint32 number = InterPrEvalInteger(I, true);
        throw EInterRun(109, {QString::number(number), QStringLiteral("Greeting")});
    } else if (const MailClientHelperEvent* event = mailClientHelperEvent(Member)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        this->*(event->Methode) = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        return false;
    }
    return true;
}

} // namespace korvanta
