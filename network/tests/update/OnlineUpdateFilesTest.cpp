// The online update's files as bytes: the update options, the information file and the package
// (golden bytes written from the format), their display texts and key, the server settings, and
// building a set.

#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "UpdatePublisher.h"
#include "os/FilesAndFoldersUtils.h"
#include "update/ClientUpdateManager.h"
#include "update/ServerUpdateManager.h"
#include "update/UpdateInfo.h"
#include "update/UpdateOptions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Streams the object into memory. A failed save is recorded without ending the test, so the caller
// still compares whatever bytes came out.
QByteArray onlineUpdateStreamed(TStreamableClass& Object) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Object.SaveToStream(buffer));
    return buffer.data();
}

// Turns a hex dump from the test data folder into raw bytes. Callers convert both sides back to
// spaced hex before comparing, so a mismatch prints as readable byte pairs.
QByteArray onlineUpdateGolden(const char* Name) {
    return ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QLatin1String(Name)));
}

// Writing is compared with the golden bytes and reading starts from them too, so a writer and a
// reader that share the same mistake cannot cancel each other out.
TEST(OnlineUpdateFiles, UpdateOptionsAsGoldenBytes) {
    TUpdateOptions fresh;
    EXPECT_TRUE(fresh.Active());
    // 0.125 is a power of two, which a double holds exactly, so plain equality is enough here.
    EXPECT_EQ(fresh.RequestInterval(), 0.125);
    EXPECT_EQ(QLatin1String(TUpdateOptions::FileName), QLatin1String("UpdateOptions.Bin"));

    TUpdateOptions options;
    options.SetLastInstalled(D(2024, 3, 1, 10));
    options.SetLastInstalledVersion(3);
    options.SetLastRequest(D(2024, 3, 2, 12));
    options.SetFTPPassiveMode(true);
    // Checked before anything is streamed, so the flag can only come from the setters above.
    EXPECT_TRUE(options.Changed);
    const QByteArray golden = onlineUpdateGolden("UpdateOptions.hex");
    EXPECT_EQ(onlineUpdateStreamed(options).toHex(' '), golden.toHex(' '));

    TUpdateOptions loaded;
    // Loads into a fresh object, so the values checked below have to come from the golden bytes or
    // the defaults, not from the setters above. The assertion stops the test when loading fails.
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(golden)));
    EXPECT_EQ(loaded.LastInstalledVersion(), 3);
    EXPECT_TRUE(loaded.FTPPassiveMode());
    // Dates are doubles; this comparison allows a few units in the last place instead of demanding
    // identical bits.
    EXPECT_DOUBLE_EQ(loaded.LastRequest(), D(2024, 3, 2, 12));
}

TEST(OnlineUpdateFiles, InformationFileAsGoldenBytes) {
    TUpdateInfo info;
    info.SetVersion(2);
    info.SetCreated(D(2024, 3, 1, 10));
    info.SetApplicationName("KorvantaClient");
    info.SetDisplayName("Korvanta 2");
    // The mode is set explicitly so that the expected bytes do not depend on the default of a new
    // object.
    info.SetUpdateCryptMode(UpdateCryptModeNone);
    const QByteArray golden = onlineUpdateGolden("UpdateInfo.hex");
    EXPECT_EQ(onlineUpdateStreamed(info).toHex(' '), golden.toHex(' '));

    TUpdateInfo loaded;
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(golden)));
    EXPECT_EQ(loaded.Version(), 2);
    EXPECT_EQ(loaded.DisplayName(), AnsiString("Korvanta 2"));
    EXPECT_EQ(loaded.UpdateCryptMode(), UpdateCryptModeNone);
}

// A package of one beta update with one text file; both Versions are stored.
void onlineUpdateFillPackage(TClientUpdateManager& Package) {
    // Every value set in this function is mirrored in ClientUpdateManager.hex, which two tests
    // compare byte for byte. Changing, adding or dropping a setter here means changing the golden
    // file as well.
    Package.SetVersion(2);
    Package.SetCreated(D(2024, 3, 1, 10));
    Package.SetApplicationName("KorvantaClient");
    Package.SetDisplayName("Korvanta 2");
    Package.SetUpdateCryptMode(UpdateCryptModeNone);
    // The collection keeps the new update and the pointer serves only to fill it; the tests reach
    // it again through Items(0). The same holds for the file added below.
    TClientUpdate* update = Package.ClientUpdates()->Add();
    update->SetGUID("G1");
    update->SetID("I1");
    update->SetVersion(2);
    update->SetCreated(D(2024, 3, 1, 10));
    update->SetApplicationName("KorvantaClient");
    update->SetDisplayName("Korvanta 2");
    update->SetUpdateType(UpdateTypeBeta);
    TUpdateFile* file = update->UpdateFiles()->Add();
    file->SetGUID("G2");
    file->SetID("I2");
    file->SetUpdateFileType(UpdateFileTypeText);
    file->SetFileName("/build/Liesmich.txt");
    file->SetFileDateTime(D(2024, 2, 29, 8, 30));
    file->SetFileVersion("-1");
    file->SetBinary("Hallo");
    // Target folders begin with a backslash that stands for the program folder: the installation
    // tests find a file with target "\\Images" in Images below that folder.
    file->SetTargetFolder("\\Texte");
    file->SetInteger4(7);
}

