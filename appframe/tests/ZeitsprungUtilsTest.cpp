// The date-change lines: the settings file's bytes, the lines a painted tree shows under its rows
// (probed on each row's last pixel row), the switches, the colour choice and the sub-menu.
#include "ZeitsprungUtils.h"

#include "ActionUtils.h"
#include "EventHandlerUtils.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The data block the tree keeps for each node; the date is a day count with the time as its
// fraction.
struct ZeitsprungRow {
    double Date = 0;
};

// Blanks in the text only group the bytes for reading and are removed before the conversion.
QByteArray zeitsprungHex(const char* Text) {
    return QByteArray::fromHex(QByteArray(Text).replace(' ', ""));
}

// Returns what was written even if saving fails, so a test shows the failure and the byte
// difference together.
QByteArray zeitsprungSaved(TZeitsprung& Object) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Object.SaveToStream(buffer));
    return buffer.data();
}

// A tree of one column, rows of 20 pixels with a date each, the next row's date as the second;
// the five kinds in colours of their own.
class ZeitsprungTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv.SetNodeDataType<ZeitsprungRow>();
        // With no frame and no scroll bars the viewport fills the whole 100 by 200 widget, and
        // lineOf can compute its pixel from the row number alone.
        tv.setFrameShape(QFrame::NoFrame);
        tv.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tv.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tv.SetDefaultNodeHeight(20);
        tv.Header()->Columns()->Add()->SetWidth(100);
        tv.resize(100, 200);
        tv.show();
        zeitsprung.OnGetNodeDates = [this](TBaseVirtualTree*, PVirtualNode Node, double& Date1, double& Date2,
                                           bool& Ready) {
            // The last row has no successor; leaving Ready untouched tells the caller that there
            // is no pair of dates to compare.
            PVirtualNode next = tv.GetNext(Node);
            if (!next)
                return;
            Date1 = tv.GetNodeData<ZeitsprungRow>(Node)->Date;
            Date2 = tv.GetNodeData<ZeitsprungRow>(next)->Date;
            Ready = true;
        };
        // Five different colours let a single pixel reveal which kind drew the line.
        zeitsprung.SetTaeglichColor(0x000000AA);
        zeitsprung.SetWoechentlichColor(0x0000BB00);
        zeitsprung.SetMonatlichColor(0x00CC0000);
        zeitsprung.SetQuartalsweiseColor(0x00DDDD00);
        zeitsprung.SetJaehrlichColor(0x0000EEEE);
    }
    void rows(std::initializer_list<QDate> Dates) {
        tv.Clear();
        for (const QDate& date : Dates)
            tv.GetNodeData<ZeitsprungRow>(tv.AddChild(nullptr))->Date = ToDateTime(date.startOfDay());
        // Lets pending layout and paint events run before a test probes the picture.
        QCoreApplication::processEvents();
    }
    // The colour on the last pixel row of row Index, as 0x00BBGGRR.
    TColor lineOf(int Index) {
        // Row 0 is probed at y = 19 and row 1 at y = 39; x = 50 is the middle of the only column.
        const QColor color = tv.viewport()->grab().toImage().pixelColor(50, Index * 20 + 19);
        return TColor(color.red() | color.green() << 8 | color.blue() << 16);
    }

    TActionList actions;
    TVirtualStringTree tv;
    // Declared last because it is given the addresses of the list and the tree: it is built after
    // them and destroyed before them. The numbers 1 to 5 are the image indexes, daily to yearly.
    TZeitsprung zeitsprung{nullptr, &actions, &tv, 1, 2, 3, 4, 5};
};

} // namespace

