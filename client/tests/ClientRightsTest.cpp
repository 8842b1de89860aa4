// The client's answer to the rights manager: from the roles as a whole, every right without roles.
#include "ClientRights.h"

#include "RightsUtils.h"
#include "os/ShellManager.h"

#include <gtest/gtest.h>

namespace korvanta {

namespace {

// A manager with the right "FormSenderTrust" in State, held by one role, active or not, whose
// entry is active or not; without Roles no role at all.
struct TRightsCase {
    // Goes to SCOPED_TRACE, so a failed case is reported by this text.
    const char* Name;
    // When false, RoleActive and EntryActive have no effect, because the loop then builds neither
    // role nor entry.
    bool Roles;
    TRightState State;
    bool RoleActive;
    bool EntryActive;
    const char* Asked;
    bool Granted;
};

TEST(ClientRights, TheRolesDecideWhereThereAreAnyAndEveryRightIsGivenWithoutThem) {
    const TRightsCase cases[] = {
        {"no role: a right nobody defined", false, RightStateActive, true, true, "SQLiteViewer", true},
        {"no role: a passive right", false, RightStateNone, true, true, "FormSenderTrust", true},
        {"an active role holding it switched on", true, RightStateActive, true, true, "FormSenderTrust",
         true},
        {"by its name in any case", true, RightStateActive, true, true, "formsendertrust", true},
        {"an inactive role holding it", true, RightStateActive, false, true, "FormSenderTrust", false},
        {"its entry switched off", true, RightStateActive, true, false, "FormSenderTrust", false},
        {"a right given to all", true, RightStateAll, false, false, "FormSenderTrust", true},
        {"a passive right, held", true, RightStateNone, true, true, "FormSenderTrust", false},
        {"a right the lists lack", true, RightStateActive, true, true, "SQLiteViewer", false},
    };
    for (const TRightsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own manager, so no role of an earlier case can turn a "no role" case
        // into a refusal.
        TRightsManager rights;
        TUserRight* right = rights.UserRights()->Add();
        right->SetName("FormSenderTrust");
        right->SetRightState(c.State);
        if (c.Roles) {
            TUserRole* role = rights.UserRoles()->Add();
            role->SetActive(c.RoleActive);
            TUserRoleRight* entry = role->UserRoleRights()->Add();
            // The entry points to the right by ID only. A question by name therefore has to find
            // the right first: "formsendertrust" must lead to the right named "FormSenderTrust",
            // and its ID to this entry.
            entry->SetUserRightID(right->ID());
            entry->SetActive(c.EntryActive);
            // A second role without the right changes nothing.
            rights.UserRoles()->Add();
        }
        EXPECT_EQ(ClientHasRight(rights, AnsiString(c.Asked)), c.Granted);
    }
    // Found by its ID as well.
    TRightsManager rights;
    TUserRight* right = rights.UserRights()->Add();
    right->SetName("Absender vertrauen");
    TUserRole* role = rights.UserRoles()->Add();
    // Neither the right's state nor the activity of role and entry is set here, so the expected
    // grant also rests on their defaults.
    role->UserRoleRights()->Add()->SetUserRightID(right->ID());
    EXPECT_TRUE(ClientHasRight(rights, right->ID()));
}

TEST(ClientRights, TheInstalledAnswerSaysARefusalOnlyWhenAsked) {
    QStringList shown;
    const auto saved = ShellManager().OnShowMessage;
    // The handler holds a reference to the local list, so the saved one has to be back in place
    // before this test returns.
    ShellManager().OnShowMessage = [&shown](const QString& Text) { shown << Text; };
    InstallClientRights();
    // A role without entries is enough to end the grant of everything. It sits in the process-wide
    // manager, so it has to be deleted again below.
    TUserRole* role = RightsManager().UserRoles()->Add();
    EXPECT_FALSE(RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), true));
    // Comparing the whole list shows that the refusal was reported exactly once.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Ihnen fehlt das Recht \"FormSenderTrust\".")});
    RightsManager().UserRoles()->Delete(role->Index());
    EXPECT_TRUE(RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), true));
    // The manager still has no role, yet the answer turns from true to false: the grant before
    // came from the installed answer, not from the manager itself.
    RemoveClientRights();
    EXPECT_FALSE(RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), false));
    ShellManager().OnShowMessage = saved;
}

} // namespace

} // namespace korvanta
