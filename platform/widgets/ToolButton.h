#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QToolButton>

namespace korvanta {

class TToolBar;

// A button of a tool bar (the class library's TToolButton), placed by its bar in the order of
// Left. A tbsCheck button goes down and up with each click; Grouped check buttons next to each
// other let one be down at a time (none only with AllowAllUp). Separators and dividers keep their
// own Width. Setting Down from code raises nothing; a click raises OnClick.
class TToolButton : public QToolButton, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(korvanta::vcl::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(korvanta::vcl::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(korvanta::TPopupMenu* DropdownMenu READ DropdownMenu WRITE SetDropdownMenu)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Grouped READ Grouped WRITE SetGrouped)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Indeterminate READ Indeterminate WRITE SetIndeterminate)
    Q_PROPERTY(bool Marked READ Marked WRITE SetMarked)
    Q_PROPERTY(korvanta::TToolBar* ParentToolBar READ ParentToolBar)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(korvanta::TPopupMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(korvanta::vcl::TToolButtonStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS)

public:
    explicit TToolButton(ComponentCore* Owner = nullptr);

    // The bar it sits on, or null.
    TToolBar* ParentToolBar() const;

    bool AllowAllUp() const { return m_AllowAllUp; }
    void SetAllowAllUp(bool Value) { m_AllowAllUp = Value; }
    bool Down() const { return m_Down; }
    // Pushes the other buttons of its group up.
    void SetDown(bool Value);
    // Not owned; null once the menu is gone.
    TPopupMenu* DropdownMenu() const { return m_DropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value) { m_DropdownMenu = Value; }
    bool Grouped() const { return m_Grouped; }
    void SetGrouped(bool Value) { m_Grouped = Value; }
    int ImageIndex() const { return m_ImageIndex; }
    void SetImageIndex(int Value);
    // A picture of its bar's image list to draw (else it shows its caption).
    bool HasImage() const;
    // The width that shows the caption whole.
    int CaptionWidth() const;
    bool Indeterminate() const { return m_Indeterminate; }
    void SetIndeterminate(bool Value);
    bool Marked() const { return m_Marked; }
    void SetMarked(bool Value);
    vcl::TToolButtonStyle Style() const { return m_Style; }
    void SetStyle(vcl::TToolButtonStyle Value);
    bool Wrap() const { return m_Wrap; }
    void SetWrap(bool Value);
    bool IsSeparator() const {
        return m_Style == vcl::TToolButtonStyle::tbsSeparator || m_Style == vcl::TToolButtonStyle::tbsDivider;
    }

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override;
    bool CaptionFollowsName() const override { return true; }
    // Raised from the button's own click.
    void MouseClick() override {}
    void paintEvent(QPaintEvent* Event) override;

private:
    void clicked();
    void barChanged();

    bool m_AllowAllUp = false;
    bool m_Down = false;
    QPointer<TPopupMenu> m_DropdownMenu;
    bool m_Grouped = false;
    int m_ImageIndex = -1;
    bool m_Indeterminate = false;
    bool m_Marked = false;
    vcl::TToolButtonStyle m_Style = vcl::TToolButtonStyle::tbsButton;
    bool m_Wrap = false;
};

} // namespace korvanta
