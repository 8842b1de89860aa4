/*
 * Shows a modal dialog in which the user picks a folder from a tree, a list or an address box. One
 * file system model feeds both views; the tree sees it through a filter that leaves only folders.
 * Choices from all three controls lead to ShowFolder, which moves the views and the address
 * together and records the shown path, so the tree's own notification does not start another
 * round. Diretory carries the start folder in and the taken path out, and must be set before the
 * form is shown. Tree width, window and bottom bar are kept between runs.
 */
#include "SelectDirectoryFrm.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "forms/FormScaling.h"
#include "interpreter/ScriptHost.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/Exception.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/ToolBar.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <cmath>

namespace korvanta {

namespace {

// A Qt item view placed, aligned and split as a control of the form.
template <class View> class TSelectDirectoryView : public View, public ControlCore {
public:
    // View stands first among the bases, so the Qt widget is already built when ControlCore
    // receives it. The viewport is announced too, since in a Qt item view it is the child widget
    // that covers the contents.
    explicit TSelectDirectoryView(ComponentCore* Owner) : View(), ControlCore(*this, Owner, true) {
        AddInternalWidget(*this->viewport());
    }
};

// The tree shows the folders of the one model, no files.
class TSelectDirectoryFolders : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Row and Parent count in the source model, not in the filtered one. The static cast relies on
    // the constructor, which gives this filter no other source than the file system model.
    bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        return model->isDir(model->index(Row, 0, Parent));
    }
};

// Folder and file pictures from the style when the desktop has no icon theme. Shared by every
// picker and never freed: a model's background reader may still ask it while the model goes.
QFileIconProvider& selectDirectoryIcons() {
    static auto* icons = new QFileIconProvider;
    return *icons;
}

// A cast across from the widget side to the control side of a TSelectDirectoryView. A widget that
// isn't a ControlCore as well raises std::bad_cast.
ControlCore& selectDirectoryControl(QWidget* View) {
    return dynamic_cast<ControlCore&>(*View);
}

} // namespace

