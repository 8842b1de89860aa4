#include "HandedOverCall.h"

#include "link/BDTAppManager.h"
#include "link/StartHandler.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

bool TakeHandedOverCall(const QString& Text) {
    TStartHandler& handler = StartHandler();
    // Even an empty text empties the call.
    handler.SplitStartparameter(Text);
    // The name comes from another process and the import deletes the file it names.
    if (TBDTAppManager::CallFilePath(handler.GDTDateiname()).isEmpty()) {
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("WMCopyData... GDT-Importdatei ") +
                                                        handler.GDTDateiname() + QStringLiteral(" ist ungültig!"));
        return false;
    }
    handler.SetStartparameter(Text);
    return true;
}

} // namespace korvanta
