#pragma once

#include "text/AnsiString.h"

#include <QObject>

#include <functional>

namespace korvanta {

using TOnGetUserFormsID = std::function<AnsiString(QObject* Sender)>;
using TOnGetUserFormsNameOfID = std::function<AnsiString(QObject* Sender, const AnsiString& ID)>;

// The hub through which the user-form model asks the application for the current institution and
// user, and for their names by identifier (the value history records and shows them). The client
// wires the events at start to the form exchange, which answers from the tenants and users; each
// operation forwards to its event or, unassigned, answers empty text. Main thread only.
class TUserFormsEventHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnGetInstitutionsID OnGetInstitutionOfID OnGetUserID OnGetUserOfID")

public:
    TOnGetUserFormsID OnGetInstitutionsID;
    TOnGetUserFormsNameOfID OnGetInstitutionOfID;
    TOnGetUserFormsID OnGetUserID;
    TOnGetUserFormsNameOfID OnGetUserOfID;

    AnsiString GetInstitutionsID(QObject* Sender) const;
    AnsiString GetInstitutionOfID(QObject* Sender, const AnsiString& ID) const;
    AnsiString GetUserID(QObject* Sender) const;
    AnsiString GetUserOfID(QObject* Sender, const AnsiString& ID) const;
};

TUserFormsEventHandler& UserFormsEventHandler();
// A hub with no events assigned (tests).
void ResetUserFormsEventHandler();

} // namespace korvanta
