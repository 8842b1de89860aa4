#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

class TUserActionListObj;
class TUserCoolbarObj;
class TUserPopupMenuObj;

// The on-screen halves of the holders of image lists, popup menus, action lists and timers (each
// with its placeholder, which owns the component) and of the cool bar.
//
// Menu items and actions travel as "|"-ended fields without quoting; peers and stored forms read
// them, so the format stays. A "|" inside a text field cannot be written: the writer puts "¦" in
// its place, as it would shift every later field.

class TUserImageListObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The seven values, then the pictures from IconsString.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // "NoValue" while the placeholder has its list.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserPopupMenuObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The menu's values, then the items.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // Replaces the popup menu's items by those of MenuItemsString: owned by the placeholder's
    // parent control, clicks to the placeholder's UnknownOnMenuItemClick (only items without
    // sub-items keep theirs), owner-drawn by the program's menu painter. A refused name leaves the
    // item unnamed; missing fields read as empty and 0. Nothing without placeholder.
    static void CopyMenuItemsSelfToControl(TUserPopupMenuObj& Holder);
    // MenuItemsString from the popup menu, without change notification.
    static void CopyMenuItemsControlToSelf(TUserPopupMenuObj& Holder);
};

class TUserActionListObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // Replaces the action list's actions by TActionEx owned by the window, each executing the
    // placeholder's UnknownOnExecute. Nothing without placeholder.
    static void CopyActionsSelfToControl(TUserActionListObj& Holder);
    // ActionsString from the action list, without change notification.
    static void CopyActionsControlToSelf(TUserActionListObj& Holder);
};

class TUserTimerObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Interval and the timer's own Enabled, then the placeholder's UnknownOnTimer as the handler.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserCoolbarObjBinding : public TUserBaseObjBinding {
public:
    // With the program's small image list when UsesImageList.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // Keeps the band rows first.
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // UsesImageList: the program's small list, or none.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;
    // The band rows of a control the holder is about to leave.
    void SaveControlState(TUserBaseObj& Holder, QObject& Control) override;

    // Each band below the count of BandsList starts a row when its line begins with "1". Nothing
    // without control.
    static void CopySelfBandsToControlBands(TUserCoolbarObj& Holder);
    // BandsList from the control's bands ("1" for a band that starts a row, else "0").
    static void CopyControlBandsToSelfBands(TUserCoolbarObj& Holder);
};

// Registers the bindings of the four non-visual holders and the cool bar into HolderBindings().
void RegisterNonVisualHolderBindings();

} // namespace korvanta