TfrmSelectDirectory::TfrmSelectDirectory(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmSelectDirectory"));
    SetText(QStringLiteral("Verzeichnis auswählen"));
    SetClientWidth(658);
    SetClientHeight(375);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));

    GroupBox = new TGroupBox(this);
    GroupBox->SetName(QStringLiteral("GroupBox"));
    GroupBox->SetParent(this);
    GroupBox->SetText(QString());
    GroupBox->SetBounds(8, 8, 642, 318);
    // Tied to all four sides, the box grows with the form.
    GroupBox->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                       vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetParent(GroupBox);
    ToolBar1->SetAlign(vcl::TAlign::alTop);
    ToolBar1->SetButtonHeight(24);
    ToolBar1->SetHeight(28);
    PanelAdresse = new TPanel(this);
    PanelAdresse->SetName(QStringLiteral("PanelAdresse"));
    // The tool bar orders its children by where they enter it: bounds first.
    PanelAdresse->SetBounds(0, 0, 70, 24);
    PanelAdresse->SetParent(ToolBar1);
    PanelAdresse->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelAdresse->SetText(QStringLiteral("Adresse:"));
    ShellComboBox1 = new TComboBox(this);
    ShellComboBox1->SetName(QStringLiteral("ShellComboBox1"));
    ShellComboBox1->SetBounds(70, 0, 560, 24);
    ShellComboBox1->SetParent(ToolBar1);
    ShellComboBox1->SetStyle(vcl::TComboBoxStyle::csDropDown);
    ShellComboBox1->SetDropDownCount(12);

    FModel = new QFileSystemModel(this);
    // Files are included for the list's sake; the folder filter takes them out for the tree.
    FModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // The list's names can be edited, which renames the file or folder.
    FModel->setReadOnly(false);
    FModel->setIconProvider(&selectDirectoryIcons());
    // Rooted at the top of the file system, so that ShowFolder can find an index for any folder it
    // is given.
    FModel->setRootPath(QStringLiteral("/"));
    FModel->sort(0, Qt::AscendingOrder);
    FFolders = new TSelectDirectoryFolders(this);
    FFolders->setSourceModel(FModel);

    auto* tree = new TSelectDirectoryView<QTreeView>(this);
    ShellTreeView1 = tree;
    tree->SetName(QStringLiteral("ShellTreeView1"));
    tree->SetParent(GroupBox);
    tree->SetAlign(vcl::TAlign::alLeft);
    tree->SetWidth(205);
    tree->setModel(FFolders);
    tree->setHeaderHidden(true);
    // Column 0 holds the name. The rest, such as size and date, would only take up the narrow
    // tree.
    for (int column = 1; column < FModel->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetParent(GroupBox);
    // Moved to the tree's right edge before it is aligned, so that it docks behind the tree and
    // not to the left of it.
    Splitter1->SetLeft(tree->Left() + tree->Width());
    Splitter1->SetAlign(vcl::TAlign::alLeft);

    auto* list = new TSelectDirectoryView<QListView>(this);
    ShellListView1 = list;
    list->SetName(QStringLiteral("ShellListView1"));
    list->SetParent(GroupBox);
    list->SetAlign(vcl::TAlign::alClient);
    list->setModel(FModel);
    // Names are edited by the edit key or by a click on the selected entry. Double click is left
    // out, so it stays free for opening a folder.
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ScriptHost().ApplicationImageList(16));
    // Cancel first: the bottom bar puts the first of its right-end buttons rightmost, so the order
    // is "Übernehmen", "Abbrechen" as in every other dialog.
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { SetModalResult(mrCancel); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, true, -1);
    // Offered as in the desktop's own picker; creating happens through Take.
    actNewFolder = ActionManager().CreateAction(
        this, ActionList1, StandardActionCaptions().NewCaption, Gw(ApplicationLanguages(), 2659),
        TextToShortCut(u"Strg+N"), ImageIndexNew, [](QObject*) {}, nullptr, QStringLiteral("actNewFolder"),
        true, false);

    PopupMenu1->SetImages(ScriptHost().ApplicationImageList(16));
    // The menu items take their actions as arguments, so the actions have to exist by now. The
    // caption "-" makes a separator.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actNewFolder, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    SetPopupMenu(PopupMenu1);
    tree->SetPopupMenu(PopupMenu1);
    list->SetPopupMenu(PopupMenu1);

    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the former one would be lost.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { treeFolderChosen(Current); });
    // The folders on the way to the shown one arrive in the background and are sorted after:
    // the tree keeps the shown folder in view while its parents fill.
    // Once the user scrolls, opens or closes a folder in the tree, it stays where the user put it.
    const auto keepShownInView = [this] {
        // Waits until control is back in the event loop, when the view has taken in the change.
        // The flag is tested only then, so a scroll by the user in the meantime still counts. With
        // the form as context, the call lapses if the form goes first.
        QTimer::singleShot(0, this, [this] {
            if (FFollowShown)
                ShellTreeView1->scrollTo(ShellTreeView1->currentIndex());
        });
    };
    const auto userMovedTree = [this] { FFollowShown = false; };
    // actionTriggered reports slider actions such as dragging or paging; a scrollTo from the code
    // sets the value directly and doesn't raise it.
    connect(tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, userMovedTree);
    connect(tree, &QTreeView::expanded, this, userMovedTree);
    connect(tree, &QTreeView::collapsed, this, userMovedTree);
    connect(FFolders, &QAbstractItemModel::rowsInserted, this,
            [this, keepShownInView](const QModelIndex& Parent) {
                // An empty path stands for the top level. With "/home/user/docs" shown, rows
                // arriving under "/home" can push the shown folder out of view and count; rows
                // under "/usr" don't.
                const QString folder = FModel->filePath(FFolders->mapToSource(Parent));
                if (folder.isEmpty() || FShownFolder.startsWith(folder))
                    keepShownInView();
            });
    connect(FFolders, &QAbstractItemModel::layoutChanged, this, keepShownInView);
    connect(list, &QAbstractItemView::activated, this,
            [this](const QModelIndex& Index) { listActivated(Index); });
    ShellComboBox1->OnSelect = [this](QObject*) { addressChosen(); };
    ShellComboBox1->OnChange = [this](QObject*) { UpdateActions(); };
    ShellComboBox1->OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
        // Return on an existing folder opens it, and the zero marks the key as used up. With any
        // other text the key is passed on.
        if (Key == VK_RETURN && QFileInfo(ShellComboBox1->Text()).isDir()) {
            Key = 0;
            addressChosen();
        }
    };
    ToolBar1->OnResize = [this](QObject*) {
        // The address box gets what the label leaves: 640 pixels of tool bar less 70 for the label
        // give 570.
        ShellComboBox1->SetWidth(ToolBar1->ClientWidth() - PanelAdresse->ClientWidth());
    };
    // The "new folder" action depends on where the focus is. The connection is kept so that the
    // destructor can cut it early; Qt's own clean-up would come only after the controls are gone.
    FFocusChanged = connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

// The focus moves while the controls are freed, and the actions go first.
TfrmSelectDirectory::~TfrmSelectDirectory() {
    disconnect(FFocusChanged);
}

