// The shared file icons: one picture per kind of file, asked for by name.

#include "FileIconList.h"

#include "drawing/ImageList.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Pictures are shared by extension, whatever the folder and the letter case, and existing folders
// share one picture. Count() shows whether a call added a picture or found one.
TEST(FileIconList, OnePicturePerExtensionAndOneForAllFolders) {
    ASSERT_TRUE(InitFileIconList());
    // An empty name has no picture; callers must be ready for -1 as an index.
    EXPECT_EQ(GetFileIconIndex(QString()), -1);
    const int pdf = GetFileIconIndex(QStringLiteral("/nirgends/brief.pdf"));
    ASSERT_GE(pdf, 0) << "the file need not exist";
    // Taken once the pdf picture is in the list, so the two pdf calls that follow must not raise
    // it.
    const int count = FileIconList().Count();
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("/anderswo/Befund.PDF")), pdf);
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("/nirgends/brief.pdf")), pdf);
    EXPECT_EQ(FileIconList().Count(), count);

    const int text = GetFileIconIndex(QStringLiteral("notiz.txt"));
    EXPECT_GE(text, 0);
    EXPECT_NE(text, pdf);
    // The first txt name adds one picture; the first folder below adds the second, hence count + 2
    // there.
    EXPECT_EQ(FileIconList().Count(), count + 1);

    // Real folders, as a folder is recognised on disk and not by its name.
    QTemporaryDir one;
    QTemporaryDir two;
    const int folder = GetFileIconIndex(one.path());
    EXPECT_GE(folder, 0);
    EXPECT_EQ(GetFileIconIndex(two.path()), folder);
    EXPECT_EQ(FileIconList().Count(), count + 2);
    EXPECT_EQ(FileIconList().Width(), 16);
}

TEST(FileIconList, ProgramFilesAreKeptByTheirPath) {
    const int first = GetFileIconIndex(QStringLiteral("/praxis/a/pvs.exe"));
    ASSERT_GE(first, 0);
    const int count = FileIconList().Count();
    EXPECT_EQ(GetFileIconIndex(QStringLiteral("/praxis/a/pvs.exe")), first);
    EXPECT_EQ(FileIconList().Count(), count);
    // Both folder and letter case differ from the first path, and the count rises by one: the
    // second program does not share the first one's entry.
    EXPECT_GE(GetFileIconIndex(QStringLiteral("/praxis/b/PVS.EXE")), 0);
    EXPECT_EQ(FileIconList().Count(), count + 1);
}

// A bare window manager names no icon theme: letters and findings showed one blank page alike.
TEST(FileIconList, WithoutADesktopThemeEachKindOfDocumentShowsItsOwnPicture) {
    // Theme name and search paths hold for the whole process, so both are saved here and put back
    // at the end.
    const QString desktop = QIcon::themeName();
    const QStringList searched = QIcon::themeSearchPaths();
    // Where a display's platform looks (the offscreen one looks in the program's resources only).
    QIcon::setThemeSearchPaths(searched + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    InstallProgramIconTheme();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    // Gives a null image for a negative index. The common format makes the comparisons below
    // depend on the pixels alone.
    const auto picture = [](const char* File) {
        const int index = GetFileIconIndex(QLatin1String(File));
        return index < 0 ? QImage() : FileIconList().Image(index).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage letter = picture("Arztbrief.odt");
    const QImage xray = picture("Thorax.jpeg");
    // An extension without a known type, giving the picture the other two must differ from.
    const QImage unknown = picture("daten.zqx");
    // A null image would also differ from the unknown one, so the checks below would pass without
    // any picture.
    ASSERT_FALSE(letter.isNull());
    EXPECT_NE(letter, unknown);
    EXPECT_NE(xray, unknown);
    EXPECT_NE(letter, xray);
    RemoveProgramIconTheme();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("hicolor"));
    // A desktop's own theme stays.
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Under a theme other than hicolor nothing is installed, and the removal after it must not
    // bring back the hicolor remembered from the first round.
    InstallProgramIconTheme();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
    RemoveProgramIconTheme();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
    QIcon::setThemeName(desktop);
    QIcon::setThemeSearchPaths(searched);
}

} // namespace
