/*
 * Pins the names and numbers of the enumerations and sets in VclEnums as Qt's meta-object system
 * reports them. A table lists the expected keys of each type, and one parameterised test compares
 * them with the type's QMetaEnum, key by key and value by value. Two further tests go through
 * PropManager on a probe object and show how those names and numbers appear when a property is
 * written and read as text.
 */
#include "VclEnums.h"
#include "PlatformProbe.h"
#include "PropManager.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// One row of the table. The keys stand in the order of their ordinals, since a key's position
// gives its expected value; isSet chooses how that value is worked out and whether the type must
// be registered as a flag.
struct EnumCase {
    QMetaEnum meta;
    bool isSet;
    std::vector<const char*> keys;
};

// Lets GoogleTest name the type in a failure message instead of dumping the bytes of the struct.
void PrintTo(const EnumCase& c, std::ostream* os) {
    *os << c.meta.name();
}

// The type has to be given explicitly, as the keys do not reveal it. QMetaEnum::fromType compiles
// only for types registered with Q_ENUM or Q_FLAG, so a type that loses its registration breaks
// the build and not just a test.
template <class E> EnumCase Enumeration(std::vector<const char*> keys) {
    return {QMetaEnum::fromType<E>(), false, std::move(keys)};
}
// Takes the QFlags type, such as TAnchors, and not the enumeration of its members, TAnchorKind.
template <class F> EnumCase Set(std::vector<const char*> keys) {
    return {QMetaEnum::fromType<F>(), true, std::move(keys)};
}

class VclEnumeration : public ::testing::TestWithParam<EnumCase> {};

} // namespace

// Keys are the original identifiers in their order; an enumeration's values are the ordinals, a
// set's the bits 1 << ordinal.
TEST_P(VclEnumeration, KeysAreTheOriginalIdentifiersAndValuesTheirOrdinals) {
    const EnumCase& c = GetParam();
    // Stops here on invalid metadata, because the checks below would have nothing meaningful to
    // read from it.
    ASSERT_TRUE(c.meta.isValid());
    EXPECT_EQ(c.meta.isFlag(), c.isSet);
    // An assertion and not an expectation: the loop runs over the type's own key count and indexes
    // c.keys with it, so a type with more keys than the table would read past the end of the
    // vector.
    ASSERT_EQ(c.meta.keyCount(), int(c.keys.size()));
    for (int i = 0; i < c.meta.keyCount(); ++i) {
        // Compares the text; the two sides are different pointers even when the names agree.
        EXPECT_STREQ(c.meta.key(i), c.keys[i]);
        // The key at index 2 must be worth 2 in an enumeration, as alBottom is in TAlign, but 1 <<
        // 2 = 4 in a set, as akRight is in TAnchors. The key is added to the message because the
        // index alone says little.
        EXPECT_EQ(c.meta.value(i), c.isSet ? 1 << i : i) << c.keys[i];
    }
}

using namespace korvanta::vcl;

