#include "KorvantaClientStart.h"

#include "BillingWindowOpeners.h"
#include "ClientRights.h"
#include "ScriptGuiObjTypes.h"
#include "controls/UserControlsHandlerUtilsGui.h"
#include "core/PopupMenu.h"
#include "exchange/KorvantaFormWindows.h"
#include "holders/UserFormHolderBindings.h"
#include "holders/UserWebBrowserObjBinding.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "model/UserBaseObj.h"
#include "objects/GraficObjDraw.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"

#include <QApplication>
#include <QMessageBox>

namespace korvanta {

void StartKorvantaClient(QApplication&) {
    if (!ShellManager().OnShowMessage) {
        ShellManager().OnShowMessage = [](const QString& text) {
            QMessageBox::information(nullptr, ApplicationTitle, text);
        };
    }
    InstallMenuViews();
    InstallActionViews();
    RegisterScriptGuiObjTypes();
    RegisterUserFormHolderBindings();
    RegisterWebBrowserHolderBinding();
    InstallGraficObjDraw();
    InstallReportSelectionFrame();
    InstallBillingWindowOpeners();
    InstallClientRights();
    InstallKorvantaFormWindows();
}

void StopKorvantaClient(QApplication&) {
    RemoveKorvantaFormWindows();
    RemoveClientRights();
    HolderBindings().Clear();
    RemoveScriptGuiObjTypes();
    RemoveActionViews();
    SetPopupMenuPresenter(nullptr);
}

} // namespace korvanta