TEST(ZeitsprungFileTest, DefaultsAndChangedValuesAsStoredBytes) {
    // Saving works without a tree or an action list. The expected block is eight integers of four
    // bytes; its first one, 0x20 or 32, counts the whole block including itself.
    TZeitsprung zeitsprung(nullptr, nullptr, nullptr, -1, -1, -1, -1, -1);
    // Block length, the base's reserved integer, the set, the five colours (0x00BBGGRR).
    EXPECT_EQ(zeitsprungSaved(zeitsprung),
              zeitsprungHex("20000000 00000000 00000000 FFFF0000 00FF0000 FF00F000 "
                            "FF00F000 FF000000"));
    // The two switches together give 0x14. Integers are stored with the lowest byte first, so it
    // appears as 14000000, and the colour 0x00123456 as 56341200.
    zeitsprung.SetZeitsprungModes(TZeitsprung::zmMonatlich | TZeitsprung::zmJaehrlich);
    zeitsprung.SetWoechentlichColor(0x00123456);
    const QByteArray changed =
        zeitsprungHex("20000000 00000000 14000000 FFFF0000 56341200 FF00F000 FF00F000 FF000000");
    EXPECT_EQ(zeitsprungSaved(zeitsprung), changed);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ZeitsprungMainForm.Bin"));
    ASSERT_TRUE(zeitsprung.SaveToFile(file));
    // Starts with the defaults, so the changed values can only come from the file.
    TZeitsprung loaded(nullptr, nullptr, nullptr, -1, -1, -1, -1, -1);
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.ZeitsprungModes(), zeitsprung.ZeitsprungModes());
    EXPECT_EQ(loaded.WoechentlichColor(), 0x00123456);
    EXPECT_EQ(zeitsprungSaved(loaded), changed);
}

TEST_F(ZeitsprungTest, LinesMarkWholePeriodsThatChange) {
    using Z = TZeitsprung;
    // White is the tree's bare background and means that no line was drawn.
    const TColor none = 0x00FFFFFF;
    struct Case {
        const char* Name;
        TZeitsprung::TZeitsprungModes Modes;
        QDate First;
        QDate Second;
        TColor Line;
    };
    // Periods are compared together with their year: 5 January 2023 and 2024 share a month number
    // and still get a line. Weeks follow the ISO year, so 30 December 2024 and 2 January 2025 both
    // lie in week 1 of 2025 and get none, while 6 March 2023 and 4 March 2024 are both week 10 but
    // of different years. When several kinds are switched on, the longest period that changes
    // gives the colour: the year at New Year, the quarter on 1 April.
    const Case cases[] = {
        {"month ends", Z::zmMonatlich, {2024, 1, 31}, {2024, 2, 1}, 0x00CC0000},
        {"same month", Z::zmMonatlich, {2024, 2, 1}, {2024, 2, 29}, none},
        {"same month number a year later", Z::zmMonatlich, {2023, 1, 5}, {2024, 1, 5}, 0x00CC0000},
        {"same day number a month later", Z::zmTaeglich, {2024, 3, 5}, {2024, 4, 5}, 0x000000AA},
        {"same ISO week across the year", Z::zmWoechentlich, {2024, 12, 30}, {2025, 1, 2}, none},
        {"same week number a year later", Z::zmWoechentlich, {2023, 3, 6}, {2024, 3, 4}, 0x0000BB00},
        {"quarter ends, year stays",
         Z::zmQuartalsweise | Z::zmJaehrlich,
         {2024, 3, 31},
         {2024, 4, 1},
         0x00DDDD00},
        {"year ends under every kind", Z::TZeitsprungModes(0x1F), {2023, 12, 31}, {2024, 1, 1}, 0x0000EEEE},
        {"nothing switched on", {}, {2023, 12, 31}, {2024, 1, 1}, none},
    };
    for (const Case& c : cases) {
        zeitsprung.SetZeitsprungModes(c.Modes);
        rows({c.First, c.Second});
        EXPECT_EQ(lineOf(0), c.Line) << c.Name;
        EXPECT_EQ(lineOf(1), none) << c.Name << ": the last row has no row below it";
    }
}

