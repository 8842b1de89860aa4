#pragma once

#include "CellPicker.h"
#include "CellPickerUnroll.h"
#include "ScreenManager.h"
#include "TVJobs.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <QPointer>

#include <functional>

namespace korvanta {

class TActionList;
class TCustomImageList;
class TfrmPickTV;

namespace PickTVTypes {
Q_NAMESPACE
// Normal: one item is picked. Check mode: items are checked.
enum TTvPickMode : int { tpmNormal, tpmCheckMode };
Q_ENUM_NS(TTvPickMode)
// A label the creating window may set; the form does not read it.
enum TPickTvTyp : int {
    ptvUnknown,
    ptvKassenbuchKonten,
    ptvAnreden,
    ptvTitel,
    ptvMuttersprache,
    ptvGeschlecht,
    ptvFamilienstand,
    ptvReligion,
    ptvZugehoerigkeit,
    ptvNationalitaet,
    ptvBeruf,
    ptvMobilitaet,
    ptvAnschriftenTyp,
    ptvBundesland,
    ptvPhone,
    ptvEmail,
    ptvBankverbindung,
    ptvInternet,
    ptvFTP,
    ptvDocument,
    ptvTermin
};
Q_ENUM_NS(TPickTvTyp)
} // namespace PickTVTypes
using namespace PickTVTypes;

// Whether a host cell shows the drop-down button (CanVisible) and may open the list (CanEnabled).
struct TPickTVCanVisibleAnswer {
    bool CanVisible = true;
    bool CanEnabled = true;
};
using TfrmPickTVCanVisible =
    std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickTVCanVisibleAnswer& Answer)>;
using TfrmPickTVCanDropped = std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv,
                                                PVirtualNode aNode, TColumnIndex aColumn, bool& CanDropped)>;
// Fills the list for the cell just before it opens; HasData false keeps it closed.
using TfrmPickTVGetData = std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                             TColumnIndex aColumn, bool& HasData)>;
// Sorting of the list (aTv is the list); IsReady true: Result holds.
using TOnPickTVCompareNodes =
    std::function<void(TfrmPickTV* Sender, TBaseVirtualTree* aTv, PVirtualNode Node1, PVirtualNode Node2,
                       TColumnIndex Column, int& Result, bool& IsReady)>;
// Replaces the hand-back of a pick in normal mode.
using TfrmPickTvBeforeTake =
    std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickNodeRecord* PickNodeRecord)>;
using TOnfrmPickTvOnChecked =
    std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickNodeRecord* PickNodeRecord)>;
using TOnfrmPickTvOnHint =
    std::function<void(TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aPickNode,
                       TColumnIndex aPickColumn, TPickNodeRecord* PickNodeRecord, QString& Hint)>;
using TActionLists = QList<TActionList*>;

// A drop-down list box for the cells of a tree (the host tree): a frameless, stay-on-top tool
// window with a pick list (TVPick) of TPickNodeRecord nodes. The host's focused cell shows a
// 16-pixel button where the window allows (OnCanVisible); a click on it, a double click, F2 or
// Alt+Down/Up opens the list under the cell (above it near the screen's bottom), at most 16 rows.
// Normal mode hands the pick back through the host's OnNewText: "caption|hidden value", the hidden
// value alone (ReturnOnlyHiddenValue) or the caption (the path "A.B" in tree mode). Check mode
// hands the checked captions joined by CheckedDelimiter at each check. Picking the item focused at
// opening hands nothing; 200 ms after closing it does not open again. Initialisize joins the
// host's and the form's events as hooks (CellPickerHooks.h) beside the window's own handlers;
// SetIsDead(true) leaves exactly them. Closing hides; the form lives as long as its owner.
class TfrmPickTV : public TForm, public TCellPicker {
    Q_OBJECT
    Q_PROPERTY(QObject* ParentForm READ ParentFormObject STORED false)
    Q_PROPERTY(QObject* ImageList READ ImageListObject STORED false)
    Q_PROPERTY(QObject* TV READ TVObject STORED false)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(korvanta::PickTVTypes::TTvPickMode TvPickMode READ TvPickMode WRITE SetTvPickMode)
    Q_PROPERTY(bool AutoHeight READ AutoHeight WRITE SetAutoHeight)
    Q_PROPERTY(korvanta::PickTVTypes::TPickTvTyp Typ READ Typ WRITE SetTyp)
    Q_PROPERTY(bool WantF2 READ WantF2 WRITE SetWantF2)
    Q_PROPERTY(int WantWidth READ WantWidth WRITE SetWantWidth)
    Q_PROPERTY(bool TreeMode READ TreeMode WRITE SetTreeMode)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_PROPERTY(korvanta::vcl::TAlignment PickAlignment READ PickAlignment WRITE SetPickAlignment)
    Q_PROPERTY(bool NoAutoCheck READ NoAutoCheck WRITE SetNoAutoCheck)
    Q_PROPERTY(bool AutoWidth READ AutoWidth WRITE SetAutoWidth)
    Q_PROPERTY(bool ReturnOnlyHiddenValue READ ReturnOnlyHiddenValue WRITE SetReturnOnlyHiddenValue)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint"
                " OnCanVisible OnCanDropped OnGetData OnCompareNodes OnBeforeTake OnPopupMenu"
                " OnfrmPickTvOnChecked OnfrmPickTvOnHint")

