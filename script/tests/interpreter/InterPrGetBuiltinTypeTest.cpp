// The built-in table: every name with its result type, the host's place between the sections, the
// yes and no words; and the readers of object arguments.

#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "text/StringUtils.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Looks up built-in names with InterPrGetBuiltinType and checks the result type, then evaluates
// some of them. A lookup goes through a first section, then asks the host's form callback, then
// goes on to the later sections, so a form control can hide a later built-in but not an early one.
// The host answers by depositing a value in the interpreter's result cache, and the next
// evaluation takes it from there and clears the flag. The second fixture covers the readers of
// object arguments, which move the interpreter's position through the source, so their calls must
// follow the order of the text.
class BuiltinTable : public TScriptTest {};

struct TBuiltinTypeRow {
    // Written in lower case here and upper-cased by the test, because the lookup matches
    // upper-case words only.
    const char* Name;
    TFuncTyp Typ;
};

// The names in table order, section by section.
const TBuiltinTypeRow builtinTableBeforeHost[] = {
    {"abs", ftZahl},
    {"ceil", ftZahl},
    {"floor", ftZahl},
    {"frac", ftZahl},
    {"trunc", ftZahl},
    {"exp", ftZahl},
    {"int", ftZahl},
    {"intpower", ftZahl},
    {"ln", ftZahl},
    {"pi", ftZahl},
    {"power", ftZahl},
    {"sin", ftZahl},
    {"sqr", ftZahl},
    {"sqrt", ftZahl},
    {"arccos", ftZahl},
    {"arccosh", ftZahl},
    {"arcsin", ftZahl},
    {"arcsinh", ftZahl},
    {"arctan", ftZahl},
    {"arctan2", ftZahl},
    {"arctanh", ftZahl},
    {"cos", ftZahl},
    {"cosh", ftZahl},
    {"cotan", ftZahl},
    {"hypot", ftZahl},
    {"tan", ftZahl},
    {"tanh", ftZahl},
    {"sinh", ftZahl},
    {"radtograd", ftZahl},
    {"gradtorad", ftZahl},
    {"radtodeg", ftZahl},
    {"degtorad", ftZahl},
    {"radtocycle", ftZahl},
    {"cycletorad", ftZahl},
    {"logn", ftZahl},
    {"log2", ftZahl},
    {"log10", ftZahl},
    {"lnxp1", ftZahl},
    {"mod", ftZahl},
    {"ord", ftZahl},
    {"length", ftZahl},
    {"round", ftZahl},
    {"strtoint", ftZahl},
    {"strtofloat", ftZahl},
    {"tnl", ftZahl},
    {"tnr", ftZahl},
    {"hextoint", ftZahl},
    {"bintoint", ftZahl},
    {"base36tobase10", ftZahl},
    {"cursorx", ftZahl},
    {"cursory", ftZahl},
    {"yearnumber", ftZahl},
    {"datediff", ftZahl},
    {"daydiff", ftZahl},
    {"monthdaynumber", ftZahl},
    {"yeardaynumber", ftZahl},
    {"monthdiff", ftZahl},
    {"yeardiff", ftZahl},
    {"monthnumber", ftZahl},
    {"monthdays", ftZahl},
    {"weeknumber", ftZahl},
    {"weekdaynumber", ftZahl},
    {"quarter", ftZahl},
    {"hour", ftZahl},
    {"minit", ftZahl},
    {"second", ftZahl},
    {"random", ftZahl},
    {"messagedlg", ftZahl},
    {"messagedlgex", ftZahl},
    {"sendmessage", ftZahl},
    {"postmessage", ftZahl},
    {"getmessage", ftZahl},
    {"shellexecute", ftZahl},
    {"createprocess", ftZahl},
    {"min", ftZahl},
    {"max", ftZahl},
    {"gettickcount", ftZahl},
    {"createpen", ftZahl},
    {"createbrush", ftZahl},
    {"createfont", ftZahl},
    {"selectobject", ftZahl},
    {"getdc", ftZahl},
    {"releasedc", ftZahl},
    {"rgb", ftZahl},
    {"red", ftZahl},
    {"blue", ftZahl},
    {"green", ftZahl},
    {"yellow", ftZahl},
    {"fuchsia", ftZahl},
    {"gray", ftZahl},
    {"silver", ftZahl},
    {"aqua", ftZahl},
    {"white", ftZahl},
    {"black", ftZahl},
    {"btnface", ftZahl},
    {"addcolor", ftZahl},
    {"sqlcommand", ftZahl},
    {"adosqlcommand", ftZahl},
    {"registryreadnumber", ftZahl},
    {"getfilesize", ftZahl},
    {"printerxzoom", ftZahl},
    {"printeryzoom", ftZahl},
    {"printerstretch", ftZahl},
    {"pos", ftZahl},
    {"showmodal", ftZahl},
    {"mryes", ftZahl},
    {"mrok", ftZahl},
    {"mrabort", ftZahl},
    {"mrretry", ftZahl},
    {"mrignore", ftZahl},
    {"mrall", ftZahl},
    {"mrno", ftZahl},
    {"mrcancel", ftZahl},
    {"mrnone", ftZahl},
    {"monthsbetween", ftZahl},
    {"weeksbetween", ftZahl},
    {"minutesbetween", ftZahl},
    {"datetofloat", ftZahl},
    {"timetofloat", ftZahl},
    {"datetimetofloat", ftZahl},
    {"texttoshortcut", ftZahl},
    {"inttohex", ftText},
    {"inttobin", ftText},
    {"bintohex", ftText},
    {"hextobin", ftText},
    {"inttobase36", ftText},
    {"cr", ftText},
    {"chr", ftText},
    {"inttostr", ftText},
    {"lnt", ftText},
    {"numbertowords", ftText},
    {"floattostr", ftText},
    {"rnt", ftText},
    {"currencytostr", ftText},
    {"cts", ftText},
    {"onlynummerics", ftText},
    {"boolstr", ftText},
    {"date", ftText},
    {"longdate", ftText},
    {"datetime", ftText},
    {"formatdatetime", ftText},
    {"shorttime", ftText},
    {"now", ftText},
    {"adddate", ftText},
    {"adddays", ftText},
    {"bom", ftText},
    {"eom", ftText},
    {"boq", ftText},
    {"eoq", ftText},
    {"bow", ftText},
    {"eow", ftText},
    {"boy", ftText},
    {"eoy", ftText},
    {"encodedate", ftText},
    {"encodetime", ftText},
    {"monthname", ftText},
    {"shortmonthname", ftText},
    {"weekdayname", ftText},
    {"time", ftText},
    {"addtime", ftText},
    {"addweek", ftText},
    {"addmonth", ftText},
    {"addyear", ftText},
    {"addhour", ftText},
    {"addminute", ftText},
    {"addsecond", ftText},
    {"timediff", ftText},
    {"floattodate", ftText},
    {"floattotime", ftText},
    {"floattodatetime", ftText},
    {"uppercase", ftText},
    {"utrim", ftText},
    {"lowercase", ftText},
    {"trim", ftText},
    {"fillleft", ftText},
    {"fillright", ftText},
    {"wraptext", ftText},
    {"copy", ftText},
    {"copystring", ftText},
    {"stringreplace", ftText},
    {"insert", ftText},
    {"insertstring", ftText},
    {"delete", ftText},
    {"deletestring", ftText},
    {"deletelastcr", ftText},
    {"deletelastchar", ftText},
    {"extractfilename", ftText},
    {"extractfilenameex", ftText},
    {"extractfilepath", ftText},
    {"extractfileext", ftText},
    {"selectdirectory", ftText},
    {"getclipboardtext", ftText},
    {"loadtextfromfile", ftText},
    {"randomtext", ftText},
    {"registryreadstring", ftText},
    {"getfiledate", ftText},
    {"openfiledialog", ftText},
    {"savefiledialog", ftText},
    {"applicationpath", ftText},
    {"inputquery", ftText},
    {"isopenform", ftBool},
};
// The host is asked before these names are tried. With a form control called Token, "token" is
// therefore the number from the control and not the text built-in.
const TBuiltinTypeRow builtinTableAfterHost[] = {
    {"tokencount", ftZahl},
    {"token", ftText},
    {"false", ftBool},
    {"true", ftBool},
    {"odd", ftBool},
    {"debug", ftBool},
    {"not", ftBool},
    {"sametext", ftBool},
    {"ansisametext", ftBool},
    {"findstring", ftBool},
    {"deleteobject", ftBool},
    {"savetexttofile", ftBool},
    {"str2file", ftBool},
    {"fileexists", ftBool},
    {"directoryexists", ftBool},
    {"copyfile", ftBool},
    {"renamefile", ftBool},
    {"deletefile", ftBool},
    {"movefile", ftBool},
    {"setfiledate", ftBool},
    {"copydirectory", ftBool},
    {"renamedirectory", ftBool},
    {"deletedirectory", ftBool},
    {"movedirectory", ftBool},
    {"isdate", ftBool},
    {"isfeiertag", ftBool},
    {"isholiday", ftBool},
    {"registryopen", ftBool},
    {"registryclose", ftBool},
    {"registryreadboolean", ftBool},
    {"printing", ftBool},
    {"isrunningprocess", ftBool},
    {"loadmodal", ftBool},
};
// These too come after the host: looking up LREGRESSION asks it first, and the table answers only
// once the host has declined.
const TBuiltinTypeRow builtinTableLast[] = {
    {"lregression", ftZahl},
    {"currencydecimals", ftZahl},
    {"currencyformat", ftZahl},
    {"negcurrformat", ftZahl},
    {"majoritystring", ftText},
    {"cryptstring", ftText},
    {"uncryptstring", ftText},
    {"stringtobase64", ftText},
    {"base64tostring", ftText},
    {"shortcuttotext", ftText},
    {"stripfilename", ftText},
    {"decimalseparator", ftText},
    {"thousandseparator", ftText},
    {"currencystring", ftText},
    {"timeseparator", ftText},
    {"dateseparator", ftText},
    {"shortdateformat", ftText},
    {"longdateformat", ftText},
    {"shorttimeformat", ftText},
    {"longtimeformat", ftText},
    {"timeamstring", ftText},
    {"timepmstring", ftText},
    {"shortmonthnames", ftText},
    {"longmonthnames", ftText},
    {"shortdaynames", ftText},
    {"longdaynames", ftText},
    {"windowstate", ftText},
    {"exceptionmessage", ftText},
    {"exist", ftBool},
    {"cryptfile", ftBool},
    {"uncryptfile", ftBool},
    {"zipfolder", ftBool},
    {"zipfiles", ftBool},
    {"unzip", ftBool},
};

