/*
 * Exercises the colour dialog, from its edits and picking surfaces to its groups of saved colours,
 * menus and bottom bar. The fixture sends files to a temporary folder and replaces the beep,
 * message and random hooks with recorders or fixed values. Tests open the form with a starting
 * colour, call its actions directly or send Qt events, and then compare ExecuteColor, the active
 * group, the tree and the recorded changes. Modal windows are answered by timers queued before the
 * call that opens them.
 */
#include "Farbauswahl.h"

#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "ColorGroups.h"
#include "FileRegistry.h"
#include "ShippedLibraryWords.h"
#include "TestHelpers.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "forms/DragManager.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Image.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Packs red into the lowest byte and blue into the third, so (1, 2, 3) becomes 0x030201.
TColor FarbauswahlRgb(int Red, int Green, int Blue) {
    return TColor(Red | (Green << 8) | (Blue << 16));
}

// The dialog with its groups and settings in a folder of the test's own; beeps, messages, random
// channels and changes recorded.
class FarbauswahlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Some tests compare German captions and questions, so the words are loaded and applied to
        // the actions before a form is created.
        test::LoadShippedLibraryWords();
        ActionManager().LocalisizeCaptions();
        savedSystem = MyAppSystemFolder;
        savedRegistry = RegistryFolder;
        // Both folders are switched before the registry list is reset and before any form exists,
        // because the dialog reads its groups and settings from there.
        MyAppSystemFolder = folder.path();
        RegistryFolder = folder.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        // This hook and the two below capture the fixture, so they must not outlive it; TearDown
        // replaces all three.
        SetBeepHandler([this](int) { ++beeps; });
        savedMessage = ShellManager().OnShowMessage;
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        // Yields 10, 20, 30 and then 10 again, in place of random channel values.
        savedRandom = SetFarbauswahlRandom([this] { return 10 + 10 * int(random++ % 3); });
    }
    void TearDown() override {
        // The hooks are taken back first, since they point into this fixture. The registry list is
        // reset while the test's folders are still set, and only then do the old paths return.
        SetFarbauswahlRandom(savedRandom);
        ShellManager().OnShowMessage = savedMessage;
        SetBeepHandler(nullptr);
        ResetRegistriesList();
        MyAppSystemFolder = savedSystem;
        RegistryFolder = savedRegistry;
    }
    std::unique_ptr<TfrmFarbauswahl> open(int Color) {
        auto form = std::make_unique<TfrmFarbauswahl>();
        // Colour and callback are set before Show, so the starting colour itself can end up in
        // changes. Tests that count changes clear the list first.
        form->ExecuteColor = Color;
        form->OnChangeFarbauswahl = [this](QObject*, int Changed) { changes << Changed; };
        form->Show();
        QCoreApplication::processEvents();
        return form;
    }
    // Answers the next message box with Yes and keeps its text.
    void answerYes() {
        // The zero timer fires in the message box's own event loop, so this must be called before
        // the action that asks. If no message box is active by then, nothing is clicked or
        // recorded.
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
    }
    // Lists the names in the group's own order, which lets tests check position and content
    // together.
    static QStringList descriptions(const TColorGroup& Group) {
        QStringList names;
        for (int i = 0; i < Group.ColorItems()->Count(); ++i)
            names << Group.ColorItems()->GetItem(i)->Description().toQString();
        return names;
    }

    QTemporaryDir folder;
    QString savedSystem;
    QString savedRegistry;
    std::function<void(const QString&)> savedMessage;
    TFarbauswahlRandom savedRandom;
    unsigned random = 0;
    int beeps = 0;
    QStringList messages;
    QStringList questions;
    QList<int> changes;
};

