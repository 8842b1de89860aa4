/*
 * Reads and writes properties of a QObject by name through the manager that ControlPropManager()
 * returns, and checks the outcome for each kind of value. The probe below carries one property per
 * kind, and each test that uses it builds its own, so values set in one test don't reach the next.
 * Two tests install German format settings first, because their number texts use a decimal comma.
 */
#include "PropMannagerUtils.h"

#include "core/Font.h"
#include "core/VclEnums.h"
#include "runtime/Exception.h"
#include "stream/TypeInfo.h"
#include "text/FormatSettings.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

namespace korvanta {

// Q_OBJECT in a .cpp file needs the .moc include at the end of this file; without it the
// meta-object code would be missing. The initial values are mostly non-zero, so that a getter
// returning a mere default is noticed.
class TControlPropProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Flag MEMBER Flag)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(korvanta::vcl::TAlign Align MEMBER Align)
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(double Amount MEMBER Amount)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(korvanta::vcl::TFontStyles Style MEMBER Style)
    Q_PROPERTY(int Hidden MEMBER Hidden STORED false)

public:
    bool Flag = true;
    qint64 Big = 1;
    vcl::TAlign Align = vcl::TAlign::alTop;
    int Count = 3;
    double Amount = 1.5;
    QString Text = QStringLiteral("Ä");
    vcl::TFontStyles Style = vcl::TFontStyle::fsItalic;
    int Hidden = 0;
};

} // namespace korvanta

using namespace korvanta;

TEST(ControlPropManagerTest, GettersByKind) {
    ScopedFormatSettings german(TFormatSettings::German());
    TControlPropProbe probe;
    const appframe::TPropManager& manager = appframe::ControlPropManager();
    // Names match regardless of case. Big (qint64) and Hidden (STORED false) read as empty text,
    // just like a name that doesn't exist.
    struct Row {
        const char* name;
        const char* text;
    } rows[] = {
        {"flag", "1"}, {"Big", ""},    {"align", "1"}, {"COUNT", "3"},  {"Amount", "1,5"},
        {"Text", "Ä"}, {"Style", "2"}, {"Hidden", ""}, {"Missing", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(manager.GetProperty(&probe, row.name), QString::fromUtf8(row.text)) << row.name;
    EXPECT_TRUE(manager.GetPropertyBool(&probe, "Flag"));
    EXPECT_EQ(manager.GetPropertyInt(&probe, "Align"), 1);
    // No conversion here: Count is an int, so the string getter answers empty where GetProperty
    // gives "3".
    EXPECT_EQ(manager.GetPropertyStr(&probe, "Count"), QString());
    EXPECT_TRUE(manager.PropertyExists(&probe, "hidden")) << "public properties exist too";
    EXPECT_FALSE(manager.PropertyExists(&probe, "objectName"));
}

TEST(ControlPropManagerTest, SettersTakeTheirKindsValueAndRaiseOnBadNumbers) {
    ScopedFormatSettings german(TFormatSettings::German());
    TControlPropProbe probe;
    const appframe::TPropManager& manager = appframe::ControlPropManager();
    // The probe starts at alTop, so reaching alNone shows that the ordinal 0 was written.
    manager.SetProperty(&probe, "Align", "fsBold", 0, 0);
    EXPECT_EQ(probe.Align, vcl::TAlign::alNone) << "the ordinal, never the text";
    // An empty text falls back to the numeric argument 7; below, the text "12" wins over it.
    manager.SetProperty(&probe, "Count", "", 7, 0);
    EXPECT_EQ(probe.Count, 7);
    manager.SetProperty(&probe, "Count", "12", 7, 0);
    EXPECT_EQ(probe.Count, 12);
    // The conversion fails before anything is assigned, so Count keeps 12.
    EXPECT_THROW(manager.SetProperty(&probe, "Count", "12a", 0, 0), EConvertError);
    EXPECT_EQ(probe.Count, 12);
    manager.SetProperty(&probe, "Amount", "2,25", 0, 9);
    EXPECT_DOUBLE_EQ(probe.Amount, 2.25);
    manager.SetProperty(&probe, "Amount", "", 0, 9);
    EXPECT_DOUBLE_EQ(probe.Amount, 9);
    EXPECT_THROW(manager.SetProperty(&probe, "Amount", "x", 0, 0), EConvertError);
    manager.SetProperty(&probe, "Text", "neu", 0, 0);
    EXPECT_EQ(probe.Text, QStringLiteral("neu"));
    // A qint64 property is skipped silently, whichever argument carries the value.
    manager.SetProperty(&probe, "Big", "5", 5, 5);
    EXPECT_EQ(probe.Big, 1);
    manager.SetPropertySet(&probe, "Style", "fsBold", true);
    EXPECT_EQ(probe.Style, vcl::TFontStyles(vcl::TFontStyle::fsItalic));
    manager.SetPropertyBool(&probe, "Flag", false);
    EXPECT_FALSE(probe.Flag);
    // An unknown name is ignored; an exception here would fail the test.
    manager.SetProperty(&probe, "Missing", "1", 1, 1);
}

TEST(ControlPropManagerTest, GetClassFindsALabelsFont) {
    TLabel label;
    EXPECT_EQ(appframe::ControlPropManager().GetClass(&label, "font"), label.Font());
    EXPECT_EQ(appframe::ControlPropManager().GetClass(&label, "Caption"), nullptr);
}

#include "PropMannagerUtilsTest.moc"
