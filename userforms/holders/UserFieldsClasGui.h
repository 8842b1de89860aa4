#pragma once

#include "core/ControlEvents.h"
#include "holders/UserFieldsClas.h"

class QObject;

namespace korvanta {

class ComponentCore;
class ControlCore;
class TFont;

// The input fields of a grid's columns on a host window (a record's form view): one labelled
// control per column, and the values going between those controls and one value row. Each
// control carries its column as TagObject (a registry number, checked on use) and, where the class
// has one, as ForeignObj.
//
//   CreateUserFieldsToForm(fields, form, panel, panel->Font(), 8, 600, 0, 8, ucftNone, nullptr,
//                          onChange, onExit, &values);   // onChange calls OnChangeUserFields
//   FillFormControls(fields, panel, &values);
//
// Main thread only.

// Frees the fields an earlier call built on aParent, then places, from (aLeft, StartTop) and
// wrapping at aLargeWidth, a label ("UserLabel" + index, hint "AutoLabel") and a control
// ("UserControl" + index) for each column shown in forms, owned by aForm: an edit for text and
// number columns (a pick edit with a help list), a spin edit, a currency edit, a date or time edit,
// a check box (no label) or a pick edit of the column's items. Text and pick-list columns with a
// help list are filled through the list's events. aSmallWidht, the theme and aObj are not used.
// Controls get OnChange (a check box OnClick) := aOnChange and OnExit := aOnExit.
void CreateUserFieldsToForm(TUserColumnFields& Fields, ComponentCore* aForm, ControlCore* aParent,
                            const TFont* aFont, int aLeft, int aLargeWidth, int aSmallWidht, int StartTop,
                            TUserColumnFieldsThema UserColumnFieldsThema, QObject* aObj,
                            TNotifyEvent aOnChange, TNotifyEvent aOnExit,
                            const TUserColumnValues* UserColumnValues);
// Has no effect: the fields keep their columns' widths.
void UpdateUserFieldsWidth(TUserColumnFields& Fields, ComponentCore* aForm, ControlCore* aParent,
                           int aLargeWidth, int aSmallWidht);

// Each field on aParent shows the stored text of its column (empty beyond the row's end), without
// a change event, with the column's Description as its hint. Nothing without a row.
void FillFormControls(const TUserColumnFields& Fields, ControlCore* aParent,
                      const TUserColumnValues* UserColumnValues);
// Empties each field on aParent without a change event; a date or time edit shows now.
void ClearFormControls(ControlCore* aParent);
// Stores Sender's value as its column's value in the row (Booleans "Ja"/"Nein", a pick edit's ID,
// nothing for an account list's edit).
void OnChangeUserFields(TUserColumnFields& Fields, QObject* Sender, TUserColumnValues* UserColumnValues);
// An edit or spin edit shows its column's value as formatted (display format, hidden zeros) and
// the row keeps it.
void OnExitUserFields(TUserColumnFields& Fields, QObject* Sender, TUserColumnValues* UserColumnValues);

} // namespace korvanta