TEST_F(FarbauswahlTest, TheEditsReadTheirOwnNotationAndRefuseChannelsOutOfRange) {
    auto form = open(FarbauswahlRgb(1, 2, 3));
    EXPECT_EQ(form->EditRot->Text(), "1");
    // The plain hex edit shows the stored value with blue first, the web edit shows red first; 1,
    // 2, 3 therefore reads 030201 in one and 010203 in the other.
    EXPECT_EQ(form->EditHex->Text(), "030201");
    EXPECT_EQ(form->EditHexWeb->Text(), "010203");
    EXPECT_EQ(form->EditDezimal->Text(), QString::number(FarbauswahlRgb(1, 2, 3)));
    // Drops what was recorded while opening, so the list below holds the edits alone.
    changes.clear();

    form->EditHexWeb->SetText(QStringLiteral("FF0000"));
    EXPECT_EQ(form->ExecuteColor, 255);
    EXPECT_EQ(form->EditRot->Text(), "255");
    form->EditHex->SetText(QStringLiteral("FF0000"));
    EXPECT_EQ(form->ExecuteColor, 16711680);
    EXPECT_EQ(form->EditBlau->Text(), "255");
    // Text that is no number counts as 0. It is not refused and is reported as a change.
    form->EditDezimal->SetText(QStringLiteral("kein"));
    EXPECT_EQ(form->ExecuteColor, 0);
    // Only the green channel is replaced; red and blue keep the 0 from the step before.
    form->EditGruen->SetText(QStringLiteral("7"));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(0, 7, 0));
    EXPECT_EQ(changes, QList<int>({255, 16711680, 0, FarbauswahlRgb(0, 7, 0)}));

    // 300 exceeds 255, so the dialog beeps, keeps its colour and reports no fifth change.
    form->EditRot->SetText(QStringLiteral("300"));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(0, 7, 0)) << "refused";
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(FarbauswahlTest, PickingSurfacesSetTheColour) {
    auto form = open(FarbauswahlRgb(200, 100, 50));
    form->PickHelligkeit(128);
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(200, 100, 50));
    // A position left of the bar is treated as column 0.
    form->PickHelligkeit(-20);
    EXPECT_EQ(form->ExecuteColor, 0) << "column 0 is black";
    // Row 0 of the hue strip is pure red.
    form->PickSmallGradient(QPoint(5, 0));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(255, 0, 0));
    // The top left corner of the shade square is white whatever the hue.
    form->PickGradient(QPoint(0, 0));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(255, 255, 255));
    QTest::mouseClick(form->ImageOldColor, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(200, 100, 50)) << "a click on the old colour";
    // Moves to black first, so that the right click has something to bring back.
    form->PickHelligkeit(0);
    QTest::mouseClick(form->ImageOldColor, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->ExecuteColor, FarbauswahlRgb(200, 100, 50)) << "any button";

    // Replaces reading the real screen, which makes the result independent of the point passed in.
    // The setter returns the previous reader, kept for the end of the test.
    const TScreenPixelReader saved = SetFarbauswahlScreenPixelReader([](QPoint, int& Color) {
        Color = 0x123456;
        return true;
    });
    form->PickScreen(QPoint(3, 3));
    EXPECT_EQ(form->ExecuteColor, 0x123456);
    SetFarbauswahlScreenPixelReader([](QPoint, int&) { return false; });
    form->PickScreen(QPoint(3, 3));
    EXPECT_EQ(form->ExecuteColor, 0x123456) << "no pixel, no change";
    SetFarbauswahlScreenPixelReader(saved);
}

TEST_F(FarbauswahlTest, ExecuteAnswersTheChosenColourOnlyOnOK) {
    const struct {
        const char* Name;
        std::function<void(TfrmFarbauswahl&)> Close;
        bool Result;
        int Color;
    } cases[] = {
        {"cancel", [](TfrmFarbauswahl& F) { F.actCancelExecute(); }, false, 77},
        {"no colour", [](TfrmFarbauswahl& F) { F.actKeineFarbeExecute(); }, true, 0},
        {"take",
         [](TfrmFarbauswahl& F) {
             F.EditDezimal->SetText(QStringLiteral("99"));
             F.actTakeExecute();
         },
         true, 99},
    };
    for (const auto& c : cases) {
        // Queued before Execute, which blocks in its modal loop until the timer closes the form.
        // The lambda may refer to c because it runs before Execute returns.
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<TfrmFarbauswahl*>(QApplication::activeModalWidget()))
                c.Close(*form);
        });
        // Set afresh for each case and different from the starting colour 5, so a cancel that
        // wrote to the variable would be noticed.
        int color = 77;
        EXPECT_EQ(TfrmFarbauswahl::Execute(5, color, nullptr), c.Result) << c.Name;
        EXPECT_EQ(color, c.Color) << c.Name;
    }
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("ColorGroups.Bin"))))
        << "the default group is saved on the first close";
}

