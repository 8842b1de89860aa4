// Events of script objects: the call through a temporary instance (with a test helper), and the
// timer object on a real event loop.

#include "interpreter/InterPrRunEvent.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "core/Timer.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjDescription.h"
#include "objects/ObjVariable.h"
#include "objects/TimerHelper.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ObjectRegistry.h"

#include <QElapsedTimer>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Passes straight on to RaiseScriptEvent, so a test decides the moment, the kind and the arguments
// of an event without a real source such as a timer.
class TRunEventTestHelper : public TScriptEventHelper {
public:
    using TScriptEventHelper::TScriptEventHelper;
    void Fire(int Kind, const QString& Name, std::initializer_list<TScriptEventArgument> Arguments) {
        RaiseScriptEvent(Kind, Name, Arguments);
    }
};

// The globals n, m (numbers), s (text) and t (an object) that the procedures write.
class ScriptRunEvent : public TScriptTest {
protected:
    // The script globals belong to the runtime and not to a program, so they are reset before each
    // test adds its own. The tests count on n and m starting at 0.
    ScriptRunEvent() {
        ResetScriptRuntime();
        for (const char* name : {"n", "m"})
            AddScriptGlobal(name, vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("t", vtObject)->Obj.Reset(NewUserObject(QStringLiteral("T"), QStringLiteral("t")));
    }
    // The members would otherwise be destroyed only after this body, that is, after the runtime
    // had been reset. Releasing them here makes helper and program go first, while the globals
    // they work with still exist.
    ~ScriptRunEvent() override {
        helper.reset();
        program.reset();
        ResetScriptRuntime();
    }

    // The creating program (its procedures, then Then), run, and a helper it made.
    void Start(const QString& Procedures, const QString& Then = {}) {
        // The procedures come first, so line numbers in error reports count from the start of
        // Procedures.
        program = InterPrCreate(Procedures + u'\n' + Then, nullptr);
        helper = std::make_unique<TRunEventTestHelper>(program.get());
        InterPrRun(*program);
    }

    // The creator of the helper's events. It stays alive after its run, because the procedures an
    // event calls are looked up in it.
    std::unique_ptr<TInterPr> program;
    std::unique_ptr<TRunEventTestHelper> helper;
};

// It adds instead of assigning, so n shows how often, and with which values, the procedure ran.
const QString runEventTestAdd = QStringLiteral("procedure Add(x : integer)\nn = n + x\nendprocedure\n");

TEST_F(ScriptRunEvent, NamesThatCallNothing) {
    Start(runEventTestAdd);
    // Each probe makes one instance: an event that runs makes one more.
    const auto instancesMadeBy = [](const std::function<void()>& Fire) {
        // Counts through the serial numbers of two probes. With a first probe of 10 and no event,
        // the second is 11 and the result 11 - 10 - 1 = 0. An event instance in between takes 11,
        // the second probe gets 12 and the result is 1.
        const std::uint64_t before = TInterPr().Serial;
        Fire();
        return TInterPr().Serial - before - 1;
    };
    EXPECT_EQ(instancesMadeBy([&] { helper->Fire(0, QString(), {qint64(1)}); }), 0u);
    EXPECT_EQ(instancesMadeBy([&] { helper->Fire(0, QStringLiteral("Add"), {qint64(1)}); }), 1u);
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);

    // None of these is the bare name of a procedure. If a name were run as source text, "Add(5)"
    // would take n from 1 to 6, and the entry with line breaks would set m to 1.
    const char* names[] = {"", "Missing", "Add x", "Add(5)\nm = 1\nAdd", "Add(5)", "add;m"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 3; ++i)
            helper->Fire(0, QString::fromLatin1(name), {qint64(1)});
        EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
        EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
    }
    EXPECT_TRUE(host->Messages.isEmpty());
}

