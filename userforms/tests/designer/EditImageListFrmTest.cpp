// The image-list editor on a live list with its holder: pictures taken through the symbol picker,
// deleted, moved, cleared and copied, every change reaching the holder and OnChange; the picture
// size chosen while the list is empty; the caption and the window's defaults.
#include "designer/EditImageListFrm.h"

#include "EditorRegistryFolder.h"
#include "SymbolFixtures.h"

#include "ScriptTestSupport.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "designer/SymboleFrm.h"
#include "holders/HolderClasses.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserImageListObj.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MySpinEdit.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvanta::userforms {
namespace {

// The colours of the three symbols of the collection's one category.
const QColor Colours[] = {Qt::red, Qt::green, Qt::blue};

// The image-list editor on the live list of a holder's control, with three coloured symbols in a
// temporary folder for the picker. A test compares the live list, read by colours, with the
// holder's text, decoded by stored, and counts OnChange in changes. Dialogs are answered by a step
// arranged before the action that opens them.
class EditImageListFrmTest : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterNonVisualHolderBindings();
        // SymbolsFolder is a global, so the old value is kept and TearDown restores it. The files
        // are written before any picker opens.
        savedSymbols = std::exchange(SymbolsFolder, dir.filePath(QStringLiteral("Symbols")));
        for (int i = 0; i < 3; ++i)
            test::WriteSymbolFile(SymbolsFolder + QStringLiteral("/Basis/%1.png").arg(i),
                                  test::SymbolPng(Colours[i]));
        holder.reset(static_cast<TUserImageListObj*>(HolderClassFactories()[otImageList](nullptr)));
        helper = qobject_cast<TNonVisibleImageListComponentHelper*>(holder->CreateControl(&form, &form));
        ASSERT_TRUE(helper);
        holder->CopySelfToControl();
    }
    // The editor points to both the list and the holder, so it goes first, then the control, then
    // the holder.
    void TearDown() override {
        editor.reset();
        holder->DeleteControl();
        holder.reset();
        SymbolsFolder = savedSymbols;
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    TfrmEditImageList& open(bool ReadOnly = false) {
        editor = std::make_unique<TfrmEditImageList>(&form);
        editor->ImageList = helper->ImageList();
        editor->UserImageListObj = holder.get();
        editor->ReadOnly = ReadOnly;
        editor->OnChange = [this](QObject*) { ++changes; };
        editor->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }
    // New through the picker, which takes the symbols of these numbers (none: it is cancelled).
    void addThroughPicker(std::initializer_list<int> Numbers, bool Cancel = false) {
        // Arranged before actNewExecute, which blocks while the picker is open. The captured list
        // still refers to the caller's array; that lasts for the whole call, and the picker is
        // finished within it.
        test::WhenModal<TfrmSymbole>([Numbers, Cancel](TfrmSymbole& Picker) {
            PVirtualNode basis = Picker.TV->GetFirst();
            Picker.TV->SetExpanded(basis, true);
            Picker.TV->ClearSelection();
            // Walks the symbols of the category and selects those whose Number was asked for.
            for (PVirtualNode node = Picker.TV->GetFirstChild(basis); node;
                 node = Picker.TV->GetNextSibling(node))
                if (std::find(Numbers.begin(), Numbers.end(), Picker.NodeData(node)->Number) != Numbers.end())
                    Picker.TV->SetSelected(node, true);
            // With no numbers the category row itself is selected, a pick that holds no symbol.
            if (Numbers.size() == 0)
                Picker.TV->SetSelected(basis, true);
            Picker.TV->SetFocusedNode(Picker.TV->GetFirstSelected());
            if (Cancel)
                Picker.actAbort->Execute();
            else
                Picker.SetModalResult(mrOk);
        });
        editor->actNewExecute();
    }
    // Gives null for a position past the end, because the walk stops at the first missing node.
    PVirtualNode row(int Index) const {
        PVirtualNode node = editor->Tv->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = editor->Tv->GetNext(node);
        return node;
    }
    void selectRow(int Index) {
        editor->Tv->ClearSelection();
        editor->Tv->SetFocusedNode(row(Index));
        editor->Tv->SetSelected(row(Index), true);
        // The enabled states of the actions are brought up to date for the new selection by hand.
        editor->SetActions();
    }
    // The middle pixel of each picture of the list, and of the holder's stored pictures.
    static QList<QRgb> colours(const TImageList& List) {
        // One pixel stands for a whole picture, at (8, 8) for a size of 16 by 16, so the order of
        // a list can be compared as a list of colours.
        QList<QRgb> result;
        for (int i = 0; i < List.Count(); ++i)
            result << List.Image(i).pixel(List.Width() / 2, List.Height() / 2);
        return result;
    }
    // Decodes the holder's text into a fresh list on each call, so the result shows what has
    // reached the holder and not what the live list holds.
    std::unique_ptr<TPngImageList> stored() const {
        auto list = std::make_unique<TPngImageList>();
        ImageManager().StringBitmapsToImageList(TImageManager::BytesToText(holder->IconsString().bytes()),
                                                list.get());
        return list;
    }
    // Must come before the action that asks, since the box blocks until it is answered.
    static void answerYes() {
        test::WhenModal<QMessageBox>([](QMessageBox& Box) { Box.button(QMessageBox::Yes)->click(); });
    }
    QString caption(int Count) const {
        return Gw(ApplicationLanguages(), 3773) + QStringLiteral(" (%1)").arg(Count);
    }

    test::TEditorRegistryFolder registryFolder;
    QTemporaryDir dir;
    QString savedSymbols;
    TForm form;
    std::unique_ptr<TUserImageListObj> holder;
    TNonVisibleImageListComponentHelper* helper = nullptr;
    std::unique_ptr<TfrmEditImageList> editor;
    int changes = 0;
};

