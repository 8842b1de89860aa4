/*
 * Resets the drop record to its defaults and holds the shared instance.
 */
#include "DropTargetInfo.h"

namespace korvanta {

void TDropTargetInfo::Clear() {
    *this = TDropTargetInfo();
}

TDropTargetInfo& DropTargetInfo() {
    static TDropTargetInfo info;
    return info;
}

} // namespace korvanta
