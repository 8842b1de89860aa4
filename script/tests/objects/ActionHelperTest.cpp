// The "iaction" and "iactionlist" objects: members, list membership, the execute event and the
// owner window destroying the components first.

#include "objects/ActionHelper.h"
#include "ActionUtils.h"
#include "ScriptTestSupport.h"
#include "core/ComponentCore.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ActionListExEx.h"
#include "objects/ObjVariable.h"

namespace korvanta::test {
namespace {

// The globals n (number), s (text), b (Boolean) and the objects l (a list), a and c (actions in
// it) and x (an action in no list), made by a program with the procedure Done(name, index), in a
// window that owns the components.
class ScriptActions : public TScriptTest {
protected:
    ScriptActions() {
        ResetScriptRuntime();
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        for (const char* name : {"l", "a", "c", "x"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QStringLiteral("T"), QString::fromLatin1(name)));
        program =
            InterPrCreate(QStringLiteral("procedure Done(name : string; index : integer)\n"
                                         "n = n + 1\ns = s + '|' + name + ':' + inttostr(index)\n"
                                         "endprocedure\n"
                                         "l.fillobject('iactionlist')\na.fillobject('iaction', l)\n"
                                         "c.fillobject('iaction', l)\nx.fillobject('iaction', Nothing)"),
                          window.get());
        InterPrRun(*program);
    }
    ~ScriptActions() override {
        ResetScriptRuntime();
        program.reset();
    }
    static TActionEx& action(const char* Name) {
        return *dynamic_cast<TActionHelper&>(*ScriptGlobal(Name).Obj->MultiPointer).Action();
    }
    static void run(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    static QString text(const QString& Expression) {
        run(QStringLiteral("s = ") + Expression);
        return ScriptGlobal("s").Text;
    }
    static double number(const QString& Expression) {
        run(QStringLiteral("n = ") + Expression);
        return ScriptGlobal("n").Zahl;
    }

    std::unique_ptr<TComponent> window = std::make_unique<TComponent>();
    std::unique_ptr<TInterPr> program;
};

TEST_F(ScriptActions, FillsJoinTheNamedListOrNone) {
    EXPECT_EQ(number("l.actions.count"), 2);
    EXPECT_EQ(text("l.action(1).name + '/' + l.action(0).actionlistname + '/' + a.name"), "c/l/a");
    EXPECT_EQ(number("c.index"), 1);
    EXPECT_EQ(number("x.index"), -1);
    EXPECT_EQ(action("a").Owner(), window.get());
    // An action in no list does not move; one in a list moves within it.
    run("x.index = 2\nc.index = 0");
    EXPECT_EQ(number("x.index"), -1);
    EXPECT_EQ(text("l.action(0).name"), "c");
    // Leaving and joining.
    run("a.actionlist = Nothing\nx.actionlist = l");
    EXPECT_EQ(number("a.index"), -1);
    EXPECT_EQ(text("l.action(0).name + l.action(1).name"), "cx");
    EXPECT_EQ(number("l.actions.count"), 2);
    // Freeing an object takes its action out of the list; a fill naming no action list still
    // makes the action, in no list.
    run("x.nothing\nx.fillobject('iaction', n)");
    EXPECT_EQ(number("x.index"), -1);
    EXPECT_EQ(text("l.action(0).name"), "c");
    EXPECT_EQ(number("l.actions.count"), 1);
    // A new list is empty and has no image list when the host has none.
    run("l.nothing\nl.fillobject('iactionlist')");
    EXPECT_EQ(number("l.actions.count"), 0);
    EXPECT_EQ(text("l.imagelistname"), "0");
}

TEST_F(ScriptActions, MembersRoundTripOnTheObjectAndThroughTheList) {
    // Read is an assignment to s, n or b; the value read as text.
    const struct {
        const char* set;
        const char* read;
        const char* expected;
    } cases[] = {
        {"a.caption = '&Speichern'", "s = a.caption", "&Speichern"},
        {"l.action(0).caption = 'Neu'", "s = a.caption", "Neu"},
        {"a.hint = 'Tipp'", "s = l.action(0).hint", "Tipp"},
        {"a.imageindex = 4", "n = l.action(0).imageindex", "4"},
        {"l.action(0).imageindex = 7", "n = a.imageindex", "7"},
        {"a.shortcut = 'Strg+S'", "s = a.shortcut", "Strg+S"},
        {"a.shortcut = 'Strg+S'", "s = l.action(0).shortcut", "Strg+S"},
        {"l.action(0).shortcut = 'Umsch+F5'", "s = a.shortcut", "Umsch+F5"},
        // A text naming no shortcut clears it.
        {"a.shortcut = 'Strg+S'\na.shortcut = 'keine Taste'", "s = a.shortcut", ""},
        {"a.checked = true", "b = a.checked", "true"},
        {"l.action(0).enabled = false", "b = a.enabled", "false"},
        {"a.visible = false", "b = l.action(0).visible", "false"},
        {"a.name = 'Sichern'", "s = a.name + l.action(0).name", "SichernSichern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        run(QString::fromLatin1(c.set));
        run(QString::fromLatin1(c.read));
        const char kind = c.read[0];
        const QString value = kind == 's'   ? ScriptGlobal("s").Text
                              : kind == 'n' ? QString::number(ScriptGlobal("n").Zahl)
                                            : QString::fromLatin1(ScriptGlobal("b").Bool ? "true" : "false");
        EXPECT_EQ(value, QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(action("a").ShortCut(), 0);
}

TEST_F(ScriptActions, ExecuteCallsTheProcedureWithNameAndIndex) {
    // Without a procedure nothing happens.
    run("a.execute");
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    run("a.onexecute = 'Done'\nx.onexecute = 'Done'\nc.onexecute = 'Done'");
    run("a.execute\nx.execute\nl.action(1).execute");
    EXPECT_EQ(ScriptGlobal("s").Text, "|a:0|x:-1|c:1");
    EXPECT_EQ(text("a.onexecute"), "Done");
    const TObjPropertyList& members = *ScriptGlobal("a").Obj->A.front().Properties;
    EXPECT_EQ(members.Find(QStringLiteral("onexecute"))->ActValue, TObjValue::String(QStringLiteral("Done")));
    // A disabled action does not execute; the component's own path calls the procedure too.
    run("s = ''\na.enabled = false\na.execute");
    EXPECT_EQ(ScriptGlobal("s").Text, "");
    action("c").Execute();
    EXPECT_EQ(ScriptGlobal("s").Text, "|c:1");
}

TEST_F(ScriptActions, WrongWordsAndIndexesRaise) {
    const struct {
        const char* source;
        int error;
        const char* word;
    } cases[] = {
        {"s = a.execute", 3, "EXECUTE"},         {"s = a.actionlist", 3, "ACTIONLIST"},
        {"s = l.actions.first", 3, "FIRST"},     {"s = l.action(0).execute", 3, "EXECUTE"},
        {"l.actions.count = 2", 3, "COUNT"},     {"l.action(0).onexecute = 'Done'", 3, "ONEXECUTE"},
        {"l.action(0).name = 'y'", 22, nullptr}, {"l.name = 'y'", 22, nullptr},
        {"a.actionlist = n", 6, nullptr},        {"a.actionlist = x", 6, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const EInterRun error = ErrorOf([&] { run(QString::fromLatin1(c.source)); });
        EXPECT_EQ(error.Number(), c.error);
        if (c.word)
            EXPECT_EQ(ArgsOf(error), QStringList{QString::fromLatin1(c.word)});
    }
    EXPECT_THROW(run("s = l.action(2).caption"), EListError);
    EXPECT_THROW(run("l.action(-1).caption = 'y'"), EListError);
    // A rejected name leaves the old one.
    EXPECT_THROW(run("a.name = '1a'"), EComponentError);
    EXPECT_THROW(run("a.name = 'c'"), EComponentError);
    EXPECT_EQ(text("a.name"), "a");
}

TEST_F(ScriptActions, ComponentsTheWindowDestroyedRaise106) {
    window.reset();
    for (const char* source : {"s = a.caption", "a.execute", "n = l.actions.count",
                               "l.imagelistname = Nothing", "x.actionlist = l"}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(ErrorOf([&] { run(QString::fromLatin1(source)); }).Number(), 106);
    }
    // The objects go without touching the freed components.
    run("a.nothing\nl.nothing\nx.nothing");
}

TEST_F(ScriptActions, FreeingTheListFreesItsActionsAndTheirObjectsNoticeIt) {
    run("l.nothing");
    EXPECT_EQ(ErrorOf([] { run("s = a.caption"); }).Number(), 106);
    EXPECT_EQ(number("x.index"), -1);
}

} // namespace
} // namespace korvanta::test
