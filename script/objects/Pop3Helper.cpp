/*
 * Gives scripts a POP3 client as an object: ObjCreatePop3 puts a TPop3Helper with its own TIdPOP3
 * into the variable, GetPop3ObjProperty answers reads of a member, and ExecPop3ObjMember carries
 * out assignments and calls. Both member functions check the object's type word, fetch the helper
 * and then compare the member word branch by branch. Arguments are taken from the program text
 * first; the server command then runs as a lambda inside the helper's RunCommand. Settings such as
 * AuthType live in the client, and assigning one also records the value in the object variable.
 */
#include "objects/Pop3Helper.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "objects/IdMessage.h"
#include "objects/IdMessageObj.h"
#include "objects/IdPOP3.h"
#include "objects/ObjVariable.h"
#include "runtime/ObjectRegistry.h"

namespace korvanta {

namespace {

TPop3Helper& pop3HelperOf(TObjVariable& Obj) {
    // dynamic_cast gives null for an empty MultiPointer as well as for a helper of another class,
    // so both cases end in error 106.
    auto* helper = dynamic_cast<TPop3Helper*>(Obj.MultiPointer.get());
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

// Compares the type word without regard to case. The member functions return false on a mismatch
// before reading any program text, so the caller can still treat the member otherwise.
bool pop3HelperIsOwn(const TObjVariable& Obj) {
    return Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_ipop3), Qt::CaseInsensitive) == 0;
}

// "(n)." behind "message": the message number and the member word that follows.
int pop3HelperMessageRef(TInterPr& I, QString& Word) {
    // The reader moves along the program text, so number, dot and word must be taken in exactly
    // this order. For "(3).subject" the result is 3 and Word becomes SUBJECT.
    const int number = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    InterPrExpectDot(I);
    Word = InterPrReadUpperWord(I, kIdMessageMemberDelimiters);
    return number;
}

QString pop3HelperMessagesWord(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, kIdMessageMemberDelimiters);
}

} // namespace

// The client handed to the base class here is a TIdPOP3, and the unchecked static_cast in IdPOP3()
// relies on that.
TPop3Helper::TPop3Helper(TInterPr* aInterPr) : TMailClientHelper(aInterPr, std::make_unique<TIdPOP3>()) {}

TPop3Helper::~TPop3Helper() = default;

TIdPOP3& TPop3Helper::IdPOP3() const {
    return static_cast<TIdPOP3&>(client());
}

int TPop3Helper::lastServerCount() const {
    return IdPOP3().LastMessageCount();
}

QString TPop3Helper::serverAddress() const {
    const TIdPOP3& c = IdPOP3();
    const int port = c.Port > 0 ? c.Port : c.UseTLS == TIdPOP3::utUseImplicitTLS ? 995 : 110;
    return QStringLiteral("pop3://%1:%2").arg(c.Host).arg(port);
}

bool TPop3Helper::supportsTls() {
    return IdPOP3().SupportsTLS();
}

void ObjCreatePop3(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    auto helper = std::make_unique<TPop3Helper>(&I);
    // The name has to be set before the move, because the local pointer is empty afterwards.
    helper->Name = Obj.CaseSentitiveName;
    Obj.MultiPointer = std::move(helper);
}

