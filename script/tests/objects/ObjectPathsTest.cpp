// Object paths: reading members in expressions and comparisons, the object half of the
// assignment, the statement words at the end of a path, add and nothing, and the application
// object with and without the host's handlers.

#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjDescription.h"
#include "text/DateUtils.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Programs run against the globals kept in ScriptRuntime(), not against anything in the fixture,
// so a test runs a source with Ran or Failure and then reads the outcome through Global and
// Object. Reset can be called in the middle of a test, which lets a table of rows share one
// fixture without one row's members reaching the next.
class ScriptObjectPaths : public TScriptTest {
protected:
    ScriptObjectPaths() { Reset(); }
    // Fresh globals: texts s, number n, Boolean b, and the user objects o and g.
    void Reset() {
        // The old variables go before the new ones are added under the same names. Members that an
        // earlier program added to o go with them; otherwise the next o.add of the same name would
        // raise the taken-name error.
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
        AddGlobal(QStringLiteral("s"), vtText);
        AddGlobal(QStringLiteral("n"), vtZahl);
        AddGlobal(QStringLiteral("b"), vtBool);
        AddGlobal(QStringLiteral("o"), vtObject)
            ->Obj.Reset(NewUserObject(QStringLiteral("O"), QStringLiteral("o")));
        AddGlobal(QStringLiteral("g"), vtObject)
            ->Obj.Reset(NewUserObject(QStringLiteral("G"), QStringLiteral("g")));
    }
    // The runtime outlives the fixture, so the objects a test leaves behind are dropped here
    // rather than carried into the next test.
    ~ScriptObjectPaths() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    // The list owns the variable; the returned pointer only serves to fill it, as Reset does for
    // the objects. Names are stored in upper case, which is why Global converts its argument in
    // the same way.
    TVariable* AddGlobal(const QString& Name, TVariableTyp Typ) {
        auto variable = std::make_unique<TVariable>();
        variable->Typ = Typ;
        return ScriptRuntime().GlobalVariableList.Add(Name.toUpper(), std::move(variable));
    }
    // The result of Find is dereferenced directly, so the name must be one that Reset added.
    TVariable& Global(const char* Name) {
        return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name).toUpper());
    }
    // Works only for variables that hold an object, which after Reset are o and g. The tests ask
    // for it again after each run, because a program can put a fresh object in the variable with
    // nothing.
    TObjVariable& Object(const char* Name) { return *Global(Name).Obj; }

    // Args must match the error's arguments exactly, in number, order and case. For error 0 the
    // first one is also the word filled into the expected message.
    struct TErrorRow {
        const char* Source;
        int Number;
        QStringList Args;
    };
    // Each row's program on fresh globals raises its error; an error 0 carries its word-list text.
    void ExpectErrors(std::initializer_list<TErrorRow> Rows) {
        for (const TErrorRow& row : Rows) {
            SCOPED_TRACE(row.Source);
            Reset();
            const EInterRun e = Failure(QString::fromUtf8(row.Source));
            EXPECT_EQ(e.Number(), row.Number);
            EXPECT_EQ(ArgsOf(e), row.Args);
            if (row.Number == 0) {
                // Other errors are checked by number and arguments alone. A row such as {"X"} with
                // number 0 must also produce the text that the word list builds for X.
                EXPECT_EQ(e.Message(), Gwa(InterRunLanguages(), 0, {row.Args.value(0)}));
            }
        }
    }

    // The error a program raises; "<no error>" when it runs through.
    static EInterRun Failure(const QString& Source) {
        return ErrorOf([&] { Ran(Source); });
    }
};

// One program and the state of the three plain globals after it. All three are compared for each
// row, so a global that the program does not set must still have its fresh value.
struct TPathRow {
    const char* Source;
    // What s, n and b hold afterwards ("" / 0 / false where the row does not care).
    const char* Text;
    double Number;
    bool Bool;
};

