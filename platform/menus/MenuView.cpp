#include "menus/MenuView.h"

#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>

namespace korvanta {

namespace {

bool menuViewOwnerDrawn(const TMenuItem* Item) {
    return Item && Item->OnAdvancedDrawItem;
}

TOwnerDrawState menuViewDrawState(const TMenuItem& Item, const QStyleOption& Option) {
    TOwnerDrawState state;
    if (Option.state.testFlag(QStyle::State_Selected))
        state |= TOwnerDrawStateFlag::odSelected;
    if (!Item.Enabled())
        state |= TOwnerDrawStateFlag::odDisabled | TOwnerDrawStateFlag::odGrayed;
    if (Item.Checked())
        state |= TOwnerDrawStateFlag::odChecked;
    if (Item.Default())
        state |= TOwnerDrawStateFlag::odDefault;
    return state;
}

// The item by its handler; the arrow of a sub-menu is the platform's, drawn over it as the system
// drew it after the owner.
void menuViewDrawItem(TMenuItem& Item, QPainter& Painter, const QStyleOptionMenuItem& Option,
                      const QWidget* Widget) {
    TCanvas canvas;
    canvas.SetPainter(&Painter);
    Painter.save();
    // Copies: the handler may be replaced while it runs.
    if (const TAdvancedMenuDrawItemEvent handler = Item.OnAdvancedDrawItem)
        handler(&Item, &canvas, Option.rect, menuViewDrawState(Item, Option));
    Painter.restore();
    canvas.SetPainter(nullptr);
    if (Option.menuItemType == QStyleOptionMenuItem::SubMenu && Widget) {
        QStyleOption arrow = Option;
        const int size = Option.rect.height() / 2;
        arrow.rect = QRect(Option.rect.right() - size - 2,
                           Option.rect.top() + (Option.rect.height() - size) / 2, size, size);
        arrow.palette.setColor(QPalette::ButtonText, Qt::black);
        Widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, &Painter, Widget);
    }
}

// The style of every menu view: items with their own draw and measure handlers go to them, all
// others to the application's style.
class MenuViewStyle : public QProxyStyle {
public:
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        if (Element == CE_MenuItem)
            if (const auto* view = qobject_cast<const TMenuView*>(Widget))
                if (TMenuItem* item = view->StyledItem(); menuViewOwnerDrawn(item)) {
                    if (const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(Option))
                        menuViewDrawItem(*item, *Painter, *menuOption, Widget);
                    return;
                }
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }

    // Items drawn by their owner fill their whole rectangle, which reaches the menu's edge where
    // the style draws its frame as part of the background: one pixel is kept for the frame, so the
    // menu's edge shows over a white window as a system menu's does.
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
        const int result = QProxyStyle::pixelMetric(Metric, Option, Widget);
        if (Metric == PM_MenuPanelWidth && qobject_cast<const TMenuView*>(Widget))
            return std::max(result, 1);
        return result;
    }

    QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                           const QWidget* Widget) const override {
        QSize result = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        if (Type == CT_MenuItem)
            if (const auto* view = qobject_cast<const TMenuView*>(Widget))
                if (TMenuItem* item = view->StyledItem(); item && item->OnMeasureItem) {
                    int width = result.width();
                    int height = result.height();
                    TCanvas canvas;
                    if (const TMenuMeasureItemEvent handler = item->OnMeasureItem)
                        handler(item, &canvas, width, height);
                    result = QSize(width, height);
                }
        return result;
    }
};

QStyle* menuViewStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuViewStyle;
        // Goes with the application.
        style->setParent(qApp);
    }
    return style;
}

