#include "web/WebBrowser.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The web engine's sandbox cannot start under the test runner: off for this test process only.
const bool webBrowserTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// A local page loads offscreen and completes with its address; the window flags are kept.
TEST(WebBrowser, ALocalPageLoadsAndCompletes) {
    ASSERT_TRUE(webBrowserTestSandboxOff);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p id='t'>Praxis</p></body></html>");
    file.close();

    TWebBrowser browser;
    browser.SetBounds(0, 0, 200, 100);
    browser.SetVisible(true);
    QStringList completed;
    browser.OnDocumentComplete = [&](QObject* Sender, const QString& URL, bool Ok) {
        EXPECT_EQ(Sender, &browser);
        completed << (Ok ? URL : QStringLiteral("failed"));
    };
    browser.Navigate(page);
    EXPECT_EQ(browser.URL(), page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completed.isEmpty(); }, 20000));
    EXPECT_EQ(completed, QStringList({QUrl::fromLocalFile(page).toString()}));

    for (const char* flag : {"StatusBar", "MenuBar", "AddressBar", "FullScreen", "Offline", "Silent"}) {
        EXPECT_FALSE(browser.property(flag).toBool()) << flag;
        ASSERT_TRUE(browser.setProperty(flag, true)) << flag;
        EXPECT_TRUE(browser.property(flag).toBool()) << flag;
    }
}

} // namespace
