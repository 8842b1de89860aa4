// The help file model: page names and searches, object names, variables, loading and refusing.
#include "HelpFileClass.h"
#include "FakeClock.h"
#include "HelpFixtures.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::AddHelpNode;
using korvanta::test::AddHelpSite;
using korvanta::test::AddHelpText;

namespace {

// Gives the decoded bytes, not the hex text, so that tests can load them, cut them and compare
// them with a saved file directly.
QByteArray smallHelpFile() {
    return test::ReadHexFile(
        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("small-helpfile.hex")));
}

// Collects the model's warnings while it lives.
struct HelpWarnings {
    // The handler keeps the address of this object, so a collector must stay where it was made and
    // must not be copied.
    HelpWarnings() {
        SetHelpWarningHandler([this](const QString& Text) { Texts << Text; });
    }
    // Leaves no handler set, rather than the one before. Collectors therefore have to follow one
    // another in separate scopes; after a nested one ends, the outer one would hear nothing more.
    ~HelpWarnings() { SetHelpWarningHandler(nullptr); }
    QStringList Texts;
};

TEST(HelpFileClass, NextSiteNameSkipsTheNamesInUse) {
    THelpFileClass file;
    // Numbering starts at 2 even when there is no page yet.
    EXPECT_EQ(file.GetNextSiteName(), AnsiString("Seite2.html"));
    AddHelpSite(file.HelpSites(), "index.html");
    THelpSite* second = AddHelpSite(file.HelpSites(), "index2.html");
    // The name in use is on a sub page and in capitals, so the search for a free name has to go
    // down the tree and ignore case. Only then does it pass over Seite2.html and arrive at
    // Seite3.html.
    AddHelpSite(second->HelpSites(), "SEITE2.HTML");
    EXPECT_EQ(file.GetNextSiteName(), AnsiString("Seite3.html"));
    EXPECT_EQ(file.GetSiteStrings(), "index.html;index2.html;SEITE2.HTML");

    THelpSite* fresh = file.HelpSites()->Add();
    // The page is already in the tree but has no name yet, so it does not block the name it is
    // about to get.
    file.InitialisizeNewSite(fresh);
    EXPECT_EQ(fresh->SiteName(), AnsiString("Seite3.html"));
    EXPECT_EQ(fresh->Caption(), AnsiString("Neue Seite"));
    EXPECT_EQ(fresh->Title(), AnsiString("Neue Seite"));

    file.SetFileName(AnsiString("/daten/Hilfe/HelpFile.Bin"));
    // The project folder is the path of the file without its extension.
    EXPECT_EQ(file.GetProjectFolder(), "/daten/Hilfe/HelpFile");
}

TEST(HelpFileClass, SearchesFindSubPagesAtAnyDepth) {
    THelpFileClass file;
    THelpSite* top = AddHelpSite(file.HelpSites(), "a.html", "A");
    THelpSite* deep =
        AddHelpSite(AddHelpSite(AddHelpSite(top->HelpSites(), "b.html")->HelpSites(), "c.html")->HelpSites(),
                    "d.html", "Tief");
    // The two kinds of search differ in case: SiteNameOfID accepts the lower-case ID,
    // GetHelpSiteOfID wants it exactly. The second check works only because an ID contains capital
    // letters that toLower changes.
    const AnsiString lowerID(deep->ID().toQString().toLower());
    EXPECT_EQ(file.SiteNameOfID(lowerID), AnsiString("d.html"));
    EXPECT_EQ(file.SiteCaptionOfID(deep->ID()), AnsiString("Tief"));
    EXPECT_TRUE(file.SiteNameOfID(AnsiString("0000")).isEmpty());
    EXPECT_EQ(file.GetHelpSiteOfID(deep->ID()), deep);
    EXPECT_EQ(file.GetHelpSiteOfID(lowerID), nullptr) << "case counts here";

    AnsiString id;
    THelpSite* found = nullptr;
    EXPECT_TRUE(file.GetSiteIDAndClassOverName(AnsiString("D.HTML"), id, found));
    EXPECT_EQ(found, deep);
    EXPECT_EQ(id, deep->ID());
    // Both outputs still hold the hit from the search before, so this shows that a failed search
    // clears them instead of leaving old values behind.
    EXPECT_FALSE(file.GetSiteIDAndClassOverName(AnsiString("x.html"), id, found));
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(found, nullptr);
}