TEST_F(ScriptRunEvent, RaisingProcedureRunsAgainNextTime) {
    Start(runEventTestAdd +
              QStringLiteral("procedure Fails(x : integer)\nn = n + x\nnosuchword\nendprocedure\n"),
          QStringLiteral("m = 1"));
    // The creator's reading position before the events. Failed calls must not move it, since they
    // run in an instance of their own.
    const int z = program->Z;
    const int s = program->S;
    // Fails adds x before it reaches the unknown word, so n = 2 + 3 = 5 proves that the second
    // call ran although the first had raised.
    helper->Fire(0, QStringLiteral("Fails"), {qint64(2)});
    helper->Fire(0, QStringLiteral("Fails"), {qint64(3)});
    // Arguments that do not fit the parameters fail the same quiet way.
    helper->Fire(0, QStringLiteral("Add"), {QStringLiteral("text")});
    helper->Fire(0, QStringLiteral("Add"), {});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 5);
    EXPECT_EQ(program->Z, z);
    EXPECT_EQ(program->S, s);
    EXPECT_TRUE(host->Messages.isEmpty());
    // A call that ends in an exception must still take back its nesting level, or the depth would
    // grow with every failing event.
    EXPECT_EQ(ScriptRuntime().CallDepth, 0);
}

// A failing procedure is told to the creator's host with its name and the line where it failed,
// the same failure once until the procedure has run through again.
TEST_F(ScriptRunEvent, AFailingProcedureIsReportedWithItsLine) {
    Start(runEventTestAdd +
          QStringLiteral("procedure Fails(x : integer)\nn = n + x\nnosuchword\nendprocedure\n"));
    QStringList reports;
    // The handler receives the program that made the helper, not the instance in which the
    // procedure failed.
    program->FOnEventError = [&](TInterPr& Creator, const QString& Message) {
        EXPECT_EQ(&Creator, program.get());
        reports.append(Message);
    };
    helper->Fire(0, QStringLiteral("Fails"), {qint64(1)});
    helper->Fire(0, QStringLiteral("Fails"), {qint64(1)});
    // The second, identical failure adds no report. ASSERT guards the reports[0] accesses below.
    ASSERT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Fails "))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Zeile: 6"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("nosuchword"))) << reports[0].toStdString();
    // Another kind fails on its own; a run without failure lets the next one be told again.
    helper->Fire(1, QStringLiteral("Fails"), {qint64(1)});
    // Add succeeds under kind 0, and that alone lets Fails be reported again under this kind. The
    // reports go from 1 to 2 with kind 1, stay at 2 here and reach 3 with the last call.
    helper->Fire(0, QStringLiteral("Add"), {qint64(1)});
    helper->Fire(0, QStringLiteral("Fails"), {qint64(1)});
    EXPECT_EQ(reports.size(), 3);
}

// A host keeps a finished run's instance for the next run of its text: the objects of the
// finished run raise no more events.
TEST_F(ScriptRunEvent, TheObjectsOfAnEndedRunRaiseNoEvents) {
    Start(runEventTestAdd);
    helper->Fire(0, QStringLiteral("Add"), {qint64(1)});
    // The program object itself lives on. Ending the run is enough to detach the helper, so the
    // second Add is dropped and n stays at 1.
    InterPrEndRun(*program);
    EXPECT_EQ(helper->InterPr(), nullptr);
    helper->Fire(0, QStringLiteral("Add"), {qint64(1)});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
}

// Arguments must reach the parameters as values. Were they pasted into a call as source text, the
// entry with the line breaks would close its string and run m = 1, which the check on m would
// show.
TEST_F(ScriptRunEvent, TextsArriveUnchangedAndNothingOfThemRuns) {
    Start(QStringLiteral("procedure Got(text : string; x : integer)\ns = text\nn = x\nendprocedure\n"));
    const QString texts[] = {
        QStringLiteral("\""),
        QStringLiteral("a, b"),
        QStringLiteral("x)"),
        QStringLiteral("eins\r\nzwei"),
        QStringLiteral("\"); halt; (\""),
        QStringLiteral("\")\r\nm = 1\r\nGot(\""),
        QStringLiteral("' + s + '"),
        QString(),
    };
    // Starts at the lowest 32-bit value and grows with each text to 4852516401, beyond the 32-bit
    // range. All eight values are whole numbers that a double holds exactly, so they can be
    // compared with ==.
    qint64 number = -2147483648LL;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        helper->Fire(0, QStringLiteral("Got"), {text, number});
        EXPECT_EQ(ScriptGlobal("s").Text, text);
        EXPECT_EQ(ScriptGlobal("n").Zahl, double(number));
        EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
        number += 1000000007;
    }
}

