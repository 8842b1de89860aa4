#pragma once

// The methods add, addobject, insert and insertobject on the list-like members of form controls
// (Items, Lines), whose argument lists the user-form runtime hands over at the reading position:
//
//   ListBox1.Items.addobject('Alpha', '17')      Memo1.Lines.insert(0, 'erste Zeile')
//
// An object text is attached to its item as a text held by value, so nothing is left to release
// when the item goes. The list checks the index itself (EListError).
namespace korvanta {

struct TInterPr;
class TStrings;

// (text) or, WithObject, (text, object text); the index the new item took.
int InterPrStringsAdd(TInterPr& I, TStrings& List, bool WithObject);
// (index, text) or, WithObject, (index, text, object text); the index rounded, halves to even.
void InterPrStringsInsert(TInterPr& I, TStrings& List, bool WithObject);

} // namespace korvanta
