// The speed button's pick list on a shown form (offscreen): opening and the half-second pause,
// preselection from ClickText, checking with Ctrl, picking, placement and the background picture.
#include "TvSpeedButton.h"
#include "FakeClock.h"
#include "ShownFormTest.h"
#include "TVJobs.h"
#include "TreeCheckBoxClick.h"
#include "os/ShellManager.h"
#include "tree/VirtualStringTree.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Puts one button on a form and records what it reports: how often it is about to open its list
// and which nodes were checked. Time comes from a fake clock, so the pause after a pick can be
// tested to the millisecond.
class TvSpeedButtonTest : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 400, 420);
        button = place<TTvSpeedButton>(300, 10, 18, 18);
        button->OnTvSpeedButtonBeforeDropDown = [this](QObject*) { ++beforeDropDowns; };
        button->OnTvSpeedButtonChecked = [this](QObject*, PVirtualNode Node, bool Checked) {
            // Writes each report as caption and sign, for example "B+" for checked and "B-" for
            // unchecked, so a test can compare the whole sequence.
            checks << (record(Node)->Caption + (Checked ? u'+' : u'-'));
        };
    }

    // Adds enabled items that have only a caption; tests that need the other fields call AddItem
    // themselves.
    void addItems(const QStringList& Captions) {
        for (const QString& caption : Captions)
            button->AddItem(caption, QString(), QString(), 0, nullptr, true);
    }
    void click() { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks the button and waits until the list stopped unrolling (it shows its scroll bar then).
    TVirtualStringTree* open() {
        click();
        // QTRY_VERIFY leaves the enclosing function with a plain return when it fails, which would
        // not compile in a function returning a pointer; the lambda gives it a void one. A list
        // that never opened ends the wait too, and the caller gets nullptr.
        [&] {
            QTRY_VERIFY(!button->PickTv() ||
                        button->PickTv()->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded);
        }();
        return button->PickTv();
    }
    // Needs an open list, since the record lives in the list's node.
    TPickNodeRecord* record(PVirtualNode Node) {
        return button->PickTv()->GetNodeData<TPickNodeRecord>(Node);
    }
    // Looks the node up in the current list. Each opening may bring a new list, so nodes must not
    // be kept across a close.
    PVirtualNode node(int Index) { return NodeOfIndex(button->PickTv(), Index); }
    // Tests send their mouse events to the list's viewport, where this point applies.
    QPoint nodeCentre(int Index) { return button->PickTv()->GetDisplayRect(node(Index), 0, true).center(); }
    void clickCheckBox(int Index, Qt::KeyboardModifiers Modifiers = {}) {
        test::ClickCheckBox(*button->PickTv(), node(Index), Modifiers);
    }

    test::TFakeClock clock;
    // Must stay below clock: members are constructed in this order and destroyed in reverse, so
    // the clock outlives the object that refers to it.
    ScopedClock scopedClock{clock};
    TTvSpeedButton* button = nullptr;
    int beforeDropDowns = 0;
    QStringList checks;
};

} // namespace

