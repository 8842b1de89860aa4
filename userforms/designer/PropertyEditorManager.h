#pragma once

#include "designer/PropertyToolTips.h"
#include "model/ObjType.h"

#include "core/VclEnums.h"
#include "runtime/GlobalDefines.h"
#include "stream/TypeInfo.h"
#include "tree/VTTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <span>

namespace korvanta {
class ComponentCore;
class TCustomImageList;
class TfrmMDIBericht;
class TProgram;
class TUserBaseObj;
class TUserForm;
class TVirtualStringTree;
} // namespace korvanta

class QWidget;

namespace korvanta::userforms {

class TPropertyTvButton;
class TPropertyTvComboEdit;

// The kind of a group's head row; an ordinary row is prptNone.
enum TPropertyRecordParentType : unsigned char {
    prptNone,
    prptPosition,
    prptConstraints,
    prptAnchors,
    prptEdgeBorders,
    prptMenuAnimation,
    prptContenType,
    prptRoundRect,
};

// The data of one row of the property inspector: the caption, the property it writes on the control
// and on the control's holder, its editor, its value text and its help. The tree constructs and
// frees it with its node.
struct TPropertyRecord {
    QString DisplayProperty;
    QString VclProperty;
    QString HolderProperty;
    TTypeKind TypeKind = tkUnknown;
    TUntertyp Untertyp = utNone;
    QString Value;
    TPropertyHelpIndex PropertyHelpIndex = phiUnknown;
    int ImageIndex = 0;
    // The inspector shows "*****" for a non-empty value.
    bool IsPassword = false;
    QPointer<TProgram> aProgram;
    TPropertyRecordParentType ParentType = prptNone;
    // The object the value belongs to when it is not the selected control: a group's object, the
    // image list of an image-index row.
    QPointer<QObject> Obj;
    QPointer<TUserBaseObj> UserBaseObj;
    QPointer<QWidget> HelpComponent;
};
using PPropertyRecord = TPropertyRecord*;

// What a row of a control kind is: a plain row, or a group or single row the manager builds from
// the control.
enum class TPropertyRowKind : unsigned char {
    Row,
    Constraints,
    EdgeBorders,
    MenuAnimation,
    RoundRect,
    FocusControl,
    // An image-index row whose object is the image list found by the button's list name (the row
    // exists only while OnFindImageListOverName is set), of the sheet's page control, or of the
    // button's tool bar.
    ImageIndexByName,
    ImageIndexOfPageControl,
    ImageIndexOfToolBar,
};

// How a row's value text is made from the control.
enum class TPropertyRowValue : unsigned char {
    Text,    // the property as the property manager reads it
    Boolean, // "True" for exactly "1", else "False"
    Empty,
    FontName, // the name of the control's font
    Cursor,   // the display texts of the enumerations, from the property's ordinal
    Alignment,
    BorderStyle,
    EdgeStyle,
    Layout,
    CheckState,
    BandMaximize,
    GaugeKind,
    BevelCut,
    ScrollBarVisibility,
    ScrollBars,
    TabStyle,
    TabPosition,
    ToolButtonStyle,
    DrawingStyle,
    ImageType,
    PopupAlignment,
    MenuItemAutoFlag,
    Lines,          // the items of Items, one per line, no break after the last
    LinesEachEnded, // the items, each followed by a line break
    PanelCount,     // the number of the status bar's panels
    HasImageList,   // "True" when Images holds a list
};

// One row of a control kind. Texts are UTF-8; HolderProperty is the holder's name when it differs
// from VclProperty. Groups and single composite rows use Kind alone.
struct TPropertyRowSpec {
    TPropertyRowKind Kind = TPropertyRowKind::Row;
    const char* Caption = "";
    const char* VclProperty = "";
    const char* HolderProperty = nullptr;
    TPropertyHelpIndex HelpIndex = phiUnknown;
    TUntertyp Untertyp = utNone;
    TTypeKind TypeKind = tkUnknown;
    TPropertyRowValue Value = TPropertyRowValue::Text;
};

// The rows of a kind: the first AlwaysCount always, the rest with "Alles anzeigen".
struct TPropertyRowTable {
    std::span<const TPropertyRowSpec> Rows;
    int AlwaysCount = 0;
};

// The fifteen rows many kinds share, and the enabled row of timers.
enum class TStandardPropertyRow : unsigned char {
    Caption,
    WantHistories,
    Transparent,
    Font,
    Color,
    FontColor,
    AutoSize,
    Alignment,
    BorderStyle,
    EdgeInner,
    TabOrder,
    ReadOnly,
    Enabled,
    Visible,
    Cursor,
    EnabledTimer,
};

using TOnFindImageListOverName = std::function<QObject*(QObject* Control, const QString& ImageListName)>;

// Builds the rows of the property inspector into its tree and converts enumerated values between
// the control's value, the German display text and the identifier the inspector writes back. The
// value texts, tables and conversions need no display; the operations that take a tree live in the
// display library. Keeps no rows: the inspector fills its tree again whenever the selection changes.
class TPropertyEditorManager {
public:
    std::function<void(QObject* Sender)> OnButtonClick;
    std::function<void(QObject* Sender)> OnComboboxChange;
    std::function<void(QObject* Sender)> OnImageComboBoxChange;
    TOnFindImageListOverName OnFindImageListOverName;

