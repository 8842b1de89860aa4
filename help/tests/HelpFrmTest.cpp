// The help window offscreen: the call page, opening by double click and Enter only, the written
// files, the output folder, links and printing, and the client's opener.
#include "HelpFrm.h"
#include "ActionUtils.h"
#include "HelpFixtures.h"
#include "HelpHTMLManager.h"
#include "ReportRecorder.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "WhenModal.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"

#include <QFile>
#include <QFileInfo>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::AddHelpSite;
using korvanta::test::AddHelpText;

namespace {

class HelpFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Window settings are kept under this folder, so a test starts without saved ones and
        // leaves the user's own alone.
        savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
        THelpFileClass& file = HelpFile();
        file.SetCaption(AnsiString("Praxishilfe"));
        start = AddHelpSite(file.HelpSites(), "index.html", "Start");
        AddHelpText(start->HelpObjects(), "Willkommen");
        THelpTextObj* web = AddHelpText(start->HelpObjects(), "Netz");
        web->HelpLink()->SetLinkType(LinkTypeExternal);
        web->HelpLink()->SetExternalLinkName(AnsiString("https://example.org/hilfe"));
        chapter = AddHelpSite(file.HelpSites(), "kapitel.html", "Kapitel");
        sub = AddHelpSite(chapter->HelpSites(), "unter.html", "Unterseite");
        sub->SetCallID(AnsiString("Ziel"));
        AddHelpText(sub->HelpObjects(), "Unten");
        AddHelpSite(file.HelpSites(), "versteckt.html", "Versteckt")->SetVisible(false);
    }
    void TearDown() override {
        // The window goes first, because it shows pages that Unload deletes.
        form.reset();
        HelpFile().Unload();
        HelpFile().SetCaption(AnsiString());
        RegistryFolder = savedRegistry;
    }

    // Makes the window without showing it, so the tree is still empty and a test can change
    // settings before it calls FillTv. A window from an earlier call is destroyed, and references
    // to it must not be used any more.
    TfrmHelp& open(const QString& CallID) {
        form = std::make_unique<TfrmHelp>(nullptr, htmlFolder(), CallID, true, 7679533);
        // Collects the addresses, so no browser or mail program starts during the tests.
        form->OnOpenExternalLink = [this](const QUrl& Address) { opened << Address; };
        return *form;
    }
    // Shows the window and waits until the tree is filled.
    TfrmHelp& show(const QString& CallID) {
        TfrmHelp& f = open(CallID);
        f.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        // The tree is filled some time after the window appears, so the test has to let events run
        // until there are nodes.
        EXPECT_TRUE(test::WaitUntil([&f] { return f.Tv->TotalCount() > 0; }));
        QTest::qWait(50);
        return f;
    }
    QString htmlFolder() const { return folder.filePath(QStringLiteral("Help/HTML")); }
    QString shownFile() const { return form->WebBrowser1->source().toLocalFile(); }
    // Finds the node by its shown text, so captions in the test tree have to be unique. The result
    // is null for a page that is not in the tree, which callers use as a check.
    PVirtualNode nodeOf(const THelpSite* Site) const {
        for (PVirtualNode n = form->Tv->GetFirst(); n; n = form->Tv->GetNext(n))
            if (form->Tv->Text(n, 0) == Site->DisplayString())
                return n;
        return nullptr;
    }

    QTemporaryDir folder;
    QString savedRegistry;
    THelpSite* start = nullptr;
    THelpSite* chapter = nullptr;
    THelpSite* sub = nullptr;
    std::unique_ptr<TfrmHelp> form;
    QList<QUrl> opened;
};

