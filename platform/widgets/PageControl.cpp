/*
 * Shows one page at a time from an ordered list and keeps a tab bar in step with it. m_Pages is
 * the source: updateTabs rebuilds the bar from it after an insertion, removal or move and stores
 * each page's list index in its tab, because hidden tabs make the two numberings differ. Clicks
 * are caught in eventFilter and go through changeByUser, which asks the handler before showPage
 * switches; the setters call showPage directly. layoutTabBar places the bar, and DisplayRect
 * derives the page area from where it lies.
 */
#include "widgets/PageControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace korvanta {

TPageControl::TPageControl(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, true), m_TabBar(new QTabBar(this)) {
    m_TabBar->setFocusPolicy(Qt::NoFocus);
    m_TabBar->setExpanding(false);
    m_TabBar->setDrawBase(false);
    m_TabBar->installEventFilter(this);
    AddInternalWidget(*m_TabBar);
    SetBounds(0, 0, 289, 193);
    layoutTabBar();
}

TPageControl::~TPageControl() {
    // The pages go with the widget; they must not reach back into a page control half gone.
    m_Pages.clear();
    m_ActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EListError::OutOfBounds(Index);
    return m_Pages[size_t(Index)];
}

void TPageControl::SetActivePage(TTabSheet* Value) {
    if (Value && Value->PageControl() != this)
        return;
    showPage(Value);
}

int TPageControl::ActivePageIndex() const {
    return m_ActivePage ? m_ActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
    showPage(Value >= 0 && Value < PageCount() ? m_Pages[size_t(Value)] : nullptr);
}

int TPageControl::TabIndex() const {
    return m_ActivePage ? m_ActivePage->TabIndex() : -1;
}

// A Value that is negative or matches no page leaves the active page as it is, unlike
// SetActivePageIndex, which then shows none.
void TPageControl::SetTabIndex(int Value) {
    for (TTabSheet* page : m_Pages)
        if (page->TabIndex() == Value && Value >= 0) {
            showPage(page);
            return;
        }
}

// Goes round the pages at most once and tries Current last, so Current itself comes back when no
// other page qualifies; callers have to compare for that.
TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
    if (m_Pages.empty())
        return nullptr;
    const int count = PageCount();
    int start = Current ? Current->PageIndex() : -1;
    // Without a current page the walk starts one step outside the wanted end: with 3 pages,
    // forward starts at 2 and tries 0 first, backward starts at 0 and tries 2 first.
    if (start < 0)
        start = GoForward ? count - 1 : 0;
    int i = start;
    for (int n = 0; n < count; ++n) {
        // Adding count - 1 steps back without going negative: from 0 of 3, (0 + 2) % 3 is 2.
        i = (i + (GoForward ? 1 : count - 1)) % count;
        TTabSheet* page = m_Pages[size_t(i)];
        if (!CheckTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
    TTabSheet* page = FindNextPage(m_ActivePage, GoForward, CheckTabVisible);
    if (page && page != m_ActivePage)
        changeByUser(page);
}

void TPageControl::SetTabHeight(int Value) {
    m_TabHeight = std::max(0, Value);
    layoutTabBar();
}

void TPageControl::SetTabPosition(vcl::TTabPosition Value) {
    m_TabPosition = Value;
    layoutTabBar();
}

void TPageControl::SetTabWidth(int Value) {
    m_TabWidth = std::max(0, Value);
    m_TabBar->setStyleSheet(m_TabWidth > 0 ? QStringLiteral("QTabBar::tab { width: %1px; }").arg(m_TabWidth)
                                           : QString());
    layoutTabBar();
}

QRect TPageControl::DisplayRect() const {
    QRect rect = ClientRect();
    const QRect bar = m_TabBar->geometry();
    // QRect's bottom() and right() are the last pixels inside, hence the + 1 and - 1. A top bar 24
    // high at y 0 has bottom() 23, so the pane starts at 24 and the pages at 28, inside the frame.
    switch (m_TabPosition) {
    case vcl::TTabPosition::tpTop:
        rect.setTop(bar.bottom() + 1);
        break;
    case vcl::TTabPosition::tpBottom:
        rect.setBottom(bar.top() - 1);
        break;
    case vcl::TTabPosition::tpLeft:
        rect.setLeft(bar.right() + 1);
        break;
    case vcl::TTabPosition::tpRight:
        rect.setRight(bar.left() - 1);
        break;
    }
    // The pane's frame.
    return rect.adjusted(4, 4, -4, -4);
}

void TPageControl::AdjustClientRect(QRect& Rect) const {
    Rect = Rect.intersected(DisplayRect());
}

void TPageControl::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    layoutTabBar();
}

void TPageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    // Takes back the 4-pixel inset of DisplayRect to get the pane's outer edge; the two amounts
    // must stay equal.
    option.rect = DisplayRect().adjusted(-4, -4, 4, 4);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