TEST_F(BuiltinTable, EveryNameHasItsResultType) {
    auto I = InterPrCreate(QString(), nullptr);
    int count = 0;
    // The three arrays differ in length and so in type; as spans they fit into one list.
    for (const auto& section : {std::span<const TBuiltinTypeRow>(builtinTableBeforeHost),
                                std::span<const TBuiltinTypeRow>(builtinTableAfterHost),
                                std::span<const TBuiltinTypeRow>(builtinTableLast)}) {
        for (const TBuiltinTypeRow& row : section) {
            SCOPED_TRACE(row.Name);
            EXPECT_EQ(InterPrGetBuiltinType(*I, QString::fromLatin1(row.Name).toUpper()), row.Typ);
            ++count;
        }
    }
    // With the yes and no words, 270 names.
    EXPECT_EQ(count + 2, 270);
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("JA")), ftBool);
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("NEIN")), ftBool);
    // The match is exact: "abs" and "Ja" fail on their case and "ABSX" on its extra letter. COUNT
    // and IF are words that the table doesn't hold.
    for (const char* word : {"", "abs", "ABSX", "COUNT", "IF", "Ja"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(InterPrGetBuiltinType(*I, QString::fromLatin1(word)), ftNone);
    }
}

TEST_F(BuiltinTable, TranslatedYesAndNoWordsAreComparedAsTheyStand) {
    auto I = InterPrCreate(QString(), nullptr);
    // The two words are global. They are saved here and put back at the end by hand, so nothing in
    // between may leave the test early; EXPECT carries on after a failure, where ASSERT would
    // return.
    const QString yes = JaUpperWord;
    const QString no = NeinUpperWord;
    // "Oui" is stored in mixed case on purpose: neither side is converted, so the upper-cased OUI
    // finds no match, while NON does.
    JaUpperWord = QStringLiteral("Oui");
    NeinUpperWord = QStringLiteral("NON");
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("OUI")), ftNone) << "the source word is upper-cased";
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("NON")), ftBool);
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("JA")), ftNone);
    JaUpperWord = yes;
    NeinUpperWord = no;
}

