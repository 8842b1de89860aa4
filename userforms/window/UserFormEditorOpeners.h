#pragma once

#include <functional>

class QObject;

namespace korvanta {

class TfrmMDIBericht;

// The component editors a user-form window opens on one of its components (DoEditTv and its
// sisters): the grid's properties, the chart, the image list, the popup menu, the action list and
// a status bar's panels. The editors live in the designer; they fill these slots, and tests put
// recording fakes in their place. Each opener shows its editor modally with Window as owner, on
// Component (the grid, chart or status bar itself; the image list, menu or action list held by a
// placeholder), and brings the holder up to date afterwards where it needs that (the status
// bar's panels are copied by the caller). EditTvCellFormat takes the grid whose focused column and
// selected rows it formats, EditMessageTriggers the window's user form. An unset slot opens
// nothing. Main thread only.
struct TUserFormEditorOpeners {
    using TOpener = std::function<void(TfrmMDIBericht& Window, QObject* Component)>;
    TOpener EditTv;
    TOpener EditChart;
    TOpener EditImageList;
    TOpener EditPopupMenu;
    TOpener EditActionList;
    TOpener EditStatusBarPanels;
    TOpener EditTvCellFormat;
    TOpener EditMessageTriggers;
};

TUserFormEditorOpeners& UserFormEditorOpeners();

} // namespace korvanta
