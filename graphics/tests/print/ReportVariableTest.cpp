// Report variables: the look-up by group, theme and name.
#include "print/ReportVariable.h"

#include <gtest/gtest.h>

namespace {

using korvanta::AnsiString;
using korvanta::graphics::TReportVariablen;

TEST(ReportVariableTest, LooksUpByThreeNamesIgnoringCase) {
    TReportVariablen list;
    EXPECT_EQ(list.IndexOfGroupThemeAndName("a", "b", "c"), -1);
    EXPECT_EQ(list.ReportVariableOfGroupThemeAndName("a", "b", "c"), nullptr);

    const char* names[][3] = {
        {"Patient", "Stamm", "Name"}, {"Praxis", "Adresse", "Straße"}, {"Praxis", "Adresse", "Straße"}};
    for (const auto& n : names) {
        auto* variable = list.Add();
        variable->SetGroup(n[0]);
        variable->SetTheme(n[1]);
        variable->SetName(n[2]);
        EXPECT_EQ(variable->ReportVariablen(), &list);
    }
    const struct {
        const char *Group, *Theme, *Name;
        int Index;
    } cases[] = {
        {"patient", "STAMM", "name", 0},      // other case
        {"PRAXIS", "adresse", "STRASSE", -1}, // letters differ, not only their case
        {"praxis", "adresse", "STRAßE", 1},   // the first of two equal ones
        {"Patient", "Stamm", "Vorname", -1},  // group and theme match, name differs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.IndexOfGroupThemeAndName(c.Group, c.Theme, c.Name), c.Index) << c.Name;
        EXPECT_EQ(list.ReportVariableOfGroupThemeAndName(c.Group, c.Theme, c.Name),
                  c.Index < 0 ? nullptr : list.GetItem(c.Index));
    }
}

} // namespace
