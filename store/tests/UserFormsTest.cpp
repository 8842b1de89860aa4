/*
 * Tests how the store keeps a user form in two places, a row in UserForms and a file named after
 * the form's id, through adding, reading, updating, confirming and deleting. The fixture points
 * the global forms folder into the test's own directory and tells the store which form class to
 * create. A test fills forms with a common helper, calls the store and then checks the row by SQL,
 * the file by its bytes or by loading it, and the recorded error texts. Time comes from a clock
 * the tests move themselves, so times can be compared exactly.
 */
#include "Defines.h"
#include "StoreFixture.h"
#include "TestHelpers.h"
#include "TestKorvantaForm.h"
#include "runtime/SpeicherManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TTestKorvantaForm;

namespace {

// Two different ids of 32 hex digits, a form the store accepts, so that rows and files of two
// forms stay apart.
const char* const IdA = "0123456789ABCDEF0123456789ABCDEF";
const char* const IdB = "FEDCBA9876543210FEDCBA9876543210";

class UserFormsTest : public test::StoreFixture {
protected:
    void SetUp() override {
        // Has to run first, since the lines below use the directory and the store of the base
        // fixture.
        StoreFixture::SetUp();
        savedUserFormsFolder = UserFormsFolder;
        forms = dir.filePath(QStringLiteral("Database/UserForms"));
        // The global folder carries a trailing slash while `forms` does not, which is why fileOf()
        // adds one itself.
        UserFormsFolder = forms + QLatin1Char('/');
        QDir().mkpath(forms);
        // Lets the store create forms where the caller passes none, as in
        // UpdateUserFormConfirmation.
        store.KorvantaFormClass = TItemClass::Of<TTestKorvantaForm>();
    }
    void TearDown() override {
        // The folder is a global shared by all tests in the process; without this, later ones
        // would be pointed at this test's directory.
        UserFormsFolder = savedUserFormsFolder;
        StoreFixture::TearDown();
    }

    // Gives each property a different value, so that two mixed-up columns show in a comparison.
    // Created, Modified, DBInc and PatientInc are left out because the store supplies them.
    static void fillForm(TTestKorvantaForm& f, const char* id) {
        f.SetKorvantaID(id);
        // The umlaut makes the tests cover the conversion between AnsiString and the text in the
        // database.
        f.SetName("Überweisung");
        f.SetVersion(QStringLiteral("1.2"));
        f.SetImageIndex(3);
        f.SetPatientID("4711");
        f.SetFormID("FORM-A");
        f.SetInheritedID("INH");
        f.SetCreatorID("CRE");
        f.SetHerstellerID("HER");
        f.SetOwnerID("OWN");
        f.SetOwnerBSNR("111111100");
        f.SetOwnerLANR("999999901");
        f.SetReceivedFromID("RCV");
        f.SetKorvantaFormIDFromSender("SND");
        f.SetGroupID("GRP");
        f.SetTvSortIndex(5);
        f.SetUserColor(255);
        f.SetContent("only in the file");
    }

    // Builds the expected path without the store's help, so that UserFormFileName() can be checked
    // against it.
    QString fileOf(const char* id) const {
        return forms + QLatin1Char('/') + QLatin1String(id) + "UserForm.mfm";
    }

