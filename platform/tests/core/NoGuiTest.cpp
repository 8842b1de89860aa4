#include "TestHelpers.h"

#include <gtest/gtest.h>

// The service links this library without a display: nothing in it may pull in Qt Gui.
TEST(PlatformCore, LoadsNoQtGuiLibrary) {
    korvanta::test::ExpectNoQtGuiLoaded();
}
