#include "KorvantaClientServiceViewerMainFrm.h"
#include "runtime/Globals.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    const int result = korvanta::RunKorvantaClientServiceViewer(app);
    korvanta::ShutdownGlobals();
    return result;
}
