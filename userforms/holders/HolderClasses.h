#pragma once

#include "model/UserControls.h"

namespace korvanta {

// The holder class of every kind with a holder, by ordinal: what HolderFactories() starts with.
THolderFactories HolderClassFactories();

} // namespace korvanta
