// Object records and their life: declared with var, shared by object parameters, emptied and
// freed with their variables, and released by type.

#include "objects/ObjVariable.h"
#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "core/Component.h"
#include "core/StringList.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/ObjDescription.h"
#include "runtime/SpeicherManager.h"

#include <QBuffer>
#include <QFile>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Runs short scripts and builds records by hand to pin down when an object record is made, shared,
// emptied and freed. The scripts cover records owned by variables and by calls, while the
// hand-built ones reach states a script can't easily produce, such as a caller freed during a
// call. Leak checks take the global count of live records first and compare against it afterwards.
// The run state is reset before and after each test, so no test starts from what another left
// behind.
class ScriptObjVariables : public TScriptTest {
protected:
    ScriptObjVariables() { ScriptRuntime().ResetRunState(); }
    ~ScriptObjVariables() override { ScriptRuntime().ResetRunState(); }

    // The name is upper-cased before the lookup, so tests can write it as the script does. A
    // missing variable throws instead of yielding null, which makes a misspelt name fail the test
    // with a message. The reference ends with the interpreter's variables.
    static TVariable& Var(const TInterPr& I, const char* Name) {
        TVariable* variable = I.VariablenListe.Find(QString::fromLatin1(Name).toUpper());
        if (!variable)
            throw std::runtime_error(std::string("no variable ") + Name);
        return *variable;
    }
    // The counter is global to the process, so its value means something only against a baseline
    // read earlier in the same test.
    static int LiveObjects() { return SpeicherManager().GlobalAllocCounter.load(); }
};

// Adds members and a child that holds a child, as a description of a user object would.
void giveContent(TObjVariable& Obj) {
    // The outermost 40$/41$ pair stands for Obj itself, and the inner pairs nest: Obj gets the
    // member NAME and the child KIND, and KIND gets the child ENKEL. Tests rely on this
    // three-level shape.
    LoadObjDescription(Obj,
                       QStringLiteral("40$User\n1$NAME$Anna\n40$KIND\n4$ZAHL$5\n40$ENKEL\n11$B$Ja\n41$ENKEL\n"
                                      "41$KIND\n41$User"));
}

TEST_F(ScriptObjVariables, AnObjectVariableStartsAsAnEmptyUserObjectOfItsOwnName) {
    // Mixed case in "First" tells the two stored names apart: ObjectName becomes FIRST while the
    // other field keeps First.
    auto I = Ran(QStringLiteral("var First, second : object\nvar n : integer"));
    for (const char* name : {"First", "second"}) {
        SCOPED_TRACE(name);
        const TObjVariable* obj = Var(*I, name).Obj.get();
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->ObjectName, QString::fromLatin1(name).toUpper());
        EXPECT_EQ(obj->CaseSentitiveName, QString::fromLatin1(name));
        EXPECT_EQ(obj->ObjectTyp, QStringLiteral("User"));
        EXPECT_EQ(obj->ArrayCount, 1);
        ASSERT_EQ(obj->A.size(), 1u);
        // Both lists are null here, not merely empty. Code that walks a fresh object must test the
        // pointers first.
        EXPECT_FALSE(obj->A.front().Properties);
        EXPECT_FALSE(obj->A.front().ChildObjects);
        EXPECT_FALSE(obj->MultiPointer);
        EXPECT_EQ(obj->Owner, nullptr);
    }
    EXPECT_NE(Var(*I, "First").Obj.get(), Var(*I, "second").Obj.get());
    EXPECT_NE(Var(*I, "First").Obj->Number, Var(*I, "second").Obj->Number);
    EXPECT_FALSE(Var(*I, "n").Obj);
}

TEST_F(ScriptObjVariables, ALocalObjectGoesWithItsCall) {
    const int before = LiveObjects();
    // Each of the 10000 calls declares its own object, so losing one record per call would raise
    // the count by 10000.
    auto I = Ran(QStringLiteral("procedure P\n  var o : object\nendprocedure\n"
                                "var i : integer = 0\nwhile i < 10000\n  P\n  i = i + 1\nwend"));
    // Checked while the interpreter still exists, so the records must have gone with their calls
    // and not with the interpreter.
    EXPECT_EQ(LiveObjects(), before);
    InterPrFree(I);
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(ScriptObjVariables, AnObjectPassedToAProcedureSurvivesItsReturn) {
    // The object travels through two parameters, x and then y, and the second Outer(o) uses it
    // again after both have gone.
    auto I = Ran(QStringLiteral("procedure Outer(x : object)\n  Inner(x)\nendprocedure\n"
                                "procedure Inner(y : object)\nendprocedure\n"
                                "var o : object\nOuter(o)\nOuter(o)"));
    const TObjVariable* obj = Var(*I, "o").Obj.get();
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->ObjectName, QStringLiteral("O"));
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("User"));
}

