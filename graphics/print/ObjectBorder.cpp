/*
 * Ties a pen, created as the border's child, to the border's change signal and keeps the corner
 * radius from going negative.
 */
#include "print/ObjectBorder.h"

namespace korvanta::graphics {

TObjectBorder::TObjectBorder(QObject* Owner) : TStreamableClass(Owner), FLine(new TLine(this)) {
    FLine->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TObjectBorder::SetRoundCorner(int Value) {
    if (Value < 0)
        Change();
    else
        SetField(FRoundCorner, Value);
}

} // namespace korvanta::graphics