    QString forms;
    QString savedUserFormsFolder;
};

TEST_F(UserFormsTest, FormIsFiledWithItsRowAndFile) {
    TTestKorvantaForm form;
    fillForm(form, IdA);
    ASSERT_TRUE(store.AddUserForm(7, &form));
    EXPECT_EQ(form.DBInc(), 1);
    EXPECT_TRUE(QFileInfo::exists(fileOf(IdA)));
    // All columns are joined into one text. In SQLite joining with NULL gives NULL, so a single
    // column left unfilled spoils the whole result. The times are compared inside the statement,
    // where a true comparison yields 1, hence the "|1|1" at the end; that avoids printing a double
    // as text.
    EXPECT_EQ(
        Column(QStringLiteral(
                   "Select PatientenInc||'|'||PatientID||'|'||FormID||'|'||Version||'|'||KorvantaID||'|'||"
                   "InheritedID||'|'||CreatorID||'|'||FormName||'|'||BlobName||'|'||ImageIndex||'|'||"
                   "HerstellerID||"
                   "'|'||OwnerID||'|'||OwnerBSNR||'|'||OwnerLANR||'|'||ReceivedFromID||'|'||"
                   "KorvantaFormIDFromSender||'|'||GroupID||'|'||TvSortIndex||'|'||UserColor||'|'||(Created "
                   "= ") +
               NowLiteral() + QStringLiteral(")||'|'||(Modified = ") + NowLiteral() +
               QStringLiteral(") from UserForms")),
        QStringList{QStringLiteral("7|4711|FORM-A|1.2|") + QLatin1String(IdA) +
                    QStringLiteral("|INH|CRE|Überweisung|") + QLatin1String(IdA) +
                    QStringLiteral("UserForm.mfm|3|HER|OWN|111111100|999999901|RCV|SND|GRP|5|255|1|1")});

    // Patient number 0 and a null form are refused, and the count below shows that neither call
    // added a row.
    EXPECT_FALSE(store.AddUserForm(0, &form));
    EXPECT_FALSE(store.AddUserForm(7, nullptr));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from UserForms")), QStringList{QStringLiteral("1")});
}

// One row per form id: a second program storing the same form takes the stored row and leaves
// the stored file (the first may have changed it since).
TEST_F(UserFormsTest, ASecondFormOfTheSameIdTakesTheStoredOne) {
    TTestKorvantaForm first;
    fillForm(first, IdA);
    ASSERT_TRUE(store.AddUserForm(7, &first));
    const QByteArray file = test::ReadFileBytes(fileOf(IdA));
    TTestKorvantaForm second;
    fillForm(second, IdA);
    // Differs from the stored copy, so that a rewritten file would no longer match the bytes taken
    // above.
    second.SetContent("the other program's copy");
    // Counts as success although nothing is added: the second form just receives the number of the
    // existing row.
    ASSERT_TRUE(store.AddUserForm(7, &second));
    EXPECT_EQ(second.DBInc(), first.DBInc());
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from UserForms")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(test::ReadFileBytes(fileOf(IdA)), file);
}

TEST_F(UserFormsTest, FormsAreReadFromTheirFilesWithTheRowsValues) {
    TTestKorvantaForm a, b;
    fillForm(a, IdA);
    fillForm(b, IdB);
    ASSERT_TRUE(store.AddUserForm(7, &a));
    ASSERT_TRUE(store.AddUserForm(7, &b));
    TTestKorvantaForm other;
    fillForm(other, "11111111111111111111111111111111");
    // Filed under patient 8, so it must not appear in the list read for patient 7.
    ASSERT_TRUE(store.AddUserForm(8, &other));
    // The row wins over the file for the columns it holds; the group comes from the file.
    ASSERT_TRUE(store.SQLiteManager.ExecSql(
        QStringLiteral("Update UserForms set FormName = 'Umbenannt', GroupID = 'ROW-GROUP' where Inc = 1")));
    QFile::remove(fileOf(IdB));
    recorder.Clear();

    TStreamableCollection list(TItemClass::Of<TTestKorvantaForm>());
    // An item left from before. Reading has to empty the list first, otherwise the count below
    // would be 3 and not 2.
    list.Add();
    ASSERT_TRUE(store.ReadUserForms(7, &list));
    ASSERT_EQ(list.Count(), 2);
    const auto& first = *static_cast<TTestKorvantaForm*>(list.Items(0));
    EXPECT_EQ(first.Content(), AnsiString("only in the file"));
    EXPECT_EQ(first.Name(), AnsiString("Umbenannt"));
    EXPECT_EQ(first.GroupID(), AnsiString("GRP"));
    EXPECT_EQ(first.DBInc(), 1);
    EXPECT_EQ(first.PatientInc(), 7);
    // Exact equality works because the clock has not been moved since the form was added.
    EXPECT_EQ(first.Created(), Now());
    EXPECT_EQ(first.TvSortIndex(), 5);
    EXPECT_EQ(first.ImageIndex(), 3);
    // A form whose file is gone keeps the row's values.
    const auto& second = *static_cast<TTestKorvantaForm*>(list.Items(1));
    EXPECT_EQ(second.Content(), AnsiString());
    EXPECT_EQ(second.KorvantaID(), AnsiString(IdB));
    EXPECT_EQ(second.Name(), AnsiString("Überweisung"));
    EXPECT_EQ(second.DBInc(), 2);
    // The unreadable file is reported once, yet the call as a whole succeeded and kept the form.
    EXPECT_EQ(recorder.Texts(ptError),
              QStringList{QStringLiteral("TSQLiteAccess.ReadUserForms... Formular ") + QLatin1String(IdB) +
                          QStringLiteral("UserForm.mfm kann nicht geladen werden!")});

    // A patient without forms is no error: the call succeeds and leaves the list empty. Number 0
    // and a null list, in contrast, are refused.
    ASSERT_TRUE(store.ReadUserForms(9, &list));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(store.ReadUserForms(0, &list));
    EXPECT_FALSE(store.ReadUserForms(7, nullptr));
}

TEST_F(UserFormsTest, UpdateRewritesRowAndOptionallyTheFile) {
    TTestKorvantaForm form;
    fillForm(form, IdA);
    ASSERT_TRUE(store.AddUserForm(7, &form));
    // Kept before the clock moves on by a minute, so that an update which also renewed Created
    // would be noticed.
    const double created = Now();
    clock.Advance(60000);
    form.SetName("Neu");
    form.SetContent("changed");
    // With false just the row is rewritten, so the file loaded below still holds the old content.
    // The call with true further down writes the file too.
    ASSERT_TRUE(store.UpdateUserForm(form.DBInc(), &form, false));
    // 17 significant digits are enough to write a double as text and get exactly the same value
    // back, which the comparison with the column needs.
    EXPECT_EQ(Column(QStringLiteral("Select PatientenInc||'|'||FormName||'|'||(Created = ") +
                     QString::number(created, 'g', 17) + QStringLiteral(")||'|'||(Modified = ") +
                     NowLiteral() + QStringLiteral(") from UserForms")),
              QStringList{QStringLiteral("7|Neu|1|1")});
    TTestKorvantaForm fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(fileOf(IdA)));
    EXPECT_EQ(fromFile.Content(), AnsiString("only in the file"));

