#pragma once

#include "core/VclEnums.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace korvanta {

class TSizeConstraints;

// Where an anchored control stood when its bounds were last set by hand, and the parent's client
// size at that moment; its anchors keep it in that relation when the parent changes size. Both in
// the parent's content coordinates (scrolled containers: as if scrolled to 0).
struct TAnchorRules {
    QRect Bounds;
    QSize ParentClientSize;
};

// One child of a container, as the alignment sees it.
struct TAlignItem {
    vcl::TAlign Align = vcl::TAlign::alNone;
    vcl::TAnchors Anchors = vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop;
    bool Visible = true;
    QRect Bounds;
    TAnchorRules Rules;
    // Null: no limits.
    const TSizeConstraints* Constraints = nullptr;
};

struct TAlignResult {
    // The new bounds of every item, in the order given.
    std::vector<QRect> Bounds;
    // What the aligned children left of the client rectangle (where an MDI client goes).
    QRect Remaining;
};

// The class library's alignment of a container's children (Items in Controls order) in ClientRect.
// Aligned children, visible ones only, take their edge in the order alTop, alBottom, alLeft,
// alRight, alClient: top ones sorted by Top, bottom ones by their bottom edge from the bottom, left
// ones by Left, right ones by their right edge from the right; equal ones in Controls order, the
// item Trigger (whose change caused the pass, or -1) first among them. Every alClient child gets
// what remains; alCustom stays where it is. Each result passes its constraints. Children without
// alignment follow their anchors from their rules: left and right anchored stretch, right only
// moves, neither keeps its centre proportional, left only stays; the same vertically. A rule whose
// parent size is still empty moves nothing.
TAlignResult AlignControls(const QRect& ClientRect, const std::vector<TAlignItem>& Items, int Trigger);

} // namespace korvanta
