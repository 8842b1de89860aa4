#pragma once

namespace korvanta::userforms {

// Fills the user-form window's opener slots (UserFormEditorOpeners()) of the component editors
// made here: the pictures of an image list (TfrmEditImageList, each change reaching the holder and
// the form at once), the panels of a status bar (TfrmStatusBarPanels; the caller copies the bar
// into its holder afterwards), the settings of a grid (TfrmTVEigenschaften, each change reaching
// the window's other selected grids through its SetTvValue), the cells of a grid
// (TfrmEditTVCellFormat) and the form's refresh triggers (TfrmMessageTrigger). The grid editors
// open only for a grid with a holder in the window. Each editor is modal, owned by the window, on
// the window's form.
// Called once when the designer starts (by its glue); the other editors' slots stay as they are.
void RegisterComponentEditorOpeners();

} // namespace korvanta::userforms
