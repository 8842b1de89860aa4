// Scripts reaching the web browser of a running window: its address, loading a page under the
// form's trust, and the font words it knows only in the existence test.
#include "UserFormScriptFixture.h"

#include "controls/WebBrowserEx.h"
#include "holders/UserWebBrowserObjBinding.h"
#include "interpreter/FormTrustGate.h"
#include "model/UserFormAccessGate.h"

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

const bool controlParserWebBrowserTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

class ControlParserWebBrowserTest : public TUserFormScriptTest {
protected:
    void AddControls(TUserControls* Top) override {
        RegisterWebBrowserHolderBinding();
        AddHolder(Top, otWebBrowser, "Web1", QRect(8, 320, 300, 200));
    }
    void TearDown() override {
        UserFormAccessGate() = nullptr;
        FormTrustGate().SetPolicy({}, {});
        TUserFormScriptTest::TearDown();
    }
    TWebBrowserEx* Browser() const { return qobject_cast<TWebBrowserEx*>(Control("Web1")); }
};

} // namespace

// Closing the window copies every control back into its holder: the browser is one of its
// controls, not a class to complain about.
TEST_F(ControlParserWebBrowserTest, TheWindowCopiesTheBrowserBackWithoutAMessage) {
    ASSERT_TRUE(controlParserWebBrowserTestSandboxOff);
    ASSERT_NE(Browser(), nullptr);
    host->Messages.clear();
    window->UpdateControlsToUserControls();
    window->UpdateUserControlPositions();
    EXPECT_TRUE(host->Messages.isEmpty()) << host->Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ControlParserWebBrowserTest, AddressAndPagesUnderTheFormsTrust) {
    ASSERT_TRUE(controlParserWebBrowserTestSandboxOff);
    ASSERT_NE(Browser(), nullptr);
    FormTrustGate().SetPolicy([](const QObject*) { return true; }, {});
    const QString page = QStringLiteral("file://") + dir.filePath(QStringLiteral("seite.html"));
    ASSERT_EQ(Run(QStringLiteral("Web1.URL = '") + page + QStringLiteral("'\r\ns = Web1.URL")).Message(),
              QStringLiteral("<no error>"));
    EXPECT_EQ(Browser()->URL(), page);
    EXPECT_EQ(GlobalText("S"), page);

    // Refused by the script gate, or by the window for a form not trusted: InterRun 103, nothing
    // loaded.
    const char* refusedStatements[] = {"Web1.NAVIGATE('https://example.org/')",
                                       "Web1.URL = 'https://example.org/'"};
    {
        TScopedRecordingGate gate(true);
        for (const char* statement : refusedStatements)
            EXPECT_EQ(Run(QString::fromLatin1(statement)).Number(), 103) << statement;
    }
    FormTrustGate().SetPolicy([](const QObject*) { return false; }, {});
    for (const char* statement : refusedStatements)
        EXPECT_EQ(Run(QString::fromLatin1(statement)).Number(), 103) << statement;
    EXPECT_EQ(Browser()->URL(), page);

    // Font words: known to the existence test, neither read (115) nor written (35).
    EXPECT_EQ(Run(QStringLiteral("n = Web1.FONTCOLOR")).Number(), 115);
    EXPECT_EQ(Run(QStringLiteral("Web1.FONTCOLOR = 1")).Number(), 35);
    EXPECT_EQ(Run(QStringLiteral("s = Web1.POPUPMENUNAME")).Number(), 115);
}

} // namespace korvanta::test