TEST_F(FarbauswahlTest, LighterAndDarkerStepFromTheReferenceColour) {
    auto form = open(0);
    TVirtualStringTree* tv = form->ActiveTv();
    ASSERT_NE(tv, nullptr);
    // The default group holds two colours, black Farbe1 and white Farbe2; other tests build on
    // that as well.
    ASSERT_EQ(tv->RootNodeCount(), 2u);
    TColorItem* item = TfrmFarbauswahl::ItemOf(tv, tv->GetFirst());
    item->SetColor(FarbauswahlRgb(100, 0, 200));
    // The reference has to follow the new colour, because the steps are calculated from memColor
    // and not from the last result.
    item->memColor = item->Color();
    tv->ClearSelection();
    tv->SetSelected(tv->GetFirst(), true);
    for (int i = 0; i < 3; ++i)
        form->actHellerExecute();
    form->actDunklerExecute();
    // Three steps up and one down leave 2 percent: 100 becomes 102, 200 becomes 204, and 0 stays
    // 0.
    EXPECT_EQ(item->memLastProzent, 2);
    EXPECT_EQ(item->Color(), FarbauswahlRgb(102, 0, 204));
}

TEST_F(FarbauswahlTest, CopyAndPasteGoThroughTheColourClipboardFormat) {
    auto form = open(0);
    TVirtualStringTree* tv = form->ActiveTv();
    TColorGroup* group = form->ActiveGroup();
    tv->SelectAll(false);
    form->CopyExecute();
    QString text;
    GetClipboardText(text);
    // One header line, then one line per colour with its name and decimal value, each ended by CR
    // LF.
    EXPECT_EQ(text, "Clipboard_Colors\r\nFarbe1|0\r\nFarbe2|16777215\r\n");

    const struct {
        const char* Clipboard;
        int Beeps;
        QStringList Messages;
        QStringList Names;
    } cases[] = {
        {"Falsch\r\nRot|255\r\n", 0, {"Falsches Format..."}, {"Farbe1", "Farbe2"}},
        {"Clipboard_Colors", 1, {}, {"Farbe1", "Farbe2"}},
        {"clipboard_colors\r\nRot|255\r\nKaputt|x\r\n", 0, {}, {"Farbe1", "Farbe2", "Rot", "Kaputt"}},
    };
    for (const auto& c : cases) {
        beeps = 0;
        messages.clear();
        SetClipboardText(QString::fromUtf8(c.Clipboard));
        form->PasteExecute();
        EXPECT_EQ(beeps, c.Beeps) << c.Clipboard;
        EXPECT_EQ(messages, c.Messages) << c.Clipboard;
        EXPECT_EQ(descriptions(*group), c.Names) << c.Clipboard;
    }
    EXPECT_EQ(group->ColorItems()->GetItem(2)->Color(), 255);
    EXPECT_EQ(group->ColorItems()->GetItem(3)->Color(), 0);
    EXPECT_EQ(tv->RootNodeCount(), 4u);
    // After pasting, the focus is on the last row added.
    EXPECT_EQ(TfrmFarbauswahl::ItemOf(tv, tv->FocusedNode()), group->ColorItems()->GetItem(3));
}

TEST_F(FarbauswahlTest, NewGroupsAndColoursAreNamedOnFromTheirCount) {
    {
        // Writes a groups file before the form is created, in the place the dialog loads from. The
        // scope ends the local groups object once it is saved.
        TColorGroups groups;
        // The comma joins both steps into one loop body: the group is added and filled first, then
        // the newest one is named.
        for (const char* name : {"Gruppe2", "Gruppe3"})
            groups.FillDefaultColors(groups.Add()), groups.GetItem(groups.Count() - 1)->SetName(name);
        ASSERT_TRUE(groups.SaveToFile(folder.filePath(QStringLiteral("ColorGroups.Bin"))));
    }
    auto form = open(0);
    ASSERT_EQ(form->PageControl1->PageCount(), 2);
    form->actNewGroupExecute();
    ASSERT_EQ(form->PageControl1->PageCount(), 3);
    // With two groups present, counting on gives Gruppe3, which is taken, so the name moves on to
    // Gruppe4.
    EXPECT_EQ(form->PageControl1->ActivePage()->Text(), "Gruppe4");
    EXPECT_EQ(descriptions(*form->ActiveGroup()), QStringList({"Farbe1", "Farbe2"}));

    form->actNewExecute();
    // Ends the in-place edit of the new row, leaving its generated name unchanged before the next
    // colour is added.
    form->ActiveTv()->CancelEditNode();
    form->actNewExecute();
    form->ActiveTv()->CancelEditNode();
    EXPECT_EQ(descriptions(*form->ActiveGroup()), QStringList({"Farbe1", "Farbe2", "Farbe3", "Farbe4"}));
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(3)->Color(), 16777215) << "the colour before it";
}

