#pragma once

#include <QString>

// Start, stop or end one of the product's services on this computer, named by its display-name key
// ("Korvanta-Client-Service", compared without regard to case). Each returns the protocol line
// "Dienst <key> ..." it also reports; a key outside the table gives an empty text and no report.
namespace korvanta {

QString StartKorvantaService(const QString& aKey);
QString StopKorvantaService(const QString& aKey);
// Ends the first process of the service's program at once.
QString KillKorvantaService(const QString& aKey);

} // namespace korvanta
