// Restarter: puts an update that waits in the updates folder in place once the client has ended,
// and starts the client again. The client starts it with the path of its "Restarter.Ini".
#include "Restarter.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1 || arguments.first().isEmpty()) {
        std::fputs("Aufruf: Restarter <Pfad der Restarter.Ini>\n", stderr);
        return korvanta::TRestarter::BadCall;
    }
    korvanta::TRestarter restarter(QCoreApplication::applicationDirPath());
    return restarter.Run(arguments.first());
}