TEST_F(ScriptObjVariables, AParameterSharesWhateverRecordTheCallerHolds) {
    TVariable caller;
    caller.Typ = vtObject;
    caller.Obj.Reset(NewTestObject());
    giveContent(*caller.Obj);
    TVariable parameter;
    parameter.Typ = vtObject;
    parameter.Obj.Share(caller.Obj);
    TVariable passedOn;
    passedOn.Typ = vtObject;
    // This shares from a parameter that is itself shared, as when a procedure passes its argument
    // on. The result is still the caller's record.
    passedOn.Obj.Share(parameter.Obj);
    EXPECT_EQ(passedOn.Obj.get(), caller.Obj.get());

    // Clearing a parameter's value leaves the caller's object as it was.
    ClearVariableValue(passedOn);
    ClearVariableValue(parameter);
    EXPECT_EQ(ObjMembers(*caller.Obj), QStringList{"NAME=s:Anna"});

    // A record put in place through the parameter is the caller's, and both reach it.
    parameter.Obj.Reset(NewUserObject(QStringLiteral("N"), QStringLiteral("n")));
    // Reset through the parameter replaced the record the caller holds. Sharing therefore ties the
    // parameter to the caller's holder, not to the record it had at the time.
    EXPECT_EQ(caller.Obj->ObjectName, QStringLiteral("N"));
    EXPECT_EQ(passedOn.Obj.get(), caller.Obj.get());

    // The variable's own value is released by clearing it.
    giveContent(*caller.Obj);
    ClearVariableValue(caller);
    // Clearing the owner empties the record but leaves it in place, which is why it can still be
    // dereferenced here.
    EXPECT_TRUE(ObjMembers(*caller.Obj).isEmpty());
}

TEST_F(ScriptObjVariables, AParameterWhoseCallerIsFreedGetsAnObjectOfItsOwn) {
    // A library's object passed to a procedure of another program, and the library freed (unuses)
    // while that call runs.
    auto library = Ran(QStringLiteral("var shared : object"));
    // The content marks the library's record, so a copy of it could be told from a new one at the
    // end.
    giveContent(*Var(*library, "shared").Obj);
    auto I = Ran(QString());
    // The call frame is built by hand to hold the program in the middle of a call while the
    // library is freed.
    auto frame = std::make_unique<TCallFrame>();
    auto local = InterPrNewVariable(*I, QStringLiteral("x"));
    local->Typ = vtObject;
    local->ByReference = &Var(*library, "shared");
    local->Obj.Share(Var(*library, "shared").Obj);
    // The list takes ownership, so a plain pointer is kept to look at the parameter afterwards.
    TVariable* parameter = frame->Locals.Add(QStringLiteral("X"), std::move(local));
    I->StackListe.push_back(std::move(frame));

    InterPrFree(library);
    // The parameter has stopped sharing and owns a new record named after itself, X. It has no
    // member list, so nothing of the library's NAME member came along.
    EXPECT_FALSE(parameter->Obj.IsShared());
    ASSERT_TRUE(parameter->Obj);
    EXPECT_EQ(parameter->Obj->ObjectName, QStringLiteral("X"));
    EXPECT_EQ(ObjMembers(*parameter->Obj), QStringList{"<no list>"});
}

TEST_F(ScriptObjVariables, EmptyingAUserObjectKeepsItsChildrenAndTouchesNoRunTimeField) {
    auto obj = NewTestObject();
    giveContent(*obj);
    obj->Tag = QStringLiteral("t");
    // Fields no user object holds, set to see that the release by type leaves them alone.
    obj->StringList = std::make_unique<TStringList>();
    obj->MemoryStream = std::make_unique<QBuffer>();
    obj->BinFile = std::make_unique<QFile>();
    obj->MultiPointer = std::make_unique<TObjRuntime>();
    FreeObjVariable(obj.get());
    EXPECT_TRUE(ObjMembers(*obj).isEmpty());
    // Emptying goes down the whole tree: the members go at all three levels, while the child
    // records stay. The assertion stops the test before Items(0) could read a missing child.
    ASSERT_EQ(ObjChildNames(*obj), QStringList{"KIND"});
    const TObjVariable& child = obj->A.front().ChildObjects->Items(0);
    EXPECT_TRUE(ObjMembers(child).isEmpty());
    ASSERT_EQ(ObjChildNames(child), QStringList{"ENKEL"});
    EXPECT_TRUE(ObjMembers(child.A.front().ChildObjects->Items(0)).isEmpty());
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("User"));
    EXPECT_EQ(obj->Tag, QStringLiteral("t"));
    EXPECT_TRUE(obj->StringList && obj->MemoryStream && obj->BinFile && obj->MultiPointer);
    // Null is accepted and does nothing.
    FreeObjVariable(nullptr);
}

