// Scripted collections: names and descriptions of items, and the reading of "(index or name)"
// with its member, by number, name, variable and expression, with its errors.

#include "objects/BaseCollection.h"

#include "ScriptTestSupport.h"
#include "interpreter/InterPr.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"

#include <memory>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Gives each test a collection of five named items and four global variables of different types,
// which the index expressions refer to.
class BaseCollections : public TScriptTest {
protected:
    BaseCollections() {
        // The positions matter to the tests: Anamnese 0, Befund 1, anamnese 2, Labor 3, Röntgen 4.
        // The first and third names differ only in case, so a search that ignores case has to
        // settle for the first match.
        for (const char* name : {"Anamnese", "Befund", "anamnese", "Labor", "Röntgen"})
            collection.Add(true)->SetName(AnsiString(name));
        addBaseCollectionGlobal("T", vtText)->Text = QStringLiteral("LABOR");
        // The two halves show the rounding of an index to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4. Plain rounding up would give 3 for the first.
        addBaseCollectionGlobal("HALF", vtZahl)->Zahl = 2.5;
        addBaseCollectionGlobal("UP", vtZahl)->Zahl = 3.5;
        addBaseCollectionGlobal("FLAG", vtBool);
    }
    // The global list belongs to the shared run time and not to the fixture, so variables left in
    // it would still be there for the next test.
    ~BaseCollections() override { ScriptRuntime().GlobalVariableList.Clear(); }

    // The list takes ownership of the variable; the returned pointer only serves to set its value
    // and is valid as long as the list keeps the entry.
    static TVariable* addBaseCollectionGlobal(const char* Name, TVariableTyp Typ) {
        auto variable = std::make_unique<TVariable>();
        variable->Typ = Typ;
        return ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(Name), std::move(variable));
    }

    TBaseCollection collection{TItemClass::Of<TBaseCollectionItem>()};
};

TEST_F(BaseCollections, AnIndexIsReadByNumberNameVariableOrExpression) {
    // Names are found regardless of case and variables give their value: t holds LABOR and so
    // leads to item 3. Expressions are computed first, so ((1+2)*1) is 3 and (-(-2)) is 2. The
    // member name is expected in capitals and without its dot.
    const struct {
        const char* source;
        int index;
        const char* prop;
    } rows[] = {
        {"(1).name", 1, "NAME"},
        {"('ANAMNESE').name", 0, "NAME"},
        {"(\"befund\").x", 1, "X"},
        {"(t).name", 3, "NAME"},
        {"(half).name", 2, "NAME"},
        {"(up).name", 4, "NAME"},
        {"((1+2)*1).count", 3, "COUNT"},
        {"(-(-2)).a", 2, "A"},
        {"( 4 ).b", 4, "B"},
    };
    for (const auto& row : rows) {
        auto I = InterPrCreate(QString::fromUtf8(row.source), nullptr);
        TAppContr a;
        // No row expects -7, so a call that leaves index unwritten is noticed.
        int index = -7;
        EXPECT_TRUE(TBaseCollection::InterPrParseIndex(&collection, *I, true, index, a)) << row.source;
        EXPECT_EQ(index, row.index) << row.source;
        EXPECT_EQ(a.Obj, collection.GetItem(row.index)) << row.source;
        EXPECT_EQ(a.Prop, QString::fromLatin1(row.prop)) << row.source;
    }
}

TEST_F(BaseCollections, ReadingErrorsNameTheirText) {
    // An unknown name becomes index -1 and then fails the range check with 93, whose arguments are
    // the index and the highest valid one, 4 for five items. (1+2) raises 80 although ((1+2)*1) is
    // computed in the test above. Empty args mean that only the number is compared.
    const struct {
        const char* source;
        int number;
        QStringList args;
    } rows[] = {
        {"1).name", 32, {}},
        {"('Fehlt').name", 93, {QStringLiteral("-1"), QStringLiteral("4")}},
        {"(5).name", 93, {QStringLiteral("5"), QStringLiteral("4")}},
        {"(flag).name", 6, {}},
        {"(1+2).name", 80, {}},
        {"(1)name", 10, {}},
    };
    for (const auto& row : rows) {
        auto I = InterPrCreate(QString::fromUtf8(row.source), nullptr);
        TAppContr a;
        int index = 0;
        const EInterRun error =
            ErrorOf([&] { TBaseCollection::InterPrParseIndex(&collection, *I, true, index, a); });
        EXPECT_EQ(error.Number(), row.number) << row.source;
        if (!row.args.isEmpty()) {
            EXPECT_EQ(ArgsOf(error), row.args) << row.source;
        }
    }
}

