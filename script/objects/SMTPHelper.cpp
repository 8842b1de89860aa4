/*
 * Gives scripts an SMTP client as an object, with message slots that are filled first and then
 * sent by number. ObjCreateSmtp installs a TSMTPHelper, GetSmtpObjProperty serves reads, and
 * ExecSmtpObjMember serves assignments and calls. Both look at message slots first, then at the
 * common members, then at two tables of simple settings, and last at the words with code of their
 * own. Connecting, sending and disconnecting go through the helper's RunCommand, which for sending
 * also receives the recipients.
 */
#include "objects/SMTPHelper.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "objects/IdMessage.h"
#include "objects/IdMessageObj.h"
#include "objects/IdSMTP.h"
#include "objects/ObjVariable.h"

namespace korvanta {

namespace {

TSMTPHelper& smtpHelperOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TSMTPHelper*>(Obj.MultiPointer.get());
    // Reached when the variable holds no helper or one of another class.
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

bool smtpHelperIsOwn(const TObjVariable& Obj) {
    return Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_ismtp), Qt::CaseInsensitive) == 0;
}

QString smtpHelperMessagesWord(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, kIdMessageMemberDelimiters);
}

// Pairs a member word with a text field of the client through a member pointer. The read and the
// write function walk the same table, so one new row makes a setting both readable and assignable.
struct SmtpHelperText {
    TKeyword Keyword;
    QString TIdSMTP::*Field;
};
const SmtpHelperText SmtpHelperTexts[] = {
    {TKeyword::kw_mailagent, &TIdSMTP::MailAgent},
    {TKeyword::kw_heloname, &TIdSMTP::HeloName},
};

// The same pairing for settings that are true or false; it needs its own table because the member
// pointer carries the field's type.
struct SmtpHelperFlag {
    TKeyword Keyword;
    bool TIdSMTP::*Field;
};
const SmtpHelperFlag SmtpHelperFlags[] = {
    {TKeyword::kw_usehelo, &TIdSMTP::UseEhlo},
    {TKeyword::kw_pipeline, &TIdSMTP::PipeLine},
};

} // namespace

TSMTPHelper::TSMTPHelper(TInterPr* aInterPr) : TMailClientHelper(aInterPr, std::make_unique<TIdSMTP>()) {}

TSMTPHelper::~TSMTPHelper() = default;

TIdSMTP& TSMTPHelper::IdSMTP() const {
    // The cast is unchecked and holds because the constructor gives the base class a TIdSMTP.
    return static_cast<TIdSMTP&>(client());
}

QString TSMTPHelper::serverAddress() const {
    const TIdSMTP& c = IdSMTP();
    return QStringLiteral("smtp://%1:%2").arg(c.Host).arg(c.Port > 0 ? c.Port : 25);
}

bool TSMTPHelper::supportsTls() {
    // The answer depends on the capabilities the client holds at the moment of the call; while
    // that list is empty it is false.
    return IdSMTP().Capabilities().contains(QStringLiteral("STARTTLS"), Qt::CaseInsensitive);
}

void ObjCreateSmtp(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    auto helper = std::make_unique<TSMTPHelper>(&I);
    helper->Name = Obj.CaseSentitiveName;
    Obj.MultiPointer = std::move(helper);
}

bool GetSmtpObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                        const QString& Member) {
    if (!smtpHelperIsOwn(Obj))
        return false;
    TSMTPHelper& helper = smtpHelperOf(Obj);
    TIdSMTP& c = helper.IdSMTP();
    if (IsKeyword(Member, TKeyword::kw_message)) {
        // The number, the dot and the word are consumed one after the other from the program text.
        // The word is then left to the message's own member code, which sets Result.
        const int number = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        InterPrExpectDot(I);
        const QString word = InterPrReadUpperWord(I, kIdMessageMemberDelimiters);
        GetIdMessageProperty(I, helper.GetIdMessage(number), word, Result);
        return true;
    }
    // Reading count has no side effect on the server, while reading add creates a new slot and
    // yields what AddMessage returns, the number a script needs for message(n) and send(n).
    if (IsKeyword(Member, TKeyword::kw_messages)) {
        const QString word = smtpHelperMessagesWord(I);
        if (IsKeyword(word, TKeyword::kw_count))
            Result = TObjValue::Integer(helper.MessageCount());
        else if (IsKeyword(word, TKeyword::kw_add))
            Result = TObjValue::Integer(helper.AddMessage());
        else
            throw EInterRun(3, {word});
        return true;
    }
    if (helper.GetCommonProperty(I, Member, Result))
        return true;
    for (const SmtpHelperText& row : SmtpHelperTexts)
        if (IsKeyword(Member, row.Keyword)) {
            // The member pointer picks the field out of this object's client, so the loop needs no
            // branch per setting.
            Result = TObjValue::String(c.*(row.Field));
            return true;
        }
    for (const SmtpHelperFlag& row : SmtpHelperFlags)
        if (IsKeyword(Member, row.Keyword)) {
            Result = TObjValue::Boolean(c.*(row.Field));
            return true;
        }
    if (IsKeyword(Member, TKeyword::kw_authenticate))
        Result = TObjValue::Boolean(c.Authenticate());
    else if (IsKeyword(Member, TKeyword::kw_authtype))
        Result = TObjValue::Integer(c.AuthType);
    else
        throw EInterRun(3, {Member});
    return true;
}

