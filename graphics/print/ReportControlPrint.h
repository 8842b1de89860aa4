#pragma once

#include "print/ReportObj.h"

class QObject;

// How a form-control object of a print template meets its control: the control's value as text,
// and the look and place the object takes from it when it is made. The printer knows the
// platform's controls and the tree grid by class; the extended and user-form controls (spin edit,
// currency edit, picture scroll box) it recognises by class name and reads through their published
// properties.
namespace korvanta::graphics {

// The control's value as text: an edit's, memo's, spin edit's, label's or panel's text, a list's
// items one per line, a date picker's date, a currency edit's amount, a check box's "True" or
// "False"; "" for other classes and for none.
AnsiString GetDisplayText(QObject* Control);
// The same the other way; nothing for other classes and for none.
void SetDisplayText(QObject* Control, const AnsiString& Value);

// The object's font from the control's: colour, weight, italic, underline and size (points times
// 4.5), on white and transparent, the control's face or "Times New Roman" with ChangeFont, word
// break, right or centred as an edit or label is aligned (a currency edit always right).
void BindControlObj(TReportControlObj* ControlObj, QObject* Form, bool ChangeFont, QObject* WinControl);

// The control's place on its form in 0.1 mm: the parents' offsets and their scroll positions added
// up, times 2.6; a picture scroll box showing a picture gives the picture's place and size.
TRect ReportControlRect(QObject* WinControl);

} // namespace korvanta::graphics