    ASSERT_TRUE(store.UpdateUserForm(form.DBInc(), &form, true));
    ASSERT_TRUE(fromFile.LoadFromFile(fileOf(IdA)));
    EXPECT_EQ(fromFile.Content(), AnsiString("changed"));
    EXPECT_FALSE(store.UpdateUserForm(0, &form, true));
    EXPECT_FALSE(store.UpdateUserForm(1, nullptr, true));
}

TEST_F(UserFormsTest, ConfirmationMarksTheFirstMatchingSendingInTheFile) {
    TTestKorvantaForm unloadable, holder;
    fillForm(unloadable, IdA);
    fillForm(holder, IdB);
    // Two sendings share "C-1", so the test can tell marking the first match from marking every
    // match.
    for (const char* confirmation : {"C-0", "C-1", "C-1"})
        static_cast<test::TTestFormTransfer*>(holder.KorvantaFormTransfers()->Add())
            ->SetConfirmationID(confirmation);
    ASSERT_TRUE(store.AddUserForm(7, &unloadable));
    ASSERT_TRUE(store.AddUserForm(7, &holder));
    // This form has the same FormID and comes first, but its file is gone. The search must step
    // over it and go on to the second form.
    QFile::remove(fileOf(IdA));
    // Moves Now() away from the time in the rows, so that the last check can tell whether a row
    // was touched.
    clock.Advance(5000);

    const QByteArray before = test::ReadFileBytes(fileOf(IdB));
    // The form is found but none of its sendings matches, so the file must not be rewritten.
    EXPECT_FALSE(store.UpdateUserFormConfirmation(QStringLiteral("FORM-A"), QStringLiteral("C-9")));
    EXPECT_EQ(test::ReadFileBytes(fileOf(IdB)), before);
    EXPECT_FALSE(store.UpdateUserFormConfirmation(QStringLiteral("FORM-B"), QStringLiteral("C-1")));
    EXPECT_FALSE(store.UpdateUserFormConfirmation(QString(), QStringLiteral("C-1")));
    EXPECT_FALSE(store.UpdateUserFormConfirmation(QStringLiteral("FORM-A"), QString()));

    // Both rows carry "FORM-A". The first has no file; in the second, sending 0 has "C-0", sending
    // 1 matches and gets the current time, and sending 2 is no longer considered and stays at 0.0.
    ASSERT_TRUE(store.UpdateUserFormConfirmation(QStringLiteral("FORM-A"), QStringLiteral("C-1")));
    TTestKorvantaForm fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(fileOf(IdB)));
    ASSERT_EQ(fromFile.KorvantaFormTransfers()->Count(), 3);
    EXPECT_EQ(fromFile.Transfer(0)->ConfirmedAt(), 0.0);
    EXPECT_EQ(fromFile.Transfer(1)->ConfirmedAt(), Now());
    EXPECT_EQ(fromFile.Transfer(2)->ConfirmedAt(), 0.0);
    // The row is not touched.
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from UserForms where Modified = ") + NowLiteral()),
              QStringList{QStringLiteral("0")});
}

