#pragma once

// What the memories' display tests share: the shipped word lists with the standard captions for
// the suite, and a program picture list of Count coloured pictures for each test.

#include "ActionUtils.h"
#include "ProgramImageList.h"
#include "ScriptTestSupport.h"
#include "WordLists.h"
#include "drawing/ImageList.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace korvanta::test {

class TMemoryDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadShippedWordLists();
        ActionManager().LocalisizeCaptions();
    }
    static void TearDownTestSuite() {
        StandardActionCaptions() = {};
        ResetWordLists();
    }

    explicit TMemoryDisplayTest(int Count) {
        for (int i = 0; i < Count; ++i) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(i * 360 / Count, 200, 200));
            pictures.AddImage(picture);
        }
        SetImageList16x16(&pictures);
    }
    ~TMemoryDisplayTest() override { SetImageList16x16(nullptr); }

    TImageList pictures;
};

} // namespace korvanta::test
