#include "designer/ComponentEditorOpeners.h"

#include "controls/ChartEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/TvEx.h"
#include "designer/ChartEditorFrm.h"
#include "designer/EditActionListFrm.h"
#include "designer/EditImageListFrm.h"
#include "designer/EditPopupMenuFrm.h"
#include "designer/EditTVCellFormatFrm.h"
#include "designer/MessageTriggerFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserActionListObj.h"
#include "holders/UserChartObj.h"
#include "holders/UserImageListObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserTVObj.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"
#include "window/UserFormEditorOpeners.h"

#include "charts/ChartHelpUtils.h"
#include "widgets/StatusBar.h"

#include <QPointer>

namespace korvanta::userforms {

namespace {

// The user form's change notification for an editor's OnChange.
TNotifyEvent componentEditorFormChanged(TfrmMDIBericht& Window) {
    return [form = QPointer<TUserForm>(Window.Bericht())](QObject* Sender) {
        if (form)
            form->OnChanged(Sender);
    };
}

// The window's action lists of its form, in component order.
QList<TActionList*> componentEditorActionLists(TfrmMDIBericht& Window) {
    QList<TActionList*> lists;
    for (int i = 0; i < Window.ComponentCount(); ++i)
        if (auto* list = qobject_cast<TActionListEx*>(&Window.Components(i)->Self()))
            lists.append(list);
    return lists;
}

} // namespace

void RegisterComponentEditorOpeners() {
    TUserFormEditorOpeners& openers = UserFormEditorOpeners();
    openers.EditImageList = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* list = qobject_cast<TImageListEx*>(Component);
        auto* holder =
            list ? qobject_cast<TUserImageListObj*>(Window.FindReference(list->ComponentHelper())) : nullptr;
        if (!holder)
            return;
        TfrmEditImageList editor(&Window);
        editor.OnChange = componentEditorFormChanged(Window);
        editor.ImageList = list;
        editor.UserImageListObj = holder;
        editor.ReadOnly = false;
        editor.ShowModal();
    };
    openers.EditChart = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* chart = qobject_cast<TChartEx*>(Component);
        auto* holder = chart ? qobject_cast<TUserChartObj*>(Window.FindReference(chart)) : nullptr;
        if (!holder)
            return;
        TfrmChartEditor editor(&Window);
        editor.OnChangeTmpChart = [window = QPointer<TfrmMDIBericht>(&Window)](
                                      TChartEx* aChart, graphics::TTmpChart* TmpChart, TUserChartObj* UserChartObj) {
            if (window)
                window->OnChangeTmpChart(aChart, TmpChart, UserChartObj);
        };
        editor.Chart = chart;
        holder->TmpChart()->FillSelf(chart);
        editor.TmpChart = holder->TmpChart();
        editor.UserChartObj = holder;
        editor.ReadOnly = false;
        editor.ShowModal();
    };
    openers.EditPopupMenu = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* menu = qobject_cast<TPopupMenuEx*>(Component);
        auto* holder =
            menu ? qobject_cast<TUserPopupMenuObj*>(Window.FindReference(menu->ComponentHelper())) : nullptr;
        if (!holder)
            return;
        QPointer<TUserPopupMenuObj> alive(holder);
        {
            TfrmEditPopupMenu editor(&Window);
            editor.OnChange = componentEditorFormChanged(Window);
            editor.PopupMenu = menu;
            editor.UserPopupMenuObj = holder;
            editor.aForm = &Window;
            editor.ReadOnly = false;
            editor.ActionLists = componentEditorActionLists(Window);
            editor.ShowModal();
        }
        if (alive)
            TUserPopupMenuObjBinding::CopyMenuItemsControlToSelf(*alive);
    };
    openers.EditActionList = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* list = qobject_cast<TActionListEx*>(Component);
        auto* holder =
            list ? qobject_cast<TUserActionListObj*>(Window.FindReference(list->ComponentHelper())) : nullptr;
        if (!holder)
            return;
        QPointer<TUserActionListObj> alive(holder);
        {
            TfrmEditActionList editor(&Window);
            editor.OnChange = componentEditorFormChanged(Window);
            editor.ActionList = list;
            editor.UserActionListObj = holder;
            editor.aForm = &Window;
            editor.OnNewActionName = [window = QPointer<TfrmMDIBericht>(&Window)](
                                         QObject* Sender, const QString& OldName, const QString& NewName) {
                if (window)
                    window->OnNewActionName(Sender, OldName, NewName);
            };
            editor.ReadOnly = false;
            editor.ShowModal();
        }
        if (alive)
            TUserActionListObjBinding::CopyActionsControlToSelf(*alive);
    };
    openers.EditStatusBarPanels = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* bar = qobject_cast<TStatusBar*>(Component);
        if (!bar)
            return;
        TfrmStatusBarPanels editor(&Window);
        editor.aStatusBar = bar;
        editor.aBericht = Window.Bericht();
        editor.ShowModal();
    };
    openers.EditTv = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* tv = qobject_cast<TTvEx*>(Component);
        auto* holder = tv ? qobject_cast<TUserTVObj*>(Window.FindReference(tv)) : nullptr;
        if (!holder)
            return;
        TfrmTVEigenschaften dialog(&Window);
        dialog.SelectTv = tv;
        dialog.UserTvObj = holder;
        dialog.ReadOnly = false;
        dialog.FOnSetTvValue = [window = QPointer<TfrmMDIBericht>(&Window)](
                                   QObject* Sender, TVirtualStringTree* TvColumns, const QString& PropertyName,
                                   const QString& Value) {
            if (window)
                window->SetTvValue(Sender, TvColumns, PropertyName, Value);
        };
        dialog.ShowModal();
    };
    openers.EditTvCellFormat = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* tv = qobject_cast<TTvEx*>(Component);
        auto* holder = tv ? qobject_cast<TUserTVObj*>(Window.FindReference(tv)) : nullptr;
        if (!holder || !Window.Bericht())
            return;
        TfrmEditTVCellFormat editor(&Window);
        editor.aUserForm = Window.Bericht();
        editor.aTv = tv;
        editor.aUserTvObj = holder;
        editor.ReadOnly = false;
        editor.ShowModal();
    };
    openers.EditMessageTriggers = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* form = qobject_cast<TUserForm*>(Component);
        if (!form)
            return;
        TfrmMessageTrigger dialog(&Window);
        dialog.aBericht = form;
        dialog.ShowModal();
    };
}

} // namespace korvanta::userforms
