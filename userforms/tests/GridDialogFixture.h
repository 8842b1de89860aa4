#pragma once

// A manual grid of five typed columns and six rows (row 4 has only two cells) on a designed
// window, for the grid dialogs' tests and gallery.

#include "DesignerTestSupport.h"
#include "EditorRegistryFolder.h"

#include "tree/VTTypes.h"

#include <QStringList>

#include <initializer_list>

namespace korvanta {
class TTvEx;
class TUserCell;
class TUserTVObj;
} // namespace korvanta

namespace korvanta::test {

class TGridDialogTest : public TDesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The grid's node of row Row, in tree order.
    PVirtualNode node(int Row) const;
    // Selects the grid's rows, focuses the first and the column.
    void selectRows(std::initializer_list<int> Rows, int Column);
    // Null when the row has no such cell.
    TUserCell* cell(int Column, int Row) const;
    QStringList headerTexts() const;
    QStringList fieldNames() const;

    TEditorRegistryFolder registryFolder;
    TUserTVObj* holder = nullptr;
    TTvEx* tv = nullptr;
};

} // namespace korvanta::test
