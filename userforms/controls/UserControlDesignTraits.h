#pragma once

#include <QString>

#include <cstdint>

// How each on-screen control class of user forms differs in design mode from the reference (the
// label): one record per class, read by the one design handler (UserControlDesign.h). A class of
// its own names its row; a row not found is the label's.
namespace korvanta {

// How a press selects: the stored flag only, or through SetEditorSelect (tab sheets, repaint).
enum class TDesignSelect : std::uint8_t { Flag, Setter };

// When the designer's mouse event (OnMouseDown, OnMouseUp) of a press or release is raised.
enum class TDesignPlatformOrder : std::uint8_t {
    First,
    // After the hit test and the beginning of the move (press), after its end (release).
    AfterDesign,
};

// Which presses begin a move or resize.
enum class TDesignBegin : std::uint8_t {
    LeftPress,
    // A left press whose shift state is the left button alone.
    LeftAlone,
    AnyButton,
    // Right presses begin one too, without a tracked press: it ends unchanged at the release.
    LeftAndRight,
};

// Whether the bounds of an ended move or resize are applied.
enum class TDesignApply : std::uint8_t {
    // Selected and pressed, the left button released with no key and no other button held.
    EmptyShift,
    // Selected and pressed, the left button released, whatever keys are held.
    AnyKeys,
};

// When AfterMoveControl follows a release.
enum class TDesignAfterMove : std::uint8_t {
    WhenApplied,
    // Whenever a selected, pressed control is released, applied or not.
    WhenPressed,
    Never,
};

// What design mode does while the palette has a tool armed.
enum class TDesignPaletteArmed : std::uint8_t {
    Ignored,
    // No selection, no move: the form window's press creates the armed control.
    SkipDesign,
    // Pointer moves raise OnMouseMove whatever keys are held.
    PassMoves,
};

struct TDesignTraits {
    const char* ClassName;
    TDesignSelect Select = TDesignSelect::Flag;
    TDesignPlatformOrder Order = TDesignPlatformOrder::First;
    TDesignBegin Begin = TDesignBegin::LeftPress;
    TDesignApply Apply = TDesignApply::EmptyShift;
    TDesignAfterMove AfterMove = TDesignAfterMove::WhenApplied;
    TDesignPaletteArmed PaletteArmed = TDesignPaletteArmed::Ignored;
    // Only a left press counts as pressed (pointer moves track, the release ends).
    bool PressedByLeftOnly = false;
    // A press while one is in progress is ignored.
    bool IgnorePressWhilePressed = false;
    // A press with Shift held selects but never moves or resizes.
    bool ShiftPressSelectsOnly = false;
    // The press takes the focus.
    bool FocusOnPress = false;
    // Pointer moves track a press unless Ctrl is held (else: with the left button alone).
    bool TrackUnlessCtrl = false;
    // Pointer moves raise OnMouseMove only without Ctrl.
    bool MoveEventUnlessCtrl = false;
    // The end of a move deselects, applies, selects again and raises OnMove.
    bool ReselectAroundEnd = false;
    // A right release of a selected, pressed control raises AfterMoveControl.
    bool AfterMoveOnRightRelease = false;
    // A release without a press in progress updates the hover cursor.
    bool HoverOnRelease = false;
    // A double click raises OnDblClick only while selected, and is no press.
    bool DblClickWhenSelected = false;
    // Key presses never reach the control's key events: while selected, or always in design mode.
    bool SwallowKeysWhenSelected = false;
    bool SwallowKeyDown = false;
    // The text selection collapses to the start after keys and tracking steps.
    bool CollapseTextSelection = false;
    // SetEditorSelect remembers the list style when selecting and gives it back when deselecting.
    bool RemembersListStyle = false;
    // SetEditorSelect shows the tab sheets that hold the control.
    bool ActivatesTabSheets = true;
    // The control repaints after a design-mode release.
    bool RepaintAfterRelease = false;
    // Scrolling and the wheel repaint while selected (the frame stays at the visible edges).
    bool RepaintOnScroll = false;
    // Pixels the frame is drawn inside the client rectangle (the hit test uses the full one).
    int FrameInset = 0;
};

// The record of ClassName; the label's for a class without one.
const TDesignTraits& DesignTraits(const QString& ClassName);

} // namespace korvanta
