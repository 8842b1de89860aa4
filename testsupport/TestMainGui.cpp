#include "runtime/Globals.h"

#include <QApplication>

#include <gtest/gtest.h>

// The test main of code that needs a display. It runs on the offscreen platform unless told
// otherwise, also when CTest lists the tests at build time.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    const int result = RUN_ALL_TESTS();
    korvanta::ShutdownGlobals();
    return result;
}