// Covers the nested case: package, update and file are written as one stream and must come back
// with their collections filled.
TEST(OnlineUpdateFiles, PackageAsGoldenBytesWithBothVersions) {
    TClientUpdateManager package;
    onlineUpdateFillPackage(package);
    const QByteArray golden = onlineUpdateGolden("ClientUpdateManager.hex");
    EXPECT_EQ(onlineUpdateStreamed(package).toHex(' '), golden.toHex(' '));

    TClientUpdateManager loaded;
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(golden)));
    ASSERT_EQ(loaded.ClientUpdates()->Count(), 1);
    const TClientUpdate* update = loaded.ClientUpdates()->Items(0);
    EXPECT_EQ(update->Version(), 2);
    // TClientUpdate has its own numeric Version, which hides the textual one of its base class;
    // the qualified call reaches the base. SetVersion(2) changed only the number, so the base text
    // is still "1". Both are in the stream, and dropping either would shift the bytes after it.
    EXPECT_EQ(update->TVisibleCollectionItem::Version(), AnsiString("1"));
    EXPECT_EQ(update->UpdateType(), UpdateTypeBeta);
    ASSERT_EQ(update->UpdateFiles()->Count(), 1);
    const TUpdateFile* file = update->UpdateFiles()->Items(0);
    EXPECT_EQ(file->Binary(), AnsiString("Hallo"));
    EXPECT_EQ(file->TargetFolder(), AnsiString("\\Texte"));
    EXPECT_EQ(file->Integer4(), 7);
}

TEST(OnlineUpdateFiles, DisplayTextsAndClearBinaries) {
    TClientUpdateManager package;
    TClientUpdate* update = package.ClientUpdates()->Add();
    // Single-digit day, month, hour and minute are chosen to show the padding: the update's
    // display text below begins with "05.03.2024 09:07".
    update->SetReceived(D(2024, 3, 5, 9, 7));
    // The expected text hangs on the type alone. The last row casts 9 to the enumeration to reach
    // the fallback text.
    const struct {
        TUpdateFileType type;
        const char* name;
        const char* typ;
    } rows[] = {
        {UpdateFileTypeExe, "C:\\Build\\KorvantaClient.exe", "Programm-Datei"},
        {UpdateFileTypeDLL, "libx.dll", "Modul-Datei"},
        {UpdateFileTypeText, "Liesmich.txt", "Text-Datei"},
        {UpdateFileTypeBin, "Bilder.Bin", "Binär-Datei"},
        {TUpdateFileType(9), "x", "unbekannter Typ"},
    };
    // The files pile up in the one update, so the list texts after the loop hold all five names in
    // the order of the table.
    for (const auto& row : rows) {
        TUpdateFile* file = update->UpdateFiles()->Add();
        file->SetUpdateFileType(row.type);
        file->SetFileName(row.name);
        file->SetBinary("bytes");
        // The expected text goes through fromUtf8 because of the umlaut in "Binär-Datei"; read as
        // Latin-1, its two UTF-8 bytes would become two characters.
        EXPECT_EQ(file->DisplayTyp(), QString::fromUtf8(row.typ)) << row.name;
        EXPECT_EQ(file->DisplayString(), QLatin1String(row.name));
    }
    // NamePart cuts after the last backslash, whatever separator the platform uses:
    // "C:\\Build\\KorvantaClient.exe" gives "KorvantaClient.exe", while DisplayString above keeps
    // the full path.
    EXPECT_EQ(update->UpdateFiles()->Items(0)->NamePart(), QLatin1String("KorvantaClient.exe"));
    EXPECT_EQ(update->UpdateFiles()->DisplayFilesKomma(),
              QLatin1String("C:\\Build\\KorvantaClient.exe,libx.dll,Liesmich.txt,Bilder.Bin,x"));
    // The line breaks stand between the names only; there is none after the last one.
    EXPECT_EQ(update->UpdateFiles()->DisplayFilesCr(),
              QLatin1String("C:\\Build\\KorvantaClient.exe\r\nlibx.dll\r\nLiesmich.txt\r\nBilder.Bin\r\nx"));
    EXPECT_EQ(update->DisplayString(),
              QLatin1String("05.03.2024 09:07, C:\\Build\\KorvantaClient.exe,libx.dll,Liesmich.txt,Bilder.Bin,x"));
    // No type has been set on this update so far, so this is the text of the default type.
    EXPECT_EQ(update->DisplayTyp(), QLatin1String("Vollversion"));
    update->SetUpdateType(UpdateTypeBeta);
    EXPECT_EQ(update->DisplayTyp(), QLatin1String("Beta"));

    package.ClearBinaries();
    // Clearing drops the contents but keeps the entries. Each file was given bytes in the loop
    // above, so an empty Binary here is the work of ClearBinaries.
    for (int i = 0; i < update->UpdateFiles()->Count(); ++i)
        EXPECT_TRUE(update->UpdateFiles()->Items(i)->Binary().isEmpty());
}