TEST_F(ScriptObjectPaths, PathsReadAndAssignMembers) {
    // The first row traced: zahl is 5, so n becomes 6; zahl is then doubled to 10 and n ends at 6
    // + 10 = 16. getobject and getproperty count from 0, so getobject(1) gives the second child L,
    // while the bracket behind a child counts from 1, so o.k[1] is k itself. The propertycount row
    // gives 0 because a set Tag is no property.
    const TPathRow rows[] = {
        {"o.add(zahl: integer = 5)\nn = o.zahl + 1\no.zahl = o.zahl * 2\nn = n + o.zahl", "", 16, false},
        {"o.add(name: string = 'Anna')\ns = o.NAME + '!'\nb = o.findproperty('name')", "Anna!", 0, true},
        // A property named like a fixed word wins over the word.
        {"o.tag = 'Etikett'\no.add(tag: string = 'eigen')\ns = o.tag\no.add(count: integer = 3)\nn = o.count",
         "eigen", 3, false},
        // A child named tag: the reading gives the object's Tag, a statement descends.
        {"o.tag = 'Etikett'\no.add(tag: object)\no.tag.add(x: integer = 4)\ns = o.tag\nn = o.objectcount",
         "Etikett", 1, false},
        {"o.tag = 'x'\nn = o.propertycount\ns = o.tag", "x", 0, false},
        {"o.add(k: object)\no.add(l: object)\ns = o.getobject(1)\nn = o.objectcount", "L", 2, false},
        {"o.add(a: object)\no.a.add(c: object)\no.a.c.add(z: integer = 7)\no.a.c.z = o.a.c.z + 2\nn = "
         "o.a.c.z",
         "", 9, false},
        {"o.add(k: object)\no.k[1].add(z: integer = 2)\nn = o.k[1].z", "", 2, false},
        {"o.add(a: integer)\no.add(c: string = 'x')\ns = o.getproperty(1)\nn = o.getproperty(0)", "x", 0,
         false},
        // ".tag" behind a property sets the Tag of the object that holds it.
        {"o.add(k: object)\no.k.add(z: integer)\no.k.z.tag = 'E'\ns = o.k.tag\nn = o.k.z", "E", 0, false},
        // A date property assigned a text holds the text.
        {"o.add(d: date = '01.02.2024')\no.d = 'morgen'\ns = o.d", "morgen", 0, false},
        {"o.add(d: double = 1.5)\no.d = 2.25\nn = o.d * 2", "", 4.5, false},
        {"o.add(j: boolean)\no.j = true\nb = o.j", "", 0, true},
        {"o.add(z: integer)\no.showobject\nn = 1", "", 1, false},
        // Comparisons take their type from the member's value.
        {"o.add(zahl: integer = 5)\nif o.zahl = 5 then\n  n = 1\nendif\nif o.zahl > 5 then\n  n = 2\nendif",
         "", 1, false},
        {"o.add(name: string = 'Anna')\nif o.name = 'Anna' then\n  s = 'ja'\nendif", "ja", 0, false},
        {"o.add(j: boolean = true)\nif o.j then\n  b = true\nendif", "", 0, true},
        {"o.add(d: date = '01.02.2024')\nif o.d = '01.02.2024' then\n  s = 'gleich'\nendif", "gleich", 0,
         false},
    };
    for (const TPathRow& row : rows) {
        SCOPED_TRACE(row.Source);
        Reset();
        Ran(QString::fromUtf8(row.Source));
        EXPECT_EQ(Global("s").Text, QString::fromUtf8(row.Text));
        EXPECT_DOUBLE_EQ(Global("n").Zahl, row.Number);
        EXPECT_EQ(Global("b").Bool, row.Bool);
    }
}

// The target decides what a date or time gives: its text in a string expression, its numeric value
// when assigned to a number. A Boolean target accepts neither and raises 7, the number that other
// mismatched member reads raise too.
TEST_F(ScriptObjectPaths, DateAndTimePropertiesReadAsTheirTextOrValue) {
    Ran(QStringLiteral("o.add(t: time = '10:30:00')\no.add(d: date = '01.02.2024')\ns = o.t + ' ' + o.d\n"
                       "n = o.d"));
    EXPECT_EQ(Global("s").Text, QStringLiteral("10:30:00 01.02.2024"));
    // The text is read day first, so '01.02.2024' is the first of February.
    EXPECT_EQ(Global("n").Zahl, EncodeDate(2024, 2, 1));
    // Without fresh globals the second program would fail at o.add(t) because the name is taken,
    // and never reach the Boolean assignment.
    Reset();
    EXPECT_EQ(Failure(QStringLiteral("o.add(t: time)\nb = o.t")).Number(), 7);
}