    // Whether the head row of a group is expanded when it is inserted; the inspector keeps them in
    // its window settings.
    bool ExpandedPosition = false;
    bool ExpandedConstraints = false;
    bool ExpandedAnchors = false;
    bool ExpandedEdgeBorders = false;
    bool ExpandedMenuAnimation = false;
    bool ExpandedContentType = false;
    bool ExpandedRoundRect = false;

    void DoButtonClick(QObject* Sender) const;
    void DoComboboxChange(QObject* Sender) const;
    void DoImageComboBoxChange(QObject* Sender) const;

    // --- rows of the control kinds (no display needed) ---
    // Empty for a kind without rows.
    static TPropertyRowTable KindRows(TObjType Kind);
    static const TPropertyRowSpec& StandardRow(TStandardPropertyRow Row);
    // The value text of a plain row, read from C at this moment; no control reads as one without the
    // property (empty, a Boolean "False").
    QString RowValue(const QObject* C, const TPropertyRowSpec& Row) const;
    // "True" for exactly "1", else "False".
    static QString BooleanText(const QString& PropertyValue);
    // The value column as the inspector shows the row: passwords masked, Boolean rows left to
    // their check box, colours by their name ("clBtnFace", not "-16777201") or "$00BBGGRR".
    static QString ShownValue(const TPropertyRecord& Data);

    // --- rows into the tree (display library) ---
    PVirtualNode SetCellProperties(TVirtualStringTree* aTv, const QString& DisplayProperty,
                                   const QString& HolderProperty, const QString& VclProperty,
                                   const QString& PropertyValue, TTypeKind TypeKind, TUntertyp Untertyp,
                                   TPropertyHelpIndex PropertyHelpIndex, int ImageIndex,
                                   PVirtualNode ParentNode, QObject* aObj, TUserBaseObj* aUserBaseObj) const;
    PVirtualNode SetCellPropertiesEreignisse(TVirtualStringTree* aTv, const QString& DisplayProperty,
                                             const QString& PropertyValue, TProgram* aProgram,
                                             TTypeKind TypeKind, TUntertyp Untertyp,
                                             TPropertyHelpIndex PropertyHelpIndex, int ImageIndex) const;

    PVirtualNode SetCellCaptionProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellHistoryProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellTransparentProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellFontProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellColorProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellFontColorProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellAutoSizeProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellAlignmentProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellBorderStyleProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellEdgeInnerProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellTabOrderProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellReadOnlyProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellEnabledProperty(TVirtualStringTree* aTv, const QString& PropertyValue,
                                        TPropertyHelpIndex PropertyHelpIndex) const;
    PVirtualNode SetCellVisibleProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;
    PVirtualNode SetCellCursorProperty(TVirtualStringTree* aTv, const QString& PropertyValue) const;

