/*
 * Computes the script functions that yield a text. InterPrEvalTextBuiltin turns the name into a
 * keyword, and the case for it reads its own arguments from the instance's source, which moves the
 * reading position on, before it writes the outcome to Text. Arguments must therefore be read in
 * the order the script gives them, even where a helper takes them in another. File, registry and
 * clipboard contents are read only after CheckScriptAccess, dialogs go through the script host,
 * and keywords without a case here are passed on to InterPrEvalDateTextBuiltin.
 */
#include "interpreter/InterPrBuiltins.h"

#include "core/Keys.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "stream/CryptUtils.h"
#include "text/AnsiString.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/NumberBaseUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"
#include "text/WStrings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace korvanta {

namespace {

// A text file larger than this is not read into a script text.
constexpr qint64 textBuiltinMaxFileSize = 64 * 1024 * 1024;

qint32 textBuiltinInteger(double Value) {
    return InterPrNumberToInteger(Value);
}

// The text through the ANSI code page: characters it lacks become "?".
QString textBuiltinAnsi(const QString& Text) {
    return AnsiString(Text).toQString();
}

// Takes one argument or three: with x alone the format values are 10, 10 and true, with (x, 8, 2)
// they are 10, 2 and false. The next character is only looked at, so that the short form can still
// check its closing parenthesis.
QString textBuiltinFloat(TInterPr& I) {
    InterPrExpectOpenParen(I);
    const double value = InterPrEvalNumber(I, false);
    if (InterPrReadNextChar(I) != u',') {
        InterPrExpectCloseParen(I);
        return FloatToStrDecimals(10, 10, true, value);
    }
    InterPrReadChar(I);
    // The middle argument has never meant anything.
    InterPrNumberArgNext(I);
    return FloatToStrDecimals(10, textBuiltinInteger(InterPrNumberArgLast(I)), false, value);
}

QString textBuiltinIntToHex(qint32 Value, qint32 Digits) {
    // The cast shows negative values as their 32-bit pattern, -1 as FFFFFFFF. Digits is a minimum
    // width: 255 with 4 gives 00FF, with 1 it gives FF, as nothing is cut off.
    return QString::number(quint32(Value), 16).toUpper().rightJustified(Digits, u'0');
}

// Breaks the text at blanks into lines of at most Width characters; the blank stays at the end of
// its line, and a run without a blank stays longer.
QString textBuiltinWrap(const QString& Text, qint32 Width) {
    QString result;
    qsizetype lineStart = 0;
    qsizetype lastBlank = -1;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r' || c == u'\n') {
            // The line break already in the text is kept as it is. A CR LF pair passes here twice,
            // the LF as a line of its own, so the pair comes out whole and the count starts anew
            // behind it.
            result += Text.mid(lineStart, i - lineStart + 1);
            lineStart = i + 1;
            lastBlank = -1;
            continue;
        }
        // Tested before the current blank is noted, as that blank would count towards its line.
        // With "ab cd ef" and Width 5, the blank at index 5 finds the line full and breaks at
        // index 2, giving "ab " and "cd ef"; noting it first would give "ab cd ", six characters
        // long.
        if (i - lineStart >= Width && lastBlank >= lineStart) {
            result += Text.mid(lineStart, lastBlank - lineStart + 1) + QStringLiteral("\r\n");
            lineStart = lastBlank + 1;
            lastBlank = -1;
        }
        if (c == u' ')
            lastBlank = i;
    }
    return result + Text.mid(lineStart);
}

QString textBuiltinCopy(const QString& Text, qint32 Start, qint32 Count) {
    // Positions count from 1. A start below 1 moves to 1 without shortening the count, so "hello"
    // from -1 with 3 gives "hel"; a count past the end takes what is there.
    if (Start < 1)
        Start = 1;
    if (Start > Text.size() || Count < 1)
        return QString();
    return Text.mid(Start - 1, Count);
}

QString textBuiltinInsert(const QString& Part, QString Text, qint32 Position) {
    // Position 2 puts "X" into "abc" as "aXbc". Positions below 1 insert at the front and those
    // past the end append. The subtraction is done in qsizetype so that the smallest qint32 does
    // not overflow.
    const qsizetype at = qBound<qsizetype>(0, qsizetype(Position) - 1, Text.size());
    return Text.insert(at, Part);
}

