#pragma once

#include "drawing/CustomImageList.h"
#include "widgets/TabSheet.h"

#include <QPointer>

#include <vector>

class QTabBar;

namespace korvanta {

// Pages with tabs (the class library's TPageControl). The pages are TTabSheet children; the tab
// bar is Qt's own, no control: its input counts as the page control's, in its coordinates. A tab
// the user picks asks OnChanging (which may refuse) and then tells OnChange; SelectNextPage does
// the same. Code that sets ActivePage, ActivePageIndex or TabIndex raises neither. An
// ActivePageIndex outside the pages shows no page.
class TPageControl : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(korvanta::TTabSheet* ActivePage READ ActivePage WRITE SetActivePage)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(korvanta::TCustomImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(int PageCount READ PageCount)
    Q_PROPERTY(bool RaggedRight READ RaggedRight WRITE SetRaggedRight)
    Q_PROPERTY(bool ScrollOpposite READ ScrollOpposite WRITE SetScrollOpposite)
    Q_PROPERTY(korvanta::vcl::TTabStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(korvanta::vcl::TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange OnChanging")

public:
    explicit TPageControl(ComponentCore* Owner = nullptr);
    ~TPageControl() override;

    int PageCount() const { return int(m_Pages.size()); }
    // Raises EListError outside 0 .. PageCount - 1.
    TTabSheet* Pages(int Index) const;
    // Null when no page is shown.
    TTabSheet* ActivePage() const { return m_ActivePage; }
    // A sheet of another page control is ignored.
    void SetActivePage(TTabSheet* Value);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);
    // The selected tab among the visible ones; -1 when none.
    int TabIndex() const;
    void SetTabIndex(int Value);
    // The next (or previous) page after the active one, round the end, with a visible tab when
    // CheckTabVisible; OnChanging may refuse, OnChange follows.
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
    // The page of the next visible tab after (before) Current; null when there is none.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;

    bool HotTrack() const { return m_HotTrack; }
    void SetHotTrack(bool Value) { m_HotTrack = Value; }
    // Not owned; null once the list is gone.
    TCustomImageList* Images() const { return m_Images; }
    void SetImages(TCustomImageList* Value) { m_Images = Value; }
    // Kept for stored forms: Qt's tab bar scrolls instead of wrapping.
    bool MultiLine() const { return m_MultiLine; }
    void SetMultiLine(bool Value) { m_MultiLine = Value; }
    bool OwnerDraw() const { return m_OwnerDraw; }
    void SetOwnerDraw(bool Value) { m_OwnerDraw = Value; }
    bool RaggedRight() const { return m_RaggedRight; }
    void SetRaggedRight(bool Value) { m_RaggedRight = Value; }
    bool ScrollOpposite() const { return m_ScrollOpposite; }
    void SetScrollOpposite(bool Value) { m_ScrollOpposite = Value; }
    vcl::TTabStyle Style() const { return m_Style; }
    void SetStyle(vcl::TTabStyle Value) { m_Style = Value; }
    // 0: the tab bar's own height.
    int TabHeight() const { return m_TabHeight; }
    void SetTabHeight(int Value);
    vcl::TTabPosition TabPosition() const { return m_TabPosition; }
    void SetTabPosition(vcl::TTabPosition Value);
    // 0: each tab as wide as its caption.
    int TabWidth() const { return m_TabWidth; }
    void SetTabWidth(int Value);

    // The area the pages fill, in client coordinates.
    QRect DisplayRect() const;
    // The tab bar (for tests and the design hook).
    QTabBar& TabBar() const { return *m_TabBar; }

    TNotifyEvent OnChange;
    std::function<void(QObject* Sender, bool& AllowChange)> OnChanging;

protected:
    void AdjustClientRect(QRect& Rect) const override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TTabSheet;
    void insertPage(TTabSheet& Page);
    void removePage(TTabSheet& Page);
    void movePage(TTabSheet& Page, int Index);
    // Tabs, their captions and the selected one, from the pages.
    void updateTabs();
    void layoutTabBar();
    void showPage(TTabSheet* Page);
    // A change the user asked for: OnChanging, then the page, then OnChange.
    bool changeByUser(TTabSheet* Page);

    QTabBar* m_TabBar;
    std::vector<TTabSheet*> m_Pages;
    TTabSheet* m_ActivePage = nullptr;
    QPointer<TCustomImageList> m_Images;
    bool m_HotTrack = false;
    bool m_MultiLine = false;
    bool m_OwnerDraw = false;
    bool m_RaggedRight = false;
    bool m_ScrollOpposite = false;
    vcl::TTabStyle m_Style = vcl::TTabStyle::tsTabs;
    int m_TabHeight = 0;
    vcl::TTabPosition m_TabPosition = vcl::TTabPosition::tpTop;
    int m_TabWidth = 0;
    bool m_UpdatingTabs = false;
};

} // namespace korvanta
