#pragma once

#include "drawing/Bitmap.h"
#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TLabel;
class TPaintBox;
class TPanel;
class TPngImageList;
class TPopupMenu;
class TVirtualStringTree;

namespace userforms {

// One row of the symbol tree: a category (a sub-folder of the collection) or a symbol read from
// one. Categories use IsCategory, ExpandCount, FolderPath, Name and SymbolCount; symbols Name,
// FileName, Number, ImageIndex and FromImageList.
struct TSymbolNode {
    bool IsCategory = false;
    qint32 ExpandCount = 0;
    QString FolderPath;
    QString Name;
    QString FileName;
    qint32 Number = 0;
    qint32 ImageIndex = 0;
    // Read from a saved image list (".BIN"): such a symbol cannot be deleted on its own.
    bool FromImageList = false;
    qint32 SymbolCount = 0;
};

// "Symbole": the symbol collection, a folder whose sub-folders are categories of 16 x 16 pictures.
// A category's pictures are read into ImageList when it is first opened: PNG files, BMP files (cut
// or widened to 16 x 16, magenta transparent) and saved image lists of 16 x 16 pictures (".BIN",
// each picture a symbol of its own); other files are not shown. The user picks symbols, adds
// picture files to a category, deletes symbol files and makes and deletes categories.
//
// The collection is outside input: files are read up to a bounded size, a damaged one gives an
// empty picture (a BIN file nothing), and every category made or deleted and every symbol file
// deleted must lie inside Path (Library text 54 otherwise, and nothing happens). A category name
// is one path component.
//
//   TfrmSymbole picker;
//   picker.ReturnPngObject = firstPicture;
//   if (picker.ShowModal() == mrOk)
//       for (PVirtualNode node = picker.TV->GetFirstSelected(); node; node =
//       picker.TV->GetNextSelected(node))
//           if (const TSymbolNode* symbol = picker.NodeData(node); symbol && !symbol->IsCategory)
//               take(picker.ImageList->Image(symbol->ImageIndex));
//
// Main thread, modal.
class TfrmSymbole : public TForm {
    Q_OBJECT

public:
    explicit TfrmSymbole(ComponentCore* AOwner = nullptr);
    ~TfrmSymbole() override;

    // The collection; empty when filling: SymbolsFolder, made then when missing.
    QString Path;
    // Owned by the window: 0 and 1 the closed and the open folder, then the symbols as read. It only
    // grows while the window lives, so a node's ImageIndex stays valid.
    TPngImageList* ImageList;
    // The focused symbol's picture (its file at its own size, or the list's picture) after it was
    // previewed; the opener may preset it. ReturnBitmap is the same as a bitmap.
    QImage ReturnPngObject;
    TBitmap ReturnBitmap;

    // The picture dialog's folder, kept in the settings ("OpenPictureDialog1.InitialDir").
    QString OpenPictureDialogInitialDir;
    // The dialog that chooses the files New symbol adds (QFileDialog with the filter below by
    // default); true and the files when the user took some. Tests put their own in.
    std::function<bool(QWidget* Parent, const QString& InitialDir, QStringList& Files)> OnChoosePictureFiles;
    static const QString OpenPictureDialogFilter;
    // Symbol files larger than this are taken as unreadable.
    static constexpr qint64 SymbolFileMaxSize = qint64(16) << 20;

    // The categories of Path by name, each with one placeholder child until it is opened.
    void FillTv();
    void SetActions();
    // Appends the symbols of Folder as children of the category Node, numbered from 0 in listing
    // order; the count goes into its SymbolCount.
    void ReadSymbols(const QString& Folder, PVirtualNode Node);
    // The first expansion of a category reads it.
    void TVExpanded(PVirtualNode Node);
    // Preview of the focused symbol: ReturnPngObject, ReturnBitmap and the file name label.
    void UpdatePreview();
    // Null for none.
    TSymbolNode* NodeData(PVirtualNode Node) const;
    // The category Node is or belongs to; null for none.
    PVirtualNode CategoryOf(PVirtualNode Node) const;
    // One path component: not empty, not "." or "..", no "/" or "\".
    static bool IsCategoryName(const QString& Name);

    void actNewSymbolExecute();
    void actDeleteSymbolExecute();
    void actNeueKategorieExecute();
    void actDeleteKategorieExecute();
    void actTakeExecute();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    TGroupBox* BasePanel;
    TPanel* Panel1;
    TPaintBox* PaintBox1;
    TPaintBox* PaintBoxSelected;
    TLabel* LabelFileName;
    TVirtualStringTree* TV;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actNewSymbol;
    TActionEx* actDeleteSymbol;
    TActionEx* actNeueKategorie;
    TActionEx* actDeleteKategorie;
    TActionEx* actAbort;
    TActionEx* actTake;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
    // A root node for the category folder Name, with its placeholder.
    PVirtualNode addCategory(const QString& Name);
    PVirtualNode addSymbol(PVirtualNode Category, const QString& FileName, int ImageIndex,
                           bool FromImageList);
    // The symbols of a saved image list; false (nothing added) when it holds other than 16 x 16
    // pictures or cannot be read.
    bool readImageListFile(const QString& FileName, PVirtualNode Category);
    // The selected nodes in tree order, each unselected.
    std::vector<PVirtualNode> takeSelection();
    // The selected categories (or symbols) with their folders (files); one that lies outside Path
    // stays, and Library text 54 tells of it once.
    void deleteSelection(bool Categories);
};

} // namespace userforms
} // namespace korvanta
