/*
 * Shows the help file in a window with the page tree on the left and the chosen page in a text
 * browser on the right. OpenHelpFile loads the shared help file and runs the window modally; the
 * constructor builds controls, actions and events, FirstShown restores the layout and starts a
 * timer, and the timer fills the tree and picks a page. To display a page, writePage turns it into
 * an HTML file in HTMLFolder and the browser loads that file. The tree nodes hold plain pointers
 * into the shared help file, so its pages must not be removed or reloaded while the tree has
 * nodes.
 */
#include "HelpFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "HelpFileClass.h"
#include "HelpHTMLManager.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "PaintBoxImage.h"
#include "PaintBoxItems.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "drawing/GraficUtils.h"
#include "drawing/ImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace korvanta {

namespace {

// The root node carries the help file, every other node its page.
struct THelpNodeData {
    // FillTv sets one of the two pointers and leaves the other null. The null Site of the root is
    // what makes GetSelectedHelpSite answer null there, so the root shows no page.
    THelpFileClass* HelpFile = nullptr;
    THelpSite* Site = nullptr;
};

// The file name a page is written under: the last part of its SiteName, so that no help file can
// place a page outside the output folder.
QString pageFileName(const THelpSite& Site) {
    QString name = Site.SiteName().toQString();
    // The larger of the two positions is the last separator of either kind: "a/b\c.html" gives 1
    // and 3, so the name starts at 4 and is "c.html". Without a separator both are -1 and the
    // whole name stays; a name ending in a separator becomes empty.
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // These two hold no separator and pass the cut above, yet they name folders. They become
    // empty, which writePage reports as an invalid file name.
    return (name == u"." || name == u"..") ? QString() : name;
}

// True for links that leave the help file. A relative link has an empty scheme and gives false, so
// it stays with anchorClicked.
bool isExternalScheme(const QUrl& Link) {
    const QString scheme = Link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

TfrmHelp::TfrmHelp(ComponentCore* AOwner, const QString& aHTMLFolder, const QString& aCallID, bool WantModal,
                   int aMainFormColor)
    : TForm(AOwner), HTMLFolder(aHTMLFolder), CallID(aCallID), MainFormColor(aMainFormColor) {
    if (WantModal)
        setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint);
    SetName(QStringLiteral("frmHelp"));
    SetClientWidth(1053);
    SetClientHeight(470);
    Logger().WriteWithLevel(QStringLiteral("TfrmMDIHelp.FormCreate..."));

    // Defaults for opening outside links and for printing. Both members are tested before they are
    // called, so either can be replaced or emptied.
    OnOpenExternalLink = [](const QUrl& Address) { ShellExecuteFile(Address.toString()); };
    OnPrint = [this](QTextBrowser& Browser) {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            Browser.print(&printer);
    };

    // The controls come first because the popup menu and the tree events below attach to Tv. No
    // page is read here; the tree stays empty until the timer runs.
    createControls();
    createActions();
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);
    SetTvPopupMenu(Tv, PopupMenu1);
    PaintBoxItems = new TPaintBoxItems(this);
    createTreeEvents();

    TimerFillTv = new TTimer(this);
    TimerFillTv->SetName(QStringLiteral("TimerFillTv"));
    // Off until FirstShown has finished the layout. The handler switches it off again, so one
    // start fills the tree once, from the event loop and not inside the show call.
    TimerFillTv->SetEnabled(false);
    TimerFillTv->SetInterval(100);
    TimerFillTv->SetOnTimer([this](QObject*) { timerFillTvTimer(); });

    FormManager().SetDefaultFormDesign(this);
    // The handler stores the layout and ignores the bool it is passed, so it never refuses the
    // close.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmHelp::~TfrmHelp() {
    // The nodes point into the help file, which may change after the window.
    Tv->Clear();
}

