/*
 * Reads a list method's arguments from the script, left to right, and passes them to the list.
 */
#include "interpreter/InterPrStrings.h"

#include "core/Strings.h"
#include "interpreter/InterPrEval.h"

namespace korvanta {

int InterPrStringsAdd(TInterPr& I, TStrings& List, bool WithObject) {
    if (!WithObject)
        return List.Add(InterPrStringArgOnly(I));
    // Read in its own statement: C++ leaves the order of call arguments open, and each read moves
    // the reading position.
    const QString text = InterPrStringArgFirst(I);
    return List.AddObject(text, InterPrStringArgLast(I));
}

void InterPrStringsInsert(TInterPr& I, TStrings& List, bool WithObject) {
    const qint32 index = InterPrNumberToInteger(InterPrNumberArgFirst(I));
    if (!WithObject) {
        List.Insert(index, InterPrStringArgLast(I));
        return;
    }
    const QString text = InterPrStringArgNext(I);
    List.InsertObject(index, text, InterPrStringArgLast(I));
}

} // namespace korvanta
