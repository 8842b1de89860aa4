/*
 * Answers questions about the kinds of form objects from their ordinal: display text, default
 * component name, palette picture and whether a kind can hold others. Pictures and parenthood come
 * from one table indexed by the ordinal, texts from numbered entries in the library's and the
 * application's word lists. The functions take a plain int and check it themselves, so a number
 * outside the known kinds gives an empty text, false or 0.
 */
#include "model/ObjType.h"

#include "ImageManagerUtils.h"
#include "Languages.h"
#include "WordLists.h"

#include <array>

namespace korvanta {

namespace {

// One table row per kind. Rows are found by position alone, so they must stand in the order of the
// kinds' ordinals. A kind added at the end without a row would get a zero-filled one: no picture,
// no parent.
struct TKindLook {
    // The palette picture's index variable; null for kinds without one.
    const int* PaletteImageIndex;
    // Whether other controls may be placed inside an object of this kind.
    bool CanBeParent;
};

// By ordinal.
const std::array<TKindLook, ObjTypeCount> KindLooks = {{
    {nullptr, false},                      // otNone
    {&ImageIndexPaletteLabel, false},      // otLabel
    {&ImageIndexPaletteEdit, false},       // otEdit
    {&ImageIndexPaletteRichEdit, false},   // otRichEdit
    {&ImageIndexPaletteImage, true},       // otImage
    {&ImageIndexPaletteScrollIm, true},    // otScrollBoxEx
    {&ImageIndexPalettePanel, true},       // otPanel
    {&ImageIndexPaletteListBox, false},    // otListBox
    {&ImageIndexPaletteComboBox, false},   // otCombobox
    {&ImageIndexPaletteDateTime, false},   // otDateTimePicker
    {&ImageIndexPaletteSpinEdit, false},   // otRXSpin
    {&ImageIndexPaletteCurrency, false},   // otCurrency
    {&ImageIndexPaletteCheckBox, false},   // otCheckBox
    {&ImageIndexPaletteButton, false},     // otButton
    {&ImageIndexPaletteSplitter, false},   // otSplitter
    {&ImageIndexPalettePageCon, true},     // otPageControl
    {&ImageIndexPaletteTabSheet, true},    // otTabSheet
    {&ImageIndexPaletteRadioGro, false},   // otRadioGroup
    {&ImageIndexPaletteGroupBox, true},    // otGroupBox
    {&ImageIndexPaletteStatusBa, true},    // otStatusBar
    {&ImageIndexPaletteToolBar, true},     // otToolBar
    {&ImageIndexPaletteToolBarB, false},   // otToolButton
    {nullptr, false},                      // otControlBar
    {&ImageIndexPaletteGauge, false},      // otGauge
    {&ImageIndexPaletteTreeView, false},   // otTV
    {&ImageIndexPaletteChart, true},       // otChart
    {&ImageIndexPaletteCoolBar, true},     // otCoolBar
    {&ImageIndexPaletteImageList, false},  // otImageList
    {&ImageIndexPalettePopupMenu, false},  // otPopupMenu
    {&ImageIndexPaletteActionList, false}, // otActionList
    {&ImageIndexPaletteNewTimer, false},   // otTimer
    {&ImageIndexPaletteWebBrowser, true},  // otWebBrowser
    {&ImageIndexPalettePaintBox, false},   // otPaintBox
}};

// Guards each index into the table. The ordinal of otNone passes, since it has a row of its own.
bool isObjType(int Kind) {
    return Kind >= 0 && Kind < ObjTypeCount;
}

} // namespace

// Stricter than the table's range check: otNone and otControlBar are known kinds with rows, yet
// count as having no holder.
bool HasHolderKind(int Kind) {
    return Kind > otNone && Kind < ObjTypeCount && Kind != otControlBar;
}

// The words are fetched at each call, not kept. A number is valid only together with its list, so
// the two must be changed as a pair: otLabel is 374 in the library's list, while otRichEdit is
// 1827 in the application's.
AnsiString GetObjTypeText(int Kind) {
    switch (Kind) {
    case otLabel:
        return AnsiString(Gw(LibraryLanguages(), 374));
    case otEdit:
        return AnsiString(Gw(LibraryLanguages(), 375));
    case otRichEdit:
        return AnsiString(Gw(ApplicationLanguages(), 1827));
    case otImage:
        return AnsiString(Gw(LibraryLanguages(), 380));
    case otScrollBoxEx:
        return AnsiString(Gw(ApplicationLanguages(), 1830));
    case otPanel:
        return AnsiString(Gw(LibraryLanguages(), 378));
    case otListBox:
        return AnsiString(Gw(LibraryLanguages(), 393));
    case otCombobox:
        return AnsiString(Gw(ApplicationLanguages(), 1836));
    case otDateTimePicker:
        return AnsiString(Gw(ApplicationLanguages(), 1838));
    case otRXSpin:
        return AnsiString(Gw(LibraryLanguages(), 377));
    case otCurrency:
        return AnsiString(Gw(ApplicationLanguages(), 1842));
    case otCheckBox:
        return AnsiString(Gw(ApplicationLanguages(), 1844));
    case otButton:
        return AnsiString(Gw(LibraryLanguages(), 394));
    case otSplitter:
        return AnsiString(Gw(ApplicationLanguages(), 1850));
    case otPageControl:
        return AnsiString(Gw(ApplicationLanguages(), 1852));
    case otTabSheet:
        return AnsiString(Gw(ApplicationLanguages(), 1921));
    case otRadioGroup:
        return AnsiString(Gw(ApplicationLanguages(), 1856));
    case otGroupBox:
        return AnsiString(Gw(ApplicationLanguages(), 1858));
    case otStatusBar:
        return AnsiString(Gw(ApplicationLanguages(), 1860));
    case otToolBar:
        return AnsiString(Gw(ApplicationLanguages(), 1862));
    case otToolButton:
        return AnsiString(Gw(ApplicationLanguages(), 1864));
    // Has a text although HasHolderKind refuses the kind, so the text alone does not show that a
    // holder exists.
    case otControlBar:
        return AnsiString(Gw(ApplicationLanguages(), 1866));
    case otGauge:
        return AnsiString(Gw(ApplicationLanguages(), 1868));
    case otTV:
        return AnsiString(Gw(LibraryLanguages(), 301));
    case otChart:
        return AnsiString(Gw(LibraryLanguages(), 299));
    case otCoolBar:
        return AnsiString(Gw(ApplicationLanguages(), 3761));
    case otImageList:
        return AnsiString(Gw(ApplicationLanguages(), 3766));
    case otPopupMenu:
        return AnsiString(Gw(ApplicationLanguages(), 3798));
    case otActionList:
        return AnsiString(Gw(ApplicationLanguages(), 3795));
    case otTimer:
        return AnsiString(Gw(ApplicationLanguages(), 3811));
    case otWebBrowser:
        return AnsiString(Gw(ApplicationLanguages(), 3827));
    case otPaintBox:
        return AnsiString(Gw(LibraryLanguages(), 1079));
    // Reached by otNone and by numbers outside the kinds.
    default:
        return {};
    }
}

// Lists only the kinds whose component name differs in source from their kind text. A panel's name
// is word 1890 of the application's list, while its kind text is word 378 of the library's. A
// button has no case here and so takes its kind text, word 394 of the library's list.
AnsiString ObjTypeDefaultComponentName(int Kind) {
    switch (Kind) {
    case otRichEdit:
        return AnsiString(Gw(LibraryLanguages(), 398));
    case otScrollBoxEx:
        return AnsiString(Gw(ApplicationLanguages(), 1889));
    case otPanel:
        return AnsiString(Gw(ApplicationLanguages(), 1890));
    case otListBox:
        return AnsiString(Gw(ApplicationLanguages(), 1891));
    case otRXSpin:
        return AnsiString(Gw(ApplicationLanguages(), 1892));
    case otCurrency:
        return AnsiString(Gw(ApplicationLanguages(), 1893));
    case otCheckBox:
        return AnsiString(Gw(ApplicationLanguages(), 1894));
    case otSplitter:
        return AnsiString(Gw(ApplicationLanguages(), 562));
    case otTabSheet:
        return AnsiString(Gw(ApplicationLanguages(), 1895));
    case otRadioGroup:
        return AnsiString(Gw(ApplicationLanguages(), 1896));
    case otGroupBox:
        return AnsiString(Gw(ApplicationLanguages(), 1897));
    case otPopupMenu:
        return AnsiString(Gw(ApplicationLanguages(), 3783));
    // otControlBar gets an empty name here despite its kind text, because the holder check comes
    // first.
    default:
        // The other kinds are named by their kind text.
        return HasHolderKind(Kind) ? GetObjTypeText(Kind) : AnsiString();
    }
}

// The range check must stand on the left: it stops the table from being read with a bad index.
bool ObjTypeCanBeParent(int Kind) {
    return isObjType(Kind) && KindLooks[Kind].CanBeParent;
}

// A kind without a picture and a number outside the kinds both give 0, so the caller cannot tell
// them from a picture whose index is 0.
int GetUserControlImageIndex(int Kind) {
    if (!isObjType(Kind) || !KindLooks[Kind].PaletteImageIndex)
        return 0;
    // The table holds the variable's address, so the value is the one current at this call, even
    // if it was assigned after the table was built.
    return *KindLooks[Kind].PaletteImageIndex;
}

} // namespace korvanta
