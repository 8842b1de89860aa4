#pragma once

#include <QString>

// The call a second start handed over to the running client: its start parameter, text from
// another process. Main thread.
namespace korvanta {

// Takes Text into the start handler as the running client takes a handed-over call: split, also
// when it is then refused, so that the last call's file is never read again; refused (false,
// reported as ptError "WMCopyData... GDT-Importdatei " + name + " ist ungültig!") when its file
// name could reach outside the GDT import folder; otherwise kept as the start parameter (true),
// ready for the GDT call import.
bool TakeHandedOverCall(const QString& Text);

} // namespace korvanta
