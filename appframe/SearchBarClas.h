#pragma once

#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace korvanta {

class ControlCore;
class TAction;
class TActionEx;
class TActionList;
class TBaseVirtualTree;
class TCustomForm;
class TCustomImageList;
class TFileRegistry;
class TPanel;
class TPopupMenu;
class TSearchOptions;
class TVirtualStringTree;

// Lets the owner replace a cell's shown text by the text to be searched.
using TOnAlternateGetText = std::function<void(TSearchOptions* Sender, TBaseVirtualTree* aTv,
                                               PVirtualNode Node, int Column, QString& CellText)>;

// One search text of the history and when it was searched last.
class TSearchItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString SearchText READ SearchText WRITE SetSearchText)
    Q_PROPERTY(double LastSearch READ LastSearch WRITE SetLastSearch)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(korvanta::AnsiString PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    AnsiString SearchText() const { return FSearchText; }
    void SetSearchText(const AnsiString& Value) { SetField(FSearchText, Value); }
    double LastSearch() const { return FLastSearch; }
    void SetLastSearch(double Value) { SetField(FLastSearch, Value); }
    int PlaceHolder1() const { return FPlaceHolder1; }
    void SetPlaceHolder1(int Value) { SetField(FPlaceHolder1, Value); }
    AnsiString PlaceHolder2() const { return FPlaceHolder2; }
    void SetPlaceHolder2(const AnsiString& Value) { SetField(FPlaceHolder2, Value); }

private:
    AnsiString FSearchText;
    double FLastSearch = 0;
    int FPlaceHolder1 = 0;
    AnsiString FPlaceHolder2;
};

// The search history, oldest first.
class TSearchItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TSearchItems(QObject* Parent = nullptr)
        : TStreamableCollection(TItemClass::Of<TSearchItem>(), Parent) {}

    TSearchItem* GetItem(int Index) const { return static_cast<TSearchItem*>(Items(Index)); }
    TSearchItem* Add(const AnsiString& aSearchText);
    // The first item whose text equals aValue without regard to case; -1 for none.
    int IndexOfValue(const QString& aValue) const;
};

// The search bar of a window's trees and its options with the history, a settings object of its
// own (".Bin"). The bar docks at the bottom of its parent: a text field with the history, up and
// down, "all columns" and close. A search walks the tree in full order from the focused cell (the
// visible columns too with AllColumns), wraps once, goes on into the trees of the other tab sheets
// of a QTabWidget with WantMultiSearch, and asks the tree's owner search where the text does not
// match. Matching is MatchesMaskUmlaut after CheckMaskMode: case-blind with the umlauts written
// out; CaseSensitive is stored and switched only.
//
//   auto* search = new TSearchOptions(this, this, true, true,
//   KorvantaClientManager().GetSearchOptionsBinFile("Ansicht"));
//   ...F3: search->OnSearchClick(this, TvMain);
//
// The controls and actions belong to the owning window; a changed object saves itself to FileName
// when it goes. Main thread only.
class TSearchOptions : public TStreamableClass {
    Q_OBJECT

public:
    enum TSearchDirection : int { dAscending, dDescending };
    Q_ENUM(TSearchDirection)
    enum TMaskMode : int { mmNoneSternchen, mmLeftSternchen, mmRightSternchen, mmLeftRightSternchen };
    Q_ENUM(TMaskMode)

private:
    Q_PROPERTY(bool AllColumns READ AllColumns WRITE SetAllColumns)
    Q_PROPERTY(bool WantSetFocus READ WantSetFocus WRITE SetWantSetFocus)
    Q_PROPERTY(TSearchDirection SearchDirection READ SearchDirection WRITE SetSearchDirection)
    Q_PROPERTY(int MaxHistoryEntries READ MaxHistoryEntries WRITE SetMaxHistoryEntries)
    Q_PROPERTY(TMaskMode MaskMode READ MaskMode WRITE SetMaskMode)
    Q_PROPERTY(int LastSearchItemIndex READ LastSearchItemIndex WRITE SetLastSearchItemIndex)
    Q_PROPERTY(bool CaseSensitive READ CaseSensitive WRITE SetCaseSensitive)
    Q_PROPERTY(korvanta::TSearchItems* SearchItems READ SearchItems)
    Q_PROPERTY(bool WantMultiSearch READ WantMultiSearch WRITE SetWantMultiSearch)
    Q_PROPERTY(bool AllowAnyControls READ AllowAnyControls WRITE SetAllowAnyControls)
    Q_CLASSINFO("korvanta.events", "OnAlternateGetText")

public:
    // With FullInitialisize the bar is built on aParent, the file loaded and the history shown;
    // IsModal adds the object's own Strg+F and F3 actions.
    TSearchOptions(TCustomForm* AOwner, ControlCore* aParent, bool IsModal, bool FullInitialisize,
                   const AnsiString& aFileName);
    // Saves a changed object to FileName.
    ~TSearchOptions() override;

