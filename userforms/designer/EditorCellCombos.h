#pragma once

#include "tree/VTTypes.h"

#include <QChar>

#include <functional>

namespace korvanta {

class ComponentCore;
class TCustomImageList;
class TStringList;
class TTvComboEdit;
class TVirtualStringTree;

namespace userforms {

// What the popup-menu and action-list editors share for the drop-downs they put over the focused
// cell of their tree (a picture and a shortcut per menu item or action).

// A hidden drop-down over Tv's cells: the text is the caption alone, Enter hands the keys back to
// the tree. Owned by Owner.
TTvComboEdit* CreateCellCombobox(ComponentCore* Owner, TVirtualStringTree* Tv, bool RightAligned);
// The list's pictures by number, ImageIndex chosen when the list has it; no OnChange meanwhile.
void FillImageCombobox(TTvComboEdit* Combo, TCustomImageList* Images, int ImageIndex);
// The offered shortcuts, ShortCut shown and chosen when offered; no OnChange meanwhile.
void FillShortCutCombobox(TTvComboEdit* Combo, const TStringList& ShortCuts, unsigned ShortCut);
// Shows Combo over the cell.
void PlaceCellCombobox(TTvComboEdit* Combo, TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column);
// Enter, Space, a digit or a letter opens the editor of the focused cell (the key its first
// character, Enter none) after BeforeEdit; Key is then consumed.
void EditFocusedCellOnKey(TVirtualStringTree* Tv, QChar& Key, const std::function<void()>& BeforeEdit);

} // namespace userforms
} // namespace korvanta
