/*
 * Starts the foundation before the client and shuts it down after it; the client's run result
 * becomes the exit code.
 */
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"
#include "runtime/Globals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::StartKorvantaClient(app);
    const int result = korvanta::RunKorvantaClient(app);
    korvanta::StopKorvantaClient(app);
    korvanta::ShutdownGlobals();
    return result;
}
