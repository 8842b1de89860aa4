#include "web/WebEngineStart.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The variable as the test found it, put back afterwards: the other tests of this process start
// web views with it.
class WebEngineStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        FHad = qEnvironmentVariableIsSet(Variable);
        FValue = qgetenv(Variable);
        qunsetenv(Variable);
        FFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    void TearDown() override {
        if (FHad)
            qputenv(Variable, FValue);
        else
            qunsetenv(Variable);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", FFlags);
    }
    static constexpr const char* Variable = "QTWEBENGINE_DISABLE_SANDBOX";

private:
    bool FHad = false;
    QByteArray FValue;
    QByteArray FFlags;
};

TEST_F(WebEngineStartTest, OnlyRootSwitchesTheSandboxOffAndAViewStartsOnlyThen) {
    const struct {
        const char* who;
        bool root;
        const char* before; // the variable before the start; null: unset
        bool switched;
        const char* after;
        bool canStart;
    } cases[] = {
        {"a user", false, nullptr, false, nullptr, true},
        {"root", true, nullptr, true, "1", true},
        {"root, switched off already", true, "1", false, "1", true},
        // "0" would end the program at the first view: root gets the sandbox off all the same.
        {"root, variable 0", true, "0", true, "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.before)
            qputenv(Variable, c.before);
        else
            qunsetenv(Variable);
        QString reason;
        EXPECT_EQ(PrepareWebEngineSandbox(c.root), c.switched);
        EXPECT_EQ(qEnvironmentVariableIsSet(Variable), c.after != nullptr);
        if (c.after)
            EXPECT_EQ(qgetenv(Variable), QByteArray(c.after));
        EXPECT_EQ(WebEngineCanStart(&reason, c.root), c.canStart) << reason.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.canStart);
    }
}

TEST_F(WebEngineStartTest, RootWithTheSandboxOnIsToldWhyNoViewStarts) {
    QString reason;
    EXPECT_FALSE(WebEngineCanStart(&reason, true));
    EXPECT_TRUE(reason.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1"))) << reason.toStdString();
    // The engine's own switch in its flags counts as well.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    EXPECT_TRUE(WebEngineCanStart(&reason, true)) << reason.toStdString();
    EXPECT_FALSE(PrepareWebEngineSandbox(true));
}

} // namespace
