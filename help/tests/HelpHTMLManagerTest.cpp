// The page writer against pages written by hand, byte for byte, and its link and file rules.
#include "HelpHTMLManager.h"
#include "FakeClock.h"
#include "HelpFixtures.h"
#include "TestHelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::AddHelpNode;
using korvanta::test::AddHelpText;

namespace {

// Wraps the name as Latin-1, so file names in the page table have to stay plain ASCII to match on
// disk.
QString pagePath(const char* Name) {
    return test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("pages/") + QLatin1String(Name));
}

// One table row: the page's name below pages/, the title set before build runs, and the step that
// fills the site. The step also gets the help file because variables belong to the file and not to
// the site.
struct GoldenPage {
    const char* file;
    const char* title;
    std::function<void(THelpFileClass&, THelpSite&)> build;
};

// Both the byte comparison and the tidy run walk this table, so a new row needs a non-empty page
// of that name below pages/ and must also pass tidy.
const GoldenPage kGoldenPages[] = {
    {"empty.html", "Leer", [](THelpFileClass&, THelpSite&) {}},
    {"text-defaults.html", "Text",
     [](THelpFileClass&, THelpSite& Site) { AddHelpText(Site.HelpObjects(), "Hallo"); }},
    {"list-text.html", "Liste",
     [](THelpFileClass&, THelpSite& Site) {
         THelpObject* list = AddHelpNode(Site.HelpObjects(), HelpObjTypeUL);
         THelpTextObj* text = AddHelpText(list->HelpObjects(), "Fett kursiv");
         text->HelpFont()->SetBold(true);
         text->HelpFont()->SetItalic(true);
         // The text is both a target and a link: its own anchor is "oben", its link leads to
         // "ziel". Two different names make a mix-up show in the bytes.
         text->SetAnkername(AnsiString("oben"));
         text->HelpLink()->SetLinkType(LinkTypeAnker);
         text->HelpLink()->SetAnkerLinkName(AnsiString("ziel"));
         // A new paragraph is inactive, so the row switches it on as well as giving it an
         // alignment.
         text->HelpParagraph()->SetActive(true);
         text->HelpParagraph()->SetParagraphAlign(ParagraphAlignCenter);
     }},
    {"table.html", "Tabelle",
     [](THelpFileClass&, THelpSite& Site) {
         THelpObject* node = AddHelpNode(Site.HelpObjects(), HelpObjTypeTable);
         // Three visible texts in two columns leave the second row one cell short, so the page
         // also fixes how an unfinished row is written.
         node->As<THelpTableObj>()->SetColumnCount(2);
         node->As<THelpTableObj>()->SetRowColorODD(255);
         for (const char* text : {"A", "B", "C"})
             AddHelpText(node->HelpObjects(), text);
         AddHelpText(node->HelpObjects(), "unsichtbar")->HelpFont()->SetBold(true);
         // Index 3 is the fourth text, counted from zero. It is bold and hidden, so neither its
         // words nor its style may disturb the three cells before it.
         node->HelpObjects()->Items(3)->SetVisible(false);
     }},
    {"opacity.html", "Bereich",
     [](THelpFileClass&, THelpSite& Site) {
         AddHelpNode(Site.HelpObjects(), HelpObjTypeDIV)->As<THelpDivObj>()->SetOpacitiy(5);
     }},
    {"body-link.html", "Body", [](THelpFileClass&, THelpSite& Site) { Site.HelpBody()->SetLink(16711680); }},
    {"banner.html", "Banner",
     [](THelpFileClass&, THelpSite& Site) { AddHelpNode(Site.HelpObjects(), HelpObjTypeBanner); }},
    {"variables.html", "A<b>&\"",
     [](THelpFileClass& File, THelpSite& Site) {
         // Only "Firma" is defined. "[[DateTime]]" depends on the clock, and "[[Fehlt]]" has no
         // variable in this file. The angle brackets in the replacement and the special characters
         // in the title pin down how each of them is written.
         THelpVariable* firma = File.HelpVariables()->Add();
         firma->SetName(AnsiString("Firma"));
         firma->SetReplaceText(AnsiString("<Praxis>"));
         AddHelpText(Site.HelpObjects(), "[[DateTime]] und [[Fehlt]] und [[Firma]]");
     }},
    {"nested-table.html", "Verschachtelt",
     [](THelpFileClass&, THelpSite& Site) {
         THelpObject* outer = AddHelpNode(Site.HelpObjects(), HelpObjTypeTable);
         // The outer table gets one line break after it and the inner one two, so breaks written
         // at the wrong level change the page.
         outer->As<THelpTableObj>()->HelpBrs()->SetBrsAfter(1);
         outer->As<THelpTableObj>()->TableColumns()->Items(0)->SetWidth(25);
         outer->As<THelpTableObj>()->TableColumns()->Items(0)->SetHAlign(HTMLDefaultAlignCenter);
         THelpObject* inner = AddHelpNode(outer->HelpObjects(), HelpObjTypeTable);
         inner->As<THelpTableObj>()->HelpBrs()->SetBrsAfter(2);
         AddHelpText(inner->HelpObjects(), "X");
         auto* image = AddHelpNode(Site.HelpObjects(), HelpObjTypeImage)->As<THelpImageObj>();
         image->SetFileName(AnsiString("C:\\Hilfe\\bild.png"));
         image->SetBorder(1);
         image->SetHSpace(4);
         auto* rule = AddHelpNode(Site.HelpObjects(), HelpObjTypeHR)->As<THelpHRObj>();
         rule->SetNoShade(true);
         rule->SetWidth(50);
         rule->SetHTMLDefaultAlign(HTMLDefaultAlignCenter);
         rule->SetColor(65280);
     }},
};

