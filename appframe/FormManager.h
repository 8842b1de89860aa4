#pragma once

#include "core/Color.h"
#include "core/VclEnums.h"
#include "runtime/NotifyEvent.h"

#include <QPointer>

#include <vector>

class QMetaObject;
class QWidget;

// The services every window of the client uses for its place and look: centring, stay-on-top and
// MDI styles, the application fonts on its controls, stretched controls, Ctrl+Tab between pages and
// windows, and the bottom bar of buttons for the window's actions, which the user picks through the
// bar's popup menu. Main thread only.
//
//   // In the window's constructor, after its actions exist:
//   FormManager().CreateFormControlCenterGroupBox(this, {}, tvList, nullptr,
//                                                 [this](QObject* Item) { bottomBarItemClick(Item); },
//                                                 false);
namespace korvanta {

class ComponentCore;
class ControlCore;
class TActionEx;
class TActionList;
class TCustomForm;
class TCustomImageList;
class TGroupBox;
class TPopupMenu;

class TFormManager {
public:
    // Pixels of the bottom bar.
    static constexpr int BottomBarOuterMargin = 12;
    static constexpr int BottomBarInnerMargin = 8;
    static constexpr int BottomBarButtonGap = 4;
    static constexpr int BottomBarButtonWidth = 86;
    static constexpr int BottomBarHeight = 41;

    // The quick-help action, made once by CreateQuickHelpAction; owned by the window that asked
    // first, null once that window freed it.
    QPointer<TActionEx> actQuickHelp;
    // The program's picture list, whose indexes the standard actions carry: the bottom bar's buttons
    // take their pictures from it when their action list has none, so that every dialog shows them.
    QPointer<TCustomImageList> ProgramImages;

    // Left := XOffset + (main window's width - aForm's width) div 2, Top the same with the heights;
    // nothing for a null form or without a main window.
    void CenterForm(TCustomForm* aForm, int XOffset, int YOffset);
    // The same with the main window's client size.
    void CenterFormFromMainForm(TCustomForm* aForm, int XOffset, int YOffset);
    // Centred on the screen; the offsets are not applied.
    void CenterFormFromScreen(TCustomForm* aForm, int XOffset, int YOffset);
    // Stay-on-top with a sizeable tool-window border when the form's settings say "StayOnTop";
    // a settings failure leaves the form as it is.
    void CheckStayOnTopMode(TCustomForm* aForm, bool Local, const QString& IniFileName);
    // StayOnTop: stay-on-top, sizeable tool-window border; else with ElseMDI an MDI child with a
    // single border; else nothing.
    void CheckStayOnTopModeEx(TCustomForm* aForm, bool StayOnTop, bool ElseMDI);
    // An MDI child becomes AlternateFormStyle when the main window is no MDI frame.
    void CheckCanMDI(TCustomForm* aForm, vcl::TFormStyle AlternateFormStyle);
    // Stay-on-top becomes an MDI child with a sizeable border, anything else stay-on-top with a
    // sizeable tool-window border; the bounds stay.
    void ToggleWindowFormStyle(TCustomForm* aForm);
    // A top-level form without an owning window stays above the window active when it shows (the
    // original's owner window of CreateParams): it becomes transient for it, unless it has a
    // transient parent already. For the form's show event.
    void StayAboveActiveWindow(TCustomForm* aForm);
    // The form's colour, and its MDI area's background.
    void SetMDIMainFormColor(TCustomForm* aForm, TColor aColor);
    // The first form of Screen() of the class or one derived from it.
    TCustomForm* FindForm(const QMetaObject& FormClass) const;
    bool IsModal(const TCustomForm* aForm) const;
    // Makes actQuickHelp unless it exists.
    void CreateQuickHelpAction(ComponentCore* Sender, TActionList* ActionList, TNotifyEvent OnExecute);

    // The application fonts on the form's controls: labels, group boxes and check boxes the label
    // font, bitmap buttons the button font, the others the edit font; "HelpWindow", file dialogs
    // and tree views keep theirs. Layer controls in component order, then the plain Qt widgets
    // inside the form. A failure on one control is reported and the next one goes on. The form's
    // geometry scales to the fonts when it is built (ScaleToApplicationFonts).
    void SetDefaultFormDesign(TCustomForm* aForm);
    // The form's designed geometry is to scale, when the form is built, by the application fonts'
    // characters against the designed face's (SetDefaultFormDesign does it too); for windows that
    // take their fonts elsewhere.
    void ScaleToApplicationFonts(TCustomForm* aForm);
    // Edits, combo boxes, rich-text edits and date pickers of the form write bold.
    void SetControlsBold(TCustomForm* aForm);
    // Each control as wide as its parent less its Left on both sides, when it starts at most 20
    // from the left and is wider than the parent less 52; else the parent less its Left and
    // DefaulLeftBorder.
    void StretchControls(const std::vector<ControlCore*>& ControlArray, int DefaulLeftBorder);
    // The same for controls without a window, with Left under 16 and the parent less 42.
    void StretchGraficControls(const std::vector<ControlCore*>& ControlArray, int DefaulLeftBorder);
    // Ctrl+Tab (Backward: with Shift): the next page of the page control around the focused
    // control (a TPageControl or QTabWidget of more than one page), round the end, telling its
    // change event; else, from a stay-on-top form, the next visible form of Screen(), activated.
    void HandleStrgTab(bool& Handled, bool Backward);

    // The bottom bar of aForm, returned (owned by the form):
    // - MoveTopComponent, when given, fills the form above the bar;
    // - the bar is ExistParent when given (its controls are freed), else a new group box;
    // - its popup menu "PopupMenuBottomBar" lists, when OnPopupMenuBottomBarPopup is given, a header
    //   and a default item (Tag 1) and one ticked item per action that may show in the bar (its
    //   TagObject the action); the handler gets the clicked item;
    // - ActionList empty: the form's actions give buttons by their ShowInBottomBar flag, or with
    //   ShowDefaultButtons by DefaultShowInBottomBar, whose value then becomes ShowInBottomBar;
    //   otherwise exactly the listed actions in that order, a null entry leaving a gap of 8 pixels;
    // - close, take-over, cancel, OK (Library word 1017), Library word 163, Tag 99 and quick help
    //   go to the right end, the others run from the left; the tab order follows the picture.
    TGroupBox* CreateFormControlCenterGroupBox(TCustomForm* aForm, const std::vector<TActionEx*>& ActionList,
                                               ControlCore* MoveTopComponent, TGroupBox* ExistParent,
                                               TNotifyEvent OnPopupMenuBottomBarPopup,
                                               bool ShowDefaultButtons);

private:
    TPopupMenu& bottomBarMenu(TCustomForm& aForm);
};

TFormManager& FormManager();

} // namespace korvanta
