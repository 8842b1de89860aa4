/*
 * Picks the service back end for this process and holds what the back ends share: the name check,
 * the German error texts and the folder creation. The choice falls once, when the back end is
 * created; a manager that answers only later does not change it.
 */
#include "ServiceControlBackend.h"

#include "ProcessServiceBackend.h"
#include "SystemdServiceBackend.h"
#include "os/SafeFileWrite.h"

#include <unistd.h>

namespace korvanta {

bool IsValidServiceName(const QString& ServiceName) {
    if (ServiceName.isEmpty() || ServiceName.startsWith(QLatin1Char('.')) ||
        ServiceName.startsWith(QLatin1Char('-')))
        return false;
    // The bound 0x80 keeps out letters such as "ü", which isLetterOrNumber accepts: "dienst-1"
    // passes, "prüfer" and "a/b" do not.
    for (const QChar c : ServiceName)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !QStringLiteral(":_.-@").contains(c))
            return false;
    return true;
}

QString ServiceNotFoundText(const QString& ServiceName) {
    return QStringLiteral("Der Dienst %1 ist nicht vorhanden.").arg(ServiceName);
}

QString ServiceAlreadyRegisteredText(const QString& ServiceName) {
    return QStringLiteral("Der Dienst %1 ist bereits registriert.").arg(ServiceName);
}

QString ServiceNotRegisteredText(const QString& ServiceName) {
    return QStringLiteral("Der Dienst %1 ist nicht registriert.").arg(ServiceName);
}

bool CreateServiceFolder(const QString& Folder, QString* Error) {
    if (CreateFolder(Folder, false))
        return true;
    if (Error)
        *Error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(Folder);
    return false;
}

std::unique_ptr<TServiceControlBackend> CreateServiceControlBackend() {
    // Root speaks to the system's manager, everyone else to his own: nothing asks for more rights.
    const bool userManager = ::geteuid() != 0;
    // Asks the same manager, user's or system's, that the back end is then built for.
    if (TSystemdServiceBackend::ManagerAnswers(userManager))
        return std::make_unique<TSystemdServiceBackend>(userManager);
    return std::make_unique<TProcessServiceBackend>();
}

} // namespace korvanta
