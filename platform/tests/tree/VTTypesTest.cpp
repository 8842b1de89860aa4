/*
 * Pins the key names, their order and their numeric values for the tree's enumerations and option
 * sets, read through Qt's meta-object data. Each row of the table at the end pairs the QMetaEnum
 * of one type with the keys expected for it, and a single parameterized test walks both lists side
 * by side. Renaming, reordering, inserting or removing a key therefore fails the row of its type.
 * A deliberate change to a type needs the same change at the same place in its row.
 */
#include "tree/VTTypes.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace korvanta::vt;

namespace {

struct VTEnumCase {
    QMetaEnum Meta;
    // True for a flags type, whose values are single bits; false for a plain enumeration, whose
    // values count up from 0.
    bool IsSet;
    std::vector<const char*> Keys;
};

// GoogleTest finds this through the namespace of VTEnumCase, so it has to stay beside the struct;
// failures then show the type's name instead of raw bytes.
void PrintTo(const VTEnumCase& c, std::ostream* os) {
    *os << c.Meta.name();
}

// QMetaEnum::fromType compiles only for types registered with Qt's enum and flag macros, so a type
// that loses its registration breaks the build here.
template <class E> VTEnumCase vtEnumCase(std::vector<const char*> Keys) {
    return {QMetaEnum::fromType<E>(), false, std::move(Keys)};
}
// Takes the flags type, not the enumeration of its elements: that is what makes isFlag() true and
// gives the row the name of the set.
template <class F> VTEnumCase vtSetCase(std::vector<const char*> Keys) {
    return {QMetaEnum::fromType<F>(), true, std::move(Keys)};
}

class VTEnumeration : public ::testing::TestWithParam<VTEnumCase> {};

} // namespace

// Layouts and designer forms keep these values: keys in their order, enumerations by ordinal,
// sets by 1 << ordinal.
TEST_P(VTEnumeration, KeepTheirIdentifiersAndOrdinals) {
    const VTEnumCase& c = GetParam();
    ASSERT_TRUE(c.Meta.isValid());
    EXPECT_EQ(c.Meta.isFlag(), c.IsSet);
    // Stops the test on a mismatch, because the loop indexes Keys by the type's own count and one
    // key too many would read past the vector.
    ASSERT_EQ(c.Meta.keyCount(), int(c.Keys.size()));
    for (int i = 0; i < c.Meta.keyCount(); ++i) {
        EXPECT_STREQ(c.Meta.key(i), c.Keys[i]);
        // At i = 3 an enumeration has to hold 3 (ctRadioButton), a set 1 << 3 = 8 (toAutoSort).
        EXPECT_EQ(c.Meta.value(i), c.IsSet ? 1 << i : i) << c.Keys[i];
    }
}

// The type's name becomes the name of the test, so a type can be listed once only: GoogleTest
// rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, VTEnumeration,
    ::testing::Values(
        vtEnumCase<TSortDirection>({"sdAscending", "sdDescending"}),
        vtEnumCase<TCheckType>({"ctNone", "ctTriStateCheckBox", "ctCheckBox", "ctRadioButton", "ctButton"}),
        vtEnumCase<TCheckState>({"csUncheckedNormal", "csUncheckedPressed", "csCheckedNormal",
                                 "csCheckedPressed", "csMixedNormal", "csMixedPressed"}),
        vtEnumCase<TVSTTextType>({"ttNormal", "ttStatic"}),
        vtEnumCase<TVTImageKind>({"ikNormal", "ikSelected", "ikState", "ikOverlay"}),
        vtEnumCase<TVTCellPaintMode>({"cpmPaint", "cpmGetContentMargin"}),
        vtEnumCase<TVTIncrementalSearch>({"isAll", "isNone", "isInitializedOnly", "isVisibleOnly"}),
        vtEnumCase<TVTHintMode>({"hmDefault", "hmHint", "hmHintAndDefault", "hmTooltip"}),
        vtEnumCase<TVTTooltipLineBreakStyle>({"hlbDefault", "hlbForceSingleLine", "hlbForceMultiLine"}),
        vtEnumCase<TVTNodeAttachMode>({"amNoWhere", "amInsertBefore", "amInsertAfter", "amAddChildFirst",
                                       "amAddChildLast"}),
        vtEnumCase<TVSTTextSourceType>({"tstAll", "tstInitialized", "tstSelected", "tstCutCopySet",
                                        "tstVisible", "tstChecked"}),
        vtEnumCase<TDropMode>({"dmNowhere", "dmAbove", "dmOnNode", "dmBelow"}),
        vtEnumCase<TDragState>({"dsDragEnter", "dsDragLeave", "dsDragMove"}),
        vtSetCase<TVTAutoOptions>({"toAutoDropExpand", "toAutoScroll", "toAutoScrollOnExpand", "toAutoSort",
                                   "toAutoTristateTracking", "toAutoDeleteMovedNodes"}),
        vtSetCase<TVTMiscOptions>({"toAcceptOLEDrop", "toCheckSupport", "toEditable", "toFullRepaintOnResize",
                                   "toGridExtensions", "toInitOnSave", "toToggleOnDblClick", "toWheelPanning",
                                   "toFullRowDrag", "toEditOnClick", "toEditOnDblClick"}),
        vtSetCase<TVTPaintOptions>({"toShowBackground", "toShowButtons", "toShowDropmark",
                                    "toShowHorzGridLines", "toShowVertGridLines", "toShowRoot",
                                    "toShowTreeLines", "toThemeAware", "toUseBlendedImages",
                                    "toUseExplorerTheme", "toHideFocusRect", "toStaticBackground",
                                    "toHotTrack", "toFullVertGridLines"}),
        vtSetCase<TVTSelectionOptions>({"toExtendedFocus", "toFullRowSelect", "toLevelSelectConstraint",
                                        "toMultiSelect", "toRightClickSelect", "toSiblingSelectConstraint"}),
        vtSetCase<TVTHeaderOptions>({"hoAutoResize", "hoColumnResize", "hoDblClickResize", "hoDrag",
                                     "hoOwnerDraw", "hoShowHint", "hoShowSortGlyphs", "hoVisible",
                                     "hoAutoSpring"}),
        vtSetCase<TVTColumnOptions>({"coAllowClick", "coDraggable", "coEnabled", "coResizable",
                                     "coShowDropMark", "coVisible", "coAutoSpring", "coFixed",
                                     "coAllowFocus"}),
        vtSetCase<TVirtualNodeStates>({"vsInitialized", "vsExpanded", "vsHasChildren", "vsVisible",
                                       "vsSelected", "vsDisabled", "vsDeleting"}),
        vtSetCase<THitPositions>({"hiNowhere", "hiOnItem", "hiOnItemButton", "hiOnItemCheckbox",
                                  "hiOnNormalIcon", "hiOnItemLabel", "hiOnItemIndent"}),
        vtSetCase<THeaderPaintElements>({"hpeBackground", "hpeDropMark", "hpeHeaderGlyph", "hpeSortGlyph",
                                         "hpeText"})),
    [](const auto& info) { return std::string(info.param.Meta.name()); });