// A form with controls named Token and Copy whose values the host deposits as numbers.
void builtinTableFormHost(TInterPr& I, QStringList& Asked) {
    // The callback keeps a reference to Asked, so the list must live as long as the interpreter
    // may call it.
    I.FOnGetFormProperty = [&Asked](PInterPr InterPr, const QString& Value, bool& Exists, TFuncTyp& R) {
        Asked.append(Value);
        Exists = Value == u"TOKEN" || Value == u"COPY";
        // Depositing the value also sets R, which is how the lookup learns that the control is a
        // number. For other names R stays as it came and Exists is false.
        if (Exists)
            InterPrSetIntResult(*InterPr, 42, R);
    };
}

// The steps build on each other: the lookups leave a value in the cache, which has to be dropped
// before the expression is evaluated.
TEST_F(BuiltinTable, TheHostHidesTheLaterSectionsButNotTheFirst) {
    auto I = InterPrCreate(QStringLiteral("token + 1"), nullptr);
    QStringList asked;
    builtinTableFormHost(*I, asked);
    // The host would claim COPY as well, so the empty list proves that it was never asked.
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("COPY")), ftText);
    EXPECT_TRUE(asked.isEmpty()) << "the first section answers before the host is asked";
    // TOKEN is ftText in the table; ftZahl can only come from the host. LREGRESSION is declined by
    // the host and gets its type from the last section.
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("TOKEN")), ftZahl);
    EXPECT_EQ(InterPrGetBuiltinType(*I, QStringLiteral("LREGRESSION")), ftZahl);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("TOKEN"), QStringLiteral("LREGRESSION")}));

    // The deposited value answers the expression, its flag goes.
    I->IntCacheFlag = false;
    // 42 from the control plus 1. A pending value that was not cleared could be taken for a later
    // built-in, hence the check of the flag below.
    EXPECT_EQ(InterPrEvalNumber(*I, false), 43);
    EXPECT_FALSE(I->IntCacheFlag);
}

