/*
 * Turns the call that started the client into a GDT import: it logs the start parameter, has
 * StartHandler split it, and then lets BDTAppManager run the import.
 */
#include "StartCallImport.h"

#include "OptionsUtils.h"
#include "link/BDTAppManager.h"
#include "link/GetPatientReferenceFrm.h"
#include "link/StartHandler.h"
#include "runtime/Logger.h"
#include "transfer/VorschauDokument.h"

namespace korvanta {

bool ImportStartCall() {
    const QString startparameter = StartHandler().Startparameter();
    if (startparameter.isEmpty())
        return false;
    try {
        TLogger& logger = Logger();
        logger.WriteWithLevel(QStringLiteral("AIS-System = ") +
                              PVSSystemToString(Options().PVSSystem()).toQString());
        logger.WriteWithLevel(QStringLiteral("Startparameter = ") + startparameter);
        StartHandler().SplitStartparameter(startparameter);
        // Without ";" the whole parameter is the GDT file name and neither part is traced.
        if (startparameter.contains(u';')) {
            logger.WriteWithLevel(QStringLiteral("Command = ") + StartHandler().Command());
            logger.WriteWithLevel(QStringLiteral("GDTDatei = ") + StartHandler().GDTDateiname());
        }
        // A handler that is already installed is kept. It has to be in place before the import
        // runs.
        if (!BDTAppManager().OnGetPatientReference)
            InstallGetPatientReference();
        BDTAppManager().ImportGDTFileOverCallApplication();
        // False covers three cases: no start parameter, a failed import, and a finished one with
        // no preview to show.
        return Options().ShowDocumentListAfterDBLClick() && VorschauDokumente().Count() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace korvanta