// To add a type, add a row with all its keys in order. A key put in the middle shifts the value of
// each one after it, and with it the number that PropManager gives out. Keys may recur in
// different types, as bsNone does in TBorderStyle and TFormBorderStyle, because each row is
// checked against its own type. The type names become the test names, so a type can be listed once
// only.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, VclEnumeration,
    ::testing::Values(
        Enumeration<TAlign>({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}),
        Enumeration<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"}),
        Enumeration<TBevelCut>({"bvNone", "bvLowered", "bvRaised", "bvSpace"}),
        Enumeration<TBorderStyle>({"bsNone", "bsSingle"}),
        Enumeration<TTextLayout>({"tlTop", "tlCenter", "tlBottom"}),
        Enumeration<TScrollStyle>({"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}),
        Enumeration<TCheckBoxState>({"cbUnchecked", "cbChecked", "cbGrayed"}),
        Enumeration<TComboBoxStyle>({"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                     "csOwnerDrawVariable"}),
        Enumeration<TTabStyle>({"tsTabs", "tsButtons", "tsFlatButtons"}),
        Enumeration<TTabPosition>({"tpTop", "tpBottom", "tpLeft", "tpRight"}),
        Enumeration<TEdgeStyle>({"esNone", "esRaised", "esLowered"}),
        Enumeration<TToolButtonStyle>({"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider",
                                       "tbsTextButton"}),
        Enumeration<TGaugeKind>({"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"}),
        Enumeration<TDrawingStyle>({"dsFocus", "dsSelected", "dsNormal", "dsTransparent"}),
        Enumeration<TImageType>({"itImage", "itMask"}),
        Enumeration<TCoolBandMaximize>({"bmNone", "bmClick", "bmDblClick"}),
        Enumeration<TPopupAlignment>({"paLeft", "paRight", "paCenter"}),
        Enumeration<TMenuItemAutoFlag>({"maAutomatic", "maManual", "maParent"}),
        Enumeration<TMenuBreak>({"mbNone", "mbBreak", "mbBarBreak"}),
        Enumeration<TTrackButton>({"tbRightButton", "tbLeftButton"}),
        Enumeration<TDragMode>({"dmManual", "dmAutomatic"}), Enumeration<TDragKind>({"dkDrag", "dkDock"}),
        Enumeration<TScrollBarVisibility>({"svAlways", "svHidden", "svAuto"}),
        Enumeration<TListBoxStyle>({"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
                                    "lbVirtualOwnerDraw"}),
        Enumeration<TDateTimeKind>({"dtkDate", "dtkTime"}),
        Enumeration<TFormStyle>({"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}),
        Enumeration<TFormBorderStyle>({"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                       "bsSizeToolWin"}),
        Enumeration<TWindowState>({"wsNormal", "wsMinimized", "wsMaximized"}),
        Enumeration<TPosition>({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                "poOwnerFormCenter"}),
        Enumeration<TCloseAction>({"caNone", "caHide", "caFree", "caMinimize"}),
        Enumeration<TPenStyle>({"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                "psInsideFrame", "psUserStyle", "psAlternate"}),
        Enumeration<TPenMode>({"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                               "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
                               "pmMask", "pmNotMask", "pmXor", "pmNotXor"}),
        Enumeration<TBrushStyle>({"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                  "bsBDiagonal", "bsCross", "bsDiagCross"}),
        Enumeration<TFontPitch>({"fpDefault", "fpVariable", "fpFixed"}),
        Enumeration<TPixelFormat>({"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit",
                                   "pf32bit", "pfCustom"}),
        Enumeration<TTransparentMode>({"tmAuto", "tmFixed"}),
        Enumeration<TBitBtnKind>({"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
                                  "bkAbort", "bkRetry", "bkIgnore", "bkAll"}),
        Enumeration<TButtonLayout>({"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}),
        Enumeration<TMouseButton>({"mbLeft", "mbRight", "mbMiddle"}),
        Set<TAnchors>({"akLeft", "akTop", "akRight", "akBottom"}),
        Set<TFontStyles>({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}),
        Set<TEdgeBorders>({"ebLeft", "ebTop", "ebRight", "ebBottom"}),
        Set<TMenuAnimation>({"maLeftToRight", "maRightToLeft", "maTopToBottom", "maBottomToTop", "maNone"}),
        Set<TShiftState>({"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}),
        Set<TComponentState>({"csLoading", "csReading", "csWriting", "csDestroying", "csDesigning"})),
    [](const auto& info) { return std::string(info.param.meta.name()); });

TEST(VclEnumsThroughPropManager, AnEnumerationIsWrittenByIdentifierAndReadAsItsOrdinal) {
    TPlatformProbe probe;
    // Writing and reading are not symmetrical: the identifier goes in, but GetProperty gives the
    // ordinal as text. alTop is the second key, hence "1".
    PropManager().SetProperty(&probe, QStringLiteral("Align"), AnsiString("alTop"));
    EXPECT_EQ(probe.Align(), TAlign::alTop);
    EXPECT_EQ(PropManager().GetProperty(&probe, QStringLiteral("Align")), AnsiString("1"));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&probe, QStringLiteral("Align")), tkEnumeration);
}

TEST(VclEnumsThroughPropManager, ASetMemberIsSwitchedByName) {
    TPlatformProbe probe;
    // Switches a single member and leaves the others alone. The probe starts with akLeft and
    // akTop, so adding akRight gives 1 + 2 + 4 = 7, which GetProperty returns as text.
    PropManager().SetPropertySet(&probe, QStringLiteral("Anchors"), AnsiString("akRight"),
                                 AnsiString("True"));
    EXPECT_EQ(probe.Anchors(), TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight);
    EXPECT_EQ(PropManager().GetProperty(&probe, QStringLiteral("Anchors")), AnsiString("7"));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&probe, QStringLiteral("Anchors")), tkSet);
    // "False" takes the member out again; akTop and akRight stay, which is 2 + 4 = 6.
    PropManager().SetPropertySet(&probe, QStringLiteral("Anchors"), AnsiString("akLeft"),
                                 AnsiString("False"));
    EXPECT_EQ(probe.Anchors(), TAnchorKind::akTop | TAnchorKind::akRight);
}
