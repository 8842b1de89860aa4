// TBaseVirtualTree: check boxes, radio buttons and tri-state tracking.
#include "tree/BaseVirtualTree.h"

namespace korvanta {

using vt::TCheckState;
using vt::TCheckType;

namespace {

bool CheckIsChecked(TCheckState State) {
    return State == TCheckState::csCheckedNormal || State == TCheckState::csCheckedPressed;
}

bool CheckIsMixed(TCheckState State) {
    return State == TCheckState::csMixedNormal || State == TCheckState::csMixedPressed;
}

bool CheckIsBox(TCheckType Type) {
    return Type == TCheckType::ctCheckBox || Type == TCheckType::ctTriStateCheckBox;
}

} // namespace

void TBaseVirtualTree::SetCheckStateSilent(PVirtualNode Node, TCheckType Type, TCheckState State) {
    m_Store->SetCheckType(Node, Type);
    m_Store->SetCheckState(Node, State);
}

void TBaseVirtualTree::SetCheckState(PVirtualNode Node, TCheckState Value) {
    if (!m_Store->IsValidNode(Node) || m_Store->IsDisabled(Node) || CheckType(Node) == TCheckType::ctNone ||
        CheckState(Node) == Value)
        return;
    // The handler may change the state, refuse it, or even delete the node.
    if (!DoChecking(Node, Value) || !m_Store->IsValidNode(Node))
        return;
    m_Store->SetCheckState(Node, Value);
    if (CheckType(Node) == TCheckType::ctRadioButton && CheckIsChecked(Value)) {
        for (PVirtualNode sibling = m_Store->GetFirstChild(Node->Parent()); sibling;
             sibling = m_Store->GetNextSibling(sibling))
            if (sibling != Node && CheckType(sibling) == TCheckType::ctRadioButton)
                m_Store->SetCheckState(sibling, TCheckState::csUncheckedNormal);
    }
    if (m_AutoOptions.testFlag(vt::TVTAutoOption::toAutoTristateTracking))
        TrackTristate(Node);
    DoChecked(Node);
}

// What a click on the box, or Space, makes of the state: a box toggles (a mixed one becomes
// checked), a radio button becomes checked.
TCheckState TBaseVirtualTree::NextCheckState(PVirtualNode Node) const {
    switch (CheckType(Node)) {
    case TCheckType::ctCheckBox:
    case TCheckType::ctTriStateCheckBox:
        return CheckIsChecked(CheckState(Node)) ? TCheckState::csUncheckedNormal
                                                : TCheckState::csCheckedNormal;
    case TCheckType::ctRadioButton:
        return TCheckState::csCheckedNormal;
    default:
        return CheckState(Node);
    }
}

// A button has no state: its click is OnChecking and OnChecked with the state unchanged.
void TBaseVirtualTree::CheckClick(PVirtualNode Node) {
    if (CheckType(Node) != TCheckType::ctButton) {
        SetCheckState(Node, NextCheckState(Node));
        return;
    }
    TCheckState state = CheckState(Node);
    if (!m_Store->IsDisabled(Node) && DoChecking(Node, state) && m_Store->IsValidNode(Node))
        DoChecked(Node);
}

// A tri-state box hands its checked or unchecked state to every box below it; then each tri-state
// parent takes the state its boxes share, or mixed.
void TBaseVirtualTree::TrackTristate(PVirtualNode Node) {
    const TCheckState state = CheckState(Node);
    if (CheckType(Node) == TCheckType::ctTriStateCheckBox && !CheckIsMixed(state)) {
        const TCheckState normal =
            CheckIsChecked(state) ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal;
        for (PVirtualNode node = m_Store->GetNext(Node); node && m_Store->HasAsParent(node, Node);
             node = m_Store->GetNext(node))
            if (CheckIsBox(CheckType(node)))
                m_Store->SetCheckState(node, normal);
    }
    if (!CheckIsBox(CheckType(Node)))
        return;
    for (PVirtualNode parent = Node->Parent(); parent && CheckType(parent) == TCheckType::ctTriStateCheckBox;
         parent = parent->Parent()) {
        bool checked = false;
        bool unchecked = false;
        for (PVirtualNode child = m_Store->GetFirstChild(parent); child;
             child = m_Store->GetNextSibling(child)) {
            if (!CheckIsBox(CheckType(child)))
                continue;
            const TCheckState childState = CheckState(child);
            checked |= !CheckIsMixed(childState) && CheckIsChecked(childState);
            unchecked |= !CheckIsMixed(childState) && !CheckIsChecked(childState);
            if (CheckIsMixed(childState))
                checked = unchecked = true;
        }
        m_Store->SetCheckState(parent, checked && unchecked ? TCheckState::csMixedNormal
                                       : checked            ? TCheckState::csCheckedNormal
                                                            : TCheckState::csUncheckedNormal);
    }
}

bool TBaseVirtualTree::DoChecking(PVirtualNode Node, TCheckState& NewState) {
    bool allowed = true;
    CallHandler("OnChecking", OnChecking, this, Node, NewState, allowed);
    return allowed;
}

void TBaseVirtualTree::DoChecked(PVirtualNode Node) {
    CallHandler("OnChecked", OnChecked, this, Node);
}

} // namespace korvanta
