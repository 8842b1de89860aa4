#pragma once

#include "ImageListIndexes.h"
#include "core/Color.h"

#include <QPoint>

class QPainter;
class QRect;
class QWidget;

namespace korvanta {

class TCustomImageList;

// The program's shared 16 x 16 picture list, which the client fills from its picture folders at
// start, and the index of its drop-down picture (ImageIndexNavigateClose in ImageListIndexes.h,
// "navigate_close.png"). Null and -1 until then;
// the drop-down controls then draw the style's combo-box button, or leave the picture out.
TCustomImageList* ImageList16x16();
// Not owned; the list must outlive its use or be set back to null.
void SetImageList16x16(TCustomImageList* List);

// Picture Index of List with its top-left corner at At, every pixel of the colour of its
// bottom-right pixel painted in Background instead. False, and nothing drawn, without a list or for
// an index outside it.
bool DrawListPicture(QPainter& Painter, const TCustomImageList* List, QPoint At, int Index,
                     TColor Background);
// The same from the program list.
bool DrawProgramPicture(QPainter& Painter, QPoint At, int Index, TColor Background);

// The style's drop-down button of a combo box in Rect: hot while the mouse is over it, greyed when
// the control is disabled.
void DrawComboDropDownButton(QPainter& Painter, const QWidget& Widget, const QRect& Rect, bool Hot,
                             bool Enabled);

} // namespace korvanta
