// A grid's columns: default naming, the cell's clipboard text, and the script objects "userfield"
// and "userfields" run through the interpreter's form-member callbacks.
#include "holders/UserFieldsClas.h"
#include "ScriptTestSupport.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Each table row preloads some names, and AddWithDefaults must then take the lowest number whose
// "Feld" name is still unused, ignoring case. With Feld1 and feld3 present the gap at 2 is filled;
// with FELD1 and Feld2 present the next name is Feld3.
TEST(UserFieldsClas, AddWithDefaultsTakesTheFirstFreeFeldNumber) {
    const struct {
        QStringList existing;
        const char* expected;
    } rows[] = {
        {{}, "Feld1"},
        {{QStringLiteral("Feld1"), QStringLiteral("feld3")}, "Feld2"},
        {{QStringLiteral("FELD1"), QStringLiteral("Feld2")}, "Feld3"},
    };
    for (const auto& row : rows) {
        TUserColumnFields fields;
        for (const QString& name : row.existing)
            fields.Add()->SetName(name);
        // The handler is attached after the preloaded fields are in, so the list can hold only
        // what AddWithDefaults reports.
        QList<int> announced;
        fields.OnNewField = [&](TCustomUserColumnFields* Sender, int Index) {
            EXPECT_EQ(Sender, &fields);
            announced << Index;
        };
        TUserColumnField* field = fields.AddWithDefaults();
        EXPECT_EQ(field->Name(), QLatin1String(row.expected));
        EXPECT_EQ(field->UserColumnFieldType(), uftString);
        EXPECT_EQ(field->Parent(), &fields);
        // The event carries the zero-based position of the new field, which equals the number of
        // fields before it: two existing names give index 2.
        EXPECT_EQ(announced, QList<int>{int(row.existing.size())});
        // The Int variant also appends a field but returns its index. The field added above
        // already holds position size(), so this one lands at size() + 1.
        EXPECT_EQ(fields.AddWithDefaultsInt(), row.existing.size() + 1);
        // The upper-case spelling, such as FELD2, must find the same object, so the search by name
        // ignores case.
        EXPECT_EQ(fields.UserColumnFieldOfName(QString::fromLatin1(row.expected).toUpper()), field);
    }
    TUserColumnFields empty;
    EXPECT_EQ(empty.UserColumnFieldOfName(QStringLiteral("Feld1")), nullptr);
}

// The text consists of eight values with U+00FD between them and U+00FA at the end. The first
// value follows the cell index passed in, while the second is 1 for both cells, which sit in the
// second row of the list.
TEST(UserFieldsClas, CopyCellToClipBoardGivesEightSeparatedFields) {
    TUserRows rows;
    rows.Add();
    TUserRow* row = rows.Add();
    for (int i = 0; i < 3; ++i)
        row->UserCells()->Add();
    TUserCell* cell = row->UserCells()->GetItem(1);
    cell->SetItem(QStringLiteral("Text"));
    cell->SetFormel(QStringLiteral("=A1"));
    cell->SetCellType(uftCurrency);
    cell->SetColor(255);
    cell->SetBackColor(0);
    // The style set goes out as one number: bold and underline together give the 5 at the end of
    // the first expected text.
    cell->SetFontStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
    EXPECT_EQ(row->UserCells()->CopyCellToClipBoard(1),
              QStringLiteral("1\u00FD1\u00FDText\u00FD=A1\u00FD4\u00FD255\u00FD0\u00FD5\u00FA"));
    // An untouched cell still yields all eight values. Its text and formula are empty, which
    // leaves separators standing side by side, so a reader can rely on positions.
    EXPECT_EQ(row->UserCells()->CopyCellToClipBoard(0),
              QStringLiteral("0\u00FD1\u00FD\u00FD\u00FD1\u00FD1\u00FD1\u00FD0\u00FA"));
    // The row has three cells, so index 3 is the first one outside. It gives an empty string, not
    // a record of empty values and not an error.
    EXPECT_EQ(row->UserCells()->CopyCellToClipBoard(3), QString());
}

