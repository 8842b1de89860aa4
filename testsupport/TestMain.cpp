/*
 * Runs tests without a display, starting the foundation globals before the isolation listener,
 * whose constructor marks them as its baseline.
 */
#include "TestIsolation.h"
#include "runtime/Globals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    korvanta::StartFoundationGlobals();
    korvanta::test::InstallTestIsolation();
    const int result = RUN_ALL_TESTS();
    korvanta::ShutdownGlobals();
    return result;
}