TEST_F(BaseCollections, GetIndexFindsIdentifiersAndLeavesTheMemberWithoutDot) {
    // An item is also found by its identifier, again regardless of case: 'abc123' leads to item 3.
    collection.GetItem(3)->SetID("ABC123");
    // Without a dot after the bracket the caller's text is left alone, so a caller must set prop
    // beforehand if it wants to tell that no member followed.
    QString prop = QStringLiteral("stays");
    auto I = InterPrCreate(QStringLiteral("('abc123')"), nullptr);
    EXPECT_EQ(TBaseCollection::GetInterPrParseIndex(&collection, *I, 0, prop), 3);
    EXPECT_EQ(prop, QStringLiteral("stays"));
    I = InterPrCreate(QStringLiteral("('Befund').show"), nullptr);
    EXPECT_EQ(TBaseCollection::GetInterPrParseIndex(&collection, *I, 0, prop), 1);
    EXPECT_EQ(prop, QStringLiteral("SHOW"));

    I = InterPrCreate(QStringLiteral("('Nichts')"), nullptr);
    const EInterRun error = ErrorOf([&] { TBaseCollection::GetInterPrParseIndex(&collection, *I, 0, prop); });
    // Here an unknown name raises 33 with the name itself, where InterPrParseIndex raises 93 with
    // -1.
    EXPECT_EQ(error.Number(), 33);
    EXPECT_EQ(ArgsOf(error), QStringList{QStringLiteral("Nichts")});
    I = InterPrCreate(QStringLiteral("(0)"), nullptr);
    // With 1 as the third argument index 0 is out of range, while the calls above pass 0.
    EXPECT_EQ(ErrorOf([&] { TBaseCollection::GetInterPrParseIndex(&collection, *I, 1, prop); }).Number(), 93);

    // With this check off an unknown name gives -1 and no error, so the caller has to test the
    // result before using it as an index.
    collection.WantCheckIndexOfNameRange = false;
    I = InterPrCreate(QStringLiteral("('Nichts')"), nullptr);
    EXPECT_EQ(TBaseCollection::GetInterPrParseIndex(&collection, *I, 0, prop), -1);
    QObject special;
    // Index 9 lies beyond the five items. It is still returned as read, and the handler supplies
    // the object in place of an item.
    collection.OnSpecialGetObjectOfIndex = [&](int, QObject*& Object) { Object = &special; };
    I = InterPrCreate(QStringLiteral("(9)"), nullptr);
    TAppContr a;
    int index = 0;
    TBaseCollection::InterPrParseIndex(&collection, *I, false, index, a);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(a.Obj, &special);
}

TEST_F(BaseCollections, MembersHaveTheirClassAndOthersAreRefused) {
    // Members that give a value carry the type of that value, while those that only act are
    // vtProc.
    const struct {
        TKeyword keyword;
        TVariableTyp typ;
    } rows[] = {{TKeyword::kw_index, vtZahl},  {TKeyword::kw_count, vtZahl}, {TKeyword::kw_add, vtZahl},
                {TKeyword::kw_copyto, vtBool}, {TKeyword::kw_clear, vtProc}, {TKeyword::kw_delete, vtProc},
                {TKeyword::kw_new, vtProc}};
    auto I = InterPrCreate(QString(), nullptr);
    for (const auto& row : rows) {
        TAppContr a;
        EXPECT_TRUE(
            TBaseCollection::InterPrParseBaseCollection(&collection, *I, KeywordValue(row.keyword), a));
        EXPECT_EQ(a.PropTyp, row.typ) << KeywordValue(row.keyword).toStdString();
    }
    TAppContr a;
    const EInterRun error = ErrorOf(
        [&] { TBaseCollection::InterPrParseBaseCollection(&collection, *I, QStringLiteral("SHOW"), a); });
    EXPECT_EQ(error.Number(), 48);
    EXPECT_EQ(ArgsOf(error), QStringList{QStringLiteral("SHOW")});

    QStringList lines;
    // Both calls append to the same list, so the members of the collection come first and those of
    // the item after them.
    TBaseCollection::GetPropertyList(lines);
    TBaseCollectionItem::GetPropertyList(lines);
    EXPECT_EQ(lines, QStringList({"count|Integer", "index|Integer", "clear|Procedure", "new|Procedure",
                                  "add|Integer", "delete|Procedure", "name|String", "description|String"}));
}

TEST_F(BaseCollections, NamesChangeThroughTheirHandler) {
    TBaseCollectionItem* item = collection.GetItem(1);
    // Filling the collection in the fixture may have raised the flag, so it is lowered before each
    // check.
    collection.Changed = false;
    int handled = 0;
    // The handler receives the stored field by reference and decides what goes into it. This one
    // writes nothing, so the item keeps "Befund" although "Neu" was set.
    item->OnChangeName = [&](TBaseCollectionItem*, const AnsiString&, AnsiString&) { ++handled; };
    item->SetName("Befund");
    EXPECT_FALSE(collection.Changed) << "the same name changes nothing";
    EXPECT_EQ(handled, 0) << "the same name runs no handler";
    item->SetName("Neu");
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(item->Name(), AnsiString("Befund"));
    EXPECT_TRUE(collection.Changed) << "marked changed even when the handler keeps the name";
    // This handler writes the field itself, so "Text" is stored as "Text!".
    item->OnChangeDescription = [](TBaseCollectionItem*, const AnsiString& Value, AnsiString& Field) {
        Field = Value + AnsiString("!");
    };
    item->SetDescription("Text");
    EXPECT_EQ(item->Description(), AnsiString("Text!"));

    collection.Changed = false;
    // The argument decides whether adding marks the collection as changed: false stays silent,
    // true marks it.
    collection.Add(false);
    EXPECT_FALSE(collection.Changed);
    collection.Add(true);
    EXPECT_TRUE(collection.Changed);
    collection.Changed = false;
    // The later items move down by one, so Befund goes from index 1 to 0.
    collection.Delete(0);
    EXPECT_TRUE(collection.Changed);
    EXPECT_EQ(collection.GetItem(0)->Name(), AnsiString("Befund"));
    // A handler replaces the search by name, and its answer is passed on even though 42 is no
    // index of this collection.
    collection.OnIndexOfName = [](TBaseCollection*, const AnsiString&) { return 42; };
    EXPECT_EQ(collection.IndexOfName("x"), 42);
}

} // namespace