// SetPicture takes the picture over through a unique_ptr, so the chain of ownership runs from the
// cell list to the cell to the picture. The probe reports its own destruction through a flag.
TEST(UserFieldsClas, AFreedCellPictureGoesWithItsCell) {
    struct TProbe : TUserCellPicture {
        explicit TProbe(bool& Freed) : freed(Freed) {}
        ~TProbe() override { freed = true; }
        // A reference, because the flag has to be read after the probe is gone; it therefore lives
        // outside the block that destroys the cells.
        bool& freed;
    };
    bool freed = false;
    {
        TUserCells cells;
        cells.Add()->SetPicture(std::make_unique<TProbe>(freed));
    }
    EXPECT_TRUE(freed);
}

// Programs get their variables as globals: n a number, s a text, b a Boolean.
class UserFieldsScript : public TScriptTest {
protected:
    // The script runtime is shared by the whole test program, so each test starts by resetting its
    // run state and then adds its own globals and columns.
    UserFieldsScript() {
        ScriptRuntime().ResetRunState();
        // The names are registered in upper case although the programs write n, s and b. The tests
        // look the variables up under these upper-case names.
        for (const auto& [name, typ] : {std::pair{"N", vtZahl}, {"S", vtText}, {"B", vtBool}}) {
            auto variable = std::make_unique<TVariable>();
            variable->Typ = typ;
            ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(name), std::move(variable));
        }
        // The order fixes the column indices that the programs use: 0 text, 1 integer, 2 float, 3
        // currency, 4 Boolean. The default names run from Feld1 to Feld5, and 5 is the first index
        // outside the list.
        for (TUserColumnFieldType type : {uftString, uftInteger, uftFloat, uftCurrency, uftBoolean}) {
            TUserColumnField* field = fields.AddWithDefaults();
            field->SetUserColumnFieldType(type);
        }
    }
    // The globals live in the shared runtime and not in the fixture. Left in place, they would
    // still be there when the next test's constructor adds N, S and B again.
    ~UserFieldsScript() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    // Every call builds a fresh interpreter, so what one program leaves for the next is only what
    // sits in the columns, the row values and the globals. Run errors leave this method as
    // exceptions, and the unique_ptr still frees the interpreter.
    void run(const QString& Source) {
        std::unique_ptr<TInterPr> I = InterPrCreate(Source, nullptr);
        I->FOnIfFormPropertyExist = [&](PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists) {
            fields.InterPrIfPropertyExist(*P, AWC, Value, Exists);
        };
        I->FOnGetFormProperty = [&](PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R) {
            // The members of a single column are tried first, and the list's members only when
            // that reports no match. The callback reads the fixture's row pointer when it is
            // called, so a test may change it before run.
            fields.InterPrGetProperty(*P, R, Value, Exists, row);
            if (!Exists)
                fields.InterPrGetPropertyItems(*P, R, Value, Exists);
        };
        // A write is routed by the object's name: userfield goes to one column, anything else to
        // the list. The list path also serves statements that assign nothing, such as
        // userfields.add.
        I->FOnSetFormProperty = [&](PInterPr P, const QString& Wort, TAppContr&) {
            if (IsKeyword(Wort, TKeyword::kw_userfield))
                fields.InterPrSetPropertyEx(*P, -1, row);
            else
                fields.InterPrSetPropertyCollectionEx(*P);
            return true;
        };
        InterPrRun(*I);
    }
    // Name must be N, S or B in upper case, because the result of the search is dereferenced at
    // once.
    const TVariable& global(const char* Name) {
        return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name));
    }
    // Gives the text as it is stored, which can differ from what a program reads: a float is kept
    // with a decimal comma but read back as a number.
    QString stored(int Index) { return values.Items(Index)->ColumnValue(); }

    TUserColumnFields fields;
    TUserColumnValues values;
    // The host's current row; none while its grid has no row selected.
    TUserColumnValues* row = &values;
};

