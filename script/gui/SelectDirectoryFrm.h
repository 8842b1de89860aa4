#pragma once

#include "forms/CustomForm.h"

#include <QString>

class QFileSystemModel;
class QListView;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;

namespace korvanta {

class TActionEx;
class TActionList;
class TComboBox;
class TGroupBox;
class TPanel;
class TPopupMenu;
class TSplitter;
class TToolBar;

// The modal folder picker of scripts. Tree, list and address box are views of one file-system
// model and follow each other: a folder chosen in one shows in the others. The tree starts at "/"
// with the home folder open; the address box holds the shown path and its parents and may be typed
// into. Take returns the path in the address box, offering to create it when it does not exist.
//
// Its settings (window position, tree width, which actions show in the bottom bar) live in its own
// settings file, per computer. Main thread, modal.
class TfrmSelectDirectory : public TForm {
    Q_OBJECT

public:
    explicit TfrmSelectDirectory(ComponentCore* AOwner = nullptr);
    ~TfrmSelectDirectory() override;

    TPopupMenu* PopupMenu1;
    TGroupBox* GroupBox;
    TToolBar* ToolBar1;
    TPanel* PanelAdresse;
    TComboBox* ShellComboBox1;
    QTreeView* ShellTreeView1;
    TSplitter* Splitter1;
    QListView* ShellListView1;
    TActionList* ActionList1;
    TActionEx* actTake;
    TActionEx* actCancel;
    TActionEx* actNewFolder;
    TGroupBox* BottomBar = nullptr;
    // The start folder on entry, the chosen folder after Take.
    QString Diretory;

    // Shows Folder in tree, list and address box; false (nothing changed) when it is no folder.
    bool ShowFolder(const QString& Folder);
    // The folder the tree and list show.
    QString ShownFolder() const { return FShownFolder; }
    void UpdateActions();
    void actTakeExecute();
    void FormShow();
    void FormCloseQuery(bool& CanClose);

protected:
    void FirstShown() override { FormShow(); }

private:
    void rebuildBottomBar(bool Defaults);
    void treeFolderChosen(const QModelIndex& Index);
    void listActivated(const QModelIndex& Index);
    void addressChosen();

    QFileSystemModel* FModel;
    QSortFilterProxyModel* FFolders;
    QString FShownFolder;
    // The tree scrolls to the shown folder as its parents fill, until the user moves it.
    bool FFollowShown = false;
    QMetaObject::Connection FFocusChanged;
};

// Shows the picker with Caption as its title (also when empty) at StartFolder; the chosen folder,
// or StartFolder when the user cancels.
QString SelectDirectoryDialog(const QString& StartFolder, const QString& Caption);

} // namespace korvanta
