// The background-picture cache by file name and the colour behind rounded controls.
#include "BackgroundImages.h"

#include "drawing/Bitmap.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"

#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

// The match is the second entry, so the search has to go past the first. An unknown name and an
// index one past the end both give null.
TEST(BackgroundImagesTest, EntriesAreFoundByFileNameInAnyCase) {
    TBackgroundImages images;
    images.Add()->FileName = AnsiString("D:\\Andere.bmp");
    images.Add()->FileName = AnsiString("C:\\Pics\\A.BMP");
    EXPECT_EQ(images.BackgroundImageOfFileName(QStringLiteral("c:\\pics\\a.bmp")), images.GetItem(1));
    EXPECT_EQ(images.BackgroundImageOfFileName(QStringLiteral("c:\\pics\\b.bmp")), nullptr);
    EXPECT_EQ(images.GetItem(2), nullptr);
}

// The first tree's call loads the picture and leaves an entry; the second finds it by name. The
// cache is shared by the whole program, so it is cleared before the counting starts and again at
// the end.
TEST(BackgroundImagesTest, ATreeTakesItsPictureFromTheCacheLoadedOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Hintergrund.png"));
    // The unusual size of 8 by 6 lets the later check tell that the cached bitmap really came from
    // this file.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(file));
    TBackgroundImages& cache = BackgroundImages();
    cache.Clear();

    TVirtualStringTree first;
    TVirtualStringTree second;
    first.BackgroundFilename = file;
    second.BackgroundFilename = file;
    LoadTvBackgroundFromCache(&first);
    LoadTvBackgroundFromCache(&second);
    EXPECT_EQ(cache.Count(), 1) << "one load for both trees";
    EXPECT_EQ(cache.GetItem(0)->Bitmap->Image().size(), QSize(8, 6));
    EXPECT_TRUE(first.PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground));

    // A picture that cannot be loaded switches the tree's background option off again and leaves
    // no entry behind, so the count stays at 1.
    second.BackgroundFilename = dir.filePath(QStringLiteral("fehlt.png"));
    LoadTvBackgroundFromCache(&second);
    EXPECT_FALSE(second.PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground));
    EXPECT_EQ(cache.Count(), 1);
    cache.Clear();
}

TEST(BackgroundImagesTest, TheColourBehindARoundedControlIsItsContainersOrTheButtonFace) {
    TForm form;
    form.SetColor(0x00112233);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetColor(0x00445566);
    auto* onPanel = new QWidget(panel);
    auto* onForm = new QWidget(&form);
    auto* tabs = new QTabWidget(&form);
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Seite"));
    auto* onPage = new QWidget(page);
    EXPECT_EQ(RoundedControlParentColor(onPanel), TColor(0x00445566));
    EXPECT_EQ(RoundedControlParentColor(onForm), TColor(0x00112233));
    // The page sits on the coloured form too, but the tab widget in between is no container with a
    // colour of its own, so the button face is used and not the form's colour.
    EXPECT_EQ(RoundedControlParentColor(onPage), clBtnFace);
    EXPECT_EQ(RoundedControlParentColor(nullptr), clBtnFace);
}
