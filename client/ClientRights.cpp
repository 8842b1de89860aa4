#include "ClientRights.h"

#include "RightsUtils.h"
#include "os/ShellManager.h"

namespace korvanta {

namespace {

const TUserRight* clientRightOf(const TRightsManager& Rights, const AnsiString& RightID) {
    const TUserRights& rights = *Rights.UserRights();
    for (int i = 0; i < rights.Count(); ++i)
        if (rights.Items(i)->ID() == RightID)
            return rights.Items(i);
    for (int i = 0; i < rights.Count(); ++i)
        if (rights.Items(i)->Name().toQString().compare(RightID.toQString(), Qt::CaseInsensitive) == 0)
            return rights.Items(i);
    return nullptr;
}

} // namespace

bool ClientHasRight(const TRightsManager& Rights, const AnsiString& RightID) {
    const TUserRoles& roles = *Rights.UserRoles();
    if (roles.Count() == 0)
        return true;
    const TUserRight* right = clientRightOf(Rights, RightID);
    if (!right)
        return false;
    switch (right->RightState()) {
    case RightStateAll:
        return true;
    case RightStateNone:
        return false;
    case RightStateActive:
        break;
    }
    for (int i = 0; i < roles.Count(); ++i) {
        const TUserRole* role = roles.Items(i);
        if (!role->Active())
            continue;
        const TUserRoleRights& held = *role->UserRoleRights();
        const int entry = held.IndexOfUserRigthID(right->ID());
        if (entry >= 0 && held.Items(entry)->Active())
            return true;
    }
    return false;
}

void InstallClientRights() {
    RightsManager().OnHasRight = [](QObject*, const AnsiString& RightID, bool ShowError) {
        const bool granted = ClientHasRight(RightsManager(), RightID);
        if (!granted && ShowError)
            ShellManager().ShowMessage(
                QStringLiteral("Ihnen fehlt das Recht \"%1\".").arg(RightID.toQString()));
        return granted;
    };
}

void RemoveClientRights() {
    RightsManager().OnHasRight = nullptr;
}

} // namespace korvanta