QString textBuiltinDelete(QString Text, qint32 Position, qint32 Count) {
    // Unlike textBuiltinCopy, a position below 1 is not moved to 1 but leaves the text as it is.
    // "abcde" from 2 with 3 gives "ae".
    if (Position < 1 || Position > Text.size() || Count < 1)
        return Text;
    return Text.remove(Position - 1, Count);
}

// The N-th token, or the last one when there are fewer.
QString textBuiltinToken(const QString& Text, const QString& Separators, qint32 N) {
    if (N < 1 || Text.isEmpty())
        return QString();
    TTokenizer tokens(Text, Separators, 1);
    QString token;
    for (qint32 i = 0; i < N && !tokens.TokenEnd(); ++i)
        token = tokens.TokenNext();
    return token;
}

QString textBuiltinRandom(TInterPr& I) {
    qint32 count = 0;
    QString from;
    QString to;
    // The argument list is optional. Without it the length is random, 1 to 32, since bounded(32)
    // yields 0 to 31, and the empty limits fall back to "A" and "z", as an empty argument does
    // too.
    if (InterPrReadNextChar(I) == u'(') {
        count = textBuiltinInteger(InterPrNumberArgFirst(I));
        from = InterPrStringArgNext(I);
        to = InterPrStringArgLast(I);
    } else {
        count = 1 + QRandomGenerator::global()->bounded(32);
    }
    return RandomString(count, from.isEmpty() ? QChar(u'A') : from.front(),
                        to.isEmpty() ? QChar(u'z') : to.front());
}

QString textBuiltinStripFileName(const QString& Text) {
    // The code page conversion has to come first: the "?" it puts in for a missing character is
    // itself replaced by "_" below.
    QString result = textBuiltinAnsi(Text);
    for (QChar& c : result) {
        if (QStringView(u"\\/:*?<>|\"").contains(c))
            c = u'_';
    }
    return result;
}

// Where the file name begins: behind the last "\", "/" or ":".
qsizetype textBuiltinNameStart(const QString& Path) {
    // For "C:\a\b.txt" this gives 5, the index of "b". A path ending in a separator gives its full
    // length, so its file name is empty, and a path without one gives 0.
    for (qsizetype i = Path.size() - 1; i >= 0; --i) {
        const QChar c = Path.at(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return i + 1;
    }
    return 0;
}

QString textBuiltinLoadText(TInterPr& I, const QString& FileName) {
    // Stands outside the try block, so an exception from the access check reaches the script's
    // run, while a failed load just gives an empty text.
    CheckScriptAccess(I, TScriptAccess::FileRead, FileName);
    try {
        QString text;
        // Each line gets a CR LF, the last one too, whether or not the file ended with one.
        for (const QString& line : LoadTextFileLines(InterPrScriptPath(FileName), textBuiltinMaxFileSize))
            text += line + QStringLiteral("\r\n");
        return text;
    } catch (const Exception&) {
        return QString();
    }
}

// The last write in local time, in two-second steps, as the file times scripts compare with are stored.
QString textBuiltinFileDate(TInterPr& I, const QString& FileName) {
    CheckScriptAccess(I, TScriptAccess::FileInfo, FileName);
    const QFileInfo info(InterPrScriptPath(FileName));
    if (FileName.isEmpty() || !info.exists())
        return QString();
    const QDateTime written = info.lastModified();
    if (!written.isValid())
        return QString();
    const qint64 seconds = written.toSecsSinceEpoch();
    // An odd second is rounded down to the even one before it: 1001 becomes 1000.
    return DateTimeToStr(ToDateTime(QDateTime::fromSecsSinceEpoch(seconds - (seconds & 1))));
}

QString textBuiltinFileDialog(TInterPr& I, bool Save) {
    TScriptFileDialog dialog;
    dialog.Folder = InterPrStringArgFirst(I);
    InterPrEvalString(I, false, false, dialog.DefaultExt);
    bool closed = false;
    // The order of the optional arguments in the script: filter, then file name, and the title as
    // the third, read apart below. Each may be left out only together with those behind it.
    QString* const optional[] = {&dialog.Filter, &dialog.FileName};
    for (int i = 0; i < 3 && InterPrReadNextChar(I) == u','; ++i) {
        InterPrReadChar(I);
        if (i == 2) {
            dialog.Title = InterPrStringArgLast(I);
            // InterPrStringArgLast has taken the closing parenthesis along with the title; with
            // fewer arguments it is still to be read after the loop.
            closed = true;
        } else {
            InterPrEvalString(I, false, false, *optional[i]);
        }
    }
    if (!closed)
        InterPrExpectCloseParen(I);
    return Save ? ScriptHost().SaveFileDialog(dialog) : ScriptHost().OpenFileDialog(dialog);
}

QString textBuiltinRegistryString(TInterPr& I) {
    TERegistry& registry = InterPrScriptRegistry();
    const QString name = InterPrStringArgFirst(I);
    // Read even if the value exists, so that the reading position ends up behind the call.
    const QString fallback = InterPrStringArgLast(I);
    CheckScriptAccess(I, TScriptAccess::RegistryRead, name);
    return registry.ReadString(name, fallback);
}

QString textBuiltinInputQuery(TInterPr& I) {
    const QString caption = InterPrStringArgFirst(I);
    const QString prompt = InterPrStringArgNext(I);
    QString value = InterPrStringArgLast(I);
    // A query the host answers with false gives an empty text, which the script cannot tell from
    // an entry left empty.
    return ScriptHost().InputQuery(caption, prompt, value) ? value : QString();
}

} // namespace