// A statement or expression run again walks its path on the objects as they are now.
TEST_F(ScriptObjectPaths, PathsRunAgainFollowTheObjectsAsTheyAreNow) {
    // Each pass removes k and adds a new k with z = 10. Pass one writes 1 to the first k and n is
    // 1; pass two writes 2 to the second k and n is 3. The third k is untouched, so the last line
    // gives 3 * 100 + 10 = 310.
    Ran(QStringLiteral("var i : integer\no.add(k: object)\no.k.add(z: integer)\n"
                       "for i = 1 to 2\n  o.k.z = i\n  n = n + o.k.z\n"
                       "  o.k.nothing\n  o.add(k: object)\n  o.k.add(z: integer = 10)\nnext\n"
                       "n = n * 100 + o.k.z"));
    EXPECT_EQ(Global("n").Zahl, 310);

    Reset();
    // The member changes its type between the passes. Pass one reads the integer 4 and sets n to
    // 5; in pass two z is the text 'x', so the same expression raises 7 and n keeps the 5.
    const EInterRun e = Failure(QStringLiteral("var i : integer\no.add(z: integer = 4)\n"
                                               "for i = 1 to 2\n  n = o.z + 1\n"
                                               "  o.nothing\n  o.add(z: string = 'x')\nnext"));
    EXPECT_EQ(e.Number(), 7);
    EXPECT_EQ(Global("n").Zahl, 5);
}

TEST_F(ScriptObjectPaths, ABracketedNameIsTheValueOfALocalTextVariable) {
    // Inside P the local feld holds 'zahl', so o.[feld] = 4 writes to zahl. Outside P there is no
    // such variable and the bracketed name is the member feld itself, which gets 6. The result 4 *
    // 10 + 6 = 46 shows that each write reached its own member.
    Ran(QStringLiteral(
        "o.add(zahl: integer)\no.add(feld: integer)\nprocedure P\n  var feld : string = 'zahl'\n"
        "  o.[feld] = 4\nendprocedure\nP\no.[feld] = 6\nn = o.zahl * 10 + o.feld"));
    EXPECT_EQ(Global("n").Zahl, 46);
}

TEST_F(ScriptObjectPaths, BrokenPathsRaiseTheirTexts) {
    // Some rows set the Tag first because an object without any content answers differently:
    // reading o.zahl on the fresh o raises 11, while an unknown name on an o with a Tag raises 13.
    // The bare object is refused with 50 as the target of an assignment and with 14 as a value.
    // The last three rows read a member into a global of another type and raise 7.
    ExpectErrors({
        {"n = o.zahl", 11, {"O"}},
        {"o.tag = 'x'\ns = o.getproperty(0)", 12, {"0"}},
        {"o.add(k: object)\ns = o.getobject(1)", 12, {"1"}},
        {"o.add(k: object)\nn = o.k[2].z", 9, {"2", "K"}},
        {"o.add(k: object)\nn = o.k[1]z", 10, {}},
        {"o.tag = 'x'\nn = o.unbekannt", 13, {}},
        {"o.unbekannt = 1", 13, {}},
        {"o.add(z: integer)\no.z.foo = 1", 48, {"FOO"}},
        {"o.add(z: integer)\no.z 1", 78, {}},
        {"o = 1", 50, {}},
        {"o[1].zahl = 1", 50, {}},
        {"o.add(zahl: integer)\nn = o[1].zahl", 14, {}},
        {"o.add(zahl: integer)\nif o = 1 then\nendif", 14, {}},
        {"o.add(z: integer)\ns = o.z", 7, {}},
        {"o.add(z: string)\nn = o.z", 7, {}},
        {"o.add(z: string)\nb = o.z", 7, {}},
    });
}

