// The web-browser manager: HTML to plain text with the hidden page, texts and files into a
// browser that fetches nothing from the network, the private temporary file, and the parts that
// are not built.
#include "WebbrowserManagerUtils.h"

#include "ReportRecorder.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "web/WebBrowser.h"

#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWebEngineSettings>

#include <utility>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// The web engine's sandbox cannot start under the test runner: off for this test process only.
const bool webbrowserManagerTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

bool webbrowserManagerTestLoaded(TWebBrowser& Browser) {
    QSignalSpy finished(&Browser, &QWebEngineView::loadFinished);
    return finished.wait(20000) && finished.first().first().toBool();
}

// A table, an entity, umlauts in the ANSI code page and a script: the text is what a document
// shows of it, the script neither run nor shown.
TEST(WebbrowserManager, HtmlBecomesTheTextItShowsWithoutTheScript) {
    ASSERT_TRUE(webbrowserManagerTestSandboxOff);
    const QString html = QStringLiteral("<html><body><p>Befund f\u00fcr M\u00fcller &amp; S\u00f6hne</p>"
                                        "<script>document.write('<p>Skript</p>');</script>"
                                        "<table><tr><td>Blutdruck</td></tr><tr><td>120/80</td></tr></table>"
                                        "<p>Gr\u00fc\u00dfe</p></body></html>");
    QString withoutScript = html;
    withoutScript.remove(QRegularExpression(QStringLiteral("<script>.*</script>")));
    QTextDocument document;
    document.setHtml(withoutScript);

    AnsiString text("alt");
    WebbrowserManager().ConvertHtmlToAnsi(AnsiString::fromQString(html), text);
    EXPECT_EQ(text.toQString().simplified(), document.toPlainText().simplified());
    EXPECT_FALSE(text.toQString().contains(QStringLiteral("Skript")));
    EXPECT_NE(WebbrowserManager().ConvertWebBrowser(), nullptr);

    // The hidden page is kept for the next text.
    QWebEnginePage* page = WebbrowserManager().ConvertWebBrowser();
    WebbrowserManager().ConvertHtmlToAnsi(AnsiString("<p>zweiter</p>"), text);
    EXPECT_EQ(text.toQString(), QStringLiteral("zweiter"));
    EXPECT_EQ(WebbrowserManager().ConvertWebBrowser(), page);
}

TEST(WebbrowserManager, ARemoteImageInAGivenTextIsNeverRequested) {
    TWebBrowser browser;
    browser.resize(200, 100);
    browser.show();
    const QString address = QStringLiteral("http://127.0.0.1:9/bild.png");
    ASSERT_TRUE(WebbrowserManager().LoadBrowserFromHTMLString(
        &browser, AnsiString::fromQString(QStringLiteral("<p>Bild</p><img src='") + address + "'>")));
    ASSERT_TRUE(webbrowserManagerTestLoaded(browser));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WebbrowserManager().RefusedRequests().contains(address); }, 5000));
    EXPECT_FALSE(browser.page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

    WebbrowserManager().DisableScrollbars(&browser);
    EXPECT_FALSE(browser.page()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

TEST(WebbrowserManager, ATextThroughATemporaryFileIsReportedAndPrivate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString savedFolder = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Dokumente")));
    // Detail reports are off by default.
    const TProtocolTypes savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
    TReportRecorder reports;
    TWebBrowser browser;
    QString fileName;
    const AnsiString text = AnsiString::fromQString(QStringLiteral("<p>Gr\u00fc\u00dfe</p>"));
    EXPECT_TRUE(WebbrowserManager().LoadBrowserFromStringWithTempFile(&browser, text, fileName,
                                                                      QStringLiteral("htm")));
    EXPECT_TRUE(fileName.startsWith(MyFileFolder + QLatin1Char('/')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/[0-9A-F]{32}\\.htm$")).match(fileName).hasMatch())
        << fileName.toStdString();
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Zwischenspeichern von ") + fileName));
    QFile file(fileName);
    EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.bytes());
    EXPECT_EQ(browser.URL(), fileName);
    EXPECT_TRUE(webbrowserManagerTestLoaded(browser));

    // Beyond what the engine takes at once, a text goes the same way.
    reports.Clear();
    EXPECT_TRUE(WebbrowserManager().LoadBrowserFromString(
        &browser, AnsiString::fromBytes(QByteArray(3 * 1024 * 1024, 'a'))));
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Zwischenspeichern von ") + MyFileFolder));

    // A folder that cannot be made: reported, false.
    reports.Clear();
    QFile blocker(dir.filePath(QStringLiteral("Datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MyFileFolder = dir.filePath(QStringLiteral("Datei/Dokumente"));
    EXPECT_FALSE(WebbrowserManager().LoadBrowserFromStringWithTempFile(&browser, text, fileName,
                                                                       QStringLiteral("htm")));
    EXPECT_TRUE(reports.Contains(ptException, MyFileFolder));
    MyFileFolder = savedFolder;
    ProtocolTypes = savedTypes;
}

// Without a browser or a page nothing happens; without a printer the user is told.
TEST(WebbrowserManager, PrintingWithoutAPrinterSaysSo) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    QStringList messages;
    auto saved = std::exchange(ShellManager().OnShowMessage, [&](const QString& Text) { messages << Text; });
    TWebBrowser browser;
    WebbrowserManager().Print(nullptr);
    WebbrowserManager().PrintEx(&browser, false);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(WebbrowserManager().LoadBrowserFromString(&browser, AnsiString("<p>Befund</p>")));
    ASSERT_TRUE(webbrowserManagerTestLoaded(browser));
    WebbrowserManager().Print(&browser);
    WebbrowserManager().PrintEx(&browser, false);
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Drucken zurzeit nicht möglich!")));
    ShellManager().OnShowMessage = saved;
}

TEST(WebbrowserManager, TheXmlOperationsAreNotBuilt) {
    TWebBrowser browser;
    for (const bool second : {false, true}) {
        try {
            if (second)
                WebbrowserManager().LoadXMLString(&browser, AnsiString("<a/>"));
            else
                WebbrowserManager().LoadBrowserFromXMLString(&browser, AnsiString("<a/>"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("TWebbrowserManager.LoadBrowserFromXMLString ist noch nicht implementiert!"));
        }
    }
}

} // namespace

} // namespace korvanta::test
