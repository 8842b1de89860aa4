#pragma once

#include "controls/UserControlEnumsUtils.h"
#include "model/ObjType.h"

#include "designer/DesignerToolWindow.h"

#include "core/VclEnums.h"

#include <QList>
#include <QPointer>

// The component palette: a stay-on-top tool window of three bars of check buttons (ordinary
// controls after the cancel button, containers, non-visual components), one per control kind.
// Choosing a button arms the create mode (CreateObjectMode()) with its kind, which the user-form
// window reads at its next design-mode release and ends after it made the control; a button
// dragged onto a user-form window in design mode makes its control at the drop point. Each
// button's Tag is its create mode.
//
//   auto* palette = new TfrmKomponenten(mainWindow);   // freed when closed
//   palette->Show();                                   // first show: position and buttons
//
// At most one exists (frmKomponenten()). Closing it tells the main thread's window by message
// WM_TOOLWINDOWCLOSED with KomponentenClosedParam. Main thread only.
namespace korvanta {

class TActionEx;
class TToolBar;
class TToolButton;

namespace userforms {

// The first parameter of WM_TOOLWINDOWCLOSED from the palette.
inline constexpr int KomponentenClosedParam = 12;

class TfrmKomponenten : public TDesignerToolWindow {
    Q_OBJECT

public:
    explicit TfrmKomponenten(ComponentCore* AOwner = nullptr);
    ~TfrmKomponenten() override;

    // TimerResize refits the window 500 ms after the last resize.
    TToolBar* ToolBarDefaultComponents = nullptr;
    TToolBar* ToolBarParentsComponents = nullptr;
    TToolBar* ToolBarNonVisibleComponents = nullptr;

    // The last left press on a palette button, in the button's coordinates.
    int ButtonMouseX = 0;
    int ButtonMouseY = 0;
    // A drag of a palette button started since the last press.
    bool ButtonDragMode = false;
    // The left button went down on a palette button and has not come up.
    bool ButtonPress = false;

    // Every action in creation order: cancel, the 31 kinds (named actNew<Kind>), actF9, actClose.
    QList<TActionEx*> Actions;
    TActionEx* actCancelKlick = nullptr;

    // Releases every palette button, then arms Mode.
    void SwappCreateObjectMode(TCreateObjectMode Mode);

    // The button handlers (all buttons but cancel).
    void OnButtonMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    // More than 10 pixels from the press on one axis starts the button's drag at once.
    void OnButtonMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void OnButtonMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void OnButtonDragOver(QObject* Sender, QObject* Source, int X, int Y, vcl::TDragState State,
                          bool& Accept);
    void OnButtonDragDrop(QObject* Sender, QObject* Source, int X, int Y);

    // Each band's bar as wide as its buttons + 5, the band 13 wider, the client as high as the bars.
    void TimerResizeTimer();
    void TranslateForm();

    // Whether Source is a button of the palette (what a user-form window accepts as a palette drop).
    static bool IsPaletteButton(const QObject* Source);

private:
    void CreateActions();
    void CreateToolbars();
    void FillKomponenten();
    // The press and drag state after the release, however it came.
    void endButtonPress();
};

// The palette while one is open; null otherwise.
TfrmKomponenten* frmKomponenten();

} // namespace userforms
} // namespace korvanta
