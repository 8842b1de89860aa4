/*
 * Tests the tenant list together with the users, addresses and telecoms nested in it. The fixture
 * builds two tenants and then clears the change marks, so a mark seen in a test stems from a step
 * of that test. The tests follow the default tenant, look-ups by key, the texts for display and
 * selection, the way a change travels upwards, validation, and a round trip through the stream
 * form. Two plain tests need no fixture: one fixes the order of the stored properties, the other
 * asks an empty list.
 */
#include "MandantenUtils.h"

#include "OptionsUtils.h"
#include "PropertyWalk.h"
#include "ReportRecorder.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The tenant stays in the list; the returned pointer serves to set further properties.
TMandant* addMandant(TMandanten& mandanten, const char* name, const char* bsnr) {
    TMandant* mandant = mandanten.Add();
    mandant->SetInstitutionsname(name);
    mandant->SetBSNR(bsnr);
    return mandant;
}

// Returns the user so that a caller can add a property in the same expression, as SetUp does with
// the second doctor's KorvantaID.
TUser* addUser(TMandant* mandant, const char* title, const char* given, const char* family,
               const char* lanr) {
    TUser* user = mandant->Users()->Add();
    user->SetTitle(title);
    user->SetGivenName(given);
    user->SetFamilyName(family);
    user->SetLANR(lanr);
    return user;
}

// Two practices; the second has two doctors.
class MandantenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order counts: with no tenant flagged, index 0 becomes the default, and the pick
        // texts list the tenants in this order.
        first = addMandant(mandanten, "Derudi A", "111");
        second = addMandant(mandanten, "Derudi B", "222");
        second->SetKorvantaID("B0B0");
        second->SetMandantenNummer("7");
        addUser(second, "Dr.", "Anna", "Berg", "123456701");
        addUser(second, "", "Jan", "Roth", "765432101")->SetKorvantaID("AA11");
        // Comes last, because the setters and the added users above mark the tenants and the list
        // as changed.
        mandanten.Changed = false;
        first->SetChanged(false);
        second->SetChanged(false);
    }

    TMandanten mandanten;
    TMandant* first = nullptr;
    TMandant* second = nullptr;
};

} // namespace

TEST(MandantenLayout, TenantsAndUsersStoreTheirPropertiesInTheFilesOrder) {
    // The lists are compared in order, so adding, renaming or moving a stored property fails here
    // even when everything still compiles. Inherited properties come before the class's own.
    EXPECT_EQ(StoredPropertyNames(&TMandant::staticMetaObject),
              QStringList({"IntegerA", "Version", "GUID", "ID", "IntegerB", "KorvantaID", "BSNR",
                           "Institutionsname", "Strasse", "Plz", "Ort", "Telefon", "EMail", "Created",
                           "Users", "MandantenNummer", "DefaultMandant", "LANR_"}));
    // The user's own KorvantaID keeps the person's place.
    EXPECT_EQ(StoredPropertyNames(&TUser::staticMetaObject),
              QStringList({"IntegerA", "Version", "GUID", "ID", "IntegerB", "PersonType", "Title",
                           "GivenName", "FamilyName", "FormOfAddress", "Job", "Addresses", "Telecoms",
                           "Checked", "KorvantaID", "LANR"}));
}

TEST_F(MandantenTest, WithoutAFlaggedTenantTheFirstBecomesTheDefaultWithoutMarkingAChange) {
    // The default is settled by asking for it: this call flags the first tenant, and the check on
    // the next line depends on that. The marks stay clear because a mere question must not look
    // like an edit.
    EXPECT_EQ(mandanten.DefaultBSNR(), AnsiString("111"));
    EXPECT_TRUE(first->DefaultMandant());
    EXPECT_FALSE(first->Changed());
    EXPECT_FALSE(mandanten.Changed);
    EXPECT_EQ(mandanten.DisplayDefaultMandant(), AnsiString("Derudi A"));
    EXPECT_EQ(mandanten.DefaultLANR(), AnsiString()); // the first tenant has no users
}

