/*
 * Checks how TMemIniFile parses, looks up, edits and writes INI text. Most tests stay in memory:
 * bytes enter through SetBytes or values through the typed writers, and the readers or GetBytes
 * give the result, so exact CP1252 and CRLF output can be compared. The tests at the end use a
 * temporary folder, where the constructor loads the file and UpdateFile is the step that saves it.
 * The last one forks a child that keeps saving until it is killed, then compares the file with one
 * complete version.
 */
#include "MemIniFile.h"

#include "TestHelpers.h"
#include "text/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvanta;

namespace {

std::unique_ptr<TMemIniFile> IniOf(const QByteArray& bytes) {
    auto ini = std::make_unique<TMemIniFile>(QString());
    ini->SetBytes(bytes);
    return ini;
}

} // namespace

// A file as a Windows editor leaves it: CP1252 umlauts, comments, blanks around names and values,
// mixed-case names, a key before any section, a line without "=", mixed line ends.
TEST(MemIniFileTest, AHandWrittenWindowsFileReadsRight) {
    const QByteArray file = "ignored=before any section\r\n"
                            "; Einstellungen\r\n"
                            "[Praxis]\r\n"
                            "  Name = Dr. M\xfcller \xc4rztehaus  \r\n"
                            "Ort=K\xf6ln\n"
                            "no equals sign\r"
                            "Leer=\r\n"
                            "\r\n"
                            "  [ Fenster ]  \r\n"
                            "Links=12\r\n"
                            "LINKS=99\r\n"
                            "Formel=a=b\r\n"
                            "[praxis]\r\n"
                            "PLZ=50667\r\n";
    const auto iniOwner = IniOf(file);
    const TMemIniFile& ini = *iniOwner;
    // "[praxis]" joins the section already seen as "Praxis": names match without regard to case,
    // the first spelling stays, and PLZ therefore follows Leer in the next check.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Praxis", "Fenster"}));
    EXPECT_EQ(ini.ReadSection("PRAXIS"), QStringList({"Name", "Ort", "Leer", "PLZ"}));
    EXPECT_EQ(ini.ReadString("praxis", "name", "?"), QStringLiteral("Dr. Müller Ärztehaus"));
    EXPECT_EQ(ini.ReadString("Praxis", "ORT", "?"), QStringLiteral("Köln"));
    // The default "?" tells an empty value from a missing key: "Leer=" yields the empty text, not
    // the default.
    EXPECT_EQ(ini.ReadString("Praxis", "Leer", "?"), QString());
    EXPECT_TRUE(ini.ValueExists("Praxis", "leer"));
    EXPECT_FALSE(ini.ValueExists("Praxis", "ignored"));
    EXPECT_EQ(ini.ReadInteger("fenster", "links", 0), 12) << "the first of two equal keys wins";
    // The first "=" splits the line, so the value keeps the second one.
    EXPECT_EQ(ini.ReadString("Fenster", "Formel", "?"), QStringLiteral("a=b"));
    EXPECT_EQ(ini.ReadString("Fehlt", "X", "dflt"), QStringLiteral("dflt"));
}

TEST(MemIniFileTest, WritesSectionsAndKeysInFirstSeenOrderWithCrLf) {
    const auto iniOwner = IniOf("[B]\r\nz=1\r\ny=2\r\n[A]\r\nx=3\r\n");
    TMemIniFile& ini = *iniOwner;
    ini.WriteString("a", "New", "Grüße");
    ini.WriteInteger("b", "Z", 7);
    ini.WriteBool("C", "Flag", true);
    // Z overwrites z in place and keeps the old spelling, while New goes to the end of A. The
    // literal is split before "e" because a hex escape swallows the hex digits that follow it.
    EXPECT_EQ(ini.GetBytes(), QByteArray("[B]\r\nz=7\r\ny=2\r\n\r\n"
                                         "[A]\r\nx=3\r\nNew=Gr\xfc\xdf"
                                         "e\r\n\r\n"
                                         "[C]\r\nFlag=1\r\n\r\n"));
}

TEST(MemIniFileTest, ALineBreakInAValueCannotForgeAnotherKey) {
    TMemIniFile ini{QString()};
    ini.WriteString("S", "Search", "x\r\n[S]\r\nInjected=1");
    const auto readOwner = IniOf(ini.GetBytes());
    const TMemIniFile& read = *readOwner;
    EXPECT_FALSE(read.ValueExists("S", "Injected"));
    // CR and LF each become one blank, so a CRLF leaves two and the whole value stays on its own
    // line.
    EXPECT_EQ(read.ReadString("S", "Search", ""), QStringLiteral("x  [S]  Injected=1"));
}