TEST(HelpFileClass, FirstValuesAndObjectNames) {
    THelpFileClass file;
    file.AddFirstValues();
    // Stops here if there is no page, since the next line reads the first one.
    ASSERT_EQ(file.HelpSites()->Count(), 1);
    const THelpSite* start = file.HelpSites()->Items(0);
    EXPECT_EQ(start->Caption(), AnsiString("Startseite"));
    EXPECT_EQ(start->SiteName(), AnsiString("index.html"));
    const auto* text = start->HelpObjects()->Items(0)->As<THelpTextObj>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Name(), AnsiString("Text1"));
    EXPECT_EQ(text->Text(), AnsiString("Ein Beispieltext"));

    THelpObjects objects;
    // The two names differ in case on purpose. Numbers are counted for each kind's own word and
    // without regard to case: Text1 and text2 are taken, so a text gets Text3, while the table
    // starts at Tabelle1.
    AddHelpText(&objects, "")->SetName(AnsiString("Text1"));
    AddHelpText(&objects, "")->SetName(AnsiString("text2"));
    THelpObject* table = AddHelpNode(&objects, HelpObjTypeTable);
    THelpObject* fresh = AddHelpNode(&objects, HelpObjTypeText);
    EXPECT_EQ(objects.GetNextName(fresh), "Text3");
    EXPECT_EQ(objects.GetNextName(table), "Tabelle1");
    EXPECT_EQ(objects.IndexOfName(QStringLiteral("TEXT2")), 1);

    file.Unload();
    EXPECT_EQ(file.HelpSites()->Count(), 0);
}

TEST(HelpFileClass, AnchorsAndStyleCloning) {
    THelpSite site;
    THelpObject* first = AddHelpNode(site.HelpObjects(), HelpObjTypeText);
    first->As<THelpTextObj>()->SetAnkername(AnsiString("oben"));
    first->As<THelpTextObj>()->HelpFont()->SetBold(true);
    // This text lies inside the first one, and its anchor is expected between "oben" and "unten":
    // a node comes first, then its children, then the next node.
    AddHelpText(first->HelpObjects(), "")->SetAnkername(AnsiString("innen"));
    THelpObject* second = AddHelpNode(site.HelpObjects(), HelpObjTypeText);
    second->As<THelpTextObj>()->SetAnkername(AnsiString("unten"));
    EXPECT_EQ(site.GetAnkerStrings(), "oben;innen;unten");

    // The style goes from the first argument to the second. The font is taken over, but the anchor
    // name stays, as it belongs to the one object and two equal anchors would make links
    // ambiguous.
    site.CloneStyle(first, second);
    EXPECT_TRUE(second->As<THelpTextObj>()->HelpFont()->Bold());
    EXPECT_EQ(second->As<THelpTextObj>()->Ankername(), AnsiString("unten"));

    THelpObject* tableA = AddHelpNode(site.HelpObjects(), HelpObjTypeTable);
    THelpObject* tableB = AddHelpNode(site.HelpObjects(), HelpObjTypeTable);
    tableA->As<THelpTableObj>()->SetRowColorODD(255);
    tableA->As<THelpTableObj>()->HelpBrs()->SetBrsAfter(2);
    site.CloneStyle(tableA, tableB);
    EXPECT_EQ(tableB->As<THelpTableObj>()->RowColorODD(), 255);
    EXPECT_EQ(tableB->As<THelpTableObj>()->HelpBrs()->BrsAfter(), 2);

    // Made only now, so it holds just the reports of the two calls below. A text cloned onto a
    // table does nothing and says nothing, whereas a rule as the source reports an error.
    test::TReportRecorder reports;
    site.CloneStyle(first, tableB);
    EXPECT_TRUE(reports.Reports().empty()) << "a text onto a table is ignored";
    site.CloneStyle(AddHelpNode(site.HelpObjects(), HelpObjTypeHR), second);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Objekt kann nicht übertragen werden!")));
}

