// The symbol picker on a collection in a temporary folder: what a category lists and how, damaged
// files, categories made and deleted only inside the collection, symbols added and deleted, the
// preview and the window's settings.
#include "designer/SymboleFrm.h"

#include "EditorRegistryFolder.h"
#include "ScriptTestSupport.h"
#include "SymbolFixtures.h"

#include "ActionUtils.h"
#include "Languages.h"
#include "TestHelpers.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "drawing/ImageList.h"
#include "forms/FormScaling.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Label.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace korvanta::userforms {
namespace {

// Fixture for a picker on a temporary collection: each folder directly inside Symbols is a
// category, and the picture files in it are its symbols. Tests write files first, open the picker
// and then compare tree, image list and disk.
class SymboleFrmTest : public ::testing::Test {
protected:
    // The expected messages and questions are looked up with Gw, so the word lists must be loaded
    // before the first test; they are emptied again after the last.
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    static void TearDownTestSuite() { ResetWordLists(); }
    void SetUp() override {
        ActionManager().LocalisizeCaptions();
        symbols = dir.filePath(QStringLiteral("Symbols"));
        QDir().mkpath(symbols);
        // Messages are collected in a list instead of being shown. The handler captures this
        // fixture, so TearDown has to put the previous one back before the fixture is destroyed.
        previousMessage =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    }
    void TearDown() override {
        // The picker is destroyed while the redirection is still in place, so a message raised on
        // the way out would also land in the list.
        picker.reset();
        ShellManager().OnShowMessage = previousMessage;
    }
    QString file(const QString& Name) const { return symbols + u'/' + Name; }
    // Path has to be set before Show, so that the window opens on the temporary collection. Files
    // that a test expects in the tree are written before this call.
    TfrmSymbole& open() {
        picker = std::make_unique<TfrmSymbole>();
        picker->Path = symbols;
        picker->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
        return *picker;
    }
    // Goes from sibling to sibling at the top level, so a symbol with the same name inside a
    // category is not found. Gives null when there is no such category.
    PVirtualNode category(const QString& Name) const {
        for (PVirtualNode node = picker->TV->GetFirst(); node; node = picker->TV->GetNextSibling(node))
            if (picker->NodeData(node)->Name == Name)
                return node;
        return nullptr;
    }
    // The category opened, its symbols as "name:number" in tree order.
    QStringList openCategory(const QString& Name) {
        PVirtualNode node = category(Name);
        EXPECT_TRUE(node) << Name.toStdString();
        if (!node)
            return {};
        // The children are read after expanding, since opening the category is the step that must
        // bring up its symbols.
        picker->TV->SetExpanded(node, true);
        QStringList rows;
        for (PVirtualNode child = picker->TV->GetFirstChild(node); child;
             child = picker->TV->GetNextSibling(child))
            rows << picker->NodeData(child)->Name + u':' + QString::number(picker->NodeData(child)->Number);
        return rows;
    }
    // Searches by the symbol's number, not by its position, so number 1 is still found after
    // number 0 has been deleted. It does not expand the category; tests call openCategory first.
    PVirtualNode symbol(const QString& Category, int Number) const {
        for (PVirtualNode child = picker->TV->GetFirstChild(category(Category)); child;
             child = picker->TV->GetNextSibling(child))
            if (picker->NodeData(child)->Number == Number)
                return child;
        return nullptr;
    }
    // Leaves exactly one node both focused and selected. SetActions then brings the enabled states
    // in line, which tests read right after.
    void focus(PVirtualNode Node) {
        picker->TV->ClearSelection();
        picker->TV->SetFocusedNode(Node);
        picker->TV->SetSelected(Node, true);
        picker->SetActions();
    }
    // The names the collection's listing gives, in its order, that a category shows.
    static QStringList listed(const QString& Folder) {
        // The order is whatever the listing gives, so tests derive their expected numbers from it
        // instead of fixing an order.
        QStringList files;
        FindFiles(files, Folder, QStringLiteral("*.*"), false, true, true, false);
        return files;
    }
    // Arms the answer to the next message box and returns at once, so it must come before the
    // action that asks. Button and Asked are captured by value because the box opens after this
    // call has ended; the string Asked points to must still exist then.
    static void answer(QMessageBox::StandardButton Button, QString* Asked = nullptr) {
        test::WhenModal<QMessageBox>([Button, Asked](QMessageBox& Box) {
            if (Asked)
                *Asked = Box.text();
            Box.button(Button)->click();
        });
    }
    // Does the same for the name prompt: it fills in Name and accepts. An empty name is accepted
    // too, so the picker has to reject it itself.
    static void type(const QString& Name) {
        test::WhenModal<QInputDialog>([Name](QInputDialog& Dialog) {
            Dialog.setTextValue(Name);
            Dialog.accept();
        });
    }

