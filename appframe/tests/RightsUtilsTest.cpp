/*
 * Exercises the model of user rights: a manager holds a list of rights and a list of roles, and
 * each role holds entries that point to a right by its ID. The tests follow this data through
 * storing and loading, change notification, look-ups, display texts and picture indices. Lists can
 * also be used without a manager, which several tests do. Pointers returned by Add() are used but
 * not deleted here.
 */
#include "RightsUtils.h"

#include "ImageManagerUtils.h"
#include "stream/TypeInfo.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace korvanta;

namespace {

// Picture indices as the image-list loader would have set them.
class RightsPictures : public testing::Test {
protected:
    // Four different numbers, so that an expected index in the test names exactly one picture. The
    // variables are global, hence the destructor puts them to -1 for tests that run afterwards.
    RightsPictures() {
        ImageIndexBulletBallGreen = 11;
        ImageIndexBulletBallRed = 12;
        ImageIndexBulletBallYellow = 13;
        ImageIndexEmpty = 14;
    }
    ~RightsPictures() override {
        ImageIndexBulletBallGreen = ImageIndexBulletBallRed = ImageIndexBulletBallYellow = ImageIndexEmpty =
            -1;
    }
};

// Keeps the order in which the properties are delivered, since the callers compare whole lists,
// and drops those not marked as published.
QStringList publishedNames(const QMetaObject* Class) {
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        if (info.Published)
            names.append(QString::fromLatin1(info.Name));
    }
    return names;
}

} // namespace

// The lists are compared with their order, so a property that is added, renamed or moved makes
// this test fail. The three item classes begin with the same nine names; the manager has a list of
// its own.
TEST(Rights, StoredPropertiesFollowTheDatabaseItemInOrder) {
    const QStringList item = {"IntegerA",   "DBInc",  "ID",        "Created",   "TimeStamp",
                              "ImageIndex", "Marked", "UserColor", "OrderIndex"};
    EXPECT_EQ(publishedNames(&TUserRight::staticMetaObject),
              item + QStringList({"Name", "Beschreibung", "RightState", "RightGroup"}));
    EXPECT_EQ(publishedNames(&TUserRoleRight::staticMetaObject),
              item + QStringList({"UserRightID", "UserRoleID", "Active"}));
    EXPECT_EQ(publishedNames(&TUserRole::staticMetaObject),
              item + QStringList({"Name", "Beschreibung", "Active", "UserRoleRights"}));
    EXPECT_EQ(publishedNames(&TRightsManager::staticMetaObject),
              QStringList({"Integer1", "UserRights", "UserRoles", "OnHasRight"}));
}

TEST(Rights, RightsAndRolesAreStoredAndReadBack) {
    TRightsManager manager;
    TUserRight* read = manager.UserRights()->Add();
    read->SetName("Lesen");
    read->SetBeschreibung("Dokumente öffnen");
    read->SetRightState(RightStateAll);
    read->SetRightGroup(RightGroupEinkaeufe);
    TUserRight* write = manager.UserRights()->Add();
    write->SetName("Schreiben");
    TUserRole* admin = manager.UserRoles()->Add();
    admin->SetName("Admin");
    // Active starts as true, so false is the value that proves the flag was really stored; the
    // same goes for the grant below.
    admin->SetActive(false);
    TUserRoleRight* grant = admin->UserRoleRights()->Add();
    // The entry keeps the ID of the right and no pointer, which is why the link can be checked
    // again after loading.
    grant->SetUserRightID(write->ID());
    grant->SetActive(false);

    TRightsManager loaded;
    ASSERT_TRUE(loaded.LoadFromString(manager.SaveToString()));
    ASSERT_EQ(loaded.UserRights()->Count(), 2);
    const TUserRight* r = loaded.UserRights()->Items(0);
    EXPECT_EQ(r->ID(), read->ID());
    EXPECT_EQ(r->Name(), AnsiString("Lesen"));
    EXPECT_EQ(r->Beschreibung(), AnsiString("Dokumente öffnen"));
    EXPECT_EQ(r->RightState(), RightStateAll);
    EXPECT_EQ(r->RightGroup(), RightGroupEinkaeufe);
    ASSERT_EQ(loaded.UserRoles()->Count(), 1);
    const TUserRole* role = loaded.UserRoles()->Items(0);
    EXPECT_EQ(role->Name(), AnsiString("Admin"));
    EXPECT_FALSE(role->Active());
    ASSERT_EQ(role->UserRoleRights()->Count(), 1);
    const TUserRoleRight* g = role->UserRoleRights()->Items(0);
    EXPECT_EQ(g->UserRightID(), write->ID());
    // The test never sets UserRoleID; Add() on the role's entry list filled it in.
    EXPECT_EQ(g->UserRoleID(), admin->ID());
    EXPECT_FALSE(g->Active());
    // Role and entry are both inactive and still count: the number tells how many roles have an
    // entry for the right, not how many grant it.
    EXPECT_EQ(loaded.UserRolesOfRigth(loaded.UserRights()->Items(1)), 1);
}

