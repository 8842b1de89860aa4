#pragma once

namespace korvanta::userforms {

// Fills the user-form window's opener slots (UserFormEditorOpeners()) of the component editors
// made here: the pictures of an image list (TfrmEditImageList, each change reaching the holder and
// the form at once) and the panels of a status bar (TfrmStatusBarPanels; the caller copies the bar
// into its holder afterwards). Each editor is modal, owned by the window, on the window's form.
// The designer's start calls it once; the slots of the other editors are left as they are.
void RegisterComponentEditorOpeners();

} // namespace korvanta::userforms
