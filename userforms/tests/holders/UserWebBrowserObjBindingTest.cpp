// The web-browser holder's binding: the six flags and the address both ways, the address through
// the browser's navigating setter.
#include "holders/UserWebBrowserObjBinding.h"
#include "controls/WebBrowserEx.h"
#include "holders/HolderClasses.h"
#include "holders/UserWebBrowserObj.h"

#include "forms/CustomForm.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Qt WebEngine reads its environment when it starts, so the variable is set by a namespace-scope
// initializer, which runs before any test body. The stored result of qputenv lets the test stop at
// once if setting it failed.
const bool userWebBrowserObjBindingTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

TEST(UserWebBrowserObjBinding, FlagsAndAddressTravelBothWays) {
    ASSERT_TRUE(userWebBrowserObjBindingTestSandboxOff);
    RegisterWebBrowserHolderBinding();
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("seite.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Seite</body></html>");
    file.close();

    TForm form;
    std::unique_ptr<TUserWebBrowserObj> holder(
        static_cast<TUserWebBrowserObj*>(HolderClassFactories()[otWebBrowser](nullptr)));
    holder->SetURL(AnsiString(page));
    holder->SetAddressBar(true);
    holder->SetSilent(true);
    auto* browser = qobject_cast<TWebBrowserEx*>(holder->CreateControl(&form, &form));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Parent(), AsControl(&form));
    holder->CopySelfToControl();
    // The address reads back as the plain path that was put in, while Qt's own url() becomes a
    // file URL once the navigation takes hold. That happens through the event loop, so the next
    // check waits up to 20 seconds.
    EXPECT_EQ(browser->URL(), page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser->url().isLocalFile(); }, 20000));
    EXPECT_TRUE(browser->AddressBar() && browser->Silent());
    EXPECT_FALSE(browser->StatusBar() || browser->MenuBar() || browser->FullScreen() || browser->Offline());
    EXPECT_EQ(holder->GetValue().toQString(), page);

    // Both flags are turned to the opposite of what the holder copied out, one on and one off, so
    // a copy back that only sets or only clears flags would fail.
    browser->SetOffline(true);
    browser->SetSilent(false);
    holder->CopyControlToSelf();
    EXPECT_TRUE(holder->Offline());
    EXPECT_FALSE(holder->Silent());
    EXPECT_EQ(holder->URL().toQString(), page);
    holder->DeleteControl();
    EXPECT_EQ(holder->GetValue().toQString(), QStringLiteral("Error"));
    // Undoes the registration made at the start, so that later tests in the same process do not
    // find this binding.
    HolderBindings().Clear();
}

} // namespace
