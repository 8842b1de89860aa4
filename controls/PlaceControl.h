#pragma once

#include "forms/ControlCore.h"

#include <QLatin1String>
#include <QRect>

namespace korvanta {

// Creates a control of a dialog built in code: owned by Owner, named Name, placed on Parent at
// Bounds.
template <class T>
T* PlaceControl(ComponentCore& Owner, ControlCore& Parent, const char* Name, QRect Bounds) {
    auto* control = new T(&Owner);
    control->SetName(QLatin1String(Name));
    control->SetParent(&Parent);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    return control;
}

} // namespace korvanta