    // Members are destroyed in reverse order, so the registry folder and the temporary directory
    // outlast the picker that uses them.
    test::TEditorRegistryFolder registryFolder;
    QTemporaryDir dir;
    QString symbols;
    std::unique_ptr<TfrmSymbole> picker;
    QStringList messages;
    std::function<void(const QString&)> previousMessage;
};

TEST_F(SymboleFrmTest, ACategoryListsPngBmpAndSixteenPixelImageListsInListingOrder) {
    const QString pfeile = file(QStringLiteral("Pfeile"));
    test::WriteSymbolFile(pfeile + "/a.png", test::SymbolPng(Qt::red));
    // The upper-case extension has to be recognised as well.
    test::WriteSymbolFile(pfeile + "/B.BMP", test::SymbolBmp(QImage(16, 16, QImage::Format_RGB32)));
    test::WriteSymbolFile(pfeile + "/liste.bin", test::SymbolImageList(3, 16));
    test::WriteSymbolFile(pfeile + "/foto.jpg", test::SymbolJpeg());
    test::WriteSymbolFile(pfeile + "/gross.bin", test::SymbolImageList(2, 32));
    // The .keep file is there to create the folder; it is no picture, so the category stays empty
    // and shows the count 0.
    test::WriteSymbolFile(file(QStringLiteral("Leer/.keep")), {});

    TfrmSymbole& picker = open();
    EXPECT_EQ(picker.TV->Text(picker.TV->GetFirst(), 0), QStringLiteral("Leer")) << "sorted by name";
    EXPECT_EQ(openCategory(QStringLiteral("Leer")), QStringList{});
    EXPECT_EQ(picker.TV->Text(category(QStringLiteral("Leer")), 1), QStringLiteral("0"));

    // Five symbols numbered in the order of the folder's listing; the JPEG and the list of 32 x 32
    // pictures give none.
    QStringList expected;
    // If the listing gives B.BMP, a.png, liste.bin, the rows are B.BMP:0, a.png:1 and liste.bin:2
    // to liste.bin:4. An image list takes one number per picture and files without symbols take
    // none.
    for (const QString& name : listed(pfeile)) {
        if (name == QLatin1String("liste.bin"))
            for (int i = 0; i < 3; ++i)
                expected << name + u':' + QString::number(expected.size());
        else if (name == QLatin1String("a.png") || name == QLatin1String("B.BMP"))
            expected << name + u':' + QString::number(expected.size());
    }
    EXPECT_EQ(openCategory(QStringLiteral("Pfeile")), expected);
    EXPECT_EQ(picker.TV->Text(category(QStringLiteral("Pfeile")), 1), QStringLiteral("5"));
    // Two pictures stand in the image list ahead of the symbols, so five symbols make seven.
    EXPECT_EQ(picker.ImageList->Count(), 2 + 5);

    for (int number = 0; number < 5; ++number) {
        PVirtualNode node = symbol(QStringLiteral("Pfeile"), number);
        const TSymbolNode* data = picker.NodeData(node);
        // The three pictures of a list share its name and file, so this flag and the number are
        // what set them apart from single files.
        const bool fromList = data->Name == QLatin1String("liste.bin");
        EXPECT_EQ(data->FromImageList, fromList) << number;
        EXPECT_EQ(data->FileName, pfeile + u'/' + data->Name);
        EXPECT_EQ(picker.TV->Text(node, 1), QString::number(number));
        EXPECT_EQ(picker.TV->HintText(node, 0), data->FileName);
        focus(node);
        EXPECT_TRUE(picker.actTake->Enabled());
        EXPECT_EQ(picker.actDeleteSymbol->Enabled(), !fromList)
            << "a list's pictures go only with their list";
    }
    // The list's second picture is its own.
    const TSymbolNode* second = nullptr;
    // Stops at the first picture that comes from the list and takes the next number. The list's
    // three pictures are numbered in a row, so that is its second one.
    for (int number = 0; number < 5 && !second; ++number)
        if (picker.NodeData(symbol(QStringLiteral("Pfeile"), number))->FromImageList)
            second = picker.NodeData(symbol(QStringLiteral("Pfeile"), number + 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(picker.ImageList->Image(second->ImageIndex).pixel(8, 8), qRgb(40, 0, 200));
}

TEST_F(SymboleFrmTest, ABitmapIsCutOrWidenedToSixteenWithMagentaTransparent) {
    // Too wide and too low at once: columns 16 to 19 must be cut off and rows 10 to 15 added.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Magenta in the corner with red beside it shows that only the magenta pixel turns transparent
    // and that the cut starts at the top left; scaling would have mixed or moved these pixels.
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    image.setPixelColor(1, 0, Qt::red);
    test::WriteSymbolFile(file(QStringLiteral("Bunt/breit.bmp")), test::SymbolBmp(image));
    open();
    openCategory(QStringLiteral("Bunt"));
    const QImage picture =
        picker->ImageList->Image(picker->NodeData(symbol(QStringLiteral("Bunt"), 0))->ImageIndex);
    ASSERT_EQ(picture.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "magenta is transparent";
    EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(15, 5), qRgb(0, 0, 255)) << "cut, not scaled";
    EXPECT_EQ(picture.pixel(5, 12), qRgb(255, 255, 255)) << "the rows added below are white";
}

TEST_F(SymboleFrmTest, DamagedFilesKeepTheirPlacesOrAddNothing) {
    const QString kaputt = file(QStringLiteral("Kaputt"));
    // The last 40 bytes are missing, so the final picture is incomplete. The whole list is then
    // dropped, not just that picture.
    QByteArray cutList = test::SymbolImageList(3, 16);
    cutList.chop(40);
    // Only four bytes are kept, with no picture data behind them, so a reader relying on the count
    // alone would run past the end.
    QByteArray countOnly = test::SymbolImageList(1, 16).left(4);
    countOnly[0] = char(0x7F); // a count far beyond the bytes
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        int Symbols;
    };
    // A damaged PNG or BMP, even an empty file, still takes one symbol, because one file stands
    // for one picture. A damaged list takes none, so four symbols are expected in all.
    const TCase cases[] = {
        {"a.png", QByteArrayLiteral("\x89PNG\r\n\x1a\n") + QByteArray(50, 'x'), 1},
        {"b.png", QByteArray(), 1},
        {"c.bmp", test::SymbolBmp(QImage(16, 16, QImage::Format_RGB32)).left(60), 1},
        {"d.bmp", QByteArrayLiteral("BM not a bitmap"), 1},
        {"e.bin", cutList, 0},
        {"f.bin", countOnly, 0},
        {"g.bin", QByteArrayLiteral("xy"), 0},
    };
    int expected = 0;
    for (const TCase& c : cases) {
        test::WriteSymbolFile(kaputt + u'/' + QString::fromLatin1(c.Name), c.Bytes);
        expected += c.Symbols;
    }
    open();
    EXPECT_EQ(openCategory(QStringLiteral("Kaputt")).size(), expected);
    for (int number = 0; number < expected; ++number) {
        const TSymbolNode* data = picker->NodeData(symbol(QStringLiteral("Kaputt"), number));
        // The symbols' pictures start at index 2, so these four have 2 to 5. Sharing one empty
        // picture would break this count.
        EXPECT_EQ(data->ImageIndex, 2 + number) << "each unreadable picture has an empty picture of its own";
        EXPECT_EQ(qAlpha(picker->ImageList->Image(data->ImageIndex).pixel(8, 8)), 0);
        focus(symbol(QStringLiteral("Kaputt"), number));
        picker->UpdatePreview();
        // The file cannot be decoded, so the preview has to fall back to the 16 x 16 picture in
        // the image list instead of ending up empty.
        EXPECT_EQ(picker->ReturnPngObject.size(), QSize(16, 16)) << data->Name.toStdString();
    }
}

TEST_F(SymboleFrmTest, ANewCategoryIsOneFolderInsideTheCollection) {
    TfrmSymbole& picker = open();
    EXPECT_EQ(picker.TV->RootNodeCount(), 0);
    // Without a category there is nothing to take, add to or delete; making a category is the one
    // thing left to do.
    for (TActionEx* action :
         {picker.actTake, picker.actNewSymbol, picker.actDeleteSymbol, picker.actDeleteKategorie})
        EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();
    EXPECT_TRUE(picker.actNeueKategorie->Enabled());

    const QString outside = dir.filePath(QStringLiteral("Draussen"));
    // The parent folder, both kinds of slash, an absolute path, a relative way out and an empty
    // name: each must be refused with the same message.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"), outside,
                                QStringLiteral("../Draussen"), QString()}) {
        // Emptied in each round, so the comparison proves exactly one message per refused name.
        messages.clear();
        type(name);
        picker.actNeueKategorieExecute();
        EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 54)}) << name.toStdString();
    }
    // Looks on both sides: nothing was made inside the collection, and beside it there is still
    // only Symbols, so no name got out to create Draussen.
    EXPECT_EQ(QDir(symbols).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Symbols")});
    EXPECT_EQ(picker.TV->RootNodeCount(), 0);

    messages.clear();
    type(QStringLiteral("Pfeile"));
    picker.actNeueKategorieExecute();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Pfeile"))).isDir());
    ASSERT_EQ(picker.TV->RootNodeCount(), 1);
    // The new category is focused and selected right away, so the user can go on with it without
    // searching the tree.
    EXPECT_EQ(picker.NodeData(picker.TV->FocusedNode())->Name, QStringLiteral("Pfeile"));
    EXPECT_TRUE(picker.TV->Selected(picker.TV->FocusedNode()));

    // The same name again gets a different message from the invalid names and adds no second node.
    type(QStringLiteral("Pfeile"));
    picker.actNeueKategorieExecute();
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 53)});
    EXPECT_EQ(picker.TV->RootNodeCount(), 1);
}