// Builds the fixed top bar and, below it, a splitter with the tree pane and the browser. The final
// colours, font and pane widths are set later by FirstShown.
void TfrmHelp::createControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPanel = new TPanel(this);
    TopPanel->SetName(QStringLiteral("TopPanel"));
    TopPanel->SetParent(this);
    TopPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    TopPanel->SetText(QString());
    TopPanel->SetColor(clWindow);
    TopPanel->setFixedHeight(38);
    PaintBox1 = new TPaintBox(this);
    PaintBox1->SetName(QStringLiteral("PaintBox1"));
    PaintBox1->setParent(TopPanel);
    auto* topLayout = new QVBoxLayout(TopPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(PaintBox1);
    // Fills the bar with the form colour and draws a one-pixel line in a derived shade along its
    // last row, for example row 37 at a height of 38. MainFormColor is read at each paint.
    PaintBox1->OnPaint = [this](QObject*) {
        TCanvas& canvas = *PaintBox1->Canvas();
        canvas.Brush()->SetColor(MainFormColor);
        canvas.FillRect(PaintBox1->rect());
        canvas.Pen()->SetColor(ChangeColorByPercent(MainFormColor, 10, false, true));
        const int bottom = PaintBox1->height() - 1;
        canvas.MoveTo(0, bottom);
        canvas.LineTo(PaintBox1->width(), bottom);
    };
    layout->addWidget(TopPanel);

    BasePanel = new TPanel(this);
    BasePanel->SetName(QStringLiteral("BasePanel"));
    BasePanel->SetParent(this);
    BasePanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    BasePanel->SetText(QString());
    layout->addWidget(BasePanel, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, BasePanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    auto* baseLayout = new QHBoxLayout(BasePanel);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    baseLayout->addWidget(Splitter1);

    // The panel's own colour stands for the painted tree background.
    TvPanel = new TPanel(this);
    TvPanel->SetName(QStringLiteral("TvPanel"));
    TvPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    TvPanel->SetText(QString());
    // These limits also bound the width FirstShown restores. As the splitter's panes cannot
    // collapse, the tree pane cannot be dragged away completely.
    TvPanel->setMinimumWidth(30);
    TvPanel->setMaximumWidth(600);
    Splitter1->addWidget(TvPanel);

    Tv = CreateTv(this, QStringLiteral("Tv"), TvPanel, nullptr);
    auto* tvLayout = new QVBoxLayout(TvPanel);
    // The tree sits at 10/7 with 4 pixels to the right and 2 below.
    tvLayout->setContentsMargins(10, 7, 4, 2);
    tvLayout->addWidget(Tv);
    Tv->SetBorderStyle(vcl::TBorderStyle::bsNone);
    // Every GetNodeData<THelpNodeData> call in this window relies on this type, so it is set
    // before any node is added.
    Tv->SetNodeDataType<THelpNodeData>();
    // This replaces the whole option set, while the paint options below start from the current
    // ones and change two flags.
    Tv->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect |
                            vt::TVTSelectionOption::toRightClickSelect);
    Tv->SetPaintOptions(Tv->PaintOptions()
                            .setFlag(vt::TVTPaintOption::toShowHorzGridLines, false)
                            .setFlag(vt::TVTPaintOption::toShowVertGridLines, false));
    // One column filling the tree, without a header.
    Tv->Header()->SetOptions(Tv->Header()
                                 ->Options()
                                 .setFlag(vt::TVTHeaderOption::hoVisible, false)
                                 .setFlag(vt::TVTHeaderOption::hoAutoResize));
    AddTvColumn(Tv, QStringLiteral("Themen"), 179, vcl::TAlignment::taLeftJustify, 0);
    Tv->Header()->Columns()->Items(0)->SetHint(QStringLiteral("Themen"));
    Tv->Header()->SetAutoSizeIndex(0);
    Tv->SetDefaultNodeHeight(21);
    Tv->SetHintMode(vt::TVTHintMode::hmHint);

    WebBrowser1 = new QTextBrowser(BasePanel);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // With link opening off, the browser does not load a clicked link itself but still emits
    // anchorClicked, which leaves the decision to the handler connected below.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& Link) { anchorClicked(Link); });
    Splitter1->addWidget(WebBrowser1);
    // Only the browser pane has a stretch factor, so extra window width goes to the page and not
    // to the tree.
    Splitter1->setStretchFactor(1, 1);
    // The starting widths are 185 and 868, together the client width of 1053 set in the
    // constructor.
    Splitter1->setSizes({185, 1053 - 185});
}

