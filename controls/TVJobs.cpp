#include "TVJobs.h"

namespace korvanta {

PVirtualNode NodeOfIndex(TBaseVirtualTree* Tv, int N) {
    if (!Tv)
        return nullptr;
    PVirtualNode node = Tv->GetFirst();
    for (int i = 0; node && i < N; ++i)
        node = Tv->GetNext(node);
    return node;
}

int IndexOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) {
    if (!Tv || !Node)
        return -1;
    if (!Tv->IsValidNode(Node))
        return Tv->TotalCount() - 1;
    return Tv->AbsoluteIndex(Node);
}

namespace {

// Selecting fails quietly on a tree that cannot take it (hidden, disabled): the windows call these
// while they build up.
template <class TWork> void TvJobsQuietly(TWork&& Work) {
    try {
        Work();
    } catch (...) {
    }
}

void TvJobsFocusAndSelect(TBaseVirtualTree* Tv, PVirtualNode Node) {
    Tv->ClearSelection();
    Tv->SetFocusedNode(Node);
    Tv->SetSelected(Node, true);
}

} // namespace

void SelectNodeOfIndex(TBaseVirtualTree* Tv, unsigned N, bool LastChild) {
    if (!Tv)
        return;
    Tv->ClearSelection();
    PVirtualNode node = Tv->GetFirst();
    const unsigned steps = std::min<unsigned>(N, unsigned(std::max(Tv->TotalCount(), 0)));
    for (unsigned i = 0; node && i < steps; ++i) {
        PVirtualNode next = Tv->GetNext(node);
        if (!next)
            break;
        node = next;
    }
    if (!node)
        return;
    Tv->SetFocusedNode(node);
    Tv->SetSelected(node, true);
    if (LastChild && node->ChildCount() > 0) {
        PVirtualNode child = Tv->GetLastChild(node);
        Tv->SetFocusedNode(child);
        Tv->SetSelected(child, true);
    }
}

void SelectFirstNode(TBaseVirtualTree* Tv) {
    if (Tv && Tv->RootNodeCount() > 0)
        TvJobsQuietly([Tv] { TvJobsFocusAndSelect(Tv, Tv->GetFirst()); });
}

void SelectLastNode(TBaseVirtualTree* Tv) {
    if (Tv && Tv->RootNodeCount() > 0)
        TvJobsQuietly([Tv] { TvJobsFocusAndSelect(Tv, Tv->GetLast()); });
}

void SelectNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool FocusTree) {
    if (!Tv || !Node)
        return;
    TvJobsQuietly([&] {
        TvJobsFocusAndSelect(Tv, Node);
        if (FocusTree)
            Tv->setFocus();
    });
}

void SelectStringTreeNode(TVirtualStringTree* Tv, PVirtualNode Node, bool FocusTree) {
    SelectNode(Tv, Node, FocusTree);
}

int CheckedNodeCount(TBaseVirtualTree* Tv) {
    if (!Tv)
        return 0;
    int count = 0;
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        count += node->CheckState() == vt::TCheckState::csCheckedNormal;
    return count;
}

int VisibleNodeCount(TBaseVirtualTree* Tv) {
    if (!Tv)
        return 0;
    int count = 0;
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        count += Tv->IsVisible(node);
    return count;
}

void SetNodeChecked(TBaseVirtualTree* Tv, PVirtualNode Node, bool Checked, vt::TCheckType CheckType) {
    if (!Tv || !Node)
        return;
    Tv->SetCheckStateSilent(Node, CheckType,
                            Checked ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal);
}

bool IsNodeChecked(PVirtualNode Node) {
    return Node && Node->CheckState() == vt::TCheckState::csCheckedNormal;
}

void MoveTvNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target) {
    if (!Tv || !Source || !Target)
        return;
    Tv->MoveTo(Source, Target,
               Source->Index() > Target->Index() ? vt::TVTNodeAttachMode::amInsertBefore
                                                 : vt::TVTNodeAttachMode::amInsertAfter);
}

} // namespace korvanta
