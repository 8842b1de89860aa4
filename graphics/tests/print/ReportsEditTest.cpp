// Editing a print template: new objects and their names, name checks, selection, order, copies,
// one property on all selected objects, and the one-level undo.
#include "print/Reports.h"

#include "Languages.h"
#include "WordLists.h"
#include "os/ShellManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace g = korvanta::graphics;
using korvanta::AnsiString;

// Each test edits one fresh report that lives in the reports list. Messages that would be shown to
// the user are collected in messages instead, so tests can compare their text.
class ReportsEdit : public ::testing::Test {
protected:
    void SetUp() override {
        report = reports.Add();
        korvanta::ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    // The handler captures this and the shell manager outlives the test, so leaving it set would
    // let a later message write into a destroyed fixture.
    void TearDown() override { korvanta::ShellManager().OnShowMessage = nullptr; }

    // Expects every item to hold an object, since the pointer is used unchecked; a list with an
    // item of kind None must not be passed through here.
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < report->ReportObjItems()->Count(); ++i)
            names << report->ReportObjItems()->Items(i)->CustomReportObj()->Name().toQString();
        return names;
    }

    g::TReports reports;
    g::TReport* report = nullptr;
    QStringList messages;
};

// One row of the creation table. ClassName leaves out the namespace, which the test puts in front,
// and the size is given as width and height, not as right and bottom edge.
struct ReportsEditCreation {
    const char* Name;
    std::function<g::TCustomReportObj*(g::TReport&)> Create;
    const char* ClassName;
    int Left, Top, Width, Height;
    bool PageFix;
};

TEST_F(ReportsEdit, EachCreationAppendsANamedSelectedObjectWithItsStartValues) {
    // The border is left, top, right, bottom. Placed objects must start at its corner 100, 100,
    // and the space line's width of 1900 is 2000 - 100.
    report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    const ReportsEditCreation table[] = {
        {"Text1", [](g::TReport& R) { return R.CreateLabelObj(); }, "TLabelObj", 100, 100, 300, 36, true},
        {"Linie1", [](g::TReport& R) { return R.CreateLineObj(); }, "TLineObj", 100, 100, 300, 100, true},
        {"Rechteck1", [](g::TReport& R) { return R.CreateRectangleObj(); }, "TRectangleObj", 100, 100, 300, 100,
         true},
        {"Kreis1", [](g::TReport& R) { return R.CreateCircleObj(); }, "TCircleObj", 100, 100, 300, 100, true},
        {"Bild1", [](g::TReport& R) { return R.CreatePictureObj(); }, "TPictureObj", 100, 100, 300, 300, true},
        {"Leerzeichen1", [](g::TReport& R) { return R.CreateSpaceChar(-1, 50); }, "TSpaceChar", 0, 0, 30, 50,
         false},
        {"Leerzeile1", [](g::TReport& R) { return R.CreateSpaceLine(-1); }, "TSpaceLine", 0, 0, 1900, 30, false},
        {"Seitenvorschub1", [](g::TReport& R) { return R.CreateNextPage(); }, "TNextPage", 0, 0, 0, 0, false},
        {"Wiederholungsobjekt1", [](g::TReport& R) { return R.CreateRepeaterObj(); }, "TRepeaterObj", 0, 0, 800,
         500, false},
    };
    // All rows work on the same report, so the objects add up and each new one is expected at the
    // end, at count - 1.
    int count = 0;
    for (const ReportsEditCreation& row : table) {
        SCOPED_TRACE(row.Name);
        g::TCustomReportObj* obj = row.Create(*report);
        EXPECT_EQ(report->ReportObjItems()->Count(), ++count);
        EXPECT_EQ(report->ReportObjItems()->Items(count - 1)->CustomReportObj(), obj);
        EXPECT_EQ(obj->Name(), AnsiString(row.Name));
        EXPECT_EQ(QString::fromLatin1(obj->metaObject()->className()),
                  QStringLiteral("korvanta::graphics::") + QLatin1String(row.ClassName));
        // For the label this gives the rectangle 100, 100, 400, 136.
        EXPECT_EQ(obj->Rect(), (korvanta::TRect{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height}));
        EXPECT_EQ(obj->PageFix(), row.PageFix);
        EXPECT_EQ(report->GetSelectObject(), obj);
        // The object of the previous row was selected too, so a count of 1 shows that creating an
        // object takes the selection away from the others.
        EXPECT_EQ(report->GetSelectObjectCount(), 1);
    }
}

TEST_F(ReportsEdit, NewObjectsTakeTheirPrototypesSettings) {
    // The Last... objects act as prototypes: what is set on them before a creation turns up in the
    // new object of the same class.
    report->LastLabelObj->Font()->SetSize(80);
    report->LastLabelObj->Border()->SetActive(true);
    report->LastLabelObj->SetPageFix(false);
    report->LastCircleObj->SetBackColor(0x0000FF00);
    report->LastCircleObj->Line()->SetWidth(7);
    g::TLabelObj* label = report->CreateLabelObj();
    EXPECT_EQ(label->Font()->Size(), 80);
    EXPECT_TRUE(label->Border()->Active());
    EXPECT_FALSE(label->PageFix());
    // The caption is the new object's generated name, even though the font, border and PageFix
    // come from the prototype.
    EXPECT_EQ(label->Caption(), AnsiString("Text1"));
    g::TCircleObj* circle = report->CreateCircleObj();
    EXPECT_EQ(circle->BackColor(), 0x0000FF00);
    EXPECT_EQ(circle->Line()->Width(), 7);
}

