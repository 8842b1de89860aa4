// The user-forms event hub: each call answers through its event, or empty text without one.

#include "model/UserFormsEventHandler.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

// The hub comes from a free function and is reset without naming an instance, so its events
// outlive a single test. The handlers set below capture locals of the test body by reference, and
// these are gone once the body returns, so TearDown must drop the handlers before another test
// calls the hub.
struct UserFormsHub : ::testing::Test {
    void TearDown() override { ResetUserFormsEventHandler(); }
};

TEST_F(UserFormsHub, EachCallAnswersThroughItsEventOrEmpty) {
    TUserFormsEventHandler& hub = UserFormsEventHandler();
    QObject sender;
    const struct {
        const char* name;
        std::function<AnsiString()> call;
        std::function<void()> wire;
        const char* answer;
    } rows[] = {
        {"GetInstitutionsID", [&] { return hub.GetInstitutionsID(&sender); },
         [&] { hub.OnGetInstitutionsID = [&](QObject* s) { return AnsiString(s == &sender ? "P1" : "?"); }; },
         "P1"},
        {"GetInstitutionOfID", [&] { return hub.GetInstitutionOfID(&sender, "P1"); },
         [&] {
             // Comparing the sender and building the answer from the id shows that both arguments
             // reach the handler: "P1" gives "Praxis P1", while a wrong sender would give "?".
             hub.OnGetInstitutionOfID = [&](QObject* s, const AnsiString& id) {
                 return s == &sender ? "Praxis " + id : AnsiString("?");
             };
         },
         "Praxis P1"},
        {"GetUserID", [&] { return hub.GetUserID(&sender); },
         [&] { hub.OnGetUserID = [&](QObject* s) { return AnsiString(s == &sender ? "U7" : "?"); }; }, "U7"},
        {"GetUserOfID", [&] { return hub.GetUserOfID(&sender, "U7"); },
         [&] {
             hub.OnGetUserOfID = [&](QObject* s, const AnsiString& id) {
                 return s == &sender ? "Müller " + id : AnsiString("?");
             };
         },
         "Müller U7"},
    };
    // This loop must finish before any row is wired, because every call here has to meet an unset
    // event.
    for (const auto& row : rows)
        EXPECT_EQ(row.call(), AnsiString()) << row.name;
    for (const auto& row : rows) {
        row.wire();
        EXPECT_EQ(row.call(), AnsiString(row.answer)) << row.name;
    }
}

} // namespace
