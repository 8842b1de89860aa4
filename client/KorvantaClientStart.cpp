#include "KorvantaClientStart.h"

#include "BillingWindowOpeners.h"
#include "ClientRights.h"
#include "DialogManager.h"
#include "FileIconList.h"
#include "QtTranslations.h"
#include "ScriptGuiObjTypes.h"
#include "controls/UserControlsHandlerUtilsGui.h"
#include "core/PopupMenu.h"
#include "exchange/KorvantaFormWindows.h"
#include "forms/Application.h"
#include "holders/UserFormHolderBindings.h"
#include "holders/UserWebBrowserObjBinding.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "model/UserBaseObj.h"
#include "model/UserForm.h"
#include "model/UserFormPasswordDialog.h"
#include "objects/GraficObjDraw.h"
#include "os/ShellManager.h"
#include "os/X11WindowAutomation.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "sound/DesktopSounds.h"
#include "web/WebBrowser.h"
#include "web/WebEngineStart.h"

#include <QApplication>

namespace korvanta {

void StartKorvantaClient(QApplication& App) {
    // Before any web view: run as root (a container), the engine starts only without its sandbox,
    // and then no page of the network may reach it.
    PrepareWebEngineSandbox();
    if (WebViewsLocalOnly())
        ProtocolManager().SendToMainThread(
            ptInfo,
            QStringLiteral("Das Programm läuft als root: seine Web-Ansichten laufen ohne Sandbox und "
                           "zeigen nur lokale Inhalte (Dateien und Seiten des Programms), ohne JavaScript."));
    InstallQtGermanTranslations(App);
    InstallProgramIconTheme();
    // The main window's hints stay 15 s; the system sounds are the desktop's.
    Application().SetHintHidePause(ClientHintHidePause);
    InstallDesktopSounds();
    InstallShellMessageBoxes();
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
    InstallUserFormPasswordDialog();
    // Without an X display (Wayland alone, offscreen) the first use says once that other programs'
    // windows cannot be driven here.
    InstallX11WindowAutomation();
}

void StopKorvantaClient(QApplication& App) {
    RemoveQtGermanTranslations(App);
    RemoveProgramIconTheme();
    Application().SetHintHidePause(-1);
    RemoveDesktopSounds();
    RemoveShellMessageBoxes();
    SetWindowAutomation(nullptr);
    UserFormPasswordPrompt() = nullptr;
    RemoveKorvantaFormWindows();
    RemoveClientRights();
    HolderBindings().Clear();
    RemoveScriptGuiObjTypes();
    RemoveActionViews();
    SetPopupMenuPresenter(nullptr);
}

} // namespace korvanta
