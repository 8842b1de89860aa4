#pragma once

namespace korvanta {

// The display name of a field id as UTF-8, or null when the dictionary has none.
const char* FieldNameOf(int Kennung);

} // namespace korvanta
