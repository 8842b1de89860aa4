#pragma once

#include "PickTV.h"
#include "tree/VTTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// The document view of a form: a tree of six columns over a TDocumentItems list (name,
// description, file date, added, size, storage) that adds files by dialog or by dropping them from
// the desktop, deletes with a question, saves a copy, opens a document, shows its properties,
// edits name, description and storage in place and moves rows by dragging or by keyboard.
//
// Opening a document opens content that may come from another practice: an embedded document is
// copied under its bare name into the data tree's "Temp" folder (0700, created exclusively, never
// through a link, read-only and never executable), and nothing whose type is a program, script or
// desktop entry is opened. Types that are neither documents nor pictures are opened only after a
// question. Main thread only.
namespace korvanta {

class TCustomCollectionTypes;
class TCustomForm;
class TDocumentItem;
class TDocumentItems;
class TPopupMenu;
class TVirtualStringTree;

// The dialogs and the desktop the view asks; each can be replaced (tests, other hosts).
struct TDocumentViewDialogs {
    // The files to add; false when cancelled.
    std::function<bool(QStringList& Files)> ChooseOpenFiles;
    // Where to save a copy, Preset the document's name; false when cancelled.
    std::function<bool(const QString& Preset, QString& Chosen)> ChooseSaveFile;
    // A yes/no warning; true for yes.
    std::function<bool(const QString& Question)> Ask;
    std::function<void(const QString& Text)> Inform;
    // Opens a file with the desktop's program for its type; above 32 on success.
    std::function<int(const QString& FileName)> Open;
    // The desktop's properties dialog of the file; raises where there is none.
    std::function<void(const QString& FileName)> ShowFileProperties;
    // The view's own properties window, when the desktop has none.
    std::function<void(const QString& FileName)> ShowOwnProperties;
};

// The standard dialogs: Qt's file dialogs, the dialog manager's question, a message box,
// ShellExecuteFile, the file manager's properties and a small window of ours.
TDocumentViewDialogs DefaultDocumentViewDialogs();

class TDocumentItemsTv : public QObject {
    Q_OBJECT

public:
    // The view lives as long as the list it shows.
    explicit TDocumentItemsTv(TDocumentItems& Items);

    // Builds the tree on Parent (owned by Owner), loads its layout under SettingsName, fills it and
    // makes the storage pick form (owned by Owner) into Pick.
    TVirtualStringTree* CreateTv(TCustomForm* Owner, const QString& Name, QWidget* Parent,
                                 TPopupMenu* PopupMenu, const QString& SettingsName, TfrmPickTV*& Pick,
                                 PickTVTypes::TPickTvTyp PickType = PickTVTypes::ptvUnknown);
    void SetTvEvents();
    void FillTv();
    void SetActions();

    bool DoNewDocument();
    void DoDeleteSelectedNodes();
    void DoSaveAsNode();
    void DoShowDocument(TDocumentItem* Item);
    void ShowProperties();
    void InitialisizePickBinary(TfrmPickTV* Pick);
    // Adds the dropped files after the question; a file already listed is told and skipped.
    void DropFiles(const QStringList& Files);
    // Moves the row up or down a place; refused while the view is sorted.
    void DragUpDownNode(PVirtualNode Node, bool Up);

    TVirtualStringTree* Tv() const { return aTv; }
    TDocumentItems& Items() const { return m_Items; }
    // The document of a row; null for none.
    TDocumentItem* DocumentOf(PVirtualNode Node) const;

    TDocumentViewDialogs Dialogs;

private:
    void tvGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                   QString& CellText) const;
    void tvGetHint(PVirtualNode Node, TColumnIndex Column, QString& HintText) const;
    void tvCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result) const;
    void tvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    void tvKeyPress(QChar& Key);
    void tvDblClick();
    void tvDragDrop(const QMimeData* DataObject, QPoint Pt);
    void moveDocument(PVirtualNode Source, PVirtualNode Target);
    void addRow(TDocumentItem* Item);
    // The embedded content into the temporary folder; the copy's path, empty when refused.
    QString writeTemporaryCopy(const TDocumentItem* Item);
    // Opens the file unless its type forbids it.
    void openChecked(const QString& FileName);

    TDocumentItems& m_Items;
    QPointer<TVirtualStringTree> aTv;
    TCustomForm* m_Form = nullptr;
};

// The types into a pick form: caption and hint the name, hidden value the ID, the type's picture.
void FillTvPicker(const TCustomCollectionTypes& Types, TfrmPickTV* Picker);

} // namespace korvanta
