#pragma once

#include "interpreter/InterPr.h"
#include "interpreter/Keywords.h"

#include <QString>

#include <optional>

// The statements that each do one thing: talk to the host's windows, show messages, move the
// mouse cursor, set the program-wide number and date formats, write to the script registry key,
// hand over a mail, end the run or the process; and the two statements through which a program
// changes members of its user form or (refused) of the screen.
//
//   openform('Patient', 'modal')      decimalseparator = ','      shortmonthnames(3) = 'Mrz'
//   registrywritenumber('Zoom', 1.5)  sendmail(to, subject, body, 'a.pdf,b.pdf', true)
//   Edit1.Text = 'x'                  (a form member: the host reads the rest)
//
// Each is called by the executor with the reading position right behind its word and reads its
// own arguments. Statements named like a built-in run the built-in and drop its value. Whatever
// reaches outside the program asks the gate first (ScriptHost.h).
namespace korvanta {

// An application object in a statement: the object (null for the screen, which the host owns) and
// the member path.
struct TAppClass {
    QObject* aObject = nullptr;
    QString Name;
    QString Prop;
    QString Prop2;
    QString Prop3;
    QString Prop4;
    TVariableTyp PropTyp = vtNone;
    int aInteger = 0;
    int aInteger2 = 0;
    int aInteger3 = 0;
};

// The form messages of the program window (ProgrammHandle): open (wParam 1 modal), close, load
// modally; each carries the form's file name as its text. 6128 asks the parent window to close.
inline constexpr int WM_SCRIPT_OPENFORM = 6525;
inline constexpr int WM_SCRIPT_CLOSEFORM = 6544;
inline constexpr int WM_SCRIPT_CLOSEWINDOW = 6128;

// Whether Word names a member of a form control: false without FOnIfFormPropertyExist, else the
// host's answer; Control comes back filled by the host.
bool InterPrFormPropertyExists(TInterPr& I, const QString& Word, TAppContr& Control);
// Hands the statement to the host, which reads the rest of it from the reading position; false
// without FOnSetFormProperty, else its answer.
bool InterPrSetFormProperty(TInterPr& I, const QString& Word, TAppContr& Control);
// Word is the screen with one of its four members (read behind "."); any other member raises
// InterRun 48. For any other word the reading position stays and the answer is false.
bool InterPrIsScreenObject(TInterPr& I, const QString& Word, TAppClass& App);

// The statements the executor meets before it looks up variables (createobject, cursorx,
// cursory), debug, and the message statements (doevents, sendmessage, postmessage); false for any
// other keyword, nothing read.
bool InterPrEarlyStatement(TInterPr& I, TKeyword Keyword);
void InterPrDebugStatement(TInterPr& I);
bool InterPrMessageStatement(TInterPr& I, TKeyword Keyword);

// What a statement of the last group did to the run.
enum class TInterPrSimpleStatement { NotOne, Goes, Ends };
// openform ... raise and "WRITESCREEN" (compared as it stands, it is no keyword); NotOne for any
// other word, nothing read.
TInterPrSimpleStatement InterPrSimpleStatement(TInterPr& I, const QString& Word,
                                               std::optional<TKeyword> Keyword);

void InterPrOpenForm(TInterPr& I);
void InterPrCloseForm(TInterPr& I);
// (recipient, subject, body[, attachments[, show]]): attachments split at every "," (two commas in
// a row name an empty file); without them none and no dialog.
void InterPrSendMail(TInterPr& I);

} // namespace korvanta
