/*
 * Creates the program's one set of editor slots on first call.
 */
#include "window/UserFormEditorOpeners.h"

namespace korvanta {

TUserFormEditorOpeners& UserFormEditorOpeners() {
    static TUserFormEditorOpeners openers;
    return openers;
}

} // namespace korvanta