TEST_F(ZeitsprungTest, TheWindowsOwnHandlerStillRunsFirst) {
    QStringList calls;
    // Assigned after the fixture attached zeitsprung to the tree, and neither handler may push the
    // other out.
    tv.OnAfterItemPaint = [&](TBaseVirtualTree*, TCanvas&, PVirtualNode, const QRect&) { calls << "window"; };
    // A copy is needed: the new handler passes the call on, and through the member it would call
    // itself.
    const TOnGetNodeDates dates = zeitsprung.OnGetNodeDates;
    zeitsprung.OnGetNodeDates = [&](TBaseVirtualTree* Sender, PVirtualNode Node, double& D1, double& D2,
                                    bool& R) {
        calls << "dates";
        dates(Sender, Node, D1, D2, R);
    };
    zeitsprung.SetZeitsprungModes(TZeitsprung::zmJaehrlich);
    rows({{2023, 12, 31}});
    // Called only for its grab, which forces a paint; the colour does not matter.
    lineOf(0);
    // The tree may paint more than once, so only a minimum is required and just the first two
    // calls are compared.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"window", "dates"}));
}

TEST_F(ZeitsprungTest, SwitchesToggleTheirKindAndColourChoicesKeepAConfirmedColour) {
    // Cleared first, because the colours set in SetUp may already have raised it.
    zeitsprung.Changed = false;
    zeitsprung.actWoechentlich->Execute();
    EXPECT_EQ(zeitsprung.ZeitsprungModes(), TZeitsprung::TZeitsprungModes(TZeitsprung::zmWoechentlich));
    EXPECT_TRUE(zeitsprung.actWoechentlich->Checked());
    zeitsprung.actWoechentlich->Execute();
    EXPECT_EQ(zeitsprung.ZeitsprungModes(), TZeitsprung::TZeitsprungModes());
    EXPECT_FALSE(zeitsprung.actWoechentlich->Checked());
    // Switching on and off again ends at the old modes, yet the flag stays set.
    EXPECT_TRUE(zeitsprung.Changed);

    bool confirm = false;
    int offered = 0;
    // The hook writes a colour even when it returns false, so the cancelled case proves that the
    // return value decides and not the result colour. Reading confirm by reference lets one hook
    // serve both runs.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int aColor, int& ResultColor, TOnChangeFarbauswahl) {
        offered = aColor;
        ResultColor = 0x00102030;
        return confirm;
    };
    zeitsprung.actJaehrlichColor->Execute();
    // The dialog is offered the current colour of its own kind.
    EXPECT_EQ(offered, 0x0000EEEE);
    EXPECT_EQ(zeitsprung.JaehrlichColor(), 0x0000EEEE) << "a cancelled dialog keeps the colour";
    confirm = true;
    zeitsprung.actJaehrlichColor->Execute();
    EXPECT_EQ(zeitsprung.JaehrlichColor(), 0x00102030);
    EXPECT_EQ(zeitsprung.TaeglichColor(), 0x000000AA);
    // The hook refers to locals of this test and must not outlive it.
    EventHandler().OnExecuteColorDialog = nullptr;

    // The shortcut texts use the German key names for Shift, Ctrl and Alt.
    EXPECT_EQ(zeitsprung.actTaeglich->ShortCut(), TextToShortCut(u"Umsch+Strg+Alt+1"));
    EXPECT_EQ(zeitsprung.actJaehrlichColor->ShortCut(), TextToShortCut(u"Umsch+Strg+Alt+0"));
    EXPECT_EQ(zeitsprung.actMonatlich->ImageIndex(), 3);
}

TEST_F(ZeitsprungTest, TheSubMenuHoldsSwitchColourAndSeparatorPerKind) {
    zeitsprung.SetZeitsprungModes(TZeitsprung::zmMonatlich);
    TPopupMenu menu;
    TMenuItem* sub = zeitsprung.CreatePopupMenuItems(&menu, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->ImageIndex(), 3);
    // Five kinds with three entries each. A kind starts at three times its position, so the
    // monthly one, third in order, holds 6, 7 and 8, and entry 14 is the separator after the
    // yearly kind.
    ASSERT_EQ(sub->Count(), 15);
    EXPECT_EQ(sub->Items(6)->Action(), zeitsprung.actMonatlich);
    EXPECT_TRUE(sub->Items(6)->Checked());
    EXPECT_FALSE(sub->Items(0)->Checked());
    EXPECT_EQ(sub->Items(7)->Action(), zeitsprung.actMonatlichColor);
    EXPECT_EQ(sub->Items(8)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(sub->Items(14)->Caption(), QStringLiteral("-"));
}
