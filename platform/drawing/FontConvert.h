#pragma once

#include "core/Font.h"

#include <QFont>
#include <QStringList>

namespace korvanta {

// Stored fonts carry Windows face names ("Tahoma", "MS Sans Serif", "Courier New"), which no Linux
// machine has; Qt's own fallback for a missing family may land on a serif face. One table maps
// each such name to installed families of its kind, through Qt's substitution table, so a QFont
// keeps the stored name as its family and only what is drawn changes. A name the table lacks gets
// the style hint of its kind, which makes the fallback one of that kind.
enum class TFontKind { Sans, Serif, Mono };

// The table's kind of a face name; for another name: "Courier", "Mono" or "Console" in it mono,
// "Times", "Roman" or "Serif" without "Sans" serif, anything else sans.
TFontKind FontKindOf(const QString& FaceName);

// The installed families the table draws a face name in, best first; empty for a name it lacks.
QStringList FontFamiliesOf(const QString& FaceName);

// Puts the table into Qt's substitutions; once per process (later calls do nothing). FaceFont
// calls it, so a font made there is drawn right even where a program's start did not.
void InstallFontSubstitutions();

// The QFont of a stored face name (with the style hint of its kind, and the point size unless it
// is 0 or less): every place that makes a font from a name goes through it.
QFont FaceFont(const QString& FaceName, int PointSize = 0);

// The Qt font to draw a TFont with: its face name as FaceFont takes it, the height as pixel size,
// and its style. Colour is not part of a QFont.
QFont ToQFont(const TFont& Font);

} // namespace korvanta
