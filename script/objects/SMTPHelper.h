#pragma once

#include "objects/MailClientHelper.h"

// The script object "ismtp" (or "smtpsource"): an SMTP client whose commands block until the
// server answered, with the messages to send in slots numbered from 0.
//
//   s.fillobject('ismtp')
//   s.host = 'mail.example'  s.username = 'praxis'  s.password = pw  s.connect
//   n = s.messages.add       s.message(n).recipients.emailaddresses = 'a@x.de'
//   s.message(n).subject = 'Befund'  s.send(n)  s.quit
//
// Every command that talks to the server asks the gate for Network "smtp://host:port" first, and
// sending also for Mail with the recipients; a command while one runs raises InterRun 107.
namespace korvanta {

class TIdSMTP;
struct TObjFill;

class TSMTPHelper : public TMailClientHelper {
public:
    explicit TSMTPHelper(TInterPr* aInterPr);
    ~TSMTPHelper() override;

    TIdSMTP& IdSMTP() const;

protected:
    QString serverAddress() const override;
    bool supportsTls() override;
};

void ObjCreateSmtp(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "ismtp" object in expressions and statements (ObjTypes.h's member contract).
bool GetSmtpObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                        const QString& Member);
bool ExecSmtpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
