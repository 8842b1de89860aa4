// The KBV tables in combo boxes.
#include "billing/KBVComboBoxes.h"
#include "billing/KBVManager.h"
#include "widgets/ComboBox.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(KBVComboBoxes, FillTheTextsInTableOrderAndPickTheCode) {
    const TKBVManager manager;
    QComboBox combo;
    combo.addItem(QStringLiteral("alt"));
    FillDerudiTypenToComboBox(*manager.KBVDerudiTypen(), &combo, QStringLiteral("21"));
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Einzelderudi"));
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(combo.currentText(),
              QStringLiteral("Medizinisches Versorgungszentrum nach § 95 Abs. 1 Satz 2 SGB V"));
    // No code, or one the table lacks: nothing picked.
    FillFacharztgruppenToComboBox(*manager.KBVFacharztgruppen(), &combo, QString());
    EXPECT_EQ(combo.count(), 99);
    EXPECT_EQ(combo.currentIndex(), -1);
    FillFachgruppenToComboBox(*manager.KBVFachgruppen(), &combo, QStringLiteral("1"));
    EXPECT_EQ(combo.count(), 123);
    EXPECT_EQ(combo.currentIndex(), -1);
    FillFachgruppenToComboBox(*manager.KBVFachgruppen(), nullptr, QStringLiteral("001"));
}

// The windows fill the standard controls' combo box: its Items and ItemIndex see the fill, a
// sorted one picks the code's entry by its text, and the pick raises no OnChange, as code setting
// ItemIndex does not.
TEST(KBVComboBoxes, FillTheStandardComboBoxSortedOrNot) {
    const TKBVManager manager;
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "in table order");
        TComboBox combo;
        combo.SetStyle(vcl::TComboBoxStyle::csDropDownList);
        combo.SetSorted(sorted);
        int changes = 0;
        combo.OnChange = [&changes](QObject*) { ++changes; };
        FillDerudiTypenToComboBox(*manager.KBVDerudiTypen(), &combo, QStringLiteral("21"));
        EXPECT_EQ(combo.Items()->Count(), 11);
        EXPECT_EQ(combo.Text(),
                  QStringLiteral("Medizinisches Versorgungszentrum nach § 95 Abs. 1 Satz 2 SGB V"));
        EXPECT_EQ(combo.Items()->Strings(combo.ItemIndex()), combo.Text());
        EXPECT_EQ(combo.ItemIndex(), sorted ? 7 : 4);
        EXPECT_EQ(combo.Items()->Strings(0),
                  sorted ? QStringLiteral("Ausgelagerte Derudistelle") : QStringLiteral("Einzelderudi"));
        EXPECT_EQ(changes, 0);
    }
}

} // namespace
