#pragma once

#include <QObject>

// Default alignments of HTML table cells. The ordinals are stored and must never change.
namespace korvanta {
namespace HTMLDefines {
Q_NAMESPACE

enum THTMLDefaultAlign : int {
    HTMLDefaultAlignNone = 0,
    HTMLDefaultAlignCenter = 1,
    HTMLDefaultAlignRight = 2,
    HTMLDefaultAlignLeft = 3,
};
Q_ENUM_NS(THTMLDefaultAlign)

enum THTMLDefaultVAlign : int {
    HTMLDefaultVAlignNone = 0,
    HTMLDefaultVAlignCenter = 1,
    HTMLDefaultVAlignTop = 2,
    HTMLDefaultVAlignBottom = 3,
};
Q_ENUM_NS(THTMLDefaultVAlign)

} // namespace HTMLDefines

using namespace HTMLDefines;

} // namespace korvanta