TEST(HelpFileClass, VariablesFromTheFileTheProgramAndTheSystem) {
    // Fixes the time so that the date and time texts can be compared exactly. The clock is
    // declared before the ScopedClock that refers to it and so outlives it.
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)));
    ScopedClock useClock(clock);
    THelpVariables variables;
    THelpVariable* firma = variables.Add();
    firma->SetName(AnsiString("Firma"));
    firma->SetReplaceText(AnsiString("Praxis"));

    // Filled beforehand to show that a variable that is not found leaves the caller's text alone.
    AnsiString value("unverändert");
    EXPECT_FALSE(variables.FoundVariable(AnsiString("Fehlt"), value));
    EXPECT_EQ(value, AnsiString("unverändert"));
    EXPECT_TRUE(variables.FoundVariable(AnsiString("FIRMA"), value));
    EXPECT_EQ(value, AnsiString("Praxis"));
    // "Firma" is in the file's own list, yet this call asks only the program, and no handler is
    // set so far.
    EXPECT_FALSE(variables.GetApplicationVariable(AnsiString("Firma"), value));
    // The handler's return value decides whether the name counts as found; setting the text is not
    // enough.
    variables.OnGetApplicationVariable = [](const AnsiString& Name, AnsiString& Text) {
        Text = AnsiString("App");
        return Name == AnsiString("Version");
    };
    EXPECT_TRUE(variables.GetApplicationVariable(AnsiString("Version"), value));

    struct Case {
        const char* name;
        const char* text;
    };
    // An empty text in a row also means that the call must return false. The "x" set before each
    // call must then be gone: unlike FoundVariable, this search clears the text when it finds
    // nothing. Note that datetime writes 14.03 with a dot, while time writes 14:03:07 with colons
    // and seconds.
    for (const Case& c : {Case{"datetime", "02.03.2024 14.03"}, Case{"DATETIME", "02.03.2024 14.03"},
                          Case{"Date", "02.03.2024"}, Case{"time", "14:03:07"}, Case{"Fehlt", ""}}) {
        AnsiString text("x");
        EXPECT_EQ(variables.FoundSystemVariable(AnsiString(c.name), text), *c.text != 0) << c.name;
        EXPECT_EQ(text, AnsiString(c.text)) << c.name;
    }
    // These values depend on the machine and the program, so only the return value is checked.
    AnsiString computer;
    EXPECT_TRUE(variables.FoundSystemVariable(AnsiString("ComputerName"), computer));
    EXPECT_TRUE(variables.FoundSystemVariable(AnsiString("ApplicationName"), computer));
}

TEST(HelpFileClass, GoldenFileReadsAndWritesBackTheSameBytes) {
    const QByteArray golden = smallHelpFile();
    ASSERT_FALSE(golden.isEmpty());
    THelpFileClass file;
    ASSERT_TRUE(file.LoadFromString(AnsiString::fromBytes(golden)));
    EXPECT_EQ(file.Caption(), AnsiString("Hilfe"));
    ASSERT_EQ(file.HelpSites()->Count(), 1);
    const THelpSite* site = file.HelpSites()->Items(0);
    EXPECT_EQ(site->SiteName(), AnsiString("index.html"));
    EXPECT_EQ(site->CallID(), AnsiString("MainForm"));
    EXPECT_EQ(site->HelpBody()->Link(), 255);
    const auto* rule = site->HelpObjects()->Items(0)->As<THelpHRObj>();
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->Name(), AnsiString("Linie"));
    EXPECT_EQ(rule->Width(), 50);
    EXPECT_EQ(rule->HTMLDefaultAlign(), HTMLDefaultAlignCenter);
    AnsiString firma;
    EXPECT_TRUE(file.HelpVariables()->FoundVariable(AnsiString("Firma"), firma));
    EXPECT_EQ(firma, AnsiString("Praxis"));
    // Equal bytes also cover the fields not looked at above: whatever loading dropped or saving
    // reordered would show here.
    EXPECT_EQ(file.SaveToString().bytes(), golden);
}