TEST(MemIniFileTest, TypedValuesReadTheirTextsAndFallBackToTheDefault) {
    ScopedFormatSettings german(TFormatSettings::German());
    const auto iniOwner = IniOf("[V]\r\nInt=-42\r\nHex=$1F\r\nBad=12a\r\nBoolTwo=2\r\nBoolZero=0\r\n"
                                "Float=3,25\r\nFloatPoint=3.25\r\nDate=24.12.2023\r\nTime=13:45:10\r\n"
                                "DateTime=24.12.2023 13:45:10\r\n");
    const TMemIniFile& ini = *iniOwner;
    // Bad and Missing give the passed defaults, -1 and true; "12a" is not read as 12. Hex is 1 *
    // 16 + 15 = 31, and BoolZero shows that a stored 0 beats the default true.
    struct Row {
        const char* key;
        int integer;
        bool boolean;
    } rows[] = {
        {"Int", -42, true},   {"Hex", 31, true},      {"Bad", -1, true},
        {"BoolTwo", 2, true}, {"BoolZero", 0, false}, {"Missing", -1, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ini.ReadInteger("V", row.key, -1), row.integer) << row.key;
        EXPECT_EQ(ini.ReadBool("V", row.key, true), row.boolean) << row.key;
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "Float", 0), 3.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "FloatPoint", -1), -1) << "not the program's decimal separator";
    EXPECT_DOUBLE_EQ(ini.ReadDate("V", "Date", 0), test::D(2023, 12, 24));
    // Day zero is 1899-12-30, so a time alone is a day fraction: 13:45:10 is 49510 / 86400, about
    // 0.573.
    EXPECT_NEAR(ini.ReadTime("V", "Time", 0), test::D(1899, 12, 30, 13, 45, 10), 1e-9);
    EXPECT_NEAR(ini.ReadDateTime("V", "DateTime", 0), test::D(2023, 12, 24, 13, 45, 10), 1e-9);
    EXPECT_DOUBLE_EQ(ini.ReadDate("V", "Bad", 7), 7);
}

TEST(MemIniFileTest, TypedValuesWriteTheProgramsForms) {
    // The settings in force shape the stored text, so 1.5 is saved as "1,5" and has to be read
    // back under the same decimal separator.
    ScopedFormatSettings german(TFormatSettings::German());
    TMemIniFile ini{QString()};
    ini.WriteBool("V", "False", false);
    ini.WriteFloat("V", "Float", 1.5);
    ini.WriteDate("V", "Date", test::D(2023, 1, 2));
    ini.WriteTime("V", "Time", test::D(1899, 12, 30, 8, 5, 0));
    ini.WriteDateTime("V", "DateTime", test::D(2023, 1, 2, 8, 5, 0));
    EXPECT_EQ(ini.GetBytes(), QByteArray("[V]\r\nFalse=0\r\nFloat=1,5\r\nDate=02.01.2023\r\nTime=08:05:00\r\n"
                                         "DateTime=02.01.2023 08:05:00\r\n\r\n"));
}

TEST(MemIniFileTest, ReadsAndWritesItsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Test.Ini");
    EXPECT_TRUE(TMemIniFile(path).ReadSections().isEmpty()) << "a missing file is an empty object";
    {
        TMemIniFile ini(path);
        ini.WriteString("S", "K", "V");
        EXPECT_FALSE(QFile::exists(path)) << "nothing reaches the disk before UpdateFile";
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(test::ReadFileBytes(path), QByteArray("[S]\r\nK=V\r\n\r\n"));
    // 0x0077 covers the group and other bits of QFileDevice::Permissions; the owner's bits lie
    // above it.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, QFileDevice::Permissions()) << "readable by its owner only";
    EXPECT_EQ(TMemIniFile(dir.filePath("test.ini")).ReadString("s", "k", ""), QStringLiteral("V"))
        << "the name is found without regard to case";
}

TEST(MemIniFileTest, AFileThatCannotBeReadSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Locked.Ini");
    if (geteuid() != 0) {
        test::WriteFileBytes(path, "[S]\r\nK=V\r\n");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    } else {
        // Root reads every file; a folder of the name cannot be read as one.
        QDir().mkpath(path);
    }
    // A failed read does not throw here: the object stays empty and ReadError holds the reason.
    const TMemIniFile ini(path);
    EXPECT_FALSE(ini.ReadError().isEmpty());
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

// A writer killed at any moment leaves the old or the new file whole, never a mix or a cut.
TEST(MemIniFileTest, AWriterKilledBySigkillLeavesAWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Killed.Ini");
    // The 2000 keys share one version number, so a file mixed from two versions cannot equal a
    // result of fileOf.
    const auto fileOf = [](int version) {
        TMemIniFile ini{QString()};
        for (int key = 0; key < 2000; ++key)
            ini.WriteInteger("Section", QStringLiteral("Key%1").arg(key), version);
        return ini.GetBytes();
    };
    test::WriteFileBytes(path, fileOf(0));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test process.
    if (pid == 0) {
        ::close(fds[0]);
        TMemIniFile ini(path);
        for (int version = 1;; ++version) {
            for (int key = 0; key < 2000; ++key)
                ini.WriteInteger("Section", QStringLiteral("Key%1").arg(key), version);
            if (!ini.UpdateFile())
                ::_exit(3);
            // The byte goes out after the first finished save, so from then on the file must hold
            // version 1 or later.
            if (version == 1 && ::write(fds[1], "x", 1) != 1)
                ::_exit(4);
        }
    }
    ::close(fds[1]);
    char signal = 0;
    // With the parent's write end closed, a child that exits early makes this read return 0, and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(fds[0], &signal, 1), 1);
    ::usleep(20000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const TMemIniFile ini(path);
    const int version = ini.ReadInteger("Section", "Key0", -1);
    EXPECT_GE(version, 1);
    EXPECT_EQ(test::ReadFileBytes(path), fileOf(version));
}