TEST_F(MandantenTest, AFlaggedTenantIsTheDefault) {
    // The flag wins over the position: the second tenant becomes the default, and the first is not
    // flagged along the way.
    second->SetDefaultMandant(true);
    EXPECT_EQ(mandanten.DefaultMandant(), second);
    EXPECT_EQ(mandanten.DefaultKorvantaID(), AnsiString("B0B0"));
    // The default LANR is that of the default tenant's first user, here Anna Berg and not Jan
    // Roth.
    EXPECT_EQ(mandanten.DefaultLANR(), AnsiString("123456701"));
    EXPECT_FALSE(first->DefaultMandant());

    // Takes the flag from the tenants and leaves the list marked as changed, in contrast to the
    // automatic choice in the test above.
    mandanten.ClearDefaultMandants();
    EXPECT_FALSE(second->DefaultMandant());
    EXPECT_TRUE(mandanten.Changed);
}

TEST(Mandanten, WithoutTenantsEveryDefaultIsEmpty) {
    TMandanten mandanten;
    // There is no first tenant to fall back on, so the pointer is null, and the text getters must
    // cope with that and answer empty.
    EXPECT_EQ(mandanten.DefaultMandant(), nullptr);
    EXPECT_TRUE(mandanten.DefaultBSNR().isEmpty());
    EXPECT_TRUE(mandanten.DefaultLANR().isEmpty());
    EXPECT_TRUE(mandanten.DefaultKorvantaID().isEmpty());
    EXPECT_TRUE(mandanten.DisplayDefaultMandant().isEmpty());
    EXPECT_TRUE(mandanten.GetPickTvIDs().isEmpty());
}

TEST_F(MandantenTest, LookUpsIgnoreCaseAndAnswerEmptyForUnknownKeys) {
    second->SetBSNR("ABC");
    EXPECT_EQ(mandanten.MandantOfBSNR("abc"), second);
    EXPECT_EQ(mandanten.IndexOfBSNR("abc"), 1);
    EXPECT_EQ(mandanten.MandantOfKorvantaID("b0b0"), second);
    EXPECT_EQ(mandanten.BSNROfKorvantaID("b0b0"), AnsiString("ABC"));
    EXPECT_EQ(mandanten.MandantenNummerOfBSNR("Abc"), AnsiString("7"));
    EXPECT_EQ(mandanten.MandantenNummerOfKorvantaID("B0B0"), AnsiString("7"));
    // Searches the users of all tenants, so the caller need not know which practice the doctor
    // belongs to.
    EXPECT_EQ(mandanten.UserOfUserKorvantaID("aa11")->FamilyName(), AnsiString("Roth"));
    EXPECT_EQ(second->Users()->IndexOfLANR("765432101"), 1);

    // For an unknown key, pointers are null, indexes are -1 and texts are empty, so callers must
    // test a pointer before using it.
    EXPECT_EQ(mandanten.MandantOfBSNR("999"), nullptr);
    EXPECT_EQ(mandanten.IndexOfKorvantaID("none"), -1);
    EXPECT_TRUE(mandanten.BSNROfKorvantaID("none").isEmpty());
    EXPECT_TRUE(mandanten.MandantenNummerOfBSNR("999").isEmpty());
    EXPECT_EQ(mandanten.UserOfUserKorvantaID("none"), nullptr);
    // The tenant's display text falls back to the key it was asked with, "999" for "999", so
    // something readable remains; the doctor's display text has no such fallback and is empty.
    EXPECT_EQ(mandanten.DisplayMandantOfBSNR("999"), AnsiString("999"));
    EXPECT_EQ(mandanten.DisplayMandantOfKorvantaID("none"), AnsiString("none"));
    EXPECT_TRUE(mandanten.DisplayArztOfLANR("000000000").isEmpty());
}

TEST_F(MandantenTest, DisplayTexts) {
    EXPECT_EQ(mandanten.DisplayMandantOfBSNR("222"), AnsiString("Derudi B"));
    EXPECT_EQ(mandanten.DisplayArztOfLANR("123456701"), AnsiString("Dr. Anna Berg"));
    // The empty title leaves no blank in front of the given name.
    EXPECT_EQ(mandanten.DisplayArztOfLANR("765432101"), AnsiString("Jan Roth"));
    second->SetStrasse("Hauptstraße 1");
    second->SetPlz("90762");
    second->SetOrt("Fürth");
    EXPECT_EQ(second->DisplayAnschrift(), AnsiString("Hauptstraße 1, 90762 Fürth"));
}

