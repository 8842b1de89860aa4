/*
 * Replaces the header's zero colours and sizes with the Dyn defaults; DrawRoundRect stays false.
 */
#include "controls/RoundRect.h"

#include "RoundedFrameDefaults.h"

namespace korvanta {

TRoundRect::TRoundRect(QObject* Owner)
    : TStreamableClass(Owner), FFrameColor(DynOutColor), FFrameSize(DynBorderSize), FInnerColor(DynInColor),
      FCornerSize(DynCornerSize) {}

} // namespace korvanta