// The same package is saved twice with only the mode changed, so any difference between the two
// files comes from the mode.
TEST(OnlineUpdateFiles, TheKeyEventEnciphersOnlyInCodecMode) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("plain.bin"));
    const QString codecFile = dir.filePath(QStringLiteral("codec.bin"));
    TClientUpdateManager package;
    onlineUpdateFillPackage(package);
    ASSERT_TRUE(package.SaveToFile(plainFile));
    // In mode None the file is exactly the stream, with no header or trailer around it, so the
    // golden bytes of the stream test serve here too.
    EXPECT_EQ(ReadFileBytes(plainFile), onlineUpdateGolden("ClientUpdateManager.hex"));
    package.SetUpdateCryptMode(UpdateCryptModeCodec);
    ASSERT_TRUE(package.SaveToFile(codecFile));
    // The application name is part of the package, and finding it in clear would mean that the
    // mode had no effect on the file.
    EXPECT_FALSE(ReadFileBytes(codecFile).contains("KorvantaClient"));

    TClientUpdateManager codec;
    // The reader has to be told the mode before loading; the reader below, set to None, fails on
    // this same file.
    codec.SetUpdateCryptMode(UpdateCryptModeCodec);
    ASSERT_TRUE(codec.LoadFromFile(codecFile));
    EXPECT_EQ(codec.ClientUpdates()->Items(0)->UpdateFiles()->Items(0)->Binary(), AnsiString("Hallo"));
    TClientUpdateManager plain;
    plain.SetUpdateCryptMode(UpdateCryptModeNone);
    // A wrong mode must end in a failed load, not in an object filled with nonsense.
    EXPECT_FALSE(plain.LoadFromFile(codecFile));

    // Neither object is given a mode, so this shows that the defaults of writer and reader fit
    // together. The file of the previous step is simply overwritten.
    TUpdateInfo info;
    info.SetVersion(4);
    ASSERT_TRUE(info.SaveToFile(codecFile));
    TUpdateInfo back;
    ASSERT_TRUE(back.LoadFromFile(codecFile));
    EXPECT_EQ(back.Version(), 4);
}

class OnlineUpdateBuilding : public ::testing::Test {
protected:
    // ProtocolTypes is global to the process. All its bits are switched on for the test, and
    // exchange returns the old value, which TearDown puts back so that other tests see it
    // unchanged.
    void SetUp() override { savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u)); }
    void TearDown() override { ProtocolTypes = savedTypes; }
    // Creates a file below the temporary folder and returns its full path. The folder is made
    // first because opening a file for writing does not create missing folders.
    QString source(const QString& Name, const QByteArray& Bytes) {
        const QString path = dir.filePath(QStringLiteral("source/") + Name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFileBytes(path, Bytes);
        return path;
    }

    // Members are destroyed in reverse order: package and server go first, then the recorder, and
    // the folder last. Keep this order when adding members that use files or send reports.
    QTemporaryDir dir;
    TProtocolTypes savedTypes = 0;
    TReportRecorder reports;
    TServerUpdateManager server;
    TClientUpdateManager package;
};

