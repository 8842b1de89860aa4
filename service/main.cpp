#include "ServiceApplication.h"
#include "runtime/Globals.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::StartKorvantaClientService(app);
    const int result = korvanta::RunKorvantaClientService(app);
    korvanta::StopKorvantaClientService(app);
    korvanta::ShutdownGlobals();
    return result;
}
