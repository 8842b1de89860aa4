#pragma once

namespace korvanta::userforms {

// Fills the user-form window's opener slots (UserFormEditorOpeners()) of the component editors
// made here: the pictures of an image list (TfrmEditImageList, each change reaching the holder and
// the form at once), the panels of a status bar (TfrmStatusBarPanels; the caller copies the bar
// into its holder afterwards), the cells of a grid (TfrmEditTVCellFormat, on a grid with a holder in
// the window) and the form's refresh triggers (TfrmMessageTrigger). Each editor is modal, owned by
// the window, on the window's form.
// Called once when the designer starts (by its glue); the other editors' slots stay as they are.
void RegisterComponentEditorOpeners();

} // namespace korvanta::userforms
