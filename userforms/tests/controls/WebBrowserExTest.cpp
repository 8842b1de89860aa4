/*
 * Runs a real web browser control on a shown form and checks the blank page, the access gate for
 * navigation and the panel that makes the browser designable. The fixture points MyAppFolder at a
 * temporary folder, where the blank page is written, and collects the addresses reported by
 * OnDocumentComplete. Loading is asynchronous: a test sets the URL, waits with waitLoaded() and
 * then reads the last address. MyAppFolder and the gate are shared by the whole process, so
 * TearDown puts them back.
 */
#include "controls/WebBrowserEx.h"

#include "ReportRecorder.h"
#include "model/UserFormAccessGate.h"

#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The web engine's sandbox cannot start under the test runner: off for this test process only.
const bool webBrowserExTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// The position counts from the panel. It covers the browser from 0, 0, so the same numbers hold in
// the browser's coordinates.
void webBrowserExPanelMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button,
                            Qt::MouseButtons Buttons, QPoint Pos) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Widget, &event);
}

// The substitute text keeps a file that cannot be opened apart from one that is empty.
QByteArray webBrowserExFile(const QString& FileName) {
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class WebBrowserExTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set during static initialization, before any browser exists; the engine
        // would not see it if it were set after its start.
        ASSERT_TRUE(webBrowserExTestSandboxOff);
        ASSERT_TRUE(dir.isValid());
        // Saved before it is replaced, and replaced before the browser is made, so no page can be
        // written to the real folder.
        savedAppFolder = MyAppFolder;
        MyAppFolder = dir.path();
        form.SetBounds(0, 0, 400, 300);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        browser = new TWebBrowserEx(&form);
        browser->SetParent(&form);
        browser->SetBounds(16, 16, 200, 120);
        browser->OnDocumentComplete = [this](QObject*, const QString& URL, bool) { loaded << URL; };
    }
    void TearDown() override {
        MyAppFolder = savedAppFolder;
        // A gate set by a test may capture that test's locals by reference. They are gone by now,
        // so the function must not outlive the test.
        UserFormAccessGate() = nullptr;
    }
    // Runs the event loop until an address has arrived, for at most 20 seconds. It looks at the
    // whole list, so before waiting for a second page the list must be cleared, or the wait ends
    // at once.
    bool waitLoaded() {
        return QTest::qWaitFor([this] { return !loaded.isEmpty(); }, 20000);
    }

    // Declared before the form and therefore destroyed after it: the folder still exists while the
    // form goes away.
    QTemporaryDir dir;
    QString savedAppFolder;
    TForm form;
    TWebBrowserEx* browser = nullptr;
    QStringList loaded;
};

// An empty URL shows the blank page, written once with its four lines and no line end after the
// last; the second time the file there is shown as it is.
TEST_F(WebBrowserExTest, AnEmptyUrlWritesTheBlankPageOnceAndShowsIt) {
    const QString page = TWebBrowserEx::BlankPageFileName();
    EXPECT_EQ(page, dir.filePath(QStringLiteral("tmpBlank.html")));
    browser->SetURL(QString());
    // Checked before the wait: the file is written during SetURL itself, not when the page loads.
    EXPECT_EQ(webBrowserExFile(page), QByteArray("<HTML>\r\n"
                                                 "  <BODY BGCOLOR=\"#FFFFFF\" TOPMARGIN=2 LEFTMARGIN=5 "
                                                 "MARGINWIDTH=0 MARGINHEIGHT=0>\r\n"
                                                 "  </BODY>\r\n"
                                                 "</HTML>"));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(loaded.last(), QUrl::fromLocalFile(page).toString());

    // Other content under the same name shows whether a second call rewrites the file; opening it
    // with WriteOnly drops the old text.
    QFile changed(page);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("<p>kept</p>");
    changed.close();
    browser->SetURL(QString());
    EXPECT_EQ(webBrowserExFile(page), QByteArray("<p>kept</p>"));
    // The property stays empty as it was set; the address of the blank page does not appear in it.
    EXPECT_EQ(browser->URL(), QString());
}

