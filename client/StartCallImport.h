#pragma once

// The call of the practice system with which the client was started: the main window's creation
// runs it once its database is open, and then shows the findings preview when this answers true.
//
//   if (ImportStartCall())
//       showFindingsPreview(VorschauDokumente().GetItem(0)->PatientenInc());
//
// Main thread.
namespace korvanta {

// Nothing without a start parameter. Otherwise traces the practice system and the parameter,
// splits it into command and GDT file name (each traced), lets the call import ask the user
// through the manual-assignment dialog, and runs the GDT call import. A failure is swallowed, as
// a start must go on. True when the options want the findings preview and the call left entries
// in the preview list.
bool ImportStartCall();

} // namespace korvanta
