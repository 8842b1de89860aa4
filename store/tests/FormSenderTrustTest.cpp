/*
 * Checks when a form counts as received and when as trusted, and who may change the marks behind
 * that. The tests set marks with SetTrusted as pairs of owner and sender, then ask IsTrusted or,
 * through a form's OwnerID and ReceivedFromID properties, IsFormReceived and IsFormTrusted. Marks
 * live in a file, so the tests also look at that file and at several TFormSenderTrust objects that
 * read it side by side.
 */
#include "FormSenderTrust.h"

#include "DataTree.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "RightsUtils.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// A data tree with one tenant "OWN1"; the rights manager grants "FormSenderTrust" while Granted.
class FormSenderTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mandanten().Clear();
        Mandanten().Add()->SetKorvantaID("OWN1");
        RightsManager().OnHasRight = [this](QObject*, const AnsiString& Right, bool) {
            return Granted && Right == AnsiString("FormSenderTrust");
        };
    }
    void TearDown() override {
        // The handler holds this, so it must go before the fixture object does; a later rights
        // check would otherwise use a dead object.
        RightsManager().OnHasRight = nullptr;
        Mandanten().Clear();
    }

    static void setForm(QObject& Form, const char* Owner, const char* ReceivedFrom) {
        Form.setProperty("OwnerID", QString::fromLatin1(Owner));
        Form.setProperty("ReceivedFromID", QString::fromLatin1(ReceivedFrom));
    }

    TDataTree tree;
    bool Granted = true;
};

} // namespace

TEST_F(FormSenderTrustTest, TrustFollowsTheOwnersMarkOfTheSender) {
    // Marked in lower case while the cases below ask for OWN1 and SENDER2, so both identifiers are
    // matched without regard to case.
    ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, "own1", "sender2", true));
    const struct {
        const char* Owner;
        const char* ReceivedFrom;
        bool Received;
        bool Trusted;
    } cases[] = {
        {"OWN1", "", false, true},        // the practice's own form
        {"OTHER", "own1", false, true},   // from one of our tenants
        {"OWN1", "SENDER9", true, false}, // unmarked sender
        {"OWN1", "SENDER2", true, true},  // marked, in any case
        {"OWN2", "SENDER2", true, false}, // marked by another tenant only
        {"", "SENDER2", true, false},     // no owner
    };
    for (const auto& c : cases) {
        QObject form;
        setForm(form, c.Owner, c.ReceivedFrom);
        EXPECT_EQ(IsFormReceived(&form), c.Received) << c.Owner << ' ' << c.ReceivedFrom;
        EXPECT_EQ(IsFormTrusted(&form), c.Trusted) << c.Owner << ' ' << c.ReceivedFrom;
    }
    EXPECT_TRUE(IsFormTrusted(nullptr));

    // Taken back in upper case: both spellings mean the same mark, so none is left.
    ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, "OWN1", "SENDER2", false));
    QObject form;
    setForm(form, "OWN1", "SENDER2");
    EXPECT_FALSE(IsFormTrusted(&form));
}

TEST_F(FormSenderTrustTest, OnlyAUserWithTheRightChangesMarks) {
    Granted = false;
    EXPECT_FALSE(FormSenderTrust().SetTrusted(nullptr, "OWN1", "SENDER2", true));
    // A refusal must not create the file either, so this check needs a start without one.
    EXPECT_FALSE(QFile::exists(KorvantaClientManager().GetFormSenderTrustBinFile()));
    EXPECT_FALSE(FormSenderTrust().IsTrusted("OWN1", "SENDER2"));
    EXPECT_FALSE(TFormSenderTrust::MayChange(nullptr));
    Granted = true;
    EXPECT_TRUE(TFormSenderTrust::MayChange(nullptr));
    // The right is granted here, so the refusal comes from the empty owner alone.
    EXPECT_FALSE(FormSenderTrust().SetTrusted(nullptr, "", "SENDER2", true));
}

TEST_F(FormSenderTrustTest, MarksAreAPrivateFileThatOtherProcessesSee) {
    ASSERT_TRUE(FormSenderTrust().SetTrusted(nullptr, "OWN1", "SENDER2", true));
    const QString fileName = KorvantaClientManager().GetFormSenderTrustBinFile();
    EXPECT_TRUE(fileName.endsWith(QLatin1String("/Database/FormSenderTrust.Bin")));
    EXPECT_EQ(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // The service reads what the client wrote, and sees a later change.
    TFormSenderTrust service;
    EXPECT_TRUE(service.IsTrusted("OWN1", "SENDER2"));
    TFormSenderTrust client;
    // The service object has already answered once, so an answer kept from its first read would
    // miss SENDER3.
    ASSERT_TRUE(client.SetTrusted(nullptr, "OWN1", "SENDER3", true));
    EXPECT_TRUE(service.IsTrusted("OWN1", "SENDER3"));
    EXPECT_TRUE(FormSenderTrust().IsTrusted("OWN1", "SENDER3"));
}

} // namespace korvanta::test
