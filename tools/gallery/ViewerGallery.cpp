#include "Gallery.h"

#include "KorvantaClientServiceViewerMainFrm.h"
#include "OptionsSVFrm.h"
#include "OptionsSVUtils.h"
#include "ServiceConnectorUtils.h"
#include "TransferClientServiceProperties.h"
#include "core/MainMenu.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "menus/MenuView.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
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

// Menu embedded in Window at At, with its (last) entry that has a sub-menu current and that
// sub-menu open beside it, as they would stand on a screen.
void embedMenu(QWidget& Window, TMenuItem& Menu, QPoint At) {
    auto* menu = new TMenuView(Menu, &Window);
    menu->setWindowFlags(Qt::Widget);
    menu->resize(menu->sizeHint());
    menu->move(At);
    QAction* opened = nullptr;
    for (QAction* action : menu->actions())
        if (const TMenuItem* item = menu->ItemOf(action); item && item->Count() > 0)
            opened = action;
    auto* sub = opened ? new TMenuView(*menu->ItemOf(opened), &Window) : nullptr;
    GalleryEmbedSubMenu(*menu, opened, sub, Window);
}

// The main window with the drop-down of its view menu open and the view entry's bars beside it,
// embedded where they would drop down.
std::unique_ptr<QWidget> galleryViewerMenu() {
    auto window = galleryViewerMain(0);
    TToolButton* button = window->MainMenuToolBar->Buttons(2);
    TMenuItem* view = window->MainMenu1->Items()->Items(2);
    window->SetActions();
    embedMenu(*window, *view, button->mapTo(window.get(), QPoint(0, button->height())));
    return window;
}

// The main window with what a service sent: lines of several kinds in "Dienst" (page 0), or the
// properties page filled (page 2).
std::unique_ptr<QWidget> galleryViewerLines(int Tab) {
    auto window = galleryViewerMain(Tab);
    const double day = EncodeDate(2024, 3, 2);
    const std::pair<TProtocolType, const char*> lines[] = {
        {ptSocket, "Viewer angemeldet (127.0.0.1:41822)"},
        {ptInfo, "Welcome to Korvanta Client ;-"},
        {ptInfo, "Import von Befunden gestartet..."},
        {ptWarning, "Keine Verbindung zum Korvanta-Server (10.0.0.5:8091)"},
        {ptError, "Der Befund 4711 konnte nicht in die Praxis-EDV übernommen werden!"},
        {ptException, "TKorvantaInterface.OnResponse... Zugriffsverletzung"},
        {ptFirewall, "Verbindung von 10.0.0.99 abgewiesen"},
        {ptInfo, "Versand von 3 Dokumenten beendet"},
    };
    int second = 0;
    for (const auto& [type, text] : lines) {
        auto entry = std::make_unique<TProtocolClass>();
        entry->ID = 1;
        entry->ProtocolType = type;
        entry->TimeStamp = day + (14 * 3600 + 3 * 60 + 7 + 13 * second++) / 86400.0;
        entry->Text = QString::fromUtf8(text);
        window->AddProtocolEntry(std::move(entry));
    }
    // Active before the service's answer fills the page: the focused edit selects its text when it
    // gains the focus, which a later answer replaces, so the picture does not hang on which of the
    // two came first.
    GalleryShowActive(*window);
    TTransferClientServiceProperties properties;
    properties.SetFileVersion(QStringLiteral("4.2.1"));
    properties.SetFileDateTime(day);
    properties.SetBinaryPath(QStringLiteral("/opt/korvanta/KorvantaClientService"));
    properties.SetIPConnections(QStringLiteral("127.0.0.1:8093"));
    properties.SetIPConnectionServer(QStringLiteral("10.0.0.5:8091"));
    properties.SetConnectedToServer(true);
    properties.SetRam(48 * 1024 * 1024 + 300 * 1024);
    properties.SetClasses(18734);
    window->OnGetServiceProperties(&ServiceConnector(), &properties);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return window;
}

// The taskbar menu as a click on the notification-area icon opens it, its "Dienst" entry open
// beside it, embedded where they would stand.
std::unique_ptr<QWidget> galleryViewerTray() {
    auto window = galleryViewerMain(0);
    window->SetActions();
    // Where a click on an icon at the screen's bottom right opens it, the sub-menu inside the window.
    const QSize size = TMenuView(*window->PopupMenuTaskbar->Items()).sizeHint();
    embedMenu(*window, *window->PopupMenuTaskbar->Items(),
              QPoint(window->width() - size.width() - 260, window->height() - size.height() - 90));
    return window;
}

// The options dialog on page Page, on the viewer's data tree.
std::unique_ptr<QWidget> galleryViewerOptions(int Page) {
    // The main window opens the dialog and holds the program's picture lists while it is open, so
    // it lives, hidden, as long as the dialog.
    TfrmKorvantaDorqServiceViewerMain* main = galleryViewerMain(0).release();
    main->Hide();
    ActiveOptionsItem = Page;
    auto dialog = std::make_unique<TfrmOptionenSV>();
    QObject::connect(dialog.get(), &QObject::destroyed, [main] { delete main; });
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
            {QStringLiteral("viewerlines"), [] { return galleryViewerLines(0); }},
            {QStringLiteral("viewerlines-eigenschaften"), [] { return galleryViewerLines(2); }},
            {QStringLiteral("viewertray"), galleryViewerTray},
            {QStringLiteral("vieweroptions"), [] { return galleryViewerOptions(1); }},
            {QStringLiteral("vieweroptions-dienst"), [] { return galleryViewerOptions(2); }},
            {QStringLiteral("vieweroptions-protokolle"), [] { return galleryViewerOptions(3); }},
            {QStringLiteral("vieweroptions-design"), [] { return galleryViewerOptions(4); }}};
}

} // namespace korvanta::gallery