    // Groups: a head row at the root level with the members' values joined by ",", the members as
    // its children, expanded when the group's flag is set. The set arguments are the control's.
    void ImplantateLeftTopWidthHeigth(TVirtualStringTree* aTv, QObject* Control) const;
    void ImplantateConstraints(TVirtualStringTree* aTv, QObject* Constraints) const;
    void ImplantateAnchors(TVirtualStringTree* aTv, QObject* Control, vcl::TAnchors Anchors) const;
    void ImplantateEdgeBorders(TVirtualStringTree* aTv, QObject* Control,
                               vcl::TEdgeBorders EdgeBorders) const;
    void ImplantateMenuAnimation(TVirtualStringTree* aTv, QObject* Control,
                                 vcl::TMenuAnimation MenuAnimation) const;
    void ImplantateContentType(TVirtualStringTree* aTv, QObject* Control, TUserBaseObj* UserBaseObj) const;
    void ImplantateRoundRect(TVirtualStringTree* aTv, QObject* aRoundRect) const;
    // A group head's value now: the members' values of Obj joined by ",", sets as the yes and no
    // words; the content type's from the holder.
    QString GroupValue(TPropertyRecordParentType Type, const QObject* Obj,
                       const TUserBaseObj* UserBaseObj) const;
    // Single rows: the label's focus control; the control's parent (none without one).
    void ImplantateFocusControl(TVirtualStringTree* aTv, QObject* aLabel) const;
    void ImplantateParent(TVirtualStringTree* aTv, QObject* aForm, QObject* Control) const;

