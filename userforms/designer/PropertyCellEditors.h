#pragma once

#include "TvComboEdit.h"
#include "inputs/BitBtnEx.h"

#include "tree/VTTypes.h"

#include <QPointer>

namespace korvanta {
class TVirtualStringTree;
}

namespace korvanta::userforms {

struct TPropertyRecord;

// The row an in-place editor of the property inspector stands over. The inspector frees its
// editors before it refills or deletes rows, but the node is checked against the tree all the
// same, so a late callback finds no row rather than a freed one.
struct TPropertyEditorRow {
    QPointer<TVirtualStringTree> Tree;
    PVirtualNode Node = nullptr;

    // Null when the tree is gone or the node no longer belongs to it.
    TPropertyRecord* Record() const;
};

// The "..." button over a value cell; a click goes to the row manager's OnButtonClick.
class TPropertyTvButton : public TBitBtnEx {
    Q_OBJECT

public:
    using TBitBtnEx::TBitBtnEx;
    TPropertyEditorRow Row;
};

// The list editor over a value cell; changes go to the row manager's change callbacks.
class TPropertyTvComboEdit : public TTvComboEdit {
    Q_OBJECT

public:
    using TTvComboEdit::TTvComboEdit;
    TPropertyEditorRow Row;
};

// The row of an editor the row manager made; null for any other object.
const TPropertyEditorRow* PropertyEditorRowOf(const QObject* Editor);

} // namespace korvanta::userforms
