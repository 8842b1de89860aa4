/*
 * Finds a product service in a fixed table by its key and starts, stops or kills it on this
 * computer. Start and stop ask the services manager first whether the service runs and then act by
 * its service name, while kill goes through the process list and looks for the program's file
 * name. The outcome becomes one German line that is reported and returned, so that a caller such
 * as the message handler can send it on.
 */
#include "KorvantaServicesUtils.h"

#include "ServicesUtils.h"
#include "os/ComputerUtils.h"
#include "os/ProcessUtils.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>

#include <iterator>

namespace korvanta {

namespace {
// The three names of one service: Key is what callers pass, ServiceName is what the services
// manager gets, and ExeName is compared with the bare file name of a running process, so it holds
// no path.
struct TKorvantaService {
    const char* Key;
    const char* ServiceName;
    const char* ExeName;
};

constexpr TKorvantaService KorvantaServices[] = {
    {"Korvanta-Derudi-Service", "KorvantaService", "KorvantaServerService"},
    {"Korvanta-Client-Service", "KorvantaClientServiceModul", "KorvantaClientService"},
    {"Korvanta-Dorq-Service", "KorvantaDorqService", "KorvantaDorqServerService"},
    {"Korvanta-Service-Controller", "KorvantaController", "KorvantaSrvCtrl"},
};

// The pointer leads into the static table and stays valid; callers must check it for null before
// use.
const TKorvantaService* FindService(const QString& aKey) {
    for (const TKorvantaService& service : KorvantaServices)
        if (aKey.compare(QLatin1String(service.Key), Qt::CaseInsensitive) == 0)
            return &service;
    return nullptr;
}

// The key appears as the caller spelled it, not as the table has it: "korvanta-dorq-service" gives
// "Dienst korvanta-dorq-service wurde gestartet...".
QString Line(TProtocolType Type, const QString& aKey, const char* Text) {
    const QString line = QStringLiteral("Dienst ") + aKey + QLatin1Char(' ') + QString::fromUtf8(Text);
    Report(Type, line);
    return line;
}
} // namespace

QString StartKorvantaService(const QString& aKey) {
    const TKorvantaService* service = FindService(aKey);
    if (!service)
        return QString();
    TServicesManager& manager = ServicesManager();
    const QString machine = GetComputerNameCached();
    if (manager.IsRunning(machine, QLatin1String(service->ServiceName)))
        return Line(ptError, aKey, "ist bereits gestartet!");
    // A failure to set the recovery is reported by the manager; the start goes ahead.
    manager.ChangeServiceConfig2(machine, QLatin1String(service->ServiceName));
    return manager.Start(machine, QLatin1String(service->ServiceName))
               ? Line(ptInfo, aKey, "wurde gestartet...")
               : Line(ptInfo, aKey, "konnte nicht gestartet werden!");
}

QString StopKorvantaService(const QString& aKey) {
    const TKorvantaService* service = FindService(aKey);
    if (!service)
        return QString();
    TServicesManager& manager = ServicesManager();
    const QString machine = GetComputerNameCached();
    // Asked first so that a stop request for an idle service is answered as an error and never
    // reaches Stop.
    if (!manager.IsRunning(machine, QLatin1String(service->ServiceName)))
        return Line(ptError, aKey, "war nicht gestartet!");
    return manager.Stop(machine, QLatin1String(service->ServiceName))
               ? Line(ptInfo, aKey, "wurde beendet...")
               : Line(ptInfo, aKey, "konnte nicht beendet werden!");
}

QString KillKorvantaService(const QString& aKey) {
    const TKorvantaService* service = FindService(aKey);
    if (!service)
        return QString();
    const QString exeName = QLatin1String(service->ExeName);
    for (const TProcessEntry& entry : GetProcessEntries()) {
        // The path is cut off and the whole name must match apart from case:
        // "/opt/x/korvantasrvctrl" is a hit for "KorvantaSrvCtrl", "KorvantaSrvCtrl2" is not.
        if (QFileInfo(entry.ExeName).fileName().compare(exeName, Qt::CaseInsensitive) == 0) {
            KillProcess(entry.ProcessID);
            return Line(ptInfo, aKey, "wurde gekillt...");
        }
    }
    return Line(ptInfo, aKey, "konnte nicht gekillt werden!");
}

} // namespace korvanta
