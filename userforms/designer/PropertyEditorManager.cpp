/*
 * Supplies the property rows for each control kind and translates property values between numbers,
 * identifiers and display texts. Constant tables describe the rows; KindRows finds a kind's table,
 * and RowValue reads a row's property from a live control and turns it into text by the row's
 * Value. The translations are thin lookups in three forms: by enumeration ordinal, by position in
 * a list editor, and by the text itself. These index spaces differ for some properties, so a table
 * must be used with its own kind of index. Input that is out of range or unknown usually gives an
 * empty string.
 */
#include "designer/PropertyEditorManager.h"

#include "core/Color.h"

#include "WordLists.h"
#include "core/Strings.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"

#include <QStringList>
#include <QVariant>

#include <array>
#include <utility>

namespace korvanta::userforms {

// The row tables live in a namespace of their own so that their short helper names meet no other
// file of a batched build.
namespace property_editor_manager {

using V = TPropertyRowValue;

// The common builder for ordinary rows. Holder is optional and therefore comes last here, while
// the structure has it right after the property.
constexpr TPropertyRowSpec Row(const char* Caption, const char* Property, TPropertyHelpIndex Help,
                               TUntertyp Editor, TTypeKind Type, TPropertyRowValue Value,
                               const char* Holder = nullptr) {
    // Filled by position, so the order must follow the members of TPropertyRowSpec. Composite and
    // ImageIndexRow depend on the same order.
    return {TPropertyRowKind::Row, Caption, Property, Holder, Help, Editor, Type, Value};
}
// Booleans carry tkEnumeration, as Delphi's type information does; it is V::Boolean that makes
// RowValue produce a True/False text.
constexpr TPropertyRowSpec Bool(const char* Caption, const char* Property, TPropertyHelpIndex Help) {
    return Row(Caption, Property, Help, utBoolean, tkEnumeration, V::Boolean);
}
// V::Text shows the number as the property manager writes it, without a lookup.
constexpr TPropertyRowSpec Int(const char* Caption, const char* Property, TPropertyHelpIndex Help) {
    return Row(Caption, Property, Help, utNone, tkInteger, V::Text);
}
// Editor and Value are given separately, but have to match: Value selects the converter in
// RowValue, and Editor the kind of in-place editor.
constexpr TPropertyRowSpec Enum(const char* Caption, const char* Property, TPropertyHelpIndex Help,
                                TUntertyp Editor, TPropertyRowValue Value) {
    return Row(Caption, Property, Help, Editor, tkEnumeration, Value);
}
// Such a row is told apart by its Kind alone. It has no property name, and V::Empty makes RowValue
// return before it would look one up.
constexpr TPropertyRowSpec Composite(TPropertyRowKind Kind) {
    return {Kind, "", "", nullptr, phiUnknown, utNone, tkUnknown, V::Empty};
}
// The three image index rows agree in caption, property and editor. Kind alone separates
// ImageIndexByName, ImageIndexOfPageControl and ImageIndexOfToolBar.
constexpr TPropertyRowSpec ImageIndexRow(TPropertyRowKind Kind) {
    return {Kind, "Bildindex", "ImageIndex", nullptr, phiImageIndex, utImageIndex, tkInteger, V::Text};
}

// The order must equal that of TStandardPropertyRow, because Std and StandardRow use the
// enumerator as the index. A row put in the middle of one and not the other would shift all later
// rows. The last entry repeats the Enabled row with a help index of its own for timers.
constexpr std::array Standard = {
    Row("Beschriftung", "Caption", phiCaption, utTextEditor, tkString, V::Text),
    Bool("Historisieren", "WantHistories", phiWantHistories),
    Bool("Transparent", "Transparent", phiTransparent),
    Row("Schrift", "Font", phiFont, utFont, tkClass, V::FontName),
    Row("Hintergrundfarbe", "Color", phiColor, utColor, tkInteger, V::Text),
    Row("Schriftfarbe", "FontColor", phiColor, utColor, tkInteger, V::Text),
    Bool("Größe automatisch anpassen", "AutoSize", phiAutoSize),
    Enum("Ausrichtung", "Alignment", phiAlignment, utAlignment, V::Alignment),
    Enum("Rahmen", "BorderStyle", phiBorderStyle, utBorderStyle, V::BorderStyle),
    Enum("Innenfläche", "EdgeInner", phiEdgeInner, utEdgeStyle, V::EdgeStyle),
    Int("Tabulatorposition", "TabOrder", phiTabOrder),
    Bool("Schreibgeschützt", "ReadOnly", phiReadOnly),
    Bool("Anwählbar", "Enabled", phiEnabled),
    Bool("Sichtbar", "Visible", phiVisible),
    Row("Cursor", "Cursor", phiCursor, utCursor, tkInteger, V::Cursor),
    Bool("Anwählbar", "Enabled", phiActiveTimer),
};

// Used for constexpr values below, so an enumerator without a row in Standard stops the build
// instead of reading past the array.
constexpr TPropertyRowSpec Std(TStandardPropertyRow Which) {
    return Standard[size_t(Which)];
}

using S = TStandardPropertyRow;
using K = TPropertyRowKind;
// Short names for the kind tables. These are copies, while StandardRow hands out the element of
// Standard itself, so rows should be compared by content and not by address.
constexpr TPropertyRowSpec sCaption = Std(S::Caption), sHistory = Std(S::WantHistories),
                           sTransparent = Std(S::Transparent), sFont = Std(S::Font), sColor = Std(S::Color),
                           sFontColor = Std(S::FontColor), sAutoSize = Std(S::AutoSize),
                           sAlignment = Std(S::Alignment), sBorderStyle = Std(S::BorderStyle),
                           sEdgeInner = Std(S::EdgeInner), sTabOrder = Std(S::TabOrder),
                           sReadOnly = Std(S::ReadOnly), sEnabled = Std(S::Enabled),
                           sVisible = Std(S::Visible), sCursor = Std(S::Cursor);
constexpr TPropertyRowSpec gConstraints = Composite(K::Constraints), gEdgeBorders = Composite(K::EdgeBorders);

// The rows with the prefix r occur in more than one kind table. A change to one reaches every
// table that lists it.
constexpr TPropertyRowSpec rMaxLength = Int("Maximale Zeichen", "MaxLength", phiMaxLength);
constexpr TPropertyRowSpec rAutoSelect = Bool("Automatisch selektieren", "AutoSelect", phiAutoSelect);
// Has the caption and help of the "Border3D" rows of Edit and StatusBar, but another property. The
// two cannot be exchanged, as the property name is what gets looked up.
constexpr TPropertyRowSpec rCtl3D = Bool("3DEffekt", "Ctl3D", phiBorder3D);
constexpr TPropertyRowSpec rWordWrap = Bool("Zeilenumbruch", "WordWrap", phiWordWrap);
constexpr TPropertyRowSpec rPicture =
    Row("Bilddatei", "FileName", phiPictureFileName, utPicture, tkString, V::Text);
constexpr TPropertyRowSpec rBindToFile = Bool("An Datei binden", "BindToFile", phiBindToFile);
constexpr TPropertyRowSpec rItemIndex = Int("Zeilenindex", "ItemIndex", phiItemIndex);
constexpr TPropertyRowSpec rSorted = Bool("Sortiert", "Sorted", phiSorted);
constexpr TPropertyRowSpec rColumns = Int("Spalten", "Columns", phiColumns);
constexpr TPropertyRowSpec rMinValue = Int("Minimalwert", "MinValue", phiMinValue);
constexpr TPropertyRowSpec rMaxValue = Int("Maximalwert", "MaxValue", phiMaxValue);
constexpr TPropertyRowSpec rEdgeOuter =
    Enum("Aussenfläche", "EdgeOuter", phiEdgeOuter, utEdgeStyle, V::EdgeStyle);
constexpr TPropertyRowSpec rBorderWidth = Int("Rahmenstärke", "BorderWidth", phiBorderWidth);
// The value cell stays empty, since V::Empty reads nothing. Tree and chart differ only in the
// editor they pass.
constexpr TPropertyRowSpec rEigenschaften(TUntertyp Editor) {
    return Row("Eigenschaften", "Eigenschaften", phiEigenschaften, Editor, tkClass, V::Empty);
}
// For rows that open an editor without standing for a property. With an empty property name,
// V::Empty is required to keep RowValue from a lookup.
constexpr TPropertyRowSpec rNoProperty(const char* Caption, TPropertyHelpIndex Help, TUntertyp Editor) {
    return Row(Caption, "", Help, Editor, tkClass, V::Empty);
}

// Each table: the rows shown always, then those of "Alles anzeigen"; the count of the first part.
struct KindTable {
    TObjType Kind;
    // A view of one of the arrays below. They have static storage, so a table handed out by
    // KindRows stays valid.
    std::span<const TPropertyRowSpec> Rows;
    // Counts from the start of Rows and must not exceed its size. For Label it is 3: caption,
    // history and transparency are always there, and the font is the first row of the second part.
    int AlwaysCount;
};

// Names such as Label and Edit are row tables here, not control classes. The order of the entries
// is the order of the rows, and the split between the two parts is kept in Kinds.
constexpr TPropertyRowSpec Label[] = {
    sCaption,
    sHistory,
    sTransparent,
    sFont,
    sColor,
    sFontColor,
    sAutoSize,
    sAlignment,
    Enum("Horizontale Ausrichtung", "Layout", phiLayout, utLayout, V::Layout),
    rWordWrap,
    Composite(K::FocusControl),
    Bool("Et-Zeichen verwenden", "ShowAccelChar", phiShowAccelChar),
    Bool("Mausanimiert", "MouseAnimated", phiMouseAnimated),
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// The password character is the one tkChar row. RowValue depends on that type to turn the
// character 0 into an empty text.
constexpr TPropertyRowSpec Edit[] = {
    Row("Text", "Text", phiText, utNone, tkString, V::Text),
    sHistory,
    sFont,
    sColor,
    sAutoSize,
    sAlignment,
    sTransparent,
    rMaxLength,
    rAutoSelect,
    Bool("3DEffekt", "Border3D", phiBorder3D),
    sBorderStyle,
    Bool("Numerisch", "OnlyNumbers", phiOnlyNumbers),
    sTabOrder,
    Row("Passwortzeichen", "PasswordChar", phiPasswordChar, utNone, tkChar, V::Text),
    sReadOnly,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Used for otRichEdit. Unlike in Edit, the text row has the text editor assigned, and the 3D row
// works on Ctl3D instead of Border3D.
constexpr TPropertyRowSpec Memo[] = {
    Row("Text", "Text", phiText, utTextEditor, tkString, V::Text),
    sHistory,
    sFont,
    sColor,
    sAlignment,
    sTransparent,
    rMaxLength,
    rCtl3D,
    sBorderStyle,
    sTabOrder,
    Enum("Scrollbalken", "ScrollBars", phiScrollBars, utScrollBars, V::ScrollBars),
    Bool("Selektion unsichtbar", "HideSelection", phiHideSelection),
    Bool("Entertaste zulassen", "WantReturns", phiWantReturns),
    Bool("Tabtaste zulassen", "WantTabs", phiWantTabs),
    rWordWrap,
    sReadOnly,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Seven of the ten rows are always shown; visibility, constraints and cursor are left for the
// second part.
constexpr TPropertyRowSpec Image[] = {rPicture,
                                      sHistory,
                                      rBindToFile,
                                      sAutoSize,
                                      Bool("Zentriert", "Centered", phiCentered),
                                      Row("Skalierung", "Scale", phiScale, utNone, tkFloat, V::Text),
                                      Enum("Scrollbalken", "ScrollBarVisibility", phiScrollBarVisibility,
                                           utScrollBarVisibility, V::ScrollBarVisibility),
                                      sVisible,
                                      gConstraints,
                                      sCursor};
constexpr TPropertyRowSpec ScrollBox[] = {rPicture,     sFont,    sColor,   sAutoSize,    rCtl3D,
                                          sBorderStyle, sEnabled, sVisible, gConstraints, sCursor};
// The frame colour is written to the holder's BorderColor: the holder has no FrameColor.
constexpr TPropertyRowSpec Panel[] = {
    sCaption,
    sHistory,
    Enum("Innenfläche", "BevelInner", phiBevelCut, utBevelCut, V::BevelCut),
    Enum("Aussenfläche", "BevelOuter", phiBevelCut, utBevelCut, V::BevelCut),
    sFont,
    sColor,
    sAutoSize,
    sAlignment,
    sBorderStyle,
    Row("Rahmenfarbe", "BorderColor", phiUnknown, utColor, tkInteger, V::Text),
    Composite(K::RoundRect),
    Bool("Transparent", "ParentBackground", phiTransparent),
    sTabOrder,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// The row is named Lines, but RowValue reads the control's Items for it. V::Lines drops the final
// line break, so the items "a" and "b" give two lines with one break between them.
constexpr TPropertyRowSpec ListBox[] = {Row("Zeilen", "Lines", phiLines, utListBoxItems, tkString, V::Lines),
                                        rItemIndex,
                                        sHistory,
                                        Bool("Erweitertes Selektieren", "ExtendedSelect", phiExtendedSelect),
                                        Bool("Mehrfach Selektieren", "MultiSelect", phiMultiSelect),
                                        rSorted,
                                        rColumns,
                                        sBorderStyle,
                                        sFont,
                                        sColor,
                                        sTabOrder,
                                        sEnabled,
                                        sVisible,
                                        gConstraints,
                                        sCursor};
// In contrast to ListBox, V::LinesEachEnded keeps the break after the last item.
constexpr TPropertyRowSpec ComboBox[] = {
    Row("Zeilen", "Lines", phiLines, utComboBoxItems, tkString, V::LinesEachEnded),
    rItemIndex,
    sHistory,
    rSorted,
    Int("Sichtbare Zeilen", "DropDownCount", phiDropDownCount),
    Int("Zeilenhöhe", "DefaultNodeHeight", phiDefaultNodeHeight),
    sAlignment,
    sFont,
    sColor,
    sBorderStyle,
    sTabOrder,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Dates are tkFloat and shown through V::Text, so RowValue passes on whatever text the property
// manager gives and formats no calendar date.
constexpr TPropertyRowSpec DateTimePicker[] = {
    Row("Datum", "Date", phiDate, utNone, tkFloat, V::Text),
    sHistory,
    Row("Kleinstes Datum", "MinDate", phiMinDate, utNone, tkFloat, V::Text),
    Row("Größtes Datum", "MaxDate", phiMaxDate, utNone, tkFloat, V::Text),
    sFont,
    sTabOrder,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// The spin edit's value is an integer on control and holder.
constexpr TPropertyRowSpec SpinEdit[] = {Int("Wert", "Value", phiValue),
                                         sHistory,
                                         Bool("Pfeiltasten", "ArrowKeys", phiArrowKeys),
                                         Bool("Tastatureingabe", "EditorEnabled", phiEditorEnabled),
                                         Int("Steigung", "Increment", phiIncrement),
                                         rMinValue,
                                         rMaxValue,
                                         sFont,
                                         sColor,
                                         sAutoSize,
                                         rMaxLength,
                                         rAutoSelect,
                                         sTabOrder,
                                         sReadOnly,
                                         sEnabled,
                                         sVisible,
                                         gConstraints,
                                         sCursor};
// The value is tkFloat here, while the spin edit's row of the same caption and property is
// tkInteger.
constexpr TPropertyRowSpec Currency[] = {
    Row("Wert", "Value", phiValue, utNone, tkFloat, V::Text),
    sHistory,
    Row("Anzeigeformat", "DisplayFormat", phiDisplayFormat, utNone, tkString, V::Text),
    Bool("Benutzerformat", "UseUserFormat", phiUseUserFormat),
    sFont,
    sColor,
    sAutoSize,
    rMaxLength,
    rAutoSelect,
    sBorderStyle,
    sTabOrder,
    sReadOnly,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Checked and State are separate rows with separate converters: Checked has a True/False text, and
// State has a third text for the grey state.
constexpr TPropertyRowSpec CheckBox[] = {sCaption,
                                         Bool("Angekreuzt", "Checked", phiChecked),
                                         sHistory,
                                         sFont,
                                         sColor,
                                         Bool("Grauzustand", "AllowGrayed", phiAllowGrayed),
                                         Bool("Enter-Taste zulassen", "ToggleByReturn", phiToggleByReturn),
                                         sAlignment,
                                         sTransparent,
                                         Enum("Status", "State", phiState, utState, V::CheckState),
                                         sTabOrder,
                                         sReadOnly,
                                         sEnabled,
                                         sVisible,
                                         gConstraints,
                                         sCursor};
// The image row's kind differs from those of TabSheet and ToolButton, so the three must not be
// swapped although they look alike.
constexpr TPropertyRowSpec Button[] = {sCaption,
                                       sHistory,
                                       ImageIndexRow(K::ImageIndexByName),
                                       Bool("Standarddesign", "DefaultDesign", phiDefaultDesign),
                                       sTabOrder,
                                       sEnabled,
                                       sVisible,
                                       gConstraints,
                                       sCursor};
constexpr TPropertyRowSpec Splitter[] = {Bool("Automatisch springen", "AutoSnap", phiAutoSnap),
                                         Int("Kleinste Größe", "MinSize", phiMinSize),
                                         Bool("Rahmen", "Beveled", phiBeveled), sVisible, sCursor};
// "Style" occurs in ToolButton too, with another enumeration. The converter comes from the row's
// Value, so equal property names do no harm.
constexpr TPropertyRowSpec PageControl[] = {
    Bool("Animierte Beschriftung", "HotTrack", phiHotTrack),
    Bool("Mehrzeilig", "MultiLine", phiMultiLine),
    Enum("Registerdesign", "Style", phiTabStyle, utTabStyle, V::TabStyle),
    Enum("Registeranordnung", "TabPosition", phiTabPosition, utTabPosition, V::TabPosition),
    Int("Registerhöhe", "TabHeight", phiTabHeight),
    Int("Registerbreite", "TabWidth", phiTabWidth),
    sFont,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Visibility goes through TabVisible instead of the standard Visible row, under the same caption.
constexpr TPropertyRowSpec TabSheet[] = {sCaption,
                                         Bool("Aufleuchtend", "Highlighted", phiHighlighted),
                                         ImageIndexRow(K::ImageIndexOfPageControl),
                                         Int("Registerposition", "PageIndex", phiPageIndex),
                                         Bool("Sichtbar", "TabVisible", phiTabVisible),
                                         sFont,
                                         sEnabled,
                                         gConstraints,
                                         sCursor};
// Has its own ItemIndex row because the caption differs from rItemIndex; property and help index
// are the same.
constexpr TPropertyRowSpec RadioGroup[] = {
    sCaption,
    Row("Optionen", "Items", phiRadioItems, utRadioItems, tkString, V::LinesEachEnded),
    sHistory,
    rColumns,
    Int("Aktive Option", "ItemIndex", phiItemIndex),
    sFont,
    sColor,
    sTabOrder,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
constexpr TPropertyRowSpec GroupBox[] = {sCaption, sHistory, sFont,        sColor, sTabOrder,
                                         sEnabled, sVisible, gConstraints, sCursor};
// The panels are an object, not a text; V::PanelCount shows how many there are.
constexpr TPropertyRowSpec StatusBar[] = {
    Row("Einfacher Test", "SimpleText", phiSimpleText, utNone, tkString, V::Text),
    Bool("Keine Bereiche", "SimplePanel", phiSimplePanel),
    Row("Bereiche", "Panels", phiStatusbarPanels, utStatusbarPanels, tkClass, V::PanelCount),
    sFont,
    sColor,
    rBorderWidth,
    Bool("3DEffekt", "Border3D", phiBorder3D),
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// The first eleven rows, up to the outer edge, are always shown. gEdgeBorders counts as one of
// them, whatever the composite row consists of.
constexpr TPropertyRowSpec ToolBar[] = {sCaption,
                                        Int("Schalterhöhe", "ButtonHeight", phiButtonHeight),
                                        Int("Schalterbreite", "ButtonWidth", phiButtonWidth),
                                        Bool("Flache Schalter", "Flat", phiFlat),
                                        Bool("Liste", "List", phiList),
                                        Bool("Text anzeigen", "ShowCaptions", phiShowCaptions),
                                        sTransparent,
                                        Bool("Mehrzeilig", "WrapAble", phiWrapAble),
                                        gEdgeBorders,
                                        sEdgeInner,
                                        rEdgeOuter,
                                        sFont,
                                        sColor,
                                        sAutoSize,
                                        rCtl3D,
                                        sEnabled,
                                        sVisible,
                                        gConstraints,
                                        sCursor};
// The image index is the eighth row and closes the part that is always shown.
constexpr TPropertyRowSpec ToolButton[] = {
    sCaption,
    Bool("Mehrfach gedrückt", "AllowAllUp", phiAllowAllUp),
    Bool("Gedrückt", "Down", phiDown),
    Bool("Gruppiert", "Grouped", phiGrouped),
    Bool("Schwebezustand", "Indeterminate", phiIndeterminate),
    Bool("Markiert", "Marked", phiMarked),
    Enum("Stil", "Style", phiToolButtonStyle, utToolButtonStyle, V::ToolButtonStyle),
    ImageIndexRow(K::ImageIndexOfToolBar),
    sAutoSize,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
// Has its own foreground and background properties, so the standard Color row is left out.
constexpr TPropertyRowSpec Gauge[] = {
    rMinValue,
    rMaxValue,
    Int("Fortschritt", "Progress", phiProgress),
    sHistory,
    Row("Vordergrundfarbe", "ForeColor", phiForeColor, utColor, tkInteger, V::Text),
    Row("Hintergrundfarbe", "BackColor", phiBackColor, utColor, tkInteger, V::Text),
    Bool("Text anzeigen", "ShowText", phiShowText),
    Enum("Art", "Kind", phiGaugeKind, utGaugeKind, V::GaugeKind),
    sFont,
    sBorderStyle,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor};
constexpr TPropertyRowSpec TV[] = {
    rEigenschaften(utTVEigenschaften), sFont, sColor, sTabOrder, sEnabled, sVisible, gConstraints, sCursor};
constexpr TPropertyRowSpec Chart[] = {rEigenschaften(utChartEigenschaften),
                                      sColor,
                                      sTabOrder,
                                      sEnabled,
                                      sVisible,
                                      gConstraints,
                                      sCursor,
                                      Bool("DragAndDrop", "WantDragAndDrop", phiWantDragAndDrop)};
// For "UsesImageList" RowValue does not read that property: V::HasImageList tests whether the
// control has an object in Images.
constexpr TPropertyRowSpec CoolBar[] = {
    Bool("Text anzeigen", "ShowText", phiShowText),
    gEdgeBorders,
    sEdgeInner,
    rEdgeOuter,
    Enum("Bereichsrahmen", "BandBorderStyle", phiBorderStyle, utBorderStyle, V::BorderStyle),
    Enum("Bereiche maximieren", "BandMaximize", phiBandMaximize, utBandMaximize, V::BandMaximize),
    Row("Symbole verwenden", "UsesImageList", phiUsesImageList, utBoolean, tkEnumeration, V::HasImageList),
    Bool("Vertikal", "Vertical", phiVertical),
    Bool("Fixierte Bereiche", "FixedOrder", phiFixedOrder),
    Bool("Fixierte Größe", "FixedSize", phiFixedSize),
    rBorderWidth,
    sFont,
    sColor,
    sAutoSize,
    sEnabled,
    sVisible,
    gConstraints,
    sCursor,
    rPicture};
// All five rows belong to the part that is always shown; the last one opens an editor and has no
// property.
constexpr TPropertyRowSpec ImageList[] = {
    Row("Mischfarbe", "BlendColor", phiBlendColor, utColor, tkInteger, V::Text),
    Row("Hintergrundfarbe", "BKColor", phiBKColor, utColor, tkInteger, V::Text),
    Enum("Zeichenstil", "DrawingStyle", phiDrawingStyle, utDrawingStyle, V::DrawingStyle),
    Enum("Bildertyp", "ImageType", phiImageType, utImageType, V::ImageType),
    rNoProperty("Symbolliste", phiBilderliste, utBilderliste)};
// The alignment row is not the standard one. It shares the property name, but has its own editor,
// help index and converter.
constexpr TPropertyRowSpec PopupMenu[] = {
    Enum("Ausrichtung", "Alignment", phiPopupAlignment, utPopupAlignment, V::PopupAlignment),
    Enum("AutoHotkeys", "AutoHotkeys", phiMenuItemAutoFlag, utMenuItemAutoFlag, V::MenuItemAutoFlag),
    Enum("Trennlinienwartung", "AutoLineReduction", phiMenuItemAutoFlag, utMenuItemAutoFlag,
         V::MenuItemAutoFlag),
    Bool("Automatisch einblenden", "AutoPopup", phiAutoPopup),
    Composite(K::MenuAnimation),
    rNoProperty("Menüpunkte", phiMenuItems, utMenuItems)};
constexpr TPropertyRowSpec ActionList[] = {rNoProperty("Aktionen", phiActions, utActions)};
// Takes the timer variant of the Enabled row, for the sake of its help index.
constexpr TPropertyRowSpec Timer[] = {Int("Intervall", "Interval", phiInterval), Std(S::EnabledTimer)};
constexpr TPropertyRowSpec WebBrowser[] = {Row("URL", "URL", phiURL, utNone, tkString, V::Text),
                                           sHistory,
                                           Bool("StatusBar", "StatusBar", phiStatusBar),
                                           Bool("MenüBar", "MenuBar", phiMenuBar),
                                           Bool("AddressBar", "AddressBar", phiAddressBar),
                                           Bool("Volle Bildschirmgrösse", "FullScreen", phiFullScreen),
                                           sTabOrder,
                                           sEnabled,
                                           sVisible,
                                           sCursor};
constexpr TPropertyRowSpec PaintBox[] = {rPicture, sHistory, rBindToFile, sVisible, gConstraints, sCursor};

// Ties each control kind to its table and to the length of the part always shown. Adding or
// removing a row in that part means changing the number here too, otherwise the border moves by
// one row. The search goes by Kind, so the order of the entries is free, but a kind listed twice
// would only ever give its first entry. A table without an entry is never found.
constexpr KindTable Kinds[] = {
    {otLabel, Label, 3},
    {otEdit, Edit, 2},
    {otRichEdit, Memo, 2},
    {otImage, Image, 7},
    {otScrollBoxEx, ScrollBox, 1},
    {otPanel, Panel, 4},
    {otListBox, ListBox, 7},
    {otCombobox, ComboBox, 7},
    {otDateTimePicker, DateTimePicker, 4},
    {otRXSpin, SpinEdit, 7},
    {otCurrency, Currency, 4},
    {otCheckBox, CheckBox, 3},
    {otButton, Button, 4},
    {otSplitter, Splitter, 3},
    {otPageControl, PageControl, 6},
    {otTabSheet, TabSheet, 5},
    {otRadioGroup, RadioGroup, 5},
    {otGroupBox, GroupBox, 2},
    {otStatusBar, StatusBar, 3},
    {otToolBar, ToolBar, 11},
    {otToolButton, ToolButton, 8},
    {otGauge, Gauge, 8},
    {otTV, TV, 1},
    {otChart, Chart, 1},
    {otCoolBar, CoolBar, 10},
    {otImageList, ImageList, 5},
    {otPopupMenu, PopupMenu, 6},
    {otActionList, ActionList, 1},
    {otTimer, Timer, 2},
    {otWebBrowser, WebBrowser, 6},
    {otPaintBox, PaintBox, 3},
};

// The display texts of an enumeration by ordinal: a Library word, or a fixed text.
struct Text {
    // Counts only while Fixed is null.
    int Word = 0;
    const char* Fixed = nullptr;
};

// Turns an ordinal into text. Ordinals come from property values cast to an enumeration, so they
// may lie outside the table; for AlignmentTexts, with three entries, 2 gives the last text and 3
// gives an empty string.
QString TextOf(std::span<const Text> Texts, int Ordinal) {
    if (Ordinal < 0 || Ordinal >= int(Texts.size()))
        return {};
    const Text& text = Texts[size_t(Ordinal)];
    return text.Fixed ? QString::fromUtf8(text.Fixed) : Gw(LibraryLanguages(), text.Word);
}

// The same lookup for tables that hold just fixed texts. Because a bad index gives an empty
// string, callers can pass a position or a negated number without testing it first.
QString Fixed(std::span<const char* const> Texts, int Ordinal) {
    return Ordinal >= 0 && Ordinal < int(Texts.size()) ? QString::fromUtf8(Texts[size_t(Ordinal)])
                                                       : QString();
}

// The identifier at a list editor's position; empty outside.
QString Identifier(std::span<const char* const> Identifiers, int Index) {
    return Fixed(Identifiers, Index);
}

// The partner of Value in pairs of (identifier, text), looked up from the side From.
QString Partner(std::span<const std::array<const char*, 2>> Pairs, const QString& Value, int From) {
    // From is the column to search and 1 - From the column to return. With AlignPairs and From 0,
    // "alTop" gives "oben verankert"; with From 1 the same pair is read backwards. The comparison
    // is exact, including case, and the first match wins.
    for (const auto& pair : Pairs)
        if (Value == QString::fromUtf8(pair[size_t(From)]))
            return QString::fromUtf8(pair[size_t(1 - From)]);
    // No partner: the caller gets an empty string, not the value it passed in.
    return {};
}

// Value itself when it is one of the identifiers, else empty.
QString Same(std::span<const char* const> Identifiers, const QString& Value) {
    // Acts as a filter for properties whose identifier is the same on both sides. Latin-1 is
    // enough, as the identifiers are plain ASCII.
    for (const char* identifier : Identifiers)
        if (Value == QLatin1String(identifier))
            return Value;
    return {};
}

// Indexed by the enumeration's ordinal, not sorted by word: ordinal 1 has word 5 and ordinal 2 has
// word 4. Putting the numbers in ascending order would swap two texts.
constexpr Text AlignmentTexts[] = {{3}, {5}, {4}};
constexpr Text AlignTexts[] = {{210}, {211}, {212}, {213}, {214}, {215}};
constexpr Text BevelCutTexts[] = {{206}, {207}, {208}, {209}};
constexpr Text BorderStyleTexts[] = {{204}, {205}};
constexpr Text LayoutTexts[] = {{6}, {4}, {7}};
constexpr Text MenuItemAutoFlagTexts[] = {{216}, {135}};
constexpr Text PopupAlignmentTexts[] = {{3}, {5}, {4}};

// In the order of the enumeration, so ordinal 1 is "Verborgen". ScrollBarVisibilityIds below has
// svAuto at 1, because it goes by list position; an index for one table must not be used with the
// other.
constexpr const char* ScrollBarVisibilityTexts[] = {"Permanent", "Verborgen", "Automatisch"};
constexpr const char* BandMaximizeTexts[] = {"keine", "Klick", "Doppelklick"};
constexpr const char* ComboboxStyleTexts[] = {"DropDown", "Simple", "DropDownList", "OwnerDrawFixed",
                                              "OwnerDrawVariable"};
constexpr const char* DrawingStyleTexts[] = {"Fokusiert", "Selektiert", "Normal", "Transparent"};
constexpr const char* EdgeStyleTexts[] = {"Flach", "Erhoben", "Vertieft"};
constexpr const char* GaugeKindTexts[] = {"Text", "Horizontal", "Vertikal", "Torte", "Zeiger"};
constexpr const char* ImageTypeTexts[] = {"Bild", "Maske"};
constexpr const char* ScrollBarsTexts[] = {"Keine", "Horizontal", "Vertikal", "Beide"};
constexpr const char* StateTexts[] = {"Nicht angekreuzt", "Angekreuzt", "Grau angekreuzt"};
constexpr const char* TabPositionTexts[] = {"Oben", "Unten", "Links", "Rechts"};
constexpr const char* TabStyleTexts[] = {"Register", "Schalter", "Flache Schalter"};
constexpr const char* ToolButtonStyleTexts[] = {"Schalter", "Ankreuzfeld", "Menü", "Trenner", "Teiler"};

// Cursor numbers 0 to -22 by their negation; -1 and -5 have no name.
constexpr const char* CursorTexts[] = {
    "Default",   "",        "Arrow",   "Cross",     "IBeam", "",          "SizeNeSw", "SizeNS",
    "SizeNwSe",  "SizeWE",  "UpArrow", "HourGlass", "Drag",  "NoDrop",    "HSplit",   "VSplit",
    "MultiDrag", "SQLWait", "No",      "AppStart",  "Help",  "HandPoint", "SizeAll"};

// The Ids tables are indexed by the position chosen in a list editor. Reordering an editor's items
// means reordering its table in the same way.
constexpr const char* AlignIds[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
constexpr const char* AlignmentIds[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* BandMaximizeIds[] = {"bmNone", "bmClick", "bmDblClick"};
constexpr const char* BevelCutIds[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
constexpr const char* BorderStyleIds[] = {"bsNone", "bsSingle"};
constexpr const char* ComboboxStyleIds[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                            "csOwnerDrawVariable"};
// In the order of the cursor editor's items, with their numbers.
constexpr std::pair<const char*, int> CursorIds[] = {
    {"crAppStart", -19},  {"crArrow", -2},    {"crCross", -3},      {"crDefault", 0},   {"crDrag", -12},
    {"crHandPoint", -21}, {"crHelp", -20},    {"crHourGlass", -11}, {"crHSplit", -14},  {"crIBeam", -4},
    {"crMultiDrag", -16}, {"crNo", -18},      {"crNoDrop", -13},    {"crSizeAll", -22}, {"crSizeNeSw", -6},
    {"crSizeNS", -7},     {"crSizeNwSe", -8}, {"crSizeWE", -9},     {"crSQLWait", -17}, {"crUpArrow", -10},
    {"crVSplit", -15}};
// Must keep the same order as DrawingStyleTexts as long as the editor lists its items in
// enumeration order; nothing in the code compares the two.
constexpr const char* DrawingStyleIds[] = {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"};
constexpr const char* EdgeStyleIds[] = {"esNone", "esRaised", "esLowered"};
constexpr const char* GaugeKindIds[] = {"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"};
constexpr const char* ImageTypeIds[] = {"itImage", "itMask"};
constexpr const char* LayoutIds[] = {"tlTop", "tlCenter", "tlBottom"};
constexpr const char* MenuItemAutoFlagIds[] = {"maAutomatic", "maManual"};
constexpr const char* PopupAlignmentIds[] = {"paLeft", "paRight", "paCenter"};
constexpr const char* ScrollBarsIds[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
// The order of the editor's items "Permanent", "Automatisch", "Verborgen", not of the enumeration.
constexpr const char* ScrollBarVisibilityIds[] = {"svAlways", "svAuto", "svHidden"};
constexpr const char* StateIds[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
constexpr const char* TabPositionIds[] = {"tpTop", "tpBottom", "tpLeft", "tpRight"};
constexpr const char* TabStyleIds[] = {"tsTabs", "tsButtons", "tsFlatButtons"};
constexpr const char* ToolButtonStyleIds[] = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator",
                                              "tbsDivider"};

// The pairs are searched by text in both directions, so each column must be free of duplicates. A
// changed German text here would no longer match values that were written with the old one.
constexpr std::array<const char*, 2> AlignPairs[] = {
    {"alNone", "nicht verankert"}, {"alTop", "oben verankert"},     {"alBottom", "unten verankert"},
    {"alLeft", "links verankert"}, {"alRight", "rechts verankert"}, {"alClient", "restlicher Bereich"}};
constexpr std::array<const char*, 2> AlignmentPairs[] = {
    {"taLeftJustify", "Linksbündig"}, {"taRightJustify", "Rechtsbündig"}, {"taCenter", "Zentriert"}};
constexpr std::array<const char*, 2> ScrollBarVisibilityPairs[] = {
    {"svAlways", "Permanent"}, {"svAuto", "Automatisch"}, {"svHidden", "Verborgen"}};
// These texts are in lower case and are matched exactly, so "Vertieft" from EdgeStyleTexts finds
// nothing here.
constexpr std::array<const char*, 2> BevelCutPairs[] = {
    {"bvNone", "keine"}, {"bvLowered", "vertieft"}, {"bvRaised", "erhöht"}, {"bvSpace", "geglättet"}};

} // namespace property_editor_manager

namespace peu = property_editor_manager;

// One manager for the whole program, created on the first call. Callers share it, and with it the
// callbacks, so setting a callback replaces the one that was there.
TPropertyEditorManager& PropertyEditorManager() {
    static TPropertyEditorManager manager;
    return manager;
}

// This and the two functions below pass an editor's event on to whoever set the callback. Without
// one the event is dropped silently, so editors may call them at any time.
void TPropertyEditorManager::DoButtonClick(QObject* Sender) const {
    if (OnButtonClick)
        OnButtonClick(Sender);
}

void TPropertyEditorManager::DoComboboxChange(QObject* Sender) const {
    if (OnComboboxChange)
        OnComboboxChange(Sender);
}

void TPropertyEditorManager::DoImageComboBoxChange(QObject* Sender) const {
    if (OnImageComboBoxChange)
        OnImageComboBoxChange(Sender);
}

// A linear search is enough for so few kinds. The result refers to the constant tables and copies
// no rows.
TPropertyRowTable TPropertyEditorManager::KindRows(TObjType Kind) {
    for (const peu::KindTable& table : peu::Kinds)
        if (table.Kind == Kind)
            return {table.Rows, table.AlwaysCount};
    // A kind without an entry gives an empty table, so a caller that walks the rows simply shows
    // none.
    return {};
}

// Gives a reference into the constant array. The index is not checked, so Row must be a real
// enumerator.
const TPropertyRowSpec& TPropertyEditorManager::StandardRow(TStandardPropertyRow Row) {
    return peu::Standard[size_t(Row)];
}

// Only the exact text "1" counts as true. An empty text, as from a control without the property,
// becomes false, and so would the word "True".
QString TPropertyEditorManager::BooleanText(const QString& PropertyValue) {
    return BoolToTrueFalse(PropertyValue == QLatin1String("1"));
}

// Decides what the value cell shows, which may differ from the stored Value. The password test
// comes first, so that no later branch can reveal a masked value.
QString TPropertyEditorManager::ShownValue(const TPropertyRecord& Data) {
    // The mask has a fixed length and does not betray how long the text is: "a" and "abcdef" both
    // show five stars. An empty password stays visibly empty.
    if (Data.IsPassword)
        return Data.Value.isEmpty() ? QString() : QStringLiteral("*****");
    // Boolean rows get no text here, although RowValue does supply a True/False text for them.
    if (Data.Untertyp == utBoolean)
        return {};
    if (Data.Untertyp == utColor) {
        bool number = false;
        // A text that is no integer, such as a colour name, falls through and is shown as it is.
        const int colour = Data.Value.toInt(&number);
        if (number)
            return ColorToString(TColor(colour));
    }
    return Data.Value;
}

// Works in two stages. The first switch handles values that are text, objects or lists and returns
// from there. The remaining kinds are enumerations: their ordinal is read once after the switch
// and the second switch picks the table. A new TPropertyRowValue needs a case in one of the two,
// or its row stays empty.
QString TPropertyEditorManager::RowValue(const QObject* C, const TPropertyRowSpec& Row) const {
    const TPropManager& props = PropManager();
    const QString name = QString::fromLatin1(Row.VclProperty);
    // No control reads as a control without the property: empty, a Boolean "False".
    if (Row.Value == TPropertyRowValue::Empty)
        return {};
    switch (Row.Value) {
    // The property manager's text is passed on as it is, except for the character 0 of a tkChar
    // row.
    case TPropertyRowValue::Text: {
        const QString text = props.GetProperty(C, name).toQString();
        // The character 0 means "none" (an edit without password character): no text, so the row
        // is not masked either.
        return Row.TypeKind == tkChar && text == QChar(0) ? QString() : text;
    }
    case TPropertyRowValue::Boolean:
        return BooleanText(props.GetProperty(C, name).toQString());
    case TPropertyRowValue::FontName:
        // Two steps: the font object is fetched from the control, then its Name is read as a
        // property of that object.
        return props.GetProperty(props.GetClass(C, name), QStringLiteral("Name")).toQString();
    case TPropertyRowValue::Lines:
    case TPropertyRowValue::LinesEachEnded: {
        // Lists keep their items as string lists or, in the user-form combo box, as a QStringList.
        if (!C)
            return {};
        QString text;
        // A control without Items gives an invalid variant. Its type is not QStringList, so the
        // second branch is tried next.
        const QVariant items = C->property("Items");
        if (items.metaType() == QMetaType::fromType<QStringList>()) {
            // Every item gets a line break, also the last, so that both list kinds start from the
            // same form. The items "a" and "b" become "a\r\nb\r\n".
            for (const QString& item : items.toStringList())
                text += item + QLatin1String("\r\n");
        } else if (const auto* strings =
                       qobject_cast<const TStrings*>(props.GetClass(C, QStringLiteral("Items")))) {
            text = strings->Text();
        } else {
            // Neither form of list is present. Returning here differs from an empty list in its
            // way, not in its text.
            return {};
        }
        // Takes off one break at most. The items "a" and "" give "a\r\n\r\n", of which "a\r\n"
        // remains, so an empty last item is not lost.
        return Row.Value == TPropertyRowValue::Lines && text.endsWith(QLatin1String("\r\n")) ? text.chopped(2)
                                                                                             : text;
    }
    case TPropertyRowValue::PanelCount: {
        // The panels' count is public, not published.
        const QObject* panels = props.GetClass(C, name);
        // A control without a panels object gives an empty text, while an object without panels
        // gives "0".
        return panels ? QString::number(panels->property("Count").toInt()) : QString();
    }
    case TPropertyRowValue::HasImageList:
        // The row's own property name is not used; having an object in Images is the answer.
        return BoolToTrueFalse(props.GetClass(C, QStringLiteral("Images")) != nullptr);
    default:
        break;
    }
    // A display text of an enumeration, from the ordinal as the property manager writes it (one
    // look-up); nothing when the control has no such property.
    bool number = false;
    // The flag separates the ordinal 0, which is a valid value, from a text that is no number;
    // toInt returns 0 for both.
    const int value = props.GetProperty(C, name).toQString().toInt(&number);
    if (!number)
        return {};
    // The casts do not check the range. That is left to the table lookups behind the converters,
    // so a border style of 9 ends as an empty text.
    switch (Row.Value) {
    case TPropertyRowValue::Cursor:
        return GetCursorStr(value);
    case TPropertyRowValue::Alignment:
        return GetAlignmentStr(vcl::TAlignment(value));
    case TPropertyRowValue::BorderStyle:
        return GetBorderStyleStr(vcl::TBorderStyle(value));
    case TPropertyRowValue::EdgeStyle:
        return GetEdgeStyleStr(vcl::TEdgeStyle(value));
    case TPropertyRowValue::Layout:
        return GetLayoutStr(vcl::TTextLayout(value));
    case TPropertyRowValue::CheckState:
        return GetStateStr(vcl::TCheckBoxState(value));
    case TPropertyRowValue::BandMaximize:
        return GetBandMaximizeStr(vcl::TCoolBandMaximize(value));
    case TPropertyRowValue::GaugeKind:
        return GetGaugeKindStr(vcl::TGaugeKind(value));
    case TPropertyRowValue::BevelCut:
        return GetBevelCutStr(vcl::TBevelCut(value));
    case TPropertyRowValue::ScrollBarVisibility:
        return GetScrollBarVisibilityStr(vcl::TScrollBarVisibility(value));
    case TPropertyRowValue::ScrollBars:
        return GetScrollBarsStr(vcl::TScrollStyle(value));
    case TPropertyRowValue::TabStyle:
        return GetTabStyleStr(vcl::TTabStyle(value));
    case TPropertyRowValue::TabPosition:
        return GetTabPositionStr(vcl::TTabPosition(value));
    case TPropertyRowValue::ToolButtonStyle:
        return GetToolButtonStyleStr(vcl::TToolButtonStyle(value));
    case TPropertyRowValue::DrawingStyle:
        return GetDrawingStyleStr(vcl::TDrawingStyle(value));
    case TPropertyRowValue::ImageType:
        return GetImageTypeStr(vcl::TImageType(value));
    case TPropertyRowValue::PopupAlignment:
        return GetPopupAlignmentStr(vcl::TPopupAlignment(value));
    case TPropertyRowValue::MenuItemAutoFlag:
        return GetMenuItemAutoFlagStr(vcl::TMenuItemAutoFlag(value));
    // Reached only by a value kind without a converter, since the kinds of the first switch have
    // returned by now.
    default:
        return {};
    }
}

// --- value to display text ---

QString TPropertyEditorManager::GetAlignmentStr(vcl::TAlignment Value) const {
    return peu::TextOf(peu::AlignmentTexts, int(Value));
}
// Uses the word table, whereas GetAlignVclToHolder uses the fixed German texts of AlignPairs. The
// two results need not agree, so this text should not be fed to GetAlignHolderToVcl.
QString TPropertyEditorManager::GetAlignStr(vcl::TAlign Value) const {
    return peu::TextOf(peu::AlignTexts, int(Value));
}
QString TPropertyEditorManager::GetBevelCutStr(vcl::TBevelCut Value) const {
    return peu::TextOf(peu::BevelCutTexts, int(Value));
}
QString TPropertyEditorManager::GetBorderStyleStr(vcl::TBorderStyle Value) const {
    return peu::TextOf(peu::BorderStyleTexts, int(Value));
}
QString TPropertyEditorManager::GetLayoutStr(vcl::TTextLayout Value) const {
    return peu::TextOf(peu::LayoutTexts, int(Value));
}
QString TPropertyEditorManager::GetMenuItemAutoFlagStr(vcl::TMenuItemAutoFlag Value) const {
    return peu::TextOf(peu::MenuItemAutoFlagTexts, int(Value));
}
QString TPropertyEditorManager::GetPopupAlignmentStr(vcl::TPopupAlignment Value) const {
    return peu::TextOf(peu::PopupAlignmentTexts, int(Value));
}
// Takes the enumeration's ordinal. For a list position, GetScrollBarVisibilityVclStr has to be
// used, as the orders differ.
QString TPropertyEditorManager::GetScrollBarVisibilityStr(vcl::TScrollBarVisibility Value) const {
    return peu::Fixed(peu::ScrollBarVisibilityTexts, int(Value));
}
QString TPropertyEditorManager::GetBandMaximizeStr(vcl::TCoolBandMaximize Value) const {
    return peu::Fixed(peu::BandMaximizeTexts, int(Value));
}
QString TPropertyEditorManager::GetComboboxStyleStr(vcl::TComboBoxStyle Value) const {
    return peu::Fixed(peu::ComboboxStyleTexts, int(Value));
}
QString TPropertyEditorManager::GetDrawingStyleStr(vcl::TDrawingStyle Value) const {
    return peu::Fixed(peu::DrawingStyleTexts, int(Value));
}
QString TPropertyEditorManager::GetEdgeStyleStr(vcl::TEdgeStyle Value) const {
    return peu::Fixed(peu::EdgeStyleTexts, int(Value));
}
QString TPropertyEditorManager::GetGaugeKindStr(vcl::TGaugeKind Value) const {
    return peu::Fixed(peu::GaugeKindTexts, int(Value));
}
QString TPropertyEditorManager::GetImageTypeStr(vcl::TImageType Value) const {
    return peu::Fixed(peu::ImageTypeTexts, int(Value));
}
QString TPropertyEditorManager::GetScrollBarsStr(vcl::TScrollStyle Value) const {
    return peu::Fixed(peu::ScrollBarsTexts, int(Value));
}
QString TPropertyEditorManager::GetStateStr(vcl::TCheckBoxState Value) const {
    return peu::Fixed(peu::StateTexts, int(Value));
}
QString TPropertyEditorManager::GetTabPositionStr(vcl::TTabPosition Value) const {
    return peu::Fixed(peu::TabPositionTexts, int(Value));
}
QString TPropertyEditorManager::GetTabStyleStr(vcl::TTabStyle Value) const {
    return peu::Fixed(peu::TabStyleTexts, int(Value));
}
QString TPropertyEditorManager::GetToolButtonStyleStr(vcl::TToolButtonStyle Value) const {
    return peu::Fixed(peu::ToolButtonStyleTexts, int(Value));
}
// Cursor numbers run downwards from 0, so the negated number is the index: -11 gives "HourGlass".
// Positive numbers have no text, nor does anything below -22. The numbers -1 and -5 lie inside the
// table but hold empty entries.
QString TPropertyEditorManager::GetCursorStr(int Value) const {
    return Value <= 0 ? peu::Fixed(peu::CursorTexts, -Value) : QString();
}

// --- list position to identifier ---

QString TPropertyEditorManager::GetAlignVclStr(int Index) const {
    // As in the functions that follow, Index is a position in the editor's list. No selection,
    // which Qt reports as -1, gives an empty identifier.
    return peu::Identifier(peu::AlignIds, Index);
}
QString TPropertyEditorManager::GetAlignmentVclStr(int Index) const {
    return peu::Identifier(peu::AlignmentIds, Index);
}
QString TPropertyEditorManager::GetBandMaximizeVclStr(int Index) const {
    return peu::Identifier(peu::BandMaximizeIds, Index);
}
QString TPropertyEditorManager::GetBevelCutVclStr(int Index) const {
    return peu::Identifier(peu::BevelCutIds, Index);
}
QString TPropertyEditorManager::GetBorderStyleVclStr(int Index) const {
    return peu::Identifier(peu::BorderStyleIds, Index);
}
QString TPropertyEditorManager::GetComboboxStyleVclStr(int Index) const {
    return peu::Identifier(peu::ComboboxStyleIds, Index);
}
// Index is a position in the alphabetical list, not a cursor number: 0 gives "crAppStart", whose
// number is -19. The range is tested here because the entries are pairs, which Identifier cannot
// take.
QString TPropertyEditorManager::GetCursorVclStr(int Index) const {
    if (Index < 0 || Index >= int(std::size(peu::CursorIds)))
        return {};
    return QString::fromLatin1(peu::CursorIds[Index].first);
}
QString TPropertyEditorManager::GetDrawingStyleVclStr(int Index) const {
    return peu::Identifier(peu::DrawingStyleIds, Index);
}
QString TPropertyEditorManager::GetEdgeStyleVclStr(int Index) const {
    return peu::Identifier(peu::EdgeStyleIds, Index);
}
QString TPropertyEditorManager::GetGaugeKindVclStr(int Index) const {
    return peu::Identifier(peu::GaugeKindIds, Index);
}
QString TPropertyEditorManager::GetImageTypeVclStr(int Index) const {
    return peu::Identifier(peu::ImageTypeIds, Index);
}
QString TPropertyEditorManager::GetLayoutVclStr(int Index) const {
    return peu::Identifier(peu::LayoutIds, Index);
}
QString TPropertyEditorManager::GetMenuItemAutoFlagVclStr(int Index) const {
    return peu::Identifier(peu::MenuItemAutoFlagIds, Index);
}
QString TPropertyEditorManager::GetPopupAlignmentVclStr(int Index) const {
    return peu::Identifier(peu::PopupAlignmentIds, Index);
}
QString TPropertyEditorManager::GetScrollBarsVclStr(int Index) const {
    return peu::Identifier(peu::ScrollBarsIds, Index);
}
// Position 1 gives "svAuto", although ordinal 1 of the enumeration is the hidden state.
QString TPropertyEditorManager::GetScrollBarVisibilityVclStr(int Index) const {
    return peu::Identifier(peu::ScrollBarVisibilityIds, Index);
}
QString TPropertyEditorManager::GetStateVclStr(int Index) const {
    return peu::Identifier(peu::StateIds, Index);
}
QString TPropertyEditorManager::GetTabPositionVclStr(int Index) const {
    return peu::Identifier(peu::TabPositionIds, Index);
}
QString TPropertyEditorManager::GetTabStyleVclStr(int Index) const {
    return peu::Identifier(peu::TabStyleIds, Index);
}
QString TPropertyEditorManager::GetToolButtonStyleVclStr(int Index) const {
    return peu::Identifier(peu::ToolButtonStyleIds, Index);
}

// --- identifier and display text ---

QString TPropertyEditorManager::GetAlignVclToHolder(const QString& Value) const {
    // The 0 searches the identifiers and returns the text; the function below passes 1 and goes
    // the other way. The pairs for alignment, scroll bar visibility and bevel follow the same
    // pattern.
    return peu::Partner(peu::AlignPairs, Value, 0);
}
QString TPropertyEditorManager::GetAlignHolderToVcl(const QString& Value) const {
    return peu::Partner(peu::AlignPairs, Value, 1);
}
QString TPropertyEditorManager::GetAlignmentVclToHolder(const QString& Value) const {
    return peu::Partner(peu::AlignmentPairs, Value, 0);
}
QString TPropertyEditorManager::GetAlignmentHolderToVcl(const QString& Value) const {
    return peu::Partner(peu::AlignmentPairs, Value, 1);
}
// Matched by text, so the differing orders of ordinals and list positions do not matter here.
QString TPropertyEditorManager::GetScrollBarVisibilityVclToHolder(const QString& Value) const {
    return peu::Partner(peu::ScrollBarVisibilityPairs, Value, 0);
}
QString TPropertyEditorManager::GetScrollBarVisibilityHolderToVcl(const QString& Value) const {
    return peu::Partner(peu::ScrollBarVisibilityPairs, Value, 1);
}
QString TPropertyEditorManager::GetBevelCutVclToHolder(const QString& Value) const {
    return peu::Partner(peu::BevelCutPairs, Value, 0);
}
QString TPropertyEditorManager::GetBevelCutHolderToVcl(const QString& Value) const {
    return peu::Partner(peu::BevelCutPairs, Value, 1);
}
// Both directions use the same check, because the holder has the identifier itself. A known
// identifier comes back unchanged and anything else becomes empty, so a display text does not
// pass. Scroll bars, check state and tool button style work alike.
QString TPropertyEditorManager::GetComboboxStyleVclToHolder(const QString& Value) const {
    return peu::Same(peu::ComboboxStyleIds, Value);
}
QString TPropertyEditorManager::GetComboboxStyleHolderToVcl(const QString& Value) const {
    return peu::Same(peu::ComboboxStyleIds, Value);
}
QString TPropertyEditorManager::GetScrollBarsVclToHolder(const QString& Value) const {
    return peu::Same(peu::ScrollBarsIds, Value);
}
QString TPropertyEditorManager::GetScrollBarsHolderToVcl(const QString& Value) const {
    return peu::Same(peu::ScrollBarsIds, Value);
}
QString TPropertyEditorManager::GetStateVclToHolder(const QString& Value) const {
    return peu::Same(peu::StateIds, Value);
}
QString TPropertyEditorManager::GetStateHolderToVcl(const QString& Value) const {
    return peu::Same(peu::StateIds, Value);
}
QString TPropertyEditorManager::GetToolButtonStyleVclToHolder(const QString& Value) const {
    return peu::Same(peu::ToolButtonStyleIds, Value);
}
QString TPropertyEditorManager::GetToolButtonStyleHolderToVcl(const QString& Value) const {
    return peu::Same(peu::ToolButtonStyleIds, Value);
}

// Gives short English words, independent of the display texts and of the interface language.
QString TPropertyEditorManager::AlignmentToLeftCenterRight(vcl::TAlignment Alignment) const {
    switch (Alignment) {
    case vcl::TAlignment::taLeftJustify:
        return QStringLiteral("Left");
    case vcl::TAlignment::taRightJustify:
        return QStringLiteral("Right");
    case vcl::TAlignment::taCenter:
        return QStringLiteral("Center");
    }
    // For a number cast to the enumeration that matches none of the cases.
    return {};
}

// The reverse of the function above, but tolerant: case is ignored, so "RIGHT" and "Right" are the
// same.
vcl::TAlignment TPropertyEditorManager::LeftCenterRightToAlignment(const QString& Alignment) const {
    if (Alignment.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0)
        return vcl::TAlignment::taCenter;
    if (Alignment.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return vcl::TAlignment::taRightJustify;
    // "Left" is not tested for: it ends here together with empty and unknown texts, so a caller
    // cannot tell them apart.
    return vcl::TAlignment::taLeftJustify;
}

// Completes the way from the cursor editor to a number: position 7 gives "crHourGlass" through
// GetCursorVclStr, and that gives -11 here, which GetCursorStr shows as "HourGlass". The
// identifier must match exactly, including case.
int TPropertyEditorManager::GetCursorToInteger(const QString& Value) const {
    for (const auto& [identifier, number] : peu::CursorIds)
        if (Value == QLatin1String(identifier))
            return number;
    // The number of crDefault, so an unknown identifier results in the default cursor and is not
    // reported.
    return 0;
}

} // namespace korvanta::userforms
