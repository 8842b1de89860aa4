// The background dialog on a tree (offscreen): opening a picture, deleting it, the last folder in
// the dialog's settings, and a tree without picture.
#include "SetBackgroundPicture.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "drawing/Picture.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Image.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Points the global RegistryFolder into a temporary directory of its own for each test, so that
// stored settings start out empty, and puts the old value back afterwards.
class SetBackgroundPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRegistry = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        QDir().mkpath(RegistryFolder);
        QDir().mkpath(dir.filePath(QStringLiteral("Bilder")));
        picture = dir.filePath(QStringLiteral("Bilder/Wolken.png"));
        // Width and height differ, so 30 in the preview and 30 by 20 in the tree identify this
        // picture and the way round it was loaded.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        ASSERT_TRUE(image.save(picture));
    }
    void TearDown() override {
        // The list of registries is emptied while RegistryFolder still names the temporary folder;
        // the old folder returns after that.
        ResetRegistriesList();
        RegistryFolder = savedRegistry;
    }
    // The dialog shown for the tree, its file choice answering Answer.
    std::unique_ptr<TfrmSetBackgroundPicture> open(const QString& Answer) {
        auto dialog = std::make_unique<TfrmSetBackgroundPicture>();
        // The tree is set before Show, because the preview of its picture is expected as soon as
        // the dialog is open.
        dialog->Tv = &tree;
        // Takes the place of the file dialog and notes the folder it would start in. Answer is
        // captured by value, since a caller's temporary such as QString() is gone by the time
        // actOpen asks for the file.
        dialog->ChooseFile = [this, Answer](QWidget*, const QString& Folder) {
            asked << Folder;
            return Answer;
        };
        dialog->Show();
        return dialog;
    }
    QString storedFolder() {
        TfrmSetBackgroundPicture probe;
        TFileRegistry registry(&probe, true, false, QString(), -1);
        // The default "-" tells a folder that was not written from one stored as an empty text.
        return registry.ReadString(QStringLiteral("BackGroundFolder"), QStringLiteral("-"));
    }
    bool showsBackground() const {
        return tree.PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground);
    }

    QTemporaryDir dir;
    QString savedRegistry;
    QString picture;
    QStringList asked;
    TVirtualStringTree tree;
};

} // namespace

TEST_F(SetBackgroundPictureTest, OpeningAPictureSetsFilePreviewAndTreeAndKeepsTheFolder) {
    auto dialog = open(picture);
    EXPECT_EQ(dialog->Image1->Picture()->Bitmap()->Width(), 0) << "a tree without file: empty preview";
    dialog->actOpen->Execute();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().endsWith(QLatin1String("/BackGrnd"))) << "the program's picture folder first";
    EXPECT_EQ(tree.BackgroundFilename, picture);
    EXPECT_EQ(dialog->Image1->Picture()->Bitmap()->Width(), 30);
    EXPECT_EQ(tree.Background().size(), QSize(30, 20));
    EXPECT_TRUE(showsBackground());
    dialog->actCloseExecute();
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    // The first dialog is destroyed before the folder is read, so the value can only come from the
    // stored settings, as does the start folder of the second dialog.
    dialog.reset();
    EXPECT_EQ(storedFolder(), dir.filePath(QStringLiteral("Bilder")));

    dialog = open(QString());
    EXPECT_EQ(dialog->StartFolder(), dir.filePath(QStringLiteral("Bilder")))
        << "the next dialog starts there";
    EXPECT_EQ(dialog->Image1->Picture()->Bitmap()->Width(), 30) << "the tree's picture is previewed";
}

TEST_F(SetBackgroundPictureTest, DeletingClearsTheTreeButKeepsTheFolderOpenedBefore) {
    auto dialog = open(picture);
    dialog->actOpen->Execute();
    // Deleting takes back the file name, the paint option and the preview, but not the folder that
    // the opening before it had set.
    dialog->actDelete->Execute();
    EXPECT_TRUE(tree.BackgroundFilename.isEmpty());
    EXPECT_FALSE(showsBackground());
    EXPECT_EQ(dialog->Image1->Picture()->Bitmap()->Width(), 0);
    dialog->actCloseExecute();
    dialog.reset();
    EXPECT_EQ(storedFolder(), dir.filePath(QStringLiteral("Bilder")));
}

TEST_F(SetBackgroundPictureTest, ACancelledChoiceChangesNothing) {
    auto dialog = open(QString());
    // The empty answer stands for a cancelled file dialog.
    dialog->actOpen->Execute();
    EXPECT_TRUE(tree.BackgroundFilename.isEmpty());
    EXPECT_FALSE(showsBackground());
    dialog->actCloseExecute();
    dialog.reset();
    EXPECT_EQ(storedFolder(), QStringLiteral("-")) << "no folder written without a picture opened";
}
