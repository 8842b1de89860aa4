// The one installer of both update roads: paths that leave the folder refuse the set, a failure
// half-way leaves the folder as it was, and what is put in place has its mode and date.

#include "update/UpdateInstaller.h"
#include "FolderSnapshot.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "text/DateUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Each test gets its own temporary folder with a small installed program in it: one program file,
// one image list in a subfolder and one text. Program lies one level down, so a file that escapes
// by one level still lands in dir.
class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = dir.filePath(QStringLiteral("Program"));
        QDir().mkpath(program + QStringLiteral("/Images"));
        WriteFileBytes(file(QStringLiteral("KorvantaClient")), "old client");
        // Mode 0740: the owner may do all, the group may only read. It differs from the 0755 of a
        // program without a predecessor, so the mode test can tell a mode carried over from a
        // fresh one.
        QFile::setPermissions(file(QStringLiteral("KorvantaClient")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup);
        WriteFileBytes(file(QStringLiteral("Images/MainImageList16x16.Bin")), "old images");
        WriteFileBytes(file(QStringLiteral("Liesmich.txt")), "old text");
    }
    QString file(const QString& Path) const { return program + QLatin1Char('/') + Path; }
    // Clears the error first, so that it holds the text of the last call alone. The Remove folder
    // lies inside Program, where a snapshot of Program covers it too.
    bool install(const QList<TUpdateInstaller::TFile>& Files) {
        error.clear();
        return TUpdateInstaller(program, program + QStringLiteral("/Remove")).Install(Files, error);
    }

    QTemporaryDir dir;
    QString program;
    QString error;
};

TEST_F(UpdateInstallerTest, APathOutsideTheFolderRefusesTheWholeSet) {
    // Taken of dir, not of Program: Images/../../x leads to dir/x, which a snapshot of Program
    // would miss.
    const QMap<QString, QByteArray> before = FolderSnapshot(dir.path());
    // The last three name the text file again, the last two in other spellings.
    const QString paths[] = {QStringLiteral("..\\..\\x"), QStringLiteral("/etc/x"),
                             QStringLiteral("\\\\etc\\passwd"), QStringLiteral("Images/../../x"), QString(),
                             QStringLiteral("Images/"), QString::fromLatin1("neu\0er.txt", 10),
                             QStringLiteral("Liesmich.txt"), QStringLiteral(".\\Liesmich.txt"),
                             QStringLiteral(".//Liesmich.txt")};
    // The bad path comes second, after a good entry, so the unchanged snapshot shows that the good
    // one was not installed either. The name with the null character is built with its length of
    // 10, else it would end there and become the plain name "neu". The last three stay inside the
    // folder and are refused because two entries would write one file.
    for (const QString& path : paths) {
        EXPECT_FALSE(install({{QStringLiteral("Liesmich.txt"), "new text", 0, false}, {path, "outside", 0, false}}))
            << path.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("ungültigen Zielpfad"))) << error.toStdString();
        EXPECT_EQ(FolderSnapshot(dir.path()), before) << path.toStdString();
    }
}

// The blocked entry stands last, after a program with an old version, a file whose folder does not
// exist yet and a text to be replaced, so the work for each of these has to be undone.
TEST_F(UpdateInstallerTest, AFailureHalfWayRollsEveryStepBack) {
    const QMap<QString, QByteArray> before = FolderSnapshot(program);
    // The third target's folder is a file: nothing can be written there.
    EXPECT_FALSE(install({{QStringLiteral("KorvantaClient"), "new client", 0, true},
                          {QStringLiteral("Images/Images8x8/MainImageList8x8.Bin"), "new small", 0, false},
                          {QStringLiteral("Liesmich.txt"), "new text", 0, false},
                          {QStringLiteral("Liesmich.txt/Unterordner/x.txt"), "blocked", 0, false}}));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FolderSnapshot(program), before);
    // The folder needed for the second entry must be gone too. It is asked for by name, so the
    // check does not depend on how a snapshot treats empty folders.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Images/Images8x8"))));
}