// A true return means Result has been set; an unknown word raises error 3 instead. The common
// members are tried after message and messages but before the POP3 settings, and their branch is
// empty because GetCommonProperty has already filled Result.
bool GetPop3ObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                        const QString& Member) {
    if (!pop3HelperIsOwn(Obj))
        return false;
    TPop3Helper& helper = pop3HelperOf(Obj);
    TIdPOP3& c = helper.IdPOP3();
    if (IsKeyword(Member, TKeyword::kw_message)) {
        QString word;
        const int number = pop3HelperMessageRef(I, word);
        // Sizes are returned as floating point, which holds whole numbers exactly up to 2^53. The
        // raw message goes through fromLatin1, which turns each byte into the character with the
        // same code (0xE4 becomes U+00E4), so no byte is lost or decoded.
        if (IsKeyword(word, TKeyword::kw_retrievemsgsize))
            helper.RunCommand(I, Obj, [&] { Result = TObjValue::Float(double(c.RetrieveMsgSize(number))); });
        else if (IsKeyword(word, TKeyword::kw_retrieveraw))
            helper.RunCommand(
                I, Obj, [&] { Result = TObjValue::String(QString::fromLatin1(c.RetrieveRaw(number))); });
        else
            GetIdMessageProperty(I, helper.GetIdMessage(number), word, Result);
    } else if (IsKeyword(Member, TKeyword::kw_messages)) {
        const QString word = pop3HelperMessagesWord(I);
        if (!IsKeyword(word, TKeyword::kw_count))
            throw EInterRun(3, {word});
        // The count comes from CheckMessages, run as a command, and not from the number of message
        // slots the helper holds.
        helper.RunCommand(I, Obj, [&] { Result = TObjValue::Integer(c.CheckMessages()); });
    } else if (helper.GetCommonProperty(I, Member, Result)) {
    } else if (IsKeyword(Member, TKeyword::kw_retrievemailboxsize)) {
        helper.RunCommand(I, Obj, [&] { Result = TObjValue::Float(double(c.RetrieveMailBoxSize())); });
    } else if (IsKeyword(Member, TKeyword::kw_hascapa)) {
        Result = TObjValue::Boolean(!c.Capabilities().isEmpty());
    } else if (IsKeyword(Member, TKeyword::kw_authtype)) {
        Result = TObjValue::Integer(c.AuthType);
    } else if (IsKeyword(Member, TKeyword::kw_autologin)) {
        Result = TObjValue::Boolean(c.AutoLogin);
    } else if (IsKeyword(Member, TKeyword::kw_usetls)) {
        Result = TObjValue::Integer(c.UseTLS);
    } else if (IsKeyword(Member, TKeyword::kw_saslmechanisms)) {
        // Hands out the registry number of the client's own mechanism list, the same kind of
        // number that an assignment to this member expects.
        Result = TObjValue::Integer(qint32(ObjectRegistry().IdOf(&c.SASLMechanisms())));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool ExecPop3ObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!pop3HelperIsOwn(Obj))
        return false;
    TPop3Helper& helper = pop3HelperOf(Obj);
    TIdPOP3& c = helper.IdPOP3();
    if (IsKeyword(Member, TKeyword::kw_message)) {
        QString word;
        const int number = pop3HelperMessageRef(I, word);
        if (IsKeyword(word, TKeyword::kw_retrieve) || IsKeyword(word, TKeyword::kw_retrieveheader)) {
            // The slot is fetched before the command starts, so a failure to get it leaves the
            // server unasked. The lambda then fills that message in place, with the header alone
            // or with the whole message.
            TIdMessage& msg = helper.GetIdMessage(number);
            const bool header = IsKeyword(word, TKeyword::kw_retrieveheader);
            helper.RunCommand(I, Obj,
                              [&] { header ? c.RetrieveHeader(number, msg) : c.Retrieve(number, msg); });
        } else if (IsKeyword(word, TKeyword::kw_delete)) {
            // Does the same as the object's own delete member further down, which takes the number
            // as its argument.
            helper.RunCommand(I, Obj, [&] { c.Delete(number); });
        } else {
            ExecIdMessageMember(I, helper.GetIdMessage(number), word);
        }
    } else if (IsKeyword(Member, TKeyword::kw_messages)) {
        const QString word = pop3HelperMessagesWord(I);
        if (!IsKeyword(word, TKeyword::kw_clear))
            throw EInterRun(3, {word});
        // Empties the parts of the messages but keeps the slots themselves, so their numbers stay
        // valid. No server command runs.
        for (const auto& msg : helper.IdMessageList)
            msg->MessageParts.Clear();
    } else if (helper.ExecCommonMember(I, Obj, Member)) {
    } else if (IsKeyword(Member, TKeyword::kw_connect)) {
        helper.RunCommand(I, Obj, [&] { c.Connect(); });
    } else if (IsKeyword(Member, TKeyword::kw_login)) {
        helper.RunCommand(I, Obj, [&] { c.Login(); });
    } else if (IsKeyword(Member, TKeyword::kw_disconnect) || IsKeyword(Member, TKeyword::kw_quit) ||
               IsKeyword(Member, TKeyword::kw_disconnectnotifypeer)) {
        helper.RunCommand(I, Obj, [&] { c.Disconnect(); });
    } else if (IsKeyword(Member, TKeyword::kw_keepalive)) {
        helper.RunCommand(I, Obj, [&] { c.KeepAlive(); });
    } else if (IsKeyword(Member, TKeyword::kw_reset)) {
        helper.RunCommand(I, Obj, [&] { c.Reset(); });
    } else if (IsKeyword(Member, TKeyword::kw_delete)) {
        const int number = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        helper.RunCommand(I, Obj, [&] { c.Delete(number); });
    } else if (IsKeyword(Member, TKeyword::kw_checkforgracefuldisconnect)) {
        helper.RunCommand(I, Obj, [&] { c.CheckForGracefulDisconnect(); });
    } else if (IsKeyword(Member, TKeyword::kw_getinternalresponse)) {
        // libcurl reads every reply itself; there is none left to read.
    } else if (IsKeyword(Member, TKeyword::kw_authtype)) {
        // Only the low byte is kept: 257 becomes 1 and -1 becomes 255. The client and the recorded
        // property both get the reduced value.
        const qint32 value = InterPrEvalInteger(I, true) & 0xFF;
        c.AuthType = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else if (IsKeyword(Member, TKeyword::kw_autologin)) {
        c.AutoLogin = InterPrEvalBool(I, true);
        SetObjPropertyValue(Obj, Member, TObjValue::Boolean(c.AutoLogin));
    } else if (IsKeyword(Member, TKeyword::kw_usetls)) {
        c.UseTLS = InterPrEvalInteger(I, true);
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(c.UseTLS));
    } else if (IsKeyword(Member, TKeyword::kw_saslmechanisms)) {
        const qint32 number = InterPrEvalInteger(I, true);
        // A number that is unknown or belongs to an object of another class gives null here. Zero
        // and negative numbers are refused by the test below whatever the lookup found, since -1
        // would be looked up as 4294967295.
        auto* list = qobject_cast<TIdSASLList*>(ObjectRegistry().ObjectOf(std::uint32_t(number)));
        if (!list || number <= 0)
            throw EInterRun(109, {QString::number(number), QStringLiteral("SASL")});
        // Only the items are assigned. The client keeps its own list object, so the number a
        // script read from this member still refers to it.
        c.SASLMechanisms().Items = list->Items;
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