TEST_F(ReportsEdit, VariableKeepsItsNameAndAGridVariableGetsAGrid) {
    // The label takes the name first, so the variable meets a name already in use. It must keep it
    // unchanged instead of getting a number, and its VariablenName stays equal to it.
    report->CreateLabelObj()->SetName("Befund");
    g::TReportVariableObj* text = report->CreateVariableObj("Befund", "p", g::TReportVarType::rvtString);
    EXPECT_EQ(text->Name(), AnsiString("Befund"));
    EXPECT_EQ(text->VariablenName(), AnsiString("Befund"));
    EXPECT_EQ(text->Parameter(), AnsiString("p"));
    EXPECT_EQ(text->VirtualGrid(), nullptr);
    g::TReportVariableObj* grid = report->CreateVariableObj("Tabelle", "", g::TReportVarType::rvtGrid);
    EXPECT_NE(grid->VirtualGrid(), nullptr);
    EXPECT_EQ(report->GetSelectObject(), grid);
}

TEST_F(ReportsEdit, NamesFillTheFirstGapAndCompareWithoutCase) {
    report->CreateLabelObj();
    report->CreateLabelObj();
    report->CreateLabelObj();
    EXPECT_EQ(Names(), QStringList({"Text1", "Text2", "Text3"}));
    report->ReportObjItems()->Delete(1);
    // The free number is used again, but the object goes to the end: the list is now Text1, Text3,
    // Text2, which is why text3 is found at index 1 below.
    EXPECT_EQ(report->CreateLabelObj()->Name(), AnsiString("Text2"));
    EXPECT_TRUE(report->NameExist("TEXT3"));
    EXPECT_EQ(report->IndexOfName("text3"), 1);
    EXPECT_EQ(report->IndexOfName("Text9"), -1);
    EXPECT_EQ(report->CustomReportObOfName("Text9"), nullptr);
    g::TRepeaterObj* repeater = report->CreateRepeaterObj();
    repeater->SetID("ABCDEF");
    EXPECT_EQ(report->NameOfRepeaterID("abcdef"), AnsiString("Wiederholungsobjekt1"));
    EXPECT_EQ(report->RepeaterOfRepeaterID("abcdef"), repeater);
    EXPECT_EQ(report->NameOfRepeaterID("123"), AnsiString());
}

TEST_F(ReportsEdit, DefaultNameOfAnotherClassIsEmptyWithAMessage) {
    EXPECT_EQ(g::TReport::GetDefaultName(g::TFeedRow::staticMetaObject), AnsiString("Fußzeile"));
    EXPECT_TRUE(messages.isEmpty());
    // A variable gets its name from the caller of CreateVariableObj, so its class has no default
    // name; asking for one gives an empty string and exactly one message.
    EXPECT_EQ(g::TReport::GetDefaultName(g::TReportVariableObj::staticMetaObject), AnsiString());
    EXPECT_EQ(messages, QStringList({"TReport.GetDefaultName... Klasse unberücksichtigt!"}));
}