// The columns store the negative flags Disabled and NoSort, while programs see the positive
// enabled and wantsort, so both reading and writing turn the value round. The readonly member
// keeps its sense.
TEST_F(UserFieldsScript, EnabledIsTheOppositeOfDisabled) {
    run(QStringLiteral("userfield(0).enabled = false"));
    EXPECT_TRUE(fields.GetItem(0)->Disabled());
    run(QStringLiteral("b = userfield(0).enabled"));
    EXPECT_FALSE(global("B").Bool);
    run(QStringLiteral("userfield(1).wantsort = false\r\nuserfield(1).readonly = true"));
    EXPECT_TRUE(fields.GetItem(1)->NoSort());
    EXPECT_TRUE(fields.GetItem(1)->ReadOnly());
}

// Most programs write a member and read it back into a global in the same run. The columns are
// shared by all table rows, so a property set by one row stays set for the following ones.
TEST_F(UserFieldsScript, ColumnPropertiesAreWrittenAndReadBack) {
    const struct {
        const char* source;
        const char* variable;
        QVariant value;
    } rows[] = {
        {"userfield(1).name = 'Menge'\r\ns = userfield(1).name", "S", QStringLiteral("Menge")},
        {"userfield(1).description = 'Stück'\r\ns = userfield(1).description", "S", QStringLiteral("Stück")},
        {"userfield(2).displayformat = '0.00'\r\ns = userfield(2).displayformat", "S",
         QStringLiteral("0.00")},
        {"userfield(2).guid = 'ABC'\r\ns = userfield(2).guid", "S", QStringLiteral("ABC")},
        {"n = userfield(4).type", "N", 5.0},
        {"userfield(0).alignment = 1\r\nn = userfield(0).alignment", "N", 1.0},
        {"userfield(3).showinlist = false\r\nb = userfield(3).showinlist", "B", false},
        {"b = userfield(3).showinform", "B", true},
    };
    // The loop variable hides the fixture's row pointer only inside this function; run still uses
    // the member.
    for (const auto& row : rows) {
        // The sources are decoded as UTF-8 because one of them contains an umlaut.
        run(QString::fromUtf8(row.source));
        const TVariable& variable = global(row.variable);
        // The variable's type picks the kind of QVariant, so that it matches the expected one.
        // Numbers are doubles, which is why the table says 5.0 and not 5.
        const QVariant value = variable.Typ == vtZahl   ? QVariant(variable.Zahl)
                               : variable.Typ == vtBool ? QVariant(variable.Bool)
                                                        : QVariant(variable.Text);
        EXPECT_EQ(value, row.value) << row.source;
    }
}

TEST_F(UserFieldsScript, ValueFollowsTheColumnType) {
    // Columns: 0 text, 1 integer, 2 float, 3 currency, 4 Boolean; 5 a pick list.
    fields.AddWithDefaults()->SetUserColumnFieldType(uftCombo);
    // A value is converted to its column's type before it is stored as text: 12.6 is rounded to
    // 13, 2.50 loses its trailing zero, 3 gets two decimals as currency, and true becomes Ja.
    run(QStringLiteral("userfield(0).value = 'Befund'\r\n"
                       "userfield(1).value = 12.6\r\n"
                       "userfield(2).value = 2.50\r\n"
                       "userfield(3).value = 3\r\n"
                       "userfield(4).value = true"));
    EXPECT_EQ(stored(0), QStringLiteral("Befund"));
    EXPECT_EQ(stored(1), QStringLiteral("13"));
    EXPECT_EQ(stored(2), QStringLiteral("2,5"));
    EXPECT_EQ(stored(3), QStringLiteral("3,00"));
    EXPECT_EQ(stored(4), QStringLiteral("Ja"));

    // Reading starts from the stored text, so the integer column contributes 13 and not 12.6: 13 +
    // 2.5 + 3 = 18.5.
    run(QStringLiteral("n = userfield(1).value + userfield(2).value + userfield(3).value"));
    EXPECT_DOUBLE_EQ(global("N").Zahl, 18.5);
    run(QStringLiteral("b = userfield(4).value"));
    EXPECT_TRUE(global("B").Bool);
    run(QStringLiteral("s = userfield(0).value + userfield(1).asstring"));
    EXPECT_EQ(global("S").Text, QStringLiteral("Befund13"));

    // The typed members convert by their own name and not by the column's type. asinteger rounds
    // 7.4 to 7 even in the text column, and asdouble keeps all three decimals of 0.125.
    run(QStringLiteral("userfield(0).asinteger = 7.4\r\nuserfield(4).asboolean = false\r\n"
                       "userfield(2).asdouble = 0.125"));
    EXPECT_EQ(stored(0), QStringLiteral("7"));
    EXPECT_EQ(stored(4), QStringLiteral("Nein"));
    EXPECT_EQ(stored(2), QStringLiteral("0,125"));
    run(QStringLiteral("n = userfield(0).asinteger + userfield(2).asdouble"));
    EXPECT_DOUBLE_EQ(global("N").Zahl, 7.125);

    // A pick list column has no value member for programs, so the run stops with the same number
    // as for an unknown member, and the argument names the member in upper case.
    const EInterRun error = ErrorOf([&] { run(QStringLiteral("userfield(5).value = 'x'")); });
    EXPECT_EQ(error.Number(), 48);
    EXPECT_EQ(ArgsOf(error), QStringList{QStringLiteral("VALUE")});
    EXPECT_EQ(values.Count(), 5) << "nothing stored for the pick list";
}

