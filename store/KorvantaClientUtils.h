#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

namespace korvanta {

// The one place that names the data files of the client, the service and the viewer, so that all
// three agree on where each file lies. Every name is built on the folder variables of the data tree
// (DatabaseFolder, MyFileSystemFolder, RegistryFolder, MyAppFolder) and the service flag (ServiceMode), which
// the start-up sets before the first name is asked for.
//
// Holds no state. Only the two roster-list getters look at the disk: they create the folder
// "Netzbestandslisten" in the Database folder. Every other getter returns a name whether or not
// its file exists; callers handle a missing file.
class TKorvantaClientManager : private TCountedObject {
public:
    // Database + "/SearchOptions" + Attachment + ".Bin": the search settings of one window ("" for
    // the main window, "Participants", "KorvantaFormEigenschaften", "MedicalDataTypeCatalog",
    // "Mandanten").
    QString GetSearchOptionsBinFile(const QString& Attachment) const;
    // The documents-side System folder + "/System.Bin": the enciphered system settings.
    QString GetSystemBinFile() const;
    // The data root (MyAppFolder) + "/SystemKey.txt": the installation's key of "System.Bin"
    // (OnGetSystemCryptKey), apart from the file it unlocks and outside the documents folder.
    QString GetSystemKeyFile() const;
    // The data root + "/ServiceViewerKey.txt": the key by which service viewers prove themselves to
    // the service (and from which the TLS key beyond loopback is derived).
    QString GetServiceViewerKeyFile() const;
    // The data root + "/ServiceMessageKey.txt": the AES key of the service-and-viewer messages.
    QString GetServiceMessageKeyFile() const;
    QString GetOptionsBinFile() const;
    // The service viewer's options.
    QString GetOptionsSVBinFile() const;
    // In the Database folder in the service, in the Registry folder in the client.
    QString GetLocalOptionsBinFile() const;
    QString GetKorvantaInterfaceBinFile() const;
    QString GetUpdateOptionsBinFile() const;
    QString GetKorvantaFormsBinFile() const;
    QString GetUserFormsControlPanelBinFile() const;
    QString GetFuertherVertragBinFile() const;
    QString GetMedicalDataTypeCatalogBinFile() const;
    QString GetDiagnoseKatalogItemsBinFile() const;
    QString GetZiffernKatalogItemsBinFile() const;
    QString GetKorvantaFormGroupsBinFile() const;
    // The tenants' marks of trusted form senders, shared by client and service.
    QString GetFormSenderTrustBinFile() const;
    QString GetMandantenBinFile() const;
    // The database facade's settings.
    QString GetDatabaseEngineBinFile() const;
    // Registry + "/" + computer name + "/Zeitsprung" + aID + ".Bin": the date-jump settings of one
    // window on this computer (the main window's id is "MainForm"). The folder is not created.
    QString GetZeitsprungFileName(const QString& aID) const;
    QString GetLocalBindingsBinFile() const;
    QString GetAddOnBinFile() const;
    // The data root + "/Temp": files that live only until they are handed on (the quarter export's
    // attachment). The folder is not created.
    QString GetTempFolder() const;
    // Database + "/Netzbestandslisten/Netzbestandsliste.Bin". Creates the folder when it is missing
    // (reported as ptInfoDetail, a failure as ptError; the name is returned either way).
    QString GetNetzbestandslistenBinFile() const;
    // Database + "/Netzbestandslisten/" + quarter text + ".Bin", the quarter text being year, "-"
    // and quarter ("2022-4"); an aQuartal of 0 means today.
    QString GetNetzbestandsQuartalBlobBinFile(double aQuartal) const;
    // As GetNetzbestandslistenBinFile, for "NetzbestandsDifferenzliste.Bin".
    QString GetNetzbestandsDifferenzlistenBinFile() const;
    // As GetNetzbestandsQuartalBlobBinFile, with "Differenz.Bin" after the quarter text.
    QString GetNetzbestandsDifferenzQuartalBlobBinFile(double aQuartal) const;
};

TKorvantaClientManager& KorvantaClientManager();

} // namespace korvanta
