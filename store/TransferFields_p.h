#pragma once

#include "stream/StoredField.h"

#include <QObject>

namespace korvanta {

// Wires a nested object's changes to its owner's, and hands it back.
template <class Owner, class Nested> Nested* TransferOwned(Owner* owner, Nested* nested) {
    nested->OnChange = [owner](QObject* Sender) { owner->OnChanged(Sender); };
    return nested;
}

} // namespace korvanta