QIcon menuViewIcon(const TMenuItem& Item) {
    const auto* list = qobject_cast<const TCustomImageList*>(Item.GetImageList());
    if (!list || Item.ImageIndex() < 0 || Item.ImageIndex() >= list->Count())
        return {};
    QIcon icon;
    for (const bool enabled : {true, false}) {
        QImage image(list->Width(), list->Height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        TCanvas canvas;
        canvas.SetTargetImage(&image);
        list->Draw(canvas, 0, 0, Item.ImageIndex(), enabled);
        canvas.SetTargetImage(nullptr);
        icon.addPixmap(QPixmap::fromImage(image), enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

// The entry of Item in Host (a menu or a menu bar), not added yet: a drop-down menu of its sub-items,
// or an action that clicks the item while it lives.
QAction* menuViewEntry(TMenuItem& Item, QWidget& Host) {
    QAction* action = nullptr;
    if (Item.Count() > 0) {
        action = (new TMenuView(Item, &Host))->menuAction();
    } else {
        action = new QAction(&Host);
        // The click runs once the menu is through with its own handling, as a menu command is a
        // message the window gets after its menu closed. Run inside the menu's mouse handler, a
        // click that shows a modal window would let the closed popup be deleted in that window's
        // event loop, and the handler then writes into the freed menu.
        // The item receives it: the popup, the entry's owner, is gone by then.
        QObject::connect(
            action, &QAction::triggered, &Item,
            [item = QPointer<TMenuItem>(&Item)] {
                if (item)
                    item->Click();
            },
            Qt::QueuedConnection);
    }
    action->setText(Item.Caption());
    action->setEnabled(Item.Enabled());
    action->setStatusTip(Item.Hint());
    return action;
}

} // namespace

namespace {

// Whether the menu of Parent folds lines in a row and those at its ends into none or one, as the
// item or, up its parents, its menu says.
bool menuViewReducesLines(const TMenuItem& Parent) {
    for (const TMenuItem* item = &Parent; item; item = item->Parent())
        if (item->AutoLineReduction() != vcl::TMenuItemAutoFlag::maParent)
            return item->AutoLineReduction() == vcl::TMenuItemAutoFlag::maAutomatic;
    const TMenu* menu = Parent.GetParentMenu();
    return !menu || menu->AutoLineReduction() == vcl::TMenuItemAutoFlag::maAutomatic;
}

} // namespace

TMenuView::TMenuView(TMenuItem& Parent, QWidget* ParentWidget) : QMenu(ParentWidget) {
    setStyle(menuViewStyle());
    for (int i = 0; i < Parent.Count(); ++i) {
        TMenuItem* item = Parent.Items(i);
        if (!item->Visible())
            continue;
        QAction* action = menuViewEntry(*item, *this);
        if (item->ShortCut() != 0)
            action->setText(item->Caption() + QLatin1Char('\t') + ShortCutToText(item->ShortCut()));
        // The line keeps its text: Qt leaves lines with a text to the owner's drawing.
        action->setSeparator(item->Caption() == QLatin1String("-"));
        if (!menuViewOwnerDrawn(item)) {
            action->setCheckable(item->Checked() || item->RadioItem());
            action->setChecked(item->Checked());
            action->setIcon(menuViewIcon(*item));
            if (item->Default()) {
                QFont bold = font();
                bold.setBold(true);
                action->setFont(bold);
            }
        }
        addAction(action);
        m_Items.insert(action, item);
    }
    // Menus put together from parts (the extras with their own lines) would show two in a row.
    // Qt's own folding would fold lines of a menu that keeps them too.
    setSeparatorsCollapsible(false);
    if (menuViewReducesLines(Parent)) {
        QAction* lastShown = nullptr;
        for (QAction* action : actions()) {
            if (action->isSeparator() && (!lastShown || lastShown->isSeparator()))
                action->setVisible(false);
            else
                lastShown = action;
        }
        if (lastShown && lastShown->isSeparator())
            lastShown->setVisible(false);
    }
    // The current item's frame reaches into its neighbours, which a move of the current item
    // must repaint as well.
    connect(this, &QMenu::hovered, this, [this] { update(); });
}

TMenuItem* TMenuView::ItemOf(const QAction* Action) const {
    return m_Items.value(Action);
}

void TMenuView::initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const {
    QMenu::initStyleOption(Option, Action);
    m_Styled = ItemOf(Action);
}

void TMenuView::paintEvent(QPaintEvent* Event) {
    QMenu::paintEvent(Event);
    QAction* current = activeAction();
    TMenuItem* item = ItemOf(current);
    if (!menuViewOwnerDrawn(item))
        return;
    QStyleOptionMenuItem option;
    initStyleOption(&option, current);
    option.rect = actionGeometry(current);
    QPainter painter(this);
    menuViewDrawItem(*item, painter, option, this);
}

void InstallMenuViews() {
    SetPopupMenuPresenter([](TPopupMenu& Menu, QPoint ScreenPos) {
        auto* view = new TMenuView(*Menu.Items());
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->popup(ScreenPos);
    });
}

TMainMenuBar::TMainMenuBar(TMainMenu& Menu, QWidget* Parent) : QMenuBar(Parent), m_Menu(&Menu) {
    connect(&Menu, &TMenu::Changed, this, &TMainMenuBar::scheduleRebuild);
    connect(&Menu, &QObject::destroyed, this, &TMainMenuBar::scheduleRebuild);
    Rebuild();
}

TMainMenu* TMainMenuBar::Menu() const {
    return m_Menu;
}

void TMainMenuBar::scheduleRebuild() {
    if (m_RebuildPending)
        return;
    m_RebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_RebuildPending)
            Rebuild();
    });
}

void TMainMenuBar::Rebuild() {
    m_RebuildPending = false;
    // The old drop-down menus may be the ones whose entry is being handled right now.
    for (QAction* action : actions()) {
        if (QMenu* menu = action->menu())
            menu->deleteLater();
        else if (action->parent() == this)
            action->deleteLater();
    }
    clear();
    if (!m_Menu)
        return;
    TMenuItem* root = m_Menu->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (TMenuItem* item = root->Items(i); item->Visible())
            addAction(menuViewEntry(*item, *this));
}

} // namespace korvanta
