#pragma once

#include <QString>

// The block tables of the prepare pass. Each scanner is called right behind its keyword, records
// where its block starts (behind the keyword and the blanks, comments and line ends after it) and
// ends, and leaves the reading position where it found it. Scanners read words up to a blank, so a
// keyword counts wherever a blank, a line end or a comment follows it, but not inside a text
// literal.
//
//   if ... endif [else ... endelse]     selectcase ... case ... endcase
//   while ... wend                      try ... except ... [finally ...] endtry
//
// A block without its end word raises EInterRun with the reading position put back on the block's
// start, so the host reports where the unclosed block begins.
namespace korvanta {

struct TInterPr;
class TVariableList;

// +1 on if, -1 on endif; the end lies behind endif, or behind the else word that follows it.
// Missing: the endif spelling, a blank and InterRun 52.
void InterPrScanIf(TInterPr& I);
// +1 on else, -1 on endelse. Missing: the endelse spelling and " erwartet!".
void InterPrScanElse(TInterPr& I);
// +1 on selectcase, -1 on endcase; a label record behind each case word of the block's own level.
// Missing: the endcase spelling, a blank and InterRun 52.
void InterPrScanSelectCase(TInterPr& I);
// Also records the position before the while word (BeforeWordS/Z) and ends behind wend and the
// blanks after it. Missing: the wend spelling and " erwartet!".
void InterPrScanWhile(TInterPr& I);
// Records the last except before the endtry. Missing endtry or except: its spelling, a blank and
// InterRun 52.
void InterPrScanTry(TInterPr& I);

// A word up to a blank, upper-cased, as the prepare pass and the scanners read them; a text literal
// that the word opens is passed over to its closing quote (or the line end), so keywords inside
// texts count for nothing.
QString InterPrReadScanWord(TInterPr& I);

// Free the records of their table and empty it.
void InterPrClearProcedures(TInterPr& I);
void InterPrClearLoops(TInterPr& I);
void InterPrClearIfs(TInterPr& I);
void InterPrClearCases(TInterPr& I);
void InterPrClearElses(TInterPr& I);
void InterPrClearWhiles(TInterPr& I);
// Also takes the records off the program-wide try stack.
void InterPrFreeTryRecords(TInterPr& I);

// The release of what an instance holds, before it is prepared again or freed. Each does nothing
// without its list or instance. A variable list is emptied, the list itself stays with its owner;
// the call frames go with their locals.
void InterPrFreeVariableList(TVariableList* List);
void InterPrFreeCallFrames(TInterPr* I);
// In this order: the program's variables, the procedures, the call frames, the loops, the if, case
// and else blocks, the try blocks.
void InterPrFreeContents(TInterPr* I);

} // namespace korvanta