TEST_F(HelpFrmTest, TheCallPageIsOpenedEvenUnderACollapsedPage) {
    // The call ID is written "Ziel" in the page, so case must not matter.
    TfrmHelp& f = show(QStringLiteral("ZIEL"));
    EXPECT_EQ(f.GetSelectedHelpSite(), sub);
    EXPECT_TRUE(f.Tv->Selected(nodeOf(sub)));
    EXPECT_EQ(shownFile(), QDir(htmlFolder()).filePath(QStringLiteral("unter.html")));
    EXPECT_EQ(test::ReadFileBytes(shownFile()), HelpHTMLManager().BuildHTMLSite(sub));
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QStringLiteral("Unten")));
    // The pages may be read by their owner only, neither by the group nor by others.
    EXPECT_EQ(QFileInfo(htmlFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // The first node is no page but stands for the whole help file and shows its caption.
    EXPECT_EQ(f.Tv->Text(f.Tv->GetFirst(), 0), "Praxishilfe");
    EXPECT_EQ(f.windowTitle(), "Korvanta Hilfe");
    EXPECT_EQ(nodeOf(HelpFile().HelpSites()->Items(2)), nullptr) << "invisible pages stay out";
}

TEST_F(HelpFrmTest, AnUnknownCallIDReportsAndSelectsTheRoot) {
    TfrmHelp& f = open(QStringLiteral("x"));
    // FillTv is called by hand so that the recorder is already there when the message comes.
    test::TReportRecorder reports;
    EXPECT_FALSE(f.FillTv());
    EXPECT_TRUE(reports.Contains(ptError,
                                 QStringLiteral("Die Seite mit der ID [x] konnte nicht aufgerufen werden!")));
    EXPECT_EQ(f.Tv->FocusedNode(), f.Tv->GetFirst());
    // The root has no page behind it, so the selection is empty and the view stays blank.
    EXPECT_EQ(f.GetSelectedHelpSite(), nullptr);
    EXPECT_TRUE(f.WebBrowser1->toPlainText().isEmpty());
}

TEST_F(HelpFrmTest, WithoutACallPageTheFirstPageIsShown) {
    TfrmHelp& f = show(QString());
    // An empty call ID is a normal case: the first page opens, while an unknown ID leads to the
    // root.
    EXPECT_EQ(f.GetSelectedHelpSite(), start);
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/index.html")));
}

TEST_F(HelpFrmTest, AClickFocusesOnlyDoubleClickAndEnterOpen) {
    TfrmHelp& f = show(QString());
    const PVirtualNode chapterNode = nodeOf(chapter);
    ASSERT_NE(chapterNode, nullptr);
    const QPoint at = f.Tv->GetDisplayRect(chapterNode, 0, true).center();
    QTest::mouseClick(f.Tv->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.GetSelectedHelpSite(), chapter);
    // The selection has moved to the chapter, but the view still shows the start page. Selected
    // and shown page may thus differ until the user opens one.
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/index.html")));

    QTest::mouseDClick(f.Tv->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/kapitel.html")));

    QTest::mouseClick(f.Tv->viewport(), Qt::LeftButton, {},
                      f.Tv->GetDisplayRect(nodeOf(start), 0, true).center());
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/kapitel.html")));
    // Enter opens the focused node, which the single click before has set to the start page.
    QTest::keyClick(f.Tv, Qt::Key_Return);
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/index.html")));
}

TEST_F(HelpFrmTest, EveryOpeningRewritesThePageFile) {
    TfrmHelp& f = show(QStringLiteral("ziel"));
    const QString file = shownFile();
    // Spoils the file and changes the title, so the check passes only if the page is built again
    // from the tree and not taken from disk.
    test::WriteFileBytes(file, "veraltet");
    sub->SetTitle(AnsiString("Neu"));
    f.actF5->Execute();
    EXPECT_EQ(test::ReadFileBytes(file), HelpHTMLManager().BuildHTMLSite(sub));
    EXPECT_TRUE(f.WebBrowser1->documentTitle() == u"Neu");
}

TEST_F(HelpFrmTest, AFolderThatCannotBeMadeLeavesTheViewEmpty) {
    // A plain file stands where a folder would be needed, so making "Datei/HTML" fails under any
    // user rights.
    test::WriteFileBytes(folder.filePath(QStringLiteral("Datei")), "kein Ordner");
    TfrmHelp& f = open(QString());
    // Has to be set before the tree is filled and a page opened; this is why the test uses open
    // and not show.
    f.HTMLFolder = folder.filePath(QStringLiteral("Datei/HTML"));
    f.FillTv();
    SelectNode(f.Tv, nodeOf(start), false);
    test::TReportRecorder reports;
    f.actEdit->Execute();
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Verzeichnis ") + f.HTMLFolder +
                                              QStringLiteral(" kann nicht erstellt werden!")));
    EXPECT_TRUE(f.WebBrowser1->toPlainText().isEmpty());
    EXPECT_TRUE(f.WebBrowser1->source().isEmpty());
}