// InterPrEvalString accepts only built-ins that give text. ABS exists but gives a number, so it is
// reported by name, in upper case, like a word nobody knows.
TEST_F(BuiltinTable, ANumberBuiltinInATextIsAnUnknownWord) {
    auto I = InterPrCreate(QStringLiteral("abs(1)"), nullptr);
    QString text;
    try {
        InterPrEvalString(*I, false, false, text);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 71);
        EXPECT_EQ(ArgsOf(e), QStringList{QStringLiteral("ABS")});
    }
}

TEST_F(BuiltinTable, ExpressionsAndConditionsUseTheBuiltins) {
    const struct {
        const char* Source;
        double Value;
    } numbers[] = {
        {"abs(-3) + 1", 4},
        {"length('abc' + 'de') * 2", 10},
        {"mod(7, 4) + round(2.5)", 5},
        {"max(1, min(5, 3))", 3},
    };
    for (const auto& row : numbers) {
        SCOPED_TRACE(row.Source);
        auto I = InterPrCreate(QString::fromUtf8(row.Source), nullptr);
        EXPECT_EQ(InterPrEvalNumber(*I, false), row.Value);
        // The position one past the end shows that the closing parenthesis and everything behind
        // the call were read.
        EXPECT_EQ(I->S, int(qstrlen(row.Source)) + 1);
    }
    // The parts are x, then b as the second letter of abc, then CR LF for cr, then 7. A text
    // expression may mix literals and built-ins freely.
    auto text = InterPrCreate(QStringLiteral("'x' + copy('abc', 2, 1) + cr + inttostr(7)"), nullptr);
    QString value;
    InterPrEvalString(*text, false, false, value);
    EXPECT_EQ(value, QStringLiteral("xb\r\n7"));

    const struct {
        const char* Source;
        bool Value;
    } conditions[] = {
        {"length('abc') > 2", true},
        {"copy('abc', 1, 1) = 'a'", true},
        {"pos('z', 'abc') <> 0", false},
    };
    for (const auto& row : conditions) {
        SCOPED_TRACE(row.Source);
        auto I = InterPrCreate(QString::fromUtf8(row.Source), nullptr);
        EXPECT_EQ(InterPrEvalComparison(*I), row.Value);
    }
}

