/*
 * Each slot gets a captureless lambda that casts the component to the class it serves, looks up
 * the holder where the editor needs one, fills the editor's fields and runs it modally. A null
 * component, one of another class or a missing holder ends the lambda before an editor is built.
 * The editors are locals, so they are destroyed when the lambda returns, after ShowModal has
 * ended.
 */
#include "designer/ComponentEditorOpeners.h"

#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/TvEx.h"
#include "designer/EditImageListFrm.h"
#include "designer/EditTVCellFormatFrm.h"
#include "designer/MessageTriggerFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/UserImageListObj.h"
#include "holders/UserTVObj.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"
#include "window/UserFormEditorOpeners.h"

#include "widgets/StatusBar.h"

#include <QPointer>

namespace korvanta::userforms {

void RegisterComponentEditorOpeners() {
    TUserFormEditorOpeners& openers = UserFormEditorOpeners();
    openers.EditImageList = [](TfrmMDIBericht& Window, QObject* Component) {
        auto* list = qobject_cast<TImageListEx*>(Component);
        // The window is asked with the list's ComponentHelper(), while the grids below are looked
        // up by themselves. A failed cast of the component leaves holder null too, so one test
        // covers both.
        auto* holder =
            list ? qobject_cast<TUserImageListObj*>(Window.FindReference(list->ComponentHelper())) : nullptr;
        if (!holder)
            return;
        TfrmEditImageList editor(&Window);
        // Held by QPointer because the form could be destroyed while the modal loop runs events; a
        // later change is then dropped.
        editor.OnChange = [form = QPointer<TUserForm>(Window.Bericht())](QObject* Sender) {
            if (form)
                form->OnChanged(Sender);
        };
        editor.ImageList = list;
        editor.UserImageListObj = holder;
        editor.ReadOnly = false;
        editor.ShowModal();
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
        // The cell editor also works on the form, so a window without one opens nothing.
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
        // Here the component is the form itself, so dialog.aBericht comes from it and not from
        // Window.Bericht().
        auto* form = qobject_cast<TUserForm*>(Component);
        if (!form)
            return;
        TfrmMessageTrigger dialog(&Window);
        dialog.aBericht = form;
        dialog.ShowModal();
    };
}

} // namespace korvanta::userforms
