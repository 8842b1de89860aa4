/*
 * Keeps the hub in a global slot and forwards each question to the callback assigned for it. An
 * empty std::function tests false, so a question asked before the hub is wired gives empty text,
 * where calling the empty function would throw std::bad_function_call.
 */
#include "model/UserFormsEventHandler.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TUserFormsEventHandler> g_userFormsEventHandler;

} // namespace

TUserFormsEventHandler& UserFormsEventHandler() {
    return g_userFormsEventHandler.Get();
}

void ResetUserFormsEventHandler() {
    g_userFormsEventHandler.Reset();
}

AnsiString TUserFormsEventHandler::GetInstitutionsID(QObject* Sender) const {
    return OnGetInstitutionsID ? OnGetInstitutionsID(Sender) : AnsiString();
}

AnsiString TUserFormsEventHandler::GetInstitutionOfID(QObject* Sender, const AnsiString& ID) const {
    return OnGetInstitutionOfID ? OnGetInstitutionOfID(Sender, ID) : AnsiString();
}

AnsiString TUserFormsEventHandler::GetUserID(QObject* Sender) const {
    return OnGetUserID ? OnGetUserID(Sender) : AnsiString();
}

AnsiString TUserFormsEventHandler::GetUserOfID(QObject* Sender, const AnsiString& ID) const {
    return OnGetUserOfID ? OnGetUserOfID(Sender, ID) : AnsiString();
}

} // namespace korvanta