void TfrmHelp::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Runs the same UpdateWebBrowser as actF5. Double click, the Enter key and FillTv go through
    // this action, so a change to it affects all of them.
    actEdit = manager.CreateAction(
        this, ActionList1, QStringLiteral("Öffnen"), QStringLiteral("Hilfeseite öffnen"),
        TextToShortCut(u"Strg+E"), ImageIndexEdit, [this](QObject*) { UpdateWebBrowser(); }, nullptr,
        QStringLiteral("actEdit"), false, false);
    actPrint = manager.CreateAction(
        this, ActionList1, QStringLiteral("Drucken"), QStringLiteral("Dokuement drucken"),
        TextToShortCut(u"Strg+D"), ImageIndexPrint, [this](QObject*) { actPrintExecute(); }, nullptr,
        QStringLiteral("actPrint"), false, false);
    const TStandardActionCaptions& captions = StandardActionCaptions();
    actF5 = manager.CreateAction(
        this, ActionList1, captions.RefreshCaption, captions.RefreshCaption, TextToShortCut(u"F5"),
        ImageIndexRefresh, [this](QObject*) { UpdateWebBrowser(); }, nullptr, QStringLiteral("actF5"), false,
        false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

void TfrmHelp::createTreeEvents() {
    using namespace vt;
    // The defaults are installed before the handlers below are assigned, so where both set the
    // same event, the handler from this method remains.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, nullptr, [this](QObject*) { actEdit->Execute(); }, true, true, false, false, false, true, false,
        true, false, true, false, false, false, nullptr);
    const auto data = [this](PVirtualNode Node) { return Tv->GetNodeData<THelpNodeData>(Node); };
    // The root shows the file's caption, or its file name when the caption is empty. A node whose
    // data is not filled in yet has both pointers null and keeps the text it was given.
    Tv->OnGetText = [data](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const THelpNodeData* d = data(Node);
        if (Column > 0 || !d)
            return;
        if (d->HelpFile)
            CellText = !d->HelpFile->Caption().isEmpty() ? d->HelpFile->Caption().toQString()
                                                         : d->HelpFile->FileName().toQString();
        else if (d->Site)
            CellText = d->Site->DisplayString();
    };
    Tv->OnGetHint = [data](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        const THelpNodeData* d = data(Node);
        if (Column > 0 || !d)
            return;
        if (d->HelpFile)
            HintText = !d->HelpFile->Hint().isEmpty() ? d->HelpFile->Hint().toQString()
                                                      : d->HelpFile->FileName().toQString();
        else if (d->Site)
            HintText = d->Site->Description().toQString();
    };
    Tv->OnBeforeItemErase = [data](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                   TColor& ItemColor, TItemEraseAction& EraseAction) {
        // The general row colour is worked out first; the page's DrawBackground then receives the
        // result and can replace it. Swapping the calls would let the general colour override the
        // page's own.
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        if (const THelpNodeData* d = data(Node); d && d->Site)
            d->Site->DrawBackground(ItemColor, EraseAction);
    };
    // Keeps the state in the page itself, where FillTv reads it when building the tree. The root
    // has no page, so its state is not stored; FillTv always opens it.
    Tv->OnExpanded = [data](TBaseVirtualTree*, PVirtualNode Node) {
        if (const THelpNodeData* d = data(Node); d && d->Site)
            d->Site->SetExpanded(true);
    };
    Tv->OnCollapsed = [data](TBaseVirtualTree*, PVirtualNode Node) {
        if (const THelpNodeData* d = data(Node); d && d->Site)
            d->Site->SetExpanded(false);
    };
    // All nodes compare as equal, so a sort finds no reason to leave the order of the help file.
    Tv->OnCompareNodes = [](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int& Result) {
        Result = 0;
    };
    Tv->OnDblClick = [this](QObject*) { actEdit->Execute(); };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key == QChar(13)) {
            // Clearing the key marks it as handled, so the tree does not process Enter a second
            // time.
            Key = QChar();
            actEdit->Execute();
        }
    };
}

