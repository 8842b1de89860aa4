/*
 * Builds a window in which a context menu lies open. GalleryMenuWindow has the menu manager create
 * the items in a popup menu, puts a menu view on that menu's items and makes one action the
 * current one, while GalleryMenuPictures paints the pictures by index. The pictures are attached
 * before the first item is added, and the view is made after the last one, so that its size hint
 * covers the complete menu.
 */
#include "Gallery.h"

#include "MenuManagerUtils.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "menus/MenuView.h"

#include <QPainter>
#include <QWidget>

namespace korvanta::gallery {

namespace {

// Four 16-pixel pictures: a green plus, a blue pencil, a red cross and a colour swatch.
class GalleryMenuPictures : public TCustomImageList {
public:
    int Count() const override { return 4; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const override {
        QPainter* painter = Canvas.Painter();
        // Painting needs a painter and an index from 0 to 3. The -1 that items without a picture
        // pass would otherwise read in front of the colour array.
        if (!painter || Index < 0 || Index >= Count())
            return;
        const QColor colours[] = {QColor(0, 150, 0), QColor(30, 80, 200), QColor(200, 30, 30),
                                  QColor(230, 160, 0)};
        const QColor colour = Enabled ? colours[Index] : QColor(160, 160, 160);
        painter->save();
        painter->translate(X, Y);
        switch (Index) {
        case 0:
            painter->fillRect(6, 2, 4, 12, colour);
            painter->fillRect(2, 6, 12, 4, colour);
            break;
        case 1:
            painter->setPen(QPen(colour, 3));
            painter->drawLine(3, 13, 13, 3);
            break;
        case 2:
            painter->setPen(QPen(colour, 3));
            painter->drawLine(3, 3, 13, 13);
            painter->drawLine(3, 13, 13, 3);
            break;
        default:
            painter->fillRect(2, 2, 12, 12, colour);
            painter->setPen(Qt::black);
            // The one-pixel outline reaches one pixel beyond the given size, so 11 frames the 12
            // pixels of the filled square.
            painter->drawRect(2, 2, 11, 11);
            break;
        }
        painter->restore();
    }
};

// A list's context menu as the menu manager builds it, shown open beside its window's corner:
// pictures, a bold default item, a disabled one, a checked item without picture and one with,
// separators, a sub-menu, the current item framed.
class GalleryMenuWindow : public QWidget {
public:
    GalleryMenuWindow() {
        setAutoFillBackground(true);
        resize(300, 250);
        m_Menu->SetImages(&m_Pictures);
        TMenuManager& menus = MenuManager();
        const auto add = [&](const char* Caption, int Image, bool Enabled = true, bool Checked = false) {
            return menus.CreateDefaultPopupMenuItem(&m_Owner, m_Menu, nullptr, QString::fromUtf8(Caption), {},
                                                    0, Enabled, Checked, Image);
        };
        add("&Neu", 0)->SetShortCut(TextToShortCut(u"Strg+N"));
        TMenuItemEx* edit = add("&Bearbeiten", 1);
        edit->SetDefault(true);
        edit->SetShortCut(TextToShortCut(u"Strg+E"));
        add("&Löschen", 2, false)->SetShortCut(TextToShortCut(u"Strg+Entf"));
        add("-", -1);
        add("Nur &markierte", -1, true, true);
        add("&Farbe", 3, true, true);
        add("-", -1);
        TMenuItemEx* extras = add("&Extras", -1);
        menus.CreateSubMenuItem(&m_Owner, extras, QStringLiteral("Ansicht"));

        // As a plain child widget instead of a popup the view is painted inside this window and
        // appears together with it.
        auto* view = new TMenuView(*m_Menu->Items(), this);
        view->setWindowFlags(Qt::Widget);
        view->move(20, 20);
        view->resize(view->sizeHint());
        // Action 1 is the second item, Bearbeiten, so the frame falls on the bold default item.
        view->setActiveAction(view->actions().at(1));
    }

private:
    // Declared before the menu because members are initialised in this order and the menu takes
    // the owner's address.
    TComponent m_Owner;
    TPopupMenu* m_Menu = new TPopupMenu(&m_Owner);
    GalleryMenuPictures m_Pictures;
};

} // namespace

std::vector<TGalleryEntry> MenuGalleryEntries() {
    return {{QStringLiteral("menu"), [] { return std::make_unique<GalleryMenuWindow>(); }}};
}

} // namespace korvanta::gallery