TEST_F(ScriptRunEvent, FindsFormModulesButNotUsesLibraries) {
    TProgram form;
    form.InterPr = Prepared(QStringLiteral("procedure InForm(x : integer)\nn = n + x\nendprocedure"));
    TProgram library;
    library.InterPr = Prepared(QStringLiteral("procedure InLibrary(x : integer)\nm = m + x\nendprocedure"));
    Start(runEventTestAdd);
    // Offers the form's program as a place to look for procedures. The call below writes "inform"
    // for InForm, so the lookup ignores case.
    program->FOnGetFormModul = [&](TProgram*& Program, int& Index) {
        Program = &form;
        Index = -1;
    };
    program->UsesListe = {{QStringLiteral("/lib/library.prg"), &library}};

    helper->Fire(0, QStringLiteral("inform"), {qint64(10)});
    // The library is in the uses list and does have this procedure, yet m stays 0: an event does
    // not search there.
    helper->Fire(0, QStringLiteral("InLibrary"), {qint64(1)});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 10);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
    // The list holds a pointer to the local library, while program lives until the fixture is
    // destroyed. The entry has to go before the local does.
    program->UsesListe.clear();
}

TEST_F(ScriptRunEvent, EventWhileTheProgramWaitsLeavesItWhereItWas) {
    // Start is not used here because it runs the program at once, and OnWait has to be in place
    // before the run reaches wait(5).
    program = InterPrCreate(runEventTestAdd + QStringLiteral("wait(5)\nm = n\n"), nullptr);
    helper = std::make_unique<TRunEventTestHelper>(program.get());
    int waits = 0;
    host->OnWait = [&] {
        ++waits;
        const int z = program->Z;
        const int s = program->S;
        // Arrives in the middle of the creator's run and sets n to 7. The creator then goes on
        // behind its wait and copies that into m, which works only if Z and S are as they were.
        helper->Fire(0, QStringLiteral("Add"), {qint64(7)});
        EXPECT_EQ(program->Z, z);
        EXPECT_EQ(program->S, s);
    };
    InterPrRun(*program);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 7);
}

TEST_F(ScriptRunEvent, NestedEventOfTheSameKindIsDropped) {
    Start(QStringLiteral("procedure Slow(x : integer)\nn = n + x\nwait(1)\nendprocedure\n"
                         "procedure Other(x : integer)\nm = m + x\nendprocedure\n"));
    // Called from the wait inside Slow, so both events arrive while kind 0 is still running.
    // Slow(100) is dropped and not queued: n stays 1 instead of reaching 101. Other has kind 1 and
    // runs.
    host->OnWait = [&] {
        helper->Fire(0, QStringLiteral("Slow"), {qint64(100)});
        helper->Fire(1, QStringLiteral("Other"), {qint64(1)});
    };
    helper->Fire(0, QStringLiteral("Slow"), {qint64(1)});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 1);
    // Once it has returned, the kind runs again.
    host->OnWait = nullptr;
    helper->Fire(0, QStringLiteral("Slow"), {qint64(1)});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 2);
}

TEST_F(ScriptRunEvent, DroppedAfterTheCreatorWentAndDuringShutdown) {
    Start(runEventTestAdd);
    ApplicationManager().IncludeApplicationState(asClosing);
    helper->Fire(0, QStringLiteral("Add"), {qint64(1)});
    // The application state is shared by all tests in the process. Left set, it would make later
    // events be dropped as well.
    ApplicationManager().ExcludeApplicationState(asClosing);
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);

    // Here the creator goes before the helper, the reverse of the fixture's order. The helper must
    // notice it and hold no pointer to the destroyed program.
    program.reset();
    EXPECT_EQ(helper->InterPr(), nullptr);
    helper->Fire(0, QStringLiteral("Add"), {qint64(1)});
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
}

