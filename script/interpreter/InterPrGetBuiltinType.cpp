/*
 * Works out which TFuncTyp a word of a script yields when it names a built-in, and gives ftNone
 * when nothing claims it. Three constant tables pair keywords with types, and a lookup array
 * indexed by keyword is filled from them once and then shared by later calls. The tables differ in
 * rank, not in kind: the host callback, the yes and no words and the system values are asked
 * between them. InterPrGetBuiltinType walks these sources in a fixed order and the first one that
 * answers decides, so the order of its steps is the rule for which meaning of a name hides
 * another.
 */
#include "interpreter/InterPrBuiltins.h"

#include "interpreter/Keywords.h"
#include "text/StringUtils.h"

#include <array>
#include <cstdint>

namespace korvanta {

namespace {

// One line of the three tables below. The place of a row inside its table has no effect on the
// result, because the rows are spread into an array by keyword. The table it stands in does
// matter: moving a row from interPrBuiltinsBeforeHost to interPrBuiltinsAfterHost lets the host
// give that name another meaning.
struct TInterPrBuiltinRow {
    // Serves as the index into the lookup array, so its numeric value must lie from 0 to
    // KeywordCount - 1.
    TKeyword Keyword;
    // The answer for the keyword once its section has its turn. It is returned as it stands,
    // whatever arguments the script passes, since the lookup sees only the name.
    TFuncTyp Typ;
};

// The names before the host is asked: a form member never hides these.
constexpr TInterPrBuiltinRow interPrBuiltinsBeforeHost[] = {{TKeyword::kw_abs, ftZahl},
                                                            {TKeyword::kw_ceil, ftZahl},
                                                            {TKeyword::kw_floor, ftZahl},
                                                            {TKeyword::kw_frac, ftZahl},
                                                            {TKeyword::kw_trunc, ftZahl},
                                                            {TKeyword::kw_exp, ftZahl},
                                                            {TKeyword::kw_int, ftZahl},
                                                            {TKeyword::kw_intpower, ftZahl},
                                                            {TKeyword::kw_ln, ftZahl},
                                                            {TKeyword::kw_pi, ftZahl},
                                                            {TKeyword::kw_power, ftZahl},
                                                            {TKeyword::kw_sin, ftZahl},
                                                            {TKeyword::kw_sqr, ftZahl},
                                                            {TKeyword::kw_sqrt, ftZahl},
                                                            {TKeyword::kw_arccos, ftZahl},
                                                            {TKeyword::kw_arccosh, ftZahl},
                                                            {TKeyword::kw_arcsin, ftZahl},
                                                            {TKeyword::kw_arcsinh, ftZahl},
                                                            {TKeyword::kw_arctan, ftZahl},
                                                            {TKeyword::kw_arctan2, ftZahl},
                                                            {TKeyword::kw_arctanh, ftZahl},
                                                            {TKeyword::kw_cos, ftZahl},
                                                            {TKeyword::kw_cosh, ftZahl},
                                                            {TKeyword::kw_cotan, ftZahl},
                                                            {TKeyword::kw_hypot, ftZahl},
                                                            {TKeyword::kw_tan, ftZahl},
                                                            {TKeyword::kw_tanh, ftZahl},
                                                            {TKeyword::kw_sinh, ftZahl},
                                                            {TKeyword::kw_radtograd, ftZahl},
                                                            {TKeyword::kw_gradtorad, ftZahl},
                                                            {TKeyword::kw_radtodeg, ftZahl},
                                                            {TKeyword::kw_degtorad, ftZahl},
                                                            {TKeyword::kw_radtocycle, ftZahl},
                                                            {TKeyword::kw_cycletorad, ftZahl},
                                                            {TKeyword::kw_logn, ftZahl},
                                                            {TKeyword::kw_log2, ftZahl},
                                                            {TKeyword::kw_log10, ftZahl},
                                                            {TKeyword::kw_lnxp1, ftZahl},
                                                            {TKeyword::kw_mod, ftZahl},
                                                            {TKeyword::kw_ord, ftZahl},
                                                            {TKeyword::kw_length, ftZahl},
                                                            {TKeyword::kw_round, ftZahl},
                                                            {TKeyword::kw_strtoint, ftZahl},
                                                            {TKeyword::kw_strtofloat, ftZahl},
                                                            {TKeyword::kw_tnl, ftZahl},
                                                            {TKeyword::kw_tnr, ftZahl},
                                                            {TKeyword::kw_hextoint, ftZahl},
                                                            {TKeyword::kw_bintoint, ftZahl},
                                                            {TKeyword::kw_base36tobase10, ftZahl},
                                                            {TKeyword::kw_cursorx, ftZahl},
                                                            {TKeyword::kw_cursory, ftZahl},
                                                            {TKeyword::kw_yearnumber, ftZahl},
                                                            {TKeyword::kw_datediff, ftZahl},
                                                            {TKeyword::kw_daydiff, ftZahl},
                                                            {TKeyword::kw_monthdaynumber, ftZahl},
                                                            {TKeyword::kw_yeardaynumber, ftZahl},
                                                            {TKeyword::kw_monthdiff, ftZahl},
                                                            {TKeyword::kw_yeardiff, ftZahl},
                                                            {TKeyword::kw_monthnumber, ftZahl},
                                                            {TKeyword::kw_monthdays, ftZahl},
                                                            {TKeyword::kw_weeknumber, ftZahl},
                                                            {TKeyword::kw_weekdaynumber, ftZahl},
                                                            {TKeyword::kw_quarter, ftZahl},
                                                            {TKeyword::kw_hour, ftZahl},
                                                            {TKeyword::kw_minit, ftZahl},
                                                            {TKeyword::kw_second, ftZahl},
                                                            {TKeyword::kw_random, ftZahl},
                                                            {TKeyword::kw_messagedlg, ftZahl},
                                                            {TKeyword::kw_messagedlgex, ftZahl},
                                                            {TKeyword::kw_sendmessage, ftZahl},
                                                            {TKeyword::kw_postmessage, ftZahl},
                                                            {TKeyword::kw_getmessage, ftZahl},
                                                            {TKeyword::kw_shellexecute, ftZahl},
                                                            {TKeyword::kw_createprocess, ftZahl},
                                                            {TKeyword::kw_min, ftZahl},
                                                            {TKeyword::kw_max, ftZahl},
                                                            {TKeyword::kw_gettickcount, ftZahl},
                                                            {TKeyword::kw_createpen, ftZahl},
                                                            {TKeyword::kw_createbrush, ftZahl},
                                                            {TKeyword::kw_createfont, ftZahl},
                                                            {TKeyword::kw_selectobject, ftZahl},
                                                            {TKeyword::kw_getdc, ftZahl},
                                                            {TKeyword::kw_releasedc, ftZahl},
                                                            {TKeyword::kw_rgb, ftZahl},
                                                            {TKeyword::kw_red, ftZahl},
                                                            {TKeyword::kw_blue, ftZahl},
                                                            {TKeyword::kw_green, ftZahl},
                                                            {TKeyword::kw_yellow, ftZahl},
                                                            {TKeyword::kw_fuchsia, ftZahl},
                                                            {TKeyword::kw_gray, ftZahl},
                                                            {TKeyword::kw_silver, ftZahl},
                                                            {TKeyword::kw_aqua, ftZahl},
                                                            {TKeyword::kw_white, ftZahl},
                                                            {TKeyword::kw_black, ftZahl},
                                                            {TKeyword::kw_btnface, ftZahl},
                                                            {TKeyword::kw_addcolor, ftZahl},
                                                            {TKeyword::kw_sqlcommand, ftZahl},
                                                            {TKeyword::kw_adosqlcommand, ftZahl},
                                                            {TKeyword::kw_registryreadnumber, ftZahl},
                                                            {TKeyword::kw_getfilesize, ftZahl},
                                                            {TKeyword::kw_printerxzoom, ftZahl},
                                                            {TKeyword::kw_printeryzoom, ftZahl},
                                                            {TKeyword::kw_printerstretch, ftZahl},
                                                            {TKeyword::kw_pos, ftZahl},
                                                            {TKeyword::kw_showmodal, ftZahl},
                                                            {TKeyword::kw_mryes, ftZahl},
                                                            {TKeyword::kw_mrok, ftZahl},
                                                            {TKeyword::kw_mrabort, ftZahl},
                                                            {TKeyword::kw_mrretry, ftZahl},
                                                            {TKeyword::kw_mrignore, ftZahl},
                                                            {TKeyword::kw_mrall, ftZahl},
                                                            {TKeyword::kw_mrno, ftZahl},
                                                            {TKeyword::kw_mrcancel, ftZahl},
                                                            {TKeyword::kw_mrnone, ftZahl},
                                                            {TKeyword::kw_monthsbetween, ftZahl},
                                                            {TKeyword::kw_weeksbetween, ftZahl},
                                                            {TKeyword::kw_minutesbetween, ftZahl},
                                                            {TKeyword::kw_datetofloat, ftZahl},
                                                            {TKeyword::kw_timetofloat, ftZahl},
                                                            {TKeyword::kw_datetimetofloat, ftZahl},
                                                            {TKeyword::kw_texttoshortcut, ftZahl},
                                                            {TKeyword::kw_inttohex, ftText},
                                                            {TKeyword::kw_inttobin, ftText},
                                                            {TKeyword::kw_bintohex, ftText},
                                                            {TKeyword::kw_hextobin, ftText},
                                                            {TKeyword::kw_inttobase36, ftText},
                                                            {TKeyword::kw_cr, ftText},
                                                            {TKeyword::kw_chr, ftText},
                                                            {TKeyword::kw_inttostr, ftText},
                                                            {TKeyword::kw_lnt, ftText},
                                                            {TKeyword::kw_numbertowords, ftText},
                                                            {TKeyword::kw_floattostr, ftText},
                                                            {TKeyword::kw_rnt, ftText},
                                                            {TKeyword::kw_currencytostr, ftText},
                                                            {TKeyword::kw_cts, ftText},
                                                            {TKeyword::kw_onlynummerics, ftText},
                                                            {TKeyword::kw_boolstr, ftText},
                                                            {TKeyword::kw_date, ftText},
                                                            {TKeyword::kw_longdate, ftText},
                                                            {TKeyword::kw_datetime, ftText},
                                                            {TKeyword::kw_formatdatetime, ftText},
                                                            {TKeyword::kw_shorttime, ftText},
                                                            {TKeyword::kw_now, ftText},
                                                            {TKeyword::kw_adddate, ftText},
                                                            {TKeyword::kw_adddays, ftText},
                                                            {TKeyword::kw_bom, ftText},
                                                            {TKeyword::kw_eom, ftText},
                                                            {TKeyword::kw_boq, ftText},
                                                            {TKeyword::kw_eoq, ftText},
                                                            {TKeyword::kw_bow, ftText},
                                                            {TKeyword::kw_eow, ftText},
                                                            {TKeyword::kw_boy, ftText},
                                                            {TKeyword::kw_eoy, ftText},
                                                            {TKeyword::kw_encodedate, ftText},
                                                            {TKeyword::kw_encodetime, ftText},
                                                            {TKeyword::kw_monthname, ftText},
                                                            {TKeyword::kw_shortmonthname, ftText},
                                                            {TKeyword::kw_weekdayname, ftText},
                                                            {TKeyword::kw_time, ftText},
                                                            {TKeyword::kw_addtime, ftText},
                                                            {TKeyword::kw_addweek, ftText},
                                                            {TKeyword::kw_addmonth, ftText},
                                                            {TKeyword::kw_addyear, ftText},
                                                            {TKeyword::kw_addhour, ftText},
                                                            {TKeyword::kw_addminute, ftText},
                                                            {TKeyword::kw_addsecond, ftText},
                                                            {TKeyword::kw_timediff, ftText},
                                                            {TKeyword::kw_floattodate, ftText},
                                                            {TKeyword::kw_floattotime, ftText},
                                                            {TKeyword::kw_floattodatetime, ftText},
                                                            {TKeyword::kw_uppercase, ftText},
                                                            {TKeyword::kw_utrim, ftText},
                                                            {TKeyword::kw_lowercase, ftText},
                                                            {TKeyword::kw_trim, ftText},
                                                            {TKeyword::kw_fillleft, ftText},
                                                            {TKeyword::kw_fillright, ftText},
                                                            {TKeyword::kw_wraptext, ftText},
                                                            {TKeyword::kw_copy, ftText},
                                                            {TKeyword::kw_copystring, ftText},
                                                            {TKeyword::kw_stringreplace, ftText},
                                                            {TKeyword::kw_insert, ftText},
                                                            {TKeyword::kw_insertstring, ftText},
                                                            {TKeyword::kw_delete, ftText},
                                                            {TKeyword::kw_deletestring, ftText},
                                                            {TKeyword::kw_deletelastcr, ftText},
                                                            {TKeyword::kw_deletelastchar, ftText},
                                                            {TKeyword::kw_extractfilename, ftText},
                                                            {TKeyword::kw_extractfilenameex, ftText},
                                                            {TKeyword::kw_extractfilepath, ftText},
                                                            {TKeyword::kw_extractfileext, ftText},
                                                            {TKeyword::kw_selectdirectory, ftText},
                                                            {TKeyword::kw_getclipboardtext, ftText},
                                                            {TKeyword::kw_loadtextfromfile, ftText},
                                                            {TKeyword::kw_randomtext, ftText},
                                                            {TKeyword::kw_registryreadstring, ftText},
                                                            {TKeyword::kw_getfiledate, ftText},
                                                            {TKeyword::kw_openfiledialog, ftText},
                                                            {TKeyword::kw_savefiledialog, ftText},
                                                            {TKeyword::kw_applicationpath, ftText},
                                                            {TKeyword::kw_inputquery, ftText},
                                                            {TKeyword::kw_isopenform, ftBool}};

// The names after the host and before the screen and folder values; the yes and no words of the
// language (JaUpperWord, NeinUpperWord) are Boolean built-ins of this section as well.
constexpr TInterPrBuiltinRow interPrBuiltinsAfterHost[] = {{TKeyword::kw_tokencount, ftZahl},
                                                           {TKeyword::kw_token, ftText},
                                                           {TKeyword::kw_false, ftBool},
                                                           {TKeyword::kw_true, ftBool},
                                                           {TKeyword::kw_odd, ftBool},
                                                           {TKeyword::kw_debug, ftBool},
                                                           {TKeyword::kw_not, ftBool},
                                                           {TKeyword::kw_sametext, ftBool},
                                                           {TKeyword::kw_ansisametext, ftBool},
                                                           {TKeyword::kw_findstring, ftBool},
                                                           {TKeyword::kw_deleteobject, ftBool},
                                                           {TKeyword::kw_savetexttofile, ftBool},
                                                           {TKeyword::kw_str2file, ftBool},
                                                           {TKeyword::kw_fileexists, ftBool},
                                                           {TKeyword::kw_directoryexists, ftBool},
                                                           {TKeyword::kw_copyfile, ftBool},
                                                           {TKeyword::kw_renamefile, ftBool},
                                                           {TKeyword::kw_deletefile, ftBool},
                                                           {TKeyword::kw_movefile, ftBool},
                                                           {TKeyword::kw_setfiledate, ftBool},
                                                           {TKeyword::kw_copydirectory, ftBool},
                                                           {TKeyword::kw_renamedirectory, ftBool},
                                                           {TKeyword::kw_deletedirectory, ftBool},
                                                           {TKeyword::kw_movedirectory, ftBool},
                                                           {TKeyword::kw_isdate, ftBool},
                                                           {TKeyword::kw_isfeiertag, ftBool},
                                                           {TKeyword::kw_isholiday, ftBool},
                                                           {TKeyword::kw_registryopen, ftBool},
                                                           {TKeyword::kw_registryclose, ftBool},
                                                           {TKeyword::kw_registryreadboolean, ftBool},
                                                           {TKeyword::kw_printing, ftBool},
                                                           {TKeyword::kw_isrunningprocess, ftBool},
                                                           {TKeyword::kw_loadmodal, ftBool}};

// The names after the screen and folder values.
constexpr TInterPrBuiltinRow interPrBuiltinsLast[] = {{TKeyword::kw_lregression, ftZahl},
                                                      {TKeyword::kw_currencydecimals, ftZahl},
                                                      {TKeyword::kw_currencyformat, ftZahl},
                                                      {TKeyword::kw_negcurrformat, ftZahl},
                                                      {TKeyword::kw_majoritystring, ftText},
                                                      {TKeyword::kw_cryptstring, ftText},
                                                      {TKeyword::kw_uncryptstring, ftText},
                                                      {TKeyword::kw_stringtobase64, ftText},
                                                      {TKeyword::kw_base64tostring, ftText},
                                                      {TKeyword::kw_shortcuttotext, ftText},
                                                      {TKeyword::kw_stripfilename, ftText},
                                                      {TKeyword::kw_decimalseparator, ftText},
                                                      {TKeyword::kw_thousandseparator, ftText},
                                                      {TKeyword::kw_currencystring, ftText},
                                                      {TKeyword::kw_timeseparator, ftText},
                                                      {TKeyword::kw_dateseparator, ftText},
                                                      {TKeyword::kw_shortdateformat, ftText},
                                                      {TKeyword::kw_longdateformat, ftText},
                                                      {TKeyword::kw_shorttimeformat, ftText},
                                                      {TKeyword::kw_longtimeformat, ftText},
                                                      {TKeyword::kw_timeamstring, ftText},
                                                      {TKeyword::kw_timepmstring, ftText},
                                                      {TKeyword::kw_shortmonthnames, ftText},
                                                      {TKeyword::kw_longmonthnames, ftText},
                                                      {TKeyword::kw_shortdaynames, ftText},
                                                      {TKeyword::kw_longdaynames, ftText},
                                                      {TKeyword::kw_windowstate, ftText},
                                                      {TKeyword::kw_exceptionmessage, ftText},
                                                      {TKeyword::kw_exist, ftBool},
                                                      {TKeyword::kw_cryptfile, ftBool},
                                                      {TKeyword::kw_uncryptfile, ftBool},
                                                      {TKeyword::kw_zipfolder, ftBool},
                                                      {TKeyword::kw_zipfiles, ftBool},
                                                      {TKeyword::kw_unzip, ftBool}};

// The row counts are pinned at compile time, so a row added or lost by accident in an edit stops
// the build. Whoever adds a built-in on purpose must raise the matching number too: one more row
// in interPrBuiltinsAfterHost needs 34 in place of 33. Only the number of rows is compared, so
// swapping one keyword for another or giving a row a different type passes unnoticed, and that
// each keyword stands in one row only has to be kept by hand.
static_assert(std::size(interPrBuiltinsBeforeHost) == 201 && std::size(interPrBuiltinsAfterHost) == 33 &&
              std::size(interPrBuiltinsLast) == 34);

// Tells at which point of the search a keyword may answer. The values are only compared for
// equality, so their order here sets no precedence; that comes from the order of the tests in
// InterPrGetBuiltinType. A further section would need its own value, a table, an add call in
// interPrBuiltinEntries and a test at the right place in the search.
enum class TInterPrBuiltinSection : std::uint8_t { None, BeforeHost, AfterHost, Last };

// What the lookup array holds for one keyword. The keyword itself is not stored because the
// position in the array already stands for it. The defaults describe a keyword without a row, and
// the same default entry is used for a word that is no keyword at all, so both cases run through
// the same tests.
struct TInterPrBuiltinEntry {
    // None matches none of the section tests, so such a word can only get its type from the host,
    // the yes and no words or the system values.
    TInterPrBuiltinSection Section = TInterPrBuiltinSection::None;
    // Means something only when Section is not None. The search tests the section first and so
    // does not hand out this default by way of a table.
    TFuncTyp Typ = ftNone;
};

// Each name is listed once, so the section and type of a keyword answer for its row.
const std::array<TInterPrBuiltinEntry, KeywordCount>& interPrBuiltinEntries() {
    // Built by the lambda on the first call and kept until the program ends. The language runs the
    // initialisation of a local static once, even when two threads arrive together, and the array
    // is const afterwards. Later lookups therefore cost one index step instead of a walk through
    // up to 268 rows (201 + 33 + 34).
    static const std::array<TInterPrBuiltinEntry, KeywordCount> entries = [] {
        // Every slot starts with the member defaults, None and ftNone. This matters because the
        // tables need not cover all keywords: a slot that no row writes must still read as not
        // being a built-in.
        std::array<TInterPrBuiltinEntry, KeywordCount> result{};
        // The parameter is a reference to an array of any length because the three tables have
        // 201, 33 and 34 rows and are thus of three different types. Taking them by reference
        // keeps the length, which the loop needs to find the end. The capture by reference lets
        // the writes land in the array under construction.
        const auto add = [&](const auto& Rows, TInterPrBuiltinSection Section) {
            // Each row replaces its whole slot, section and type together, and nothing checks the
            // index or whether the slot is already taken. If a keyword stood in two rows, the one
            // written last would win: listed in both the first and the last table, it would end as
            // Last and lose its precedence over the host without any message.
            for (const TInterPrBuiltinRow& row : Rows)
                result[std::size_t(row.Keyword)] = {Section, row.Typ};
        };
        // The section passed here must fit the table beside it, since the rows carry no mark of
        // their own. With the wrong section the types would still be right, but the names would be
        // asked at the wrong point of the search.
        add(interPrBuiltinsBeforeHost, TInterPrBuiltinSection::BeforeHost);
        // These keywords give way to a host member of the same name, but come ahead of the yes and
        // no words and the system values.
        add(interPrBuiltinsAfterHost, TInterPrBuiltinSection::AfterHost);
        // These keywords answer after everything else has declined, so a host member or a system
        // value of the same name hides them.
        add(interPrBuiltinsLast, TInterPrBuiltinSection::Last);
        // From here on the array is reached only through a const reference, so the tables cannot
        // be changed or extended at run time.
        return result;
    }();
    // The reference stays valid for the rest of the run because it points to static storage.
    // Callers can index it directly without copying KeywordCount entries.
    return entries;
}

} // namespace

// Searches in this order: first table, host, second table, yes and no words, system values, last
// table. A word that KeywordOf maps to kw_abs gives ftZahl at once and the host is not called. One
// mapped to kw_true goes to the host first: if the host reports a member with type ftText, the
// result is ftText, otherwise the second table gives ftBool. The lookup array is the same for
// every interpreter, but the host and the system values are asked anew on each call, so the answer
// for one word can differ between interpreters or over time.
TFuncTyp InterPrGetBuiltinType(TInterPr& I, const QString& Word) {
    // Leaves before the keyword lookup, so neither the host callback nor InterPrGetSystemValue is
    // called with an empty name.
    if (Word.isEmpty())
        return ftNone;
    // An empty optional does not end the search: names of the host, the yes and no words and
    // system values need not be keywords. The later steps therefore go on working with Word
    // itself, not with the keyword.
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    // The one lookup serves all three section tests below. The optional may only be dereferenced
    // when it holds a value, hence the default entry for other words; its section None makes each
    // of those tests fail. The entry is a small copy, so nothing the host callback does in between
    // can alter it.
    const TInterPrBuiltinEntry entry =
        keyword ? interPrBuiltinEntries()[std::size_t(*keyword)] : TInterPrBuiltinEntry{};
    // Has to stay ahead of the host call. If it came later, a form with a member named like one of
    // these built-ins would change the type that scripts get for it, and the callback would also
    // run for each such word.
    if (entry.Section == TInterPrBuiltinSection::BeforeHost)
        return entry.Typ;
    // An interpreter without a callback is treated like one whose host does not know the word: the
    // search simply moves on to the second table.
    if (I.FOnGetFormProperty) {
        // Starts as false, so a callback that leaves it alone counts as not knowing the word.
        bool exists = false;
        // Lives only inside this block. A type that the callback writes without setting exists is
        // dropped here and cannot reach the later steps.
        TFuncTyp typ = ftNone;
        // The callback gets the interpreter as well as the word, so one handler can tell apart the
        // interpreters it serves. The word is passed as the caller wrote it, not in a form derived
        // from the keyword.
        I.FOnGetFormProperty(&I, Word, exists, typ);
        // The flag alone decides, not the type. A host that sets exists but leaves typ at ftNone
        // ends the search with ftNone, and a row of the second or last table for that word is then
        // not used.
        if (exists)
            return typ;
    }
    // Reached only when the host is absent or has declined. For kw_tokencount this gives ftZahl
    // and for kw_token ftText, without asking for a system value.
    if (entry.Section == TInterPrBuiltinSection::AfterHost)
        return entry.Typ;
    // The translated words are compared as they stand: one not written in capitals never matches.
    if (Word == NeinUpperWord || Word == JaUpperWord)
        return ftBool;
    // A fresh variable for the system value, with no link to the one used for the host above.
    TFuncTyp typ = ftNone;
    // Comes before the last table, so a word that is known here hides a row of that table. The
    // type counts only when the call returns true; after false the variable is not read again.
    if (InterPrGetSystemValue(I, Word, typ))
        return typ;
    // The entry found at the start is used once more, now that all other sources have declined.
    // For kw_exist the path is: not in the first table, unknown to the host, not in the second
    // table, no yes or no word, no system value, and then ftBool from here.
    if (entry.Section == TInterPrBuiltinSection::Last)
        return entry.Typ;
    // The same value is returned for an empty word, for an unknown one and for a host member
    // reported without a type, so a caller cannot tell these cases apart by the result.
    return ftNone;
}

} // namespace korvanta
