#pragma once

#include <QFlags>
#include <QObject>

// The enumerations and sets of the component and control layer, as the original's class library
// named and numbered them. Stored forms, property texts and scripts carry them by identifier
// ("alTop") or by ordinal, so both are fixed here:
// - every enumeration is an enum class (its underlying type is fixed, int), keys are the original
//   identifiers, values the original ordinals; enum class keeps `bsNone` of TBorderStyle apart from
//   `bsNone` of TFormBorderStyle;
// - a set is a Q_FLAG over an enum class whose element at ordinal i has the value 1 << i, so the
//   flag value is the original set's bit image (font style bold 1, italic 2, underline 4 ...).
// Never reorder or renumber.
namespace korvanta {
namespace vcl {
Q_NAMESPACE

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

enum class TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)

enum class TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)

enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };
Q_ENUM_NS(TTabStyle)

enum class TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
Q_ENUM_NS(TTabPosition)

enum class TEdgeStyle { esNone, esRaised, esLowered };
Q_ENUM_NS(TEdgeStyle)

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
Q_ENUM_NS(TToolButtonStyle)

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
Q_ENUM_NS(TGaugeKind)

enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
Q_ENUM_NS(TDrawingStyle)

enum class TImageType { itImage, itMask };
Q_ENUM_NS(TImageType)

enum class TCoolBandMaximize { bmNone, bmClick, bmDblClick };
Q_ENUM_NS(TCoolBandMaximize)

enum class TPopupAlignment { paLeft, paRight, paCenter };
Q_ENUM_NS(TPopupAlignment)

// Of menu items and of whole menus alike.
enum class TMenuItemAutoFlag { maAutomatic, maManual, maParent };
Q_ENUM_NS(TMenuItemAutoFlag)

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };
Q_ENUM_NS(TMenuBreak)

enum class TTrackButton { tbRightButton, tbLeftButton };
Q_ENUM_NS(TTrackButton)

enum class TDragMode { dmManual, dmAutomatic };
Q_ENUM_NS(TDragMode)

enum class TDragKind { dkDrag, dkDock };
Q_ENUM_NS(TDragKind)

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
Q_ENUM_NS(TDragState)

enum class TScrollBarVisibility { svAlways, svHidden, svAuto };
Q_ENUM_NS(TScrollBarVisibility)

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
Q_ENUM_NS(TListBoxStyle)

enum class TDateTimeKind { dtkDate, dtkTime };
Q_ENUM_NS(TDateTimeKind)

enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
Q_ENUM_NS(TFormStyle)

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)

enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
Q_ENUM_NS(TPosition)

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)

enum class TPenStyle {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};
Q_ENUM_NS(TPenStyle)

enum class TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
Q_ENUM_NS(TPenMode)

enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
Q_ENUM_NS(TBrushStyle)

enum class TFillStyle { fsSurface, fsBorder };
Q_ENUM_NS(TFillStyle)

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
Q_ENUM_NS(TPixelFormat)

enum class TTransparentMode { tmAuto, tmFixed };
Q_ENUM_NS(TTransparentMode)

enum class TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
Q_ENUM_NS(TBitBtnKind)

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)

enum class TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
Q_ENUM_NS(TBiDiMode)

enum class TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};
Q_ENUM_NS(TImeMode)

enum class TDTDateMode { dmComboBox, dmUpDown };
Q_ENUM_NS(TDTDateMode)

enum class TDTDateFormat { dfShort, dfLong };
Q_ENUM_NS(TDTDateFormat)

enum class TDTCalAlignment { dtaLeft, dtaRight };
Q_ENUM_NS(TDTCalAlignment)

// Sets: element at ordinal i = 1 << i.

enum class TAnchorKind { akLeft = 1 << 0, akTop = 1 << 1, akRight = 1 << 2, akBottom = 1 << 3 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)

enum class TFontStyle { fsBold = 1 << 0, fsItalic = 1 << 1, fsUnderline = 1 << 2, fsStrikeOut = 1 << 3 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

enum class TEdgeBorder { ebLeft = 1 << 0, ebTop = 1 << 1, ebRight = 1 << 2, ebBottom = 1 << 3 };
Q_DECLARE_FLAGS(TEdgeBorders, TEdgeBorder)
Q_FLAG_NS(TEdgeBorders)

enum class TMenuAnimations {
    maLeftToRight = 1 << 0,
    maRightToLeft = 1 << 1,
    maTopToBottom = 1 << 2,
    maBottomToTop = 1 << 3,
    maNone = 1 << 4
};
Q_DECLARE_FLAGS(TMenuAnimation, TMenuAnimations)
Q_FLAG_NS(TMenuAnimation)

// The bits of foundation's int TShiftState (WindowAutomation.h) are the same.
enum class TShiftFlag {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_FLAG_NS(TShiftState)

enum class TComponentStateFlag {
    csLoading = 1 << 0,
    csReading = 1 << 1,
    csWriting = 1 << 2,
    csDestroying = 1 << 3,
    csDesigning = 1 << 4
};
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_FLAG_NS(TComponentState)

} // namespace vcl
} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TAnchors)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TFontStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TEdgeBorders)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TMenuAnimation)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TShiftState)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vcl::TComponentState)
