/*
 * Routes the border's changes through the background's own OnChanged, so listeners need only one.
 */
#include "GraficClassesUtils.h"

namespace korvanta::graphics {

TBackGroundBitmap::TBackGroundBitmap(QObject* Owner) : TStreamableClass(Owner), FBorder(new TRectEx(this)) {
    FBorder->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

} // namespace korvanta::graphics
