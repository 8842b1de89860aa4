/*
 * Runs the operations of TEventHandler, a hub that passes each call on to a std::function assigned
 * from outside. The first test is driven by a table: a row knows how to assign one event and how
 * to call the matching operation, and the loop calls once before and once after the assignment. A
 * recorded sender pointer shows whether the event ran and whom the hub named as its sender. The
 * remaining tests cover what the colour dialog does with its result parameter, and that
 * EventHandler() hands out a single object.
 */
#include "EventHandlerUtils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

struct EventHubRow {
    // Only used as the message of a failed check, to tell which row broke.
    const char* operation;
    // Assigns the event so that it records the sender it receives and answers true.
    std::function<void(TEventHandler&, QObject*& seen)> assign;
    // Calls the operation with the caller as sender; its answer (true for operations without one).
    std::function<bool(TEventHandler&, QObject* caller)> call;
    // True where the event must receive the hub itself as sender, false where the caller is passed
    // through unchanged.
    bool hubIsSender;
    // False for operations that return nothing. Their call lambda answers a constant true, so the
    // answer before the assignment says nothing and is not checked.
    bool hasResult;
};

} // namespace

TEST(EventHandlerTest, EachOperationForwardsToItsEventOrDoesNothing) {
    // The rows keep lambdas that refer to tv, and the loop passes caller by address, so both are
    // declared before the table and outlive it.
    QObject caller;
    QObject tv;
    const EventHubRow rows[] = {
        {"ExecuteColorDialog",
         [](TEventHandler& h, QObject*& seen) {
             // The event outlives the assign lambda that creates it. Capturing the reference
             // parameter seen by reference is still valid afterwards, because it refers to the
             // loop's variable and not to the parameter.
             h.OnExecuteColorDialog = [&](QObject* s, int, int&, TOnChangeFarbauswahl) {
                 seen = s;
                 return true;
             };
         },
         [](TEventHandler& h, QObject* c) {
             // Needed only to fill the reference parameter. ColorDialogResults checks what happens
             // to the value.
             int result = 0;
             return h.ExecuteColorDialog(c, 1, result, nullptr);
         },
         false, true},
        {"ExecuteTvAnsicht",
         [](TEventHandler& h, QObject*& seen) {
             h.OnExecuteTvAnsicht = [&](QObject* s, QObject*, QObject*) { seen = s; };
         },
         [&](TEventHandler& h, QObject* c) {
             h.ExecuteTvAnsicht(c, &tv, nullptr);
             return true;
         },
         true, false},
        {"ExecuteTvBackground",
         [](TEventHandler& h, QObject*& seen) {
             h.OnExecuteTvBackground = [&](QObject* s, QObject*) { seen = s; };
         },
         [&](TEventHandler& h, QObject* c) {
             h.ExecuteTvBackground(c, &tv);
             return true;
         },
         true, false},
        {"ExecuteTvExport",
         [](TEventHandler& h, QObject*& seen) {
             h.OnExecuteTvExport = [&](QObject* s, QObject*) { seen = s; };
         },
         [&](TEventHandler& h, QObject* c) {
             h.ExecuteTvExport(c, &tv);
             return true;
         },
         true, false},
        {"ExecuteTvColumns",
         [](TEventHandler& h, QObject*& seen) {
             h.OnExecuteTvColumns = [&](QObject* s, QObject*) { seen = s; };
         },
         [&](TEventHandler& h, QObject* c) {
             h.ExecuteTvColumns(c, &tv);
             return true;
         },
         true, false},
        {"ShowfrmOnlineUpdate",
         [](TEventHandler& h, QObject*& seen) { h.OnShowfrmOnlineUpdate = [&](QObject* s) { seen = s; }; },
         [](TEventHandler& h, QObject* c) {
             h.ShowfrmOnlineUpdate(c);
             return true;
         },
         false, false},
        {"UpdatefrmOnlineUpdate",
         [](TEventHandler& h, QObject*& seen) {
             h.OnUpdatefrmOnlineUpdate = [&](QObject* s, QObject*) { seen = s; };
         },
         [](TEventHandler& h, QObject* c) {
             h.UpdatefrmOnlineUpdate(c, nullptr);
             return true;
         },
         false, false},
        {"ClosefrmOnlineUpdate",
         [](TEventHandler& h, QObject*& seen) { h.OnClosefrmOnlineUpdate = [&](QObject* s) { seen = s; }; },
         [](TEventHandler& h, QObject* c) {
             h.ClosefrmOnlineUpdate(c);
             return true;
         },
         false, false},
        {"OpenfrmAutoFill",
         [](TEventHandler& h, QObject*& seen) {
             h.OnOpenfrmAutoFill = [&](QObject* p, QObject*, QObject*, QObject*, bool, int, QString& text) {
                 seen = p;
                 // The text goes into a local of the call lambda and is dropped there; this row
                 // compares just the sender and the answer.
                 text = "gefüllt";
                 return true;
             };
         },
         [](TEventHandler& h, QObject* c) {
             QString text;
             return h.OpenfrmAutoFill(c, nullptr, nullptr, nullptr, true, 3, text);
         },
         false, true},
        {"FillSyntaxParser",
         [](TEventHandler& h, QObject*& seen) {
             h.OnFillSyntaxParser = [&](QObject* s, QObject*) { seen = s; };
         },
         [](TEventHandler& h, QObject* c) {
             h.FillSyntaxParser(c, nullptr);
             return true;
         },
         false, false},
        {"SynCompletionProposalOnBeforeDropDown",
         [](TEventHandler& h, QObject*& seen) {
             h.OnSynCompletionProposalOnBeforeDropDown = [&](QObject* s, QObject*, QObject*, const QString&) {
                 seen = s;
             };
         },
         [](TEventHandler& h, QObject* c) {
             h.SynCompletionProposalOnBeforeDropDown(c, nullptr, nullptr, "x");
             return true;
         },
         false, false},
    };
    for (const EventHubRow& row : rows) {
        // A fresh hub for each row, so that an event assigned by an earlier row cannot answer for
        // a later one.
        TEventHandler hub;
        QObject* seen = nullptr;
        // Called with no event assigned: it has to return normally, leave seen at null and, where
        // there is a result, answer false.
        const bool unassigned = row.call(hub, &caller);
        EXPECT_EQ(seen, nullptr) << row.operation;
        if (row.hasResult) {
            EXPECT_FALSE(unassigned) << row.operation << ": unassigned answers false";
        }
        row.assign(hub, seen);
        EXPECT_TRUE(row.call(hub, &caller)) << row.operation;
        // For ExecuteTvExport seen must be the address of hub, for ShowfrmOnlineUpdate the address
        // of caller. The first call passed the same caller, so the difference comes from the event
        // alone.
        EXPECT_EQ(seen, row.hubIsSender ? static_cast<QObject*>(&hub) : &caller) << row.operation;
    }
}