bool TPageControl::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != m_TabBar)
        return QWidget::eventFilter(Watched, Event);
    // The tab bar changes nothing by itself: a picked tab goes through OnChanging first.
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const int tab = m_TabBar->tabAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && tab >= 0)
            changeByUser(m_Pages[size_t(m_TabBar->tabData(tab).toInt())]);
        // Swallowed so that the bar does not select the tab itself; after a refusal it still marks
        // the old page.
        return true;
    }
    return Event->type() == QEvent::Wheel || Event->type() == QEvent::MouseButtonDblClick;
}

void TPageControl::insertPage(TTabSheet& Page) {
    if (std::find(m_Pages.begin(), m_Pages.end(), &Page) == m_Pages.end())
        m_Pages.push_back(&Page);
    Page.SetVisible(false);
    // The tab has to exist before showPage runs, since that selects it in the bar.
    updateTabs();
    if (!m_ActivePage)
        showPage(&Page);
}

void TPageControl::removePage(TTabSheet& Page) {
    if (&Page == m_ActivePage) {
        // Looked up while Page is still in the list, because the search starts from its index.
        // Getting Page back means no other visible tab is left, and then no page is shown.
        TTabSheet* next = FindNextPage(&Page, true, true);
        showPage(next == &Page ? nullptr : next);
        if (m_ActivePage == &Page)
            m_ActivePage = nullptr;
    }
    std::erase(m_Pages, &Page);
    updateTabs();
}

void TPageControl::movePage(TTabSheet& Page, int Index) {
    std::erase(m_Pages, &Page);
    // PageCount is already one less after the erase: of 3 pages, an Index of 5 is cut to 2, the
    // end.
    m_Pages.insert(m_Pages.begin() + std::min(Index, PageCount()), &Page);
    updateTabs();
}

void TPageControl::updateTabs() {
    if (m_UpdatingTabs)
        return;
    m_UpdatingTabs = true;
    const QSignalBlocker blocker(m_TabBar);
    while (m_TabBar->count() > 0)
        m_TabBar->removeTab(0);
    for (std::size_t i = 0; i < m_Pages.size(); ++i) {
        if (!m_Pages[i]->TabVisible())
            continue;
        const int tab = m_TabBar->addTab(m_Pages[i]->Text());
        // With pages A, B and C where B's tab is hidden, tab 1 carries 2, the index of C.
        m_TabBar->setTabData(tab, int(i));
    }
    const int current = TabIndex();
    if (current >= 0)
        m_TabBar->setCurrentIndex(current);
    m_UpdatingTabs = false;
    layoutTabBar();
}

void TPageControl::layoutTabBar() {
    const QSize hint = m_TabBar->sizeHint();
    const bool vertical =
        m_TabPosition == vcl::TTabPosition::tpLeft || m_TabPosition == vcl::TTabPosition::tpRight;
    // A set TabHeight is the bar's thickness on whichever side it lies, so for left and right tabs
    // it gives the width.
    const int extent = m_TabHeight > 0 ? m_TabHeight : (vertical ? hint.width() : hint.height());
    switch (m_TabPosition) {
    case vcl::TTabPosition::tpTop:
        m_TabBar->setShape(QTabBar::RoundedNorth);
        m_TabBar->setGeometry(2, 0, std::max(0, width() - 4), extent);
        break;
    case vcl::TTabPosition::tpBottom:
        m_TabBar->setShape(QTabBar::RoundedSouth);
        m_TabBar->setGeometry(2, height() - extent, std::max(0, width() - 4), extent);
        break;
    case vcl::TTabPosition::tpLeft:
        m_TabBar->setShape(QTabBar::RoundedWest);
        m_TabBar->setGeometry(0, 2, extent, std::max(0, height() - 4));
        break;
    case vcl::TTabPosition::tpRight:
        m_TabBar->setShape(QTabBar::RoundedEast);
        m_TabBar->setGeometry(width() - extent, 2, extent, std::max(0, height() - 4));
        break;
    }
    m_TabBar->raise();
    // Comes after setGeometry, because the page area is taken from DisplayRect, which reads the
    // bar's geometry.
    Realign();
    update();
}

void TPageControl::showPage(TTabSheet* Page) {
    if (Page == m_ActivePage)
        return;
    TTabSheet* old = m_ActivePage;
    // Set before any visibility changes, so code that reacts to them already finds the new page
    // here.
    m_ActivePage = Page;
    if (Page) {
        Page->SetVisible(true);
        Page->BringToFront();
    }
    if (old)
        old->SetVisible(false);
    const int current = TabIndex();
    if (current >= 0) {
        const QSignalBlocker blocker(m_TabBar);
        m_TabBar->setCurrentIndex(current);
    }
}

bool TPageControl::changeByUser(TTabSheet* Page) {
    if (Page == m_ActivePage)
        return false;
    // Starts true, so a handler that leaves it alone permits the change.
    bool allow = true;
    CallHandler("OnChanging", OnChanging, static_cast<QObject*>(this), allow);
    if (!allow)
        return false;
    showPage(Page);
    CallHandler("OnChange", OnChange, static_cast<QObject*>(this));
    return true;
}

} // namespace korvanta