TEST_F(MandantenTest, PickTexts) {
    // Entries are joined by semicolons with none at the end, and the parts of an entry by bars:
    // the name, then the BSNR for a tenant or the LANR for a user, then -1. An empty list gives an
    // empty text.
    EXPECT_EQ(mandanten.GetPickTvIDs(), AnsiString("Derudi A|111|-1;Derudi B|222|-1"));
    EXPECT_EQ(second->Users()->GetPickTvIDs(),
              AnsiString("Dr. Anna Berg|123456701|-1;Jan Roth|765432101|-1"));
    EXPECT_TRUE(first->Users()->GetPickTvIDs().isEmpty());
}

TEST_F(MandantenTest, AChangeOfAUserMarksItsTenantAndTheTenants) {
    TUser* user = second->Users()->Items(1);
    // The four changes start at different depths: two properties of the user itself, one it shares
    // with other persons, and one inside an address that is added first. All must reach the tenant
    // and the list.
    const struct {
        const char* name;
        void (*change)(TUser*);
    } changes[] = {
        {"LANR", [](TUser* u) { u->SetLANR("111111101"); }},
        {"KorvantaID", [](TUser* u) { u->SetKorvantaID("CC22"); }},
        {"name", [](TUser* u) { u->SetFamilyName("Rot"); }},
        {"address", [](TUser* u) { u->Addresses()->Add()->SetCity("Erlangen"); }},
    };
    for (const auto& c : changes) {
        // Both marks are reset in each round; otherwise the first change would make the later ones
        // pass as well.
        second->SetChanged(false);
        mandanten.Changed = false;
        c.change(user);
        EXPECT_TRUE(second->Changed()) << c.name;
        EXPECT_TRUE(mandanten.Changed) << c.name;
        // The mark goes up from the user to its own tenant and not across to the neighbouring one.
        EXPECT_FALSE(first->Changed()) << c.name;
    }
    // Writing the value a user holds changes nothing.
    second->SetChanged(false);
    user->SetLANR(user->LANR());
    EXPECT_FALSE(second->Changed());
}

TEST_F(MandantenTest, ValidationReportsMissingPracticeAndTenantNumbers) {
    // The options are shared by all tests, so the setting is kept here and put back at the end.
    const bool saved = Options().ImportMandantAuswerten();
    first->SetBSNR("");
    // The missing BSNR is reported in both rounds, the missing tenant number only when the option
    // asks for it. The second tenant has both and gives no cause for a message.
    for (const bool checkNumbers : {false, true}) {
        Options().SetImportMandantAuswerten(checkNumbers);
        // A recorder for each round, so a message of one can't satisfy or spoil the checks of the
        // other.
        TReportRecorder reports;
        mandanten.ValidateProperties();
        EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Mandant Derudi A besitzt keine BSNR!")));
        EXPECT_EQ(
            reports.Contains(ptError, QStringLiteral("Mandant Derudi A besitzt keine Mandanten-Nummer!")),
            checkNumbers);
        EXPECT_FALSE(reports.Contains(ptError, QStringLiteral("Derudi B")));
    }
    Options().SetImportMandantAuswerten(saved);
}

TEST_F(MandantenTest, TheStreamFormKeepsTenantsUsersAndTheirAddresses) {
    TKorvantaAddress* address = second->Users()->Items(0)->Addresses()->Add();
    address->SetStreet("Am Markt 3");
    address->Telecoms()->Add()->SetConnectionString("0911 123");
    // Gives the first tenant values that differ from a new tenant's, since a property left at its
    // default would compare equal even if it had never been stored.
    ChangeEveryProperty(*first, 1);

    // A second list, so whatever it holds after loading can only have come from the string.
    TMandanten readBack;
    ASSERT_TRUE(readBack.LoadFromString(mandanten.SaveToString()));
    ASSERT_EQ(readBack.Count(), 2);
    ExpectSameProperties(*first, *readBack.Items(0));
    ExpectSameProperties(*second, *readBack.Items(1));
    // The nested collections are followed down by hand: two users, then the first user's address,
    // then that address's telecom entry. The count is asserted first because the loop below reads
    // both items.
    ASSERT_EQ(readBack.Items(1)->Users()->Count(), 2);
    for (int i = 0; i < 2; ++i)
        ExpectSameProperties(*second->Users()->Items(i), *readBack.Items(1)->Users()->Items(i));
    const TKorvantaAddress* readAddress = readBack.Items(1)->Users()->Items(0)->Addresses()->Items(0);
    EXPECT_EQ(readAddress->Street(), AnsiString("Am Markt 3"));
    EXPECT_EQ(readAddress->Telecoms()->Items(0)->ConnectionString(), AnsiString("0911 123"));
}
