// The switch file: one record 6100 with which the client asks the practice system for a patient.
#include "BDTAppManager.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferPatient.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Each test starts with a usable folder, file name and patient, then changes the one thing it is
// about. SetUp only names the folder "BDT" and does not create it, so a successful write also
// shows that the folder gets made.
class SwitchFileTest : public ::testing::Test {
protected:
    test::ScopedOptions options;
    QTemporaryDir dir;
    TTransferPatient patient;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("BDT")));
        LocalOptions().SetBDTPatientenWechselDateiname("Pataufruf.bdt");
        // The 7-bit code shows that the option's character code is applied: "ü" is "}".
        Options().SetCharCode(ccASCII7);
        patient.SetAISID("4711");
        patient.SetNachname(AnsiString::fromQString(QStringLiteral("Müller")));
        patient.SetVorname("Anna");
        patient.SetGeburtsdatum(EncodeDate(1970, 3, 5));
    }
    // The path repeats the folder and file name from SetUp; change them together.
    QByteArray written() const { return ReadFileBytes(dir.filePath("BDT/Pataufruf.bdt")); }
};

// Hand-written from the record table; 8100 counts every line of the record.
TEST_F(SwitchFileTest, SexIsWrittenOnlyForMOrW) {
    // A line's first three digits count its bytes: three for the length, four for the field id,
    // the content, and two for the line end. "4711" thus gives 4 + 9 = 13.
    const QByteArray common = "0133000"
                              "4711\r\n"
                              "0153101M}ller\r\n"
                              "0133102Anna\r\n"
                              "0173103"
                              "05031970\r\n";
    // The lines before field 3110 add up to 13 + 14 + 13 + 15 + 13 + 17 = 85 bytes, counting the
    // 8000 and 8100 lines themselves. The sex line adds 10, hence 00095 with it and 00085 without.
    const struct {
        const char* geschlecht;
        QByteArray expected;
    } rows[] = {
        {"m", "01380006100\r\n014810000095\r\n" + common +
                  "0103110"
                  "1\r\n"},
        {"Weiblich", "01380006100\r\n014810000095\r\n" + common +
                         "0103110"
                         "2\r\n"},
        {"", "01380006100\r\n014810000085\r\n" + common},
        {"divers", "01380006100\r\n014810000085\r\n" + common},
    };
    for (const auto& row : rows) {
        patient.SetGeschlecht(row.geschlecht);
        // A failed write ends the test here, since the comparison would otherwise read the file of
        // the previous row. Comparing the whole content also shows that a new record replaces the
        // old one instead of being appended.
        ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient)) << row.geschlecht;
        EXPECT_EQ(written(), row.expected) << row.geschlecht;
    }
}

// The line break becomes one space, so the name has 4 + 1 + 12 = 17 characters and its line the
// length 26. The text that looks like field 3000 stays content of field 3102.
TEST_F(SwitchFileTest, ALineBreakInANameCannotStartAnotherField) {
    patient.SetVorname("Anna\r\n0123000Fremd");
    ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient));
    EXPECT_TRUE(written().contains("0263102Anna 0123000Fremd\r\n"));
}

// An unknown birth date is no date: not the zero date "30121899".
TEST_F(SwitchFileTest, AnUnknownBirthDateLeavesTheFieldEmpty) {
    patient.SetGeburtsdatum(0);
    ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // The field is still written, with length 9 for no content. The line end in front ties the
    // match to the start of a line.
    EXPECT_TRUE(written().contains("\r\n0093103\r\n")) << written().toStdString();
}

TEST_F(SwitchFileTest, NothingIsWrittenWithoutPatientFolderOrFileName) {
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(nullptr));
    LocalOptions().SetBDTPatientenWechselVerzeichnis("");
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // A folder below a file cannot be created.
    WriteFileBytes(dir.filePath("file"), "x");
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("file/BDT")));
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // The good folder is restored first, so that the empty file name alone causes the last
    // refusal.
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("BDT")));
    LocalOptions().SetBDTPatientenWechselDateiname("");
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // This also holds when the folder was never created.
    EXPECT_TRUE(QDir(dir.filePath("BDT")).isEmpty());
}

} // namespace