// The gate sees the program that made the object, not the event's own instance.
TEST_F(ScriptRunEvent, GateAsksAsTheCreatingProgram) {
    // Allows everything and notes which instance asked. The list is a reference because the host
    // takes ownership of the gate, while the test still needs the entries after the gate is gone.
    struct TInstanceGate : TScriptGate {
        QList<const TInterPr*>& Asked;
        explicit TInstanceGate(QList<const TInterPr*>& aAsked) : Asked(aAsked) {}
        bool Allow(const TInterPr& InterPr, TScriptAccess, const QString&) override {
            Asked << &InterPr;
            return true;
        }
    };
    QList<const TInterPr*> asked;
    ScriptHost().SetGate(std::make_unique<TInstanceGate>(asked));
    Start(QStringLiteral("procedure Look(x : integer)\nb = fileexists('/nirgends')\nendprocedure\n"));
    // Look assigns to b, so the global has to exist before the event runs the procedure.
    AddScriptGlobal("b", vtBool);
    helper->Fire(0, QStringLiteral("Look"), {qint64(1)});
    // The gate refers to the local list and must be removed before that goes out of scope. It
    // would also stay in force for later tests.
    ScriptHost().SetGate(nullptr);
    // Without an entry the loop below would pass without having compared anything.
    ASSERT_FALSE(asked.isEmpty());
    for (const TInterPr* instance : asked)
        EXPECT_EQ(instance, program.get());
}

