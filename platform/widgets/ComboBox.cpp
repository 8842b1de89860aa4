/*
 * Puts the class library's events and pick rules on top of QComboBox. The items live in the Qt
 * model, which m_Items presents as strings, and typed text lives in a line edit that exists for
 * the editable styles. User picks arrive through activated and typing through textEdited, two
 * signals that setting an index or text in code does not cause.
 */
#include "widgets/ComboBox.h"

#include "widgets/ItemModelStrings_p.h"

#include <QLineEdit>

#include <limits>

namespace korvanta {

TComboBox::TComboBox(ComponentCore* Owner)
    : QComboBox(), ControlCore(*this, Owner, true), m_Items(new TItemModelStrings(*this, *model())) {
    // The items are the program's: Return in the edit adds none.
    setInsertPolicy(NoInsert);
    SetColor(clWindow);
    SetDropDownCount(8);
    // m_Style already has this value, but the Qt combo starts without an edit, so this call
    // creates it.
    SetStyle(vcl::TComboBoxStyle::csDropDown);
    SetBounds(0, 0, 145, 21);
    connect(this, &QComboBox::activated, this, &TComboBox::picked);
    // Qt picks the first item of a combo that had none; the class library picks none until told
    // and keeps the text typed.
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        m_IndexBeforeInsert = currentIndex();
        m_TextBeforeInsert = currentText();
    });
    // Qt connected its own slot to the model earlier, so its automatic pick is already made when
    // this runs.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_IndexBeforeInsert >= 0 || currentIndex() < 0)
            return;
        // Clearing the index also empties the edit, hence the saved text.
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(m_TextBeforeInsert);
    });
}

TComboBox::~TComboBox() = default;

TStrings* TComboBox::Items() const {
    return m_Items;
}

void TComboBox::SetItems(TStrings* Value) {
    m_Items->Assign(Value);
}

bool TComboBox::Sorted() const {
    return m_Items->Sorted();
}

void TComboBox::SetSorted(bool Value) {
    m_Items->SetSorted(Value);
}

void TComboBox::SetStyle(vcl::TComboBoxStyle Value) {
    m_Style = Value;
    const bool editable = Value == vcl::TComboBoxStyle::csDropDown || Value == vcl::TComboBoxStyle::csSimple;
    if (editable == isEditable() && (lineEdit() || !editable))
        return;
    setEditable(editable);
    // A switch to an editable style makes a new line edit, so the length limit and the typing
    // connection are set up again.
    if (QLineEdit* edit = lineEdit()) {
        AddInternalWidget(*edit);
        SetMaxLength(m_MaxLength);
        connect(edit, &QLineEdit::textEdited, this, [this] { CallHandler("OnChange", OnChange, this); });
    }
}

void TComboBox::SetItemHeight(int Value) {
    if (Value > 0)
        m_ItemHeight = Value;
}

void TComboBox::SetMaxLength(int Value) {
    m_MaxLength = std::max(Value, 0);
    // The edit would take 0 literally and accept nothing, so no limit becomes the largest int.
    if (QLineEdit* edit = lineEdit())
        edit->setMaxLength(m_MaxLength > 0 ? m_MaxLength : std::numeric_limits<int>::max());
}

void TComboBox::SetItemIndex(int Value) {
    setCurrentIndex(Value >= 0 && Value < count() ? Value : -1);
}

void TComboBox::SetTextValue(const QString& Value) {
    // A typed text leaves the pick alone; a list-only combo shows an item or nothing.
    if (isEditable())
        setEditText(Value);
    else
        setCurrentIndex(findText(Value, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

bool TComboBox::DoKeyPress(QChar& Key) {
    if (!ControlCore::DoKeyPress(Key))
        return false;
    if (Key.isPrint() && m_CharCase != vcl::TEditCharCase::ecNormal)
        Key = m_CharCase == vcl::TEditCharCase::ecUpperCase ? Key.toUpper() : Key.toLower();
    return true;
}

void TComboBox::showPopup() {
    // Raised before the list opens, so a handler can still fill Items.
    CallHandler("OnDropDown", OnDropDown, this);
    QComboBox::showPopup();
}

void TComboBox::hidePopup() {
    QComboBox::hidePopup();
    CallHandler("OnCloseUp", OnCloseUp, this);
}

void TComboBox::picked(int Index) {
    Q_UNUSED(Index);
    // The signal also comes when the user picks the item already chosen, so these events do not
    // prove a changed index.
    CallHandler("OnClick", OnClick, this);
    if (OnSelect)
        CallHandler("OnSelect", OnSelect, this);
    else
        CallHandler("OnChange", OnChange, this);
}

} // namespace korvanta
