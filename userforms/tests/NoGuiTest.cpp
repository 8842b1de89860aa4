#include "TestHelpers.h"

#include <gtest/gtest.h>

// The service loads, stores and forwards forms without a display: the model may not pull in Qt Gui.
TEST(UserFormsModel, LoadsNoQtGuiLibrary) {
    korvanta::test::ExpectNoQtGuiLoaded();
}
