// The KBV tables in combo boxes.
#include "KBVComboBoxes.h"
#include "KBVManager.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A leftover item "alt" is put in first, so a first text of "Einzelderudi" shows that filling
// replaces the old items instead of appending to them.
TEST(KBVComboBoxes, FillTheTextsInTableOrderAndPickTheCode) {
    const TKBVManager manager;
    QComboBox combo;
    combo.addItem(QStringLiteral("alt"));
    FillDerudiTypenToComboBox(*manager.KBVDerudiTypen(), &combo, QStringLiteral("21"));
    ASSERT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Einzelderudi"));
    EXPECT_EQ(combo.currentIndex(), 4);
    // The code "21" has to lead to the row whose text is this one; the picked index 4 is a
    // position in the table and not the code.
    EXPECT_EQ(combo.currentText(),
              QStringLiteral("Medizinisches Versorgungszentrum nach § 95 Abs. 1 Satz 2 SGB V"));
    // No code, or one the table lacks: nothing picked.
    FillFacharztgruppenToComboBox(*manager.KBVFacharztgruppen(), &combo, QString());
    EXPECT_EQ(combo.count(), 99);
    EXPECT_EQ(combo.currentIndex(), -1);
    FillFachgruppenToComboBox(*manager.KBVFachgruppen(), &combo, QStringLiteral("1"));
    EXPECT_EQ(combo.count(), 123);
    EXPECT_EQ(combo.currentIndex(), -1);
    // A null combo box leaves no result to compare, so the call passes simply by returning.
    FillFachgruppenToComboBox(*manager.KBVFachgruppen(), nullptr, QStringLiteral("001"));
}

} // namespace
