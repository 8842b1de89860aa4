#pragma once

#include "controls/UserControlsHandlerUtils.h"

#include <QPoint>

#include <optional>

class QImage;

// The on-screen half of design mode: the selection frame on a canvas, the tab sheets that show a
// control, and the one move or resize of the program, whose feedback is a rubber band on the
// control's form window. Main thread only.
namespace korvanta {

class ControlCore;
class TCanvas;

// The 10 x 10 picture stretched into every handle: "Images/Bitmaps/MarkBox.bmp" below the program
// folder, or red when the file is missing or does not load. Made at the first use.
const QImage& MarkPicture();
// Forgets the picture: the next frame reads the file again (tests).
void ResetMarkPicture();

// The frame around Rect (right and bottom the first coordinates outside): a solid black line along
// its last row and column inside, and MarkPicture in the eight handles (SelectionFrameRects), which
// go to FrameRects. A drawing whose y axis points upwards gets the upward handles. Without a
// painter on DC only FrameRects is filled.
void DrawSelectionFrame(TCanvas& DC, const TRect& Rect, TFrameRects& FrameRects, bool Outside,
                        int HandleSize);

// Registers DrawSelectionFrame (outside handles) as the design frame of the print templates'
// previews; the program's start-up calls it.
void InstallReportSelectionFrame();

// Makes every tab sheet among Control and its parents the active page of its page control.
void ActivateParentTabSheets(ControlCore* Control);

// A move or resize of Control from the press at (X, Y), in its client coordinates; with Snap the
// point goes to the design grid of its parent. A running one of another control ends unchanged.
void BeginMoveSize(ControlCore& Control, int X, int Y, bool Snap);
// Follows the pointer: the band shows the control's rectangle as Handle would leave it.
void TrackMoveSize(ControlCore& Control, TFangObject Handle, int X, int Y, bool Snap);
// Ends the move or resize and gives Control the bounds Handle leaves (MoveSizeBounds); answers
// whether they were applied. Without a running move of Control nothing changes.
bool EndMoveSize(ControlCore& Control, TFangObject Handle, int X, int Y, bool Snap);
// Ends a running move or resize without changing its control.
void CancelMoveSize();
// Whether a move or resize of Control runs.
bool MoveSizeRuns(const ControlCore& Control);
// How far a running move of Control would shift it for the pointer at (X, Y): what the band shows
// and the release would apply. None without a running move of Control.
std::optional<QPoint> MoveSizeOffset(const ControlCore& Control, int X, int Y, bool Snap);

} // namespace korvanta