bool InterPrCryptString(TInterPr& I, bool Encrypt, QString& Text) {
    // Both arguments are read before either is tested, so the whole call is consumed even when the
    // result is false. In that case Text is left untouched; a failed conversion instead sets it to
    // "?" and returns true.
    const QString text = InterPrStringArgFirst(I);
    const QString key = InterPrStringArgLast(I);
    if (text.isEmpty() || key.isEmpty())
        return false;
    ShowHourglass();
    // Restores the cursor on each way out, also when something other than Exception passes through
    // the catch below.
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        const AnsiString result = Encrypt ? EncryptStringDES(AnsiString(text), AnsiString(key))
                                          : DecryptStringDES(AnsiString(text), AnsiString(key));
        Text = result.toQString();
    } catch (const Exception&) {
        Text = QStringLiteral("?");
    }
    return true;
}

void InterPrEvalTextBuiltin(TInterPr& I, const QString& Name, QString& Text) {
    // A text waiting in StrCache is handed out once. Neither the name nor the source is looked at
    // then, so the reading position stays where it is.
    if (I.StrCacheFlag) {
        I.StrCacheFlag = false;
        Text = I.StrCache;
        return;
    }
    Text.clear();
    const std::optional<TKeyword> keyword = KeywordOf(Name);
    // An unknown name gives an empty text, with its arguments still unread.
    if (!keyword)
        return;
    // These read from the source at the moment they are called, so a case may call them once only;
    // a second call would read on behind the first argument.
    const auto text = [&] { return InterPrStringArgOnly(I); };
    const auto integer = [&] { return textBuiltinInteger(InterPrNumberArgOnly(I)); };
    switch (*keyword) {
    // Numbers to texts.
    case TKeyword::kw_inttostr:
    case TKeyword::kw_lnt:
        Text = LongToStr(integer());
        return;
    case TKeyword::kw_inttohex: {
        // Kept in a variable of its own because C++ does not fix the order in which the arguments
        // of a call are evaluated: with both reads inside one call, the second could be read
        // first. The other cases with several arguments do the same.
        const qint32 value = textBuiltinInteger(InterPrNumberArgFirst(I));
        Text = textBuiltinIntToHex(value, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_inttobin:
        Text = IntToBin(integer());
        return;
    case TKeyword::kw_inttobase36:
        Text = IntToBaseStr(integer(), 36);
        return;
    case TKeyword::kw_bintohex:
        Text = BinToHex(text());
        return;
    case TKeyword::kw_hextobin:
        Text = HexToBin(text());
        return;
    case TKeyword::kw_chr:
        // Only the low 16 bits count: 65601 gives "A" like 65, and -1 gives U+FFFF. No surrogate
        // pair is made for larger code points.
        Text = QString(QChar(char16_t(quint32(integer()) & 0xFFFF)));
        return;
    case TKeyword::kw_floattostr:
    case TKeyword::kw_rnt:
        Text = textBuiltinFloat(I);
        return;
    case TKeyword::kw_currencytostr:
    case TKeyword::kw_cts:
        Text = CurrencyText(InterPrNumberArgOnly(I), FormatSettings().CurrencyDecimals);
        return;
    case TKeyword::kw_numbertowords:
        Text = NumberToGermanWords(FloatToStrDecimals(10, 10, true, InterPrNumberArgOnly(I)));
        return;
    case TKeyword::kw_boolstr:
        Text = BoolToTrueFalse(InterPrBoolArgOnly(I));
        return;
    case TKeyword::kw_shortcuttotext:
        Text = ShortCutToText(TShortCut(quint32(integer())));
        return;

    // Editing texts.
    case TKeyword::kw_cr:
        Text = QStringLiteral("\r\n");
        return;
    case TKeyword::kw_uppercase:
        Text = InterPrUpperCase(text());
        return;
    case TKeyword::kw_lowercase:
        Text = LowerCase(text());
        return;
    case TKeyword::kw_trim:
        Text = Trim(text());
        return;
    case TKeyword::kw_utrim:
        Text = Trim(text());
        // Raises only a to z, by the fixed distance of 32 between the cases, so an initial umlaut
        // stays small. The test for an empty text must come first, as front() needs a character.
        if (!Text.isEmpty() && Text.front() >= u'a' && Text.front() <= u'z')
            Text[0] = QChar(Text.front().unicode() - 32);
        return;
    case TKeyword::kw_wraptext: {
        const QString source = InterPrStringArgFirst(I);
        Text = textBuiltinWrap(source, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_fillleft:
    case TKeyword::kw_fillright: {
        const QString fill = InterPrStringArgFirst(I);
        const qint32 length = textBuiltinInteger(InterPrNumberArgNext(I));
        const QString source = InterPrStringArgLast(I);
        // Only the first character of the fill text is used, and a blank when it is empty.
        const QChar c = fill.isEmpty() ? QChar(u' ') : fill.front();
        Text = *keyword == TKeyword::kw_fillleft ? PadLeftChar(c, length, source)
                                                 : PadRightChar(c, length, source);
        return;
    }
    case TKeyword::kw_copy:
    case TKeyword::kw_copystring: {
        const QString source = InterPrStringArgFirst(I);
        const qint32 start = textBuiltinInteger(InterPrNumberArgNext(I));
        Text = textBuiltinCopy(source, start, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_insert:
    case TKeyword::kw_insertstring: {
        // The part to insert comes first here, whereas copy and delete begin with the text they
        // work on.
        const QString part = InterPrStringArgFirst(I);
        const QString source = InterPrStringArgNext(I);
        Text = textBuiltinInsert(part, source, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_delete:
    case TKeyword::kw_deletestring: {
        const QString source = InterPrStringArgFirst(I);
        const qint32 position = textBuiltinInteger(InterPrNumberArgNext(I));
        Text = textBuiltinDelete(source, position, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_stringreplace: {
        const QString source = InterPrStringArgFirst(I);
        const QString from = InterPrStringArgNext(I);
        const QString to = InterPrStringArgLast(I);
        Text = TranslateChars(AnsiString(from), AnsiString(source), AnsiString(to), false).toQString();
        return;
    }
    case TKeyword::kw_deletelastcr:
        Text = RemoveTrailingCRLF(text());
        return;
    case TKeyword::kw_deletelastchar: {
        const QString source = InterPrStringArgFirst(I);
        const QString c = InterPrStringArgLast(I);
        Text = RemoveTrailingChar(source, c.isEmpty() ? QChar(u' ') : c.front());
        return;
    }
    case TKeyword::kw_onlynummerics:
        // Both signs are in the set, but no decimal point or comma.
        Text = KeepChars(QStringLiteral("+-0123456789"), text());
        return;
    case TKeyword::kw_token: {
        const QString source = InterPrStringArgFirst(I);
        const QString separators = InterPrStringArgNext(I);
        Text = textBuiltinToken(source, separators, textBuiltinInteger(InterPrNumberArgLast(I)));
        return;
    }
    case TKeyword::kw_majoritystring: {
        const qint32 count = textBuiltinInteger(InterPrNumberArgFirst(I));
        const QString singular = InterPrStringArgNext(I);
        Text = CountWithNoun(count, singular, InterPrStringArgLast(I));
        return;
    }
    case TKeyword::kw_randomtext:
        Text = textBuiltinRandom(I);
        return;
    case TKeyword::kw_stripfilename:
        Text = textBuiltinStripFileName(text());
        return;

    // Files and paths.
    case TKeyword::kw_extractfilename: {
        const QString path = text();
        // Together with extractfilepath this splits the path without loss, as the separator stays
        // with the folder: "C:\a\" and "b.txt".
        Text = path.mid(textBuiltinNameStart(path));
        return;
    }
    case TKeyword::kw_extractfilepath: {
        const QString path = text();
        Text = path.left(textBuiltinNameStart(path));
        return;
    }
    case TKeyword::kw_extractfilenameex: {
        const QString path = text();
        Text = ExtractFileNameOnly(path.mid(textBuiltinNameStart(path)));
        return;
    }
    case TKeyword::kw_extractfileext: {
        const QString path = text();
        // The folder is cut off first, so that a dot in a folder name cannot be taken for the
        // start of the extension.
        Text = ExtractFileExtNoDot(path.mid(textBuiltinNameStart(path)));
        return;
    }
    case TKeyword::kw_applicationpath:
        Text = GetProgramFolder();
        return;
    case TKeyword::kw_loadtextfromfile:
        Text = textBuiltinLoadText(I, text());
        return;
    case TKeyword::kw_getfiledate:
        Text = textBuiltinFileDate(I, text());
        return;
    case TKeyword::kw_getclipboardtext:
        CheckScriptAccess(I, TScriptAccess::Clipboard, QString());
        Text = ScriptHost().ClipboardText();
        return;

    // Dialogs, the registry and the last exception.
    case TKeyword::kw_inputquery:
        Text = textBuiltinInputQuery(I);
        return;
    case TKeyword::kw_selectdirectory: {
        const QString start = InterPrStringArgFirst(I);
        Text = ScriptHost().SelectDirectory(start, InterPrStringArgLast(I));
        return;
    }
    case TKeyword::kw_openfiledialog:
        Text = textBuiltinFileDialog(I, false);
        return;
    case TKeyword::kw_savefiledialog:
        Text = textBuiltinFileDialog(I, true);
        return;
    case TKeyword::kw_registryreadstring:
        Text = textBuiltinRegistryString(I);
        return;
    case TKeyword::kw_exceptionmessage:
        // InterPrExecute stores this message when a statement throws while the try stack is not
        // empty. Reading it does not clear it.
        Text = ScriptRuntime().LastExceptionMessage;
        return;

    // Encoding and encryption.
    case TKeyword::kw_cryptstring:
        // The return value is not needed: with an empty text or key, Text keeps the empty value
        // set above.
        InterPrCryptString(I, true, Text);
        return;
    case TKeyword::kw_uncryptstring:
        InterPrCryptString(I, false, Text);
        return;
    case TKeyword::kw_stringtobase64:
        Text = EncodeBase64Str(text());
        return;
    case TKeyword::kw_base64tostring:
        // The decoded bytes are taken as characters of the ANSI code page.
        Text = AnsiString::fromBytes(DecodeBase64StrA(AnsiString(text()).bytes())).toQString();
        return;
    // Text arrives here already empty, so a keyword that computes nothing yields an empty text.
    default:
        // windowstate computes nothing and leaves its arguments unread.
        InterPrEvalDateTextBuiltin(I, *keyword, Text);
        return;
    }
}

} // namespace korvanta
