// The port to the host: window messages to registered objects, the gate, and the headless host.

#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"

#include <QCoreApplication>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class ScriptHostPort : public TScriptTest {};

TEST_F(ScriptHostPort, SentMessagesReachTheLivingObjectOfTheirNumber) {
    auto receiver = std::make_unique<TScriptMessageRecorder>();
    receiver->Answer = 42;
    // Kept apart from the object, so that the number can still be tried after the receiver is
    // gone.
    const std::uint32_t handle = receiver->Handle();
    auto I = InterPrCreate(QString(), nullptr);
    EXPECT_EQ(ScriptHost().SendMessage(handle, 6544, 1, 2, QStringLiteral("Text"), I.get()), 42);
    ASSERT_EQ(receiver->Received.size(), 1u);
    EXPECT_EQ(receiver->Received[0].Message, 6544);
    EXPECT_EQ(receiver->Received[0].WParam, 1);
    EXPECT_EQ(receiver->Received[0].LParam, 2);
    EXPECT_EQ(receiver->Received[0].Text, QStringLiteral("Text"));
    EXPECT_EQ(receiver->Received[0].Instance, I.get());

    EXPECT_TRUE(ScriptHost().PostMessage(handle, 6530, 3, 4));
    // PostMessage only queues: the second entry appears once processEvents has run, and it carries
    // no interpreter, as PostMessage is given none.
    EXPECT_EQ(receiver->Received.size(), 1u) << "queued";
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver->Received.size(), 2u);
    EXPECT_EQ(receiver->Received[1].Message, 6530);
    EXPECT_EQ(receiver->Received[1].Instance, nullptr);

    receiver.reset();
    EXPECT_EQ(ScriptHost().SendMessage(handle, 6544, 0, 0), 0) << "a number whose object is gone";
    EXPECT_FALSE(ScriptHost().PostMessage(handle, 6530, 0, 0));
    // Number 0 reaches no object and, like a stale number, is answered with 0, so a result of 0
    // does not prove delivery.
    EXPECT_EQ(ScriptHost().SendMessage(0, 6544, 0, 0), 0);
}

class TRefusingGate : public TScriptGate {
public:
    const TInterPr* Asked = nullptr;
    // Refuses one combination only, deleting a file under an absolute path: tmp.txt passes,
    // /etc/passwd does not. The asking interpreter is noted in both cases.
    bool Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target) override {
        Asked = &InterPr;
        return Access != TScriptAccess::FileDelete || !Target.startsWith(u'/');
    }
};

TEST_F(ScriptHostPort, ARefusedAccessRaisesBeforeAnythingIsTouched) {
    auto I = InterPrCreate(QString(), nullptr);
    EXPECT_NO_THROW(CheckScriptAccess(*I, TScriptAccess::FileDelete, QStringLiteral("/etc/passwd")))
        << "the default gate allows";
    // SetGate takes ownership. This raw pointer serves to read Asked and must not be used once the
    // gate has been replaced.
    auto* gate = new TRefusingGate;
    ScriptHost().SetGate(std::unique_ptr<TScriptGate>(gate));
    EXPECT_NO_THROW(CheckScriptAccess(*I, TScriptAccess::FileDelete, QStringLiteral("tmp.txt")));
    EXPECT_EQ(gate->Asked, I.get());
    // The refusal arrives as an EInterRun whose message names the kind of access and the target.
    // ADD_FAILURE covers the case in which nothing is raised, which would otherwise pass
    // unnoticed.
    try {
        CheckScriptAccess(*I, TScriptAccess::FileDelete, QStringLiteral("/etc/passwd"));
        ADD_FAILURE() << "allowed";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 103);
        EXPECT_EQ(e.Message(), QStringLiteral("Zugriff verweigert (FileDelete): /etc/passwd"));
    }
    // Null brings back the default gate, which allows the same path again.
    ScriptHost().SetGate(nullptr);
    EXPECT_NO_THROW(CheckScriptAccess(*I, TScriptAccess::FileDelete, QStringLiteral("/etc/passwd")));
}

TEST(ScriptHostHeadless, AMessageBecomesAReportAndNoKeyIsDown) {
    // Null selects the headless host. This test has no fixture, so it sets the host itself.
    SetScriptHost(nullptr);
    TReportRecorder reports;
    ScriptHost().ShowMessage(QStringLiteral("Hallo"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Hallo")));
    EXPECT_FALSE(ScriptHost().KeyDown(0x10));
}

} // namespace