    bool AllColumns() const { return FAllColumns; }
    void SetAllColumns(bool Value) { SetField(FAllColumns, Value); }
    bool WantSetFocus() const { return FWantSetFocus; }
    void SetWantSetFocus(bool Value) { SetField(FWantSetFocus, Value); }
    TSearchDirection SearchDirection() const { return FSearchDirection; }
    void SetSearchDirection(TSearchDirection Value) { SetField(FSearchDirection, Value); }
    int MaxHistoryEntries() const { return FMaxHistoryEntries; }
    void SetMaxHistoryEntries(int Value) { SetField(FMaxHistoryEntries, Value); }
    TMaskMode MaskMode() const { return FMaskMode; }
    void SetMaskMode(TMaskMode Value) { SetField(FMaskMode, Value); }
    int LastSearchItemIndex() const { return FLastSearchItemIndex; }
    void SetLastSearchItemIndex(int Value) { SetField(FLastSearchItemIndex, Value); }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { SetField(FCaseSensitive, Value); }
    TSearchItems* SearchItems() const { return FSearchItems; }
    bool WantMultiSearch() const { return FWantMultiSearch; }
    void SetWantMultiSearch(bool Value) { SetField(FWantMultiSearch, Value); }
    bool AllowAnyControls() const { return FAllowAnyControls; }
    void SetAllowAnyControls(bool Value) { SetField(FAllowAnyControls, Value); }

    // The bar at the bottom of aParent, hidden; aactF3 becomes the owner's search action.
    void CreateSearchPanel(TCustomForm* aOwner, ControlCore* aParent, TAction* aactF3);
    // Pictures, texts and hints of the bar; the check box shows AllColumns silently.
    void DesignBottomCoolBar();
    // The plain file load; then actCaseSensitive shows CaseSensitive.
    bool LoadFromFile(const QString& FileName);
    void CopySearchItemsToComboBox();
    // One search for the text field's text in aTv (or the form's edits, see AllowAnyControls).
    void OnSearchClick(TCustomForm* aForm, TVirtualStringTree* aTv);
    // The next of the form's edits, combo boxes and spin edits whose text matches, after the last hit.
    void SearchInAllControls(TCustomForm* aForm, const QString& S);
    // S with the "*" MaskMode asks for; empty and a lone "?" as they are.
    QString CheckMaskMode(const QString& S) const;
    bool ReadyOnOwnerSearch(TBaseVirtualTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                            const QString& aSearchString);
    bool TrySetFocus(QWidget* aWinControl);
    void DoSearch();
    void SetActions();
    // The "SearchOptions.*" keys; both need the bar.
    void LoadFromFileRegistry(TFileRegistry& Registry);
    void SaveToFileRegistry(TFileRegistry& Registry);

    QPointer<TCustomForm> ParentOwner;
    TActionList* ActionList = nullptr;
    TActionEx* actCaseSensitive = nullptr;
    TActionEx* actNoneSternchen = nullptr;
    TActionEx* actLeftSternchen = nullptr;
    TActionEx* actRightSternchen = nullptr;
    TActionEx* actLeftRightSternchen = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actDeleteAll = nullptr;
    TActionEx* actStrgFModal = nullptr;
    TActionEx* actF3Modal = nullptr;
    QPointer<TAction> actF3;
    QPointer<TPanel> BottomCoolBar;
    QPointer<TPanel> Panel;
    QPointer<QLabel> ComboBoxLabel;
    QPointer<QComboBox> ComboBox;
    QPointer<QToolButton> SpeedButtonUp;
    QPointer<QToolButton> SpeedButtonDown;
    QPointer<QCheckBox> chkAllColumns;
    QPointer<QToolButton> SpeedButtonClose;
    TPopupMenu* PopupMenu = nullptr;
    AnsiString FileName;
    // The control of the last hit of a search over edits.
    QPointer<QWidget> RunAnyComponent;
    TOnAlternateGetText OnAlternateGetText;
    // The pictures of the bar, its actions and menu: the application's 16-pixel list, set by the
    // program before DesignBottomCoolBar; none leaves the buttons with their texts alone.
    TCustomImageList* Images = nullptr;

protected:
    // Enter in the text field searches; the close button keeps to the panel's right edge.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createActions(bool IsModal);
    void buildPopupMenu();
    void actDeleteExecute();
    void actDeleteAllExecute();
    void showBar();
    // The history step of a search; false when the search is not to run.
    bool takeIntoHistory(const QString& Text);
    bool searchTree(TVirtualStringTree* aTv, const QString& Text);

    bool FAllColumns = true;
    bool FWantSetFocus = true;
    TSearchDirection FSearchDirection = dAscending;
    int FMaxHistoryEntries = 24;
    TMaskMode FMaskMode = mmLeftRightSternchen;
    int FLastSearchItemIndex = 0;
    bool FCaseSensitive = false;
    TSearchItems* FSearchItems;
    bool FWantMultiSearch = false;
    bool FAllowAnyControls = false;
};

} // namespace korvanta