// A data folder that cannot take the page: no page, one report, nothing thrown.
TEST_F(WebBrowserExTest, AnUnwritableFolderGivesNoPageAndOneReport) {
    // A plain file in the place of a folder makes writing below it fail whatever rights the user
    // has, which a folder with removed rights would not ensure.
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    MyAppFolder = notAFolder;
    // Must exist before SetURL, which may report during the call. The events processed after it
    // let a queued second report arrive before the count.
    test::TReportRecorder reports;
    EXPECT_NO_THROW(browser->SetURL(QString()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(TWebBrowserEx::BlankPageFileName()));
    EXPECT_EQ(reports.Reports().size(), 1u);
}

// A local page loads; an address the form's gate refuses leaves the blank page and one report.
TEST_F(WebBrowserExTest, TheGateDecidesEveryNavigation) {
    const QString local = dir.filePath(QStringLiteral("befund.html"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Befund</body></html>");
    file.close();
    QStringList asked;
    // Target is the text given to SetURL, for the local page a plain path and not a file URL. The
    // answer is yes for that path alone.
    UserFormAccessGate() = [&](TUserFormAccess Access, QObject* Control, const QString& Target) {
        EXPECT_EQ(Access, TUserFormAccess::Navigate);
        EXPECT_EQ(Control, browser);
        asked << Target;
        return Target == local;
    };
    browser->SetURL(local);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(loaded.last(), QUrl::fromLocalFile(local).toString());

    // Without this the wait below would end at once on the local page's entry.
    loaded.clear();
    test::TReportRecorder reports;
    browser->SetURL(QStringLiteral("https://example.invalid/"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.Reports().size(), 1u);
    EXPECT_TRUE(reports.Contains(ptWarning, QStringLiteral("https://example.invalid/")));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(loaded.last(), QUrl::fromLocalFile(TWebBrowserEx::BlankPageFileName()).toString());
    // The refused address stays in the property although the blank page is shown. The gate was
    // asked twice in all, so showing the blank page in its place asks nothing.
    EXPECT_EQ(browser->URL(), QStringLiteral("https://example.invalid/"));
    EXPECT_EQ(asked, QStringList({local, QStringLiteral("https://example.invalid/")}));
}

// Design mode lays the panel over the page, and it stays there when the page comes: its press is the
// browser's OnMouseDown, selecting through it selects both, a left drag moves the browser; leaving design
// mode frees the panel and keeps the browser's selection.
TEST_F(WebBrowserExTest, ThePanelDesignsTheBrowser) {
    browser->SetEditMode(true);
    TWebBrowserHelpPanel* panel = browser->WebBrowserHelpPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), browser);
    EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 200, 120));
    EXPECT_TRUE(panel->isVisible());
    browser->SetURL(QString());
    ASSERT_TRUE(waitLoaded());
    // childAt returns the topmost child. A widget made later normally lies above its older
    // siblings, so the panel has to come to the front again.
    EXPECT_EQ(browser->childAt(QPoint(40, 30)), panel) << "over the page's own widget, which came later";

    QList<QObject*> downs;
    browser->OnMouseDown = [&](QObject* Sender, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        downs << Sender;
        EXPECT_EQ(QPoint(X, Y), QPoint(40, 30));
    };
    int afterMoves = 0;
    browser->AfterMoveControl = [&](QObject*) { ++afterMoves; };
    int moves = 0;
    browser->OnMove = [&](QObject*) { ++moves; };
    // One press reaches three places: the browser's OnMouseDown with the browser as sender, the
    // panel's selection and the browser's selection.
    webBrowserExPanelMouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(40, 30));
    EXPECT_EQ(downs, QList<QObject*>({browser}));
    EXPECT_TRUE(panel->EditorSelect());
    EXPECT_TRUE(browser->EditorSelect());
    // The pointer goes 20 right and 10 down. The panel is the one dragged, but the browser moves:
    // from 16, 16 to 36, 26 with its size unchanged.
    webBrowserExPanelMouse(panel, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(60, 40));
    webBrowserExPanelMouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(60, 40));
    EXPECT_EQ(browser->BoundsRect(), QRect(36, 26, 200, 120));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(afterMoves, 0) << "the designer learns of the move through OnMouseUp and OnMove";

    // The selection is tied both ways: clearing it on the browser clears the panel, and setting it
    // on the panel below sets the browser.
    browser->SetEditorSelect(false);
    EXPECT_FALSE(panel->EditorSelect()) << "through the panel's setter";
    panel->SetEditorSelect(true);
    EXPECT_TRUE(browser->EditorSelect());

    // A QPointer becomes null when its object is destroyed. No events are processed before the
    // check, so the panel must be deleted within SetEditMode itself.
    const QPointer<TWebBrowserHelpPanel> gone(panel);
    browser->SetEditMode(false);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(browser->WebBrowserHelpPanel(), nullptr);
    EXPECT_TRUE(browser->EditorSelect());

    // The browser is still selected from before, yet the new panel starts unselected: the state is
    // not carried over when a panel is made.
    browser->SetEditMode(true);
    EXPECT_NE(browser->WebBrowserHelpPanel(), nullptr) << "a new panel each time";
    EXPECT_FALSE(browser->WebBrowserHelpPanel()->EditorSelect());
}

} // namespace