void TfrmHelp::FirstShown() {
    // The counter lets the setup run at the first show only. Showing the window again keeps its
    // current layout, tree and page.
    if (FormShowCounter++ > 0)
        return;
    try {
        {
            TFileRegistry registry(this, true, true);
            // The fixed bounds apply only when no window position has been stored.
            if (!registry.WindowPosExist())
                SetBounds(100, 100, 900, 700);
            QVector<int> widths{Tv->Header()->Columns()->Items(0)->Width()};
            registry.LoadVirtualStringTreeEx(Tv, widths);
            const int width = registry.ReadInteger(QStringLiteral("TvPanel.Width"), 180);
            // The browser gets what the tree leaves: a stored 180 in a splitter of 900 gives 180
            // and 720. A stored width beyond the splitter would make the rest negative, so it is
            // raised to 1.
            Splitter1->setSizes({width, std::max(Splitter1->width() - width, 1)});
        }
        SetTvFont(Tv, QStringLiteral("MS Sans Serif"), 10, 21);
        Tv->Font()->SetColor(clWhite);
        // Both panels and the tree take the same colour, so the margin around the tree does not
        // stand out. buildButtonBar reads TopPanel's colour and therefore has to follow.
        TvPanel->SetColor(MainFormColor);
        TopPanel->SetColor(MainFormColor);
        Tv->SetColor(MainFormColor);
        TVTColors colors = Tv->Colors();
        // Changed in a copy, which takes effect only when it is handed back with SetColors.
        colors.FocusedSelectionColor = ChangeColorByPercent(MainFormColor, 30, false, true);
        Tv->SetColors(colors);
        Tv->SetDefaultNodeHeight(21);
        buildButtonBar();
        // Comes after the styling, so the tree is filled with its final font and row height. An
        // exception earlier in the block skips this start.
        TimerFillTv->SetEnabled(true);
        UpdateCaption();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("FormShow... ") + ExceptionMessage(e));
    }
}

// Expects TopPanel to have its final colour, because the divider shade is derived from it. The
// height of 38 matches the fixed height given to the panel in createControls.
void TfrmHelp::buildButtonBar() {
    PaintBoxItems->Reset();
    PaintBoxItems->SetPanel(TopPanel);
    PaintBoxItems->SetFirstLeft(1);
    PaintBoxItems->SetFirstTop(1);
    PaintBoxItems->RunLeft = 1;
    PaintBoxItems->RunTop = 1;
    PaintBoxItems->SetPanelHeight(38);
    PaintBoxItems->SetButtonWidth(40);
    PaintBoxItems->SetButtonHeight(35);
    PaintBoxItems->SetButtonDistance(1);
    PaintBoxItems->SetButtonDividerDiv(3);
    PaintBoxItems->SetButtonDividerColor(ChangeColorByPercent(TopPanel->Color(), 20, false, true));
    // The print picture of the program's list where it has one, the caption below it in white.
    auto* pictures = qobject_cast<TPngImageList*>(ImageList16x16());
    // Without a PNG list or a valid index, the button gets no picture and index -1 and shows its
    // caption alone.
    const bool withPicture = pictures && ImageIndexPrint >= 0;
    TPaintBoxItem* print =
        PaintBoxItems->AddItem(withPicture ? pictures : nullptr, withPicture ? ImageIndexPrint : -1,
                               actPrint->Caption(), true, actPrint, 0, nullptr, 0);
    print->PaintBoxImage()->Font()->SetColor(clWhite);
    PaintBoxItems->AddItem(nullptr, -1, QString(), true, nullptr, 0, nullptr, 0);
}

void TfrmHelp::timerFillTvTimer() {
    // Switched off before the work, because FillTv processes messages while it waits and a running
    // timer could start a second fill inside the first.
    TimerFillTv->SetEnabled(false);
    try {
        const bool called = FillTv();
        Tv->setFocus();
        // The first page stands in for a call page only when there is none.
        PVirtualNode root = Tv->GetFirst();
        // Reads as: if no call page was opened and there is a root, take its first child. A call
        // identifier that was not found also ends here, after its error report. With no visible
        // page the child is null and the browser stays empty.
        if (PVirtualNode first = !called && root ? Tv->GetFirstChild(root) : nullptr) {
            SelectNode(Tv, first, true);
            UpdateWebBrowser();
        }
    } catch (const std::exception&) {
        // The tree stays as far as it was filled.
    }
}