// A missing row is not an error: programs run to their end, writes vanish, and reads give an empty
// text or 0 according to the column's type.
TEST_F(UserFieldsScript, WithoutARowValuesReadEmptyAndWritesAreDropped) {
    row = nullptr;
    run(QStringLiteral("userfield(0).value = 'x'\r\nuserfield(1).asinteger = 3\r\ns = userfield(0).value\r\n"
                       "n = userfield(1).value"));
    EXPECT_EQ(global("S").Text, QString());
    EXPECT_EQ(global("N").Zahl, 0);
    EXPECT_EQ(values.Count(), 0);
}

TEST_F(UserFieldsScript, TheListCountsAddsAndDeletes) {
    run(QStringLiteral("n = userfields.count"));
    EXPECT_EQ(global("N").Zahl, 5);
    // Used as an expression, add returns the index of the new column. Five columns exist, so the
    // result is 5 and the count becomes 6.
    run(QStringLiteral("n = userfields.add"));
    EXPECT_EQ(global("N").Zahl, 5);
    EXPECT_EQ(fields.GetItem(5)->Name(), QStringLiteral("Feld6"));
    // The same member as a statement of its own also adds a column, and the index is dropped.
    run(QStringLiteral("userfields.add"));
    EXPECT_EQ(fields.Count(), 7);

    QStringList events;
    fields.OnBeforeDelete = [&](TCustomUserColumnFields*, int Index) {
        events << QStringLiteral("before %1").arg(Index);
    };
    fields.OnAfterDelete = [&](TCustomUserColumnFields*) { events << QStringLiteral("after"); };
    // The event before the deletion carries the index, while the one after it carries none. The
    // later columns move up, so Feld2 is then found at index 0.
    run(QStringLiteral("userfields.delete(0)"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("before 0"), QStringLiteral("after")}));
    EXPECT_EQ(fields.Count(), 6);
    EXPECT_EQ(fields.GetItem(0)->Name(), QStringLiteral("Feld2"));
}