TEST_F(TvSpeedButtonTest, AClickWithinHalfASecondAfterAPickDoesNothing) {
    show();
    addItems({QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(button->DroppedDown());
    EXPECT_EQ(beforeDropDowns, 1);
    QTest::mouseClick(button->PickTv()->viewport(), Qt::LeftButton, {}, nodeCentre(1));
    EXPECT_EQ(button->ClickText(), QStringLiteral("B"));
    EXPECT_EQ(button->ItemIndex(), 1);
    EXPECT_FALSE(button->DroppedDown());

    // At 499 ms the click is ignored completely: not even the event before dropping down runs.
    clock.Advance(499);
    click();
    EXPECT_EQ(beforeDropDowns, 1);
    EXPECT_FALSE(button->DroppedDown());

    // After a pick the list object lingers for a while although DroppedDown is already false, so
    // the test waits until it is gone.
    QTRY_COMPARE(button->PickTv(), nullptr);
    // The one millisecond more makes 500 since the pick, and the same click opens the list.
    clock.Advance(1);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(beforeDropDowns, 2);
    EXPECT_EQ(button->PickTv()->FocusedNode(), node(1)) << "ClickText preselects";

    // A click that closes an open list starts no pause.
    click();
    EXPECT_EQ(button->PickTv(), nullptr);
    // Opens without moving the clock, which would fail if closing by click had started the pause.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(beforeDropDowns, 3);
}

TEST_F(TvSpeedButtonTest, PickingTheNodeFocusedAtOpeningKeepsItemIndexAndClickText) {
    show();
    button->AddItem(QStringLiteral("Fehler"), QStringLiteral("7"), QString(), 0, nullptr, true);
    button->AddItem(QStringLiteral("Info"), QString(), QString(), 0, nullptr, true);
    // Written in lower case on purpose: it still preselects "Fehler", and the spelling shows later
    // whether ClickText was overwritten.
    button->SetClickText(QStringLiteral("fehler"));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(button->PickTv()->FocusedNode(), node(0));
    QTest::keyClick(button->PickTv(), Qt::Key_Return);
    // Enter on the node that already had the focus at opening changes nothing; otherwise ClickText
    // would now be "Fehler|7" and ItemIndex 0.
    EXPECT_EQ(button->ClickText(), QStringLiteral("fehler"));
    EXPECT_EQ(button->ItemIndex(), -1);

    QTRY_COMPARE(button->PickTv(), nullptr);
    clock.Advance(500);
    // With an empty ClickText nothing is preselected, so picking the very same node now counts as
    // a choice.
    button->SetClickText(QString());
    ASSERT_NE(open(), nullptr);
    QTest::mouseClick(button->PickTv()->viewport(), Qt::LeftButton, {}, nodeCentre(0));
    EXPECT_EQ(button->ClickText(), QStringLiteral("Fehler|7"));
    EXPECT_EQ(button->ItemIndex(), 0);
}

// ClickText's parts are separated by "," whatever CheckedDelimiter is.
class TvSpeedButtonPreselection : public TvSpeedButtonTest,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(TvSpeedButtonPreselection, ChecksTheCaptionsOfClickTextAndFocusesTheFirst) {
    show();
    button->SetSpeedButtonPickMode(SpeedButtonPickModeCheckMode);
    button->SetCheckedDelimiter(QString::fromLatin1(GetParam()));
    addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Case and order differ from the items on purpose: A and C are checked all the same, and the
    // focus goes to A, the first in the list, not to C, the first in the text.
    button->SetClickText(QStringLiteral("c,A"));
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    EXPECT_TRUE(IsNodeChecked(node(0)));
    EXPECT_FALSE(IsNodeChecked(node(1)));
    EXPECT_TRUE(IsNodeChecked(node(2)));
    EXPECT_EQ(tv->FocusedNode(), node(0));
    // The output follows the list's order and does use the set delimiter: "A,C" or "A;C".
    EXPECT_EQ(button->GetCheckedString(), QStringLiteral("A%1C").arg(QString::fromLatin1(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Delimiters, TvSpeedButtonPreselection, ::testing::Values(",", ";"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             // Test names may not contain punctuation, so the delimiter is spelled
                             // out.
                             return std::string(Info.param[0] == ',' ? "Comma" : "Semicolon");
                         });

TEST_F(TvSpeedButtonTest, CtrlClickOnACheckBoxGivesEverySelectedNodeItsStateAndReportsEach) {
    show();
    button->SetSpeedButtonPickMode(SpeedButtonPickModeCheckMode);
    addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // Selects A, B and C; D stays unselected and must not appear in the reports.
    for (int i = 0; i < 3; ++i)
        tv->SetSelected(node(i), true);
    clickCheckBox(1, Qt::ControlModifier);
    // B is reported twice: first for the click itself, then again when the state is passed to the
    // three selected nodes in list order. A handler has to cope with the repeat.
    EXPECT_EQ(checks, (QStringList{QStringLiteral("B+"), QStringLiteral("A+"), QStringLiteral("B+"),
                                   QStringLiteral("C+")}));
    EXPECT_EQ(button->ClickText(), QStringLiteral("A,B,C"));
    EXPECT_TRUE(button->DroppedDown()) << "checking keeps the list open";
}

TEST_F(TvSpeedButtonTest, CheckingInRadioModePicksTheItem) {
    show();
    button->SetSpeedButtonPickMode(SpeedButtonPickModeRadioMode);
    addItems({QStringLiteral("Tag"), QStringLiteral("Woche")});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(button->PickTv()->CheckType(node(1)), vt::TCheckType::ctRadioButton);
    clickCheckBox(1);
    EXPECT_EQ(checks, QStringList{QStringLiteral("Woche+")});
    EXPECT_EQ(button->ClickText(), QStringLiteral("Woche"));
    // Unlike check mode, checking a radio button is a complete pick and closes the list.
    EXPECT_FALSE(button->DroppedDown());
}

TEST_F(TvSpeedButtonTest, TheListAimsAtDropDownCountRowsAndEndsAtItsFullHeight) {
    show();
    QStringList captions;
    for (int i = 0; i < 30; ++i)
        captions << QStringLiteral("Eintrag %1").arg(i);
    addItems(captions);
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    const int row = tv->DefaultNodeHeight();
    // 20 rows pass the form's lower limit; downwards the list still ends at its full height.
    EXPECT_EQ(tv->height(), 20 * row + 4);
    // The list overlaps the button's lowest pixel row: 10 + 18 - 1 gives 27.
    EXPECT_EQ(tv->y(), button->y() + button->height() - 1);
    EXPECT_EQ(tv->parentWidget(), &form.ClientWidget());

    button->Collapsed();
    QTRY_COMPARE(button->PickTv(), nullptr);
    clock.Advance(500);
    // Items gives access to the button's own list, so assigning the first five lines removes the
    // other 25. The next opening must take its height from the new count.
    button->Items() = button->Items().mid(0, 5);
    tv = open();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->height(), 5 * row + 4);
}

TEST_F(TvSpeedButtonTest, AlignmentPutsTheListLeftOrRightOfTheButton) {
    show();
    addItems({QStringLiteral("A")});
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // By default the right edges meet: the button ends at pixel 317, so a list 160 wide starts at
    // 158.
    EXPECT_EQ(tv->geometry().right(), button->geometry().right());
    EXPECT_EQ(tv->width(), 160);

    // This click closes the list. It starts no pause, so the next opening needs no clock step.
    click();
    button->SetAlignment(vcl::TAlignment::taRightJustify);
    tv = open();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->x(), button->x());
}

TEST_F(TvSpeedButtonTest, NearTheScreensBottomTheListOpensUpwardsUpToTheFormsTop) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The form is only 120 high and lies at the screen's bottom, which leaves no room for ten rows
    // below the button.
    form.SetBounds(0, screen.bottom() - 120, 400, 120);
    button->SetTop(60);
    show();
    QStringList captions;
    for (int i = 0; i < 10; ++i)
        captions << QStringLiteral("Eintrag %1").arg(i);
    addItems(captions);
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // The list is a child of the form, so 0 is the form's upper edge and the most it can grow
    // upwards.
    EXPECT_EQ(tv->y(), 0);
    EXPECT_LT(tv->geometry().bottom(), button->y());
    EXPECT_GE(tv->geometry().bottom(), button->y() - 4);
}

TEST_F(TvSpeedButtonTest, TheBackgroundIsAJpegFileAndABrokenOneIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("hell.jpg"));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(good, "JPEG"));
    const QString broken = dir.filePath(QStringLiteral("kaputt.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins with the two bytes that open a JPEG file, but no picture follows, so the file exists
    // and still cannot be loaded.
    file.write("\xFF\xD8 not a picture");
    file.close();

    QStringList messages;
    ShellManager().OnShowMessage = [&](const QString& Text) { messages << Text; };
    // The handler refers to the local messages list. The guard is declared after that list and so
    // removes the handler before the list is destroyed, also when an assertion ends the test
    // early.
    const auto restore = qScopeGuard([] { ShellManager().OnShowMessage = nullptr; });
    show();
    addItems({QStringLiteral("A")});
    struct TBackgroundCase {
        QString File;
        bool Shown;
        int Messages;
    };
    // A missing file is passed over silently; only a file that is there but unreadable gives a
    // message. In both cases the list opens without a background.
    for (const TBackgroundCase& c : {TBackgroundCase{good, true, 0},
                                     TBackgroundCase{dir.filePath(QStringLiteral("fehlt.jpg")), false, 0},
                                     TBackgroundCase{broken, false, 1}}) {
        messages.clear();
        clock.Advance(500);
        button->SetBackGroundPictureFileName(c.File);
        TVirtualStringTree* tv = open();
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground), c.Shown)
            << c.File.toStdString();
        EXPECT_EQ(messages.size(), c.Messages) << c.File.toStdString();
        // Closes the list so that the next round's click opens a new one with the next picture.
        click();
    }
}

