#pragma once

#include "forms/CustomForm.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"

#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

// A form on German settings that tests place controls on and show (active, offscreen); the
// beeps meanwhile are counted.
class ShownFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBeepHandler([this](int) { ++beeps; });
    }
    void TearDown() override { SetBeepHandler(nullptr); }

    template <class T> T* place(int Left, int Top, int Width, int Height) {
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBounds(Left, Top, Width, Height);
        return control;
    }
    void show() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    ScopedFormatSettings german{TFormatSettings::German()};
    TForm form;
    int beeps = 0;
};

} // namespace korvanta::test
