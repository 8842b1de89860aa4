#pragma once

#include "forms/CustomControl.h"

namespace korvanta {

class TPageControl;

// One page of a page control (the class library's TTabSheet): a container that lives only in a
// page control (any other parent raises EInvalidOperation) and fills its page area. PageIndex is
// its place among the pages; TabVisible false hides its tab and keeps the page. Only the active
// page is Visible.
class TTabSheet : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(korvanta::TPageControl* PageControl READ PageControl WRITE SetPageControl)

public:
    explicit TTabSheet(ComponentCore* Owner = nullptr);
    ~TTabSheet() override;

    // Not owned: the page control it is a page of, or null.
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* Value);
    // -1 without a page control; a place outside the pages is not taken.
    int PageIndex() const;
    void SetPageIndex(int Value);
    bool TabVisible() const { return m_TabVisible; }
    void SetTabVisible(bool Value);
    bool Highlighted() const { return m_Highlighted; }
    void SetHighlighted(bool Value);
    int ImageIndex() const { return m_ImageIndex; }
    void SetImageIndex(int Value);
    // The tab's index among the visible tabs; -1 when its tab is hidden.
    int TabIndex() const;

protected:
    bool CaptionFollowsName() const override { return true; }
    void SetTextValue(const QString& Value) override;
    void CheckParent(ControlCore* Value) const override;
    void ParentChanged(ControlCore* OldParent) override;

private:
    void tabChanged();

    bool m_TabVisible = true;
    bool m_Highlighted = false;
    int m_ImageIndex = -1;
};

// A new last page of PageControl, owned by Owner, with its name and caption.
TTabSheet* AddTabSheet(ComponentCore* Owner, TPageControl* PageControl, const QString& Name,
                       const QString& Caption);

} // namespace korvanta