    // The rows of each kind, "Always" first, the rest with ShowAllProperties. C is the kind's
    // on-screen control (the placeholder for the four components without a face).
    void FillaLabel(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaEdit(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaMemo(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaImage(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaScrollBoxEx(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaPanel(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaListBox(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaComboBox(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaDateTimePicker(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaSpinEdit(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaCurrency(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaCheckBox(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaButton(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaSplitter(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaPageControl(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaTabSheet(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaRadioGroup(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaGroupBox(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaStatusBar(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaToolBar(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaToolButton(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaGauge(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaTV(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaChart(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaCoolBar(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaNonVisibleImageListComponentHelper(QObject* C, TVirtualStringTree* aTv,
                                                 bool ShowAllProperties) const;
    void FillaNonVisiblePopupMenuComponentHelper(QObject* C, TVirtualStringTree* aTv,
                                                 bool ShowAllProperties) const;
    void FillaNonVisibleActionListComponentHelper(QObject* C, TVirtualStringTree* aTv,
                                                  bool ShowAllProperties) const;
    void FillaNonVisibleTimerComponentHelper(QObject* C, TVirtualStringTree* aTv,
                                             bool ShowAllProperties) const;
    void FillaWebBrowser(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    void FillaPaintBox(QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;
    // The rows of the kind's table; what each Filla member does.
    void FillRows(TObjType Kind, QObject* C, TVirtualStringTree* aTv, bool ShowAllProperties) const;

    // --- in-place editors over the value cell of a row (display library) ---
    // The editors live in the tree's cell area, owned by Owner, and carry their row
    // (PropertyCellEditors.h). They never write a value: every change and click goes to the
    // callbacks above. All return null without a node, all but the default button also without
    // row data.
    enum class TEditorKind : unsigned char { None, List, Button };
    // Which editor a row of Kind gets on focus.
    static TEditorKind EditorKindOf(TUntertyp Kind);
    // The editor of the row's kind, with the window, its form and its marked control where the
    // list is built from them; null for a kind without editor.
    QWidget* CreateTvEditor(ComponentCore* Owner, TfrmMDIBericht* Form, TVirtualStringTree* Sender,
                            PVirtualNode Node) const;
    // "..." square at the value cell's right end.
    TPropertyTvButton* CreateTvDefaultButton(ComponentCore* Owner, TVirtualStringTree* Sender,
                                             PVirtualNode Node) const;
    // A list editor exactly over the value cell, showing the value text.
    TPropertyTvComboEdit* CreateTvDefaultTvComboEdit(ComponentCore* Owner, TVirtualStringTree* Sender,
                                                     PVirtualNode Node) const;
    // The button of a kind that opens a component editor, with the kind's hint.
    TPropertyTvButton* CreateTvButton(TUntertyp Kind, ComponentCore* Owner, TVirtualStringTree* Sender,
                                      PVirtualNode Node) const;
    static QString ButtonHint(TUntertyp Kind);
    // The list editor of a kind with fixed German items; the item equal to the value text
    // (case-sensitive) is selected, else none.
    TPropertyTvComboEdit* CreateTvFixedListCombobox(TUntertyp Kind, ComponentCore* Owner,
                                                    TVirtualStringTree* Sender, PVirtualNode Node) const;
    // Empty for a kind without a fixed list.
    static QStringList FixedListItems(TUntertyp Kind);
    // "Formular", then the sorted names of the form's windowed controls that can hold others,
    // leaving out MarkObject and everything inside it.
    TPropertyTvComboEdit* CreateTvParentCombobox(ComponentCore* Owner, TfrmMDIBericht* Form,
                                                 TUserForm* Bericht, QObject* MarkObject,
                                                 TVirtualStringTree* Sender, PVirtualNode Node) const;
    // An empty item, then the sorted names of the form's windowed controls except MarkObject.
    TPropertyTvComboEdit* CreateTvFocusControlCombobox(ComponentCore* Owner, TfrmMDIBericht* Form,
                                                       TUserForm* Bericht, QObject* MarkObject,
                                                       TVirtualStringTree* Sender, PVirtualNode Node) const;
    // An empty item, the program's five lists, then the form's image lists in list order.
    TPropertyTvComboEdit* CreateTvImageListCombobox(ComponentCore* Owner, TUserForm* Bericht,
                                                    TVirtualStringTree* Sender, PVirtualNode Node) const;
    // An empty item, "Formularkontextmenü", then the form's popup menus in list order.
    TPropertyTvComboEdit* CreateTvPopupMenuCombobox(ComponentCore* Owner, TUserForm* Bericht,
                                                    TVirtualStringTree* Sender, PVirtualNode Node) const;
    // An empty item, then the named actions of the window's action lists.
    TPropertyTvComboEdit* CreateTvActionsCombobox(ComponentCore* Owner, TfrmMDIBericht* Form,
                                                  TVirtualStringTree* Sender, PVirtualNode Node) const;
    // One item per picture of the row's image list (Obj), the value's index selected (0 for a
    // value that is no number); typing is off. The row keeps the editor in HelpComponent.
    TPropertyTvComboEdit* CreateTvImageIndexCombobox(ComponentCore* Owner, TVirtualStringTree* Sender,
                                                     PVirtualNode Node) const;
    // The 21 cursor names, none selected.
    TPropertyTvComboEdit* CreateTvCursorImageCombobox(ComponentCore* Owner, TVirtualStringTree* Sender,
                                                      PVirtualNode Node) const;
    // The list editors' key handler: Enter gives the focus back to the tree.
    void OnKeyPress(QObject* Sender, QChar& Key) const;
    // The image list of a page control or tool bar of user forms; null for anything else.
    static TCustomImageList* FindImageListOverControl(QObject* aControl);

    // --- value texts of enumerations (display texts from the Library word list or fixed) ---
    // Value to display text; a value outside the enumeration gives an empty text.
    QString GetAlignmentStr(vcl::TAlignment Value) const;
    QString GetAlignStr(vcl::TAlign Value) const;
    QString GetBevelCutStr(vcl::TBevelCut Value) const;
    QString GetBorderStyleStr(vcl::TBorderStyle Value) const;
    QString GetLayoutStr(vcl::TTextLayout Value) const;
    QString GetMenuItemAutoFlagStr(vcl::TMenuItemAutoFlag Value) const;
    QString GetPopupAlignmentStr(vcl::TPopupAlignment Value) const;
    QString GetScrollBarVisibilityStr(vcl::TScrollBarVisibility Value) const;
    QString GetBandMaximizeStr(vcl::TCoolBandMaximize Value) const;
    QString GetComboboxStyleStr(vcl::TComboBoxStyle Value) const;
    QString GetDrawingStyleStr(vcl::TDrawingStyle Value) const;
    QString GetEdgeStyleStr(vcl::TEdgeStyle Value) const;
    QString GetGaugeKindStr(vcl::TGaugeKind Value) const;
    QString GetImageTypeStr(vcl::TImageType Value) const;
    QString GetScrollBarsStr(vcl::TScrollStyle Value) const;
    QString GetStateStr(vcl::TCheckBoxState Value) const;
    QString GetTabPositionStr(vcl::TTabPosition Value) const;
    QString GetTabStyleStr(vcl::TTabStyle Value) const;
    QString GetToolButtonStyleStr(vcl::TToolButtonStyle Value) const;
    QString GetCursorStr(int Value) const;

    // Position of the chosen item in a row's list editor to the identifier written back.
    QString GetAlignVclStr(int Index) const;
    QString GetAlignmentVclStr(int Index) const;
    QString GetBandMaximizeVclStr(int Index) const;
    QString GetBevelCutVclStr(int Index) const;
    QString GetBorderStyleVclStr(int Index) const;
    QString GetComboboxStyleVclStr(int Index) const;
    QString GetCursorVclStr(int Index) const;
    QString GetDrawingStyleVclStr(int Index) const;
    QString GetEdgeStyleVclStr(int Index) const;
    QString GetGaugeKindVclStr(int Index) const;
    QString GetImageTypeVclStr(int Index) const;
    QString GetLayoutVclStr(int Index) const;
    QString GetMenuItemAutoFlagVclStr(int Index) const;
    QString GetPopupAlignmentVclStr(int Index) const;
    QString GetScrollBarsVclStr(int Index) const;
    QString GetScrollBarVisibilityVclStr(int Index) const;
    QString GetStateVclStr(int Index) const;
    QString GetTabPositionVclStr(int Index) const;
    QString GetTabStyleVclStr(int Index) const;
    QString GetToolButtonStyleVclStr(int Index) const;

    // Identifier to the text the inspector shows after writing, and back.
    QString GetAlignVclToHolder(const QString& Value) const;
    QString GetAlignHolderToVcl(const QString& Value) const;
    QString GetAlignmentVclToHolder(const QString& Value) const;
    QString GetAlignmentHolderToVcl(const QString& Value) const;
    QString GetScrollBarVisibilityVclToHolder(const QString& Value) const;
    QString GetScrollBarVisibilityHolderToVcl(const QString& Value) const;
    QString GetBevelCutVclToHolder(const QString& Value) const;
    QString GetBevelCutHolderToVcl(const QString& Value) const;
    // These four give the identifier back unchanged when it is one of the kind's.
    QString GetComboboxStyleVclToHolder(const QString& Value) const;
    QString GetComboboxStyleHolderToVcl(const QString& Value) const;
    QString GetScrollBarsVclToHolder(const QString& Value) const;
    QString GetScrollBarsHolderToVcl(const QString& Value) const;
    QString GetStateVclToHolder(const QString& Value) const;
    QString GetStateHolderToVcl(const QString& Value) const;
    QString GetToolButtonStyleVclToHolder(const QString& Value) const;
    QString GetToolButtonStyleHolderToVcl(const QString& Value) const;

    // The script's alignment words: "Left", "Right", "Center"; any other word is left-justified.
    QString AlignmentToLeftCenterRight(vcl::TAlignment Alignment) const;
    vcl::TAlignment LeftCenterRightToAlignment(const QString& Alignment) const;
    // A cursor identifier ("crSizeAll") to its number; 0 for any other text.
    int GetCursorToInteger(const QString& Value) const;
};

// The one manager of the program run.
TPropertyEditorManager& PropertyEditorManager();

} // namespace korvanta::userforms
