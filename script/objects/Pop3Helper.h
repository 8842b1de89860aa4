#pragma once

#include "objects/MailClientHelper.h"

// The script object "ipop3" (or "pop3source"): a POP3 client whose commands block until the
// server answered, with the messages in slots numbered as on the server, from 1.
//
//   p.fillobject('ipop3')
//   p.host = 'mail.example'  p.username = 'praxis'  p.password = pw  p.usetls = 3
//   p.connect                n = p.messages.count
//   p.message(1).retrieve    s = p.message(1).subject    p.message(1).delete    p.quit
//
// Every command that talks to the server asks the gate for Network "pop3://host:port" first; a
// command while one runs (from an event procedure of the same object) raises InterRun 107.
namespace korvanta {

class TIdPOP3;
struct TObjFill;

class TPop3Helper : public TMailClientHelper {
public:
    explicit TPop3Helper(TInterPr* aInterPr);
    ~TPop3Helper() override;

    TIdPOP3& IdPOP3() const;

protected:
    int lastServerCount() const override;
    QString serverAddress() const override;
    bool supportsTls() override;
};

void ObjCreatePop3(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "ipop3" object in expressions and statements (ObjTypes.h's member contract).
bool GetPop3ObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                        const QString& Member);
bool ExecPop3ObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