TEST_F(SymboleFrmTest, DeletingFollowsNoLinkOutOfTheCollection) {
    const QString outside = dir.filePath(QStringLiteral("Draussen"));
    test::WriteSymbolFile(outside + "/bleibt.png", test::SymbolPng(Qt::green));
    test::WriteSymbolFile(file(QStringLiteral("Pfeile/a.png")), test::SymbolPng(Qt::red));
    test::WriteSymbolFile(file(QStringLiteral("Pfeile/b.png")), test::SymbolPng(Qt::blue));
    test::WriteSymbolFile(file(QStringLiteral("Weg/c.png")), test::SymbolPng(Qt::blue));
    // Fremd links to a folder outside the collection, Alias to the category Pfeile inside it. With
    // the real folders Pfeile and Weg that makes four categories.
    ASSERT_TRUE(QFile::link(outside, file(QStringLiteral("Fremd"))));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("Pfeile")), file(QStringLiteral("Alias"))));
    TfrmSymbole& picker = open();
    ASSERT_EQ(picker.TV->RootNodeCount(), 4);

    // A symbol of the linked category lies outside: it stays.
    openCategory(QStringLiteral("Fremd"));
    focus(symbol(QStringLiteral("Fremd"), 0));
    answer(QMessageBox::Yes);
    picker.actDeleteSymbolExecute();
    EXPECT_TRUE(QFileInfo::exists(outside + "/bleibt.png"));
    // The refusal uses the same message as an invalid category name. The node stays in the tree
    // but loses its selection.
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 54)});
    EXPECT_TRUE(symbol(QStringLiteral("Fremd"), 0));
    EXPECT_FALSE(picker.TV->Selected(symbol(QStringLiteral("Fremd"), 0)));

    // So does the category itself; a link inside goes as a link, a folder with its files.
    messages.clear();
    // One category that must be refused is mixed with two that may go, to show that the refusal
    // does not stop the others.
    picker.TV->ClearSelection();
    for (const char* name : {"Fremd", "Alias", "Weg"})
        picker.TV->SetSelected(category(QString::fromLatin1(name)), true);
    picker.TV->SetFocusedNode(category(QStringLiteral("Weg")));
    QString asked;
    answer(QMessageBox::Yes, &asked);
    picker.actDeleteKategorieExecute();
    // The question counts the three selected categories, including the one that is refused
    // afterwards.
    EXPECT_EQ(asked, QStringLiteral("3 ") + Gw(LibraryLanguages(), 58) + u' ' + Gw(LibraryLanguages(), 57));
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 54)});
    EXPECT_TRUE(QFileInfo::exists(outside + "/bleibt.png"));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Fremd"))).isSymLink());
    // Only the link is removed. Following it would have emptied Pfeile, whose a.png is checked
    // next.
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("Alias"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Pfeile/a.png"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Weg"))));
    EXPECT_TRUE(category(QStringLiteral("Fremd")));
    EXPECT_FALSE(category(QStringLiteral("Alias")));
    EXPECT_FALSE(category(QStringLiteral("Weg")));

    // A symbol inside goes with its file; No deletes nothing.
    openCategory(QStringLiteral("Pfeile"));
    focus(symbol(QStringLiteral("Pfeile"), 0));
    // The path is read before deleting, because the node goes with the file. Taking it from the
    // node also avoids assuming which of the two files was listed first.
    const QString first = picker.NodeData(symbol(QStringLiteral("Pfeile"), 0))->FileName;
    answer(QMessageBox::No, &asked);
    picker.actDeleteSymbolExecute();
    EXPECT_EQ(asked, QStringLiteral("1 ") + Gw(LibraryLanguages(), 55) + u' ' + Gw(LibraryLanguages(), 57));
    EXPECT_TRUE(QFileInfo::exists(first));
    answer(QMessageBox::Yes);
    picker.actDeleteSymbolExecute();
    EXPECT_FALSE(QFileInfo::exists(first));
    // The remaining symbol keeps number 1; deleting does not renumber the others.
    EXPECT_FALSE(symbol(QStringLiteral("Pfeile"), 0));
    EXPECT_TRUE(symbol(QStringLiteral("Pfeile"), 1));
}