// Returns false and leaves everything as it was if the text is empty or names no existing folder.
bool TfrmSelectDirectory::ShowFolder(const QString& Folder) {
    const QFileInfo info(Folder);
    if (Folder.isEmpty() || !info.isDir())
        return false;
    // Brings the path to one form for the comparison in treeFolderChosen: "/home/user/../docs/"
    // becomes "/home/docs".
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // Recorded before the tree is touched: setCurrentIndex below calls treeFolderChosen, which
    // stops only because the path is already the shown one.
    FShownFolder = path;
    const QModelIndex source = FModel->index(path);
    ShellListView1->setRootIndex(source);
    // The two views need different indexes for the same folder: the list takes the model's own,
    // the tree the one translated by the filter.
    const QModelIndex folder = FFolders->mapFromSource(source);
    ShellTreeView1->setCurrentIndex(folder);
    ShellTreeView1->expand(folder);
    ShellTreeView1->scrollTo(folder);
    // Set last, because opening branches above raises the tree's expanded signal, whose handler
    // clears this flag.
    FFollowShown = true;

    // The address box lists the folder and its parents up to the root.
    QStringList chain;
    // "/home/docs" gives "/home/docs", "/home" and "/". The root is its own parent, and that ends
    // the loop.
    for (QString step = path;; step = QFileInfo(step).path()) {
        chain.append(step);
        if (step == QFileInfo(step).path())
            break;
    }
    ShellComboBox1->Items()->Clear();
    for (const QString& step : chain)
        ShellComboBox1->Items()->Add(step);
    ShellComboBox1->SetText(path);
    UpdateActions();
    return true;
}

// Called after each change of the address text, the shown folder or the focus, as the two actions
// depend on these. A text that starts with a colon can't be taken.
void TfrmSelectDirectory::UpdateActions() {
    actTake->SetEnabled(!ShellComboBox1->Text().startsWith(u':'));
    actNewFolder->SetEnabled(ShellListView1->hasFocus());
}

void TfrmSelectDirectory::actTakeExecute() {
    const QString path = ShellComboBox1->Text();
    if (!path.isEmpty() && !QFileInfo(path).isDir() &&
        DialogManager().JaNeinBox(Gwa(ApplicationLanguages(), 2660, {path}), vcl::TMsgDlgType::mtWarning) ==
            mrYes) {
        CreateFolder(path);
        // The disk decides whether the folder was made. If it is still missing, the message is
        // shown and the dialog stays open with the text unchanged.
        if (!QFileInfo(path).isDir()) {
            ShellManager().ShowMessage(Gwa(ApplicationLanguages(), 2625, {path}));
            return;
        }
    }
    Diretory = path;
    SetModalResult(mrOk);
}

void TfrmSelectDirectory::FormShow() {
    // Saved settings are optional: if reading them fails, the user sees the message and the dialog
    // goes on with what it has, such as the designed tree width.
    try {
        TFileRegistry registry(this, true, true, QString(), 6);
        selectDirectoryControl(ShellTreeView1)
            .SetWidth(registry.ReadInteger(QStringLiteral("ShellTreeView1.Width"), 205));
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    // An empty start folder, or one that no longer exists, falls back to the home folder.
    if (!ShowFolder(Diretory))
        ShowFolder(QDir::homePath());
    // Built only now, after the saved actions of the bar have been read.
    rebuildBottomBar(false);
}

void TfrmSelectDirectory::rebuildBottomBar(bool Defaults) {
    // The current bar goes in and the returned one takes its place, so this can run again at any
    // time. The click handler does just that when its menu asks for a rebuild, with or without the
    // defaults.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, GroupBox, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool ShowDefaults) { rebuildBottomBar(ShowDefaults); });
        },
        Defaults);
}

void TfrmSelectDirectory::treeFolderChosen(const QModelIndex& Index) {
    const QString path = FModel->filePath(FFolders->mapToSource(Index));
    // Ends the round trip from ShowFolder, and ignores an index without a path, as when the tree
    // loses its current row.
    if (!path.isEmpty() && path != FShownFolder)
        ShowFolder(path);
}

void TfrmSelectDirectory::listActivated(const QModelIndex& Index) {
    // Activating a file does nothing; only folders are opened.
    if (FModel->isDir(Index))
        ShowFolder(FModel->filePath(Index));
}

void TfrmSelectDirectory::addressChosen() {
    // The result isn't needed: a text that names no folder leaves the views where they are.
    ShowFolder(ShellComboBox1->Text());
}

// Saves the layout whenever the form is about to close, by Take or Cancel alike. The tree width is
// divided by the form's scale: 256 pixels at a scale of 1.25 are 204.8 and are stored as 205.
void TfrmSelectDirectory::FormCloseQuery(bool& CanClose) {
    try {
        TFileRegistry registry(this, true, false, QString(), 6);
        registry.SaveWindow();
        // In the designed face's pixels: the form scales the width it reads to the running font.
        registry.WriteInteger(
            QStringLiteral("ShellTreeView1.Width"),
            int(std::lround(selectDirectoryControl(ShellTreeView1).Width() / AppliedFormScale(*this).X)));
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    // A failed save is reported but doesn't hold the dialog open.
    CanClose = true;
}

// Runs the dialog and returns the taken path. On any other end the caller gets StartFolder back
// unchanged, so a cancel looks the same as taking the start folder again.
QString SelectDirectoryDialog(const QString& StartFolder, const QString& Caption) {
    QString result = StartFolder;
    TfrmSelectDirectory form;
    form.Diretory = StartFolder;
    form.SetText(Caption);
    if (form.ShowModal() == mrOk)
        result = form.Diretory;
    return result;
}

} // namespace korvanta