TEST_F(FarbauswahlTest, DeleteAsksAndRemovesTheSelectedColours) {
    auto form = open(0);
    TVirtualStringTree* tv = form->ActiveTv();
    tv->SelectAll(false);
    // Must come before the delete action, which blocks on its question.
    answerYes();
    form->actDeleteExecute();
    EXPECT_EQ(questions, QStringList({"2 Farben wirklich löschen?"}));
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->Count(), 0);
    EXPECT_EQ(tv->RootNodeCount(), 0u);
    // With the list empty there is nothing left to delete, so the action is switched off.
    EXPECT_FALSE(form->actDelete->Enabled());
}

// A row's text contrasts with what is painted behind it: the row's own colour, or the selection
// over it (the light grey of a list without the focus took white text before).
TEST_F(FarbauswahlTest, ARowsTextContrastsWithItsColourOrTheSelectionOverIt) {
    auto form = open(0);
    TVirtualStringTree* tv = form->ActiveTv();
    const PVirtualNode node = tv->GetFirst();
    TfrmFarbauswahl::ItemOf(tv, node)->SetColor(FarbauswahlRgb(128, 0, 0));
    // The paint handler is called directly with a canvas of the test's own; the font colour it
    // leaves there is the answer, without painting a window.
    TCanvas canvas;
    const auto textColor = [&] {
        tv->OnPaintText(tv, canvas, node, 0, vt::TVSTTextType::ttNormal);
        return canvas.Font()->Color();
    };
    tv->ClearSelection();
    EXPECT_EQ(textColor(), clWhite) << "on the dark red row";
    tv->SetSelected(node, true);
    // The next check expects the unfocused selection colour, so a list holding the focus would
    // make it meaningless.
    ASSERT_FALSE(tv->hasFocus());
    EXPECT_EQ(tv->SelectionColorOf(node, 0), tv->Colors().UnfocusedSelectionColor);
    EXPECT_EQ(textColor(), clBlack) << "on the light grey selection";
}

TEST_F(FarbauswahlTest, MovingToAnotherGroupKeepsTheColoursProperties) {
    auto form = open(0);
    form->actNewGroupExecute();
    // A new group becomes the active page, so the test returns to the first one, where the colour
    // to be moved lies.
    form->PageControl1->SetActivePageIndex(0);
    TVirtualStringTree* tv = form->ActiveTv();
    TColorItem* white = TfrmFarbauswahl::ItemOf(tv, tv->GetLast());
    white->SetUsed(3);
    // Copied as text before the move, so the comparison does not depend on the old item pointer
    // remaining valid.
    const QString guid = white->GUID().toQString();
    tv->ClearSelection();
    tv->SetSelected(tv->GetLast(), true);
    // Takes the text of a menu entry, so the accelerator mark has to be ignored when the group is
    // looked up.
    form->MoveToGroup(QStringLiteral("&Gruppe2"));

    EXPECT_EQ(descriptions(*form->ActiveGroup()), QStringList({"Farbe1"}));
    EXPECT_EQ(tv->RootNodeCount(), 1u);
    const TColorGroup* target = form->ColorGroups->GetItem(1);
    // The new group began with its own two default colours, which puts the moved one third, at
    // index 2.
    ASSERT_EQ(target->ColorItems()->Count(), 3);
    const TColorItem* moved = target->ColorItems()->GetItem(2);
    EXPECT_EQ(moved->Description().toQString(), "Farbe2");
    EXPECT_EQ(moved->Color(), 16777215);
    EXPECT_EQ(moved->Used(), 3);
    EXPECT_EQ(moved->GUID().toQString(), guid);
    // The target page's tree must gain the row as well, even though that page is not the active
    // one.
    EXPECT_EQ(form->PageControl1->Pages(1)->findChild<TVirtualStringTree*>()->RootNodeCount(), 3u);
}