TEST_F(ScriptObjVariables, ReleaseByTypeEmptiesTheTypesOwnField) {
    // The flags tell which fields are still held after the release. IMEMORY, for example, loses
    // its MemoryStream and keeps the other three. The lower-case row shows that the type is
    // compared without regard to case, and the last three rows lose nothing.
    const struct {
        const char* Type;
        bool MultiPointer, BinFile, MemoryStream, StringList;
    } rows[] = {
        {"IMEMORY", true, true, false, true},     {"imemory", true, true, false, true},
        {"IBINARYFILE", true, false, true, true}, {"ITEXTFILE", true, true, true, false},
        {"ITIMER", false, true, true, true},      {"IMEMTABLE", false, true, true, true},
        {"IDIRECTORY", true, true, true, true},   {"ICLIENTSOCKET", true, true, true, true},
        {"VIRAVIDAD", true, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Type);
        auto obj = NewTestObject();
        obj->ObjectTyp = QString::fromLatin1(row.Type);
        // All four fields are filled whatever the type, so releasing a wrong one shows as well as
        // missing the right one.
        obj->StringList = std::make_unique<TStringList>();
        obj->MemoryStream = std::make_unique<QBuffer>();
        obj->BinFile = std::make_unique<QFile>();
        obj->MultiPointer = std::make_unique<TObjRuntime>();
        FreeObjVariableObject(*obj);
        EXPECT_EQ(bool(obj->MultiPointer), row.MultiPointer);
        EXPECT_EQ(bool(obj->BinFile), row.BinFile);
        EXPECT_EQ(bool(obj->MemoryStream), row.MemoryStream);
        EXPECT_EQ(bool(obj->StringList), row.StringList);
    }
}

TEST_F(ScriptObjVariables, ManyAndDeepChildrenAreFreedCleanly) {
    const int before = LiveObjects();
    {
        auto wide = NewTestObject();
        QString text = QStringLiteral("40$User\n");
        // For i = 0 this adds a child K0 with one member A, and so on up to K9999.
        for (int i = 0; i < 10000; ++i)
            text += QStringLiteral("40$K%1\n1$A$x\n41$K%1\n").arg(i);
        LoadObjDescription(*wide, text);
        ASSERT_EQ(ObjChildNames(*wide).size(), 10000);
        // The 10000 children and their parent each count as one record.
        EXPECT_EQ(LiveObjects(), before + 10001);
        FreeObjVariable(wide.get());
        // Emptying drops members, not records, so the count stands still.
        EXPECT_EQ(LiveObjects(), before + 10001);
        // A child taken from its parent's list goes alone; the rest with their parent.
        DisposeObjVariable(wide->A.front().ChildObjects->Take(0));
        EXPECT_EQ(ObjChildNames(*wide).first(), QStringLiteral("K1"));
        EXPECT_EQ(LiveObjects(), before + 10000);
        // Disposal takes ownership and frees the parent with its remaining 9999 children.
        DisposeObjVariable(std::move(wide));
        EXPECT_EQ(LiveObjects(), before);
        DisposeObjVariable(nullptr);

        // A chain far deeper than any call stack could free by recursion.
        auto deep = NewTestObject();
        TObjVariable* current = deep.get();
        // Each step hangs a new child under the last one, giving a single chain of 100001 records
        // owned from the top. It is freed when deep leaves the scope.
        for (int i = 0; i < 100000; ++i) {
            current->A.front().ChildObjects = std::make_unique<TObjChildList>();
            current = &current->A.front().ChildObjects->Add(QStringLiteral("K"), NewTestObject());
        }
    }
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(ScriptObjVariables, AMirroredValueReachesTheMemberOnly) {
    auto obj = NewTestObject();
    giveContent(*obj);
    SetObjPropertyValue(*obj, QStringLiteral("name"), TObjValue::String(QStringLiteral("Berta")));
    // A name the object lacks is ignored: no member is added, as the next check shows.
    SetObjPropertyValue(*obj, QStringLiteral("missing"), TObjValue::Integer(1));
    EXPECT_EQ(ObjMembers(*obj), QStringList{"NAME=s:Berta"});
    // After the write, OldValue holds the value from before it.
    EXPECT_EQ(obj->A.front().Properties->Items(0).OldValue, TObjValue::String(QStringLiteral("Anna")));
    auto fresh = NewTestObject();
    // Without a member list the write does nothing, and no list is created for it.
    SetObjPropertyValue(*fresh, QStringLiteral("name"), TObjValue::Integer(1));
    EXPECT_EQ(ObjMembers(*fresh), QStringList{"<no list>"});
}

TEST_F(ScriptObjVariables, AComponentTakesTheVariablesNameUnlessItRefusesIt) {
    TComponent owner;
    // Occupies the name Timer1 under the same owner, so that the last row collides with it.
    auto* taken = new TComponent(&owner);
    taken->SetName(QStringLiteral("Timer1"));
    // An empty Name means the component refused the variable's name and stayed unnamed: 1Timer
    // begins with a digit, and Timer1 is taken. A refusal must not escape as an exception.
    const struct {
        const char* Variable;
        const char* Name;
    } rows[] = {
        {"Timer2", "Timer2"},
        {"1Timer", ""},
        {"Timer1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Variable);
        TComponent component(&owner);
        // The expected Timer2 shows that the spelling as written is used, not the upper-case
        // TIMER2.
        auto obj =
            NewUserObject(QString::fromLatin1(row.Variable).toUpper(), QString::fromLatin1(row.Variable));
        ObjNameComponent(component, *obj);
        EXPECT_EQ(component.Name(), QString::fromLatin1(row.Name));
    }
}

} // namespace