TEST_F(ReportsEdit, NameOkRefusesEmptyNamesAndTenCharacters) {
    // The empty name, then one name for each of the ten refused characters, so a character dropped
    // from the check shows up by itself in the trace.
    for (const char* bad : {"", "a.b", "a,b", "a;b", "a\"b", "a'b", "a+b", "a-b", "a*b", "a/b", "a:b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g::TReport::NameOk(bad));
    }
    EXPECT_TRUE(g::TReport::NameOk("Name_1 b"));
    g::TReport::ShowBadName();
    ASSERT_EQ(messages.size(), 1);
    // The first part is looked up and not spelled out, so the test does not depend on its wording;
    // the ten characters follow on a new line.
    EXPECT_EQ(messages[0], korvanta::Gw(korvanta::LibraryLanguages(), 491) + "\r\n. ; \" ' + - * / : ,");
}

TEST_F(ReportsEdit, SelectionDeletionAndOrder) {
    for (int i = 0; i < 5; ++i)
        report->CreateLabelObj();
    // Creating the labels left the last one selected; passing null clears the selection.
    report->SetSelectObject(nullptr);
    EXPECT_EQ(report->GetSelectObjectCount(), 0);
    EXPECT_EQ(report->GetSelectObject(), nullptr);
    report->FeedRow->Selected = true;
    EXPECT_EQ(report->GetSelectObject(), report->FeedRow);
    // Both rows are now selected and the head row wins over the feed row. Further down, Text1 wins
    // over both, so listed objects come first.
    report->HeadRow->Selected = true;
    EXPECT_EQ(report->GetSelectObject(), report->HeadRow);

    for (const char* name : {"Text1", "Text3", "Text4"})
        report->CustomReportObOfName(name)->Selected = true;
    EXPECT_EQ(report->GetSelectObject()->Name(), AnsiString("Text1"));
    // This deletes the selected objects, it does not merely deselect them: of Text1 to Text5 only
    // the two unselected ones remain.
    report->ClearSelectObjects();
    EXPECT_EQ(Names(), QStringList({"Text2", "Text5"}));

    // The new label takes the free name Text1 and is appended, giving Text2, Text5, Text1.
    report->CreateLabelObj();
    // The object is moved from index 2 to 0 and the others slide down; a plain swap would have
    // given Text1, Text5, Text2.
    report->SwitchObjects(2, 0);
    EXPECT_EQ(Names(), QStringList({"Text1", "Text2", "Text5"}));
    // Index 7 is past the end, so the order has to stay as it is.
    report->SwitchObjects(0, 7);
    EXPECT_EQ(Names(), QStringList({"Text1", "Text2", "Text5"}));
}

TEST_F(ReportsEdit, CopyAnyObjectCopiesEveryPublishedProperty) {
    g::TLabelObj* label = report->CreateLabelObj();
    label->SetCaption("Befund");
    label->Font()->SetSize(55);
    label->SetLeft(321);
    g::TReportObjItem* copy = report->CopyAnyObject(report->ReportObjItems()->Items(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ReportObjType(), g::TReportObjType::ReportObjTypeLabel);
    auto* copied = qobject_cast<g::TLabelObj*>(copy->CustomReportObj());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, label);
    // The copy keeps the name of its source, so two objects called Text1 are now in the report.
    EXPECT_EQ(copied->Name(), AnsiString("Text1"));
    EXPECT_EQ(copied->Caption(), AnsiString("Befund"));
    EXPECT_EQ(copied->Font()->Size(), 55);
    EXPECT_EQ(copied->Left(), 321);

    report->CreateNextPage();
    // Index 2, because the label's copy was added to the same list at index 1. For a page feed the
    // result is an item of kind None without an object, so callers must check CustomReportObj and
    // not only the item.
    g::TReportObjItem* feed = report->CopyAnyObject(report->ReportObjItems()->Items(2));
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->ReportObjType(), g::TReportObjType::ReportObjTypeNone);
    EXPECT_EQ(feed->CustomReportObj(), nullptr);
    EXPECT_EQ(report->CopyAnyObject(nullptr), nullptr);
}

TEST_F(ReportsEdit, SelectedPropertyReachesNestedObjectsAndSkipsObjectsWithoutThem) {
    g::TLabelObj* a = report->CreateLabelObj();
    g::TLabelObj* b = report->CreateLabelObj();
    g::TLabelObj* unselected = report->CreateLabelObj();
    g::TLineObj* line = report->CreateLineObj();
    // Each creation selects only its own object, so the selection is built by hand after all four
    // exist.
    a->Selected = b->Selected = line->Selected = true;
    unselected->Selected = false;
    // The value comes second and the names of nested properties follow it, so this sets Font.Size
    // to 40. The selected line has no font and is passed over.
    report->SetSelectedProperty("Font", "40", "Size");
    EXPECT_EQ(a->Font()->Size(), 40);
    EXPECT_EQ(b->Font()->Size(), 40);
    EXPECT_EQ(unselected->Font()->Size(), 36);
    report->SetSelectedProperty("Left", "77");
    EXPECT_EQ(a->Left(), 77);
    EXPECT_EQ(line->Left(), 77);
    // The line has no border but does have a Line with a Width of its own. Its width is remembered
    // to show that the path Border, Line, Width does not end up there.
    const int lineWidth = line->Line()->Width();
    report->SetSelectedProperty("Border", "3", "Line", "Width");
    EXPECT_EQ(a->Border()->Line()->Width(), 3);
    EXPECT_EQ(line->Line()->Width(), lineWidth);
}

TEST_F(ReportsEdit, UndoRestoresTheLastSnapshotOnce) {
    g::TLabelObj* label = report->CreateLabelObj();
    label->SetLeft(10);
    report->SaveRueckGaengig();
    label->SetLeft(20);
    report->SetDescription("zweiter Stand");
    // The second snapshot replaces the first, so the undo brings back 20 and not 10.
    report->SaveRueckGaengig();
    label->SetLeft(30);
    report->CreateLineObj();
    report->SetDescription("dritter Stand");
    report->LoadRueckGaengig();
    // The line object was created after the snapshot and has to be gone again, leaving just the
    // label.
    ASSERT_EQ(report->ReportObjItems()->Count(), 1);
    EXPECT_EQ(report->ReportObjItems()->Items(0)->CustomReportObj()->Left(), 20);
    EXPECT_EQ(report->Description(), AnsiString("zweiter Stand"));
    // Loading uses the snapshot up. The second call below therefore finds none and must leave the
    // new description alone.
    EXPECT_EQ(report->RueckGaengigReports, nullptr);
    report->SetDescription("danach");
    report->LoadRueckGaengig();
    EXPECT_EQ(report->Description(), AnsiString("danach"));
}

} // namespace
