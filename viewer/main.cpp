/*
 * Brings the globals up before the viewer and takes them down after it; what the run returns
 * becomes the exit code.
 */
#include "KorvantaClientServiceViewerMainFrm.h"
#include "runtime/Globals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::StartKorvantaClientServiceViewer(app);
    const int result = korvanta::RunKorvantaClientServiceViewer(app);
    korvanta::StopKorvantaClientServiceViewer(app);
    korvanta::ShutdownGlobals();
    return result;
}
