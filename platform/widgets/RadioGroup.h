#pragma once

#include "core/StringList.h"
#include "widgets/GroupBox.h"

#include <vector>

class QRadioButton;

namespace korvanta {

// A group of radio buttons, one per item, in a group box (the class library's TRadioGroup). The
// buttons are Qt's own, no controls: their input counts as the group's, in its coordinates.
// ItemIndex is the checked button, -1 for none; setting it, from code or by a click, raises
// OnClick when it changes. The buttons fill the inside of the frame in Columns columns, top to
// bottom first.
class TRadioGroup : public TGroupBox {
    Q_OBJECT
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(korvanta::TStrings* Items READ Items WRITE SetItems)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TRadioGroup(ComponentCore* Owner = nullptr);

    // 1 to 16.
    int Columns() const { return m_Columns; }
    void SetColumns(int Value);
    // Kept within -1 .. Count - 1.
    int ItemIndex() const { return m_ItemIndex; }
    void SetItemIndex(int Value);
    // Owned; the setter takes the items of the one given.
    TStrings* Items() const { return m_Items; }
    void SetItems(TStrings* Value) { m_Items->Assign(Value); }

    // The button of item Index (for tests and painting hooks).
    QRadioButton* Button(int Index) const { return m_Buttons.at(size_t(Index)); }

protected:
    // Only the buttons click: a click on the frame raises nothing, as in the class library.
    void MouseClick() override {}
    void resizeEvent(QResizeEvent* Event) override;

private:
    void itemsChanged();
    void arrangeButtons();
    void buttonClicked(int Index);

    TStringList* m_Items;
    std::vector<QRadioButton*> m_Buttons;
    int m_Columns = 1;
    int m_ItemIndex = -1;
};

} // namespace korvanta