TEST_F(EditImageListFrmTest, PicturesComeDeleteMoveAndClearThroughTheHolder) {
    TfrmEditImageList& e = open();
    EXPECT_EQ(e.Text(), caption(0));
    EXPECT_TRUE(e.SpinEditWidth->Enabled());
    // With no pictures there is nothing to delete, clear or copy.
    for (TActionEx* action : {e.actDelete, e.actClear, e.actClipBoard})
        EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();

    addThroughPicker({0, 1, 2});
    // The editor changes this list in place, so the reference serves for the whole test.
    TImageList& list = *helper->ImageList();
    // In the picker's order, which is the folder's listing.
    const QList<QRgb> added = colours(list);
    ASSERT_EQ(added.size(), 3);
    for (const QColor& colour : Colours)
        EXPECT_TRUE(added.contains(colour.rgb()));
    EXPECT_EQ(e.Text(), caption(3));
    EXPECT_EQ(e.Tv->FocusedNode(), row(2)) << "the last row is focused";
    // The size can be set while the list is empty and is locked once it has pictures.
    EXPECT_FALSE(e.SpinEditWidth->Enabled());
    EXPECT_FALSE(e.SpinEditHeight->Enabled());
    // A row is the picture's height plus 6, here 22.
    EXPECT_EQ(e.Tv->NodeHeight(row(0)), 16 + 6);
    EXPECT_EQ(colours(*stored()), colours(list));
    // Three pictures taken in one pick count as one change.
    EXPECT_EQ(changes, 1);

    // The first dragged onto the third takes its place; the others move up.
    selectRow(0);
    // A drag is accepted from the picture column, so the focus has to be there first.
    e.Tv->SetFocusedColumn(TfrmEditImageList::colSymbol);
    EXPECT_TRUE(e.AcceptsDrag(e.Tv));
    e.DropOnNode(row(2));
    // Dropping row 0 on row 2 turns 0, 1, 2 into 1, 2, 0.
    EXPECT_EQ(colours(list), QList<QRgb>({added[1], added[2], added[0]}));
    EXPECT_TRUE(e.Tv->Selected(row(2)));
    EXPECT_EQ(colours(*stored()), colours(list));
    EXPECT_EQ(changes, 2);
    // Row 2 is now the dragged picture itself.
    e.DropOnNode(row(2));
    EXPECT_EQ(changes, 2) << "a drop on itself does nothing";

    // The second deleted: the row at its place is selected again.
    selectRow(1);
    answerYes();
    e.actDeleteExecute();
    // From 1, 2, 0 the middle one goes and leaves 1, 0; row 1 is then the former last row.
    EXPECT_EQ(colours(list), QList<QRgb>({added[1], added[0]}));
    EXPECT_TRUE(e.Tv->Selected(row(1)));
    EXPECT_EQ(e.Text(), caption(2));
    EXPECT_EQ(colours(*stored()), colours(list));
    EXPECT_EQ(changes, 3);

    // The focused picture as a bitmap on the clipboard.
    selectRow(0);
    e.actClipBoardExecute();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasFormat(QStringLiteral("image/bmp")));
    TBitmap bitmap;
    bitmap.LoadFromBytes(copied->data(QStringLiteral("image/bmp")));
    EXPECT_EQ(bitmap.Image().size(), QSize(16, 16));
    // The first row holds added[1] since the move, and its colour must survive the way through the
    // bitmap format.
    EXPECT_EQ(bitmap.Image().pixel(8, 8), added[1]);
    // Copying leaves the list as it is and raises no change.
    EXPECT_EQ(changes, 3);

    answerYes();
    e.actClearExecute();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(stored()->Count(), 0);
    EXPECT_EQ(e.Text(), caption(0));
    EXPECT_TRUE(e.SpinEditWidth->Enabled());
    // The pick, the move, the delete and the clear make four.
    EXPECT_EQ(changes, 4);
}

