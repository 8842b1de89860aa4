// The folder picker (offscreen): what each way of closing returns, the missing folder Take offers to
// create, the address box's enabling, the linked views, its settings and its popup menu.

#include "SelectDirectoryFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "Languages.h"
#include "ScriptTestSupport.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "forms/FormScaling.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/BitBtn.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Types with key events instead of setting the text, so the box reacts as it does to a user. The
// old address is selected and deleted first, since the keys would otherwise add to it.
void typeAddress(TfrmSelectDirectory& Form, const QString& Text) {
    QLineEdit* edit = Form.ShellComboBox1->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, Text);
}

// Polls up to 400 times with 5 ms of event handling in between, so it gives up after roughly two
// seconds. The final call counts a condition that came true during the last wait.
bool waitFor(const std::function<bool()>& Done) {
    for (int i = 0; i < 400 && !Done(); ++i)
        QTest::qWait(5);
    return Done();
}

// Redirects process-wide state for the length of a test: the standard captions, the settings
// folder and the shell's messages. The folder tree it works on lies in a temporary directory.
class SelectDirectory : public TScriptTest {
protected:
    void SetUp() override {
        // The captions the bottom bar tells its right-end buttons by.
        savedCaptions = StandardActionCaptions();
        StandardActionCaptions().CancelCaption = QStringLiteral("Abbrechen");
        StandardActionCaptions().TakeCaption = QStringLiteral("Übernehmen");
        savedRegistry = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        root = dir.filePath(QStringLiteral("Ordner"));
        // Creates a, b and b/c. With the file added below, the root holds two folders and one
        // file, which the tree test counts on.
        for (const char* folder : {"a", "b/c"})
            QDir().mkpath(root + u'/' + QString::fromLatin1(folder));
        QFile file(root + QStringLiteral("/datei.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        // The list is emptied while RegistryFolder still points into the temporary directory, so
        // no settings of the test are left over once the real folder is back.
        ResetRegistriesList();
        RegistryFolder = savedRegistry;
        StandardActionCaptions() = savedCaptions;
    }
    QString path(const char* Relative) const { return root + u'/' + QString::fromUtf8(Relative); }
    // The picker's settings file as it reaches the disk.
    QString savedSettings() {
        // Writes the settings held in memory to disk first, because the text returned below is
        // read from the file.
        EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
        // This picker is never shown. It serves to give the registry object a form from which the
        // settings file's path follows.
        TfrmSelectDirectory probe;
        TFileRegistry registry(&probe, true, false);
        registry.ReadInteger(QStringLiteral("-"), 0);
        QFile file(registry.FilePath());
        // A file that cannot be opened gives an empty text, so the callers' searches fail instead
        // of the helper.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString savedRegistry;
    TStandardActionCaptions savedCaptions;
    QString root;
    QStringList messages;
};

TEST_F(SelectDirectory, EachWayOfClosingReturnsItsFolder) {
    // Result is what the dialog returns, even if that folder does not exist: "missing, no" returns
    // the typed path without creating it. In "below a file" the folder cannot be created because
    // datei.txt is a file, so the picker reports it and stays open, and the cancel that follows
    // returns the start folder a.
    const struct {
        const char* Name;
        const char* Start;
        const char* Caption;
        // Null: cancel without typing.
        const char* Typed;
        // NoButton: no question expected.
        QMessageBox::StandardButton Answer;
        const char* Result;
        bool Exists;
        bool StaysOpen;
    } rows[] = {
        {"cancel", "a", "", nullptr, QMessageBox::NoButton, "a", true, false},
        {"cancel, missing start", "fehlt", "Ordner wählen", nullptr, QMessageBox::NoButton, "fehlt", false,
         false},
        {"existing", "a", "Ordner wählen", "b/c", QMessageBox::NoButton, "b/c", true, false},
        {"missing, yes", "a", "Ordner wählen", "neu/tiefer", QMessageBox::Yes, "neu/tiefer", true, false},
        {"missing, no", "a", "Ordner wählen", "nein", QMessageBox::No, "nein", false, false},
        {"below a file", "a", "Ordner wählen", "datei.txt/unter", QMessageBox::Yes, "a", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        messages.clear();
        QString title, shown, asked;
        bool stayedOpen = false;
        const QString typed = row.Typed ? path(row.Typed) : QString();
        // The handler is set up before the dialog is opened, because SelectDirectoryDialog returns
        // only after the form has closed.
        WhenModal<TfrmSelectDirectory>([&](TfrmSelectDirectory& Form) {
            title = Form.windowTitle();
            shown = Form.ShownFolder();
            if (!row.Typed) {
                Form.actCancel->Execute();
                return;
            }
            typeAddress(Form, typed);
            // The question appears inside Take's Execute, so the handler that answers it has to be
            // waiting before that call.
            if (row.Answer != QMessageBox::NoButton)
                WhenModal<QMessageBox>([&](QMessageBox& Box) {
                    asked = Box.text();
                    Box.button(row.Answer)->click();
                });
            Form.actTake->Execute();
            // No modal result after Take means that the form refused to close. It is then
            // cancelled, since the dialog call would otherwise never return.
            stayedOpen = Form.ModalResult() == mrNone;
            if (stayedOpen)
                Form.actCancel->Execute();
        });
        const QString result = SelectDirectoryDialog(path(row.Start), QString::fromUtf8(row.Caption));
        EXPECT_EQ(result, path(row.Result));
        EXPECT_EQ(title, QString::fromUtf8(row.Caption));
        // A start folder that is missing shows the home folder instead, although cancelling still
        // returns the path that was passed in.
        EXPECT_EQ(shown, QFileInfo(path(row.Start)).isDir() ? path(row.Start) : QDir::homePath());
        EXPECT_EQ(asked, row.Answer == QMessageBox::NoButton ? QString()
                                                             : Gwa(ApplicationLanguages(), 2660, {typed}));
        // For rows without typing the path is empty and is no folder, and the missing text makes
        // the expected side false too.
        EXPECT_EQ(QFileInfo(typed).isDir(), row.Typed && row.Exists);
        EXPECT_EQ(stayedOpen, row.StaysOpen);
        EXPECT_EQ(messages,
                  row.StaysOpen ? QStringList{Gwa(ApplicationLanguages(), 2625, {typed})} : QStringList{});
    }
}

TEST_F(SelectDirectory, TakeIsDisabledWhileTheAddressBeginsWithAColon) {
    TfrmSelectDirectory form;
    form.Diretory = root;
    // Shown without a modal loop, so the test can type and check the action's state in turn.
    form.Show();
    EXPECT_TRUE(form.actTake->Enabled());
    typeAddress(form, QStringLiteral(":x"));
    EXPECT_FALSE(form.actTake->Enabled());
    typeAddress(form, path("a"));
    EXPECT_TRUE(form.actTake->Enabled());
}

TEST_F(SelectDirectory, AFolderChosenInTheTreeShowsInListAndAddress) {
    TfrmSelectDirectory form;
    form.Diretory = root;
    form.Show();
    EXPECT_EQ(form.ShellComboBox1->Text(), root);
    // The root lies directly inside the temporary directory, so the entry after the first must be
    // that directory.
    EXPECT_EQ(form.ShellComboBox1->Items()->Strings(1), dir.path()) << "the parents follow the folder";

    QTreeView& tree = *form.ShellTreeView1;
    QAbstractItemModel& folders = *tree.model();
    // A persistent index stays valid while rows are inserted, which happens here as the subfolders
    // arrive.
    const QPersistentModelIndex shown(tree.currentIndex());
    // The tree loads subfolders on demand and the rows can come later, so they are requested and
    // then waited for.
    if (folders.canFetchMore(shown))
        folders.fetchMore(shown);
    ASSERT_TRUE(waitFor([&] { return folders.rowCount(shown) == 2; })) << "a and b, never the file";
    QModelIndex b;
    for (int row = 0; row < folders.rowCount(shown); ++row)
        if (folders.index(row, 0, shown).data().toString() == u"b")
            b = folders.index(row, 0, shown);
    ASSERT_TRUE(b.isValid());
    // The click position comes from the row's visible rectangle, so the row has to be scrolled
    // into view first.
    tree.scrollTo(b);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(b).center());

    EXPECT_EQ(form.ShownFolder(), path("b"));
    EXPECT_EQ(form.ShellComboBox1->Text(), path("b"));
    const auto* model = static_cast<QFileSystemModel*>(form.ShellListView1->model());
    EXPECT_EQ(model->filePath(form.ShellListView1->rootIndex()), path("b"));
}

TEST_F(SelectDirectory, ClosingKeepsTreeWidthWindowAndBottomBarForTheNextOpening) {
    QRect placed;
    // The first opening changes nothing, so the file shows the defaults: the designed tree width
    // and a bottom bar without the new-folder action.
    WhenModal<TfrmSelectDirectory>([&](TfrmSelectDirectory& Form) { Form.actCancel->Execute(); });
    SelectDirectoryDialog(root, QString());
    const QString first = savedSettings();
    for (const char* entry : {"ShellTreeView1.Width=205", "actTake=1", "actCancel=1", "actNewFolder=0"})
        EXPECT_TRUE(first.contains(QLatin1String(entry))) << entry << "\n" << first.toStdString();

    double scale = 1;
    WhenModal<TfrmSelectDirectory>([&](TfrmSelectDirectory& Form) {
        dynamic_cast<ControlCore&>(*Form.ShellTreeView1).SetWidth(260);
        Form.SetBounds(40, 30, 700, 420);
        placed = Form.BoundsRect();
        // The scale is read while the form is open. At a scale of 1.25, for example, the width of
        // 260 would be saved as 208.
        scale = AppliedFormScale(Form).X;
        Form.actCancel->Execute();
    });
    SelectDirectoryDialog(root, QString());
    // The tree's width is kept in the designed face's pixels, so a font change keeps its share.
    EXPECT_TRUE(
        savedSettings().contains(QStringLiteral("ShellTreeView1.Width=%1").arg(std::lround(260 / scale))));

    int width = 0;
    QRect restored;
    WhenModal<TfrmSelectDirectory>([&](TfrmSelectDirectory& Form) {
        width = dynamic_cast<ControlCore&>(*Form.ShellTreeView1).Width();
        restored = Form.BoundsRect();
        Form.actCancel->Execute();
    });
    SelectDirectoryDialog(root, QString());
    // Saving rounds to whole design pixels, so scaling back may miss slightly: at 1.5, 260 is
    // saved as 173, which gives 259.5. The window's bounds are expected back exactly.
    EXPECT_NEAR(width, 260, 1);
    EXPECT_EQ(restored, placed);
}

TEST_F(SelectDirectory, TheBottomBarReadsTakeThenCancelAsEveryDialog) {
    // Both start at -1 for not found. The two checks at the end together require that both buttons
    // were seen.
    int takeLeft = -1;
    int cancelLeft = -1;
    WhenModal<TfrmSelectDirectory>([&](TfrmSelectDirectory& Form) {
        // A button that is not Take is counted as Cancel. That holds because the new-folder action
        // is off in the bar by default.
        for (int i = 0; i < Form.BottomBar->ControlCount(); ++i)
            if (auto* button = qobject_cast<TBitBtn*>(&Form.BottomBar->Controls(i)->Widget()))
                (button->Action() == Form.actTake ? takeLeft : cancelLeft) = button->Left();
        Form.actCancel->Execute();
    });
    SelectDirectoryDialog(root, QString());
    EXPECT_GE(takeLeft, 0);
    EXPECT_GT(cancelLeft, takeLeft) << "\"Abbrechen\" at the right end";
}

TEST_F(SelectDirectory, ThePopupMenuOffersNewFolderThenTakeAndCancel) {
    // The form is not shown, so the menu must be complete once the form is constructed.
    TfrmSelectDirectory form;
    TMenuItem& items = *form.PopupMenu1->Items();
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items.Items(0)->Action(), form.actNewFolder);
    EXPECT_EQ(items.Items(1)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(items.Items(2)->Action(), form.actTake);
    EXPECT_EQ(items.Items(3)->Action(), form.actCancel);
    EXPECT_EQ(form.actNewFolder->Hint(), Gw(ApplicationLanguages(), 2659));
    EXPECT_EQ(form.actNewFolder->ShortCut(), TextToShortCut(u"Strg+N"));
}

} // namespace
