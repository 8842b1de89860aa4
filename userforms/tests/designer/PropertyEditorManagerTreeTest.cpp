// The rows of the property inspector in a tree: the rows of every control kind made by the factory,
// with "Alles anzeigen" off and on, the groups and single rows, and the value texts that need a
// live control.
#include "designer/PropertyEditorManager.h"

#include "DesignerTestSupport.h"

#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "WordLists.h"
#include "core/Strings.h"
#include "drawing/ImageList.h"
#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"
#include "tree/VirtualStringTree.h"
#include "widgets/StatusBar.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace korvanta::userforms {
namespace {

// The rows of the Part's lists in a short form: "@Name" a standard row, "#Name" a group or single
// composite row, "B|Caption|Property|Help" a Boolean row, "I|Caption|Property|Help" a number row,
// else "Caption;Property;Holder property (= for the same);Help;Editor;Type".
QStringList propertyRowsExpand(const std::vector<const char*>& Rows) {
    // Built once and shared by later calls. A "@" name stands for one line, while a "#" name may
    // stand for a head and its children, each child marked with ">". The lines have the layout
    // that propertyRowsDump writes, because the two results are compared as text. A change to one
    // layout therefore needs the same change in the other.
    static const QHash<QString, QStringList> known = {
        {"@Caption", {"Beschriftung;Caption;=;Caption;TextEditor;String"}},
        {"@WantHistories", {"Historisieren;WantHistories;=;WantHistories;Boolean;Enumeration"}},
        {"@Transparent", {"Transparent;Transparent;=;Transparent;Boolean;Enumeration"}},
        {"@Font", {"Schrift;Font;=;Font;Font;Class"}},
        {"@Color", {"Hintergrundfarbe;Color;=;Color;Color;Integer"}},
        {"@FontColor", {"Schriftfarbe;FontColor;=;Color;Color;Integer"}},
        {"@AutoSize", {"Größe automatisch anpassen;AutoSize;=;AutoSize;Boolean;Enumeration"}},
        {"@Alignment", {"Ausrichtung;Alignment;=;Alignment;Alignment;Enumeration"}},
        {"@BorderStyle", {"Rahmen;BorderStyle;=;BorderStyle;BorderStyle;Enumeration"}},
        {"@EdgeInner", {"Innenfläche;EdgeInner;=;EdgeInner;EdgeStyle;Enumeration"}},
        {"@TabOrder", {"Tabulatorposition;TabOrder;=;TabOrder;None;Integer"}},
        {"@ReadOnly", {"Schreibgeschützt;ReadOnly;=;ReadOnly;Boolean;Enumeration"}},
        {"@Enabled", {"Anwählbar;Enabled;=;Enabled;Boolean;Enumeration"}},
        {"@Visible", {"Sichtbar;Visible;=;Visible;Boolean;Enumeration"}},
        {"@Cursor", {"Cursor;Cursor;=;Cursor;Cursor;Integer"}},
        {"#Constraints",
         {"Einschränkung;Einschränkung;=;Unknown;None;Unknown",
          ">Maximale Höhe;MaxHeight;ConstraintsMaxHeight;MaxHeight;None;Integer",
          ">Maximale Breite;MaxWidth;ConstraintsMaxWidth;MaxWidth;None;Integer",
          ">Minimale Höhe;MinHeight;ConstraintsMinHeight;MinHeight;None;Integer",
          ">Minimale Breite;MinWidth;ConstraintsMinWidth;MinWidth;None;Integer"}},
        {"#EdgeBorders",
         {"Rahmen;Rahmen;=;Unknown;None;Unknown",
          ">Linker Rahmen;ebLeft;EdgeBordersLeft;EdgeBordersLeft;Boolean;Enumeration",
          ">Oberer Rahmen;ebTop;EdgeBordersTop;EdgeBordersTop;Boolean;Enumeration",
          ">Rechter Rahmen;ebRight;EdgeBordersRight;EdgeBordersRight;Boolean;Enumeration",
          ">Unterer Rahmen;ebBottom;EdgeBordersBottom;EdgeBordersBottom;Boolean;Enumeration"}},
        {"#MenuAnimation",
         {"Menüanimation;MenuAnimation;=;Unknown;None;Unknown",
          ">links nach rechts;maLeftToRight;=;MenuAnimation;Boolean;Enumeration",
          ">rechts nach links;maRightToLeft;=;MenuAnimation;Boolean;Enumeration",
          ">oben nach unten;maTopToBottom;=;MenuAnimation;Boolean;Enumeration",
          ">unten nach oben;maBottomToTop;=;MenuAnimation;Boolean;Enumeration",
          ">keine;maNone;=;MenuAnimation;Boolean;Enumeration"}},
        {"#RoundRect",
         {"Runder Rahmen;RoundRect;=;Unknown;None;Unknown",
          ">Abgerundeter Rahmen;DrawRoundRect;=;Unknown;Boolean;Enumeration",
          ">Rahmenfarbe;FrameColor;=;Color;Color;Integer", ">Rahmengröße;FrameSize;=;Unknown;None;Integer",
          ">Innenfarbe;InnerColor;=;Color;Color;Integer", ">Rundung;CornerSize;=;Unknown;None;Integer"}},
        {"#FocusControl", {"Fokuskomponente;FocusControl;=;FocusControl;FocusControl;String"}},
    };
    QStringList lines;
    for (const char* row : Rows) {
        const QString text = QString::fromUtf8(row);
        // The whole entry is looked up first. What is not found is either a "B|" or "I|" short
        // form or a line already written out.
        if (known.contains(text)) {
            lines << known.value(text);
        } else if (text.startsWith("B|") || text.startsWith("I|")) {
            // "B|Zeilenumbruch|WordWrap|WordWrap" splits into four parts and becomes
            // "Zeilenumbruch;WordWrap;=;WordWrap;Boolean;Enumeration". With "I" in front the line
            // would end in "None;Integer". The "=" is fixed, so a row whose holder property has
            // another name must be written out in full.
            const QStringList parts = text.split('|');
            lines << parts[1] + ";" + parts[2] + ";=;" + parts[3] +
                         (text[0] == 'B' ? ";Boolean;Enumeration" : ";None;Integer");
        } else {
            // A "@" or "#" name that is not in the table is a slip in the test data. It is
            // reported here, since the later comparison would show only that some line differs.
            EXPECT_FALSE(text.startsWith('@') || text.startsWith('#')) << row;
            lines << text;
        }
    }
    return lines;
}

QString propertyRowsTypeKindName(TTypeKind Kind) {
    // The enumeration value is the place in this array, so the order must follow TTypeKind. A kind
    // from 8 on has no name here and is shown as its number.
    static const char* const names[] = {"Unknown", "Integer", "Char", "Enumeration",
                                        "Float",   "String",  "Set",  "Class"};
    return int(Kind) < 8 ? names[int(Kind)] : QString::number(int(Kind));
}

// Every node of the tree, children after their head and marked with ">".
QStringList propertyRowsDump(TVirtualStringTree& Tree) {
    // The names come from Qt's meta-object data for the enumerations, so a renamed enumerator
    // changes the dump and has to be renamed in the expected lines as well.
    const QMetaEnum help = QMetaEnum::fromType<TPropertyHelpIndex>();
    const QMetaEnum editor = QMetaEnum::fromType<TUntertyp>();
    QStringList lines;
    // GetNext walks into the children before it goes on to the next root row, which gives the same
    // order as a group's lines in propertyRowsExpand.
    for (PVirtualNode node = Tree.GetFirst(); node; node = Tree.GetNext(node)) {
        const TPropertyRecord* data = Tree.GetNodeData<TPropertyRecord>(node);
        // Written as "=" when both names agree, so a holder property is spelt out only where it
        // differs, as in "MaxHeight;ConstraintsMaxHeight".
        const QString holder = data->HolderProperty == data->VclProperty ? "=" : data->HolderProperty;
        // The prefixes are cut off: phiCaption gives "Caption" and utTextEditor gives
        // "TextEditor". A child at whatever depth gets a single ">".
        lines << QString(Tree.GetNodeLevel(node) ? ">" : "") + data->DisplayProperty + ";" +
                     data->VclProperty + ";" + holder + ";" +
                     QString(help.valueToKey(data->PropertyHelpIndex)).mid(3) + ";" +
                     QString(editor.valueToKey(data->Untertyp)).mid(2) + ";" +
                     propertyRowsTypeKindName(data->TypeKind);
    }
    return lines;
}

// The expected rows of one control kind, in tree order. Order counts, because the dump is compared
// as one text.
struct PropertyRowsKind {
    TObjType Kind;
    // The rows shown even when "Alles anzeigen" is off.
    std::vector<const char*> Always;
    // The rows added below the others when it is on. This list is empty for kinds such as the
    // timer, where the switch makes no difference.
    std::vector<const char*> All;
};

// The same row can be in the first list of one kind and the second of another: "@Alignment" is
// always shown for the combo box but only with all properties for the label. A similar caption can
// also stand for another property, as on the tab sheet, whose "Sichtbar" row is bound to
// TabVisible and not to Visible. A "#" entry is one row at root level however many children it
// has, which matters when root rows are counted. A kind added here also needs an entry in
// propertyRowsValues and a new count in the test that walks this table.
const PropertyRowsKind propertyRowsKinds[] = {
    {otLabel,
     {"@Caption", "@WantHistories", "@Transparent"},
     {"@Font", "@Color", "@FontColor", "@AutoSize", "@Alignment",
      "Horizontale Ausrichtung;Layout;=;Layout;Layout;Enumeration", "B|Zeilenumbruch|WordWrap|WordWrap",
      "#FocusControl", "B|Et-Zeichen verwenden|ShowAccelChar|ShowAccelChar",
      "B|Mausanimiert|MouseAnimated|MouseAnimated", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otEdit,
     {"Text;Text;=;Text;None;String", "@WantHistories"},
     {"@Font", "@Color", "@AutoSize", "@Alignment", "@Transparent", "I|Maximale Zeichen|MaxLength|MaxLength",
      "B|Automatisch selektieren|AutoSelect|AutoSelect", "B|3DEffekt|Border3D|Border3D", "@BorderStyle",
      "B|Numerisch|OnlyNumbers|OnlyNumbers", "@TabOrder",
      "Passwortzeichen;PasswordChar;=;PasswordChar;None;Char", "@ReadOnly", "@Enabled", "@Visible",
      "#Constraints", "@Cursor"}},
    {otRichEdit,
     {"Text;Text;=;Text;TextEditor;String", "@WantHistories"},
     {"@Font", "@Color", "@Alignment", "@Transparent", "I|Maximale Zeichen|MaxLength|MaxLength",
      "B|3DEffekt|Ctl3D|Border3D", "@BorderStyle", "@TabOrder",
      "Scrollbalken;ScrollBars;=;ScrollBars;ScrollBars;Enumeration",
      "B|Selektion unsichtbar|HideSelection|HideSelection", "B|Entertaste zulassen|WantReturns|WantReturns",
      "B|Tabtaste zulassen|WantTabs|WantTabs", "B|Zeilenumbruch|WordWrap|WordWrap", "@ReadOnly", "@Enabled",
      "@Visible", "#Constraints", "@Cursor"}},
    {otImage,
     {"Bilddatei;FileName;=;PictureFileName;Picture;String", "@WantHistories",
      "B|An Datei binden|BindToFile|BindToFile", "@AutoSize", "B|Zentriert|Centered|Centered",
      "Skalierung;Scale;=;Scale;None;Float",
      "Scrollbalken;ScrollBarVisibility;=;ScrollBarVisibility;ScrollBarVisibility;Enumeration"},
     {"@Visible", "#Constraints", "@Cursor"}},
    {otScrollBoxEx,
     {"Bilddatei;FileName;=;PictureFileName;Picture;String"},
     {"@Font", "@Color", "@AutoSize", "B|3DEffekt|Ctl3D|Border3D", "@BorderStyle", "@Enabled", "@Visible",
      "#Constraints", "@Cursor"}},
    {otPanel,
     {"@Caption", "@WantHistories", "Innenfläche;BevelInner;=;BevelCut;BevelCut;Enumeration",
      "Aussenfläche;BevelOuter;=;BevelCut;BevelCut;Enumeration"},
     {"@Font", "@Color", "@AutoSize", "@Alignment", "@BorderStyle",
      "Rahmenfarbe;BorderColor;=;Unknown;Color;Integer", "#RoundRect",
      "B|Transparent|ParentBackground|Transparent", "@TabOrder", "@Enabled", "@Visible", "#Constraints",
      "@Cursor"}},
    {otListBox,
     {"Zeilen;Lines;=;Lines;ListBoxItems;String", "I|Zeilenindex|ItemIndex|ItemIndex", "@WantHistories",
      "B|Erweitertes Selektieren|ExtendedSelect|ExtendedSelect",
      "B|Mehrfach Selektieren|MultiSelect|MultiSelect", "B|Sortiert|Sorted|Sorted",
      "I|Spalten|Columns|Columns"},
     {"@BorderStyle", "@Font", "@Color", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otCombobox,
     {"Zeilen;Lines;=;Lines;ComboBoxItems;String", "I|Zeilenindex|ItemIndex|ItemIndex", "@WantHistories",
      "B|Sortiert|Sorted|Sorted", "I|Sichtbare Zeilen|DropDownCount|DropDownCount",
      "I|Zeilenhöhe|DefaultNodeHeight|DefaultNodeHeight", "@Alignment"},
     {"@Font", "@Color", "@BorderStyle", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otDateTimePicker,
     {"Datum;Date;=;Date;None;Float", "@WantHistories", "Kleinstes Datum;MinDate;=;MinDate;None;Float",
      "Größtes Datum;MaxDate;=;MaxDate;None;Float"},
     {"@Font", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otRXSpin,
     {"I|Wert|Value|Value", "@WantHistories", "B|Pfeiltasten|ArrowKeys|ArrowKeys",
      "B|Tastatureingabe|EditorEnabled|EditorEnabled", "I|Steigung|Increment|Increment",
      "I|Minimalwert|MinValue|MinValue", "I|Maximalwert|MaxValue|MaxValue"},
     {"@Font", "@Color", "@AutoSize", "I|Maximale Zeichen|MaxLength|MaxLength",
      "B|Automatisch selektieren|AutoSelect|AutoSelect", "@TabOrder", "@ReadOnly", "@Enabled", "@Visible",
      "#Constraints", "@Cursor"}},
    {otCurrency,
     {"Wert;Value;=;Value;None;Float", "@WantHistories",
      "Anzeigeformat;DisplayFormat;=;DisplayFormat;None;String",
      "B|Benutzerformat|UseUserFormat|UseUserFormat"},
     {"@Font", "@Color", "@AutoSize", "I|Maximale Zeichen|MaxLength|MaxLength",
      "B|Automatisch selektieren|AutoSelect|AutoSelect", "@BorderStyle", "@TabOrder", "@ReadOnly", "@Enabled",
      "@Visible", "#Constraints", "@Cursor"}},
    {otCheckBox,
     {"@Caption", "B|Angekreuzt|Checked|Checked", "@WantHistories"},
     {"@Font", "@Color", "B|Grauzustand|AllowGrayed|AllowGrayed",
      "B|Enter-Taste zulassen|ToggleByReturn|ToggleByReturn", "@Alignment", "@Transparent",
      "Status;State;=;State;State;Enumeration", "@TabOrder", "@ReadOnly", "@Enabled", "@Visible",
      "#Constraints", "@Cursor"}},
    {otButton,
     {"@Caption", "@WantHistories", "Bildindex;ImageIndex;=;ImageIndex;ImageIndex;Integer",
      "B|Standarddesign|DefaultDesign|DefaultDesign"},
     {"@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otSplitter,
     {"B|Automatisch springen|AutoSnap|AutoSnap", "I|Kleinste Größe|MinSize|MinSize",
      "B|Rahmen|Beveled|Beveled"},
     {"@Visible", "@Cursor"}},
    {otPageControl,
     {"B|Animierte Beschriftung|HotTrack|HotTrack", "B|Mehrzeilig|MultiLine|MultiLine",
      "Registerdesign;Style;=;TabStyle;TabStyle;Enumeration",
      "Registeranordnung;TabPosition;=;TabPosition;TabPosition;Enumeration",
      "I|Registerhöhe|TabHeight|TabHeight", "I|Registerbreite|TabWidth|TabWidth"},
     {"@Font", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otTabSheet,
     {"@Caption", "B|Aufleuchtend|Highlighted|Highlighted",
      "Bildindex;ImageIndex;=;ImageIndex;ImageIndex;Integer", "I|Registerposition|PageIndex|PageIndex",
      "B|Sichtbar|TabVisible|TabVisible"},
     {"@Font", "@Enabled", "#Constraints", "@Cursor"}},
    {otRadioGroup,
     {"@Caption", "Optionen;Items;=;RadioItems;RadioItems;String", "@WantHistories",
      "I|Spalten|Columns|Columns", "I|Aktive Option|ItemIndex|ItemIndex"},
     {"@Font", "@Color", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otGroupBox,
     {"@Caption", "@WantHistories"},
     {"@Font", "@Color", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otStatusBar,
     {"Einfacher Test;SimpleText;=;SimpleText;None;String", "B|Keine Bereiche|SimplePanel|SimplePanel",
      "Bereiche;Panels;=;StatusbarPanels;StatusbarPanels;Class"},
     {"@Font", "@Color", "I|Rahmenstärke|BorderWidth|BorderWidth", "B|3DEffekt|Border3D|Border3D", "@Enabled",
      "@Visible", "#Constraints", "@Cursor"}},
    {otToolBar,
     {"@Caption", "I|Schalterhöhe|ButtonHeight|ButtonHeight", "I|Schalterbreite|ButtonWidth|ButtonWidth",
      "B|Flache Schalter|Flat|Flat", "B|Liste|List|List", "B|Text anzeigen|ShowCaptions|ShowCaptions",
      "@Transparent", "B|Mehrzeilig|WrapAble|WrapAble", "#EdgeBorders", "@EdgeInner",
      "Aussenfläche;EdgeOuter;=;EdgeOuter;EdgeStyle;Enumeration"},
     {"@Font", "@Color", "@AutoSize", "B|3DEffekt|Ctl3D|Border3D", "@Enabled", "@Visible", "#Constraints",
      "@Cursor"}},
    {otToolButton,
     {"@Caption", "B|Mehrfach gedrückt|AllowAllUp|AllowAllUp", "B|Gedrückt|Down|Down",
      "B|Gruppiert|Grouped|Grouped", "B|Schwebezustand|Indeterminate|Indeterminate",
      "B|Markiert|Marked|Marked", "Stil;Style;=;ToolButtonStyle;ToolButtonStyle;Enumeration",
      "Bildindex;ImageIndex;=;ImageIndex;ImageIndex;Integer"},
     // The tool button publishes no constraints: no group.
     {"@AutoSize", "@Enabled", "@Visible", "@Cursor"}},
    {otGauge,
     {"I|Minimalwert|MinValue|MinValue", "I|Maximalwert|MaxValue|MaxValue", "I|Fortschritt|Progress|Progress",
      "@WantHistories", "Vordergrundfarbe;ForeColor;=;ForeColor;Color;Integer",
      "Hintergrundfarbe;BackColor;=;BackColor;Color;Integer", "B|Text anzeigen|ShowText|ShowText",
      "Art;Kind;=;GaugeKind;GaugeKind;Enumeration"},
     {"@Font", "@BorderStyle", "@Enabled", "@Visible", "#Constraints", "@Cursor"}},
    {otTV,
     {"Eigenschaften;Eigenschaften;=;Eigenschaften;TVEigenschaften;Class"},
     // The grid is a widget without constraints: no group.
     {"@Font", "@Color", "@TabOrder", "@Enabled", "@Visible", "@Cursor"}},
    {otChart,
     {"Eigenschaften;Eigenschaften;=;Eigenschaften;ChartEigenschaften;Class"},
     {"@Color", "@TabOrder", "@Enabled", "@Visible", "#Constraints", "@Cursor",
      "B|DragAndDrop|WantDragAndDrop|WantDragAndDrop"}},
    {otCoolBar,
     {"B|Text anzeigen|ShowText|ShowText", "#EdgeBorders", "@EdgeInner",
      "Aussenfläche;EdgeOuter;=;EdgeOuter;EdgeStyle;Enumeration",
      "Bereichsrahmen;BandBorderStyle;=;BorderStyle;BorderStyle;Enumeration",
      "Bereiche maximieren;BandMaximize;=;BandMaximize;BandMaximize;Enumeration",
      "B|Symbole verwenden|UsesImageList|UsesImageList", "B|Vertikal|Vertical|Vertical",
      "B|Fixierte Bereiche|FixedOrder|FixedOrder", "B|Fixierte Größe|FixedSize|FixedSize"},
     {"I|Rahmenstärke|BorderWidth|BorderWidth", "@Font", "@Color", "@AutoSize", "@Enabled", "@Visible",
      "#Constraints", "@Cursor", "Bilddatei;FileName;=;PictureFileName;Picture;String"}},
    {otImageList,
     {"Mischfarbe;BlendColor;=;BlendColor;Color;Integer", "Hintergrundfarbe;BKColor;=;BKColor;Color;Integer",
      "Zeichenstil;DrawingStyle;=;DrawingStyle;DrawingStyle;Enumeration",
      "Bildertyp;ImageType;=;ImageType;ImageType;Enumeration",
      "Symbolliste;;=;Bilderliste;Bilderliste;Class"},
     {}},
    {otPopupMenu,
     {"Ausrichtung;Alignment;=;PopupAlignment;PopupAlignment;Enumeration",
      "AutoHotkeys;AutoHotkeys;=;MenuItemAutoFlag;MenuItemAutoFlag;Enumeration",
      "Trennlinienwartung;AutoLineReduction;=;MenuItemAutoFlag;MenuItemAutoFlag;Enumeration",
      "B|Automatisch einblenden|AutoPopup|AutoPopup", "#MenuAnimation",
      "Menüpunkte;;=;MenuItems;MenuItems;Class"},
     {}},
    {otActionList, {"Aktionen;;=;Actions;Actions;Class"}, {}},
    {otTimer, {"I|Intervall|Interval|Interval", "Anwählbar;Enabled;=;ActiveTimer;Boolean;Enumeration"}, {}},
    {otWebBrowser,
     {"URL;URL;=;URL;None;String", "@WantHistories", "B|StatusBar|StatusBar|StatusBar",
      "B|MenüBar|MenuBar|MenuBar", "B|AddressBar|AddressBar|AddressBar",
      "B|Volle Bildschirmgrösse|FullScreen|FullScreen"},
     {"@TabOrder", "@Enabled", "@Visible", "@Cursor"}},
    {otPaintBox,
     {"Bilddatei;FileName;=;PictureFileName;Picture;String", "@WantHistories",
      "B|An Datei binden|BindToFile|BindToFile"},
     {"@Visible", "#Constraints", "@Cursor"}},
};

// The value texts of every node (heads and children in tree order) of each kind's fresh control
// with all properties; "*" where the value depends on the day, the folders or the order in which
// the test made its controls. Colours are numbers (-16777201 the button face, -16777211 the window
// colour), enumerations their German texts, Booleans "True" or "False".
const std::pair<TObjType, const char*> propertyRowsValues[] = {
    {otLabel, "Label1 | False | True | Verdana | -16777201 | 0 | True | Links | Oben | False |  | True | "
              "False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otEdit, "Edit1 | False | Verdana | -16777211 | True | Links | False | 0 | True | True | Kein Rahmen | "
             "False | * |  | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otRichEdit, " | False | Verdana | -16777211 | Links | False | 2000000 | True | Kein Rahmen | * | Keine "
                 "| True | True | False | False | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otImage,
     "* | False | True | False | False | 1 | Automatisch | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otScrollBoxEx,
     "* | Tahoma | -16777201 | False | True | Kein Rahmen | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otPanel, "Fläche | False | keine | erhöht | Verdana | -16777201 | False | Mitte | Kein Rahmen | 0 | "
              "Nein,$00FFE9E4,4,$00FFF7F2,14 | False | 16771556 | 4 | 16775154 | 14 | False | * | True | True | "
              "0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otListBox, " |  | False | True | False | False | 0 | Einfacher Rahmen | Verdana | -16777211 | * | True "
                "| True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otCombobox, " | -1 | False | False | 12 | 24 | Links | Verdana | -16777211 | Kein Rahmen | * | True | "
                 "True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otDateTimePicker, "* | False | 0 | 0 | Verdana | * | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otRXSpin, "0 | False | False | True | 1 | 0 | 0 | Verdana | -16777211 | False | 0 | True | * | False | "
               "True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otCurrency, "0 | False | ,0.00 €;-,0.00 € | False | Verdana | -16777211 | False | 0 | True | Kein "
                 "Rahmen | * | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otCheckBox, "CheckBox1 | False | False | Tahoma | -16777201 | False | False | Rechts | False | Nicht "
                 "angekreuzt | * | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otButton, "Button1 | False | -1 | False | * | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otSplitter, "True | 30 | True | True | HSplit"},
    {otPageControl,
     "False | False | Register | Oben | 0 | 0 | Verdana | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otTabSheet, "TabSheet1 | False | -1 | 0 | True | Verdana | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otRadioGroup, "RadioGroup1 |  | False | 1 | -1 | Verdana | -16777201 | * | True | True | 0,0,0,0 | 0 | "
                   "0 | 0 | 0 | Default"},
    {otGroupBox,
     "GroupBox1 | False | Verdana | -16777201 | * | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otStatusBar,
     " | True | 0 | Tahoma | -16777201 | 0 | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otToolBar, " | 22 | 23 | False | False | False | False | True | Nein,Ja,Nein,Nein | False | True | "
                "False | False | Erhoben | Vertieft | Tahoma | -16777201 | False | True | True | True | "
                "0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otToolButton, "Werkzeugschalter1 | False | False | False | False | False | Schalter | -1 | False | True "
                   "| True | Default"},
    {otGauge, "0 | 100 | 0 | False | 0 | 16777215 | True | Horizontal | Verdana | Einfacher Rahmen | True | "
              "True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
    {otTV, " | Verdana | -16777211 | * | False | False | "},
    {otChart, " | 16777215 | * | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default | True"},
    {otCoolBar, "True | Ja,Ja,Ja,Ja | True | True | True | True | Erhoben | Vertieft | Einfacher Rahmen | "
                "Klick | False | False | False | False | 0 | Tahoma | -16777201 | False | True | True | "
                "0,0,0,0 | 0 | 0 | 0 | 0 | Default | *"},
    {otImageList, "536870911 | 16711935 | Normal | Bild | "},
    {otPopupMenu, "Links | Automatisch | Automatisch | True | Nein,Nein,Nein,Nein,Nein | False | False | "
                  "False | False | False | "},
    {otActionList, ""},
    {otTimer, "1000 | True"},
    {otWebBrowser, " | False | False | False | False | False | * | False | False | "},
    {otPaintBox, "* | False | True | True | 0,0,0,0 | 0 | 0 | 0 | 0 | Default"},
};

// Fills a bare tree through the shared manager with controls from the real factory. The form, the
// user form and the handler come from the base fixture. Tests may change the manager's flags and
// callbacks freely, because SetUp keeps a copy and TearDown puts it back.
class PropertyEditorManagerTreeTest : public test::TDesignerTest {
protected:
    void SetUp() override {
        TDesignerTest::SetUp();
        // Copied before the callback below is set, so that the restored state does not contain it.
        saved = manager;
        // Rows for an image index are made only while a lookup is set, and one that finds nothing
        // is enough. The expected "Bildindex" rows of the button, the tab sheet and the tool
        // button depend on this line.
        manager.OnFindImageListOverName = [](QObject*, const QString&) -> QObject* { return nullptr; };
    }
    void TearDown() override {
        // Assigns into the shared manager, which also drops callbacks that captured local
        // variables of the finished test.
        manager = saved;
        TDesignerTest::TearDown();
    }
    // Returns the control itself, not the holder object that NewControl gives back. A test that
    // needs the holder, for example for its ContentType, calls NewControl directly. Without a
    // Parent the control ends up on the form.
    QObject* make(TObjType Kind, QObject* Parent = nullptr) {
        return ControlOf(
            ControlHandler().NewControl(Kind, &form, &userForm, Parent, handler, 10, 10, 110, 60));
    }
    // A control of the kind on the container it needs.
    QObject* makeKind(TObjType Kind) {
        if (Kind == otToolButton)
            return make(Kind, make(otToolBar));
        // The page control is new on each call, so the sheet is its first page and
        // "Registerposition" reads 0 in the expected values.
        if (Kind == otTabSheet)
            return make(Kind, make(otPageControl));
        return make(Kind);
    }
    // The value of the root row with Caption.
    QString value(const QString& Caption) {
        // Steps from sibling to sibling, so rows inside a group are not found. If two root rows
        // share a caption, the first one wins.
        for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNextSibling(node))
            if (tree.GetNodeData<TPropertyRecord>(node)->DisplayProperty == Caption)
                return tree.GetNodeData<TPropertyRecord>(node)->Value;
        // Reported as a failure because the empty text returned could pass for a real value.
        ADD_FAILURE() << Caption.toStdString();
        return {};
    }
    // The record belongs to the tree's node, so the pointer must not be used after tree.Clear().
    TPropertyRecord* record(PVirtualNode Node) { return tree.GetNodeData<TPropertyRecord>(Node); }
    // The values of the direct children in row order. A head without children gives an empty list.
    QStringList childValues(PVirtualNode Head) {
        QStringList values;
        for (PVirtualNode node = tree.GetFirstChild(Head); node; node = tree.GetNextSibling(node))
            values << record(node)->Value;
        return values;
    }

    // A reference to the shared instance, so a setting made through it is seen by whatever else
    // uses the manager until TearDown.
    TPropertyEditorManager& manager = PropertyEditorManager();
    // The manager's state from before the test, taken in SetUp.
    TPropertyEditorManager saved;
    // The tests clear it before they fill it again, so that counts and captions belong to a single
    // fill.
    TVirtualStringTree tree;
};

TEST_F(PropertyEditorManagerTreeTest, RowsOfEveryKindWithAndWithoutAllProperties) {
    // Stops the test when the table gains or loses a kind, so such a change has to be made on
    // purpose.
    ASSERT_EQ(std::size(propertyRowsKinds), 31u);
    for (const PropertyRowsKind& kind : propertyRowsKinds) {
        // The web browser's control lives in the web library; its rows stand without a control.
        QObject* control = kind.Kind == otWebBrowser ? nullptr : makeKind(kind.Kind);
        // Only the web browser may go on without a control. For another kind, null means that the
        // factory failed, and the rows would then be compared against nothing.
        ASSERT_TRUE(control || kind.Kind == otWebBrowser) << kind.Kind;
        // The same control serves both passes, so the switch is the only difference between them.
        for (const bool all : {false, true}) {
            tree.Clear();
            manager.FillRows(kind.Kind, control, &tree, all);
            // A copy, because the rows for all properties are appended to it.
            std::vector<const char*> rows = kind.Always;
            if (all)
                rows.insert(rows.end(), kind.All.begin(), kind.All.end());
            // Joined into one text, so a failure shows the whole list and a missing or moved row
            // is easy to spot.
            EXPECT_EQ(propertyRowsDump(tree).join("\n").toStdString(),
                      propertyRowsExpand(rows).join("\n").toStdString())
                << "kind " << kind.Kind << (all ? " all" : "");
            // The values are compared only in the full pass, which contains the rows of the short
            // one as well.
            if (!all)
                continue;
            // Looked up by kind, so the two tables need not be in the same order.
            const auto expected = std::find_if(std::begin(propertyRowsValues), std::end(propertyRowsValues),
                                               [&](const auto& Entry) { return Entry.first == kind.Kind; });
            // Must end the test here, because the entry is read through this iterator just below.
            ASSERT_NE(expected, std::end(propertyRowsValues)) << kind.Kind;
            // Empty parts are kept, so a text that starts with " | " begins with an empty value.
            // The empty text of the action list gives exactly one empty value, which fits its
            // single row.
            const QStringList values = QString::fromUtf8(expected->second).split(" | ");
            QStringList actual;
            int index = 0;
            // Where the table has "*", the same "*" is taken over in place of the real value and
            // the comparison passes. Past the end of the table, value(index) is empty, so a
            // surplus row adds an entry and the texts differ.
            for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node), ++index)
                actual << (values.value(index) == "*" ? QString("*") : record(node)->Value);
            EXPECT_EQ(actual.join(" | ").toStdString(), values.join(" | ").toStdString())
                << "kind " << kind.Kind;
        }
    }
}

TEST_F(PropertyEditorManagerTreeTest, LabelRowsAndTheCollapsedConstraints) {
    QObject* label = make(otLabel);
    manager.FillaLabel(label, &tree, false);
    // Caption, history and transparency are the label's rows without the switch.
    EXPECT_EQ(tree.RootNodeCount(), 3);
    tree.Clear();
    manager.FillaLabel(label, &tree, true);
    // The 3 rows from before and 14 more. The group of constraints counts as one, since its
    // children are not at root level.
    ASSERT_EQ(tree.RootNodeCount(), 17);
    // With null as the parent, this is the last root row, the cursor. The constraints stand
    // directly above it, so a row added below them breaks the next step.
    PVirtualNode constraints = tree.GetLastChild(nullptr);
    constraints = tree.GetPreviousSibling(constraints);
    EXPECT_EQ(record(constraints)->ParentType, prptConstraints);
    EXPECT_EQ(childValues(constraints).size(), 4);
    // The group starts closed while ExpandedConstraints has not been set.
    EXPECT_FALSE(tree.Expanded(constraints));

    // The flag takes effect when the rows are made, so the tree has to be filled again to show it.
    // TearDown resets it.
    manager.ExpandedConstraints = true;
    tree.Clear();
    manager.FillaLabel(label, &tree, true);
    // The head is looked up afresh, because Clear removed the node found before.
    EXPECT_TRUE(tree.Expanded(tree.GetPreviousSibling(tree.GetLastChild(nullptr))));
}

TEST_F(PropertyEditorManagerTreeTest, ValuesOfRowsReadFromTheControl) {
    QObject* listBox = make(otListBox);
    // GetClass returns the published object itself, so lines added here go straight into the list
    // box.
    auto* items = qobject_cast<TStrings*>(PropManager().GetClass(listBox, "Items"));
    items->Add("A");
    items->Add("B");
    manager.FillaListBox(listBox, &tree, false);
    // No line break after the last line, unlike the combo box and the radio group below.
    EXPECT_EQ(value("Zeilen"), "A\r\nB");

    QObject* comboBox = make(otCombobox);
    // The combo box takes its Items as a Qt string list, not as a TStrings object, yet its row
    // must read like the radio group's.
    comboBox->setProperty("Items", QStringList({"A", "B"}));
    tree.Clear();
    manager.FillaComboBox(comboBox, &tree, false);
    EXPECT_EQ(value("Zeilen"), "A\r\nB\r\n");
    QObject* radioGroup = make(otRadioGroup);
    auto* radioItems = qobject_cast<TStrings*>(PropManager().GetClass(radioGroup, "Items"));
    // Emptied first, so that the expected text contains A and B alone.
    radioItems->Clear();
    radioItems->Add("A");
    radioItems->Add("B");
    tree.Clear();
    manager.FillaRadioGroup(radioGroup, &tree, false);
    EXPECT_EQ(value("Optionen"), "A\r\nB\r\n");

    QObject* statusBar = make(otStatusBar);
    auto* panels = qobject_cast<TStatusPanels*>(PropManager().GetClass(statusBar, "Panels"));
    for (int i = 0; i < 3; ++i)
        panels->Add();
    tree.Clear();
    manager.FillaStatusBar(statusBar, &tree, false);
    // The row shows how many panels there are, not their contents. A fresh status bar reads "0"
    // here.
    EXPECT_EQ(value("Bereiche"), "3");

    QObject* coolBar = make(otCoolBar);
    tree.Clear();
    manager.FillaCoolBar(coolBar, &tree, false);
    // No image list is attached yet.
    EXPECT_EQ(value("Symbole verwenden"), "False");
    TImageList images;
    // The image list is passed by its number in the object registry, in the argument for whole
    // numbers, with the text left empty.
    PropManager().SetProperty(coolBar, "Images", "", int(ObjectRegistry().IdOf(&images)));
    tree.Clear();
    manager.FillaCoolBar(coolBar, &tree, false);
    // The cool bar has no published property called UsesImageList, so this value comes from
    // whether Images is set.
    EXPECT_EQ(value("Symbole verwenden"), "True");

    // A check box publishes no ToggleByReturn; its Checked shows the control's value.
    QObject* checkBox = make(otCheckBox);
    PropManager().SetProperty(checkBox, "Checked", "True");
    // Set after Checked, so that the grey state is the one the row finds.
    PropManager().SetProperty(checkBox, "State", "cbGrayed");
    tree.Clear();
    manager.FillaCheckBox(checkBox, &tree, true);
    // A Boolean row whose property the control lacks shows "False" instead of staying empty.
    EXPECT_EQ(value("Enter-Taste zulassen"), "False");
    EXPECT_EQ(value("Status"), "Grau angekreuzt");

    // Named texts of enumerations and the cursor; the font's name.
    QObject* label = make(otLabel);
    PropManager().SetProperty(label, "Layout", "tlCenter");
    // A cursor is a number, so it goes into the last argument and the text stays empty. -21 reads
    // back as "HandPoint".
    PropManager().SetProperty(label, "Cursor", "", -21);
    // The dotted name reaches through the Font object to its Name, which is the part of the font
    // that the row shows.
    PropManager().SetProperty(label, "Font.Name", "Verdana");
    tree.Clear();
    manager.FillaLabel(label, &tree, true);
    // This caption belongs to the Layout property, so tlCenter must give Library word 4, the word
    // used for a centred layout.
    EXPECT_EQ(value("Horizontale Ausrichtung"), Gw(LibraryLanguages(), 4));
    EXPECT_EQ(value("Cursor"), "HandPoint");
    EXPECT_EQ(value("Schrift"), "Verdana");

    // An edit without password character (the character 0) shows no text, one with "*" shows it.
    QObject* edit = make(otEdit);
    tree.Clear();
    // The row for the password character appears only with all properties, hence the true.
    manager.FillaEdit(edit, &tree, true);
    EXPECT_EQ(value("Passwortzeichen"), "");
    PropManager().SetProperty(edit, "PasswordChar", "*");
    tree.Clear();
    manager.FillaEdit(edit, &tree, true);
    EXPECT_EQ(value("Passwortzeichen"), "*");

    QObject* panel = make(otPanel);
    PropManager().SetProperty(panel, "BevelOuter", "bvSpace");
    tree.Clear();
    manager.FillaPanel(panel, &tree, false);
    // This is the text the bevel editor offers for bvSpace, so the current value can be found
    // among its items.
    EXPECT_EQ(value("Aussenfläche"), "geglättet");
}

TEST_F(PropertyEditorManagerTreeTest, ImageIndexRowsAndTheirLists) {
    QObject* button = make(otButton);
    TImageList list;
    QString askedName;
    // Notes the name it is asked for and answers with the local list. The references it holds are
    // valid only inside this test, and the lookup is removed again further down.
    manager.OnFindImageListOverName = [&](QObject*, const QString& Name) -> QObject* {
        askedName = Name;
        return &list;
    };
    // The button knows its image list only by name, so this is the text the lookup has to receive.
    PropManager().SetProperty(button, "ImageListName", "Bilder");
    manager.FillaButton(button, &tree, false);
    // Caption, history, image index and standard design.
    ASSERT_EQ(tree.RootNodeCount(), 4);
    // The third row, the image index, carries the list that was found, so its editor can get at
    // the pictures.
    EXPECT_EQ(record(tree.GetNextSibling(tree.GetNextSibling(tree.GetFirst())))->Obj, &list);
    EXPECT_EQ(askedName, "Bilder");

    // Without the lookup a button has no image-index row.
    manager.OnFindImageListOverName = nullptr;
    tree.Clear();
    manager.FillaButton(button, &tree, false);
    // Only the image-index row is gone, which leaves 3 of the 4.
    EXPECT_EQ(tree.RootNodeCount(), 3);
}

TEST_F(PropertyEditorManagerTreeTest, GroupsAndSingleRows) {
    QObject* edit = make(otEdit);
    // The anchors are passed in as a set and are not read from the control, so the result does not
    // depend on how the edit is anchored.
    manager.ImplantateAnchors(&tree, edit, vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    PVirtualNode anchors = tree.GetFirst();
    // The head sums up its children in their order, with left and top in front, using the German
    // words.
    EXPECT_EQ(record(anchors)->Value, "Ja,Ja,Nein,Nein");
    EXPECT_EQ(record(anchors)->ParentType, prptAnchors);
    EXPECT_EQ(record(anchors)->Obj, edit);
    // The children hold the same four states as "True" and "False", the texts used by Boolean
    // rows.
    EXPECT_EQ(childValues(anchors), QStringList({"True", "True", "False", "False"}));
    // The holder property has a name of its own for each side.
    EXPECT_EQ(record(tree.GetFirstChild(anchors))->HolderProperty, "AnchorLeft");
    EXPECT_FALSE(tree.Expanded(anchors));

    // One content type with the text its head must show.
    struct ContentCase {
        const char* Catalog;
        const char* ObjectID;
        const char* ObjectName;
        // The expected head, which also labels the case in a failure message.
        const char* Head;
    };
    // Kept as the holder object, because ContentType is read from it and not from the control it
    // carries.
    TUserBaseObj* holder =
        ControlHandler().NewControl(otEdit, &form, &userForm, nullptr, handler, 0, 0, 50, 20);
    QObject* contentType = PropManager().GetClass(holder, "ContentType");
    // The head starts with the catalog, and after the comma comes the name, or the ID where there
    // is no name: "ICD" with "Diagnose" gives "ICD,Diagnose", and the ID 17 alone gives ",17".
    // With three empty fields the head is empty and has no stray comma.
    for (const ContentCase& c : {ContentCase{"ICD", "", "Diagnose", "ICD,Diagnose"},
                                 ContentCase{"", "17", "", ",17"}, ContentCase{"", "", "", ""}}) {
        PropManager().SetProperty(contentType, "Catalog", c.Catalog);
        PropManager().SetProperty(contentType, "ObjectID", c.ObjectID);
        PropManager().SetProperty(contentType, "ObjectName", c.ObjectName);
        tree.Clear();
        manager.ImplantateContentType(&tree, ControlOf(holder), holder);
        PVirtualNode head = tree.GetFirst();
        EXPECT_EQ(record(head)->Value, c.Head) << c.Head;
        EXPECT_EQ(record(head)->UserBaseObj, holder);
        // The three children show the fields as they are, including the empty ones that the head
        // leaves out.
        EXPECT_EQ(childValues(head), QStringList({c.Catalog, c.ObjectID, c.ObjectName}));
        // The name in the last row is for display only, while the catalog in the first row can be
        // edited.
        EXPECT_TRUE(tree.IsDisabled(tree.GetLastChild(head)));
        EXPECT_FALSE(tree.IsDisabled(tree.GetFirstChild(head)));
    }

    // The parent row: the window itself, a panel by its name, nothing without a parent.
    tree.Clear();
    // The edit was made without a parent, so its parent is the form.
    manager.ImplantateParent(&tree, &form, edit);
    ASSERT_EQ(tree.RootNodeCount(), 1);
    // Checked against the word list and then against the literal, so both a wrong word number and
    // a changed word are noticed.
    EXPECT_EQ(record(tree.GetFirst())->Value, Gw(LibraryLanguages(), 369));
    EXPECT_EQ(record(tree.GetFirst())->Value, "Formular");
    QObject* panel = make(otPanel);
    // The label is placed on the panel, so the panel's own name is expected and not the word for
    // the form.
    QObject* inner = make(otLabel, panel);
    tree.Clear();
    manager.ImplantateParent(&tree, &form, inner);
    EXPECT_EQ(record(tree.GetFirst())->Value, PropManager().GetProperty(panel, "Name").toQString());
    tree.Clear();
    // Takes the label off the panel. Without a parent the row is left out altogether and does not
    // appear with an empty value.
    AsControl(inner)->SetParent(nullptr);
    manager.ImplantateParent(&tree, &form, inner);
    EXPECT_EQ(tree.RootNodeCount(), 0);
}

TEST_F(PropertyEditorManagerTreeTest, PasswordRowsAndBooleanTexts) {
    manager.SetCellProperties(&tree, "Passwortzeichen", "PasswordChar", "PasswordChar", "*", tkChar, utNone,
                              phiPasswordChar, 0, nullptr, nullptr, nullptr);
    // The caption means password and the value is text, but the property is not the password
    // character, so this row must stay unmarked. A caption alone does not hide a value.
    manager.SetCellProperties(&tree, "Kennwort", "X", "X", "geheim", tkString, utNone, phiUnknown, 0, nullptr,
                              nullptr, nullptr);
    EXPECT_TRUE(record(tree.GetFirst())->IsPassword);
    EXPECT_FALSE(record(tree.GetLastChild(nullptr))->IsPassword);

    tree.Clear();
    // The row takes the raw text and turns it into "True" or "False". Only "1" becomes "True", the
    // rule that BooleanText follows.
    for (const char* text : {"1", "-1", "true", ""})
        manager.SetCellVisibleProperty(&tree, text);
    QStringList values;
    for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNextSibling(node))
        values << record(node)->Value;
    EXPECT_EQ(values, QStringList({"True", "False", "False", "False"}));
    // Umlauts come through from the source as they stand.
    manager.SetCellAutoSizeProperty(&tree, "1");
    // The expected caption is written with escapes, so it does not depend on how this source is
    // encoded. If the umlauts in the manager's own source were misread, the two texts would
    // differ.
    EXPECT_EQ(record(tree.GetLastChild(nullptr))->DisplayProperty,
              QString::fromUtf16(u"Gr\u00f6\u00dfe automatisch anpassen"));
}

// The sets of edge borders and menu animations come from the control into their groups.
TEST_F(PropertyEditorManagerTreeTest, SetGroupsReadTheControlsSets) {
    QObject* toolBar = make(otToolBar);
    // Each call switches one member of the set and leaves the others alone. A fresh tool bar
    // already has its top border on, so all four are set to get a known state, with the top turned
    // off.
    PropManager().SetPropertySet(toolBar, "EdgeBorders", "ebLeft", "True");
    PropManager().SetPropertySet(toolBar, "EdgeBorders", "ebTop", "False");
    PropManager().SetPropertySet(toolBar, "EdgeBorders", "ebRight", "False");
    PropManager().SetPropertySet(toolBar, "EdgeBorders", "ebBottom", "True");
    manager.FillaToolBar(toolBar, &tree, false);
    PVirtualNode head = tree.GetFirst();
    // Searched by the group's type, because the caption "Rahmen" is also used by the plain
    // border-style row.
    while (head && record(head)->ParentType != prptEdgeBorders)
        head = tree.GetNextSibling(head);
    // The loop ends with null if there is no such group, and the lines below read through head.
    ASSERT_TRUE(head);
    // The order is left, top, right, bottom.
    EXPECT_EQ(record(head)->Value, "Ja,Nein,Nein,Ja");
    EXPECT_EQ(childValues(head), QStringList({"True", "False", "False", "True"}));

    QObject* popup = make(otPopupMenu);
    // A fresh menu has no animation set, so one member is enough. It shows up as the third child.
    PropManager().SetPropertySet(popup, "MenuAnimation", "maTopToBottom", "True");
    tree.Clear();
    manager.FillaNonVisiblePopupMenuComponentHelper(popup, &tree, false);
    head = tree.GetFirst();
    while (head && record(head)->ParentType != prptMenuAnimation)
        head = tree.GetNextSibling(head);
    ASSERT_TRUE(head);
    EXPECT_EQ(childValues(head), QStringList({"False", "False", "True", "False", "False"}));
}

// The rounded frame's head reads as its rows do: the switch as the yes or no word and the colours
// by name, not as their numbers; a refill of the head after an edit gives the same text.
TEST_F(PropertyEditorManagerTreeTest, TheRoundedFramesHeadNamesItsColours) {
    QObject* panel = make(otPanel);
    // The five values belong to the RoundRect object and not to the panel, so they are set on it
    // and the rows are filled from it.
    QObject* roundRect = PropManager().GetClass(panel, "RoundRect");
    ASSERT_TRUE(roundRect);
    PropManager().SetProperty(roundRect, "DrawRoundRect", "False");
    // The colour number 0 has a name, so the head shows "clBlack".
    PropManager().SetProperty(roundRect, "FrameColor", "", int(clBlack));
    // This colour has no name, so the head writes it as "$00FFF7F2".
    PropManager().SetProperty(roundRect, "InnerColor", "", 0x00FFF7F2);
    PropManager().SetProperty(roundRect, "FrameSize", "", 4);
    PropManager().SetProperty(roundRect, "CornerSize", "", 14);
    manager.ImplantateRoundRect(&tree, roundRect);
    PVirtualNode head = tree.GetFirst();
    ASSERT_TRUE(head);
    // The parts follow the rows, not the order of the calls above: switch, frame colour, frame
    // size, inner colour, corner size.
    EXPECT_EQ(record(head)->Value, "Nein,clBlack,4,$00FFF7F2,14");
    // GroupValue builds the text for a refill, so it must agree with the one made when the group
    // was first filled.
    EXPECT_EQ(manager.GroupValue(prptRoundRect, roundRect, nullptr), record(head)->Value);
    // The colour rows keep their numbers, 0 and 16775154, though the head names them.
    EXPECT_EQ(childValues(head), QStringList({"False", "0", "4", QString::number(0x00FFF7F2), "14"}));
}

// A row of the events page keeps its program and names no property; the "..." and image-list
// notices reach their callbacks only when one is set.
TEST_F(PropertyEditorManagerTreeTest, EventsPageRowsAndNotices) {
    TProgram program;
    PVirtualNode node = manager.SetCellPropertiesEreignisse(&tree, "Beim Klick", "", &program, tkClass,
                                                            utNone, phiOnClick, 0);
    ASSERT_TRUE(node);
    // The row refers to the very program it was given, not to a copy.
    EXPECT_EQ(record(node)->aProgram, &program);
    EXPECT_EQ(record(node)->PropertyHelpIndex, phiOnClick);
    // An empty name keeps the row from being taken for a property of the control.
    EXPECT_TRUE(record(node)->VclProperty.isEmpty());
    EXPECT_TRUE(record(node)->HolderProperty.isEmpty());

    QObject* clicked = nullptr;
    manager.OnButtonClick = nullptr;
    // Calling an empty std::function throws, so this line passes only if the manager tests for a
    // callback first.
    manager.DoButtonClick(&tree);
    manager.OnButtonClick = [&](QObject* Sender) { clicked = Sender; };
    manager.DoButtonClick(&tree);
    // The sender arrives unchanged.
    EXPECT_EQ(clicked, &tree);
    manager.OnImageComboBoxChange = [&](QObject* Sender) { clicked = Sender; };
    // clicked still points to the tree from the step before, so its change to null proves that
    // this callback ran and that a null sender is passed on.
    manager.DoImageComboBoxChange(nullptr);
    EXPECT_EQ(clicked, nullptr);
}

// The rows whose property the factory's control does not publish: they show an empty value or
// "False". Any other name would be a misspelt property.
TEST_F(PropertyEditorManagerTreeTest, RowsWhoseControlPublishesNoSuchProperty) {
    QStringList unpublished;
    for (const PropertyRowsKind& kind : propertyRowsKinds) {
        // No web browser control is made in this test, so the property names of its rows are not
        // checked here.
        if (kind.Kind == otWebBrowser)
            continue;
        // The tab sheet and the tool button get their containers here too, as they cannot stand
        // alone.
        QObject* control = makeKind(kind.Kind);
        // Only plain rows are looked at. Groups have their properties in their children, and rows
        // with an empty property name, such as "Aktionen", have nothing to look up.
        for (const TPropertyRowSpec& row : TPropertyEditorManager::KindRows(kind.Kind).Rows)
            if (row.Kind == TPropertyRowKind::Row && *row.VclProperty &&
                !PropManager().PropertyExists(control, row.VclProperty))
                unpublished << QString::number(kind.Kind) + " " + row.VclProperty;
    }
    // Each entry is the kind's number and the property, in the order of propertyRowsKinds and of
    // the rows within a kind. The lists must match exactly: a new row without a property fails,
    // and so does an entry whose property the control has since begun to publish, which then has
    // to be taken out.
    const QStringList expected = {
        // The memo keeps its text in Lines; the list box's item index is public only.
        "3 Text", "4 AutoSize", "5 AutoSize", "7 Lines", "7 ItemIndex", "8 Lines",
        "8 Sorted", "10 ArrowKeys", "11 UseUserFormat", "12 ToggleByReturn", "12 Transparent",
        "13 DefaultDesign", "19 Border3D",
        // The grid is a widget with the grid's own published set.
        "24 Eigenschaften", "24 TabOrder", "24 Enabled", "24 Visible", "24 Cursor", "25 Eigenschaften",
        "26 UsesImageList", "32 WantHistories"};
    EXPECT_EQ(unpublished.join(", ").toStdString(), expected.join(", ").toStdString());
}

} // namespace
} // namespace korvanta::userforms