TEST_F(HelpFrmTest, PageNamesCannotLeaveTheOutputFolder) {
    // Mixes both kinds of separator. Only the last part, weg.html, may be left, so the page lands
    // in the output folder and not above it.
    start->SetSiteName(AnsiString("..\\../weg.html"));
    TfrmHelp& f = show(QString());
    EXPECT_EQ(shownFile(), QDir(htmlFolder()).filePath(QStringLiteral("weg.html")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("weg.html"))));
    // Here nothing usable is left as a file name. The page is refused with a message, and the view
    // is emptied rather than left on the old page.
    start->SetSiteName(AnsiString(".."));
    test::TReportRecorder reports;
    f.actEdit->Execute();
    EXPECT_TRUE(f.WebBrowser1->toPlainText().isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("keinen gültigen Dateinamen")));
}

TEST_F(HelpFrmTest, LinksGoToTheDesktopOrToAPageNeverAnywhereElse) {
    TfrmHelp& f = show(QStringLiteral("ziel"));
    const QUrl shown = f.WebBrowser1->source();
    // The signal is sent directly, so the addresses need not occur in the page. Only https and
    // mailto reach the opener; the script and the local file are dropped, and the view does not
    // move.
    emit f.WebBrowser1->anchorClicked(QUrl(QStringLiteral("https://example.org/hilfe")));
    emit f.WebBrowser1->anchorClicked(QUrl(QStringLiteral("mailto:praxis@example.org")));
    emit f.WebBrowser1->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    emit f.WebBrowser1->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/hilfe")),
                                   QUrl(QStringLiteral("mailto:praxis@example.org"))}));
    EXPECT_EQ(f.WebBrowser1->source(), shown);

    // A name without a scheme that belongs to a page opens that page the usual way, including
    // writing its file.
    emit f.WebBrowser1->anchorClicked(QUrl(QStringLiteral("index.html")));
    EXPECT_TRUE(shownFile().endsWith(QStringLiteral("/index.html")));
    EXPECT_EQ(test::ReadFileBytes(shownFile()), HelpHTMLManager().BuildHTMLSite(start));
}

TEST_F(HelpFrmTest, PrintingAndThePanelWidthSetting) {
    TfrmHelp& f = show(QString());
    int printed = 0;
    f.OnPrint = [&printed](QTextBrowser& Browser) {
        // Adds 1 only if the start page's text is in the browser, so a total of 1 proves both a
        // single call and the right content.
        printed += Browser.toPlainText().contains(u"Willkommen");
    };
    f.actPrint->Execute();
    EXPECT_EQ(printed, 1);
    // No settings have been saved yet, so this is the default width.
    EXPECT_EQ(f.TvPanel->width(), 180);

    f.Splitter1->setSizes({240, 600});
    // Closing stores the width. It must come before the next show, which reads the setting for the
    // new window and destroys this one.
    f.close();
    show(QString());
    EXPECT_EQ(form->TvPanel->width(), 240);
}

TEST_F(HelpFrmTest, TheClientsOpenerLoadsTheFileAndShowsTheWindowModally) {
    const QString savedHelp = std::exchange(HelpFolder, folder.filePath(QStringLiteral("Help")));
    const QString name = folder.filePath(QStringLiteral("HelpFile.Bin"));
    ASSERT_TRUE(HelpFile().SaveToFile(name));
    // Empties the tree after saving, so the page shown later can only come from the loaded file.
    // The fixture's page pointers are no longer valid from here on.
    HelpFile().Unload();

    // A file that is not there must give false without a window; a modal one would block the test,
    // as nothing is set up yet to close it.
    EXPECT_FALSE(
        OpenHelpFile(nullptr, folder.filePath(QStringLiteral("fehlt.Bin")), QStringLiteral("MainForm")));
    QString shown;
    // Has to be registered before OpenHelpFile, which returns only when the window is closed. The
    // callback waits for the page, notes its path and then closes the window.
    test::WhenModal([&shown](QWidget& Window) {
        auto& help = dynamic_cast<TfrmHelp&>(Window);
        test::WaitUntil([&help] { return !help.WebBrowser1->source().isEmpty(); });
        shown = help.WebBrowser1->source().toLocalFile();
        help.actClose->Execute();
    });
    EXPECT_TRUE(OpenHelpFile(nullptr, name, QStringLiteral("ziel")));
    // The pages go to the HTML folder below HelpFolder.
    EXPECT_EQ(shown, folder.filePath(QStringLiteral("Help/HTML/unter.html")));
    HelpFolder = savedHelp;
}

} // namespace