// Separates the two outputs of the colour dialog: the answer, and the colour written through the
// reference.
TEST(EventHandlerTest, ColorDialogResults) {
    TEventHandler hub;
    // An arbitrary start value that differs from 0, so that a reset of the parameter would be
    // noticed.
    int result = 7;
    EXPECT_FALSE(hub.ExecuteColorDialog(nullptr, 1, result, nullptr));
    EXPECT_EQ(result, 7) << "unassigned leaves the result alone";
    QObject* sender = nullptr;
    hub.OnExecuteColorDialog = [&](QObject* s, int aColor, int& ResultColor, TOnChangeFarbauswahl change) {
        sender = s;
        // GetColor has no change callback to offer, so the event must find an empty one here and
        // may not call it unchecked.
        EXPECT_FALSE(change);
        // Writes a colour and still answers false, so the checks below can tell whether the colour
        // is taken regardless of the answer.
        ResultColor = aColor + 1;
        return false;
    };
    // GetColor passes its argument as the start colour: 0x10 goes in, the event writes 0x10 + 1,
    // and 0x11 comes back through the same variable.
    int color = 0x10;
    EXPECT_FALSE(hub.GetColor(color));
    EXPECT_EQ(color, 0x11) << "the working copy is taken also when the dialog answers false";
    EXPECT_EQ(sender, &hub);
}

TEST(EventHandlerTest, OneHubForTheProgram) {
    // Compares addresses, not contents. Events assigned through one call are found through the
    // next only if both return the same object.
    EXPECT_EQ(&EventHandler(), &EventHandler());
}
