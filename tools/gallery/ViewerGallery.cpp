#include "Gallery.h"

#include "KorvantaClientServiceViewerMainFrm.h"
#include "OptionsSVFrm.h"
#include "OptionsSVUtils.h"
#include "core/MainMenu.h"
#include "core/MenuItem.h"
#include "menus/MenuView.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QCoreApplication>

namespace korvanta::gallery {

namespace {

// The viewer on a fresh data tree of its own (with the built word lists and pictures), after its
// start-up step; the page Tab in front.
std::unique_ptr<TfrmKorvantaDorqServiceViewerMain> galleryViewerMain(int Tab) {
    static const QString program = GalleryProgramFolder(QStringLiteral("KorvantaClientServiceViewer"));
    auto window = std::make_unique<TfrmKorvantaDorqServiceViewerMain>();
    window->ProgramFolder = program;
    window->Show();
    window->TimerIniApplicationTimer(nullptr);
    window->PageControl1->SetActivePageIndex(Tab);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return window;
}

// The main window with the drop-down of its view menu open and the view entry's bars beside it,
// embedded where they would drop down.
std::unique_ptr<QWidget> galleryViewerMenu() {
    auto window = galleryViewerMain(0);
    TToolButton* button = window->MainMenuToolBar->Buttons(2);
    TMenuItem* view = window->MainMenu1->Items()->Items(2);
    window->SetActions();
    auto* menu = new TMenuView(*view, window.get());
    menu->setWindowFlags(Qt::Widget);
    menu->resize(menu->sizeHint());
    menu->move(button->mapTo(window.get(), QPoint(0, button->height())));
    QAction* bars = nullptr;
    for (QAction* action : menu->actions())
        if (const TMenuItem* item = menu->ItemOf(action); item && item->Count() > 0)
            bars = action;
    menu->setActiveAction(bars);
    menu->show();
    if (bars) {
        auto* sub = new TMenuView(*menu->ItemOf(bars), window.get());
        sub->setWindowFlags(Qt::Widget);
        sub->resize(sub->sizeHint());
        sub->move(menu->geometry().right(), menu->y() + menu->actionGeometry(bars).top());
        sub->show();
    }
    return window;
}

// The options dialog on page Page, on the viewer's data tree.
std::unique_ptr<QWidget> galleryViewerOptions(int Page) {
    galleryViewerMain(0).reset();
    ActiveOptionsItem = Page;
    auto dialog = std::make_unique<TfrmOptionenSV>();
    dialog->Show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return dialog;
}

} // namespace

std::vector<TGalleryEntry> ViewerGalleryEntries() {
    return {{QStringLiteral("viewermain"), [] { return galleryViewerMain(0); }},
            {QStringLiteral("viewermain-lokal"), [] { return galleryViewerMain(1); }},
            {QStringLiteral("viewermain-eigenschaften"), [] { return galleryViewerMain(2); }},
            {QStringLiteral("viewermenu"), galleryViewerMenu},
            {QStringLiteral("vieweroptions"), [] { return galleryViewerOptions(1); }},
            {QStringLiteral("vieweroptions-dienst"), [] { return galleryViewerOptions(2); }},
            {QStringLiteral("vieweroptions-protokolle"), [] { return galleryViewerOptions(3); }},
            {QStringLiteral("vieweroptions-design"), [] { return galleryViewerOptions(4); }}};
}

} // namespace korvanta::gallery
