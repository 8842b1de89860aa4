#include "NamedTree.h"
#include "TestHelpers.h"
#include "drawing/Canvas.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVSTTextSourceType;

namespace {

// Columns "Name" (100 pixels) and "Nr" (60, right-aligned) over three rows: "a<b" in bold, "Ä&ö"
// hidden, and "€ {x}", selected, whose number sits on yellow.
class VirtualTreeContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        TVirtualStringTree& t = *tree.Tree;
        t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        t.Header()->Columns()->Items(0)->SetText(QStringLiteral("Name"));
        TVirtualTreeColumn* number = t.Header()->Columns()->Items(1);
        number->SetText(QStringLiteral("Nr"));
        number->SetWidth(60);
        number->SetAlignment(vcl::TAlignment::taRightJustify);
        tree.Add(nullptr, QStringLiteral("a<b"), {0, 1, 0});
        t.SetIsVisible(tree.Add(nullptr, QString::fromUtf8("Ä&ö"), {0, 2, 0}), false);
        t.SetSelected(tree.Add(nullptr, QString::fromUtf8("€ {x}"), {0, 3, 0}), true);
        t.OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                               vt::TVSTTextType) {
            if (Column == 0 && tree.Name(Node) == "a<b")
                Canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
        };
        t.OnBeforeCellPaint = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column, vt::TVTCellPaintMode, const QRect&, QRect&) {
            if (Column == 1 && tree.Row(Node)->Keys[1] == 3)
                Canvas.Brush()->SetColor(TColor(0x0000FFFF));
        };
    }
    static QByteArray golden(const QString& Name) {
        return ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, Name));
    }

    TNamedTree tree{2};
};

struct ContentSource {
    const char* Name;
    TVSTTextSourceType Source;
};

class VirtualTreeContentSources : public VirtualTreeContentTest,
                                  public ::testing::WithParamInterface<ContentSource> {};

} // namespace

TEST_P(VirtualTreeContentSources, TextHtmlAndRtfAreTheGoldenOnes) {
    const QString name = QStringLiteral("content-") + QLatin1String(GetParam().Name);
    TVirtualStringTree& t = *tree.Tree;
    EXPECT_EQ(t.ContentToText(GetParam().Source, QStringLiteral("\t")).toUtf8(), golden(name + ".txt"));
    EXPECT_EQ(t.ContentToHTML(GetParam().Source, QStringLiteral("Liste")).toUtf8(), golden(name + ".html"));
    EXPECT_EQ(t.ContentToRTF(GetParam().Source), golden(name + ".rtf"));
}

INSTANTIATE_TEST_SUITE_P(Sources, VirtualTreeContentSources,
                         ::testing::Values(ContentSource{"all", TVSTTextSourceType::tstAll},
                                           ContentSource{"visible", TVSTTextSourceType::tstVisible},
                                           ContentSource{"selected", TVSTTextSourceType::tstSelected}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VirtualTreeContentTest, TextLeavesHiddenColumnsAndAHiddenHeaderOut) {
    TVirtualStringTree& t = *tree.Tree;
    TVirtualTreeColumn* name = t.Header()->Columns()->Items(0);
    name->SetOptions(name->Options() & ~vt::TVTColumnOptions(vt::TVTColumnOption::coVisible));
    t.Header()->SetOptions(t.Header()->Options() & ~vt::TVTHeaderOptions(vt::TVTHeaderOption::hoVisible));
    EXPECT_EQ(t.ContentToText(TVSTTextSourceType::tstVisible, QStringLiteral(";")), "1\r\n3\r\n");
}

TEST_F(VirtualTreeContentTest, TheWidestTextMakesTheWidestColumn) {
    TVirtualStringTree& t = *tree.Tree;
    const int narrow = t.GetMaxColumnWidth(1);
    const int wide = t.GetMaxColumnWidth(0);
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    tree.Add(nullptr, QStringLiteral("a much longer name than any other"));
    EXPECT_GT(t.GetMaxColumnWidth(0), wide);
    // Hidden rows do not count.
    t.SetIsVisible(tree.Node(QStringLiteral("a much longer name than any other")), false);
    EXPECT_EQ(t.GetMaxColumnWidth(0), wide);

    t.Header()->Columns()->Items(0)->SetWidth(20);
    t.Header()->Columns()->Items(1)->SetWidth(200);
    t.Header()->AutoFitColumns();
    EXPECT_EQ(t.Header()->Columns()->Items(0)->Width(), wide);
    EXPECT_EQ(t.Header()->Columns()->Items(1)->Width(), narrow);
}