TEST_F(SymboleFrmTest, AddedFilesAreListedOnceAndOtherKindsAreNotCopied) {
    const QString source = dir.filePath(QStringLiteral("Quelle"));
    test::WriteSymbolFile(source + "/neu.png", test::SymbolPng(Qt::yellow));
    test::WriteSymbolFile(source + "/foto.jpg", test::SymbolJpeg());
    test::WriteSymbolFile(file(QStringLiteral("Pfeile/a.png")), test::SymbolPng(Qt::red));
    TfrmSymbole& picker = open();
    QString startedIn;
    // Takes the place of the file dialog: it records the starting folder, hands back one usable
    // and one unsupported file, and returns true as if the user had confirmed.
    picker.OnChoosePictureFiles = [&](QWidget*, const QString& InitialDir, QStringList& Files) {
        startedIn = InitialDir;
        Files = {source + "/neu.png", source + "/foto.jpg"};
        return true;
    };
    EXPECT_EQ(openCategory(QStringLiteral("Pfeile")).size(), 1);
    // A symbol is focused, not the category itself, so adding has to find the category the symbol
    // belongs to.
    focus(symbol(QStringLiteral("Pfeile"), 0));
    ASSERT_TRUE(picker.actNewSymbol->Enabled());
    picker.actNewSymbolExecute();

    EXPECT_EQ(startedIn, SymbolsFolder) << "the dialog starts in the collection";
    // The folder of the chosen files is remembered as the start for the next time.
    EXPECT_EQ(picker.OpenPictureDialogInitialDir, source);
    EXPECT_EQ(listed(file(QStringLiteral("Pfeile"))).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Pfeile/foto.jpg"))));
    // The JPEG is reported by name, while the PNG chosen with it is still added.
    EXPECT_EQ(messages, QStringList{Gwa(LibraryLanguages(), 1158, {QStringLiteral("foto.jpg")})});
    PVirtualNode pfeile = category(QStringLiteral("Pfeile"));
    EXPECT_TRUE(picker.TV->Expanded(pfeile));
    QStringList names;
    for (PVirtualNode child = picker.TV->GetFirstChild(pfeile); child;
         child = picker.TV->GetNextSibling(child))
        names << picker.NodeData(child)->Name;
    // Sorted because the tree follows the listing's order, which the test does not fix.
    names.sort();
    // The category was already open when the file was added, so neu.png would appear twice if the
    // new symbols were appended without clearing the old ones or checking for them.
    EXPECT_EQ(names, QStringList({QStringLiteral("a.png"), QStringLiteral("neu.png")}));
    EXPECT_EQ(picker.TV->Text(pfeile, 1), QStringLiteral("2"));
}

TEST_F(SymboleFrmTest, ThePreviewShowsTheFileAndTheSettingsStay) {
    // At 24 pixels the file is larger than the 16 x 16 pictures of the tree, so the size alone
    // tells whether the preview came from the file or from the image list.
    test::WriteSymbolFile(file(QStringLiteral("Pfeile/gross.png")), test::SymbolPng(Qt::red, 24));
    TfrmSymbole& first = open();
    // The designed size, at the running font's scale.
    EXPECT_EQ(first.Width(), std::lround(470 * AppliedFormScale(first).X));
    EXPECT_EQ(first.Height(), std::lround(643 * AppliedFormScale(first).Y));
    openCategory(QStringLiteral("Pfeile"));
    focus(symbol(QStringLiteral("Pfeile"), 0));
    first.UpdatePreview();
    EXPECT_EQ(first.ReturnPngObject.size(), QSize(24, 24)) << "the file at its own size";
    // The bitmap handed back is filled along with the PNG and has the same width.
    EXPECT_EQ(first.ReturnBitmap.Width(), 24);
    EXPECT_EQ(first.LabelFileName->Text(), file(QStringLiteral("Pfeile/gross.png")));
    EXPECT_EQ(first.ImageList->Image(first.NodeData(symbol(QStringLiteral("Pfeile"), 0))->ImageIndex).size(),
              QSize(16, 16));
    // A file gone since it was read: the picture as read.
    QFile::remove(file(QStringLiteral("Pfeile/gross.png")));
    first.UpdatePreview();
    // With the file gone, the preview takes the picture read into the image list, which is 16 x 16
    // and still red.
    EXPECT_EQ(first.ReturnPngObject.size(), QSize(16, 16));
    EXPECT_EQ(first.ReturnPngObject.pixel(4, 4), qRgb(255, 0, 0));

    // Both settings get values that differ from the defaults, so finding them in the second window
    // proves that they were stored.
    first.OpenPictureDialogInitialDir = dir.path();
    first.SetHeight(500);
    first.Close();
    // Destroys the first window, so the reference first must not be used from here on.
    picker.reset();
    TfrmSymbole& second = open();
    EXPECT_EQ(second.Height(), 500);
    EXPECT_EQ(second.OpenPictureDialogInitialDir, dir.path());
}

TEST_F(SymboleFrmTest, EnterTakesTheFocusedSymbol) {
    test::WriteSymbolFile(file(QStringLiteral("Pfeile/a.png")), test::SymbolPng(Qt::red));
    // Built by hand instead of through open(), because the result of Enter is seen only when the
    // window runs through ShowModal.
    picker = std::make_unique<TfrmSymbole>();
    picker->Path = symbols;
    // The callback captures this because openCategory, symbol and focus work on the member picker,
    // which is the same window as Picker.
    test::WhenModal<TfrmSymbole>([this](TfrmSymbole& Picker) {
        // On a category Enter takes nothing.
        QTest::keyClick(Picker.TV, Qt::Key_Return);
        EXPECT_EQ(Picker.ModalResult(), mrNone);
        openCategory(QStringLiteral("Pfeile"));
        focus(symbol(QStringLiteral("Pfeile"), 0));
        QTest::keyClick(Picker.TV, Qt::Key_Return);
    });
    // Ends with mrOk only through the second Enter, pressed while a symbol has the focus.
    EXPECT_EQ(picker->ShowModal(), mrOk);
}

} // namespace
} // namespace korvanta::userforms
