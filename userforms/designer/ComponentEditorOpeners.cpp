#include "designer/ComponentEditorOpeners.h"

#include "controls/NonVisibleImageListComponentHelper.h"
#include "designer/EditImageListFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "holders/UserImageListObj.h"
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
        auto* holder =
            list ? qobject_cast<TUserImageListObj*>(Window.FindReference(list->ComponentHelper())) : nullptr;
        if (!holder)
            return;
        TfrmEditImageList editor(&Window);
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
}

} // namespace korvanta::userforms
