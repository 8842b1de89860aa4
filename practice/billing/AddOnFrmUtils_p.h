#pragma once

// What the add-on contract's two windows (TfrmAddOn, TfrmExportQuartal) share: the colour of their
// panels, their labels and the quarter pick list. Not for use outside practice/.

#include "core/Color.h"
#include "core/VclEnums.h"

#include <QString>

class QWidget;

namespace korvanta {

class ControlCore;
class TCustomForm;
class TLabel;
class TPanel;
class TQuartal;
class TTvComboEdit;

// Red 2, green 111, blue 190.
inline constexpr TColor AddOnPanelColor = 12480258;
inline constexpr TColor AddOnGrey = 0x00808080;
inline constexpr TColor AddOnRed = 0x000000FF;

// "4-2021": the quarter digit, a hyphen and the four-digit year.
QString AddOnQuartalCaption(double Datum);
// The first day of the quarter a six-character text ("4-2021") names; 0 for any other text.
double AddOnQuartalOfText(const QString& Text);

// A borderless panel of the windows' colour in Parent, aligned as asked. Owned by the form.
TPanel* CreateAddOnPanel(TCustomForm& Form, const char* Name, ControlCore* Parent, vcl::TAlign Align);
// A label in white Calibri, 16 pixels high, at Left, Top. Owned by the form.
TLabel* CreateAddOnLabel(TCustomForm& Form, const char* Name, ControlCore* Parent, int Left, int Top,
                         const QString& Text);
// "TvComboEditActQuartal" at Left, Top in Calibri: the program's drop-down picture as button, a
// fixed width, rows of 24, no wheel, no typing. Owned by the form.
TTvComboEdit* CreateAddOnQuartalCombo(TCustomForm& Form, ControlCore* Parent, int Left, int Top);
// An item for the quarter item: its caption and the item as object; "Mail.png" and the hint
// "Versendet am " with the date once it was sent, else "Nothing.png" without a hint. Its index.
int AddAddOnQuartalItem(TTvComboEdit& Combo, TQuartal& Quartal);
// The panels' colour reaches their children through Qt's palette: a tree on a panel keeps the
// common look of its header and scroll bars.
void KeepCommonTreePalette(QWidget& Tree);

} // namespace korvanta
