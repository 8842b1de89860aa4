// The form groups: default folders, look-up by id, full paths and the groups file.

#include "exchange/KorvantaFormGroups.h"
#include "TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Calling it twice must still leave one default folder in both lists, because the second call
// finds them filled.
TEST(KorvantaFormGroups, InitialisizeFillsOnlyEmptyLists) {
    TKorvantaFormGroupManager manager;
    manager.Initialisize();
    manager.Initialisize();
    ASSERT_EQ(manager.KorvantaFormGroups()->Count(), 1);
    ASSERT_EQ(manager.UserFormGroups()->Count(), 1);
    const TKorvantaFormGroup* installed = manager.KorvantaFormGroups()->GetItem(0);
    const TKorvantaFormGroup* patients = manager.UserFormGroups()->GetItem(0);
    for (const TKorvantaFormGroup* group : {installed, patients}) {
        EXPECT_EQ(group->Name(), AnsiString("Standardordner"));
        EXPECT_EQ(group->Description(), AnsiString("Automatisch erzeugter Ordner"));
        EXPECT_TRUE(group->Expanded());
        EXPECT_EQ(group->KorvantaID().size(), 32);
    }
    // The two default folders look alike, so their ids must tell them apart.
    EXPECT_NE(installed->KorvantaID(), patients->KorvantaID());

    TKorvantaFormGroupManager own;
    // The lists are judged separately: the one holding "Labor" is left alone, while the empty user
    // list still gets its default folder.
    own.KorvantaFormGroups()->AddComplete("Labor");
    own.Initialisize();
    ASSERT_EQ(own.KorvantaFormGroups()->Count(), 1);
    EXPECT_EQ(own.KorvantaFormGroups()->GetItem(0)->Name(), AnsiString("Labor"));
    EXPECT_EQ(own.UserFormGroups()->Count(), 1);
}

TEST(KorvantaFormGroups, LookUpByIDAndFullPath) {
    TKorvantaFormGroupManager manager;
    TKorvantaFormGroup* a = manager.KorvantaFormGroups()->AddComplete("A");
    TKorvantaFormGroup* b = a->KorvantaFormGroups()->AddComplete("B");
    TKorvantaFormGroup* c = b->KorvantaFormGroups()->AddComplete("C");
    TKorvantaFormGroup* twin = manager.KorvantaFormGroups()->AddComplete("Zwilling");
    TKorvantaFormGroup* patient = manager.UserFormGroups()->AddComplete("Patient");
    c->SetKorvantaID("ID-C");
    // Gives two groups the same id. The search must go down through A and B to C before it reaches
    // the later top-level twin, so C wins.
    twin->SetKorvantaID("ID-C");
    patient->SetKorvantaID("ID-P");
    EXPECT_EQ(manager.KorvantaFormGroupOfID("ID-C"), c);
    // Ids are compared with regard to case.
    EXPECT_EQ(manager.KorvantaFormGroupOfID("id-c"), nullptr);
    // The patient group sits in the user list, which this look-up does not search.
    EXPECT_EQ(manager.KorvantaFormGroupOfID("ID-P"), nullptr);
    EXPECT_EQ(manager.KorvantaFormGroupOfID(b->KorvantaID()), b);
    EXPECT_EQ(a->GetFullPath(), QStringLiteral("A"));
    EXPECT_EQ(b->GetFullPath(), QStringLiteral("A.B"));
    EXPECT_EQ(c->GetFullPath(), QStringLiteral("A.B.C"));

    // Clears the mark left by building the tree. A change three levels down must then reach the
    // manager.
    manager.Changed = false;
    c->SetExpanded(true);
    EXPECT_TRUE(manager.Changed);
}

TEST(KorvantaFormGroups, GoldenBytesLoadBackEqual) {
    TKorvantaFormGroupManager manager;
    TKorvantaFormGroup* lab = manager.KorvantaFormGroups()->AddComplete("Labor");
    TKorvantaFormGroup* blood = lab->KorvantaFormGroups()->AddComplete("Blutbild");
    // Fixed ids replace the generated ones, which differ between groups and would never match
    // stored bytes.
    for (auto [group, guid, id] : {std::tuple{lab, "G1", "K1"}, std::tuple{blood, "G2", "K2"}}) {
        group->SetGUID(guid);
        group->SetKorvantaID(id);
        group->SetImageIndex(4);
        group->SetImageIndexClosed(5);
    }
    lab->SetExpanded(true);
    const QByteArray golden =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("KorvantaFormGroups.hex")));
    // Compared as hex text, so a failure shows readable bytes.
    EXPECT_EQ(manager.SaveToString().bytes().toHex(' '), golden.toHex(' '));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KorvantaFormGroups.Bin"));
    ASSERT_TRUE(manager.SaveToFile(file));
    TKorvantaFormGroupManager loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    // Saving the loaded groups again must give the same bytes, so nothing that is written may be
    // lost on reading.
    EXPECT_EQ(loaded.SaveToString(), manager.SaveToString());
    // The full path needs the links from a group to its parent, so this shows that loading
    // restores them too.
    EXPECT_EQ(loaded.KorvantaFormGroupOfID("K2")->GetFullPath(), QStringLiteral("Labor.Blutbild"));
}

} // namespace