TEST_F(ScriptObjectPaths, AReadOnlyPropertyCannotBeAssigned) {
    // The property comes from a description text, whose fourth field marks it as read-only. The
    // listing shows that mark as "ro" behind the value.
    LoadObjDescription(Object("g"), QStringLiteral("40$User\n1$NAME$fest$readonly\n41$User"));
    const EInterRun e = Failure(QStringLiteral("g.name = 'neu'"));
    EXPECT_EQ(e.Number(), 49);
    EXPECT_EQ(ArgsOf(e), QStringList{QStringLiteral("NAME")});
    // The value is still the loaded one, so the refusal comes before anything is written.
    EXPECT_EQ(ObjMembers(Object("g")), QStringList{QStringLiteral("NAME=s:fest ro")});
}

// Declaration is what follows "x: " in the add statement. Member is the expected listing entry:
// the name, a letter for the kind of value, and the value.
struct TAddRow {
    const char* Declaration;
    const char* Member;
};

TEST_F(ScriptObjectPaths, AddDeclaresEachKindWithAndWithoutAValue) {
    // The expected date is formatted with up to 12 significant digits, as it has to equal the
    // listing's text character by character.
    const QString date = QString::number(EncodeDate(2024, 2, 1), 'g', 12);
    // Several declared types share one kind of value: byte and integer give i, single and double
    // d, time and date t. The value may be an expression, a byte keeps 2 of 2.5, and noon is
    // stored as half a day, 0.5. Without a value the member starts empty, at 0 or at false.
    const TAddRow rows[] = {
        {"string", "X=s:"},
        {"string = 'a' + 'b'", "X=s:ab"},
        {"byte", "X=i:0"},
        {"byte = 2.5", "X=i:2"},
        {"integer = 7", "X=i:7"},
        {"time", "X=t:0"},
        {"time = '12:00:00'", "X=t:0.5"},
        {"date", "X=t:0"},
        {"boolean", "X=B:false"},
        {"boolean = true", "X=B:true"},
        {"single = 1.5", "X=d:1.5"},
        {"double", "X=d:0"},
        {"DOUBLE = 3 * 2", "X=d:6"},
    };
    for (const TAddRow& row : rows) {
        SCOPED_TRACE(row.Declaration);
        Reset();
        Ran(QStringLiteral("o.add(x: %1)").arg(QString::fromUtf8(row.Declaration)));
        EXPECT_EQ(ObjMembers(Object("o")), QStringList{QString::fromUtf8(row.Member)});
        // Declaring a value does not mark the property as filled; this holds for the rows with a
        // value and those without.
        EXPECT_FALSE(Object("o").A.front().Properties->Items(0).IsFilled);
    }
    Reset();
    Ran(QStringLiteral("o.add(d: date = '01.02.2024')\no.add(kind: object)\no.add('Klein': string)"));
    EXPECT_EQ(ObjMembers(Object("o")),
              QStringList({QStringLiteral("D=t:") + date, QStringLiteral("Klein=s:")}));
    EXPECT_EQ(ObjChildNames(Object("o")), QStringList{QStringLiteral("KIND")});
    EXPECT_EQ(Object("o").A.front().ChildObjects->Items(0).ObjectTyp, QStringLiteral("User"));
}

TEST_F(ScriptObjectPaths, AddRefusesTakenNamesAndBrokenDeclarations) {
    // Names are compared without regard to case, and properties and children share them, so x
    // cannot be a child and an integer at once. A missing closing bracket and a value behind
    // object both raise 80, because add expects the bracket at that point.
    ExpectErrors({
        {"o.add(x: integer)\no.add(X: string)", 0, {"X"}},
        {"o.add(x: object)\no.add(x: integer)", 0, {"X"}},
        {"o.add(x integer)", 1, {}},
        {"o.add(x: date2)", 2, {}},
        {"o.add(x: integer = 1", 80, {}},
        {"o.add(x: object = 1)", 80, {}},
    });
}

