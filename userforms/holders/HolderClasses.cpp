/*
 * Builds the table that turns an object kind into a new holder. Each entry pairs one TObjType
 * value with a small function that creates the matching holder class for a given TUserControl. The
 * table is filled on a local variable and returned by value, so a caller can change its own table
 * without touching this one. Nothing is created while the table is built; holders come into being
 * when an entry is called.
 */
#include "holders/HolderClasses.h"
#include "holders/UserActionListObj.h"
#include "holders/UserButtonObj.h"
#include "holders/UserChartObj.h"
#include "holders/UserCheckBoxObj.h"
#include "holders/UserComboBoxObj.h"
#include "holders/UserCoolbarObj.h"
#include "holders/UserCurObj.h"
#include "holders/UserDateObj.h"
#include "holders/UserEditObj.h"
#include "holders/UserGaugeObj.h"
#include "holders/UserGroupObj.h"
#include "holders/UserImageListObj.h"
#include "holders/UserImageObj.h"
#include "holders/UserLabelObj.h"
#include "holders/UserListBoxObj.h"
#include "holders/UserMemoObj.h"
#include "holders/UserPageObj.h"
#include "holders/UserPaintBoxObj.h"
#include "holders/UserPanelObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserRadioObj.h"
#include "holders/UserScrollBoxExObj.h"
#include "holders/UserSpinObj.h"
#include "holders/UserSplitterObj.h"
#include "holders/UserStatusObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTabObj.h"
#include "holders/UserTimerObj.h"
#include "holders/UserToolButtonObj.h"
#include "holders/UserToolbarObj.h"
#include "holders/UserWebBrowserObj.h"

namespace korvanta {

namespace {

template <class THolder> void set(THolderFactories& Factories, TObjType Kind) {
    // The lambda needs no capture because THolder is fixed at compile time. It hands out a raw
    // pointer from new, with Owner passed to the holder's constructor.
    Factories[Kind] = [](TUserControl* Owner) -> TUserBaseObj* { return new THolder(Owner); };
}

} // namespace

THolderFactories HolderClassFactories() {
    // Value-initialised first, so a kind without a line below has no factory instead of an
    // undefined one.
    THolderFactories factories{};
    set<TUserLabelObj>(factories, otLabel);
    set<TUserEditObj>(factories, otEdit);
    // Kind and class names don't always match: otRichEdit makes a TUserMemoObj, and otRXSpin below
    // makes a TUserSpinObj.
    set<TUserMemoObj>(factories, otRichEdit);
    set<TUserDateObj>(factories, otDateTimePicker);
    set<TUserSpinObj>(factories, otRXSpin);
    set<TUserCurObj>(factories, otCurrency);
    set<TUserCheckBoxObj>(factories, otCheckBox);
    set<TUserButtonObj>(factories, otButton);
    set<TUserListBoxObj>(factories, otListBox);
    set<TUserComboBoxObj>(factories, otCombobox);
    set<TUserImageObj>(factories, otImage);
    set<TUserPaintBoxObj>(factories, otPaintBox);
    set<TUserPanelObj>(factories, otPanel);
    set<TUserCoolbarObj>(factories, otCoolBar);
    set<TUserWebBrowserObj>(factories, otWebBrowser);
    set<TUserImageListObj>(factories, otImageList);
    set<TUserPopupMenuObj>(factories, otPopupMenu);
    set<TUserActionListObj>(factories, otActionList);
    set<TUserTimerObj>(factories, otTimer);
    set<TUserSplitterObj>(factories, otSplitter);
    set<TUserRadioObj>(factories, otRadioGroup);
    set<TUserGroupObj>(factories, otGroupBox);
    set<TUserStatusObj>(factories, otStatusBar);
    set<TUserPageObj>(factories, otPageControl);
    set<TUserTabObj>(factories, otTabSheet);
    set<TUserGaugeObj>(factories, otGauge);
    set<TUserToolbarObj>(factories, otToolBar);
    set<TUserToolButtonObj>(factories, otToolButton);
    set<TUserScrollBoxExObj>(factories, otScrollBoxEx);
    set<TUserChartObj>(factories, otChart);
    set<TUserTVObj>(factories, otTV);
    return factories;
}

} // namespace korvanta