TEST_F(TvSpeedButtonTest, ItemsAreSixFieldsAndALineWithoutEnabledFlagIsDisabled) {
    show();
    QObject object;
    button->AddItem(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Tipp"), 3, &object, true);
    button->AddItem(QStringLiteral("B"), QString(), QString(), 0, nullptr, false);
    // Adds a raw line with two fields, bypassing AddItem; the missing enabled flag counts as
    // disabled.
    button->Items() << QStringLiteral("C|c");
    EXPECT_EQ(button->Items()[1], QStringLiteral("B|||0|0|0"));

    button->SetItemIndex(1);
    EXPECT_EQ(button->ItemIndex(), -1) << "a disabled item is not taken";
    button->SetItemIndex(0);
    // Text joins the caption and the second field with "|".
    EXPECT_EQ(button->Text(), QStringLiteral("A|1"));
    // A text that no item has drops the index but is kept as the button's text.
    button->SelectRowOverString(QStringLiteral("keins"));
    EXPECT_EQ(button->ItemIndex(), -1);
    EXPECT_EQ(button->Text(), QStringLiteral("keins"));

    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // The pointer comes back intact although Items holds only lines of text.
    EXPECT_EQ(record(node(0))->O, &object);
    EXPECT_EQ(record(node(0))->ImageIndex, 3);
    EXPECT_FALSE(tv->IsDisabled(node(0)));
    EXPECT_TRUE(tv->IsDisabled(node(1)));
    EXPECT_TRUE(tv->IsDisabled(node(2)));
    // Hot tracking skips the disabled nodes.
    QTest::mouseMove(tv->viewport(), nodeCentre(2));
    // The enabled node takes the focus from the mouse alone; moving on to the disabled node 1 then
    // leaves it there.
    QTest::mouseMove(tv->viewport(), nodeCentre(0));
    EXPECT_EQ(tv->FocusedNode(), node(0));
    QTest::mouseMove(tv->viewport(), nodeCentre(1));
    EXPECT_EQ(tv->FocusedNode(), node(0));
}