// Starts from a fresh help file each time, so no page sees variables or sites of another. The file
// owns the site and has to live until the bytes are built.
QByteArray buildGolden(const GoldenPage& Page) {
    THelpFileClass file;
    THelpSite* site = file.HelpSites()->Add();
    site->SetTitle(AnsiString(Page.title));
    Page.build(file, *site);
    return HelpHTMLManager().BuildHTMLSite(site, file);
}

TEST(HelpHTMLManager, PagesEqualTheHandWrittenOnes) {
    // The variables page prints the current time, so the clock is held still; with the real clock
    // its bytes would differ on each run.
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)));
    ScopedClock useClock(clock);
    for (const GoldenPage& page : kGoldenPages) {
        const QByteArray golden = test::ReadFileBytes(pagePath(page.file));
        // Without this check an empty page on disk would equal an empty result and pass. A failure
        // ends the whole test, so later rows are not compared.
        ASSERT_FALSE(golden.isEmpty()) << page.file;
        EXPECT_EQ(buildGolden(page), golden) << page.file;
    }
    EXPECT_TRUE(HelpHTMLManager().BuildHTMLSite(nullptr).isEmpty());
}

// Uses one text throughout and changes only its link, building the page anew for each check. A
// refused or unresolved link is expected as an empty href.
TEST(HelpHTMLManager, LinksReachOnlyPagesTheWebAndMail) {
    THelpFileClass file;
    THelpSite* target = file.HelpSites()->Add();
    target->SetSiteName(AnsiString("ziel.html"));
    THelpSite* site = file.HelpSites()->Add();
    THelpTextObj* text = AddHelpText(site->HelpObjects(), "x");
    // Cuts out the address between the marker and the next quotation mark; 9 is the length of the
    // marker, so a marker at 100 starts the cut at 109. The page must contain a link, and the
    // first one counts.
    const auto hrefOf = [&] {
        const QByteArray page = HelpHTMLManager().BuildHTMLSite(site, file);
        const qsizetype start = page.indexOf("<a href=\"") + 9;
        return page.mid(start, page.indexOf('"', start) - start);
    };

    text->HelpLink()->SetLinkType(LinkTypeLocal);
    // A local link stores the target's ID, and the writer turns it into that site's name. That is
    // why the target gets its name first.
    text->HelpLink()->SetLocalLinkID(target->ID());
    EXPECT_EQ(hrefOf(), "ziel.html");
    text->HelpLink()->SetLocalLinkID(AnsiString("FEHLT"));
    EXPECT_EQ(hrefOf(), "");

    text->HelpLink()->SetLinkType(LinkTypeExternal);
    struct Case {
        const char* link;
        const char* href;
    };
    // Schemes match in any case, and a leading blank does not hide one. In "ordner/a:b.html" the
    // colon follows a slash, so it starts no scheme and the link stays. The last case keeps its
    // http link, but its quotation marks become &#34; and cannot end the attribute early.
    for (const Case& c :
         {Case{"https://example.org/a?b=1", "https://example.org/a?b=1"},
          Case{"HTTP://example.org", "HTTP://example.org"}, Case{"mailto:a@b.de", "mailto:a@b.de"},
          Case{"seite2.html#oben", "seite2.html#oben"}, Case{"ordner/a:b.html", "ordner/a:b.html"},
          Case{"javascript:alert(1)", ""}, Case{" JavaScript:alert(1)", ""}, Case{"file:///etc/passwd", ""},
          Case{"data:text/html,x", ""}, Case{"http://x\" onclick=\"y", "http://x&#34; onclick=&#34;y"}}) {
        text->HelpLink()->SetExternalLinkName(AnsiString(c.link));
        EXPECT_EQ(hrefOf(), c.href) << c.link;
    }
}

