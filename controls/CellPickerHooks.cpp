/*
 * Adds a picker's handlers to a tree and a form as hooks and keeps the returned ids, so that
 * Detach can take out exactly those. Host pointers, ids and the destroyed() connections change
 * together: Attach fills them, Detach empties them, and a dying host clears its own share.
 */
#include "CellPickerHooks.h"

#include "forms/CustomForm.h"
#include "tree/BaseVirtualTree.h"

namespace korvanta {

void TCellPickerHooks::Attach(TBaseVirtualTree& Tree, TCustomForm* Form,
                              const TCellPickerHandlers& Handlers) {
    // Attaching again, even to the same tree, would otherwise leave the old hooks in place and run
    // each handler twice.
    Detach();
    m_Tree = &Tree;
    m_Form = Form;
    QObject* context = &m_Context;
    if (Handlers.AfterCellPaint)
        m_TreeHooks.push_back(Tree.AddAfterCellPaintHook(Handlers.AfterCellPaint, context));
    if (Handlers.Click)
        m_TreeHooks.push_back(Tree.AddClickHook(Handlers.Click, context));
    if (Handlers.DblClick)
        m_TreeHooks.push_back(Tree.AddDblClickHook(Handlers.DblClick, context));
    if (Handlers.MouseDown)
        m_TreeHooks.push_back(Tree.AddMouseDownHook(Handlers.MouseDown, context));
    if (Handlers.MouseUp)
        m_TreeHooks.push_back(Tree.AddMouseUpHook(Handlers.MouseUp, context));
    if (Handlers.MouseMove)
        m_TreeHooks.push_back(Tree.AddMouseMoveHook(Handlers.MouseMove, context));
    if (Handlers.KeyPress)
        m_TreeHooks.push_back(Tree.AddKeyPressHook(Handlers.KeyPress, context));
    if (Handlers.ColumnResize)
        m_TreeHooks.push_back(Tree.AddColumnResizeHook(Handlers.ColumnResize, context));
    if (Form && Handlers.FormKeyDown)
        m_FormHooks.push_back(Form->AddKeyDownHook(Handlers.FormKeyDown, context));
    // A picker that is a child of its tree or form goes after the host has stopped being one (Qt
    // frees children in ~QWidget), so the hooks forget a host as soon as it starts to go.
    m_Forget.push_back(QObject::connect(&Tree, &QObject::destroyed, context, [this] {
        // The ids are dropped without RemoveHook: when destroyed() is emitted only the QObject
        // part of the tree is left.
        m_TreeHooks.clear();
        m_Tree = nullptr;
    }));
    if (Form)
        m_Forget.push_back(QObject::connect(Form, &QObject::destroyed, context, [this] {
            m_FormHooks.clear();
            m_Form = nullptr;
        }));
}

void TCellPickerHooks::Detach() {
    // These connections go first. After a move from tree A to tree B, the end of A would otherwise
    // clear the ids that belong to B.
    for (const QMetaObject::Connection& connection : m_Forget)
        QObject::disconnect(connection);
    m_Forget.clear();
    if (auto* tree = Tree())
        for (THookId id : m_TreeHooks)
            tree->RemoveHook(id);
    if (auto* form = Form())
        for (THookId id : m_FormHooks)
            form->RemoveHook(id);
    m_TreeHooks.clear();
    m_FormHooks.clear();
    m_Tree = nullptr;
    m_Form = nullptr;
}

// The static_cast holds because Attach, the one place that sets a non-null m_Tree, takes a
// TBaseVirtualTree.
TBaseVirtualTree* TCellPickerHooks::Tree() const {
    return static_cast<TBaseVirtualTree*>(m_Tree.data());
}

TCustomForm* TCellPickerHooks::Form() const {
    return static_cast<TCustomForm*>(m_Form.data());
}

} // namespace korvanta
