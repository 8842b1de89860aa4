// The value check on a field's control: the write-back raises no change signal.

#include "exchange/MedicalValueCheck.h"
#include "exchange/MedicalDataTypeCatalog.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvanta;

TEST(MedicalValueCheckOfControl, WritesBackSilently) {
    TMedicalDataType type;
    type.SetDataKind(TMedicalDataType::DataKindInteger);
    type.SetTrimMode(TMedicalDataType::TrimModeLeft);
    type.SetMinValue("20");
    QLineEdit edit(QStringLiteral("  12"));
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    // 12 is below the limit of 20, so the message is returned and the control keeps its text, the
    // leading spaces included.
    EXPECT_EQ(CheckMedicalValueOfControl(&type, edit.text(), &edit), QStringLiteral("Wert zu klein(20)!"));
    EXPECT_EQ(edit.text(), QStringLiteral("  12"));
    edit.setText(QStringLiteral("  25"));
    // The setText call above raised textChanged itself. Clearing the spy leaves only signals from
    // the write-back to be counted, and there must be none.
    changes.clear();
    EXPECT_EQ(CheckMedicalValueOfControl(&type, edit.text(), &edit), QString());
    EXPECT_EQ(edit.text(), QStringLiteral("25"));
    EXPECT_EQ(changes.count(), 0);
}
