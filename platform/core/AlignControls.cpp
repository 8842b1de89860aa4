/*
 * Computes new bounds for a parent's children and returns them by index, leaving the children
 * untouched. Visible aligned children are placed first, in the order top, bottom, left, right,
 * client; each one at an edge cuts its strip from the rectangle that the next gets. Unaligned
 * children then follow their anchors, measured against the whole client size and not against the
 * rest. Hidden aligned children keep their bounds.
 */
#include "core/AlignControls.h"

#include "core/MulDiv.h"
#include "core/SizeConstraints.h"

#include <algorithm>
#include <numeric>

namespace korvanta {

namespace {

QRect alignConstrained(const TAlignItem& Item, QRect Bounds) {
    // A strip can have a negative size once earlier children have used up the space; it counts as
    // 0 before the constraints apply.
    Bounds.setSize(Bounds.size().expandedTo(QSize(0, 0)));
    if (Item.Constraints)
        Bounds.setSize(Item.Constraints->Constrain(Bounds.size()));
    return Bounds;
}

// One axis of an anchored child: its new start and extent.
std::pair<int, int> alignAnchorAxis(bool Near, bool Far, int Start, int Extent, int OldParent,
                                    int NewParent) {
    const int delta = NewParent - OldParent;
    // Held at both ends, the child stretches: when the parent grows from 100 to 150, an extent of
    // 80 becomes 130.
    if (Near && Far)
        return {Start, Extent + delta};
    if (Far)
        return {Start + delta, Extent};
    if (!Near)
        return {MulDiv(Start + Extent / 2, NewParent, OldParent) - Extent / 2, Extent};
    return {Start, Extent};
}

} // namespace

TAlignResult AlignControls(const QRect& ClientRect, const std::vector<TAlignItem>& Items, int Trigger) {
    using vcl::TAlign;
    TAlignResult result;
    result.Bounds.reserve(Items.size());
    for (const TAlignItem& item : Items)
        result.Bounds.push_back(item.Bounds);
    QRect rest = ClientRect;

    // Sort key of an aligned child: smaller goes first.
    const auto key = [&](std::size_t i, TAlign align) {
        const QRect& b = Items[i].Bounds;
        switch (align) {
        case TAlign::alTop:
            return b.top();
        case TAlign::alBottom:
            // Negated, so that the child reaching furthest down goes first and gets the outer
            // edge: one ending at 100 has key -100 and precedes one ending at 70.
            return -(b.top() + b.height());
        case TAlign::alLeft:
            return b.left();
        case TAlign::alRight:
            return -(b.left() + b.width());
        default:
            return 0;
        }
    };
    for (const TAlign align :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i].Visible && Items[i].Align == align)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const int ka = key(a, align), kb = key(b, align);
            if (ka != kb)
                return ka < kb;
            // On equal keys the child that triggered the pass goes first; the stable sort leaves
            // the others in item order.
            return int(a) == Trigger && int(b) != Trigger;
        });
        for (const std::size_t i : order) {
            const TAlignItem& item = Items[i];
            QRect r;
            switch (align) {
            case TAlign::alTop:
                r = alignConstrained(item,
                                     QRect(rest.left(), rest.top(), rest.width(), item.Bounds.height()));
                // Uses the height after the constraints, so the next child starts where this one
                // really ends.
                rest.setTop(rest.top() + r.height());
                break;
            case TAlign::alBottom:
                r = alignConstrained(item, QRect(rest.left(), 0, rest.width(), item.Bounds.height()));
                // The top can be set only now, because the constraints may have changed the height
                // that it is counted from.
                r.moveTop(rest.top() + rest.height() - r.height());
                rest.setHeight(rest.height() - r.height());
                break;
            case TAlign::alLeft:
                r = alignConstrained(item,
                                     QRect(rest.left(), rest.top(), item.Bounds.width(), rest.height()));
                rest.setLeft(rest.left() + r.width());
                break;
            case TAlign::alRight:
                r = alignConstrained(item, QRect(0, rest.top(), item.Bounds.width(), rest.height()));
                r.moveLeft(rest.left() + rest.width() - r.width());
                rest.setWidth(rest.width() - r.width());
                break;
            default:
                // Nothing is cut from the rest here, so several client children get the same
                // rectangle and lie over each other.
                r = alignConstrained(item, rest);
                break;
            }
            result.Bounds[i] = r;
        }
    }
    // Children may take more than there is: two top children of 60 in a height of 100 leave -20,
    // reported as 0.
    result.Remaining = QRect(rest.topLeft(), rest.size().expandedTo(QSize(0, 0)));

    const QSize parent = ClientRect.size();
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TAlignItem& item = Items[i];
        const TAnchorRules& rules = item.Rules;
        // A child without a recorded parent size keeps its bounds; this also keeps a zero divisor
        // away from alignAnchorAxis.
        if (item.Align != TAlign::alNone || rules.ParentClientSize.isEmpty())
            continue;
        using vcl::TAnchorKind;
        // Starts from the recorded bounds and parent size, not from the current bounds, so
        // rounding does not add up over many resizes.
        const auto [left, width] = alignAnchorAxis(
            item.Anchors.testFlag(TAnchorKind::akLeft), item.Anchors.testFlag(TAnchorKind::akRight),
            rules.Bounds.left(), rules.Bounds.width(), rules.ParentClientSize.width(), parent.width());
        const auto [top, height] = alignAnchorAxis(
            item.Anchors.testFlag(TAnchorKind::akTop), item.Anchors.testFlag(TAnchorKind::akBottom),
            rules.Bounds.top(), rules.Bounds.height(), rules.ParentClientSize.height(), parent.height());
        result.Bounds[i] = alignConstrained(item, QRect(left, top, width, height));
    }
    return result;
}

} // namespace korvanta