TEST_F(UserFormsTest, ConfirmationThatCannotBeWrittenIsNotReportedAsDone) {
    TTestKorvantaForm holder;
    fillForm(holder, IdA);
    static_cast<test::TTestFormTransfer*>(holder.KorvantaFormTransfers()->Add())->SetConfirmationID("C-1");
    ASSERT_TRUE(store.AddUserForm(7, &holder));
    const QByteArray before = test::ReadFileBytes(fileOf(IdA));
    recorder.Clear();

    // Files are refused while the application is in error; the confirmation is then lost.
    SpeicherManager().GlobalApplicationError = true;
    // The result is kept and checked later, so that the global error flag is reset straight after
    // the call. Left set, it would also refuse files in later tests.
    const bool result = store.UpdateUserFormConfirmation(QStringLiteral("FORM-A"), QStringLiteral("C-1"));
    SpeicherManager().GlobalApplicationError = false;
    EXPECT_FALSE(result);
    EXPECT_EQ(test::ReadFileBytes(fileOf(IdA)), before);
    EXPECT_EQ(recorder.Texts(ptError),
              QStringList{QStringLiteral(
                  "TSQLiteAccess.UpdateUserFormConfirmation... Formular kann nicht gespeichert werden!")});
}

TEST_F(UserFormsTest, DeleteRemovesRowAndFileAndTheFileEvenWithoutTheDatabase) {
    TTestKorvantaForm a, b;
    fillForm(a, IdA);
    fillForm(b, IdB);
    ASSERT_TRUE(store.AddUserForm(7, &a));
    ASSERT_TRUE(store.AddUserForm(7, &b));
    // The number selects the row and the form's id selects the file, so both are needed.
    ASSERT_TRUE(store.DeleteUserForm(a.DBInc(), &a));
    EXPECT_FALSE(QFileInfo::exists(fileOf(IdA)));
    EXPECT_EQ(Column(QStringLiteral("Select Inc from UserForms")), QStringList{QStringLiteral("2")});

    store.CloseDatabase();
    // Without a database the row cannot be deleted, so the result is false, but the file is
    // removed all the same.
    EXPECT_FALSE(store.DeleteUserForm(b.DBInc(), &b));
    EXPECT_FALSE(QFileInfo::exists(fileOf(IdB)));

    recorder.Clear();
    // The file is already gone by now; deleting it again fails and is reported.
    EXPECT_FALSE(store.DeleteUserFormFile(QLatin1String(IdB)));
    EXPECT_EQ(recorder.Texts(ptError),
              QStringList{QStringLiteral("Formular-Blob kann nicht gelöscht werden!")});
}