TEST_F(ScriptObjectPaths, NothingEndsAnObjectOrAChild) {
    // On the variable: a fresh object of the same name, which add fills anew.
    Ran(QStringLiteral("o.add(z: integer = 1)\no.add(k: object)\no.nothing\no.add(z: integer = 2)\nn = o.z"));
    EXPECT_EQ(Global("n").Zahl, 2);
    EXPECT_EQ(Object("o").ObjectName, QStringLiteral("O"));
    EXPECT_EQ(Object("o").ObjectTyp, QStringLiteral("User"));
    EXPECT_TRUE(ObjChildNames(Object("o")).isEmpty());

    // On a child: it leaves its parent.
    Ran(QStringLiteral(
        "o.add(k: object)\no.add(l: object)\no.k.nothing\nn = o.objectcount\ns = o.getobject(0)"));
    // No Reset came before this program, so o still holds z from the first one; objectcount counts
    // children only. Once k has left, L moves from index 1 to index 0.
    EXPECT_EQ(Global("n").Zahl, 1);
    EXPECT_EQ(Global("s").Text, QStringLiteral("L"));

    // Nothing can follow it.
    for (const char* source : {"o.add(k: object)\no.k.add(x: integer)\no.k.nothing.x = 1",
                               "o.add(k: object)\no.k.nothing[1].x = 1", "o.nothing.add(x: integer)"}) {
        // The programs run one after another on the same o. The second can add k again only
        // because the first leaves no k behind.
        SCOPED_TRACE(source);
        EXPECT_EQ(Failure(QString::fromUtf8(source)).Number(), 13);
    }
}

// A function in the middle of a statement on o frees or empties o: the statement ends with the
// freed-object error before it touches o's record, its member or its stream again.
TEST_F(ScriptObjectPaths, AnObjectFreedDuringItsStatementEndsIt) {
    // The functions are called from within a statement that has already begun to work on o. They
    // return ordinary values, so the error can only come from what they did to the object.
    const QString freeing = QStringLiteral("function f : integer\n  o.nothing\n  result = 5\nendfunction\n");
    const QString emptying =
        QStringLiteral("function f : integer\n  o.fillobject('imemory')\n  result = 5\nendfunction\n");
    const QString freeingChild =
        QStringLiteral("function f : integer\n  o.k.nothing\n  result = 5\nendfunction\n");
    const QString text = QStringLiteral("function t : string\n  o.nothing\n  result = 'x'\nendfunction\n");
    const struct {
        const char* Name;
        QString Source;
        const char* Object;
    } rows[] = {
        {"an assignment to a member of the freed object",
         freeing + QStringLiteral("o.add(z: integer)\no.z = f()"), "o"},
        {"an assignment to a member of the emptied object",
         emptying + QStringLiteral("o.add(z: integer)\no.z = f()"), "o"},
        {"an assignment to a member of a freed child",
         freeingChild + QStringLiteral("o.add(k: object)\no.k.add(z: integer)\no.k.z = f()"), "K"},
        {"a method writing to the freed object's stream",
         text + QStringLiteral("o.fillobject('imemory')\no.writestring(t())"), "o"},
        {"a read whose argument frees the object",
         freeing + QStringLiteral("o.add(z: integer)\nn = o.getproperty(f() - 5)"), "o"},
    };
    // In the first row the statement o.z = f() has z as its target when f runs o.nothing and
    // returns 5; the assignment must then raise 112 instead of storing the 5. In the last row f()
    // - 5 is 0, a valid index, so the index itself is not the cause.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Reset();
        const EInterRun e = Failure(row.Source);
        EXPECT_EQ(e.Number(), 112) << e.Message().toStdString();
        // The comparison respects case: the variable is reported as o, the child as K.
        EXPECT_EQ(ArgsOf(e), QStringList{QString::fromLatin1(row.Object)});
        // The runtime's record of objects in use must be back to its idle state after the error,
        // or the aborted statement would still count when the next program runs.
        EXPECT_EQ(ScriptRuntime().ObjectPinScopes, nullptr);
        EXPECT_EQ(ScriptRuntime().FreedObjectPins, 0);
    }
    // A function that leaves o alone, and o's own fill (which empties o before it reads its
    // arguments) with a function among them, are no error.
    Reset();
    // f changes n to 3 but leaves o alone, so z gets 5 and n = o.z ends at 5. After the fill o is
    // a text file object, whose add takes a line of text instead of a declaration; that line comes
    // back with its line end.
    Ran(QStringLiteral("function f : integer\n  n = 3\n  result = 5\nendfunction\n"
                       "function leer : string\n  result = ''\nendfunction\no.add(z: integer)\n"
                       "o.z = f()\nn = o.z\no.fillobject('itextfile', leer())\no.add('x')\ns = o.text"));
    EXPECT_EQ(Global("n").Zahl, 5);
    EXPECT_EQ(Global("s").Text, QStringLiteral("x\r\n"));
}