// A set cache flag wins over the name asked for: the value is handed out, the flag is cleared and
// the arguments stay unread, so S remains at 1 throughout.
TEST_F(BuiltinTable, PendingResultsAnswerAnyNameAndReadNothing) {
    auto I = InterPrCreate(QStringLiteral("(1, 2)"), nullptr);
    I->IntCacheFlag = true;
    I->IntCache = 7;
    // ABS of the source's first argument would be 1; the 7 can only come from the cache.
    EXPECT_EQ(InterPrEvalNumberBuiltin(*I, QStringLiteral("ABS")), 7);
    EXPECT_FALSE(I->IntCacheFlag);
    // Numbers have two caches, one for whole and one for floating values, each with its own flag.
    I->DoubleCacheFlag = true;
    I->DoubleCache = 2.5;
    EXPECT_EQ(InterPrEvalNumberBuiltin(*I, QStringLiteral("SQLCOMMAND")), 2.5);
    I->StrCacheFlag = true;
    I->StrCache = QStringLiteral("Wert");
    QString text;
    InterPrEvalTextBuiltin(*I, QStringLiteral("COPY"), text);
    EXPECT_EQ(text, QStringLiteral("Wert"));
    EXPECT_FALSE(I->StrCacheFlag);
    EXPECT_EQ(I->S, 1);

    // The rows that compute nothing read nothing either.
    EXPECT_EQ(InterPrEvalNumberBuiltin(*I, QStringLiteral("SQLCOMMAND")), 0);
    EXPECT_EQ(InterPrEvalNumberBuiltin(*I, QStringLiteral("ADOSQLCOMMAND")), 0);
    InterPrEvalTextBuiltin(*I, QStringLiteral("WINDOWSTATE"), text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(I->S, 1);
}

class ObjectArguments : public TScriptTest {
protected:
    // Gives an interpreter with an object variable that has no object assigned and a text
    // variable, so that readers can be tried on the right and on the wrong kind. The caller owns
    // the interpreter, and the variables belong to its list.
    std::unique_ptr<TInterPr> withVariables(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        TVariable* list =
            InterPrNewVariable(*I, I->VariablenListe, QStringLiteral("LISTE"), QStringLiteral("Liste"));
        list->Typ = vtObject;
        InterPrNewVariable(*I, I->VariablenListe, QStringLiteral("S"), QStringLiteral("s"))->Typ = vtText;
        return I;
    }
};

TEST_F(ObjectArguments, AnObjectParameterIsAVariableOrNothing) {
    // The word behind the parenthesis names no variable and is there for the error at the end.
    auto I = withVariables(QStringLiteral("Liste, nothing, NOTHING) fehlt"));
    auto frame = std::make_unique<TCallFrame>();
    // The local has the same name as the global from withVariables, so only the returned pointer
    // can tell which of the two was found.
    TVariable* local =
        InterPrNewVariable(*I, frame->Locals, QStringLiteral("LISTE"), QStringLiteral("Liste"));
    // The frame changes owner, but the object itself doesn't move in memory, so local stays valid.
    I->StackListe.push_back(std::move(frame));
    EXPECT_EQ(InterPrReadObjectParam(*I), local) << "the locals of the running calls come first";
    // The object reader stops behind the name; the separator has to be taken before the next read,
    // or that read would start at the comma.
    InterPrExpectComma(*I);
    EXPECT_EQ(InterPrReadObjectParam(*I), nullptr);
    InterPrExpectComma(*I);
    EXPECT_EQ(InterPrReadObjectParam(*I), nullptr);
    InterPrExpectCloseParen(*I);
    try {
        // An unknown name is error 6. Only the word nothing, in any case, may stand for no object.
        InterPrReadObjectParam(*I);
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}

// A name without a size means 16, and otherwise the size is read from the name, so "128X128" asks
// for 128. Case doesn't matter, and a member written behind the name, as in the Irgendwas row,
// changes nothing.
TEST_F(ObjectArguments, ApplicationImageListsAreKnownByName) {
    const struct {
        const char* Source;
        // Tells the reader which form to expect: "= name" when true, "(name)" when false.
        bool Assignment;
        const char* Call;
    } rows[] = {
        {"(Programmbilderliste)", false, "ApplicationImageList(16)"},
        {"(PROGRAMMBILDERLISTE128X128)", false, "ApplicationImageList(128)"},
        {"= Application.ImageList", true, "ApplicationImageList(16)"},
        {"= application.imagelist16x16", true, "ApplicationImageList(16)"},
        {"= Application.ImageList48x48", true, "ApplicationImageList(48)"},
        {"= Programmbilderliste64x64.Irgendwas", true, "ApplicationImageList(64)"},
        {"(Nothing)", false, nullptr},
        {"= nothing", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        // The host is shared by the rows, so the calls of the row before must go first.
        host->Calls.clear();
        auto I = withVariables(QString::fromLatin1(row.Source));
        // The result is null for known lists and for nothing alike, because the test host supplies
        // no real list. Only the recorded call tells the two apart.
        EXPECT_EQ(InterPrReadImageListParam(*I, row.Assignment, true, true, false), nullptr);
        EXPECT_EQ(host->Calls, row.Call ? QStringList{QString::fromLatin1(row.Call)} : QStringList());
    }
}

// Error 6 covers an unknown name, a text variable, an object variable without an image list and
// another member of Application. The last three rows break the form instead: 77 is the absent
// opening parenthesis, 80 the closing one and 78 the equals sign.
TEST_F(ObjectArguments, AnyOtherNameIsNoImageList) {
    const struct {
        const char* Source;
        int Error;
    } rows[] = {
        {"(Unbekannt)", 6}, {"(s)", 6},     {"(Liste)", 6}, {"= Application.Icon", 6},
        {"Liste)", 77},     {"(Liste", 80}, {"Liste", 78},
    };
    // "(Liste)" gives 6 but "(Liste" gives 80, so the closing parenthesis is checked before the
    // variable is judged.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = withVariables(QString::fromLatin1(row.Source));
        // A leading equals sign marks the assignment form. The row for error 78 lacks just that
        // sign, so it has to be recognised by its number.
        const bool assignment = row.Source[0] == '=' || row.Error == 78;
        try {
            InterPrReadImageListParam(*I, assignment, true, true, false);
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), row.Error);
        }
    }
}

} // namespace
