#pragma once

#include "tree/VTTypes.h"

#include <QString>

namespace korvanta {

class TCustomForm;
class TAction;
class TPaintBoxItem;
class TPaintBoxItems;
class TPanel;
class TPngImageList;
class TTvSpeedButton;

// The buttons at the right end of a protocol list's header row: on a 58 x 19 panel anchored to the
// header's right edge, the pin (bound to FocusAction) and the clear button (ClearAction) as painted
// 17-pixel buttons, then the drop-down of the report types to show (check mode, not bold, hint
// "Protokoll-Filter ändern"), whose entries are every type but ptUnknown and ptEmptyParam.
struct TProtocolHeaderButtons {
    TPanel* Panel = nullptr;
    TPaintBoxItems* Items = nullptr;
    TPaintBoxItem* Pin = nullptr;
    TPaintBoxItem* Clear = nullptr;
    TTvSpeedButton* Filter = nullptr;
};

// Pictures are indexes of Pictures; FilterBackground is the drop-down's background picture file.
// The caller wires the filter's events to the two routines below.
TProtocolHeaderButtons CreateProtocolHeaderButtons(TCustomForm* Owner, TPanel* Header,
                                                   TPngImageList* Pictures, int PinPicture, int ClearPicture,
                                                   int FilterPicture, TAction* FocusAction,
                                                   TAction* ClearAction, const QString& FilterBackground);
// Before the filter drops down: the types of the display set (ProtocolTypes) show checked.
void ProtocolTypesBeforeDropDown(TTvSpeedButton* Button);
// An entry checked or unchecked: its type joins or leaves the display set. An entry whose caption
// names no type changes nothing.
void ProtocolTypesChecked(TTvSpeedButton* Button, PVirtualNode Node, bool Checked);

} // namespace korvanta