public:
    explicit TfrmPickTV(ComponentCore* Owner = nullptr);
    // The host form the picker joined, not the window the picker sits in.
    using TCellPicker::ParentForm;

    // Binds to aTv (required) and aForm (may be null: no keys then); aColumns list columns.
    void Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                      bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aTreeMode,
                      int aColumns);
    // The yes and no words.
    void InitialisizeBoolean(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                             bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aAutoHeight);
    // The installed font families, sorted.
    void InitialisizeFont(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                          bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aAutoHeight);
    // Left, centre, right (Library texts 3, 4, 5).
    void InitialisizeHori(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                          bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aAutoHeight);
    // Top, centre, bottom (Library texts 6, 4, 7).
    void InitialisizeVerti(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                           bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aAutoHeight);
    // One item per picture, captioned with its index.
    void InitialisizeImageList(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList);
    // "(keine)", then per action list a group of its named actions (the action in O), as a tree.
    void InitialisizeActionLists(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                                 bool ShowSymbole, TTvPickMode aTvPickMode, const TActionLists& ActionLists,
                                 int aWantWidth);

    PVirtualNode AddNode(const QString& S, const QString& HiddenValue);
    // With UsesCheckMode the list turns to check mode and the item gets a check box.
    PVirtualNode AddNodeEx(const QString& aCaption, const QString& aHiddenValue, int ImageIndex,
                           bool UsesCheckMode, bool Checked, const QString& aHint, const QString& aCaption2,
                           const QString& aCaption3, const QString& aCaption4, QObject* aUserClass);
    // "Caption|Hidden|Picture;..." as items; SelectedID and SelectFirstItem change nothing.
    void FillItems(const QString& aItems, const QString& SelectedID, bool UsesCheckMode,
                   bool SelectFirstItem);
    void Clear();
    // From now on only this cell shows the button and opens the list.
    void ShowButtonOnlyByThisNodeAndColumn(PVirtualNode Node, TColumnIndex aColumn);

    void DropDown() override;
    void Take();
    void Collapsed() override;
    // Check mode: the checked captions (paths in tree mode) of all levels, joined.
    QString GetCheckedString() const;
    // The captions from the top-level ancestor down to Node, joined by TreeDelimiter.
    QString ConcatNodeString(PVirtualNode Node) const;
    // Unchecks every item unless NoAutoCheck.
    void ClearCheckedNodes();
    void CheckColumns();
    void AutoFormWidth();

    TCustomImageList* ImageList() const { return m_ImageList; }
    QObject* ImageListObject() const;
    TVirtualStringTree* TVPick() const { return FTVPick; }
    TTvPickMode TvPickMode() const { return FTvPickMode; }
    void SetTvPickMode(TTvPickMode Value);
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value) { FAutoHeight = Value; }
    TPickTvTyp Typ() const { return FTyp; }
    void SetTyp(TPickTvTyp Value) { FTyp = Value; }
    bool WantF2() const { return FWantF2; }
    void SetWantF2(bool Value) { FWantF2 = Value; }
    int WantWidth() const { return FWantWidth; }
    void SetWantWidth(int Value) { FWantWidth = Value; }
    bool TreeMode() const { return FTreeMode; }
    void SetTreeMode(bool Value) { FTreeMode = Value; }
    vcl::TAlignment PickAlignment() const { return FPickAlignment; }
    void SetPickAlignment(vcl::TAlignment Value) { FPickAlignment = Value; }
    bool NoAutoCheck() const { return FNoAutoCheck; }
    void SetNoAutoCheck(bool Value) { FNoAutoCheck = Value; }
    bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool Value) { FAutoWidth = Value; }
    bool ReturnOnlyHiddenValue() const { return FReturnOnlyHiddenValue; }
    void SetReturnOnlyHiddenValue(bool Value) { FReturnOnlyHiddenValue = Value; }

    QString CheckedDelimiter = QStringLiteral(",");
    QString TreeDelimiter = QStringLiteral(".");
    // A double click on the host never opens the list.
    bool NoDblClick = false;
    // For the creating window's own use.
    int Column = 0;
    QPointer<QObject> ForeignObject;

    TfrmPickTVCanVisible OnCanVisible;
    TfrmPickTVCanDropped OnCanDropped;
    TfrmPickTVGetData OnGetData;
    TOnPickTVCompareNodes OnCompareNodes;
    TfrmPickTvBeforeTake OnBeforeTake;
    TNotifyEvent OnPopupMenu;
    TOnfrmPickTvOnChecked OnfrmPickTvOnChecked;
    TOnfrmPickTvOnHint OnfrmPickTvOnHint;

private:
    // Whether the cell may show and open the list; Keyboard starts both answers false.
    TPickTVCanVisibleAnswer canVisible(PVirtualNode Node, TColumnIndex aColumn, bool Keyboard);
    void TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex aColumn,
                          const QRect& CellRect) override;
    void TVClick() override;
    void TVDblClick() override;
    bool hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) override;
    void ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void wirePickList();
    void pickChecked(PVirtualNode Node);
    void pickClick();
    void dropDownFrom(bool Keyboard);
    void fillTexts(const QStringList& Captions);

    TVirtualStringTree* FTVPick;
    QPointer<TCustomImageList> m_ImageList;
    TTvPickMode FTvPickMode = tpmNormal;
    bool FAutoHeight = true;
    TPickTvTyp FTyp = ptvUnknown;
    bool FWantF2 = true;
    int FWantWidth = 0;
    bool FTreeMode = false;
    vcl::TAlignment FPickAlignment = vcl::TAlignment::taLeftJustify;
    bool FNoAutoCheck = false;
    bool FAutoWidth = false;
    bool FReturnOnlyHiddenValue = false;

    int FColumns = 1;
    bool FFromKeyboard = false;
    PVirtualNode OldNode = nullptr;
    QString OldCheckedString;
    PVirtualNode FOnlyNode = nullptr;
    TColumnIndex FOnlyColumn = NoColumn;
    bool FOnlyCell = false;
    TCellPickerUnroll m_Unroll;
};

} // namespace korvanta