TEST_F(ScriptObjectPaths, TheApplicationObjectWithoutHandlersReadsEmpty) {
    // The stored text "gespeichert" is there to show that it is not used: without a handler the
    // member reads as empty. It adds nothing to the string or the sum, and b is set to true first
    // so that the false must come from the reading.
    LoadObjDescription(Object("g"), QStringLiteral("40$viravidad\n1$TITEL$gespeichert\n41$viravidad"));
    Ran(QStringLiteral("s = 'x' + g.titel\nn = 1 + g.titel\nb = true\nb = g.titel"));
    EXPECT_EQ(Global("s").Text, QStringLiteral("x"));
    EXPECT_EQ(Global("n").Zahl, 1);
    EXPECT_FALSE(Global("b").Bool);
    // A statement reads only the member name; the rest of the line is the next statement.
    Ran(QStringLiteral("g.titel n = 3"));
    EXPECT_EQ(Global("n").Zahl, 3);
    // Neither reading the member nor naming it as a statement has changed the stored value.
    EXPECT_EQ(ObjMembers(Object("g")), QStringList{QStringLiteral("TITEL=s:gespeichert")});
}

TEST_F(ScriptObjectPaths, TheApplicationObjectReachesTheHostsHandlers) {
    // The type name is in upper case here and in lower case in the test before; both are treated
    // as the application object.
    LoadObjDescription(Object("g"), QStringLiteral("40$VIRAVIDAD\n1$TITEL$\n41$VIRAVIDAD"));
    QStringList calls;
    auto I = InterPrCreate(QStringLiteral("s = g.titel\ng.titel = 'Neu'\nn = 5"), nullptr);
    // The handlers have to be set between creating the interpreter and running it. They capture
    // calls by reference, which is declared before the interpreter and so outlives it.
    I->FOnGetApplicationObjProperty = [&](PInterPr, TObjVariable* Obj, TObjProperty* Property,
                                          const QString& Name, TObjValue& Result) {
        // The description gives the property no value, so this entry ends in a blank with nothing
        // behind it.
        calls << QStringLiteral("get %1 %2 %3").arg(Obj->ObjectName, Name).arg(Property->ActValue.Text());
        Result = TObjValue::String(QStringLiteral("Praxis"));
        return false;
    };
    I->FOnCheckSetApplicationObj = [&](PInterPr InterPr, TObjVariable* Obj, const QString& Name) {
        QString value;
        // The handler gets the object and the member name but not the value. It evaluates the
        // right-hand side itself on the running interpreter, after which the run goes on with n =
        // 5.
        InterPrEvalString(*InterPr, true, false, value);
        calls << QStringLiteral("set %1 %2 %3").arg(Obj->ObjectName, Name, value);
        return false;
    };
    InterPrRun(*I);
    EXPECT_EQ(Global("s").Text, QStringLiteral("Praxis"));
    EXPECT_EQ(Global("n").Zahl, 5);
    // The list also fixes the order and number of the calls: one reading, then one assignment.
    EXPECT_EQ(calls, QStringList({QStringLiteral("get G TITEL "), QStringLiteral("set G TITEL Neu")}));
}

} // namespace