TEST_F(UpdateInstallerTest, ProgramsKeepTheirModeAndFilesTakeTheirDate) {
    const double published = D(2024, 3, 1, 10);
    ASSERT_TRUE(install({{QStringLiteral("KorvantaClient"), "new client", published, true},
                         {QStringLiteral("KorvantaClientService"), "new service", published, true},
                         {QStringLiteral("Images/MainImageList16x16.Bin"), "new images", published, false},
                         {QStringLiteral("System/Languages/German/Library.txt"), "Ja=Ja", published, false}}))
        << error.toStdString();
    EXPECT_EQ(ReadFileBytes(file(QStringLiteral("KorvantaClient"))), "new client");
    EXPECT_EQ(ReadFileBytes(file(QStringLiteral("Remove/KorvantaClient"))), "old client");
    // The last field of an entry decides about the copy in Remove: with false the old image list
    // leaves none, while the test below installs it with true and gets Remove/Images.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Remove/Images"))));
    // The old program had 0740 and its copy in Remove keeps that. The new one takes it over with
    // execute added for the group, which could read already: 0750. A program with no old version
    // gets 0755, the other files 0644.
    const struct {
        const char* path;
        int mode; // octal digits
    } rows[] = {
        {"KorvantaClient", 0750},
        {"Remove/KorvantaClient", 0740},
        {"KorvantaClientService", 0755},
        {"Images/MainImageList16x16.Bin", 0644},
        {"System/Languages/German/Library.txt", 0644},
    };
    for (const auto& row : rows) {
        const QFileDevice::Permissions mode = QFile::permissions(file(QLatin1String(row.path)));
        // Qt's flags have other values than the Unix bits and also hold a set for the current
        // user, so each bit is translated alone: 0740 comes from 0400, 0200, 0100 and 040.
        const int octal = ((mode & QFileDevice::ReadOwner) ? 0400 : 0) | ((mode & QFileDevice::WriteOwner) ? 0200 : 0) |
                          ((mode & QFileDevice::ExeOwner) ? 0100 : 0) | ((mode & QFileDevice::ReadGroup) ? 040 : 0) |
                          ((mode & QFileDevice::WriteGroup) ? 020 : 0) | ((mode & QFileDevice::ExeGroup) ? 010 : 0) |
                          ((mode & QFileDevice::ReadOther) ? 04 : 0) | ((mode & QFileDevice::WriteOther) ? 02 : 0) |
                          ((mode & QFileDevice::ExeOther) ? 01 : 0);
        EXPECT_EQ(octal, row.mode) << row.path;
    }
    EXPECT_EQ(QFileInfo(file(QStringLiteral("Images/MainImageList16x16.Bin"))).lastModified(),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // Nothing of the way in is left beside the files.
    for (const QString& name : FolderSnapshot(program).keys())
        EXPECT_FALSE(name.contains(QStringLiteral(".update-"))) << name.toStdString();
}

TEST_F(UpdateInstallerTest, TheRemoveFolderStepsAreReported) {
    const QString removeImages = file(QStringLiteral("Remove/Images"));
    const struct {
        const char* name;
        // Made before the installation: "file" or "folder" at Blocker.
        const char* blocker;
        const char* blockerKind;
        bool installs;
        TProtocolType type;
        QString text;
    } cases[] = {
        {"a Remove folder missing", nullptr, nullptr, true, ptInfo,
         QStringLiteral("Remove-Verzeichnis ") + removeImages + QStringLiteral(" wird erstellt...")},
        {"an old copy in Remove that cannot go", "Remove/Images/MainImageList16x16.Bin", "folder", false,
         ptError,
         QStringLiteral("Bereits existierende Remove-Date ") + removeImages +
             QStringLiteral("/MainImageList16x16.Bin kann nicht gelöscht werden!")},
        {"a Remove folder that cannot be made", "Remove", "file", false, ptError,
         QStringLiteral("Remove-Verzeichnis ") + removeImages +
             QStringLiteral(" kann nicht erstellt werden!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case can leave Remove as a folder or, like the last one, as a file. removeRecursively
        // clears only the folder and QFile::remove only the file, so both run.
        QDir(file(QStringLiteral("Remove"))).removeRecursively();
        QFile::remove(file(QStringLiteral("Remove")));
        if (c.blocker && QLatin1String(c.blockerKind) == QLatin1String("folder")) {
            QDir().mkpath(file(QLatin1String(c.blocker)));
            // A folder with something in it cannot be removed like a file or an empty folder, so
            // the old copy stays in the way.
            WriteFileBytes(file(QLatin1String(c.blocker)) + QStringLiteral("/inside"), "kept");
        } else if (c.blocker)
            WriteFileBytes(file(QLatin1String(c.blocker)), "a file");
        TReportRecorder reports;
        EXPECT_EQ(install({{QStringLiteral("Images/MainImageList16x16.Bin"), "new images", 0, true}}),
                  c.installs)
            << error.toStdString();
        EXPECT_TRUE(reports.Contains(c.type, c.text)) << c.text.toStdString();
        EXPECT_EQ(ReadFileBytes(file(QStringLiteral("Images/MainImageList16x16.Bin"))),
                  c.installs ? QByteArray("new images") : QByteArray("old images"));
        WriteFileBytes(file(QStringLiteral("Images/MainImageList16x16.Bin")), "old images");
    }
    // With the folder there, it is not made again.
    QFile::remove(file(QStringLiteral("Remove")));
    // This run makes Remove/Images before the recorder exists, so its report is not counted; the
    // second run finds the folder and must stay silent about it.
    ASSERT_TRUE(install({{QStringLiteral("Images/MainImageList16x16.Bin"), "new images", 0, true}}));
    TReportRecorder reports;
    ASSERT_TRUE(install({{QStringLiteral("Images/MainImageList16x16.Bin"), "newer images", 0, true}}));
    EXPECT_FALSE(reports.Contains(ptInfo, QStringLiteral("Remove-Verzeichnis")));
}

} // namespace
