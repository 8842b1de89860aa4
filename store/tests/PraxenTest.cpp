/*
 * Checks how the store keeps practices: AddDerudi inserts a practice whose KorvantaID is new and
 * otherwise updates the row that has it. The tests fill a transfer object, store it and compare
 * the row through SQL. They cover which columns are written, when the object receives its row
 * number, and that ids are matched exactly, with the empty id being a key like others.
 */
#include "StoreFixture.h"
#include "TransferDocument.h"

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::StoreFixture;

namespace {

class PraxenTest : public StoreFixture {
protected:
    // Sets more than the table receives, so a test can also show what is left out of the row. The
    // half day in Deleted is exact in binary and comes back as 45000.5.
    static void fill(TTransferDerudi& d, const char* korvantaID, const char* name) {
        d.SetKorvantaID(korvantaID);
        d.SetKVNR("01");
        d.SetBSNR("201234500");
        d.SetLANR("123456701");
        d.SetMandantenNummer("7");
        d.SetDerudiName(name);
        d.SetDerudiTyp("Praxis");
        d.SetStrasse("Hafenstraße 3");
        d.SetPlz("24103");
        d.SetOrt("Kiel");
        d.SetLand("D");
        d.SetTelefon("0431 1234");
        d.SetEmail("praxis@example.org");
        d.SetLocal(true);
        // The one false among the four flags that row joins; Local, Favorite, Suspended and Active
        // then read 1011, and a mix-up with Favorite would show.
        d.SetFavorite(false);
        d.SetSuspended(true);
        d.SetActive(true);
        d.SetBlocked(true);
        d.SetDeleted(45000.5);
        d.SetUserColor(255);
    }
    // Concatenating a null gives null for the whole text, so an unexpected null in any column
    // fails the comparison. MandantenNummer and Flags are expected to be null and are therefore
    // shown as a dash.
    QStringList row(const char* korvantaID) {
        return Column(QStringLiteral("Select KorvantaID||'|'||KVNR||'|'||BSNR||'|'||LANR||'|'||"
                                     "ifnull(MandantenNummer,'-')||'|'||Derudiname||'|'||Derudityp||'|'||"
                                     "Strasse||'|'||Plz||'|'||Ort||'|'||Land||'|'||Telefon||'|'||Email||'|'||"
                                     "Local||Favorite||Suspended||Active||'|'||Deleted||'|'||UserColor||'|'||"
                                     "ifnull(Flags,'-') from Praxen where KorvantaID = '") +
                      QLatin1String(korvantaID) + QLatin1Char('\''));
    }
};

TEST_F(PraxenTest, NewPracticeIsInsertedWithEveryColumnAndGetsItsRowNumber) {
    TTransferDerudi derudi;
    fill(derudi, "6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "Praxis Dr. Anna Berger");
    ASSERT_TRUE(store.AddDerudi(&derudi));
    EXPECT_EQ(derudi.DBInc(), 1);
    // MandantenNummer, Blocked and Flags stay out of the row.
    EXPECT_EQ(row("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"),
              QStringList{QStringLiteral("6F1C2A90B3D84E5FA1C7D2E39B4F5A01|01|201234500|123456701|-|"
                                         "Praxis Dr. Anna Berger|Praxis|Hafenstraße 3|24103|Kiel|D|0431 1234|"
                                         "praxis@example.org|1011|45000.5|255|-")});
    // An exact comparison of times, which works only as long as the test's clock stands still
    // between storing and checking.
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Praxen where Modified = ") + NowLiteral()),
              QStringList{QStringLiteral("1")});
}

TEST_F(PraxenTest, SameListStoredTwiceUpdatesEachRowAndItsTime) {
    TTransferDerudi first;
    TTransferDerudi second;
    fill(first, "A1", "Praxis Eins");
    fill(second, "B2", "Praxis Zwei");
    ASSERT_TRUE(store.AddDerudi(&first));
    ASSERT_TRUE(store.AddDerudi(&second));
    // Without this step both rows would have the same Modified, and the last check could not tell
    // the updated one from the untouched one.
    clock.Advance(60000);
    TTransferDerudi again;
    fill(again, "B2", "Praxis Zwei, umgezogen");
    // A zero is written like other values: the stored 45000.5 becomes 0.0. AddPatient, in
    // contrast, keeps a stored birth date when it gets 0.
    again.SetDeleted(0);
    ASSERT_TRUE(store.AddDerudi(&again));
    // An update leaves the object's row number alone.
    EXPECT_EQ(again.DBInc(), 0);
    EXPECT_EQ(Column(QStringLiteral("Select Inc||' '||Derudiname||' '||Deleted from Praxen order by Inc")),
              (QStringList{QStringLiteral("1 Praxis Eins 45000.5"),
                           QStringLiteral("2 Praxis Zwei, umgezogen 0.0")}));
    EXPECT_EQ(Column(QStringLiteral("Select KorvantaID from Praxen where Modified = ") + NowLiteral()),
              QStringList{QStringLiteral("B2")});
}

TEST_F(PraxenTest, LookUpIsExactAndAnEmptyIdIsOneRow) {
    TTransferDerudi empty;
    fill(empty, "", "Ohne Kennung");
    ASSERT_TRUE(store.AddDerudi(&empty));
    TTransferDerudi laterEmpty;
    fill(laterEmpty, "", "Wieder ohne Kennung");
    // The second practice without an id updates the row of the first, so four calls leave three
    // rows.
    ASSERT_TRUE(store.AddDerudi(&laterEmpty));
    TTransferDerudi lower;
    fill(lower, "a1", "klein");
    TTransferDerudi upper;
    fill(upper, "A1", "GROSS");
    ASSERT_TRUE(store.AddDerudi(&lower));
    // a1 and A1 differ only in letter case and must remain two practices.
    ASSERT_TRUE(store.AddDerudi(&upper));
    EXPECT_EQ(Column(QStringLiteral("Select KorvantaID||'='||Derudiname from Praxen order by Inc")),
              (QStringList{QStringLiteral("=Wieder ohne Kennung"), QStringLiteral("a1=klein"),
                           QStringLiteral("A1=GROSS")}));
    EXPECT_FALSE(store.AddDerudi(nullptr));

    // The object has its row number because it was inserted; after an update it would not have
    // been set.
    EXPECT_EQ(store.GetParticipantIDOverInc(upper.DBInc()), QStringLiteral("A1"));
    EXPECT_EQ(store.GetParticipantIDOverInc(upper.DBInc() + 100), QString());
}

} // namespace
