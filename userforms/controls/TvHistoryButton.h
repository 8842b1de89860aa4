#pragma once

#include "model/FormHistories.h"
#include "tree/VirtualStringTree.h"
#include "widgets/SpeedButton.h"

#include <QPointer>

class QTimer;

namespace korvanta {

class TForm;
class TPopupMenu;
class TUserBaseObj;

// The list of a history button's drop-down: "Wert", "Datum", "Institution", one row per value.
class THistoryTv : public TVirtualStringTree {
    Q_OBJECT

public:
    using TVirtualStringTree::TVirtualStringTree;
};

// The small button just left of a running form's control whose values are recorded; a click drops
// down the list of those values, newest first, in a frameless stay-on-top window of its own.
//
//   auto* button = new TTvHistoryButton(edit->Owner());
//   button->Initialisize(history, popupMenu, backGroundPicture);   // beside history->Control
//   button->Click();                                                 // opens, or closes
//
// The window and its list are made at the first drop-down, reused, and go with the button. The
// list unrolls 2 pixels per timer turn. Losing the focus closes it and saves the column layout
// into the history's registry 50 ms later; Escape, a close request and Collapsed close it at once
// without saving. A click within half a second after a close does nothing (the click that closed
// it). A history, value or control freed while the list is open closes the list first. Main
// thread only.
class TTvHistoryButton : public TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool WantStayOnTop READ WantStayOnTop WRITE SetWantStayOnTop)
    Q_PROPERTY(bool WantPopupMenu READ WantPopupMenu WRITE SetWantPopupMenu)
    Q_PROPERTY(
        QString BackGroundPictureFileName READ BackGroundPictureFileName WRITE SetBackGroundPictureFileName)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " OnTvSpeedButtonBeforeDropDown OnPopupMenu")

public:
    explicit TTvHistoryButton(ComponentCore* Owner = nullptr);
    ~TTvHistoryButton() override;

    bool DroppedDown() const { return m_DroppedDown; }
    void SetDroppedDown(bool Value) { m_DroppedDown = Value; }
    int DropDownCount() const { return m_DropDownCount; }
    void SetDropDownCount(int Value) { m_DropDownCount = Value; }
    // Kept; the window is always stay-on-top.
    bool WantStayOnTop() const { return m_WantStayOnTop; }
    void SetWantStayOnTop(bool Value) { m_WantStayOnTop = Value; }
    // Kept; no effect.
    bool WantPopupMenu() const { return m_WantPopupMenu; }
    void SetWantPopupMenu(bool Value) { m_WantPopupMenu = Value; }
    QString BackGroundPictureFileName() const { return m_BackGroundPictureFileName; }
    void SetBackGroundPictureFileName(const QString& Value) { m_BackGroundPictureFileName = Value; }

    // Binds the button to the history and the popup menu (shown on the list) and puts it, visible,
    // 10 pixels left of the history's control on the control's parent, 12 x 18, with the history
    // picture of the program list and hints on.
    void Initialisize(THistoryValueControl* aHistoryValueControl, TPopupMenu* aPopupMenu,
                      const QString& aBackGroundPictureFileName);
    THistoryValueControl* HistoryValueControl() const { return m_History; }

    // The inherited click, then ToggleTv.
    void Click() { click(); }
    // Closes an open list (saving its layout); otherwise opens it when the history has values.
    void ToggleTv();
    void CreateForm();
    void DropDown();
    void FillTv();
    // The window's width: every column's width plus 1, plus 2.
    int CalcTvWidthOverColumsWidth() const;
    // Saves the layout, hides the window, gives the focus back to the control.
    void UnVisibleTv();
    // The 50 ms close after a focus loss: as UnVisibleTv.
    void FreePopup();

    // While made: the drop-down window and its list.
    TForm* PopupForm() const { return m_Form; }
    THistoryTv* HistoryTv() const { return m_Tv; }
    // The value a row of a history list shows; null for none or a value gone since.
    static THistoryValue* HistoryValueOf(const THistoryTv* Tv, PVirtualNode Node);

    TNotifyEvent OnTvSpeedButtonBeforeDropDown;
    // Kept; never raised.
    TNotifyEvent OnPopupMenu;

public slots:
    // Hides the window without saving the layout and remembers the time.
    void Collapsed();

private:
    bool collapsedJustNow() const;
    void wireForm();
    void wireTv();
    void growStep();
    // The list lost the focus: hide now, save the layout and give the focus back 50 ms later.
    void closeOnFocusLoss();
    void returnFocus();
    // The list's context menu: Menu, or none.
    void setListPopupMenu(TPopupMenu* Menu);
    THistoryValue* valueOf(PVirtualNode Node) const;
    bool valueRightAligned() const;

    bool m_DroppedDown = false;
    int m_DropDownCount = 20;
    bool m_WantStayOnTop = false;
    bool m_WantPopupMenu = false;
    QString m_BackGroundPictureFileName;

    QPointer<THistoryValueControl> m_History;
    QPointer<TPopupMenu> m_PopupMenu;
    QPointer<TForm> m_Form;
    QPointer<THistoryTv> m_Tv;
    QTimer* m_FreeTimer = nullptr;
    QTimer* m_GrowTimer = nullptr;
    // Tick count of the last collapse, once there was one.
    quint32 m_CollapseTime = 0;
    bool m_HasCollapsed = false;
    int m_TargetHeight = 0;
    bool m_Upwards = false;
    // Screen top the upward list stops at.
    int m_TopLimit = 0;
};

// The holder's ActivateHistorySymbol: stores Holder's on-screen control in the history and, while
// that control is visible, shows the history's button beside it, made on first use (owned by the
// control's owner) with the list's background "TvHistoriesSmall.jpg" of the pictures folder.
// Nothing without a history.
void ActivateHistorySymbol(TUserBaseObj& Holder, THistoryValueControl* History, TPopupMenu* PopupMenu);

} // namespace korvanta
