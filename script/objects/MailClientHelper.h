#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta {

class TIdMailClient;
class TIdMessage;
class TObjValue;

// What the "ipop3" and "ismtp" objects share: the message slots, the five events and the members
// both know. The component is the derived helper's.
class TMailClientHelper : public TScriptEventHelper {
    // First, so that it goes last: after the messages.
    std::unique_ptr<TIdMailClient> m_client;

public:
    ~TMailClientHelper() override;

    // The slot of that number, made (with the ones below it) on first use. A number below 0, or
    // above the larger of 10 000 and the server's last message count, raises EListError.
    TIdMessage& GetIdMessage(int Index);
    int MessageCount() const { return int(IdMessageList.size()); }
    // Appends an empty slot and gives its number.
    int AddMessage();

    // The component's name (the variable's, when it is a valid identifier).
    QString Name;
    QString OnDisconnectedMethode;
    QString OnStatusMethode;
    QString OnWorkMethode;
    QString OnWorkBeginMethode;
    QString OnWorkEndMethode;
    std::vector<std::unique_ptr<TIdMessage>> IdMessageList;

    // Runs a command that talks to the server: InterRun 107 while one runs, then the gate's
    // Network check for the server (Address, else the object's) and Mail for MailTo, when given,
    // before anything is sent.
    void RunCommand(TInterPr& I, TObjVariable& Obj, const std::function<void()>& Command,
                    const QStringList& MailTo = {}, const QString& Address = {});
    // The members both objects know; false when Member is none of them.
    bool GetCommonProperty(TInterPr& I, const QString& Member, TObjValue& Result);
    bool ExecCommonMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

protected:
    TMailClientHelper(TInterPr* aInterPr, std::unique_ptr<TIdMailClient> Client);
    TIdMailClient& client() const { return *m_client; }
    // The server's last message count (POP3), which may number slots beyond 10 000.
    virtual int lastServerCount() const { return 0; }
    // "pop3://host:port", "smtp://host:port", as the gate is asked.
    virtual QString serverAddress() const = 0;
    virtual bool supportsTls() = 0;

private:
    qint64 sender() const;
};

} // namespace korvanta