TEST_F(OnlineUpdateBuilding, TypesAndRestartFollowTheExtension) {
    // At this point the package holds no update that could take a file.
    EXPECT_FALSE(server.AddUpdateFile(&package, "x", "\\"));
    // Without an OnMakeUpdateFiles handler the call returns false, yet it leaves one update in the
    // package. The AddUpdateFile calls below fill that update.
    ASSERT_FALSE(server.MakeUpdateFiles(&package));
    ASSERT_EQ(package.ClientUpdates()->Count(), 1);
    // The extension is matched without regard to case, as "EXE" and "TXT" show. Restart does not
    // simply follow the type: "cacert.pem" and "Restart.cmd" are stored as UpdateFileTypeExe but
    // ask for no restart.
    const struct {
        const char* name;
        TUpdateFileType type;
        bool restart;
    } rows[] = {
        {"KorvantaClient.EXE", UpdateFileTypeExe, true},
        {"libkorvanta.dll", UpdateFileTypeDLL, true},
        {"Liesmich.TXT", UpdateFileTypeText, false},
        {"MainImageList16x16.bin", UpdateFileTypeBin, false},
        {"cacert.pem", UpdateFileTypeExe, false},
        {"Restart.cmd", UpdateFileTypeExe, false},
        // The programs here carry no extension.
        {"KorvantaClientService", UpdateFileTypeExe, true},
    };
    for (const auto& row : rows) {
        const QString path = source(QLatin1String(row.name), "content of " + QByteArray(row.name));
        ASSERT_TRUE(server.AddUpdateFile(&package, AnsiString(path), "\\Images")) << row.name;
        // New files are appended, so the one just added is found at Count() - 1.
        const TUpdateFile* file = package.ClientUpdates()->Items(0)->UpdateFiles()->Items(
            package.ClientUpdates()->Items(0)->UpdateFiles()->Count() - 1);
        EXPECT_EQ(file->UpdateFileType(), row.type) << row.name;
        EXPECT_EQ(file->MustRestartApplication(), row.restart) << row.name;
        EXPECT_EQ(file->Binary().bytes(), "content of " + QByteArray(row.name));
        EXPECT_EQ(file->FileVersion(), AnsiString("-1"));
        // Both sides use the same conversion of the file's time, which allows an exact comparison.
        EXPECT_EQ(file->FileDateTime(), GetFileDateTime(path));
        EXPECT_EQ(file->TargetFolder(), AnsiString("\\Images"));
    }
    // The size in the report is that of the content: "content of " has 11 bytes and "Restart.cmd"
    // another 11, which makes 22.
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Restart.cmd wird mit 22 B hinzugefügt...")));
}

TEST_F(OnlineUpdateBuilding, AMissingOrEmptyFileIsRefused) {
    // MakeUpdateFiles calls this handler to fill the package and passes its refusal on as its own
    // result.
    server.OnMakeUpdateFiles = [this](TServerUpdateManager* Sender, TClientUpdateManager* Package) {
        return Sender->AddUpdateFile(Package, AnsiString(dir.filePath(QStringLiteral("missing.exe"))), "\\");
    };
    EXPECT_FALSE(server.MakeUpdateFiles(&package));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Update-Datei ") + dir.filePath(QStringLiteral("missing.exe")) +
                                              QStringLiteral(" existiert nicht!")));
    const QString empty = source(QStringLiteral("empty.txt"), {});
    // The update made by the failed MakeUpdateFiles call is still in the package, so this call
    // gets as far as looking at the file, which exists but has no bytes.
    EXPECT_FALSE(server.AddUpdateFile(&package, AnsiString(empty), "\\"));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Update-Datei ") + empty + QStringLiteral(" besitzt keine Daten!")));
    // Neither refusal may leave a half-filled entry behind.
    EXPECT_EQ(package.ClientUpdates()->Items(0)->UpdateFiles()->Count(), 0);
    EXPECT_FALSE(server.SaveUpdateFile(nullptr, QStringLiteral("KorvantaClient")));
}

