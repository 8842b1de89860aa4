#pragma once

#include "core/Strings.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QComboBox>

namespace korvanta {

class TItemModelStrings;

// A drop-down list (the class library's TComboBox, on QComboBox). Items is owned and set by
// assigning. csDropDown and csSimple take typed text, csDropDownList and the owner-drawn styles
// only the items. A pick from the list sets Text and raises OnClick, then OnSelect (or OnChange
// without one); typing raises OnChange. Code setting ItemIndex or Text raises nothing; Text of an
// editable style is the typed text (the pick stays), of a list-only style it picks the item with
// that text (none when no item has it). DropDownCount is how
// many items the list shows without scrolling. Sorted keeps the items in order without regard to
// case.
class TComboBox : public QComboBox, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::vcl::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(korvanta::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(korvanta::vcl::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange OnCloseUp OnDropDown OnSelect")

public:
    explicit TComboBox(ComponentCore* Owner = nullptr);
    ~TComboBox() override;

    vcl::TEditCharCase CharCase() const { return m_CharCase; }
    void SetCharCase(vcl::TEditCharCase Value) { m_CharCase = Value; }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int Value) { setMaxVisibleItems(std::max(Value, 1)); }
    int ItemHeight() const { return m_ItemHeight; }
    void SetItemHeight(int Value);
    int ItemIndex() const { return currentIndex(); }
    // A value outside the items selects none.
    void SetItemIndex(int Value);
    TStrings* Items() const;
    void SetItems(TStrings* Value);
    int MaxLength() const { return m_MaxLength; }
    // 0 is no limit.
    void SetMaxLength(int Value);
    bool Sorted() const;
    void SetSorted(bool Value);
    vcl::TComboBoxStyle Style() const { return m_Style; }
    void SetStyle(vcl::TComboBoxStyle Value);

    void showPopup() override;
    void hidePopup() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnSelect;

protected:
    QString GetText() const override { return currentText(); }
    void SetTextValue(const QString& Value) override;
    bool DoKeyPress(QChar& Key) override;
    void MouseClick() override {}

private:
    void picked(int Index);

    TItemModelStrings* m_Items;
    vcl::TEditCharCase m_CharCase = vcl::TEditCharCase::ecNormal;
    int m_ItemHeight = 16;
    int m_MaxLength = 0;
    int m_IndexBeforeInsert = -1;
    QString m_TextBeforeInsert;
    vcl::TComboBoxStyle m_Style = vcl::TComboBoxStyle::csDropDown;
};

} // namespace korvanta