bool ExecSmtpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!smtpHelperIsOwn(Obj))
        return false;
    TSMTPHelper& helper = smtpHelperOf(Obj);
    TIdSMTP& c = helper.IdSMTP();
    if (IsKeyword(Member, TKeyword::kw_message)) {
        const int number = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        InterPrExpectDot(I);
        const QString word = InterPrReadUpperWord(I, kIdMessageMemberDelimiters);
        ExecIdMessageMember(I, helper.GetIdMessage(number), word);
        return true;
    }
    // As a statement, add still creates a slot but its number is dropped. Clearing empties the
    // parts of the messages and leaves the slots in place, so earlier numbers remain usable.
    if (IsKeyword(Member, TKeyword::kw_messages)) {
        const QString word = smtpHelperMessagesWord(I);
        if (IsKeyword(word, TKeyword::kw_add))
            (void)helper.AddMessage();
        else if (IsKeyword(word, TKeyword::kw_clear))
            for (const auto& msg : helper.IdMessageList)
                msg->MessageParts.Clear();
        else
            throw EInterRun(3, {word});
        return true;
    }
    if (helper.ExecCommonMember(I, Obj, Member))
        return true;
    for (const SmtpHelperText& row : SmtpHelperTexts)
        if (IsKeyword(Member, row.Keyword)) {
            QString value;
            // The expression is evaluated into a local first. If that raises an error, neither the
            // client's field nor the recorded property has changed.
            InterPrEvalString(I, true, false, value);
            c.*(row.Field) = value;
            SetObjPropertyValue(Obj, Member, TObjValue::String(value));
            return true;
        }
    for (const SmtpHelperFlag& row : SmtpHelperFlags)
        if (IsKeyword(Member, row.Keyword)) {
            const bool value = InterPrEvalBool(I, true);
            c.*(row.Field) = value;
            SetObjPropertyValue(Obj, Member, TObjValue::Boolean(value));
            return true;
        }
    if (IsKeyword(Member, TKeyword::kw_send)) {
        const int number = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        TIdMessage& msg = helper.GetIdMessage(number);
        QString from;
        // The gate is asked with the bare addresses.
        QStringList recipients = TIdSMTP::Envelope(msg, &from);
        for (QString& recipient : recipients)
            recipient = recipient.mid(1, recipient.size() - 2);
        helper.RunCommand(
            I, Obj, [&] { c.Send(msg); }, recipients);
    } else if (IsKeyword(Member, TKeyword::kw_quicksend)) {
        // Each argument is read in a statement of its own because the order matters: host,
        // subject, to, from, text. Nested in one call, the reads could run in a different order
        // and take each other's text.
        const QString host = InterPrStringArgFirst(I);
        const QString subject = InterPrStringArgNext(I);
        const QString to = InterPrStringArgNext(I);
        const QString from = InterPrStringArgNext(I);
        const QString text = InterPrStringArgLast(I);
        // QuickSend is static and works from the host argument, not from this object's client. The
        // address for RunCommand is therefore built from that argument and passed explicitly.
        const QUrl server = TIdSMTP::QuickSendServer(host);
        helper.RunCommand(
            I, Obj, [&] { TIdSMTP::QuickSend(host, subject, to, from, text); }, {to},
            QStringLiteral("smtp://%1:%2").arg(server.host()).arg(server.port()));
    } else if (IsKeyword(Member, TKeyword::kw_connect) || IsKeyword(Member, TKeyword::kw_connectandgetall)) {
        // Both words do the same here: they connect.
        helper.RunCommand(I, Obj, [&] { c.Connect(); });
    } else if (IsKeyword(Member, TKeyword::kw_disconnect) || IsKeyword(Member, TKeyword::kw_quit) ||
               IsKeyword(Member, TKeyword::kw_disconnectnotifypeer)) {
        helper.RunCommand(I, Obj, [&] { c.Disconnect(); });
    } else if (IsKeyword(Member, TKeyword::kw_authtype)) {
        // Keeps the low byte only, so 258 is stored as 2, in the client and in the recorded
        // property alike.
        const qint32 value = InterPrEvalInteger(I, true) & 0xFF;
        c.AuthType = value;
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
