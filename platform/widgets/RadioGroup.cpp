/*
 * Keeps one QRadioButton per string of an item list and ties their marks to a single index. A
 * change of the list reaches itemsChanged, which adds or removes buttons, renews captions and
 * marks and lays them out. A click goes through buttonClicked to SetItemIndex, the same path code
 * takes, where a changed index raises OnClick.
 */
#include "widgets/RadioGroup.h"

#include <QRadioButton>

#include <algorithm>

namespace korvanta {

TRadioGroup::TRadioGroup(ComponentCore* Owner) : TGroupBox(Owner), m_Items(new TStringList(this)) {
    m_Items->OnChange = [this](QObject*) { itemsChanged(); };
}

void TRadioGroup::SetColumns(int Value) {
    m_Columns = std::clamp(Value, 1, 16);
    arrangeButtons();
}

void TRadioGroup::SetItemIndex(int Value) {
    Value = std::clamp(Value, -1, int(m_Buttons.size()) - 1);
    const bool changed = Value != m_ItemIndex;
    // Stored before the handler runs, so that OnClick reads the new ItemIndex.
    m_ItemIndex = Value;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i)
        m_Buttons[i]->setChecked(int(i) == Value);
    if (changed)
        CallHandler("OnClick", OnClick, static_cast<QObject*>(this));
}

void TRadioGroup::itemsChanged() {
    const int count = m_Items->Count();
    while (int(m_Buttons.size()) > count) {
        delete m_Buttons.back();
        m_Buttons.pop_back();
    }
    while (int(m_Buttons.size()) < count) {
        auto* button = new QRadioButton(this);
        // Exclusive by ItemIndex, so that no button may be checked as well.
        button->setAutoExclusive(false);
        // Captured by value and still right later, because buttons are added and deleted only at
        // the end of the vector.
        const int index = int(m_Buttons.size());
        connect(button, &QRadioButton::clicked, this, [this, index] { buttonClicked(index); });
        AddInternalWidget(*button);
        button->show();
        m_Buttons.push_back(button);
    }
    for (int i = 0; i < count; ++i)
        m_Buttons[size_t(i)]->setText(m_Items->Strings(i));
    // The choice is kept by position, not by text; one past the end becomes -1 here without
    // OnClick.
    if (m_ItemIndex >= count)
        m_ItemIndex = -1;
    for (int i = 0; i < count; ++i)
        m_Buttons[size_t(i)]->setChecked(i == m_ItemIndex);
    arrangeButtons();
}

void TRadioGroup::buttonClicked(int Index) {
    // A click on the checked button would uncheck it: it stays checked.
    m_Buttons[size_t(Index)]->setChecked(true);
    SetItemIndex(Index);
}

void TRadioGroup::arrangeButtons() {
    if (m_Buttons.empty())
        return;
    const int count = int(m_Buttons.size());
    // Rounded up: 5 buttons in 2 columns give (5 + 2 - 1) / 2 = 3, so the columns hold 3 and 2.
    const int perColumn = (count + m_Columns - 1) / m_Columns;
    const int textHeight = CaptionHeight();
    const int buttonWidth = (width() - 10) / m_Columns;
    const int room = height() - textHeight - 5;
    const int buttonHeight = room / perColumn;
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        m_Buttons[size_t(i)]->setGeometry((i / perColumn) * buttonWidth + 8,
                                          (i % perColumn) * buttonHeight + topMargin,
                                          std::max(0, buttonWidth), std::max(0, buttonHeight));
}

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
    TGroupBox::resizeEvent(Event);
    arrangeButtons();
}

} // namespace korvanta
