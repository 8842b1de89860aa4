/*
 * Pins the identifiers and values of the enumerations and sets that the platform layer publishes,
 * then checks how the property manager writes and reads them. The first part is one parameterized
 * test: each case pairs Qt's description of a type with a hand-written list of keys, and the test
 * walks both side by side. The second part uses the Align and Anchors properties of
 * TPlatformProbe, where names go in and numbers come out. Inserting, removing or reordering a
 * member of a listed type therefore fails here until its list is changed too.
 */
#include "core/VclEnums.h"
#include "PlatformProbe.h"
#include "stream/PropManager.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// One type under test: Qt's description of it, whether it is a set of flags, and the expected
// keys. The position in keys is the expected ordinal, so the order of the list matters as much as
// its spelling.
struct EnumCase {
    QMetaEnum meta;
    bool isSet;
    std::vector<const char*> keys;
};

// Shows a failed case by the name of its type. GoogleTest looks the function up through the
// argument's namespace, so it belongs next to EnumCase.
void PrintTo(const EnumCase& c, std::ostream* os) {
    *os << c.meta.name();
}

// Builds the case for a plain enumeration. QMetaEnum::fromType compiles only for types registered
// with Qt's meta-object system, so a type that lost its registration stops the build rather than
// failing a test.
template <class E> EnumCase vclEnumCase(std::vector<const char*> keys) {
    return {QMetaEnum::fromType<E>(), false, std::move(keys)};
}
// The same for a set. F is the QFlags type, not the enumeration of its members: TAnchors, not
// TAnchorKind.
template <class F> EnumCase vclSetCase(std::vector<const char*> keys) {
    return {QMetaEnum::fromType<F>(), true, std::move(keys)};
}

class VclEnumeration : public ::testing::TestWithParam<EnumCase> {};

} // namespace

// Keys are the original identifiers in their order; an enumeration's values are the ordinals, a
// set's the bits 1 << ordinal.
TEST_P(VclEnumeration, KeysAreTheOriginalIdentifiersAndValuesTheirOrdinals) {
    const EnumCase& c = GetParam();
    ASSERT_TRUE(c.meta.isValid());
    // Catches a type registered as the wrong sort, a plain enumeration where a set is expected or
    // the other way round.
    EXPECT_EQ(c.meta.isFlag(), c.isSet);
    // Has to be an ASSERT: the loop runs to the key count of the type and indexes c.keys with it,
    // so a shorter list would be read past its end.
    ASSERT_EQ(c.meta.keyCount(), int(c.keys.size()));
    for (int i = 0; i < c.meta.keyCount(); ++i) {
        EXPECT_STREQ(c.meta.key(i), c.keys[i]);
        // For a plain enumeration the third key must be 2, as alBottom in TAlign; for a set it
        // must be the bit 1 << 2 = 4, as akRight in TAnchors.
        EXPECT_EQ(c.meta.value(i), c.isSet ? 1 << i : i) << c.keys[i];
    }
}

using namespace korvanta::vcl;

