/*
 * Keeps a page and its page control in step: the sheet's parent is its page control, and a change
 * of parent moves the sheet out of the old control's page list and into the new one's. Page and
 * tab positions are not stored but worked out from that list on request. A change to what the tab
 * shows goes through tabChanged, which asks the page control to update its tabs and does nothing
 * while the sheet has no page control.
 */
#include "widgets/TabSheet.h"

#include "widgets/PageControl.h"

namespace korvanta {

TTabSheet::TTabSheet(ComponentCore* Owner) : TCustomControl(Owner) {
    SetAlign(vcl::TAlign::alClient);
    // Only the page control's active page is shown.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    if (TPageControl* pageControl = PageControl())
        pageControl->removePage(*this);
}

TPageControl* TTabSheet::PageControl() const {
    return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    SetParent(Value);
}

int TTabSheet::PageIndex() const {
    const TPageControl* pageControl = PageControl();
    if (!pageControl)
        return -1;
    const auto& pages = pageControl->m_Pages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
    TPageControl* pageControl = PageControl();
    if (pageControl && Value >= 0 && Value < pageControl->PageCount())
        pageControl->movePage(*this, Value);
}

void TTabSheet::SetTabVisible(bool Value) {
    m_TabVisible = Value;
    tabChanged();
}

void TTabSheet::SetHighlighted(bool Value) {
    m_Highlighted = Value;
    tabChanged();
}

void TTabSheet::SetImageIndex(int Value) {
    m_ImageIndex = Value;
    tabChanged();
}

// Counts the pages before this one whose tabs are visible. With pages A, B and C where B's tab is
// hidden, C has PageIndex 2 but TabIndex 1.
int TTabSheet::TabIndex() const {
    const TPageControl* pageControl = PageControl();
    if (!pageControl || !m_TabVisible)
        return -1;
    int index = 0;
    for (const TTabSheet* page : pageControl->m_Pages) {
        if (page == this)
            return index;
        if (page->TabVisible())
            ++index;
    }
    return -1;
}

void TTabSheet::SetTextValue(const QString& Value) {
    TCustomControl::SetTextValue(Value);
    tabChanged();
}

void TTabSheet::CheckParent(ControlCore* Value) const {
    if (Value && !dynamic_cast<TPageControl*>(Value))
        throw EInvalidOperation(QStringLiteral("A tab sheet can only be placed on a page control"));
}

// Parent() already answers the new parent here, so the old one comes in as an argument. Leaving it
// first keeps the sheet from being in two page lists at once.
void TTabSheet::ParentChanged(ControlCore* OldParent) {
    if (auto* old = dynamic_cast<TPageControl*>(OldParent))
        old->removePage(*this);
    if (TPageControl* pageControl = PageControl())
        pageControl->insertPage(*this);
}

void TTabSheet::tabChanged() {
    if (TPageControl* pageControl = PageControl())
        pageControl->updateTabs();
}

TTabSheet* AddTabSheet(ComponentCore* Owner, TPageControl* PageControl, const QString& Name,
                       const QString& Caption) {
    auto* sheet = new TTabSheet(Owner);
    sheet->SetName(Name);
    sheet->SetPageControl(PageControl);
    sheet->SetText(Caption);
    return sheet;
}

} // namespace korvanta