TEST(Rights, NewItemsStartWithTheirDefaultsAndUnchanged) {
    TUserRoles roles;
    TUserRole* role = roles.Add();
    EXPECT_TRUE(role->Active());
    // Filling in the defaults during Add() must not mark the item as changed.
    EXPECT_FALSE(role->Changed());
    TUserRoleRight* entry = role->UserRoleRights()->Add();
    EXPECT_TRUE(entry->Active());
    EXPECT_EQ(entry->UserRoleID(), role->ID());
    // The way up from an entry leads through its list to the role.
    EXPECT_EQ(entry->Parent()->Parent, role);
    TUserRights rights;
    const TUserRight* right = rights.Add();
    EXPECT_EQ(right->RightState(), RightStateActive);
    EXPECT_EQ(right->RightGroup(), RightGroupApplication);
    EXPECT_FALSE(right->Changed());
    EXPECT_EQ(right->Parent(), &rights);
}

TEST(Rights, ChangesBubbleUpToTheManager) {
    TRightsManager manager;
    TUserRole* role = manager.UserRoles()->Add();
    TUserRoleRight* entry = role->UserRoleRights()->Add();
    // Both flags are cleared after the items are added, so that only the SetActive below can set
    // them again. The handler is attached last and starts counting from zero.
    manager.Changed = false;
    role->SetChanged(false);
    int changes = 0;
    manager.OnChange = [&changes](QObject*) { ++changes; };
    entry->SetActive(false);
    EXPECT_TRUE(role->Changed());
    EXPECT_TRUE(manager.Changed);
    // One notification for one change, although both the role and the manager are marked.
    EXPECT_EQ(changes, 1);
    // The same value again is no change.
    entry->SetActive(false);
    EXPECT_EQ(changes, 1);
}

TEST(Rights, HasRightAsksTheHandlerAndIsFalseWithoutOne) {
    TRightsManager manager;
    EXPECT_FALSE(manager.HasRight(nullptr, "Lesen", true));
    QObject sender;
    // Answers true only if all three arguments arrive as given. The two refusals below each alter
    // one of them, first showError and then the name.
    manager.OnHasRight = [&sender](QObject* s, const AnsiString& id, bool showError) {
        return s == &sender && id == AnsiString("Lesen") && showError;
    };
    EXPECT_TRUE(manager.HasRight(&sender, "Lesen", true));
    EXPECT_FALSE(manager.HasRight(&sender, "Lesen", false));
    EXPECT_FALSE(manager.HasRight(&sender, "Schreiben", true));
}

TEST(Rights, NewRoleNamesTakeTheSmallestFreeNumber) {
    TUserRoles roles;
    EXPECT_EQ(roles.CreateNewName(nullptr), AnsiString("Benutzergruppe1"));
    roles.Add()->SetName("Benutzergruppe1");
    roles.Add()->SetName("benutzergruppe2");
    roles.Add()->SetName("Benutzergruppe4");
    // The numbers 1, 2 and 4 are taken, so 3 is the first gap. The second name blocks its number
    // despite the small initial letter, because names are compared without regard to case.
    EXPECT_EQ(roles.CreateNewName(nullptr), AnsiString("Benutzergruppe3"));
    EXPECT_EQ(roles.IndexOfName("BENUTZERGRUPPE2"), 1);
    EXPECT_EQ(roles.IndexOfName("Gast"), -1);
}

TEST(Rights, LookUpsByIDDifferInCase) {
    TUserRights rights;
    rights.Add()->SetID("ABC");
    // Rights are found by ID whatever the case, while a role's entries need the exact spelling. An
    // entry must therefore carry the ID just as the right has it.
    EXPECT_EQ(rights.IndexOfID("abc"), 0);
    TUserRoles roles;
    TUserRoleRights* entries = roles.Add()->UserRoleRights();
    entries->Add()->SetUserRightID("ABC");
    EXPECT_EQ(entries->IndexOfUserRigthID("abc"), -1);
    EXPECT_EQ(entries->IndexOfUserRigthID("ABC"), 0);
}

