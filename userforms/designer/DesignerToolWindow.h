#pragma once

#include "forms/CustomForm.h"

// What the designer's small tool windows (the component palette, the alignment window) share: a
// sizeable stay-on-top tool window with an action list, a popup menu of its close action and a
// cool bar of button bars, whose client height follows the bars once after each resize
// (TimerResize calls FitToCoolBar). Its place is restored at the first show and stored when
// closing is asked; it frees itself when closed and then tells the main thread's window by message
// WM_TOOLWINDOWCLOSED with its own parameter. Main thread only.
namespace korvanta {

class TActionEx;
class TActionList;
class TCoolBar;
class TPopupMenu;
class TTimer;

namespace userforms {

class TDesignerToolWindow : public TForm {
    Q_OBJECT

public:
    // The closing notice's first parameter is ClosedParam.
    TDesignerToolWindow(ComponentCore* AOwner, const QString& Name, int ClosedParam);
    ~TDesignerToolWindow() override;

    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    // Off; each resize starts it again, and its handler stops it.
    TTimer* TimerResize;
    TCoolBar* CoolBar = nullptr;
    int FormShowCouner = 0;
    // F9 switches the active user-form window's design mode; Esc closes the window.
    TActionEx* actF9 = nullptr;
    TActionEx* actClose = nullptr;

    void SetActions();

protected:
    // actF9 and actClose after the window's own actions, the close action in the popup menu.
    void CreateCommonActions();
    // The client as high as the cool bar; the change of size it makes is no resize.
    void FitToCoolBar();
    // Counts the show; at the first one the stored place, or Bounds without one, and true.
    bool FirstShow(const QRect& Bounds, int BorderSize);

private:
    void formCloseQuery();

    int m_ClosedParam;
    bool m_Fitting = false;
};

} // namespace userforms
} // namespace korvanta