// A new type needs one entry here, through vclEnumCase or vclSetCase. The name of the type becomes
// the end of the test name, which must be unique, so a type can be listed only once. Identifiers
// may repeat between types: bsNone and bsSingle belong to both TBorderStyle and TFormBorderStyle,
// and each list is compared with its own type only.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, VclEnumeration,
    ::testing::Values(
        vclEnumCase<TAlign>({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}),
        vclEnumCase<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"}),
        vclEnumCase<TBevelCut>({"bvNone", "bvLowered", "bvRaised", "bvSpace"}),
        vclEnumCase<TBorderStyle>({"bsNone", "bsSingle"}),
        vclEnumCase<TTextLayout>({"tlTop", "tlCenter", "tlBottom"}),
        vclEnumCase<TScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}),
        vclEnumCase<TCheckBoxState>({"cbUnchecked", "cbChecked", "cbGrayed"}),
        vclEnumCase<TComboBoxStyle>({"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                     "csOwnerDrawVariable"}),
        vclEnumCase<TTabStyle>({"tsTabs", "tsButtons", "tsFlatButtons"}),
        vclEnumCase<TTabPosition>({"tpTop", "tpBottom", "tpLeft", "tpRight"}),
        vclEnumCase<TEdgeStyle>({"esNone", "esRaised", "esLowered"}),
        vclEnumCase<TToolButtonStyle>({"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider",
                                       "tbsTextButton"}),
        vclEnumCase<TGaugeKind>({"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"}),
        vclEnumCase<TDrawingStyle>({"dsFocus", "dsSelected", "dsNormal", "dsTransparent"}),
        vclEnumCase<TImageType>({"itImage", "itMask"}),
        vclEnumCase<TCoolBandMaximize>({"bmNone", "bmClick", "bmDblClick"}),
        vclEnumCase<TPopupAlignment>({"paLeft", "paRight", "paCenter"}),
        vclEnumCase<TMenuItemAutoFlag>({"maAutomatic", "maManual", "maParent"}),
        vclEnumCase<TMenuBreak>({"mbNone", "mbBreak", "mbBarBreak"}),
        vclEnumCase<TTrackButton>({"tbRightButton", "tbLeftButton"}),
        vclEnumCase<TDragMode>({"dmManual", "dmAutomatic"}), vclEnumCase<TDragKind>({"dkDrag", "dkDock"}),
        vclEnumCase<TScrollBarVisibility>({"svAlways", "svHidden", "svAuto"}),
        vclEnumCase<TListBoxStyle>({"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
                                    "lbVirtualOwnerDraw"}),
        vclEnumCase<TDateTimeKind>({"dtkDate", "dtkTime"}),
        vclEnumCase<TFormStyle>({"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}),
        vclEnumCase<TFormBorderStyle>({"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                       "bsSizeToolWin"}),
        vclEnumCase<TWindowState>({"wsNormal", "wsMinimized", "wsMaximized"}),
        vclEnumCase<TPosition>({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                "poOwnerFormCenter"}),
        vclEnumCase<TCloseAction>({"caNone", "caHide", "caFree", "caMinimize"}),
        vclEnumCase<TPenStyle>({"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                "psInsideFrame", "psUserStyle", "psAlternate"}),
        vclEnumCase<TPenMode>({"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                               "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
                               "pmMask", "pmNotMask", "pmXor", "pmNotXor"}),
        vclEnumCase<TBrushStyle>({"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                  "bsBDiagonal", "bsCross", "bsDiagCross"}),
        vclEnumCase<TFontPitch>({"fpDefault", "fpVariable", "fpFixed"}),
        vclEnumCase<TPixelFormat>({"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit",
                                   "pf32bit", "pfCustom"}),
        vclEnumCase<TTransparentMode>({"tmAuto", "tmFixed"}),
        vclEnumCase<TBitBtnKind>({"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
                                  "bkAbort", "bkRetry", "bkIgnore", "bkAll"}),
        vclEnumCase<TButtonLayout>({"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}),
        vclEnumCase<TMouseButton>({"mbLeft", "mbRight", "mbMiddle"}),
        vclSetCase<TAnchors>({"akLeft", "akTop", "akRight", "akBottom"}),
        vclSetCase<TFontStyles>({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}),
        vclSetCase<TEdgeBorders>({"ebLeft", "ebTop", "ebRight", "ebBottom"}),
        vclSetCase<TMenuAnimation>({"maLeftToRight", "maRightToLeft", "maTopToBottom", "maBottomToTop",
                                    "maNone"}),
        vclSetCase<TShiftState>({"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}),
        vclSetCase<TComponentState>({"csLoading", "csReading", "csWriting", "csDestroying", "csDesigning"})),
    [](const auto& info) { return std::string(info.param.meta.name()); });

TEST(VclEnumsThroughPropManager, AnEnumerationIsWrittenByIdentifierAndReadAsItsOrdinal) {
    TPlatformProbe probe;
    // The two directions differ: the identifier goes in, but GetProperty gives the ordinal as
    // text, "1" for alTop, the second key.
    PropManager().SetProperty(&probe, QStringLiteral("Align"), AnsiString("alTop"));
    EXPECT_EQ(probe.Align(), TAlign::alTop);
    EXPECT_EQ(PropManager().GetProperty(&probe, QStringLiteral("Align")), AnsiString("1"));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&probe, QStringLiteral("Align")), tkEnumeration);
}

TEST(VclEnumsThroughPropManager, ASetMemberIsSwitchedByName) {
    TPlatformProbe probe;
    // Switches a single member and leaves the others. The probe starts with akLeft and akTop, 1 +
    // 2 = 3; akRight adds 4, which makes the 7 read below.
    PropManager().SetPropertySet(&probe, QStringLiteral("Anchors"), AnsiString("akRight"),
                                 AnsiString("True"));
    EXPECT_EQ(probe.Anchors(), TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight);
    EXPECT_EQ(PropManager().GetProperty(&probe, QStringLiteral("Anchors")), AnsiString("7"));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&probe, QStringLiteral("Anchors")), tkSet);
    // Clears only the bit of akLeft: 7 without 1 leaves 6, which is akTop and akRight.
    PropManager().SetPropertySet(&probe, QStringLiteral("Anchors"), AnsiString("akLeft"),
                                 AnsiString("False"));
    EXPECT_EQ(probe.Anchors(), TAnchorKind::akTop | TAnchorKind::akRight);
}