// Rebuilds the tree from the shared help file and opens the page named by CallID. Returns true
// only when that page was found; otherwise the root is selected and the caller chooses a page.
bool TfrmHelp::FillTv() {
    Tv->BeginUpdate();
    Tv->Clear();
    THelpFileClass& file = HelpFile();
    PVirtualNode root = Tv->AddChild(nullptr);
    Tv->GetNodeData<THelpNodeData>(root)->HelpFile = &file;
    PVirtualNode callNode = nullptr;
    // A std::function, because the lambda has to call itself by name. It adds pages depth first,
    // each under its parent's node.
    const std::function<void(PVirtualNode, const THelpSites&)> addSites = [&](PVirtualNode Parent,
                                                                              const THelpSites& Sites) {
        for (int i = 0; i < Sites.Count(); ++i) {
            THelpSite* site = Sites.Items(i);
            // Skipping happens before the recursion, so a hidden page hides its sub-pages too, and
            // a CallID on any of them is not found.
            if (!site->Visible())
                continue;
            PVirtualNode node = Tv->AddChild(Parent);
            Tv->GetNodeData<THelpNodeData>(node)->Site = site;
            // The search does not stop at a match: if several visible pages carry the identifier,
            // the last one in depth-first order is opened.
            if (!CallID.isEmpty() && site->CallID().toQString().compare(CallID, Qt::CaseInsensitive) == 0)
                callNode = node;
            addSites(node, *site->HelpSites());
            // Done after the recursion, when the node already has the children it is to show.
            if (site->Expanded())
                Tv->SetExpanded(node, true);
        }
    };
    addSites(root, *file.HelpSites());
    Tv->SetExpanded(root, true);
    Tv->EndUpdate();

    // Reported only after EndUpdate, so the tree is complete and no longer locked when the message
    // appears. An empty CallID is a normal start and gives no error.
    if (!CallID.isEmpty() && !callNode)
        Report(ptError, QStringLiteral("Die Seite mit der ID [") + CallID +
                            QStringLiteral("] konnte nicht aufgerufen werden!"));
    if (!callNode) {
        SelectNode(Tv, root, false);
        return false;
    }
    SelectNode(Tv, callNode, true);
    Tv->update();
    WaitWithMessages(1);
    // The action shows the page of the focused node, so it depends on SelectNode having moved the
    // focus to callNode.
    actEdit->Execute();
    return true;
}

// Null when nothing is focused and also for the root; callers treat both as no page. It follows
// the focused node, not the multiple selection the tree allows.
THelpSite* TfrmHelp::GetSelectedHelpSite() const {
    PVirtualNode node = Tv->FocusedNode();
    const THelpNodeData* d = node ? Tv->GetNodeData<THelpNodeData>(node) : nullptr;
    return d ? d->Site : nullptr;
}

// Builds the page and writes it to HTMLFolder. Returns the full path, or an empty string when any
// step fails, so callers need only that one test.
QString TfrmHelp::writePage(const THelpSite& Site) {
    const QByteArray text = HelpHTMLManager().BuildHTMLSite(&Site);
    // Tested before the disk is touched: a page without text neither creates the folder nor writes
    // a file.
    if (text.isEmpty() || HTMLFolder.isEmpty())
        return {};
    if (!FolderExists(HTMLFolder)) {
        Report(ptInfo, QStringLiteral("Verzeichnis ") + HTMLFolder + QStringLiteral(" wird erstellt..."));
        CreateFolder(HTMLFolder, true);
    }
    // The outcome of creating the folder is judged by looking again, not by a result of
    // CreateFolder.
    if (!FolderExists(HTMLFolder)) {
        Report(ptError,
               QStringLiteral("Verzeichnis ") + HTMLFolder + QStringLiteral(" kann nicht erstellt werden!"));
        return {};
    }
    const QString name = pageFileName(Site);
    if (name.isEmpty()) {
        Report(ptError, QStringLiteral("Die Seite [") + Site.Caption().toQString() +
                            QStringLiteral("] hat keinen gültigen Dateinamen!"));
        return {};
    }
    const QString path = QDir(HTMLFolder).filePath(name);
    return Str2File(text, path) ? path : QString();
}

