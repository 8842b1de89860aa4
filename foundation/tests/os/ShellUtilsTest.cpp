/*
 * Checks how parameter text is split, how a version is read out of a file's bytes, how Windows
 * versions are named, and how programs and documents are started. The version tests write a
 * hand-made record into a temporary file and read it back. The start tests run a small shell
 * script that records its arguments and working folder; the document tests put that script on the
 * PATH as xdg-open. A started program runs on its own, so its record is waited for before it is
 * read. Results above 32 mean success, as with the Windows call.
 */
#include "os/ShellUtils.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::ScopedEnvironmentVariable;
using korvanta::test::WaitUntil;
using korvanta::test::WriteFileBytes;

namespace {

TEST(SplitCommandLineParameters, FollowsTheWindowsRules) {
    struct Case {
        const char* name;
        QString parameters;
        QStringList arguments;
    };
    // The literals carry C++ escapes on top of the rules under test. The row with three
    // backslashes is really a\\\"b: the first two give one backslash, the third makes the quote
    // literal, and the result is a\"b. In the path row the backslash after GDT stands before a
    // blank, not a quote, so it stays and the blank still separates.
    const Case cases[] = {
        {"empty text gives no argument", QString(), {}},
        {"blanks and tabs separate, runs fold", QStringLiteral("  a \t b  "), {"a", "b"}},
        {"quotes group blanks and semicolons",
         QStringLiteral("\"mit Leer zeichen\" a;b"),
         {"mit Leer zeichen", "a;b"}},
        {"quotes inside a word join it",
         QStringLiteral("Patient=\"Anna Maier\"PZ"),
         {"Patient=Anna MaierPZ"}},
        {"empty quotes are an empty argument", QStringLiteral("\"\" x"), {"", "x"}},
        {"backslash before quote makes it literal", QStringLiteral("\\\"zitiert\\\""), {"\"zitiert\""}},
        {"paired quote inside quotes is one quote", QStringLiteral("\"a \"\" b\""), {"a \" b"}},
        {"backslashes elsewhere are literal",
         QStringLiteral("C:\\Praxis\\GDT\\ \\\\server\\x"),
         {"C:\\Praxis\\GDT\\", "\\\\server\\x"}},
        {"two backslashes before a quote give one", QStringLiteral("\"a\\\\\" b"), {"a\\", "b"}},
        {"three backslashes before a quote give one and the quote", QStringLiteral("a\\\\\\\"b"), {"a\\\"b"}},
        {"an open quote runs to the end", QStringLiteral("\"a b"), {"a b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLineParameters(c.parameters), c.arguments) << c.name;
}

// A version resource as Windows programs carry it: VS_VERSIONINFO's header and key, padding,
// VS_FIXEDFILEINFO; written byte by byte from the format, behind some other content.
QByteArray versionRecord(quint16 major, quint16 minor, quint16 release, quint16 build) {
    // fromHex skips the blanks, which only group the bytes for reading.
    QByteArray bytes =
        QByteArray::fromHex("5c00 3400 0000"                                         // lengths, type
                            "5600 5300 5f00 5600 4500 5200 5300 4900 4f00 4e00 5f00" // VS_VERSION_
                            "4900 4e00 4600 4f00 0000"                               // INFO
                            "0000"                                                   // padding
                            "bd04effe 00000100");                                    // signature
    // The high half goes into the upper 16 bits and the whole is stored little-endian, so word(2,
    // 1) becomes the bytes 01 00 02 00.
    auto word = [](quint16 high, quint16 low) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(quint32(high) << 16 | low, b.data());
        return b;
    };
    // The four numbers are written twice, first as the file version and then as the product
    // version.
    bytes += word(major, minor) + word(release, build) + word(major, minor) + word(release, build);
    bytes += QByteArray(28, '\0'); // flags, OS, type, subtype, date
    return bytes;
}

class FileVersion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each call writes to the same name, so a test that builds several files must finish with one
    // before it makes the next.
    QString file(const QByteArray& content) {
        const QString name = dir.filePath(QStringLiteral("program.exe"));
        WriteFileBytes(name, content);
        return name;
    }
};

TEST_F(FileVersion, RecordBytesAreTheWindowsLayout) {
    // 6 bytes of lengths and type, 32 of key with its end, 2 of padding, 8 of signature block, 16
    // of versions and 28 of the rest make 92, which is also the 5c at the start of the record.
    EXPECT_EQ(versionRecord(1, 2, 3, 4).size(), 92);
}

TEST_F(FileVersion, TextOfTheRecordWithAndWithoutCutZeros) {
    struct Case {
        const char* name;
        quint16 parts[4];
        const char* full;
        const char* cut;
    };
    // Only zeros at the end are cut, and the first number stays even when all the others go. 300
    // is 256 + 44, so its low 8 bits give 44.
    const Case cases[] = {
        {"two trailing zeros go", {2, 1, 0, 0}, "2.1.0.0", "2.1"},
        {"all zeros after the first go", {3, 0, 0, 0}, "3.0.0.0", "3"},
        {"an inner zero stays", {1, 0, 10, 0}, "1.0.10.0", "1.0.10"},
        {"no zero to cut", {5, 2, 1, 7}, "5.2.1.7", "5.2.1.7"},
        {"a part above 255 keeps its low 8 bits", {300, 1, 0, 0}, "44.1.0.0", "44.1"},
    };
    for (const Case& c : cases) {
        // The odd number of bytes in front puts the record at an unaligned offset, and the tail
        // keeps it from ending the file. The reader therefore has to search for it.
        const QString name = file(QByteArray(333, 'x') +
                                  versionRecord(c.parts[0], c.parts[1], c.parts[2], c.parts[3]) + "tail");
        EXPECT_EQ(GetFileVersionStr(name, false), QString::fromLatin1(c.full)) << c.name;
        EXPECT_EQ(GetFileVersionStr(name, true), QString::fromLatin1(c.cut)) << c.name;
    }
}

TEST_F(FileVersion, FileWithoutRecordGivesEmptyTextAndZeros) {
    // The key alone, without the record's signature behind it, is no record.
    const QString name = file(QByteArray("MZ") + versionRecord(1, 2, 3, 4).left(40) + QByteArray(60, '\0'));
    EXPECT_EQ(GetFileVersionStr(name, false), QString());
    EXPECT_EQ(GetFileVersionStr(name, true), QString());
    // Starting at 9 shows that a failed call still overwrites all four results. They are unsigned,
    // so their sum is 0 only if each of them is.
    quint8 major = 9, minor = 9, release = 9, build = 9;
    EXPECT_FALSE(GetFileVersion(name, major, minor, release, build));
    EXPECT_EQ(major + minor + release + build, 0);
    EXPECT_EQ(GetFileVersionStr(dir.filePath(QStringLiteral("missing.exe")), true), QString());
}

TEST_F(FileVersion, RecordAcrossTheReadBlockBoundaryIsFound) {
    // The record starts 50 bytes before the 1 MiB mark. Its signature block ends at byte 48 and
    // the version numbers follow, so the mark falls inside the first of them: 7.6 is split, with
    // the 6 before the mark and the 7 behind it.
    const QString name = file(QByteArray((1 << 20) - 50, 'x') + versionRecord(7, 6, 5, 4));
    EXPECT_EQ(GetFileVersionStr(name, false), QStringLiteral("7.6.5.4"));
}

TEST_F(FileVersion, OwnProgramCarriesTheBuildsVersion) {
    // Appending .0 and keeping the first four parts fills a three-part version up to four, and
    // leaves a four-part version as it is.
    EXPECT_EQ(GetFileVersionStr(QCoreApplication::applicationFilePath(), false),
              QStringLiteral(KORVANTA_PROJECT_VERSION ".0").section(QLatin1Char('.'), 0, 3));
}

TEST(WindowsVersion, IsUnknownWithTheKernelVersionInTheOriginalForm) {
    QString text, name;
    EXPECT_EQ(GetWindowsVersion(text, name), wvUnknown);
    EXPECT_EQ(name, QStringLiteral("unknown"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+, Build \\d+$"))))
        << text.toStdString();
    QString same;
    // With one variable for both results the name must be what remains, so it has to be assigned
    // after the text.
    GetWindowsVersion(same, same);
    EXPECT_EQ(same, QStringLiteral("unknown"));
    EXPECT_EQ(WindowsVersionName(wvVista), QStringLiteral("Vista"));
    EXPECT_EQ(WindowsVersionName(wvWin95OSR2), QStringLiteral("Win95OSR2"));
}

// A program that records its working folder and its arguments, one NUL after each.
class ShellExecute : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString writeProbe(const QString& name) {
        const QString path = dir.filePath(name);
        // The arguments go to a .tmp file that is then renamed, so .argv appears only when it is
        // complete, and .cwd has been written by then. mv is called by its full path because some
        // tests reduce the PATH to a folder that holds nothing but the opener.
        WriteFileBytes(path, "#!/bin/sh\n"
                             "pwd > \"$0.cwd\"\n"
                             "printf '%s\\0' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.argv\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Waits up to ten seconds for the record. On a timeout it returns a marker text, so the
    // caller's comparison fails with a readable reason.
    QStringList recordedArguments(const QString& probe) {
        if (!WaitUntil([&] { return QFile::exists(probe + QStringLiteral(".argv")); }, 10000))
            return {QStringLiteral("<probe did not run>")};
        QByteArray bytes = ReadFileBytes(probe + QStringLiteral(".argv"));
        QStringList result;
        if (bytes.isEmpty())
            return result;
        // Drops the NUL after the last argument, which would otherwise yield an extra empty one.
        // Empty arguments in between survive: a, NUL, NUL, b, NUL comes back as a, an empty text
        // and b.
        bytes.chop(1);
        for (const QByteArray& part : bytes.split('\0'))
            result << QString::fromUtf8(part);
        return result;
    }
};

TEST_F(ShellExecute, ArgumentsReachTheProgramUnchanged) {
    const QString probe = writeProbe(QStringLiteral("probe with blank.sh"));
    // Blanks, quotes, an empty argument and characters a shell would expand or act on: any shell
    // or second splitting on the way would change at least one of them.
    const QStringList arguments = {
        QStringLiteral("mit Leerzeichen"), QStringLiteral("\"zitiert\""),
        QStringLiteral("cmd;file.gdt"),    QString(),
        QStringLiteral("$HOME `id` *"),    QStringLiteral("Müller & Söhne | x > y")};
    EXPECT_GT(ShellExecuteFile(probe, arguments), 32);
    EXPECT_EQ(recordedArguments(probe), arguments);
    EXPECT_EQ(ReadFileBytes(probe + QStringLiteral(".cwd")).trimmed(), QFile::encodeName(dir.path()))
        << "the working folder is the program's own";
}

TEST_F(ShellExecute, GivenWorkingFolderReplacesTheProgramsOwn) {
    const QString probe = writeProbe(QStringLiteral("probe.sh"));
    QDir().mkpath(dir.filePath(QStringLiteral("arbeit")));
    EXPECT_GT(
        ShellExecuteFile(probe, QStringList{QStringLiteral("a")}, dir.filePath(QStringLiteral("arbeit"))),
        32);
    EXPECT_EQ(recordedArguments(probe), QStringList{QStringLiteral("a")});
    EXPECT_EQ(ReadFileBytes(probe + QStringLiteral(".cwd")).trimmed(),
              QFile::encodeName(dir.filePath(QStringLiteral("arbeit"))));
}

TEST_F(ShellExecute, ParameterTextIsSplitByTheWindowsRules) {
    const QString probe = writeProbe(QStringLiteral("pvsstub"));
    EXPECT_GT(ShellExecuteFile(probe,
                               QStringLiteral("PatientenAufruf=12PZ \"C:\\GDT Dateien\\a;b.gdt\" \\\"x\\\"")),
              32);
    EXPECT_EQ(recordedArguments(probe),
              (QStringList{QStringLiteral("PatientenAufruf=12PZ"), QStringLiteral("C:\\GDT Dateien\\a;b.gdt"),
                           QStringLiteral("\"x\"")}));
}

// The expected text is taken from strerror at run time, so the test does not depend on the
// language of the system.
TEST_F(ShellExecute, MissingFileFailsWithTheSystemsText) {
    EXPECT_LE(ShellExecuteFile(dir.filePath(QStringLiteral("fehlt.exe"))), 32);
    EXPECT_EQ(GetLastErrorText(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_LE(ShellExecuteFile(QString()), 32);
}

TEST_F(ShellExecute, DocumentOpensWithTheDesktopsProgram) {
    const QString document = dir.filePath(QStringLiteral("Befund Müller.pdf"));
    WriteFileBytes(document, "%PDF");
    // Only the stand-in opener is on the PATH.
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    const QString opener = writeProbe(QStringLiteral("bin/xdg-open"));
    // Holds for the rest of the test and hides any real xdg-open of the machine.
    ScopedEnvironmentVariable path("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))));
    EXPECT_GT(ShellExecuteFile(document), 32);
    EXPECT_EQ(recordedArguments(opener), QStringList{document});

    QFile::remove(opener);
    EXPECT_EQ(ShellExecuteFile(document), SE_ERR_NOASSOC);
}

} // namespace

namespace {

// A minimal PDF and a file that starts as a Linux program does.
const QByteArray shellTestPdf =
    "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
// The literal is split after \x7f because the E that follows is a hex digit and would be read as
// part of the escape. The length is given because the text holds a NUL, at which a plain
// conversion would stop.
const QByteArray shellTestElf = QByteArray("\x7f"
                                           "ELF\x02\x01\x01\0",
                                           8) +
                                QByteArray(56, '\0');

} // namespace

TEST_F(ShellExecute, OnlyViewableDocumentsWhoseContentAgreesReachTheOpener) {
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    const QString opener = writeProbe(QStringLiteral("bin/xdg-open"));
    ScopedEnvironmentVariable path("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))));
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
    // Each row fails for its own reason: a type that is run and not viewed, content that
    // contradicts the extension, or an execute bit. befund2.pdf holds the same bytes as the PDF
    // accepted at the end, so only its permission can be the cause.
    const struct {
        const char* name;
        QByteArray content;
        QFile::Permissions permissions;
    } refused[] = {
        {"befund.sh", "#!/bin/sh\necho x\n", plain},
        {"befund.pdf", shellTestElf, plain},
        {"befund.desktop", "[Desktop Entry]\nExec=sh\n", plain},
        {"befund2.pdf", shellTestPdf, plain | QFile::ExeOwner},
        {"bild.png", "GIF89a", plain},
        // A script's type is a kind of text: its extension alone would let it through.
        {"befund.txt", "#!/bin/sh\necho x\n", plain},
    };
    for (const auto& row : refused) {
        const QString file = dir.filePath(QLatin1String(row.name));
        WriteFileBytes(file, row.content);
        QFile::setPermissions(file, row.permissions);
        EXPECT_EQ(ShellOpenDocument(file), SE_ERR_NOASSOC) << row.name;
    }
    EXPECT_FALSE(QFile::exists(opener + QStringLiteral(".argv"))) << "nothing reached the opener";
    EXPECT_EQ(ShellOpenDocument(dir.filePath(QStringLiteral("fehlt.pdf"))), SE_ERR_FNF);

    // The capital extension shows that case does not matter. This start uses the same opener as
    // the refused rows, so a missing or broken opener can't have been why they were turned away.
    const QString pdf = dir.filePath(QStringLiteral("Befund Müller.PDF"));
    WriteFileBytes(pdf, shellTestPdf);
    QFile::setPermissions(pdf, plain);
    EXPECT_GT(ShellOpenDocument(pdf), 32);
    EXPECT_EQ(recordedArguments(opener), QStringList{pdf});
}
