#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TButton;
class TCheckBox;
class TColorPickPanel;
class TComboBox;
class TEdit;
class TFileEdit;
class TGroupBox;
class TLabel;
class TMySpinEdit;
class TPageControl;
class TPopupMenu;
class TRadioGroup;
class TTabSheet;
class TUserTVObj;
class TVirtualStringTree;

namespace userforms {

// "Eigenschaften von Tabelle": the settings of one grid of a user form in design mode, on four
// pages (columns, look, selection, input). Every change takes effect at once, as a key and value
// text (TUserTVObjBinding::SetTvValue): first to FOnSetTvValue (the opener's other grids), then to
// SelectTv and UserTvObj, then the grid is repainted. There is no cancel.
//
//   TfrmTVEigenschaften dialog(window);
//   dialog.SelectTv = grid;
//   dialog.UserTvObj = holder;
//   dialog.FOnSetTvValue = [](QObject* Sender, TVirtualStringTree* TvColumns, const QString& Key,
//                             const QString& Value) { ... };
//   dialog.ShowModal();
//
// Without grid or holder the dialog closes as soon as it shows. Columns are added, deleted and
// reordered only for a manual grid. Main thread, modal.
class TfrmTVEigenschaften : public TForm {
    Q_OBJECT

public:
    using TOnSetTvValue = std::function<void(QObject* Sender, TVirtualStringTree* TvColumns,
                                             const QString& PropertyName, const QString& Value)>;

    explicit TfrmTVEigenschaften(ComponentCore* AOwner = nullptr);
    ~TfrmTVEigenschaften() override;

    // Set by the opener before showing.
    TOnSetTvValue FOnSetTvValue;
    QPointer<TVirtualStringTree> SelectTv;
    QPointer<TUserTVObj> UserTvObj;
    bool ReadOnly = false;

    // The key and value to the opener, then to the dialog's grid and holder.
    void SetTvValue(const QString& PropertyName, const QString& Value);
    // The change handler of every control of the pages: its key and its value.
    void RxSpinEditBackgroundXOffsetChange(QObject* Sender);
    void FilenameEditBackgroundClick();
    void FilenameEditBackgroundExit();
    void FillControls();
    void FillTvColumns();
    void FillColumnControls();
    void SetActions();
    // The column index of a row of the column list; -1 for none.
    int ColumnOf(PVirtualNode Node) const;
    // The same for a column list given to FOnSetTvValue: the grid column of its focused row (-1 for
    // none) and of each selected row; nothing for a tree that is no such list.
    static int FocusedColumnOf(TVirtualStringTree* TvColumns);
    static QList<int> SelectedColumnsOf(TVirtualStringTree* TvColumns);
    // A drop of the focused row onto Target: its header column and column field (and the cells of
    // the rows) take Target's place.
    void DropOnNode(PVirtualNode Target);

    void actNewExecute();
    void actDeleteExecute();
    void actCloseExecute();
    void btnFontClick();
    void Button1Click();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TPageControl* PageControl1;
    TTabSheet* TabSheetSpalten;
    TTabSheet* TabSheetAnsicht;
    TTabSheet* TabSheetSelektierung;
    TTabSheet* TabSheetEingabe;
    // Spalten
    TVirtualStringTree* TvColumns;
    TCheckBox* chkHeaderVisible;
    TCheckBox* chkHeaderShowSortGlyphs;
    TCheckBox* chkWantSortColumns;
    TLabel* LabelColumnText;
    TEdit* EditColumnText;
    TLabel* LabelDatentyp;
    TComboBox* cboDatentyp;
    TRadioGroup* RadioGroupColumnAlignment;
    TRadioGroup* RadioGroupHelpComponents;
    TCheckBox* chkReadOnly;
    // Ansicht
    TRadioGroup* RadioGroupBorderStyle;
    TLabel* LabelColor;
    TColorPickPanel* ColorPickPanel1;
    TMySpinEdit* RxSpinEditDefaultNodeHeight;
    TMySpinEdit* RxSpinEditIndent;
    TMySpinEdit* RxSpinEditMargin;
    TCheckBox* chkShowHorzGridLines;
    TCheckBox* chkShowVertGridLines;
    TCheckBox* chkShowCellHint;
    TCheckBox* chkSwitchRowColor;
    TButton* btnFont;
    TButton* Button1;
    TLabel* LabelBackground;
    TFileEdit* FilenameEditBackground;
    TMySpinEdit* RxSpinEditBackgroundXOffset;
    TMySpinEdit* RxSpinEditBackgroundYOffset;
    // Selektierung
    TCheckBox* chkGridExtensions;
    TCheckBox* chkExtendedFocus;
    TCheckBox* chkFullRowSelect;
    TCheckBox* chkMultiSelect;
    TCheckBox* chkLevelSelectConstraint;
    TCheckBox* chkRightClickSelect;
    TCheckBox* chkSiblingSelectConstraint;
    TCheckBox* chkChecked;
    TCheckBox* chkDragDrop;
    TRadioGroup* RadioGroupCheckTyp;
    // Eingabe
    TCheckBox* chkEditable;
    TCheckBox* chkDirectInput;

    TActionEx* actNew;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;

private:
    void createPages();
    void createTvColumns();
    void createActions();
    // Which key each control of the pages sends.
    void bind(QWidget* Control, const char* Key);
    bool manual() const;
    void moveColumn(int From, int To);

    QHash<const QObject*, QString> FKeys;
};

} // namespace userforms
} // namespace korvanta