TEST_F(EditImageListFrmTest, ACancelledOrCategoryOnlyPickStillCompletesAChange) {
    TfrmEditImageList& e = open();
    // Symbol 0 is selected in the picker, but the abort discards it. OnChange is raised all the
    // same, so a listener can't take a call to mean that the pictures differ.
    addThroughPicker({0}, true);
    EXPECT_EQ(helper->ImageList()->Count(), 0);
    EXPECT_EQ(changes, 1);
    addThroughPicker({});
    EXPECT_EQ(helper->ImageList()->Count(), 0) << "category rows add nothing";
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(e.Text(), caption(0));
}

TEST_F(EditImageListFrmTest, ASizeSetWhileEmptyReachesTheHolderWithTheNextChange) {
    TfrmEditImageList& e = open();
    e.SpinEditWidth->SetValue(24);
    e.SpinEditHeight->SetValue(20);
    // The live list takes the new size at once, while OnChange and the holder's text wait for the
    // next change of the pictures.
    EXPECT_EQ(helper->ImageList()->Width(), 24);
    EXPECT_EQ(helper->ImageList()->Height(), 20);
    EXPECT_EQ(changes, 0);
    EXPECT_NE(stored()->Width(), 24) << "a size alone is no change of the pictures";

    addThroughPicker({1});
    // The pick writes the list to the holder, and the size set earlier goes with it.
    EXPECT_EQ(stored()->Width(), 24);
    EXPECT_EQ(stored()->Height(), 20);
    EXPECT_EQ(stored()->Count(), 1);
    // The row height follows the chosen height: 20 plus 6 is 26.
    EXPECT_EQ(e.Tv->NodeHeight(row(0)), 20 + 6);
}

TEST_F(EditImageListFrmTest, DragsComeOnlyFromThePictureColumnWithOneRow) {
    open();
    addThroughPicker({0, 1, 2});
    TfrmEditImageList& e = *editor;
    selectRow(0);
    // One row is selected throughout the first two refusals, so the column and then the source are
    // what decides.
    e.Tv->SetFocusedColumn(TfrmEditImageList::colIndex);
    EXPECT_FALSE(e.AcceptsDrag(e.Tv));
    e.Tv->SetFocusedColumn(TfrmEditImageList::colSymbol);
    EXPECT_FALSE(e.AcceptsDrag(nullptr)) << "from outside";
    // With rows 0 and 1 both selected even the picture column gives no drag.
    e.Tv->SetSelected(row(1), true);
    EXPECT_FALSE(e.AcceptsDrag(e.Tv));
    const QList<QRgb> before = colours(*helper->ImageList());
    // The drop is called directly, without asking AcceptsDrag, and must leave the order alone by
    // itself.
    e.DropOnNode(row(2));
    EXPECT_EQ(colours(*helper->ImageList()), before);
}

TEST_F(EditImageListFrmTest, ReadOnlyEditsNothingAndTheWindowOpensCentred) {
    TfrmEditImageList& e = open(true);
    // The designed size at the running font's scale, centred at that size.
    EXPECT_NEAR(e.Width(), 450 * AppliedFormScale(e).X, 1);
    EXPECT_NEAR(e.Height(), 318 * AppliedFormScale(e).Y, 1);
    EXPECT_NEAR(e.Left(), (Screen().Width() - e.Width()) / 2, 1);
    EXPECT_NEAR(e.Top(), (Screen().Height() - e.Height()) / 2, 1);
    for (TActionEx* action : {e.actNew, e.actDelete, e.actClear})
        EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();
    EXPECT_FALSE(e.SpinEditWidth->Enabled());
    // No answer for a picker is arranged here, so the call has to return without opening one.
    // Unlike a cancelled pick, it raises no change.
    e.actNewExecute();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace korvanta::userforms
