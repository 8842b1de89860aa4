#pragma once

#include "EditFrameFrm.h"
#include "OptionType.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

// The client's options dialog: a tree of option groups on the left, the focused group's page on the
// right, built at run time from controls bound by property name to working copies of the options,
// the workstation's options, the online-update options, the network link and the regional
// contract, plus the service's listening addresses. Nothing reaches the live settings before take,
// which copies the working copies back and writes the settings files in a fixed order, reconnects
// the link only when its address, port, framing or connect flag changed, and renews the
// practice-system template.
//
//   TfrmOptionen dialog(nullptr, GlobalOptionType);
//   if (dialog.ShowModal() == mrOk) ...   // apply the new settings to the main window
//
// Main thread.
namespace korvanta {

class TDynFolderEdit;
class TDynVirtualStringTree;
class TFuertherVertrag;
class TKorvantaInterface;
class TLocalBinding;
class TLocalBindings;
class TLocalOptions;
class TOptions;
class TPanel;
class TUpdateOptions;

// The group shown last in this run; stored as "ActiveOptionsItem" in the dialog's settings.
inline OptionTypes::TOptionType ActiveOptionType = OptionTypes::otNone;

class TfrmOptionen : public TfrmEditFrame {
    Q_OBJECT

public:
    struct TOptionsNodeData {
        QString Caption;
        int ImageIndex = -1;
        bool IsParent = false;
        OptionTypes::TOptionType OptionType = OptionTypes::otNone;
        bool IsRoot = false;
    };

    // aOptionType: the group to open; otNone opens the one shown last.
    TfrmOptionen(ComponentCore* AOwner, OptionTypes::TOptionType aOptionType);
    ~TfrmOptionen() override;

    TGroupBox* GroupBoxMain;
    TPanel* PanelMain;
    TVirtualStringTree* Tv;
    TPanel* PanelControlsMain;
    TGroupBox* GroupBoxControlsMain;
    QTimer* TimerRecreateControls;
    // The practice-system page's program folder while that page shows one.
    TDynFolderEdit* FolderEditPVSFolder = nullptr;
    // The bindings tree while the service page is shown.
    TDynVirtualStringTree* TvDynLocalIPs = nullptr;
    TActionEx* actAufNeueUpdatesPruefen;
    TActionEx* actOnlineUpdateErstellen;

    std::unique_ptr<TOptions> tmpOptions;
    std::unique_ptr<TLocalOptions> tmpLocalOptions;
    std::unique_ptr<TUpdateOptions> tmpUpdateOptions;
    std::unique_ptr<TKorvantaInterface> tmpKorvantaInterface;
    std::unique_ptr<TFuertherVertrag> tmpFuertherVertrag;
    std::unique_ptr<TLocalBindings> LocalBindingsService;
    const OptionTypes::TOptionType OptionType;

    // What the dialog calls outside itself; tests replace them before the dialog is shown.
    // The computer's IPv4 addresses for seeding an empty bindings file.
    std::function<QStringList()> LocalIPv4Addresses;
    // Rebuilds the network link with the taken settings.
    std::function<void(bool Active)> ReconnectInterface;
    // One online-update check and installation; false on failure.
    std::function<bool()> DownloadUpdate;

    void FillTv();
    void SetGroupBoxVisible();
    void ClearObjectControls();
    void FillTvLocalIPs();
    void TimerRecreateControlsTimer();
    void EnablePVSControls();
    void actAufNeueUpdatesPruefenExecute();
    void actOnlineUpdateErstellenExecute();
    TLocalBinding* BindingOfNode(PVirtualNode Node) const;

protected:
    void AssignWorkingCopy() override;
    void CreateControls() override;
    void UpdateCaption() override;
    void ControlChanged(QObject* Sender) override;
    bool StoreChanges() override;

private:
    void createComponents();
    void addNode(PVirtualNode Parent, const QString& Caption, const char* Image,
                 OptionTypes::TOptionType Type, bool IsRoot = false);
    void tvFocusChanged(PVirtualNode Node);
    void createLocalIPsTree(int Top);
    void localIPsNewText(PVirtualNode Node, int Column, const QString& Text);

    void createEmptyPage();
    void createKorvantaPage();
    void createClientServicePage();
    void createAISSystemPage();
    void createStartparameterPage();
    void createAutoImportPage();
    void createAutoExportPage();
    void createDocumentsPage();
    void createStarcArchivPage();
    void createMedidokPage();
    void createPatientManagementPage();
    void createAddOnPage();
    void createUserFormsPage();
    void createVertraegeFuerthPage();
    void createDatabasePage();
    void createUpdatesPage();
    void createOnlineUpdatesPage();
    void createProtocolPage();
    void createDesignPage();

    // A failed write of a settings file is shown and leaves its object marked changed, so the main
    // window's periodic save tries again.
    void checkSaved(bool Saved, bool& Changed, const QString& FileName);
};

} // namespace korvanta
