// The font table as a real display draws it (run through tools/run-on-display.sh on the xcb
// platform): the offscreen platform resolves a missing family differently and hid a serif fallback.
#include "drawing/FontConvert.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

struct DisplayFaceCase {
    const char* Name;
    TFontKind Kind;
    // The family drawn; empty: any installed family of the name's kind.
    const char* Family;
};

// The families named here must be installed where the test runs. Spellings that differ only in
// case, such as "Ms Sans Serif", have to map alike.
const DisplayFaceCase displayFaceCases[] = {
    {"Tahoma", TFontKind::Sans, "Liberation Sans"},
    {"MS Sans Serif", TFontKind::Sans, "Liberation Sans"},
    {"Ms Sans Serif", TFontKind::Sans, "Liberation Sans"},
    {"Microsoft Sans Serif", TFontKind::Sans, "Liberation Sans"},
    {"MS Shell Dlg", TFontKind::Sans, "Liberation Sans"},
    {"MS Shell Dlg 2", TFontKind::Sans, "Liberation Sans"},
    {"Segoe UI", TFontKind::Sans, "Liberation Sans"},
    {"Arial", TFontKind::Sans, "Liberation Sans"},
    {"Helvetica", TFontKind::Sans, "Liberation Sans"},
    {"Calibri", TFontKind::Sans, "Liberation Sans"},
    {"Verdana", TFontKind::Sans, "DejaVu Sans"},
    {"Times New Roman", TFontKind::Serif, "Liberation Serif"},
    {"Times", TFontKind::Serif, "Liberation Serif"},
    {"MS Serif", TFontKind::Serif, "Liberation Serif"},
    {"Courier New", TFontKind::Mono, "Liberation Mono"},
    {"Courier", TFontKind::Mono, "Liberation Mono"},
    {"Lucida Console", TFontKind::Mono, "Liberation Mono"},
    {"Consolas", TFontKind::Mono, "Liberation Mono"},
    {"Frutiger", TFontKind::Sans, ""},
    {"Garamond Serif", TFontKind::Serif, ""},
    {"Andale Mono", TFontKind::Mono, ""},
};

QFont::StyleHint displayHintOf(TFontKind Kind) {
    return Kind == TFontKind::Serif  ? QFont::Serif
           : Kind == TFontKind::Mono ? QFont::Monospace
                                     : QFont::SansSerif;
}

} // namespace

// Follows each name through ToQFont to the family the system really picks, then judges that
// family's kind by its own name.
TEST(FontTableOnADisplay, EveryStoredNameDrawsInItsMappedFamilyAndNoSansNameInASerifOne) {
    // Stops the test on other platforms, where the families found would say nothing about the
    // table.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run through tools/run-on-display.sh, which sets QT_QPA_PLATFORM=xcb";
    for (const DisplayFaceCase& c : displayFaceCases) {
        TFont font;
        font.SetName(QString::fromUtf8(c.Name));
        const QFont drawn = ToQFont(font);
        // QFontInfo tells the family that was matched; the QFont itself would only repeat the one
        // asked for.
        const QString family = QFontInfo(drawn).family();
        // Adds the stored name to failures, which the loop would otherwise leave unclear.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FontKindOf(font.Name()), c.Kind);
        EXPECT_EQ(drawn.styleHint(), displayHintOf(c.Kind));
        if (*c.Family) {
            EXPECT_EQ(family, QString::fromUtf8(c.Family));
        }
        // Also covers rows without a fixed family: if "Frutiger" fell back to "Liberation Serif",
        // the kind would be Serif instead of Sans and fail here.
        EXPECT_EQ(FontKindOf(family), c.Kind) << "drawn in " << family.toStdString();
    }
}
