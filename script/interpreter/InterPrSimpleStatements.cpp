/*
 * Carries out script statements that need no control flow of their own: dialogs, forms, registry,
 * files, mail, clipboard, cursor and format settings, as well as ending the program. Arguments are
 * read straight from the source at the instance's position, so they have to be evaluated in
 * written order. InterPrSimpleStatement tries groups of keywords in turn, and its result tells the
 * caller whether the word was such a statement and whether the program goes on or ends. Effects go
 * mainly through ScriptHost(), hooks of ScriptRuntime() and callbacks of the instance, several of
 * them after a CheckScriptAccess call.
 */
#include "interpreter/InterPrSimpleStatements.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/LibraryItems.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"
#include "text/FormatSettings.h"
#include "text/Tokenizer.h"

#include <QPoint>

#include <algorithm>

namespace korvanta {

namespace {

// Goes through the signed integer first, so a negative number wraps: -1 becomes 4294967295.
std::uint32_t simpleStatementHandle(double Value) {
    return quint32(InterPrNumberToInteger(Value));
}

// The name rule of the form statements, then the message to the program window.
void simpleStatementFormMessage(TInterPr& I, int Message, qintptr WParam, const QString& Name) {
    ScriptHost().SendMessage(I.ProgrammHandle, Message, WParam, 0, InterPrFormFileName(Name));
}

// Each case reads its value to the end of the argument list, then checks access to the name, then
// writes. The check returns nothing that is used here, so a refusal can stop the write only by
// throwing; keep it directly before the write.
void simpleStatementWriteRegistry(TInterPr& I, TKeyword Keyword) {
    const QString name = InterPrStringArgFirst(I);
    switch (Keyword) {
    case TKeyword::kw_registrywritestring: {
        const QString text = InterPrStringArgLast(I);
        TERegistry& registry = InterPrScriptRegistry();
        CheckScriptAccess(I, TScriptAccess::RegistryWrite, name);
        registry.WriteString(name, text);
        break;
    }
    case TKeyword::kw_registrywritenumber: {
        const double number = InterPrNumberArgLast(I);
        TERegistry& registry = InterPrScriptRegistry();
        CheckScriptAccess(I, TScriptAccess::RegistryWrite, name);
        registry.WriteFloat(name, number);
        break;
    }
    // The remaining keyword that InterPrSimpleStatement sends here is kw_registrywriteboolean.
    default: {
        const bool value = InterPrBoolArgLast(I);
        TERegistry& registry = InterPrScriptRegistry();
        CheckScriptAccess(I, TScriptAccess::RegistryWrite, name);
        registry.WriteBool(name, value);
        break;
    }
    }
}

// The first character of "= text", character 0 for an empty text.
QChar simpleStatementCharacter(TInterPr& I) {
    QString text;
    InterPrEvalString(I, true, false, text);
    // A longer text is accepted and cut to its first character: "= '.,'" sets ".".
    return text.isEmpty() ? QChar(0) : text.front();
}

QString simpleStatementText(TInterPr& I) {
    QString text;
    InterPrEvalString(I, true, false, text);
    return text;
}

// "(index) = text" into one of the locale's name lists; InterRun 72 outside 1 to Count.
void simpleStatementName(TInterPr& I, QStringList TFormatSettings::*Names, qint32 Count) {
    const qint32 index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    // The index is checked before the text is evaluated, so a bad index raises with the text still
    // unread and the settings unchanged.
    if (index < 1 || index > Count)
        throw EInterRun(72, {index, QStringLiteral("1"), Count});
    const QString name = simpleStatementText(I);
    TFormatSettings settings = FormatSettings();
    QStringList& names = settings.*Names;
    // A list shorter than Count is filled with empty names, so that the assignment below stays
    // inside it: with an empty month list and index 3, the list grows to 12 entries and names[2]
    // is set.
    while (names.size() < Count)
        names.append(QString());
    names[index - 1] = name;
    SetFormatSettings(settings);
}

// The format-setting statements; false for any other keyword, nothing read.
bool simpleStatementFormat(TInterPr& I, TKeyword Keyword) {
    // A copy is changed and stored as a whole at the end, so a statement that raises while its
    // value is read leaves the settings as they were.
    TFormatSettings settings = FormatSettings();
    switch (Keyword) {
    case TKeyword::kw_decimalseparator:
        settings.DecimalSeparator = simpleStatementCharacter(I);
        break;
    case TKeyword::kw_thousandseparator:
        settings.ThousandSeparator = simpleStatementCharacter(I);
        break;
    case TKeyword::kw_timeseparator:
        settings.TimeSeparator = simpleStatementCharacter(I);
        break;
    case TKeyword::kw_dateseparator:
        settings.DateSeparator = simpleStatementCharacter(I);
        break;
    case TKeyword::kw_currencystring:
        settings.CurrencyString = simpleStatementText(I);
        break;
    case TKeyword::kw_currencydecimals:
        settings.CurrencyDecimals = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        break;
    case TKeyword::kw_currencyformat:
        settings.CurrencyFormat = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        break;
    case TKeyword::kw_negcurrformat:
        settings.NegCurrFormat = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        break;
    case TKeyword::kw_shortdateformat:
        settings.ShortDateFormat = simpleStatementText(I);
        break;
    case TKeyword::kw_longdateformat:
        settings.LongDateFormat = simpleStatementText(I);
        break;
    case TKeyword::kw_shorttimeformat:
        settings.ShortTimeFormat = simpleStatementText(I);
        break;
    case TKeyword::kw_longtimeformat:
        settings.LongTimeFormat = simpleStatementText(I);
        break;
    case TKeyword::kw_timeamstring:
        settings.TimeAMString = simpleStatementText(I);
        break;
    case TKeyword::kw_timepmstring:
        settings.TimePMString = simpleStatementText(I);
        break;
    // The name lists are stored by simpleStatementName itself. These cases must return at once:
    // reaching SetFormatSettings below with the copy taken at the top would undo the name just
    // stored.
    case TKeyword::kw_shortmonthnames:
        simpleStatementName(I, &TFormatSettings::ShortMonthNames, 12);
        return true;
    case TKeyword::kw_longmonthnames:
        simpleStatementName(I, &TFormatSettings::LongMonthNames, 12);
        return true;
    case TKeyword::kw_shortdaynames:
        simpleStatementName(I, &TFormatSettings::ShortDayNames, 7);
        return true;
    case TKeyword::kw_longdaynames:
        simpleStatementName(I, &TFormatSettings::LongDayNames, 7);
        return true;
    default:
        // Returns before anything is stored, so the caller can go on trying the keyword elsewhere.
        return false;
    }
    SetFormatSettings(settings);
    return true;
}

// Statements that run a built-in of the same name and drop its value.
bool simpleStatementBuiltin(TInterPr& I, const QString& Word, TKeyword Keyword) {
    // The two groups differ in the type of the value that the built-in gives. Each built-in reads
    // its own arguments, and a keyword from neither group leaves the position untouched.
    switch (Keyword) {
    case TKeyword::kw_messagedlg:
    case TKeyword::kw_messagedlgex:
    case TKeyword::kw_shellexecute:
    case TKeyword::kw_createprocess:
        InterPrEvalNumberBuiltin(I, Word);
        return true;
    // The true or false of these built-ins is dropped here, so the statement form does not tell
    // the script about a false result; a script that needs it has to use the built-in in an
    // expression.
    case TKeyword::kw_registryopen:
    case TKeyword::kw_registryclose:
    case TKeyword::kw_savetexttofile:
    case TKeyword::kw_str2file:
    case TKeyword::kw_copyfile:
    case TKeyword::kw_renamefile:
    case TKeyword::kw_deletefile:
    case TKeyword::kw_movefile:
    case TKeyword::kw_setfiledate:
    case TKeyword::kw_copydirectory:
    case TKeyword::kw_renamedirectory:
    case TKeyword::kw_deletedirectory:
    case TKeyword::kw_movedirectory:
    case TKeyword::kw_cryptfile:
    case TKeyword::kw_uncryptfile:
    case TKeyword::kw_zipfolder:
    case TKeyword::kw_zipfiles:
    case TKeyword::kw_unzip:
        InterPrEvalBoolBuiltin(I, Word);
        return true;
    default:
        return false;
    }
}

void simpleStatementProgram(TInterPr& I) {
    InterPrSkipBlanks(I);
    // The name ends at a blank or at the line end. It is read before the test below, so a second
    // program statement raises whatever name it gives, and the first name stays.
    const QString name = InterPrReadWord(I, u" ");
    if (!I.ProgramName.isEmpty())
        throw EInterRun(69);
    I.ProgramName = name;
}

} // namespace

bool InterPrFormPropertyExists(TInterPr& I, const QString& Word, TAppContr& Control) {
    // Without a handler no form property exists. With one, the answer starts as false, so a
    // handler that leaves it alone also means no.
    if (!I.FOnIfFormPropertyExist)
        return false;
    bool exists = false;
    I.FOnIfFormPropertyExist(&I, Word, Control, exists);
    return exists;
}

bool InterPrSetFormProperty(TInterPr& I, const QString& Word, TAppContr& Control) {
    // Without a handler the result is false and nothing is called; otherwise the handler's own
    // answer is passed on.
    return I.FOnSetFormProperty && I.FOnSetFormProperty(&I, Word, Control);
}

// Expects the position right behind Word. For "screen.width" it fills App with the property WIDTH
// and the number type and leaves the position behind the property. When the result is false the
// position is unchanged, but App.Name and App.Prop have been overwritten unless Word was empty, so
// a caller must not count on their old values.
bool InterPrIsScreenObject(TInterPr& I, const QString& Word, TAppClass& App) {
    if (Word.isEmpty())
        return false;
    App.Name = Word;
    App.Prop.clear();
    const int S = I.S;
    const int Z = I.Z;
    InterPrSkipBlanks(I);
    if (InterPrPeekChar(I) == u'.') {
        InterPrReadChar(I);
        App.Prop = InterPrReadUpperWord(I, u" ([+-*/,=<>:^");
    }
    // The member has already been read at this point, so the position goes back for whoever
    // interprets the word next.
    if (!IsKeyword(Word, TKeyword::kw_screen)) {
        I.S = S;
        I.Z = Z;
        return false;
    }
    App.aObject = nullptr;
    static const char* const members[] = {"WIDTH", "HEIGHT", "MONITORCOUNT", "FORMCOUNT"};
    // A bare "screen" has an empty property, which is not in the list either and raises the same
    // way.
    if (std::none_of(std::begin(members), std::end(members),
                     [&](const char* member) { return App.Prop == QLatin1String(member); }))
        RaiseUnknownProperty(App.Prop);
    App.PropTyp = vtZahl;
    return true;
}

bool InterPrEarlyStatement(TInterPr& I, TKeyword Keyword) {
    switch (Keyword) {
    // Counts as handled even without a callback, so the word is not tried as another statement.
    case TKeyword::kw_createobject:
        if (I.FOnCreateFormObject)
            I.FOnCreateFormObject(&I);
        return true;
    case TKeyword::kw_cursorx:
    case TKeyword::kw_cursory: {
        const qint32 value = InterPrNumberToInteger(InterPrEvalNumber(I, true));
        // The position is fetched after the expression has been evaluated, and one coordinate is
        // replaced: from (100, 200), "cursorx = 50" moves to (50, 200).
        QPoint pos = ScriptHost().CursorPos();
        if (Keyword == TKeyword::kw_cursorx)
            pos.setX(value);
        else
            pos.setY(value);
        ScriptHost().SetCursorPos(pos);
        return true;
    }
    default:
        return false;
    }
}

void InterPrDebugStatement(TInterPr& I) {
    // The flag is set before the editor is looked at, so it holds without an editor too, and the
    // reader then makes its debug step at line changes.
    I.Debug = InterPrEvalBool(I, true);
    if (I.EditorHwnd == 0)
        return;
    ScriptHost().SendMessage(I.EditorHwnd, WM_INTERPR_DEBUGMODE, I.Debug ? 1 : 0,
                             qintptr(ObjectRegistry().IdOf(I.DCMemo)));
    // Steps at once, after the editor has been told of the mode; otherwise the first step would
    // wait for the next line change.
    if (I.Debug)
        InterPrDebugStep(I);
}

bool InterPrMessageStatement(TInterPr& I, TKeyword Keyword) {
    switch (Keyword) {
    case TKeyword::kw_doevents:
        ScriptHost().ProcessEvents();
        return true;
    case TKeyword::kw_sendmessage:
    case TKeyword::kw_postmessage:
        // No word is passed in here, so the built-in is called by the keyword's own text.
        InterPrEvalNumberBuiltin(I, KeywordValue(Keyword));
        return true;
    default:
        return false;
    }
}

void InterPrOpenForm(TInterPr& I) {
    // The arguments go into locals one statement at a time because each call moves the reading
    // position. As arguments of one C++ call their order would not be fixed. The same holds for
    // the other statements with several arguments.
    const QString name = InterPrStringArgFirst(I);
    const QString mode = InterPrStringArgLast(I);
    // The mode is compared ignoring case; any text other than the modal keyword gives 0 and raises
    // nothing.
    simpleStatementFormMessage(I, WM_SCRIPT_OPENFORM,
                               IsKeyword(InterPrUpperCase(mode), TKeyword::kw_modal) ? 1 : 0, name);
}

void InterPrCloseForm(TInterPr& I) {
    simpleStatementFormMessage(I, WM_SCRIPT_CLOSEFORM, 0, InterPrStringArgOnly(I));
}

// Takes recipient, subject and body, then optionally a comma-separated list of attachments, then
// optionally the show flag. The flag can be given only after a list of attachments, and it is
// false when left out.
void InterPrSendMail(TInterPr& I) {
    const QString recipient = InterPrStringArgFirst(I);
    const QString subject = InterPrStringArgNext(I);
    // Evaluated without one of the argument helpers, because either a comma or the closing
    // parenthesis may follow the body.
    QString body;
    InterPrEvalString(I, false, false, body);
    QStringList attachments;
    bool show = false;
    // The comma is only peeked at, so that a ")" stays for InterPrExpectCloseParen below.
    if (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        QString names;
        InterPrEvalString(I, false, false, names);
        // "a.txt,b.txt" becomes two attachments, each checked by its own name further down.
        TTokenizer tokens(names, QStringLiteral(","), 1);
        while (!tokens.TokenEnd())
            attachments.append(tokens.TokenNext());
        if (InterPrReadNextChar(I) == u',') {
            InterPrReadChar(I);
            show = InterPrEvalBool(I, false);
        }
    }
    // The statement is read to its end before any check or sending, so a syntax error here means
    // that no mail goes out.
    InterPrExpectCloseParen(I);
    CheckScriptAccess(I, TScriptAccess::Mail, recipient);
    // All files are checked before SendMail, so a check that throws for the last one still keeps
    // the whole mail back.
    for (const QString& file : attachments)
        CheckScriptAccess(I, TScriptAccess::FileRead, file);
    ScriptHost().SendMail(recipient, subject, body, attachments, show);
}

// Expects Word in upper case, as the comparison with WRITESCREEN is exact. NotOne comes back
// before any argument has been read, so the caller can try the word as something else from the
// same position. Ends tells it to stop the program, Goes to carry on behind the statement.
TInterPrSimpleStatement InterPrSimpleStatement(TInterPr& I, const QString& Word,
                                               std::optional<TKeyword> Keyword) {
    TScriptHost& host = ScriptHost();
    // Compared by its text and ahead of the keyword test, so it works without an entry in Keyword.
    if (Word == u"WRITESCREEN") {
        const std::uint32_t window = simpleStatementHandle(InterPrNumberArgFirst(I));
        const QString text = InterPrStringArgNext(I);
        host.TextOutOnWindow(window, text, InterPrNumberToInteger(InterPrNumberArgLast(I)));
        return TInterPrSimpleStatement::Goes;
    }
    if (!Keyword)
        return TInterPrSimpleStatement::NotOne;
    // The order is free to try because both helpers read nothing for a keyword they do not know.
    // The second one is not called when the first has done the statement.
    if (simpleStatementBuiltin(I, Word, *Keyword) || simpleStatementFormat(I, *Keyword))
        return TInterPrSimpleStatement::Goes;
    TScriptRuntime& runtime = ScriptRuntime();
    switch (*Keyword) {
    case TKeyword::kw_openform:
        InterPrOpenForm(I);
        break;
    case TKeyword::kw_closeform:
        InterPrCloseForm(I);
        break;
    case TKeyword::kw_loadmodal:
        InterPrLoadModal(I, InterPrStringArgOnly(I));
        break;
    case TKeyword::kw_showmodal:
        // Without the hook the statement does nothing and still counts as done.
        if (runtime.ShowModalHook)
            runtime.ShowModalHook(I);
        break;
    case TKeyword::kw_refresh:
        if (!I.ParentWindow)
            throw EInterRun(68);
        host.RepaintWindow(I.ParentWindow);
        break;
    case TKeyword::kw_msg:
    case TKeyword::kw_showmessage:
    case TKeyword::kw_sm:
    case TKeyword::kw_okbox:
        host.ShowMessage(InterPrStringArgOnly(I));
        break;
    case TKeyword::kw_messagebeep:
        host.Beep(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        break;
    case TKeyword::kw_beep:
    case TKeyword::kw_click:
        host.Beep(0);
        break;
    case TKeyword::kw_registrywritestring:
    case TKeyword::kw_registrywritenumber:
    case TKeyword::kw_registrywriteboolean:
        simpleStatementWriteRegistry(I, *Keyword);
        break;
    case TKeyword::kw_close:
        // Without a parent window there is nothing to close, but the program ends all the same.
        if (I.ParentWindow)
            host.PostMessage(ObjectRegistry().IdOf(I.ParentWindow), WM_SCRIPT_CLOSEWINDOW, 0, 0);
        return TInterPrSimpleStatement::Ends;
    case TKeyword::kw_halt:
        // The check comes first, as nothing after Halt can take it back. Should Halt return, the
        // result still ends the program.
        CheckScriptAccess(I, TScriptAccess::ProcessExit, QString());
        host.Halt();
        return TInterPrSimpleStatement::Ends;
    case TKeyword::kw_showhint: {
        const QString text = InterPrStringArgFirst(I);
        const qint32 x = InterPrNumberToInteger(InterPrNumberArgNext(I));
        // y is the last argument and is read here, after the text and x have been taken from the
        // source.
        host.ShowHint(text, QPoint(x, InterPrNumberToInteger(InterPrNumberArgLast(I))));
        break;
    }
    case TKeyword::kw_forcedirectories: {
        const QString path = InterPrStringArgOnly(I);
        CheckScriptAccess(I, TScriptAccess::FolderWrite, path);
        CreateFolder(InterPrScriptPath(path));
        break;
    }
    case TKeyword::kw_putclipboardtext: {
        const QString text = InterPrStringArgOnly(I);
        // The argument is evaluated before the check, so an error in the expression shows up
        // first; the clipboard is not touched until both have passed.
        CheckScriptAccess(I, TScriptAccess::Clipboard, QString());
        host.SetClipboardText(text);
        break;
    }
    case TKeyword::kw_waitcursor:
        ShowHourglass();
        break;
    case TKeyword::kw_defaultcursor:
        ShowDefaultCursor();
        break;
    case TKeyword::kw_sendmail:
        InterPrSendMail(I);
        break;
    case TKeyword::kw_printtemplate: {
        // All four arguments are read before the hook is looked at, so the position ends behind
        // the statement even when no hook is set.
        const QString name = InterPrStringArgFirst(I);
        const QString text = InterPrStringArgNext(I);
        const bool flag1 = InterPrBoolArgNext(I);
        const bool flag2 = InterPrBoolArgLast(I);
        if (runtime.PrintTemplateHook)
            runtime.PrintTemplateHook(name, text, flag1, flag2);
        break;
    }
    case TKeyword::kw_unloaddllcache:
        LibraryItems().Clear();
        break;
    case TKeyword::kw_sleep:
        host.Sleep(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        break;
    case TKeyword::kw_wait:
        host.Wait(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        break;
    case TKeyword::kw_printerror: {
        // Evaluated even without a hook, again so that the argument is consumed.
        const QString text = InterPrStringArgOnly(I);
        if (runtime.PrintErrorHook)
            runtime.PrintErrorHook(0, text);
        break;
    }
    case TKeyword::kw_program:
        simpleStatementProgram(I);
        break;
    case TKeyword::kw_raise:
        // Leaves by exception with the script's own text, so no break is needed before the default
        // case.
        throw EInterRun::Literal(InterPrStringArgOnly(I));
    default:
        return TInterPrSimpleStatement::NotOne;
    }
    return TInterPrSimpleStatement::Goes;
}

} // namespace korvanta