// The timer object, ticking every 50 ms on the event loop.
class ScriptTimer : public ScriptRunEvent {
protected:
    // The script turns the plain object t into a timer with fillobject, then runs Then in the same
    // program. Tick counts its calls in n and stores its argument in m.
    void StartTimer(const QString& Then = {}) {
        Start(QStringLiteral("procedure Tick(timer : integer)\nn = n + 1\nm = timer\nendprocedure\n"),
              QStringLiteral("t.fillobject('itimer')\n") + Then);
    }
    // Valid only after StartTimer and while t still holds its timer. The cast to a reference
    // throws if the helper is of another type, so it cannot yield a null pointer.
    TTimerHelper& Helper() { return dynamic_cast<TTimerHelper&>(*ScriptGlobal("t").Obj->MultiPointer); }
    // Count is the total in n since the test began, not the number of new ticks. Returns false if
    // the total is not reached in time.
    bool TicksReach(double Count, int TimeoutMs = 3000) {
        return WaitUntil([&] { return ScriptGlobal("n").Zahl >= Count; }, TimeoutMs);
    }
    // Runs a second, short-lived program that reaches t through the shared globals. The timer
    // still belongs to the program that filled it, so Tick is found there and goes on being called
    // after this instance has gone.
    void Run(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
};

TEST_F(ScriptTimer, NewTimerTicksEverySecondAndReadsItsMembers) {
    StartTimer();
    // The script itself uses n for the interval here. No tick disturbs it, because ontimer is
    // still empty, which is also why s ends in "|".
    Run(QStringLiteral("n = t.interval\ns = t.name + '|' + t.ontimer"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1000);
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("t|"));
    AddScriptGlobal("b", vtBool);
    Run(QStringLiteral("b = t.enabled"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    EXPECT_TRUE(Helper().Timer().Enabled());
    // The name can be read but not assigned, and the attempt raises error 22.
    EXPECT_EQ(ErrorOf([&] { Run(QStringLiteral("t.name = 'x'")); }).Number(), 22);
}

TEST_F(ScriptTimer, TicksCallTheProcedureWithTheTimersNumber) {
    // Without a procedure it ticks silently.
    StartTimer(QStringLiteral("t.interval = 50\n"));
    // A condition that is never true makes this a plain pause that keeps the event loop running.
    // 150 ms would be enough for about three ticks.
    WaitUntil([] { return false; }, 150);
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);

    Run(QStringLiteral("t.ontimer = 'Tick'"));
    ASSERT_TRUE(TicksReach(2));
    EXPECT_EQ(ScriptGlobal("m").Zahl, double(ObjectRegistry().IdOf(&Helper().Timer())));
    // Rules out that the comparison above holds only because both sides are 0.
    EXPECT_NE(ScriptGlobal("m").Zahl, 0);
    // Assigning a member must also update the value stored in the object's property list, not just
    // the running timer.
    const TObjPropertyList& members = *ScriptGlobal("t").Obj->A.front().Properties;
    EXPECT_EQ(members.Find(QStringLiteral("interval"))->ActValue, TObjValue::Integer(50));
    EXPECT_EQ(members.Find(QStringLiteral("ontimer"))->ActValue, TObjValue::String(QStringLiteral("Tick")));

    Run(QStringLiteral("t.enabled = false"));
    // Read directly after the timer is disabled, with no event loop in between, so a tick cannot
    // slip in before the comparison value is taken.
    const double stopped = ScriptGlobal("n").Zahl;
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(ScriptGlobal("n").Zahl, stopped);
    EXPECT_FALSE(Helper().Timer().Enabled());
}

TEST_F(ScriptTimer, NewIntervalAppliesFromTheNextTick) {
    StartTimer(QStringLiteral("t.interval = 5000\nt.ontimer = 'Tick'\n"));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    QElapsedTimer clock;
    clock.start();
    // At this point most of the 5000 ms are still to come. Three ticks within 2000 ms are possible
    // only if the new interval replaces the wait already under way.
    Run(QStringLiteral("t.interval = 50"));
    ASSERT_TRUE(TicksReach(3));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(ScriptTimer, FreeingTheObjectStopsTheTicks) {
    StartTimer(QStringLiteral("t.interval = 50\nt.ontimer = 'Tick'\n"));
    ASSERT_TRUE(TicksReach(1));
    // Releases the timer object held by t while its program lives on, so the ticks must end with
    // the object. Helper() is not used from here on.
    Run(QStringLiteral("t.nothing"));
    const double stopped = ScriptGlobal("n").Zahl;
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(ScriptGlobal("n").Zahl, stopped);
}

TEST_F(ScriptRunEvent, SocketObjectsGiveStoredValuesAndDoNothing) {
    Start(QString());
    TObjVariable& socket = *ScriptGlobal("t").Obj;
    for (const char* type : {"ICLIENTSOCKET", "ISERVERSOCKET"}) {
        SCOPED_TRACE(type);
        socket.ObjectTyp = QString::fromLatin1(type);
        TObjProperty property;
        TObjValue result;
        // False for both types and both functions: neither takes charge of reading PORT, so the
        // value stored in the object is the one that counts.
        EXPECT_FALSE(GetClientSocketObjProperty(*program, socket, property, result, QStringLiteral("PORT")));
        EXPECT_FALSE(GetServerSocketObjProperty(*program, socket, property, result, QStringLiteral("PORT")));
        const int s = program->S;
        // Each function claims a member only for its own type. The unchanged S shows that claiming
        // it reads nothing from the program.
        EXPECT_EQ(ExecClientSocketObjMember(*program, socket, QStringLiteral("PORT")),
                  socket.ObjectTyp == u"ICLIENTSOCKET");
        EXPECT_EQ(ExecServerSocketObjMember(*program, socket, QStringLiteral("PORT")),
                  socket.ObjectTyp == u"ISERVERSOCKET");
        EXPECT_EQ(program->S, s);
    }

    // Through the program: a socket object loaded from its description.
    for (const char* type : {"iclientsocket", "iserversocket"}) {
        SCOPED_TRACE(type);
        // QString::arg replaces both occurrences of %1, so the first and last lines of the
        // description carry the same type. The port is stored as 5.
        LoadObjDescription(socket, QStringLiteral("40$%1\n4$port$5\n41$%1").arg(QLatin1String(type)));
        auto I = InterPrCreate(QStringLiteral("n = t.port\nt.port = 7\nm = t.port"), nullptr);
        InterPrRun(*I);
        EXPECT_EQ(ScriptGlobal("n").Zahl, 5);
        // The assignment of 7 raises no error and has no effect, so the second read gives the
        // stored 5 again.
        EXPECT_EQ(ScriptGlobal("m").Zahl, 5);
    }
}

} // namespace
