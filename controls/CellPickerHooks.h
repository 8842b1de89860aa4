#pragma once

#include "core/ControlEvents.h"
#include "tree/VTTypes.h"

#include <QPointer>

#include <vector>

class QObject;

namespace korvanta {

class TBaseVirtualTree;
class TCustomForm;

// What a cell picker listens to on its tree and its tree's form; unset members join nothing.
struct TCellPickerHandlers {
    TVTAfterCellPaintEvent AfterCellPaint;
    TNotifyEvent Click;
    TNotifyEvent DblClick;
    TMouseEvent MouseDown;
    TMouseEvent MouseUp;
    TMouseMoveEvent MouseMove;
    TKeyPressEvent KeyPress;
    TVTHeaderNotifyEvent ColumnResize;
    TKeyEvent FormKeyDown;
};

// The hooks a cell picker (date, tree, check, chart and rich-text pickers) joins on a tree and its
// form. The picker's handlers run beside the window's own OnXxx and beside other pickers, never in
// their place; Detach removes exactly this picker's hooks, so whatever order pickers come and go
// in, the window's handlers and the other pickers keep working. The hooks go by themselves when the
// context (the picker) is destroyed. Main thread only.
class TCellPickerHooks {
public:
    explicit TCellPickerHooks(QObject& Context) : m_Context(Context) {}
    ~TCellPickerHooks() { Detach(); }
    TCellPickerHooks(const TCellPickerHooks&) = delete;
    TCellPickerHooks& operator=(const TCellPickerHooks&) = delete;

    // Detaches first when attached; Form may be null.
    void Attach(TBaseVirtualTree& Tree, TCustomForm* Form, const TCellPickerHandlers& Handlers);
    void Detach();

    // Null when detached or gone.
    TBaseVirtualTree* Tree() const;
    TCustomForm* Form() const;

private:
    QObject& m_Context;
    QPointer<QObject> m_Tree;
    QPointer<QObject> m_Form;
    std::vector<THookId> m_TreeHooks;
    std::vector<THookId> m_FormHooks;
    std::vector<QMetaObject::Connection> m_Forget;
};

} // namespace korvanta
