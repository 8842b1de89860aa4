#pragma once

#include "forms/ControlCore.h"

#include <QStringList>

class QWidget;

namespace korvanta::dyn {

// 12 random capitals as component name, drawn again while the owner already has it.
void GiveName(ComponentCore& Component);
// The width rule: above 0 as given, below 0 up to -aWidth before the parent's right edge, 0 the
// parent's client width less twice Left.
int WidthOf(const ControlCore* Parent, int Left, int aWidth);
// The height rule: above 0 as given, below 0 up to -aHeight above the parent's bottom edge, 0 the
// parent's client height less Top and Margin.
int HeightOf(const ControlCore* Parent, int Top, int aHeight, int Margin);
// Parent and bounds, then DynNextX and DynNextY.
void Place(ControlCore& Control, ControlCore* Parent, int Left, int Top, int Width, int Height);
void AddAnchors(ControlCore& Control, bool Right, bool Bottom);
// A size of 0 or less grows to fit: the width to the parent's client width less twice Left, the
// height to Offset below the lowest child (at least 10); then DynNextY.
void CheckPosition(ControlCore& Control, int Offset);
// Items of a dialog's list text: ";"-separated, empty parts kept; none for an empty text.
QStringList Items(const QString& aItems);

} // namespace korvanta::dyn
