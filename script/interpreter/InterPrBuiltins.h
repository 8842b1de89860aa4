#pragma once

#include "KeywordList.h"
#include "interpreter/InterPr.h"

#include <QString>
#include <QStringView>

class QBuffer;

// The built-in functions of the language. Their names are keywords with one result type each; the
// table says whether a word names one, and the group of that type computes its value, reading the
// argument list from the source behind the name:
//
//   x = round(a / 3)            InterPrGetBuiltinType(I, "ROUND") == ftZahl,
//                               then InterPrEvalNumberBuiltin(I, "ROUND")
//   s = token(line, ';', 2)     ftText, InterPrEvalTextBuiltin
//
// A group first hands back a value a host deposited in the instance's result cache of its type
// while the table classified the word (a form member): that value answers whatever the name, and
// nothing is read. Built-ins that reach outside the program ask the host's gate first
// (CheckScriptAccess). Every failure raises EInterRun.
namespace korvanta {

class TAction;
class TActionList;
class TActionListHelper;
class TPopupMenu;
class TCustomImageList;
class TERegistry;
struct TObjVariable;
struct TVariable;

// The result type of the built-in Word (upper-cased) names, ftNone for none. The host
// (FOnGetFormProperty) is asked after the first section of names, so a form member can hide the
// names of the later sections but not those of the first; it may read a member path behind the
// word and deposit the member's value.
TFuncTyp InterPrGetBuiltinType(TInterPr& I, const QString& Word);

// The value of a built-in of type ftZahl; a name that computes nothing gives 0 and reads nothing.
double InterPrEvalNumberBuiltin(TInterPr& I, const QString& Name);
// The value of a built-in of type ftText; a name that computes nothing gives "" and reads nothing.
void InterPrEvalTextBuiltin(TInterPr& I, const QString& Name, QString& Text);
// The value of a built-in of type ftBool (and of the yes and no words); false for a name that
// computes nothing, whose argument list stays unread.
bool InterPrEvalBoolBuiltin(TInterPr& I, const QString& Word);
// The date, time and locale branches of the numeric and text groups; false when Keyword is none
// of theirs. A text that is no date or time raises EConvertError naming it.
bool InterPrEvalDateNumberBuiltin(TInterPr& I, TKeyword Keyword, double& Value);
bool InterPrEvalDateTextBuiltin(TInterPr& I, TKeyword Keyword, QString& Text);
// A date (short date format) or a time as the date built-ins read it; EConvertError naming a text
// that is none.
double InterPrStrToDate(const QString& Text);
// The text is a date of the range scripts carry (01.01.0100 to 31.12.9999), as InterPrStrToDate
// reads it.
bool InterPrTryStrToDate(const QString& Text, double& Value);
double InterPrStrToTime(const QString& Text);

// screen.width (height, monitorcount, formcount) and windows.shell.<folder>: the member path is
// read behind Word (or taken from Word itself, split at its first "."), whatever Word is; for
// screen and windows the value goes to the integer or text cache and Typ says which. InterRun 48
// for an unknown member or folder name.
bool InterPrGetSystemValue(TInterPr& I, const QString& Word, TFuncTyp& Typ);
// An assignment to a member of the screen: InterRun 56 (the member's user spelling) for its four
// read-only values, 48 for any other member.
[[noreturn]] void InterPrSetScreenProperty(const QString& Member);

// Reads "(text, key)" and en- or decrypts the text (through the ANSI code page) with DES under the
// key; "?" when the cipher fails. False, with Text unchanged, when text or key is empty.
bool InterPrCryptString(TInterPr& I, bool Encrypt, QString& Text);

// The extension of user-form files.
inline constexpr QStringView FormFileExtension = u"Frm";
// A form's file name: Name with "." and FormFileExtension when it holds no ".".
QString InterPrFormFileName(const QString& Name);
// Sends the program window (ProgrammHandle) message 6530 with the form's file name when that file
// exists; false when it does not (or the window's handler raised).
bool InterPrLoadModal(TInterPr& I, const QString& Name);
// The program window's answer to message 6536 with the name: whether that form is open.
bool InterPrIsFormOpen(TInterPr& I, const QString& Name);

// The open registry key of all scripts; InterRun 42 when none is open.
TERegistry& InterPrScriptRegistry();

// A file or folder name as a script writes it, on this system: "\" between the parts becomes
// "/", and a name that differs from an existing one only in case finds it.
QString InterPrScriptPath(const QString& Path);

// Object arguments. InterPrReadObjectParam reads a name up to "," "." ":" "(" ")" "[" and gives
// its variable: the locals of the running calls (innermost first), then InterPrLookupVariable;
// null for "Nothing" in any case; InterRun 6 for a name that is neither.
TVariable* InterPrReadObjectParam(TInterPr& I);

// An image list named as an argument: in assignment form "=" and a name (with an optional member
// behind "."), in argument form the name between the "(", "," and ")" asked for. The application's
// lists are known by name ("Programmbilderliste32x32", "Application.ImageList32x32", ...), case
// ignored; "Nothing" gives null; any other name must be an image-list object (InterRun 6), whose
// list its owner window has not destroyed (InterRun 106).
TCustomImageList* InterPrReadImageListParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                            bool Comma);

// The run-time object of an image-list object (served by the GUI library): its list, null once
// the list's owner window destroyed it.
class IScriptImageListHolder {
public:
    virtual ~IScriptImageListHolder() = default;
    virtual TCustomImageList* ScriptImageList() const = 0;
};

// The stream of a memory object named as an argument, read as an image list's name is (without a
// member); "Nothing" gives null, a name that is no memory object InterRun 6.
QBuffer* InterPrReadStreamParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                bool Comma);

// The bitmap object named as an argument, read as a memory object's name is; "Nothing" gives
// null, a name that is no bitmap object InterRun 6. The GUI library reaches its bitmap.
TObjVariable* InterPrReadBitmapParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                     bool Comma);
// The bitmap object whose canvas an argument names, read the same way but among the program's
// variables only (no locals); a variable that holds no bitmap object raises "Canvas wurde hier
// nicht weiter ausgewertet!".
TObjVariable* InterPrReadCanvasParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                     bool Comma);

// The component of an action, action-list or popup-menu object named as an argument, read as an
// image list's name is (without a member); "Nothing" gives null, a name that is no object of that
// type InterRun 6, an object whose component its owner window destroyed InterRun 106. Wrapper
// receives the action-list object's run-time object (null for "Nothing").
TAction* InterPrReadActionParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                bool Comma);
TActionList* InterPrReadActionListParam(TInterPr& I, bool AssignmentForm, bool OpenParen,
                                        TActionListHelper*& Wrapper, bool CloseParen, bool Comma);
TPopupMenu* InterPrReadPopupMenuParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                      bool Comma);

} // namespace korvanta
