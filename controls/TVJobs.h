#pragma once

#include "VTHeader.h"
#include "VirtualStringTree.h"
#include "VirtualTreeColumns.h"

#include <QList>
#include <QPointer>
#include <QString>

// The shared tree layer: what every tree of the windows has in common, through the event hub
// (TVGlobalEventHandler().SetDefaultEvents) or the routines below, which the windows also call from
// their own handlers. A missing tree makes every routine do nothing (and answer nothing). Main
// thread only.
namespace korvanta {

// The value format of an exported column.
enum class TColumnFormat { cfString, cfInteger, cfFloat, cfCurrency, cfDate, cfBoolean };
// By column index.
using TColumnsFormat = QList<TColumnFormat>;

// The node record of the pick lists (the tree pick form and the drop-down edits). The two objects
// are held weakly: one that goes while the list is open reads as nullptr.
struct TPickNodeRecord {
    int Index = 0;
    QString Caption;
    QString Caption2;
    QString Caption3;
    QString Caption4;
    QString Caption5;
    QString Caption6;
    QString Caption7;
    QString Caption8;
    QString Caption9;
    QString HiddenValue;
    QString Hint;
    int ImageIndex = -1;
    bool Disabled = false;
    bool IgnoreClick = false;
    QPointer<QObject> O;
    QPointer<QObject> UserClass;
    bool Checked = false;
};
using PPickNodeRecord = TPickNodeRecord*;

// --- nodes by position ---
// N steps from the first node in full order (0 or less: the first); nullptr beyond the last.
PVirtualNode NodeOfIndex(TBaseVirtualTree* Tv, int N);
// The node's place in full order; -1 for no node, and count - 1 for a node of another tree (a
// caller's error, answered as the class library did).
int IndexOfNode(TBaseVirtualTree* Tv, PVirtualNode Node);
// Clears the selection, then focuses and selects the node N steps on (at most the last); with
// LastChild the focus goes on to its last child, which is selected too.
void SelectNodeOfIndex(TBaseVirtualTree* Tv, unsigned N, bool LastChild);
// Clear the selection, then focus and select the first (last) node; a tree that cannot take it
// stays as it was.
void SelectFirstNode(TBaseVirtualTree* Tv);
void SelectLastNode(TBaseVirtualTree* Tv);
// Clears the selection, focuses and selects Node; FocusTree also gives the tree the input focus.
void SelectNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool FocusTree);
void SelectStringTreeNode(TVirtualStringTree* Tv, PVirtualNode Node, bool FocusTree);

// --- counts and check boxes ---
int CheckedNodeCount(TBaseVirtualTree* Tv);
int VisibleNodeCount(TBaseVirtualTree* Tv);
// Type and state set directly, without events. Our nodes do not know their tree, so it is passed.
void SetNodeChecked(TBaseVirtualTree* Tv, PVirtualNode Node, bool Checked, vt::TCheckType CheckType);
bool IsNodeChecked(PVirtualNode Node);
// Source next to Target: before it when Source's index is the greater, else after it.
void MoveTvNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target);

} // namespace korvanta
