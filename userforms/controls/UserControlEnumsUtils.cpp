/*
 * Holds the program-wide palette mode as a static inside its accessor.
 */
#include "controls/UserControlEnumsUtils.h"

namespace korvanta {

TCreateObjectMode& CreateObjectMode() {
    static TCreateObjectMode mode = TCreateObjectMode::cmNone;
    return mode;
}

} // namespace korvanta
