#pragma once

#include "interpreter/Program.h"

#include <QString>

// The event procedures of user-form controls: every control carries one program per event, which
// handles it in a procedure named after the control, "_" and the event keyword. The designer shows
// the event's name and starts a new event program from a template:
//
//   procedure Button1_OnKeyPress(var Key : string)
//     | Ihre Programmzeilen
//   endprocedure
//
// Every word of the language in these texts comes from the keyword file, so they follow it.
namespace korvanta {

// The user spelling of the event's keyword; empty for cetNone. A type without an event (the three
// window events 19 to 21, above 54) reports "... Typ unbekannt!" as an error and gives empty; an
// empty result also reports "... Typ ist leer!".
QString GetEventDisplayString(TComponentEventType EventType);
// ControlName + "_" + GetEventDisplayString.
QString GetEventProcedureName(const QString& ControlName, TComponentEventType EventType);
// The procedure word, the control's name, "_", the event keyword's value and the event's
// parameters; empty for cetNone. A type without an event raises "function
// GetEventDisplayString... Typ unbekannt!".
QString GetEventProcedureHeader(const QString& ControlName, TComponentEventType EventType);
// The shift, Ctrl and Alt parameters as Boolean parameters.
QString GetShiftParameterList();
// CR LF, two blanks, the body placeholder, CR LF and the endprocedure word.
QString GetEventProcedureEnd();
// The header, Body and the end; a drop-down list event gets an example list instead of Body.
QString GetEventProcedureTemplate(const QString& ControlName, TComponentEventType EventType,
                                  const QString& Body);

} // namespace korvanta