TEST(Rights, RolesAsText) {
    TUserRoles roles;
    for (const auto& [name, id, image] : {std::tuple{"Admin", "id1", 3}, std::tuple{"Gast", "id2", 5}}) {
        TUserRole* role = roles.Add();
        role->SetName(name);
        role->SetID(id);
        role->SetImageIndex(image);
    }
    // Each role is written as name, ID and image index, and every role ends with a semicolon, the
    // last one too.
    EXPECT_EQ(roles.UserRolesToString(), AnsiString("Admin|id1|3;Gast|id2|5;"));
    // Passing the ID of an existing role leaves the text the same.
    EXPECT_EQ(roles.UserRolesToStringCheckMode("id1"), AnsiString("Admin|id1|3;Gast|id2|5;"));
    EXPECT_EQ(TUserRoles().UserRolesToString(), AnsiString());
}

TEST(Rights, StatusTexts) {
    EXPECT_EQ(RightStateToText(RightStateActive), AnsiString("aktiv"));
    EXPECT_EQ(RightStateToText(RightStateNone), AnsiString("passiv"));
    EXPECT_EQ(RightStateToText(RightStateAll), AnsiString("alle"));
    TUserRights rights;
    TUserRight* right = rights.Add();
    // 7 matches none of the named states and leads to the fallback text.
    right->SetRightState(TRightState(7));
    EXPECT_EQ(right->DisplayStatus(), AnsiString("unbekannte Definition"));
    right->SetName("Lesen");
    EXPECT_EQ(right->DisplayString(), AnsiString("Lesen"));

    TRightsManager manager;
    TUserRole* role = manager.UserRoles()->Add();
    role->SetName("Admin");
    EXPECT_EQ(role->DisplayString(), AnsiString("Admin"));
    EXPECT_EQ(role->DisplayStatus(), AnsiString("aktiv"));
    role->SetActive(false);
    EXPECT_EQ(role->DisplayStatus(), AnsiString("passiv"));
    // The text is the number of entries: 0 before the Add() below, 1 after it.
    EXPECT_EQ(role->DisplayRechte(), AnsiString("0"));
    role->UserRoleRights()->Add()->SetUserRightID(right->ID());
    EXPECT_EQ(role->DisplayRechte(), AnsiString("1"));
    // The right belongs to the separate rights list and not to manager.UserRights(), and the entry
    // shows a question mark in place of a name.
    EXPECT_EQ(role->UserRoleRights()->Items(0)->DisplayString(), AnsiString("?"));

    // The role's entry of a right.
    EXPECT_EQ(role->DisplayUserRoleRightActive(right), AnsiString("aktiv"));
    role->SetUserRoleRightActive(right, false);
    EXPECT_EQ(role->DisplayUserRoleRightActive(right), AnsiString("passiv"));
    const TUserRight* other = rights.Add();
    // The role has no entry for this right, and setting it active doesn't create one, so the text
    // stays empty.
    role->SetUserRoleRightActive(other, true);
    EXPECT_EQ(role->DisplayUserRoleRightActive(other), AnsiString());
    EXPECT_EQ(role->DisplayUserRoleRightActive(nullptr), AnsiString());

    // A second role with an entry for the same right raises the count to 2.
    manager.UserRoles()->Add()->UserRoleRights()->Add()->SetUserRightID(right->ID());
    EXPECT_EQ(manager.DisplayUserRolesOfRigth(right), AnsiString("2"));
    EXPECT_EQ(manager.DisplayUserRolesOfRigth(other), AnsiString("0"));
}

TEST_F(RightsPictures, PicturesOfStatesAndEntries) {
    EXPECT_EQ(RightStateImageIndex(RightStateActive), 11);
    EXPECT_EQ(RightStateImageIndex(RightStateNone), 12);
    EXPECT_EQ(RightStateImageIndex(RightStateAll), 13);
    // An unknown state gives 0, which is neither the empty picture (14) nor -1.
    EXPECT_EQ(RightStateImageIndex(TRightState(7)), 0);
    EXPECT_EQ(ImageManager().GetBoolImageIndex(2), 0);

    TUserRights rights;
    TUserRight* held = rights.Add();
    const TUserRight* notHeld = rights.Add();
    EXPECT_EQ(held->GetRightStateImageIndex(), 11);
    TUserRoles roles;
    TUserRole* role = roles.Add();
    EXPECT_EQ(role->GetActiveImageIndex(), 11);
    TUserRoleRight* entry = role->UserRoleRights()->Add();
    entry->SetUserRightID(held->ID());
    entry->SetActive(false);
    EXPECT_EQ(entry->GetActiveImageIndex(), 12);
    // An inactive entry shows the red picture, a missing one the empty picture, so the two cases
    // stay distinguishable.
    EXPECT_EQ(role->GetUserRoleRightActiveImageIndex(held), 12);
    EXPECT_EQ(role->GetUserRoleRightActiveImageIndex(notHeld), 14);
    // A null right is treated like one without an entry.
    EXPECT_EQ(role->GetUserRoleRightActiveImageIndex(nullptr), 14);
}
