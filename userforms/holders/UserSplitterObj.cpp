/*
 * Builds a splitter's holder, which adds only its type, otSplitter.
 */
#include "holders/UserSplitterObj.h"

namespace korvanta {

TUserSplitterObj::TUserSplitterObj(TUserControl* Owner) : TUserBaseObj(otSplitter, Owner) {}

} // namespace korvanta