// The leading # decides: the same existing file gives its text with it and nothing without it. A
// file that does not exist gives empty text, not an error.
TEST(HelpHTMLManager, TextFilesNamedWithAHash) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("text.txt"));
    test::WriteFileBytes(name, "aus <B>Datei</B>");
    EXPECT_EQ(HelpHTMLManager().LoadTextFromFile(QLatin1Char('#') + name), "aus <B>Datei</B>");
    EXPECT_TRUE(HelpHTMLManager().LoadTextFromFile(name).isEmpty());
    EXPECT_TRUE(HelpHTMLManager()
                    .LoadTextFromFile(QStringLiteral("#") + dir.filePath(QStringLiteral("x")))
                    .isEmpty());

    THelpFileClass file;
    THelpSite* site = file.HelpSites()->Add();
    // The joined string is a temporary that lives to the end of this statement, so the pointer is
    // valid for the call only.
    AddHelpText(site->HelpObjects(), ("#" + name.toStdString()).c_str());
    AddHelpText(site->HelpObjects(), "#fehlt.txt");
    const QByteArray page = HelpHTMLManager().BuildHTMLSite(site, file);
    // Tags from the file go through as markup, while the blank before them is written as &#32;.
    EXPECT_TRUE(page.contains("<FONT FACE=\"Verdana\" SIZE=\"2\" >aus&#32;<B>Datei</B></FONT>"));
    // The missing file leaves an empty font element, so the "#fehlt.txt" itself does not appear in
    // its place.
    EXPECT_TRUE(page.contains("    <FONT FACE=\"Verdana\" SIZE=\"2\" ></FONT>\r\n"));
}

// tidy is a test-only tool; without it (a developer machine) the check is skipped.
TEST(HelpHTMLManager, WrittenPagesPassTidy) {
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty())
        GTEST_SKIP() << "tidy is not installed";
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)));
    ScopedClock useClock(clock);
    QTemporaryDir dir;
    for (const GoldenPage& page : kGoldenPages) {
        const QString name = dir.filePath(QLatin1String(page.file));
        test::WriteFileBytes(name, buildGolden(page));
        QProcess process;
        // The arguments go as a list without a shell, so blanks in the temporary path need no
        // quoting.
        process.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"), name});
        // Also false when tidy could not be started, so the exit code below is read only after a
        // finished run.
        ASSERT_TRUE(process.waitForFinished(30000));
        // Tidy exits with 1 for warnings and 2 for errors, so pages with mere warnings pass.
        EXPECT_LT(process.exitCode(), 2) << page.file << ": " << process.readAllStandardError().toStdString();
    }
}

} // namespace
