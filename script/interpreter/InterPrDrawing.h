#pragma once

#include "interpreter/Keywords.h"

class QObject;

// Drawing from scripts, through the host's device contexts (ScriptHost.h): the statements line,
// rectangle, ellipse and drawtext with the device context as their first argument, the methods of
// the same names on form controls (the user-form runtime passes the control), and the thin
// device-context statements.
//
//   line(dc, 10, 10, 100, 10, 255, 3)          Image1.line(10, 10, 100, 10, 255)
//   rectangle(dc, 0, 0, 50, 20, 0, 65535)      drawtext(dc, 0, 0, 100, 20, 'Hallo', 2, 2)
//
// Every object created for one drawing is selected, used, deselected and deleted within it. A
// device context that names nothing draws nothing and raises nothing.
namespace korvanta {

struct TInterPr;

// Each reads its argument list from the reading position: with a control, "(" and the first
// coordinate (the control's DC: a window's, given back afterwards, or its picture's); without one,
// "(" and the DC. A control that offers no DC draws nothing, its arguments read all the same.
void InterPrDrawLine(TInterPr& I, QObject* Control);
// Whether the host drew.
bool InterPrDrawRectangle(TInterPr& I, QObject* Control);
bool InterPrDrawEllipse(TInterPr& I, QObject* Control);
// The height of the drawn text as the host reports it.
int InterPrDrawText(TInterPr& I, QObject* Control);

// The drawing statements of the executor (line ... textmode, and deleteobject); false for any other
// keyword, nothing read.
bool InterPrDrawingStatement(TInterPr& I, TKeyword Keyword);

} // namespace korvanta