TEST_F(OnlineUpdateBuilding, SaveWritesPackageAndInformationInThePackagesMode) {
    package.SetVersion(5);
    package.SetApplicationName("KorvantaClient");
    package.SetDisplayName("Korvanta 5");
    package.SetUpdateCryptMode(UpdateCryptModeNone);
    // The literal is split because a hex escape swallows all hex digits that follow it: "\x7FELF"
    // would read the E and F of the name as part of the number where they directly follow.
    const QString program = source(QStringLiteral("KorvantaClient"), "\x7F" "ELF");
    // The handler holds a reference to a local variable while the server belongs to the fixture,
    // so it must not be called after the test body has ended.
    server.OnMakeUpdateFiles = [&program](TServerUpdateManager* Sender, TClientUpdateManager* Package) {
        return Sender->AddUpdateFile(Package, AnsiString(program), "\\");
    };
    ASSERT_TRUE(server.MakeUpdateFiles(&package));
    // The handler sets no version; MakeUpdateFiles gives the new update that of the package.
    EXPECT_EQ(package.ClientUpdates()->Items(0)->Version(), 5);
    // Must be set before saving, as the files go to Updates below it. The test creates neither
    // folder, so SaveUpdateFile has to.
    server.ProgramFolder = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(server.SaveUpdateFile(&package, QStringLiteral("KorvantaClient")));
    const QString folder = server.ProgramFolder + QStringLiteral("/Updates/");
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Update wurde nach ") + folder +
                                                   QStringLiteral("KorvantaClientUpdate.bin gespeichert...")));

    // The information file takes version, name and mode from the package. It is read in mode None
    // because the package was saved in that mode.
    TUpdateInfo info;
    info.SetUpdateCryptMode(UpdateCryptModeNone);
    ASSERT_TRUE(info.LoadFromFile(folder + QStringLiteral("KorvantaClientUpdateInfo.bin")));
    EXPECT_EQ(info.Version(), 5);
    EXPECT_EQ(info.DisplayName(), AnsiString("Korvanta 5"));
    EXPECT_EQ(info.UpdateCryptMode(), UpdateCryptModeNone);
    TClientUpdateManager back;
    back.SetUpdateCryptMode(UpdateCryptModeNone);
    ASSERT_TRUE(back.LoadFromFile(folder + QStringLiteral("KorvantaClientUpdate.bin")));
    EXPECT_EQ(back.ClientUpdates()->Items(0)->UpdateFiles()->Items(0)->Binary().bytes(), QByteArray("\x7F" "ELF"));
}

} // namespace

namespace {

TEST(OnlineUpdateSettings, TheSectionOfTheGlobalFileOverridesTheShippedValues) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("OnlineUpdate.Ini"));
    // The file does not exist yet, so this read yields the shipped values; a missing file is no
    // error.
    TOnlineUpdateSettings shipped = TOnlineUpdateSettings::Read(ini);
    EXPECT_TRUE(shipped.HttpBaseUrl.isEmpty());
    EXPECT_TRUE(shipped.FtpHost.isEmpty());
    EXPECT_EQ(shipped.FtpPort, QLatin1String("21"));
    EXPECT_EQ(shipped.FtpPassword, QLatin1String("hafenkrane57!"));
    EXPECT_EQ(shipped.UpdateKey, QLatin1String("E0B93F5D18C7A64E02D5B9F83C1A7E46"));
    // The first section holds the same key with another value, so a reader that ignored section
    // names could pick up "wrong".
    WriteFileBytes(ini, "[Other]\r\nFtpHost=wrong\r\n[OnlineUpdate]\r\nFtpHost=updates.example\r\n"
                        "FtpPassword=Anderes-Wort\r\nHttpBaseUrl=https://updates.example\r\n");
    const TOnlineUpdateSettings set = TOnlineUpdateSettings::Read(ini);
    EXPECT_EQ(set.FtpHost, QLatin1String("updates.example"));
    EXPECT_EQ(set.FtpPassword, QLatin1String("Anderes-Wort"));
    EXPECT_EQ(set.HttpBaseUrl, QLatin1String("https://updates.example"));
    // The section does not name the user, and the field stays empty although other FTP values are
    // overridden.
    EXPECT_TRUE(set.FtpUser.isEmpty());
}

TEST(OnlineUpdatePublisher, TheFileListNamesFilesAndTheirTargetFolders) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("files.txt"));
    // Four lines give two entries: the comment and the empty line are skipped, and a tab separates
    // a path from its target folder. The test creates none of the listed files, so reading the
    // list does not depend on them.
    WriteFileBytes(list, "# the client\n/build/KorvantaClient\n\n/build/MainImageList16x16.Bin\t\\Images\n");
    QList<updatepublisher::TPublishedFile> files;
    QString error;
    ASSERT_TRUE(updatepublisher::ReadFileList(list, files, error));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].FileName, QLatin1String("/build/KorvantaClient"));
    // A line without a tab gets the program folder itself as its target.
    EXPECT_EQ(files[0].TargetFolder, QLatin1String("\\"));
    EXPECT_EQ(files[1].TargetFolder, QLatin1String("\\Images"));
    EXPECT_FALSE(updatepublisher::ReadFileList(dir.filePath(QStringLiteral("missing.txt")), files, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
