#pragma once

#include "text/AnsiString.h"

// Who answers the rights manager in the client (TRightsManager::OnHasRight). The client keeps no
// user login, so a right is answered from the roles ("Benutzergruppe") as a whole:
//
//   no role defined (a practice without user management)   every right is granted
//   roles defined, the right unknown or "passiv"           refused
//   the right "alle"                                        granted
//   the right "aktiv"                                       granted when an active role holds it
//                                                           switched on
//
// A right is found by its ID, else by its name without regard to case. Main thread only.
namespace korvanta {

class TRightsManager;

bool ClientHasRight(const TRightsManager& Rights, const AnsiString& RightID);

// Binds RightsManager().OnHasRight to ClientHasRight; a refused right asked with ShowError says so
// ("Ihnen fehlt das Recht ..."). Called by the client's start.
void InstallClientRights();
void RemoveClientRights();

} // namespace korvanta
