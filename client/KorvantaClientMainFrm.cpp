#include "KorvantaClientMainFrm.h"

#include "ClientStartUp.h"
#include "CreateImageLists.h"
#include "EditChipCardFrm.h"
#include "EditMandantFrm.h"
#include "EditPatientFrm.h"
#include "GraficObjDraw.h"
#include "GuiScriptHost.h"
#include "MandantenFrm.h"
#include "PickPatientNetworksFrm.h"
#include "StartHandler.h"
#include "ViewUtils.h"
#include "drawing/ImageList.h"
#include "runtime/ApplicationUtils.h"

#include <QApplication>
#include <QMessageBox>

namespace korvanta {

TfrmKorvantaClientMain::TfrmKorvantaClientMain(ComponentCore* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("frmKorvantaClientMain"));
    setWindowTitle(ApplicationTitle);
    resize(900, 600);
    CreateOstvaleImageLists(this);
    ViewManager().LoadShortCutItems();
    ViewManager().LoadActionItems();
    TfrmEditPatient::ChipCardDialogOpener = ExecuteEditChipCard;
    TfrmEditPatient::PatientNetworksDialogOpener = ExecutePickPatientNetworks;
    TfrmMandanten::MandantDialogOpener = ExecuteEditMandant;
}

void TfrmKorvantaClientMain::HandOver(const QString& Call) {
    StartHandler().TakeCall(Call);
    if (OnHandOver)
        OnHandOver(Call);
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

int RunKorvantaClient(QApplication& App, const TKorvantaClientRunHooks& Hooks) {
    if (!ShellManager().OnShowMessage) {
        ShellManager().OnShowMessage = [](const QString& text) {
            QMessageBox::information(nullptr, ApplicationTitle, text);
        };
    }
    InstallGraficObjDraw();
    TClientStartUp startUp;
    startUp.Initialise(App.arguments());
    App.setApplicationDisplayName(ApplicationTitle);
    if (!startUp.ApplySingleInstanceRule())
        return startUp.ExitCode();
    if (Hooks.BeforeMainWindow)
        Hooks.BeforeMainWindow();
    int result = 0;
    {
        TfrmKorvantaClientMain window;
        // Scripts show their dialogs and pictures through the program's windows.
        auto scriptHost = std::make_unique<TGuiScriptHost>();
        for (const int size : {16, 32, 48, 64, 128})
            scriptHost->SetApplicationImageList(size, ApplicationImageList(size));
        SetScriptHost(std::move(scriptHost));
        window.OnHandOver = Hooks.OnHandOver;
        window.Show();
        startUp.SetHandOverHandler([&window](const QString& call) { window.HandOver(call); });
        if (Hooks.WhenReady)
            Hooks.WhenReady(window);
        result = App.exec();
        startUp.SetHandOverHandler(nullptr);
        SetScriptHost(nullptr);
    }
    startUp.Finalise();
    return result;
}

} // namespace korvanta