TEST(HelpFileClass, LoadingReplacesTheTreeAndRefusesACutOffFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("HelpFile.Bin"));
    const QString cut = dir.filePath(QStringLiteral("Cut.Bin"));
    const QByteArray golden = smallHelpFile();
    test::WriteFileBytes(name, golden);
    // Takes 30 bytes off the end, so reading starts well and fails only when part of the file has
    // been read.
    test::WriteFileBytes(cut, golden.left(golden.size() - 30));

    // This is the instance shared by the whole program, so the test has to empty it at the end,
    // pages and variables alike.
    THelpFileClass& file = HelpFile();
    ASSERT_TRUE(file.LoadHelpFile(name));
    // Loading twice shows that the second load replaces the first; if it added to it, the counts
    // below would be 2.
    ASSERT_TRUE(file.LoadHelpFile(name));
    EXPECT_EQ(file.HelpSites()->Count(), 1);
    EXPECT_EQ(file.HelpVariables()->Count(), 1);
    EXPECT_EQ(file.HelpSites()->Items(0)->HelpObjects()->Count(), 1);

    test::TReportRecorder reports;
    EXPECT_FALSE(file.LoadHelpFile(cut));
    // Saving after the refused load must give the whole golden file again, so nothing of the cut
    // file may have reached the tree.
    EXPECT_EQ(file.SaveToString().bytes(), golden) << "the tree stays as it was";
    file.Unload();
    file.HelpVariables()->ClearAndChange();
}

TEST(HelpFileClass, UnknownKindsWarnOnceForTheWholeFile) {
    THelpFileClass file;
    THelpSite* site = file.HelpSites()->Add();
    THelpObject* kept = AddHelpNode(site->HelpObjects(), HelpObjTypeHR);
    // Adds three nodes without a kind after the rule, at positions 1 to 3; they get the unknown
    // kinds 42, 43 and 44 below.
    for (int i = 0; i < 3; ++i)
        site->HelpObjects()->Add();
    {
        // Set directly, an unknown kind warns at once and leaves the node without a kind object.
        // The scope ends before the next collector is made.
        HelpWarnings direct;
        site->HelpObjects()->Items(1)->SetHelpObjType(THelpObjType(42));
        EXPECT_EQ(direct.Texts, QStringList{QStringLiteral("THelpObject.SetHelpObjType... Typ unbekannt!")});
        EXPECT_EQ(site->HelpObjects()->Items(1)->CustomHelpObj(), nullptr);
    }
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("HelpFile.Bin"));
    {
        // Kinds past the enumeration, as a newer or damaged file may hold them.
        HelpWarnings unseen;
        site->HelpObjects()->Items(2)->SetHelpObjType(THelpObjType(43));
        site->HelpObjects()->Items(3)->SetHelpObjType(THelpObjType(44));
        test::WriteFileBytes(name, file.SaveToString().bytes());
    }

    HelpWarnings warnings;
    THelpFileClass read;
    ASSERT_TRUE(read.LoadHelpFile(name));
    // Three nodes of unknown kind are read, yet one warning is expected for the whole load.
    EXPECT_EQ(warnings.Texts.size(), 1);
    const THelpObjects* objects = read.HelpSites()->Items(0)->HelpObjects();
    // Nodes of unknown kind are kept, without a kind object, so the positions of the others do not
    // shift. The rule's ID below shows that its data was still read properly.
    ASSERT_EQ(objects->Count(), 4);
    EXPECT_EQ(objects->Items(0)->As<THelpHRObj>()->ID(), kept->As<THelpHRObj>()->ID());
    EXPECT_EQ(objects->Items(3)->CustomHelpObj(), nullptr);
}

} // namespace
