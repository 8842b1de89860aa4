#pragma once

#include "FakeClock.h"
#include "ShownFormTest.h"
#include "runtime/Clock.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QHash>
#include <QStringList>

namespace korvanta::test {

// A host tree for a cell picker on a shown form: columns of 100 and 120 pixels, column 1 showing
// the texts kept in texts and collecting what the picker writes back in written, a first row, and
// a fake clock for the picker's pauses.
class CellPickerHostTest : public ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(20, 20, 400, 300);
        tree = new TVirtualStringTree(&form);
        tree->setGeometry(10, 10, 300, 200);
        for (int width : {100, 120})
            tree->Header()->Columns()->Add()->SetWidth(width);
        first = tree->AddChild(nullptr);
        tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                 QString& Text) {
            Text = Column == 1 ? texts.value(Node) : QStringLiteral("Name");
        };
        tree->OnNewText = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString& Text) {
            written << Text;
        };
    }

    // Focuses the first row's column 1, where the picker works.
    void focusCell() {
        tree->SetFocusedNode(first);
        tree->SetFocusedColumn(1);
    }

    TFakeClock clock;
    ScopedClock scopedClock{clock};
    TVirtualStringTree* tree = nullptr;
    PVirtualNode first = nullptr;
    QHash<PVirtualNode, QString> texts;
    QStringList written;
};

} // namespace korvanta::test