TEST_F(FarbauswahlTest, APreviewDroppedOnARowOrOnEmptySpace) {
    auto form = open(0x336699);
    TVirtualStringTree* tv = form->ActiveTv();
    // Without a target row the colour is appended under the next free name and focused; with one,
    // as further down, it overwrites that row's colour and the count stays at 3.
    form->DropColor(tv, nullptr, form->ExecuteColor);
    EXPECT_EQ(descriptions(*form->ActiveGroup()), QStringList({"Farbe1", "Farbe2", "Farbe3"}));
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(2)->Color(), 0x336699);
    EXPECT_EQ(TfrmFarbauswahl::ItemOf(tv, tv->FocusedNode()), form->ActiveGroup()->ColorItems()->GetItem(2));

    form->DropColor(tv, tv->GetFirst(), 0x112233);
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(0)->Color(), 0x112233);
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->Count(), 3);
    EXPECT_TRUE(form->ColorGroups->Changed);
}

// The new-colour preview dragged onto the list's empty space below its rows, as Qt delivers it.
TEST_F(FarbauswahlTest, ThePreviewDropsThroughTheDragEventsOfTheList) {
    auto form = open(0x336699);
    // Gives the form a known size, so that the point 5 pixels above the viewport's bottom edge
    // lies below the two rows.
    form->resize(674, 492);
    QCoreApplication::processEvents();
    TVirtualStringTree* tv = form->ActiveTv();
    // The events only borrow the data, so the test owns it and it must outlive both of them.
    const std::unique_ptr<QMimeData> data(DragManager().MimeDataFor(*form->ImageExecute));
    const QPoint below(20, tv->viewport()->height() - 5);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(below, actions, data.get(), Qt::LeftButton, {});
    // Enter is sent before the drop, as in a real drag, and both go to the viewport, where a
    // scroll area receives its drag events.
    QCoreApplication::sendEvent(tv->viewport(), &enter);
    QDropEvent drop(QPointF(below), actions, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(tv->viewport(), &drop);
    ASSERT_EQ(form->ActiveGroup()->ColorItems()->Count(), 3);
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(2)->Color(), 0x336699);
}

TEST_F(FarbauswahlTest, AListCellOutOfRangeIsRefusedAndAHexCellSetsTheValue) {
    auto form = open(0);
    TVirtualStringTree* tv = form->ActiveTv();
    // Both rows are selected, so an accepted value applies to both although only the first row is
    // edited.
    tv->SelectAll(false);
    // Column 1 holds the red channel. 300 is refused with a beep, while 44 replaces just that
    // channel, turning white into (44, 255, 255).
    form->TvColorNewText(tv, tv->GetFirst(), 1, QStringLiteral("300"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(0)->Color(), 0);
    form->TvColorNewText(tv, tv->GetFirst(), 1, QStringLiteral("44"));
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(0)->Color(), 44);
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(1)->Color(), FarbauswahlRgb(44, 255, 255));
    // Column 5 takes the whole value as hex: FF is 255 in the stored order, pure red. The dialog's
    // current colour follows.
    form->TvColorNewText(tv, tv->GetFirst(), 5, QStringLiteral("FF"));
    EXPECT_EQ(form->ActiveGroup()->ColorItems()->GetItem(1)->Color(), 255);
    EXPECT_EQ(form->ExecuteColor, 255);
}