// When writing fails, the browser keeps what it has: blank after UpdateWebBrowser, the previous
// page after a clicked link.
void TfrmHelp::showPage(const THelpSite& Site) {
    const QString path = writePage(Site);
    if (!path.isEmpty())
        WebBrowser1->setSource(QUrl::fromLocalFile(path));
}

void TfrmHelp::UpdateWebBrowser() {
    // The empty address: no page, and no source to reload.
    WebBrowser1->clear();
    WebBrowser1->clearHistory();
    // With the root or nothing focused, the browser stays blank after the clearing above.
    if (const THelpSite* site = GetSelectedHelpSite())
        showPage(*site);
}

// Sorts a link in a fixed order: outside addresses go to the handler, other foreign schemes are
// dropped, links within the current page scroll, and the rest is looked up as a help page.
void TfrmHelp::anchorClicked(const QUrl& Link) {
    if (isExternalScheme(Link)) {
        if (OnOpenExternalLink)
            OnOpenExternalLink(Link);
        return;
    }
    if (!Link.isRelative() && !Link.isLocalFile())
        return;
    // A link within the page can arrive bare, as "#top" with an empty path, or already resolved
    // against the current source. Both only scroll, without writing the page again; without a
    // fragment nothing happens.
    if (Link.path().isEmpty() || Link.path() == WebBrowser1->source().path()) {
        if (Link.hasFragment())
            WebBrowser1->scrollToAnchor(Link.fragment());
        return;
    }
    // A page of the help file, by its SiteName.
    AnsiString id;
    THelpSite* site = nullptr;
    // Only the file name counts: "/any/folder/Seite2.html" is looked up as "Seite2.html", without
    // regard to case. An unknown name leaves the view unchanged. The call also fills id, which is
    // not needed here.
    if (!HelpFile().GetSiteIDAndClassOverName(AnsiString(QFileInfo(Link.path()).fileName()), id, site))
        return;
    // Shows the page without moving the tree's focus, so a later refresh or open command returns
    // to the page focused in the tree.
    showPage(*site);
    // setSource loads the document before it returns, so the anchor already exists when the
    // browser is told to scroll to it.
    if (Link.hasFragment())
        WebBrowser1->scrollToAnchor(Link.fragment());
}

void TfrmHelp::UpdateCaption() {
    SetText(QStringLiteral("Korvanta Hilfe"));
}

void TfrmHelp::UpdateView() {
    Tv->update();
    UpdateCaption();
}

void TfrmHelp::actPrintExecute() {
    // With an empty document the command does nothing, so no print dialog opens for a blank view.
    if (OnPrint && !WebBrowser1->document()->isEmpty())
        OnPrint(*WebBrowser1);
}

void TfrmHelp::actCloseExecute() {
    // When CancelTvEditing answers true, the command ends there and the window stays open.
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmHelp::popupMenu1Popup() {
    // The menu is built anew each time it opens; without clearing it first, the entries would pile
    // up.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actF5, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmHelp::formCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTreeEx(Tv);
        // Must use the same key that FirstShown reads, or the stored pane width is not found at
        // the next start.
        registry.WriteInteger(QStringLiteral("TvPanel.Width"), TvPanel->width());
    } catch (const std::exception& e) {
        // A failure to store the layout is shown as a message and goes no further, so the window
        // can still close.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

bool OpenHelpFile(ComponentCore* AOwner, const QString& aHelpFileName, const QString& aCallID) {
    // Installed before loading, because the load itself can raise warnings, such as the one for
    // unknown object kinds.
    SetHelpWarningHandler([](const QString& Text) { DialogManager().ShowWarning(Text); });
    // False means the file could not be loaded and no window was opened; true is returned only
    // after the user has closed the window.
    if (!HelpFile().LoadHelpFile(aHelpFileName))
        return false;
    TfrmHelp help(AOwner, HelpFolder + QStringLiteral("/HTML"), aCallID, true, 7679533);
    // Blocks until the window closes. The form is a local object, so its destructor clears the
    // tree on return, while the help file stays loaded.
    help.ShowModal();
    return true;
}

} // namespace korvanta
