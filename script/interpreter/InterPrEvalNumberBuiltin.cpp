/*
 * Computes the built-in words whose value is a number, from colour constants and mathematics to
 * dialogs, processes and drawing objects. InterPrEvalNumberBuiltin hands out a cached value if
 * there is one, otherwise it finds the keyword and lets its case read the arguments from the
 * reading position of I, strictly left to right. Longer cases live in helpers that read their own
 * argument lists in the same way. Keywords without a case go on to InterPrEvalDateNumberBuiltin,
 * and what nobody computes is 0. Handles, counts and flags all travel as double, so integer
 * arguments are rounded on the way in.
 */
#include "interpreter/InterPrBuiltins.h"

#include "core/Color.h"
#include "core/Keys.h"
#include "drawing/GraficUtils.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellUtils.h"
#include "runtime/Clock.h"
#include "text/BaseUtils.h"
#include "text/NumberBaseUtils.h"
#include "text/Tokenizer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cmath>
#include <numbers>

namespace korvanta {

namespace {

// -2^63, which a double holds exactly. It is both the lowest value that fits into 64 bits and the
// result for everything that does not fit.
constexpr double numberBuiltinIndefinite = -9223372036854775808.0;

// Reader decides which punctuation is consumed around the number, so it must match the place of
// the argument in the list: only, first, next or last.
qint32 numberBuiltinIntegerArg(TInterPr& I, double (*Reader)(TInterPr&)) {
    return InterPrNumberToInteger(Reader(I));
}

// Value cut toward zero or rounded (halves to even) to 64 bits; NaN, infinities and values beyond
// 64 bits give the indefinite integer -2^63, as the processor's conversion did.
double numberBuiltinTo64(double Rounded) {
    // The upper test includes 2^63 because that value no longer fits, while the lower test lets
    // -2^63 itself pass.
    if (!std::isfinite(Rounded) || Rounded >= 9223372036854775808.0 || Rounded < numberBuiltinIndefinite)
        return numberBuiltinIndefinite;
    return Rounded;
}

// The low 32 bits of a whole value taken to 64 bits (ceil and floor).
double numberBuiltinTo32(double Whole) {
    const double whole = numberBuiltinTo64(Whole);
    // The conversion to qint64 is defined only because numberBuiltinTo64 has limited the value.
    // Going through unsigned types keeps the low half: 4294967297 gives 1, 3000000000 gives
    // -1294967296, and the indefinite -2^63 gives 0.
    return double(qint32(quint32(quint64(qint64(whole)))));
}

// Squares the base once per bit of the exponent and multiplies in the squares whose bit is set.
// For 2 to the 10th, bits 1 and 3 are set, so the result is 4 * 256 = 1024. A negative exponent
// gives the reciprocal, 2 to the -3rd being 1 / 8 = 0.125, and exponent 0 gives 1 for every base.
double numberBuiltinIntPower(double Base, qint32 Exponent) {
    double result = 1;
    double factor = Base;
    // The magnitude is formed in unsigned arithmetic, as -2^31 has no positive counterpart in 32
    // signed bits.
    for (quint32 e = Exponent < 0 ? 0u - quint32(Exponent) : quint32(Exponent); e != 0; e >>= 1) {
        if (e & 1)
            result *= factor;
        factor *= factor;
    }
    return Exponent < 0 ? 1 / result : result;
}

// The remainder has the sign of A: -7 mod 3 is -1. A divisor of 0 gives 0 and no error.
qint32 numberBuiltinMod(qint32 A, qint32 B) {
    // -2^31 mod -1 would trap; its remainder is 0.
    if (B == 0 || B == -1)
        return 0;
    return A % B;
}

// 0 <= r < N; for a negative N, N < r <= 0.
qint32 numberBuiltinRandom(qint32 N) {
    if (N == 0)
        return 0;
    // The magnitude is taken in 64 bits because that of -2^31 does not fit into 32. For N = -5 the
    // draw is 0 to 4 and the result 0 to -4.
    const qint64 r = QRandomGenerator::global()->bounded(qAbs(qint64(N)));
    return qint32(N > 0 ? r : -r);
}

// Red lies in the lowest byte, then green, then blue. Only the low eight bits of each part count,
// so 256 acts as 0 and -1 as 255. For example, 255, 255, 0 gives 255 + 65280 = 65535, the value of
// the word yellow.
qint32 numberBuiltinRgb(qint32 Red, qint32 Green, qint32 Blue) {
    return (Red & 0xFF) | ((Green & 0xFF) << 8) | ((Blue & 0xFF) << 16);
}

// Each button keyword found anywhere in the upper-cased text adds its button, so "IGNORE" also
// asks for No.
TMsgDlgButtons numberBuiltinButtons(const QString& Text) {
    static constexpr std::pair<TKeyword, TMsgDlgBtn> buttons[] = {
        {TKeyword::kw_yes, mbYes},       {TKeyword::kw_no, mbNo},       {TKeyword::kw_ok, mbOK},
        {TKeyword::kw_cancel, mbCancel}, {TKeyword::kw_abort, mbAbort}, {TKeyword::kw_retry, mbRetry},
        {TKeyword::kw_ignore, mbIgnore}, {TKeyword::kw_all, mbAll},     {TKeyword::kw_help, mbHelp},
    };
    const QString upper = InterPrUpperCase(Text);
    TMsgDlgButtons result = 0;
    for (const auto& [keyword, button] : buttons) {
        const QString& value = KeywordValue(keyword);
        // Every text contains the empty text, so a keyword without a value would add its button
        // each time if it were not skipped.
        if (!value.isEmpty() && upper.contains(value))
            result |= button;
    }
    return result;
}

std::uint32_t numberBuiltinHandle(double Value) {
    return quint32(InterPrNumberToInteger(Value));
}

double numberBuiltinMessage(TInterPr& I, bool Post) {
    // The parenthesis is read on its own, which lets the first of the four numbers use the same
    // reader as the middle ones.
    InterPrExpectOpenParen(I);
    const std::uint32_t window = numberBuiltinHandle(InterPrNumberArgNext(I));
    const int message = InterPrNumberToInteger(InterPrNumberArgNext(I));
    const qint32 wParam = InterPrNumberToInteger(InterPrNumberArgNext(I));
    const qint32 lParam = InterPrNumberToInteger(InterPrNumberArgLast(I));
    // Posting gives 1 or 0 for whether the host took the message; sending gives the reply itself.
    if (Post)
        return ScriptHost().PostMessage(window, message, wParam, lParam) ? 1 : 0;
    return double(ScriptHost().SendMessage(window, message, wParam, lParam));
}

// The script passes the message name as a text, in any case. Two names are known, and any other
// raises InterRun 62 with the upper-cased name.
double numberBuiltinGetMessage(TInterPr& I) {
    const QString name = InterPrUpperCase(InterPrStringArgOnly(I));
    if (name == u"WM_CLOSE")
        return 16;
    if (name == u"WM_USER")
        return 1024;
    throw EInterRun(62, {name});
}

// Opens the file with its program (no shell sees the parameters): the verb "open" or none opens
// it, "explore" opens a folder; any other verb starts nothing.
double numberBuiltinShellExecute(TInterPr& I) {
    const QString operation = InterPrStringArgFirst(I);
    const QString file = InterPrStringArgNext(I);
    const QString parameters = InterPrStringArgNext(I);
    const QString folder = InterPrStringArgLast(I);
    CheckScriptAccess(I, TScriptAccess::ProcessStart, file);
    const QString path = InterPrScriptPath(file);
    // With neither verb nor folder the path alone is handed over. All four arguments have been
    // read by now, so the reading position is right on every return.
    if (operation.isEmpty() && folder.isEmpty())
        return ShellExecuteFile(path);
    const QString verb = operation.toLower();
    if (verb.isEmpty() || verb == u"open")
        return ShellExecuteFile(path, SplitCommandLineParameters(parameters), InterPrScriptPath(folder));
    // A path that is no folder gives the "not found" code here instead of being opened as a file.
    if (verb == u"explore")
        return QFileInfo(path).isDir() ? ShellExecuteFile(path, QStringList(), InterPrScriptPath(folder))
                                       : SE_ERR_FNF;
    return SE_ERR_NOASSOC;
}

// Starts the program with the parameters split into arguments, never through a shell, and waits
// for its end without processing events; 0, or the error number scripts test for: 2 not found, 5
// not permitted, 193 not executable.
double numberBuiltinCreateProcess(TInterPr& I) {
    const QString folder = InterPrScriptPath(InterPrStringArgFirst(I));
    const QString program = InterPrStringArgNext(I);
    const QString parameters = InterPrStringArgLast(I);
    CheckScriptAccess(I, TScriptAccess::ProcessStart, program);
    QString path = InterPrScriptPath(program);
    // Only a bare name that does not exist as given is searched for in the system's program path;
    // anything with a slash is taken literally. If the search finds nothing, the path becomes
    // empty and the next test gives 2.
    if (!path.contains(u'/') && !QFileInfo::exists(path))
        path = QStandardPaths::findExecutable(path);
    const QFileInfo info(path);
    // A working folder that was given but does not exist also counts as not found, before anything
    // is started.
    if (path.isEmpty() || !info.exists() || (!folder.isEmpty() && !QFileInfo(folder).isDir()))
        return 2;
    // Comes after the test for existence, so 5 means that something is there but is a folder or
    // lacks the right to execute.
    if (info.isDir() || !info.isExecutable())
        return 5;
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(SplitCommandLineParameters(parameters));
    // Without a folder the program inherits the working directory of this process.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // Nobody reads the program's output: it must not fill a pipe and stall.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // -1 waits without a time limit. A start can still fail here although the file has the right
    // to execute, for example when the system does not know its format.
    if (!process.waitForStarted(-1))
        return 193;
    // Blocks until the program ends. Its exit code is not passed on: 0 says that it was started
    // and has ended.
    process.waitForFinished(-1);
    return 0;
}

double numberBuiltinCreateFont(TInterPr& I) {
    const QString face = InterPrStringArgFirst(I);
    const qint32 height = InterPrNumberToInteger(InterPrNumberArgNext(I));
    // Each Boolean is read as a bare expression and the punctuation behind it is consumed
    // separately. The order in the source is face, height, bold, escapement, italic, underline,
    // strike-out, and the reads must keep it.
    const bool bold = InterPrEvalBool(I, false);
    InterPrExpectComma(I);
    const qint32 escapement = InterPrNumberToInteger(InterPrNumberArgNext(I));
    const bool italic = InterPrEvalBool(I, false);
    InterPrExpectComma(I);
    const bool underline = InterPrEvalBool(I, false);
    InterPrExpectComma(I);
    const bool strikeOut = InterPrEvalBool(I, false);
    InterPrExpectCloseParen(I);
    // Bold is passed as a weight, 700 or 0, not as a flag.
    return ScriptHost().CreateFont(face, height, bold ? 700 : 0, escapement, italic, underline, strikeOut);
}

// The least-squares line through the points "x1,y1,x2,y2,..." at the x of the index-th point.
double numberBuiltinLinearRegression(TInterPr& I) {
    const QString text = InterPrStringArgFirst(I);
    const qint32 index = InterPrNumberToInteger(InterPrNumberArgLast(I));
    TRegressionValueArray points;
    TTokenizer tokens(text, QStringLiteral(","), 1);
    while (!tokens.TokenEnd()) {
        TRegressionValueRec point;
        point.X = StrToFloatDefEx(tokens.TokenNext(), 0);
        // With an odd count of values the last point gets y = 0: "1,2,3" becomes (1,2) and (3,0).
        // A value that is no number counts as 0.
        point.Y = tokens.TokenEnd() ? 0 : StrToFloatDefEx(tokens.TokenNext(), 0);
        points.push_back(point);
    }
    // The index counts from 1. An empty list fails for every index, so the accesses below always
    // have an element.
    if (index < 1 || index > qint64(points.size()))
        throw EInterRun(72, {index, QStringLiteral("1"), qint64(points.size())});
    double correlation = 0;
    // Writes the values of the line into ResultY of the points, from where the result is read; the
    // correlation is not used.
    LinearRegressionValue(points, points[std::size_t(index - 1)].X, correlation);
    return points[std::size_t(index - 1)].ResultY;
}

double numberBuiltinRegistryNumber(TInterPr& I) {
    TERegistry& registry = InterPrScriptRegistry();
    const QString name = InterPrStringArgFirst(I);
    const double fallback = InterPrNumberArgLast(I);
    // Asked after the arguments are read and before the value is fetched. The fallback is
    // evaluated in any case, even when the entry exists.
    CheckScriptAccess(I, TScriptAccess::RegistryRead, name);
    return registry.ReadFloat(name, fallback);
}

} // namespace

// Name may be empty or unknown, which gives 0 and reads nothing. Errors in an argument list leave
// as exceptions from the readers.
double InterPrEvalNumberBuiltin(TInterPr& I, const QString& Name) {
    // Each cached value is handed out once, whatever Name is, and without reading arguments. The
    // flag is cleared before the return so that the next built-in computes again; if both flags
    // are set, the integer goes first and the other waits for the next call.
    if (I.IntCacheFlag) {
        I.IntCacheFlag = false;
        return I.IntCache;
    }
    if (I.DoubleCacheFlag) {
        I.DoubleCacheFlag = false;
        return I.DoubleCache;
    }
    if (Name.isEmpty())
        return 0;
    const std::optional<TKeyword> keyword = KeywordOf(Name);
    if (!keyword)
        return 0;
    // These readers run only when a case calls them, and each call consumes one complete argument
    // list. A case must therefore call at most one of them, once.
    const auto x = [&] { return InterPrNumberArgOnly(I); };
    const auto integer = [&] { return numberBuiltinIntegerArg(I, InterPrNumberArgOnly); };
    const auto text = [&] { return InterPrStringArgOnly(I); };
    switch (*keyword) {
    // Values without an argument list.
    case TKeyword::kw_pi:
        return std::numbers::pi;
    // The colours have the byte order of numberBuiltinRgb: red is 255, green 255 * 256 = 65280,
    // blue 255 * 65536 = 16711680, and aqua is the sum of green and blue, 16776960.
    case TKeyword::kw_red:
        return 255;
    case TKeyword::kw_green:
        return 65280;
    case TKeyword::kw_blue:
        return 16711680;
    case TKeyword::kw_yellow:
        return 65535;
    case TKeyword::kw_fuchsia:
        return 16711935;
    case TKeyword::kw_aqua:
        return 16776960;
    case TKeyword::kw_gray:
        return 8158332;
    case TKeyword::kw_silver:
        return 12632256;
    case TKeyword::kw_white:
        return 16777215;
    case TKeyword::kw_black:
        return 0;
    case TKeyword::kw_btnface:
        return ColorToRGB(clBtnFace);
    case TKeyword::kw_mrnone:
        return 0;
    case TKeyword::kw_mrok:
        return 1;
    case TKeyword::kw_mrcancel:
        return 2;
    case TKeyword::kw_mrabort:
        return 3;
    case TKeyword::kw_mrretry:
        return 4;
    case TKeyword::kw_mrignore:
        return 5;
    case TKeyword::kw_mryes:
        return 6;
    case TKeyword::kw_mrno:
        return 7;
    case TKeyword::kw_mrall:
        return 12;
    case TKeyword::kw_cursorx:
        return ScriptHost().CursorPos().x();
    case TKeyword::kw_cursory:
        return ScriptHost().CursorPos().y();
    case TKeyword::kw_gettickcount:
        return Clock().TickCount();
    case TKeyword::kw_printerxzoom:
        return ScriptRuntime().PrinterXZoom;
    case TKeyword::kw_printeryzoom:
        return ScriptRuntime().PrinterYZoom;
    case TKeyword::kw_printerstretch:
        return ScriptRuntime().PrinterStretch;
    case TKeyword::kw_showmodal:
        // Without a hook no form can be shown and the value is -1.
        return ScriptRuntime().ShowModalHook ? ScriptRuntime().ShowModalHook(I) : -1;

    // Functions of one number.
    case TKeyword::kw_abs:
        return std::fabs(x());
    case TKeyword::kw_sqr: {
        // Kept in a local because writing x() * x() would try to read a second argument list.
        const double v = x();
        return v * v;
    }
    case TKeyword::kw_sqrt:
        // Arguments outside the domain raise nothing here or in the logarithms: the root of a
        // negative number is NaN and travels on through the expression.
        return std::sqrt(x());
    case TKeyword::kw_exp:
        return std::exp(x());
    case TKeyword::kw_ln:
        return std::log(x());
    case TKeyword::kw_log2:
        return std::log2(x());
    case TKeyword::kw_log10:
        return std::log10(x());
    case TKeyword::kw_lnxp1:
        return std::log1p(x());
    case TKeyword::kw_int:
        return std::trunc(x());
    case TKeyword::kw_frac: {
        const double v = x();
        // The fraction keeps the sign of the number: frac(-2.75) is -2.75 + 2 = -0.75.
        return v - std::trunc(v);
    }
    case TKeyword::kw_trunc:
        return numberBuiltinTo64(std::trunc(x()));
    case TKeyword::kw_round:
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        return numberBuiltinTo64(std::nearbyint(x()));
    case TKeyword::kw_ceil:
        // Ceil and floor keep 32 bits where trunc and round keep 64, so beyond 2^31 the two pairs
        // give different results.
        return numberBuiltinTo32(std::ceil(x()));
    case TKeyword::kw_floor:
        return numberBuiltinTo32(std::floor(x()));
    case TKeyword::kw_sin:
        return std::sin(x());
    case TKeyword::kw_cos:
        return std::cos(x());
    case TKeyword::kw_tan:
        return std::tan(x());
    case TKeyword::kw_cotan:
        return 1 / std::tan(x());
    case TKeyword::kw_arcsin:
        return std::asin(x());
    case TKeyword::kw_arccos:
        return std::acos(x());
    case TKeyword::kw_arctan:
        return std::atan(x());
    case TKeyword::kw_sinh:
        return std::sinh(x());
    case TKeyword::kw_cosh:
        return std::cosh(x());
    case TKeyword::kw_tanh:
        return std::tanh(x());
    case TKeyword::kw_arcsinh:
        return std::asinh(x());
    case TKeyword::kw_arccosh:
        return std::acosh(x());
    case TKeyword::kw_arctanh:
        return std::atanh(x());
    case TKeyword::kw_radtodeg:
        // The factor is a long double, so the product is rounded to double only on return.
        return x() * (180 / std::numbers::pi_v<long double>);
    case TKeyword::kw_degtorad:
        return x() * (std::numbers::pi_v<long double> / 180);
    case TKeyword::kw_radtograd:
        return x() * (200 / std::numbers::pi_v<long double>);
    case TKeyword::kw_gradtorad:
        return x() * (std::numbers::pi_v<long double> / 200);
    case TKeyword::kw_radtocycle:
        return x() / (2 * std::numbers::pi_v<long double>);
    case TKeyword::kw_cycletorad:
        return x() * (2 * std::numbers::pi_v<long double>);
    case TKeyword::kw_random:
        // The limit is rounded to an integer first: random(2.5) draws from 0 and 1.
        return numberBuiltinRandom(integer());

    // Functions of several numbers.
    case TKeyword::kw_power: {
        // The first argument needs a statement of its own, here and in the cases below. C++ does
        // not fix the order in which the arguments of one call are evaluated, and two readers in
        // one call could take the source in the wrong order.
        const double base = InterPrNumberArgFirst(I);
        return std::pow(base, InterPrNumberArgLast(I));
    }
    case TKeyword::kw_intpower: {
        const double base = InterPrNumberArgFirst(I);
        return numberBuiltinIntPower(base, numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_logn: {
        const double base = InterPrNumberArgFirst(I);
        // The base comes first in the script: logn(2, 8) is ln 8 / ln 2 = 3.
        return std::log(InterPrNumberArgLast(I)) / std::log(base);
    }
    case TKeyword::kw_hypot: {
        const double a = InterPrNumberArgFirst(I);
        return std::hypot(a, InterPrNumberArgLast(I));
    }
    case TKeyword::kw_arctan2: {
        const double y = InterPrNumberArgFirst(I);
        return std::atan2(y, InterPrNumberArgLast(I));
    }
    case TKeyword::kw_mod: {
        const qint32 a = numberBuiltinIntegerArg(I, InterPrNumberArgFirst);
        // Both operands are rounded before the division: mod(7.6, 3) computes 8 % 3 = 2.
        return numberBuiltinMod(a, numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_min: {
        const double a = InterPrNumberArgFirst(I);
        const double b = InterPrNumberArgLast(I);
        // If either number is NaN the comparison is false and the second argument is the result;
        // max behaves the same way.
        return a < b ? a : b;
    }
    case TKeyword::kw_max: {
        const double a = InterPrNumberArgFirst(I);
        const double b = InterPrNumberArgLast(I);
        return a > b ? a : b;
    }
    case TKeyword::kw_rgb: {
        const qint32 red = numberBuiltinIntegerArg(I, InterPrNumberArgFirst);
        const qint32 green = numberBuiltinIntegerArg(I, InterPrNumberArgNext);
        return numberBuiltinRgb(red, green, numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_addcolor: {
        const qint32 color = numberBuiltinIntegerArg(I, InterPrNumberArgFirst);
        return ChangeColorByPercent(color, numberBuiltinIntegerArg(I, InterPrNumberArgLast), false, false);
    }

    // Texts to numbers.
    case TKeyword::kw_ord: {
        const QString t = text();
        // Gives the UTF-16 code unit, so a character outside the basic plane yields its first
        // surrogate. An empty text gives 0, as front() needs at least one character.
        return t.isEmpty() ? 0 : t.front().unicode();
    }
    case TKeyword::kw_length:
        return text().size();
    case TKeyword::kw_pos: {
        const QString part = InterPrStringArgFirst(I);
        const QString within = InterPrStringArgLast(I);
        // Positions count from 1, and indexOf gives -1 for no match, which becomes 0. An empty
        // part is caught first, because indexOf would find it at the start and give 1.
        return part.isEmpty() ? 0 : double(within.indexOf(part) + 1);
    }
    case TKeyword::kw_strtoint:
    case TKeyword::kw_tnl:
        // A text that is no integer gives -1 here, but 0 in strtofloat and hextoint.
        return StrToLongDef(text(), -1);
    case TKeyword::kw_strtofloat:
    case TKeyword::kw_tnr:
        return StrToFloatDefEx(text(), 0);
    case TKeyword::kw_hextoint:
        return StrToLongDef(HexToDecStr(text()), 0);
    case TKeyword::kw_bintoint:
        return BinToInt(text());
    case TKeyword::kw_base36tobase10:
        return BaseStrToInt(text(), 36);
    case TKeyword::kw_tokencount: {
        const QString source = InterPrStringArgFirst(I);
        // The source text is read in the statement before, so that the separators follow it in the
        // order of the script.
        TTokenizer tokens(source, InterPrStringArgLast(I), 1);
        return tokens.TokenCount();
    }
    case TKeyword::kw_texttoshortcut:
        return TextToShortCut(text());
    case TKeyword::kw_getfilesize: {
        const QString name = text();
        CheckScriptAccess(I, TScriptAccess::FileInfo, name);
        return GetFileSizeByName(InterPrScriptPath(name));
    }
    case TKeyword::kw_registryreadnumber:
        return numberBuiltinRegistryNumber(I);

    // Dialogs, window messages and processes.
    case TKeyword::kw_messagedlg: {
        const QString message = InterPrStringArgFirst(I);
        // The type is cut to its low byte before the cast.
        const TMsgDlgType type = TMsgDlgType(numberBuiltinIntegerArg(I, InterPrNumberArgNext) & 0xFF);
        // Read in its own statement, as one more number follows in the source and is read inside
        // the call below.
        const TMsgDlgButtons buttons = numberBuiltinButtons(InterPrStringArgNext(I));
        return ScriptHost().MessageDlg(message, type, buttons,
                                       numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_messagedlgex: {
        const QString message = InterPrStringArgFirst(I);
        return ScriptHost().MessageDlg(message, mtInformation, numberBuiltinButtons(InterPrStringArgLast(I)),
                                       0);
    }
    case TKeyword::kw_sendmessage:
        return numberBuiltinMessage(I, false);
    case TKeyword::kw_postmessage:
        return numberBuiltinMessage(I, true);
    case TKeyword::kw_getmessage:
        return numberBuiltinGetMessage(I);
    case TKeyword::kw_shellexecute:
        return numberBuiltinShellExecute(I);
    case TKeyword::kw_createprocess:
        return numberBuiltinCreateProcess(I);

    // Drawing objects and device contexts.
    case TKeyword::kw_createpen: {
        const qint32 style = numberBuiltinIntegerArg(I, InterPrNumberArgFirst);
        const qint32 width = numberBuiltinIntegerArg(I, InterPrNumberArgNext);
        return ScriptHost().CreatePen(style, width, numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_createbrush: {
        const qint32 style = numberBuiltinIntegerArg(I, InterPrNumberArgFirst);
        return ScriptHost().CreateBrush(style, numberBuiltinIntegerArg(I, InterPrNumberArgLast));
    }
    case TKeyword::kw_createfont:
        return numberBuiltinCreateFont(I);
    case TKeyword::kw_selectobject: {
        const std::uint32_t dc = numberBuiltinHandle(InterPrNumberArgFirst(I));
        // Handles come back from script numbers as unsigned 32-bit values: 4294967295 becomes -1
        // as an integer and 4294967295 again as a handle.
        return ScriptHost().SelectObject(dc, numberBuiltinHandle(InterPrNumberArgLast(I)));
    }
    case TKeyword::kw_getdc:
        return ScriptHost().GetDC(numberBuiltinHandle(x()));
    case TKeyword::kw_releasedc: {
        const std::uint32_t window = numberBuiltinHandle(InterPrNumberArgFirst(I));
        return ScriptHost().ReleaseDC(window, numberBuiltinHandle(InterPrNumberArgLast(I))) ? 1 : 0;
    }

    case TKeyword::kw_lregression:
        return numberBuiltinLinearRegression(I);
    default: {
        // sqlcommand and adosqlcommand compute nothing and leave their arguments unread.
        double value = 0;
        // The date built-ins report by their return value whether the keyword was one of theirs;
        // otherwise the result is 0.
        return InterPrEvalDateNumberBuiltin(I, *keyword, value) ? value : 0;
    }
    }
}

} // namespace korvanta