TEST_F(UserFormsTest, OnlyNetworkIdsNameFormFiles) {
    struct Case {
        const char* id;
        bool accepted;
    };
    // Accepted are 32 hex digits in either case, or a GUID with hyphens inside braces; with
    // hyphens but no braces it is refused. Two of the cases with a slash are exactly 32 characters
    // long, so they fail on their characters and not on their length. The line feed at the end
    // guards against a pattern whose end mark also matches in front of a final line break.
    const Case cases[] = {
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcdef", true},
        {"{01234567-89AB-CDEF-0123-456789ABCDEF}", true},
        {"", false},
        {"..", false},
        {"../../x", false},
        {"/etc/passwd", false},
        {"0123456789ABCDEF0123456789ABCDE/", false},
        {"../456789ABCDEF0123456789ABCDEF0", false},
        {"0123456789ABCDEF0123456789ABCDEF0", false},
        {"0123456789ABCDEF0123456789ABCDEG", false},
        {"0123456789ABCDEF0123456789ABCDEF\n", false},
        {"01234567-89AB-CDEF-0123-456789ABCDEF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsKorvantaIDForm(QString::fromUtf8(c.id)), c.accepted);
        // A refused id yields an empty file name, which callers can take as the sign to leave the
        // disk alone.
        EXPECT_EQ(UserFormFileName(QString::fromUtf8(c.id)).isEmpty(), !c.accepted);
    }
    EXPECT_EQ(UserFormFileName(QLatin1String(IdA)), fileOf(IdA));
}

TEST_F(UserFormsTest, CraftedFormIdsTouchNothingOutsideTheFormsFolder) {
    // Where the ids below would lead if they were joined to the folder as they stand.
    const QString victim = dir.filePath(QStringLiteral("Database/xUserForm.mfm"));
    const QString absoluteVictim = dir.filePath(QStringLiteral("victimUserForm.mfm"));
    test::WriteFileBytes(victim, "keep");
    test::WriteFileBytes(absoluteVictim, "keep");
    // Joined to Database/UserForms, "../x" and "../../Database/x" would both end at
    // Database/xUserForm.mfm, and the absolute path at the second file. The empty id would give a
    // bare UserForm.mfm inside the folder.
    const QString crafted[] = {QStringLiteral("../x"), dir.filePath(QStringLiteral("victim")), QString(),
                               QStringLiteral("../../Database/x")};
    for (const QString& id : crafted) {
        SCOPED_TRACE(id.toStdString());
        TTestKorvantaForm form;
        fillForm(form, "");
        form.SetKorvantaID(AnsiString(id));
        recorder.Clear();
        EXPECT_FALSE(store.AddUserForm(7, &form));
        EXPECT_EQ(recorder.Texts(ptError),
                  QStringList{QStringLiteral(
                      "TSQLiteAccess.AddUserForm... Formular besitzt keine gültige Korvanta-ID!")});
        EXPECT_FALSE(store.UpdateUserForm(1, &form, true));
        EXPECT_FALSE(store.DeleteUserFormFile(id));
        // A row holding such an id reads, confirms and deletes without reaching the file either.
        ASSERT_TRUE(store.SQLiteManager.ExecSql(
            QStringLiteral("Insert into UserForms (PatientenInc, FormID, KorvantaID) Values (7, 'F', ?)"),
            {id}));
        TStreamableCollection list(TItemClass::Of<TTestKorvantaForm>());
        ASSERT_TRUE(store.ReadUserForms(7, &list));
        EXPECT_FALSE(store.UpdateUserFormConfirmation(QStringLiteral("F"), QStringLiteral("C")));
        // Holds in each round because the row of the round before has been deleted again.
        ASSERT_EQ(list.Count(), 1);
        // The row can be removed even though its id names no file, so such a row does not stay in
        // the table for good.
        EXPECT_TRUE(
            store.DeleteUserForm(static_cast<TTestKorvantaForm*>(list.Items(0))->DBInc(), list.Items(0)));
    }
    EXPECT_EQ(test::ReadFileBytes(victim), QByteArray("keep"));
    EXPECT_EQ(test::ReadFileBytes(absoluteVictim), QByteArray("keep"));
    // Nothing may have been created inside the folder either.
    EXPECT_EQ(QDir(forms).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from UserForms")), QStringList{QStringLiteral("0")});
}

} // namespace
