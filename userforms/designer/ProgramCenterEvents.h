#pragma once

#include "interpreter/Program.h"
#include "model/ObjType.h"

#include <QString>

#include <vector>

// What the program centre knows of the event kinds: each kind's event name ("OnClick"), the caption
// of its tree node ("Beim Klick"), the file of its example program, and the events it lists for
// each kind of control, in node order.
namespace korvanta {

// "OnClick" for cetOnClick; empty for cetNone and values outside the kinds.
QString ComponentEventName(TComponentEventType EventType);
// The tree node's caption; empty where the program centre lists no such event.
QString ProgramCenterEventCaption(TComponentEventType EventType);
// "OnClick.Txt" and so on; empty for a kind without an example.
QString ProgramCenterExampleFileName(TComponentEventType EventType);
// The events the trees list for a control of that kind; empty for kinds that get no node.
const std::vector<TComponentEventType>& ProgramCenterEventList(TObjType Kind);
// The names of the actions an action-list holder stores, in list order.
QStringList ActionNamesOfActionsString(const QString& ActionsString);

} // namespace korvanta