// The menu over a list offers the list's entries and a move submenu without the current tab; the
// picking surfaces and edits only the standard edit entries.
TEST_F(FarbauswahlTest, TheListMenuIsBuiltForTheListItOpensOver) {
    auto form = open(0);
    form->actNewGroupExecute();
    form->PageControl1->SetActivePageIndex(0);
    TVirtualStringTree* tv = form->ActiveTv();
    // The popup component tells the handler what the menu was opened over. It must be set before
    // PopupMenu1Popup, which builds the entries.
    form->PopupMenu1->SetPopupComponent(tv);
    form->PopupMenu1Popup();
    QStringList captions;
    TMenuItem* move = nullptr;
    for (int i = 0; i < form->PopupMenu1->Items()->Count(); ++i) {
        TMenuItem* item = form->PopupMenu1->Items()->Items(i);
        captions << item->Caption();
        // The entry with children is the move submenu.
        if (item->Count() > 0)
            move = item;
    }
    for (const char* caption : {"Kopieren", "Einfügen", "Exportieren", "Gruppe löschen", "Keine Farbe"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->Count(), 2);
    EXPECT_FALSE(move->Items(0)->Enabled()) << "the current tab";
    EXPECT_TRUE(move->Items(1)->Enabled());

    // Reopens the same menu over the form itself; entries left from the list must be gone.
    form->PopupMenu1->SetPopupComponent(form.get());
    form->PopupMenu1Popup();
    for (int i = 0; i < form->PopupMenu1->Items()->Count(); ++i)
        EXPECT_NE(form->PopupMenu1->Items()->Items(i)->Caption(), "Kopieren")
            << "no list entries off the lists";
    EXPECT_EQ(form->EditHex->PopupMenu(), form->PopupMenuEmpty);
}

// The colour test file is written only while the program's debug marker exists, below the
// program's own debug folder and readable by its owner only.
TEST_F(FarbauswahlTest, TheColourTestFileNeedsTheDebugMarker) {
    // Folder and marker path are global, so both are saved here and restored at the end.
    const QString savedApp = MyAppFolder;
    const QString savedMarker = ProtocolManager().DebugMarkerFile();
    MyAppFolder = folder.path();
    ProtocolManager().SetDebugMarkerFile(folder.filePath(QStringLiteral("Debug.txt")));
    const QString file = folder.filePath(QStringLiteral("Debug/Color.txt"));
    auto form = open(1234);
    // The timer's handler is called directly, first without the marker and then with it.
    form->TimerWriteColorTestTimer();
    EXPECT_FALSE(QFile::exists(file));
    // An empty file is enough, as its existence is what counts.
    test::WriteFileBytes(folder.filePath(QStringLiteral("Debug.txt")), "");
    form->TimerWriteColorTestTimer();
    EXPECT_EQ(test::ReadFileBytes(file), "1234");
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    ProtocolManager().SetDebugMarkerFile(savedMarker);
    MyAppFolder = savedApp;
}

} // namespace

// The bottom bar's choice menu keeps working after the bar was rebuilt by an earlier choice.
TEST_F(FarbauswahlTest, TheBottomBarChoiceWorksAgainAfterARebuild) {
    auto form = open(0);
    // Fetches the menu anew on every call, since a choice rebuilds the bar and an older pointer
    // might no longer be current. An entry is found by the action stored in its TagObject, not by
    // its caption.
    const auto toggle = [&form](TActionEx* Action) {
        TPopupMenu* menu = form->BottomBar->PopupMenu();
        ASSERT_NE(menu, nullptr);
        TMenuItem* header = menu->Items()->Items(0);
        for (int i = 0; i < header->Count(); ++i)
            if (header->Items(i)->TagObject() == Action) {
                header->Items(i)->Click();
                // Leaves the loop at once, because the click may have replaced the entries being
                // walked.
                return;
            }
        FAIL() << "no menu entry for " << Action->Name().toStdString();
    };
    const bool shown = form->actCancel->ShowInBottomBar();
    toggle(form->actCancel);
    EXPECT_NE(form->actCancel->ShowInBottomBar(), shown);
    toggle(form->actCancel);
    EXPECT_EQ(form->actCancel->ShowInBottomBar(), shown) << "the second choice after the rebuild";
}

TEST_F(FarbauswahlTest, TheColourAreaKeepsBesideItsBottomBarWhenTheWindowWidens) {
    // The bottom bar widens the window when its buttons need more room; a user may widen it too.
    auto form = open(0);
    const auto rightEdge = [](const auto& Control) { return Control.Left() + Control.Width(); };
    ASSERT_EQ(rightEdge(*form->MainPanel), rightEdge(*form->BottomBar));
    // After widening by 80, panel and bar must still share both their left and right edges.
    form->SetClientWidth(form->ClientWidth() + 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(rightEdge(*form->MainPanel), rightEdge(*form->BottomBar));
    EXPECT_EQ(form->MainPanel->Left(), form->BottomBar->Left());
}
