// The factory and the wiring of the web browser, whose library the rest of the designer does not
// link.
#include "ScriptTestSupport.h"
#include "controls/WebBrowserEx.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "holders/UserWebBrowserObjBinding.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "forms/CustomForm.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korvanta::userforms {
namespace {

// Makes a web browser control through the factory and checks its name, place and events. The
// environment variable is set during static initialisation, ahead of any test, so that Qt
// WebEngine finds it when it starts; SetUp asserts that this worked. The binding registered there
// is what lets the factory build the browser, and TearDown clears it again.
const bool controlHandlerWebBrowserTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

class ControlHandlerWebBrowserTest : public test::TScriptTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(controlHandlerWebBrowserTestSandboxOff);
        test::TScriptTest::SetUp();
        RegisterWebBrowserHolderBinding();
        // The selection checked below depends on design mode.
        userForm.SetEditModeEx(true);
    }
    void TearDown() override {
        // The bindings outlive the fixture's members, so they are emptied here before the next
        // test registers its own.
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }

    TForm form;
    TUserForm userForm;
    TControlEventHandler handler;
};

TEST_F(ControlHandlerWebBrowserTest, NewBrowserIsNamedPlacedAndWired) {
    QStringList log;
    handler.OnEnter = [&log](QObject*) { log << QStringLiteral("OnEnter"); };
    handler.OnSize = [&log](QObject*) { log << QStringLiteral("OnSize"); };
    handler.OnClick = [&log](QObject*) { log << QStringLiteral("OnClick"); };
    // The drag runs from (110, 70) up to (10, 10), so the corners must be swapped to give 100 by
    // 60 at (10, 10).
    TUserBaseObj* holder =
        ControlHandler().NewWebBrowser(&form, &userForm, nullptr, handler, 110, 70, 10, 10);
    ASSERT_NE(holder, nullptr);
    auto* browser = qobject_cast<TWebBrowserEx*>(holder->GetControl());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(userForm.UserControls()->Count(), 1);
    EXPECT_EQ(holder->Name().toQString(), browser->Name());
    EXPECT_EQ(browser->Name(), holder->DefaultComponentName().toQString() + QLatin1String("1"));
    EXPECT_EQ(browser->BoundsRect(), QRect(10, 10, 100, 60));
    EXPECT_TRUE(browser->EditorSelect());
    EXPECT_EQ(GetExControlState(browser, stClassName), AnsiString("WebBrowser"));
    EXPECT_TRUE(GetExControlState(browser, stNumber).isEmpty());

    // Each event is tested before it is called, since calling an empty std::function would throw.
    ASSERT_TRUE(browser->OnEnter);
    browser->OnEnter(browser);
    ASSERT_TRUE(browser->OnSize);
    browser->OnSize(browser);
    // The handler offers OnClick, but the browser must not be wired to it; the log therefore holds
    // the two other names in call order.
    EXPECT_FALSE(browser->OnClick);
    EXPECT_EQ(log, (QStringList{QStringLiteral("OnEnter"), QStringLiteral("OnSize")}));
}

} // namespace
} // namespace korvanta::userforms