// An index outside the list gives 31 when reading and 12 when writing or deleting, with the index
// as argument. Unknown members give 48 with the upper-case name, and malformed paths give their
// own numbers without arguments.
TEST_F(UserFieldsScript, BadPathsAndIndicesStopTheRun) {
    bool deleted = false;
    fields.OnBeforeDelete = [&](TCustomUserColumnFields*, int) { deleted = true; };
    const struct {
        const char* source;
        int number;
        QStringList args;
    } rows[] = {
        {"s = userfield(5).name", 31, {QStringLiteral("5")}},
        {"s = userfield(-1).name", 31, {QStringLiteral("-1")}},
        {"userfield(5).name = 'x'", 12, {QStringLiteral("5")}},
        {"userfields.delete(5)", 12, {QStringLiteral("5")}},
        {"userfield(0).farbe = 1", 48, {QStringLiteral("FARBE")}},
        {"n = userfields.farbe", 48, {QStringLiteral("FARBE")}},
        {"userfields.farbe", 48, {QStringLiteral("FARBE")}},
        {"s = userfield.name", 77, {}},
        {"s = userfield(0) name", 10, {}},
        {"userfield 0", 36, {}},
    };
    for (const auto& row : rows) {
        const EInterRun error = ErrorOf([&] { run(QString::fromLatin1(row.source)); });
        EXPECT_EQ(error.Number(), row.number) << row.source;
        EXPECT_EQ(ArgsOf(error), row.args) << row.source;
        // All programs work on the same five columns, so these two checks after each one show that
        // a stopped run has changed nothing.
        EXPECT_EQ(fields.Count(), 5) << row.source;
        EXPECT_EQ(fields.GetItem(0)->Name(), QStringLiteral("Feld1")) << row.source;
    }
    // For delete(5) the index is checked before the event is raised, so a handler is not told of a
    // deletion that will not happen.
    EXPECT_FALSE(deleted);
}

// The object's name is passed separately, so the path begins right behind it. The test answers
// with the member's type: delete is a procedure, asdatetime is text, and value counts as text even
// for the Boolean column 4.
TEST_F(UserFieldsScript, TheExistenceTestTypesThePathAndReadsNothing) {
    const struct {
        const char* path;
        const char* object;
        TVariableTyp typ;
    } rows[] = {
        {".count", "USERFIELDS", vtZahl},        {".add", "USERFIELD", vtZahl},
        {".delete(1)", "USERFIELDS", vtProc},    {"(1).name", "USERFIELD", vtText},
        {"(1).asdatetime", "USERFIELD", vtText}, {"(2).asdouble", "USERFIELD", vtZahl},
        {"(2).type", "USERFIELD", vtZahl},       {"(3).wantsort", "USERFIELD", vtBool},
        {"(3).asboolean", "USERFIELD", vtBool},  {"(4).value", "USERFIELD", vtText},
    };
    for (const auto& row : rows) {
        std::unique_ptr<TInterPr> P = InterPrCreate(QString::fromLatin1(row.path), nullptr);
        TAppContr member;
        bool exists = false;
        fields.InterPrIfPropertyExist(*P, member, QString::fromLatin1(row.object), exists);
        EXPECT_TRUE(exists) << row.path;
        EXPECT_EQ(member.PropTyp, row.typ) << row.path;
        EXPECT_EQ(P->S, 1) << row.path;
    }
    std::unique_ptr<TInterPr> P = InterPrCreate(QStringLiteral("(0).name"), nullptr);
    TAppContr member;
    // Starts as true so that the check below proves the flag is actively cleared for an object
    // name that is not one of the two.
    bool exists = true;
    fields.InterPrIfPropertyExist(*P, member, QStringLiteral("STACK"), exists);
    EXPECT_FALSE(exists);
}

// An entry is the member's name, a bar and its type; members that need an index carry "(Index)"
// before the type. Both lists come from static methods and need no column.
TEST_F(UserFieldsScript, TheMemberListsNameEveryMember) {
    QStringList list;
    TUserColumnFields::GetPropertyList(list);
    EXPECT_EQ(list.size(), 13);
    EXPECT_EQ(list.first(), QStringLiteral("count|Integer"));
    EXPECT_TRUE(list.contains(QStringLiteral("delete|(Index) Procedure")));
    EXPECT_EQ(list.last(), QStringLiteral("wantsort|(Index) Boolean"));
    // This local list hides the fixture's row values of the same name.
    QStringList values;
    TUserColumnField::GetPropertyList(values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("value|Unknown"), QStringLiteral("asstring|String"),
                                   QStringLiteral("asinteger|Integer"), QStringLiteral("asdouble|Double"),
                                   QStringLiteral("asdatetime|String"), QStringLiteral("asboolean|Boolean"),
                                   QStringLiteral("displayformat|String")}));
}

} // namespace
