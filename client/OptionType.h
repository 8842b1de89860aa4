#pragma once

// The groups of the options dialog, in the order of its tree; the main window keeps one in
// GlobalOptionType to open the dialog on that group. Their own namespace: the user forms' kinds
// (ObjTypes) spell some of the same names.
namespace korvanta::OptionTypes {

enum TOptionType : int {
    otNone,
    otParent,
    otKorvanta,
    otKorvantaClientService,
    otAISSystem,
    otStartparameter,
    otAutoImport,
    otAutoExport,
    otDocuments,
    otStarcArchiv,
    otMedidok,
    otPatientManagement,
    otAddOn,
    otUserForms,
    otVertraegeFuerth,
    otDatabase,
    otUpdates,
    otOnlineUpdates,
    otProtocol,
    otDesign,
};

} // namespace korvanta::OptionTypes
