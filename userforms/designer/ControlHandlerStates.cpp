/*
 * Reads and changes the state of controls through text values, and applies design settings and
 * popup menus to a whole form. GetExControlState and SetExControlState both look up the control's
 * class in one table, whose row says which states the class answers and which changes it accepts.
 * SetComponentsProperties sets one property on the form's components and then handles the grids
 * separately, since those are not components. SetControlsPopupMenu walks the tree of user controls
 * and gives each suitable control its menu. Unsupported requests are ignored or answered with
 * empty text.
 */
#include "designer/ControlHandler.h"

#include "controls/ChartEx.h"
#include "controls/CoolBarEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/PaintBoxEx.h"
#include "controls/PanelEx.h"
#include "controls/PickSpinTv.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SpinEditEx.h"
#include "controls/SplitterEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "CellPicker.h"
#include "PickCheckTv.h"
#include "TVJobs.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "tree/BaseVirtualTree.h"
#include "widgets/Image.h"

#include <QHash>
#include <QMetaProperty>
#include <QVariant>

namespace korvanta::userforms {

namespace {

// The fixed name of the form's own context menu.
const QString controlHandlerFormMenuName = QStringLiteral("Formularkontextmenü");

// How a class answers stColor: Yes reads the property Color, Back reads BackColor, Zero gives a
// fixed "0", and None gives empty text.
enum class TControlHandlerColor { None, Yes, Zero, Back };
// Where the stDC number comes from. Zero and None differ for the caller: Zero is answered with
// "0", None with empty text.
enum class TControlHandlerDC { None, Canvas, Zero, ScrollImage, Bitmap };

// Which effects SetExControlState has on a class.
enum TControlHandlerStateSet : unsigned {
    // Each bit permits one effect. A state whose bit is missing in the class's row is dropped
    // without a message.
    chsSelect = 1u << 0,
    chsVisible = 1u << 1,
    chsDelete = 1u << 2,
    chsForeColor = 1u << 3,
    chsColor = 1u << 4,
    chsClearText = 1u << 5,
    chsClearItems = 1u << 6,
    chsClearChecked = 1u << 7,
    chsClearImage = 1u << 8,
    chsClearBitmap = 1u << 9,
    chsTabOrder = 1u << 10,
    chsReadOnly = 1u << 11,
};

// Select, show and delete: the effects shared by the visible controls of the table. Timers and
// helper components list their few bits themselves.
constexpr unsigned chsBase = chsSelect | chsVisible | chsDelete;
// For text fields that can be emptied, made read-only and placed in the tab order.
constexpr unsigned chsEditLike = chsBase | chsForeColor | chsColor | chsClearText | chsTabOrder | chsReadOnly;

// One class of the state tables: what GetExControlState answers and what SetExControlState does.
struct TControlHandlerStateClass {
    // Tests whether an object belongs to this row; it must not be called with null, since the
    // browser's test calls a method on the object.
    bool (*Is)(const QObject*);
    // These flags concern reading only.
    bool Select, ForeColor;
    TControlHandlerColor Color;
    // The number as text, empty for classes without one. It does not identify a class: page
    // control and tab sheet both have "21".
    const char* Number;
    // The name reported for stClassName, which is not always the C++ class name and not unique
    // either: a timer and its helper both answer "Timer".
    const char* ClassName;
    TControlHandlerDC DC;
    bool TabOrder, ReadOnly, HelpComponent;
    // The effects allowed when setting. They are kept apart from the read flags and may differ: a
    // group box answers stForeColor with empty text but accepts a new foreground colour.
    unsigned Sets;
};

// Gives the table a plain function pointer for each class. It also accepts classes derived from T,
// which is why the order of the rows can matter.
template <class T> bool controlHandlerIs(const QObject* O) {
    return qobject_cast<const T*>(O) != nullptr;
}

// The browser is made by its own library; it is known here by its class only.
bool controlHandlerIsWebBrowser(const QObject* O) {
    // The test compares the class name along the inheritance chain, so the name has to be given in
    // full with its namespace.
    return O->inherits("korvanta::TWebBrowserEx");
}

// The rows are searched from top to bottom and the first match counts, so a derived class needs
// its row above that of its base. The kinds ScrollImage and Bitmap, and the bits chsClearImage and
// chsClearBitmap, lead to unchecked casts to TScrollBoxEx and TImageEx and must stay with those
// classes.
const TControlHandlerStateClass controlHandlerStateClasses[] = {
    {controlHandlerIs<TPanelEx>, true, true, TControlHandlerColor::Yes, "4", "Panel",
     TControlHandlerDC::Canvas, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TMemoEx>, true, true, TControlHandlerColor::Yes, "6", "RichEdit",
     TControlHandlerDC::Zero, true, true, false, chsEditLike},
    {controlHandlerIs<TScrollBoxEx>, true, false, TControlHandlerColor::Yes, "7", "ScrollBoxEx",
     TControlHandlerDC::ScrollImage, true, false, false, chsBase | chsColor | chsClearImage | chsTabOrder},
    {controlHandlerIs<TBitBtnEx>, true, true, TControlHandlerColor::Yes, "8", "Button",
     TControlHandlerDC::Zero, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TListBoxEx>, true, true, TControlHandlerColor::Yes, "9", "ListBox",
     TControlHandlerDC::Canvas, true, false, false,
     chsBase | chsForeColor | chsColor | chsClearItems | chsTabOrder},
    {controlHandlerIs<TDateTimePickerEx>, true, true, TControlHandlerColor::Yes, "10", "DateTimePicker",
     TControlHandlerDC::Zero, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TEditEx>, true, true, TControlHandlerColor::Yes, "11", "Edit", TControlHandlerDC::Zero,
     true, true, false, chsEditLike},
    {controlHandlerIs<TSpinEditEx>, true, true, TControlHandlerColor::Yes, "12", "SpinEdit",
     TControlHandlerDC::Zero, true, true, false, chsEditLike},
    {controlHandlerIs<TCurrencyEx>, true, true, TControlHandlerColor::Yes, "13", "Currency",
     TControlHandlerDC::Zero, true, true, false, chsEditLike},
    {controlHandlerIs<TCheckBoxEx>, true, true, TControlHandlerColor::Yes, "14", "CheckBox",
     TControlHandlerDC::Zero, true, false, false,
     chsBase | chsForeColor | chsColor | chsClearChecked | chsTabOrder},
    {controlHandlerIs<TLabelEx>, true, true, TControlHandlerColor::Yes, "15", "Label",
     TControlHandlerDC::Zero, false, false, false, chsBase | chsForeColor | chsColor | chsClearText},
    {controlHandlerIs<TImageEx>, true, false, TControlHandlerColor::Yes, "17", "Image",
     TControlHandlerDC::Bitmap, false, false, false, chsBase | chsColor | chsClearBitmap},
    {controlHandlerIs<TPaintBoxEx>, true, false, TControlHandlerColor::Yes, "", "PaintBox",
     TControlHandlerDC::Canvas, false, false, false, chsBase | chsColor},
    {controlHandlerIs<TMouseComboBox>, true, true, TControlHandlerColor::Yes, "18", "ComboBox",
     TControlHandlerDC::None, true, false, false,
     chsBase | chsForeColor | chsColor | chsClearItems | chsTabOrder},
    {controlHandlerIs<TSplitterEx>, true, false, TControlHandlerColor::Yes, "20", "Splitter",
     TControlHandlerDC::Canvas, false, false, false, chsBase | chsColor},
    {controlHandlerIs<TPageControlEx>, true, false, TControlHandlerColor::Zero, "21", "PageControl",
     TControlHandlerDC::Canvas, true, false, false, chsBase | chsForeColor | chsTabOrder},
    {controlHandlerIs<TTabSheetEx>, true, false, TControlHandlerColor::Zero, "21", "TabSheet",
     TControlHandlerDC::Zero, true, false, false, chsBase | chsForeColor | chsTabOrder},
    {controlHandlerIs<TRadioGroupEx>, true, true, TControlHandlerColor::Yes, "22", "RadioGroup",
     TControlHandlerDC::Zero, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TGroupBoxEx>, true, false, TControlHandlerColor::Yes, "23", "GroupBox",
     TControlHandlerDC::Zero, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TStatusBarEx>, true, true, TControlHandlerColor::Yes, "24", "StatusBar",
     TControlHandlerDC::Canvas, false, false, false, chsBase | chsForeColor | chsColor},
    {controlHandlerIs<TToolBarEx>, true, false, TControlHandlerColor::Yes, "25", "ToolBar",
     TControlHandlerDC::Canvas, true, false, false, chsBase | chsForeColor | chsColor | chsTabOrder},
    {controlHandlerIs<TToolButtonEx>, true, false, TControlHandlerColor::Zero, "26", "ToolButton",
     TControlHandlerDC::Zero, false, false, false, chsBase},
    {controlHandlerIs<TGaugeEx>, true, true, TControlHandlerColor::Back, "28", "Gauge",
     TControlHandlerDC::Zero, false, false, false, chsBase | chsColor},
    {controlHandlerIs<TTvEx>, true, true, TControlHandlerColor::Yes, "", "Tabelle", TControlHandlerDC::Canvas,
     false, false, false, chsBase | chsForeColor | chsColor},
    {controlHandlerIs<TChartEx>, true, false, TControlHandlerColor::Yes, "", "Diagramm",
     TControlHandlerDC::Canvas, false, false, false, chsBase | chsColor},
    {controlHandlerIs<TCoolBarEx>, true, false, TControlHandlerColor::Yes, "", "CoolBar",
     TControlHandlerDC::None, true, false, false, chsBase | chsColor | chsTabOrder},
    {controlHandlerIsWebBrowser, true, false, TControlHandlerColor::None, "", "WebBrowser",
     TControlHandlerDC::None, false, false, false, chsBase},
    {controlHandlerIs<TTimer>, false, false, TControlHandlerColor::None, "29", "Timer",
     TControlHandlerDC::None, false, false, true, chsDelete},
    {controlHandlerIs<TNonVisibleImageListComponentHelper>, true, false, TControlHandlerColor::None, "",
     "ImageList", TControlHandlerDC::None, false, false, true, chsSelect | chsDelete},
    {controlHandlerIs<TNonVisiblePopupMenuComponentHelper>, true, false, TControlHandlerColor::None, "",
     "PopupMenu", TControlHandlerDC::None, false, false, true, chsSelect | chsDelete},
    {controlHandlerIs<TNonVisibleActionListComponentHelper>, true, false, TControlHandlerColor::None, "",
     "ActionList", TControlHandlerDC::None, false, false, true, chsSelect | chsDelete},
    {controlHandlerIs<TNonVisibleTimerComponentHelper>, true, false, TControlHandlerColor::None, "", "Timer",
     TControlHandlerDC::None, false, false, true, chsSelect | chsDelete},
};

// Finds the row for an object by asking each test in turn; nullptr means that the class has no
// states at all. The pointer refers to the constant table and stays valid.
const TControlHandlerStateClass* controlHandlerStateClass(const QObject* Control) {
    for (const TControlHandlerStateClass& c : controlHandlerStateClasses)
        if (c.Is(Control))
            return &c;
    return nullptr;
}

AnsiString controlHandlerBoolText(bool Value) {
    return AnsiString(Value ? "True" : "False");
}

AnsiString controlHandlerNumber(qint64 Value) {
    return AnsiString(QString::number(Value));
}

// Controls and trees keep their fonts in unrelated classes, so both are tried; other objects have
// none and give nullptr.
TFont* controlHandlerFont(QObject* Control) {
    if (ControlCore* core = AsControl(Control))
        return core->Font();
    if (auto* tree = qobject_cast<TBaseVirtualTree*>(Control))
        return tree->Font();
    return nullptr;
}

int controlHandlerTabOrder(QObject* Control) {
    ControlCore* core = AsControl(Control);
    // Objects that are no control of the layer count as tab position 0.
    return core ? core->TabOrder() : 0;
}

// Returns the number under which the object registry knows the canvas or bitmap, not a handle of
// the window system. Where there is nothing to draw on, the result is 0.
qint64 controlHandlerDC(QObject* Control, TControlHandlerDC Kind) {
    switch (Kind) {
    case TControlHandlerDC::Canvas:
        if (ControlCore* core = AsControl(Control))
            return ObjectRegistry().IdOf(&core->WindowCanvas());
        return 0;
    case TControlHandlerDC::ScrollImage:
        // The cast is unchecked and relies on the table, which uses ScrollImage for scroll boxes
        // only. A scroll box without an image gives 0.
        if (TImage* image = static_cast<TScrollBoxEx*>(Control)->Image())
            return ObjectRegistry().IdOf(&image->WindowCanvas());
        return 0;
    case TControlHandlerDC::Bitmap:
        return ObjectRegistry().IdOf(static_cast<TImageEx*>(Control)->Bitmap());
    case TControlHandlerDC::Zero:
    case TControlHandlerDC::None:
        return 0;
    }
    return 0;
}

// The control goes with its node and holder: nothing of the model keeps pointing at it.
void controlHandlerDelete(QObject* Control) {
    // The control names its holder through the property Referenz. The holder is believed only if
    // it names this control in return, so a stale or foreign reference cannot remove another
    // control's node.
    auto* holder = qobject_cast<TUserBaseObj*>(PropManager().GetClass(Control, QStringLiteral("Referenz")));
    TUserControl* node = holder && holder->GetControl() == Control ? holder->UserControl : nullptr;
    if (node && node->Parent()) {
        // The holder gives up its control first, and the parent then removes the node by its
        // current index. The index is asked for only at this point, so it matches the list at the
        // time of removal.
        holder->DeleteControl();
        node->Parent()->Delete(node->Index());
        return;
    }
    // Reached for a control without a holder, or whose node has no parent. Other objects go
    // through deleteLater, which leaves them alive until control returns to the event loop.
    if (ControlCore* core = AsControl(Control))
        core->Free();
    else
        Control->deleteLater();
}

// The grids of a window: widgets, not controls of the layer, each right inside a control's client
// area. Walking the controls is much cheaper than searching every object of the window.
QList<TTvEx*> controlHandlerGrids(ControlCore* Root) {
    QList<TTvEx*> grids;
    if (!Root)
        return grids;
    // Grids are never derived from: comparing the class is enough and much cheaper than a cast.
    for (QObject* child : Root->ClientWidget().children())
        if (child->metaObject() == &TTvEx::staticMetaObject)
            grids << static_cast<TTvEx*>(child);
    // Each nested control is searched in the same way, so a grid in a panel on a tab sheet is
    // found too. Grids directly in Root come first in the list.
    for (int i = 0; i < Root->ControlCount(); ++i)
        grids << controlHandlerGrids(Root->Controls(i));
    return grids;
}

// A grid's cell picker keeps its design flag as a plain field.
void controlHandlerSetPickerEditMode(QObject* Picker, bool Value) {
    // The three picker classes are tried one after the other. A null picker fails all the casts
    // and is passed over, so callers need not test for it.
    if (auto* cell = dynamic_cast<TCellPicker*>(Picker))
        cell->EditMode = Value;
    else if (auto* spin = qobject_cast<TPickSpinTv*>(Picker))
        spin->EditMode = Value;
    else if (auto* check = qobject_cast<TPickCheckTv*>(Picker))
        check->EditMode = Value;
}

} // namespace

// Answers a state as text. Empty text means that there is no answer: the control is null, its
// class is not in the table, or the class does not have this state. For a label, stNumber gives
// "15", while staTabOrder gives empty text because its row has no tab order.
AnsiString GetExControlState(QObject* Control, TStateTyp State) {
    if (!Control)
        return {};
    const TControlHandlerStateClass* c = controlHandlerStateClass(Control);
    if (!c)
        return {};
    switch (State) {
    case stSelect:
        return c->Select ? controlHandlerBoolText(
                               PropManager().GetPropertyBool(Control, QStringLiteral("EditorSelect")))
                         : AnsiString();
    case stForeColor:
        // The font is fetched only if the class answers a foreground colour at all, and even then
        // there may be none.
        if (TFont* font = c->ForeColor ? controlHandlerFont(Control) : nullptr)
            return controlHandlerNumber(font->Color());
        return {};
    case stColor:
        // For Zero the caller gets "0", which reads like a real colour number; only None tells it
        // that there is no colour.
        switch (c->Color) {
        case TControlHandlerColor::Yes:
            return controlHandlerNumber(PropManager().GetPropertyInt(Control, QStringLiteral("Color")));
        case TControlHandlerColor::Back:
            return controlHandlerNumber(PropManager().GetPropertyInt(Control, QStringLiteral("BackColor")));
        case TControlHandlerColor::Zero:
            return AnsiString("0");
        case TControlHandlerColor::None:
            return {};
        }
        return {};
    case stNumber:
        return AnsiString(c->Number);
    case stClassName:
        return AnsiString(c->ClassName);
    case stDC:
        // A combo box gives empty text here, an edit field gives "0", and a panel gives the number
        // of its canvas.
        return c->DC == TControlHandlerDC::None ? AnsiString()
                                                : controlHandlerNumber(controlHandlerDC(Control, c->DC));
    case staTabOrder:
        return c->TabOrder ? controlHandlerNumber(controlHandlerTabOrder(Control)) : AnsiString();
    case stReadOnly:
        return c->ReadOnly ? controlHandlerBoolText(
                                 PropManager().GetPropertyBool(Control, QStringLiteral("ReadOnly")))
                           : AnsiString();
    case stIsHelpComponent:
        // The answer is "True" or empty, never "False", so a caller should compare with "True".
        return c->HelpComponent ? AnsiString("True") : AnsiString();
    // States that can only be set end up here, such as stVisible, which SetExControlState accepts.
    default:
        return {};
    }
}

// Changes a state given as text. The class's row decides whether the change is allowed; a null
// control, an unknown class or a missing bit leaves everything as it is. The caller gets no sign
// of that.
void SetExControlState(QObject* Control, TStateTyp State, const AnsiString& Value) {
    if (!Control)
        return;
    const TControlHandlerStateClass* c = controlHandlerStateClass(Control);
    if (!c)
        return;
    const QString text = Value.toQString();
    const unsigned sets = c->Sets;
    switch (State) {
    case stSelect:
        if (sets & chsSelect)
            PropManager().SetPropertyBool(Control, QStringLiteral("EditorSelect"), StrToBoolean(text));
        break;
    case stVisible:
        if (sets & chsVisible)
            PropManager().SetPropertyBool(Control, QStringLiteral("Visible"), StrToBoolean(text));
        break;
    case stDelete:
        if (sets & chsDelete)
            controlHandlerDelete(Control);
        break;
    case stForeColor:
        // The colour is converted with a default of 0, so text that is no number, such as "abc",
        // sets colour 0 instead of leaving the old one.
        if (TFont* font = (sets & chsForeColor) ? controlHandlerFont(Control) : nullptr)
            font->SetColor(StrToLongDef(text, 0));
        break;
    case stColor:
        // Writes the same property that reading uses: BackColor for the gauge, Color for the
        // others that have the bit.
        if (sets & chsColor)
            PropManager().SetPropertyInt(Control,
                                         c->Color == TControlHandlerColor::Back ? QStringLiteral("BackColor")
                                                                                : QStringLiteral("Color"),
                                         StrToLongDef(text, 0));
        break;
    case stClear:
        // The bits are tested one after the other, not as alternatives, so a class could have
        // several. With the present rows an edit field loses its text, a list box its items, a
        // check box its tick and an image its picture. A scroll box has none of these bits and
        // reacts only to stClearImage.
        if (sets & chsClearText)
            PropManager().SetPropertyStr(Control, QStringLiteral("Text"), AnsiString());
        // The list is reached through the property Items; if that yields no TStrings, nothing is
        // cleared.
        if (sets & chsClearItems)
            if (auto* items =
                    qobject_cast<TStrings*>(PropManager().GetClass(Control, QStringLiteral("Items"))))
                items->Clear();
        if (sets & chsClearChecked)
            PropManager().SetPropertyBool(Control, QStringLiteral("Checked"), false);
        if (sets & chsClearBitmap)
            static_cast<TImageEx*>(Control)->Bitmap()->SetSize(0, 0);
        break;
    case stClearImage:
        // The scroll box has its whole image object freed, while an image control keeps its bitmap
        // and has it shrunk to 0 by 0.
        if (sets & chsClearImage) {
            if (TImage* image = static_cast<TScrollBoxEx*>(Control)->Image())
                image->Free();
        }
        if (sets & chsClearBitmap)
            static_cast<TImageEx*>(Control)->Bitmap()->SetSize(0, 0);
        break;
    case staTabOrder:
        // The bit alone is not enough, since the tab order belongs to the control layer; an object
        // outside it is left alone.
        if (ControlCore* core = (sets & chsTabOrder) ? AsControl(Control) : nullptr)
            core->SetTabOrder(StrToLongDef(text, 0));
        break;
    case stReadOnly:
        if (sets & chsReadOnly)
            PropManager().SetPropertyBool(Control, QStringLiteral("ReadOnly"), StrToBoolean(text));
        break;
    default:
        break;
    }
}

// Switches one setting on or off for a whole form. State names the property and aBool the value;
// the four unnamed numbers are not used. A form that is null or no component is ignored.
void TControlHandler::SetComponentsProperties(QObject* aForm, TStateTyp State, bool aBool, int, int, int,
                                              int) {
    ComponentCore* form = aForm ? AsComponent(aForm) : nullptr;
    if (!form)
        return;
    // Stays null for states that have no property here. The loop over the components is then
    // skipped, and the grid loop changes nothing.
    const char* property = nullptr;
    switch (State) {
    case stSelect:
        property = "EditorSelect";
        break;
    case stVisible:
        property = "Visible";
        break;
    case stSaveValues:
        property = "SaveValues";
        break;
    case stEditMode:
        property = "EditMode";
        break;
    case stDragMode:
        property = "DragMode";
        break;
    default:
        break;
    }
    if (property) {
        const QString name = QLatin1String(property);
        // The drag mode is an enumeration and is passed by the name of its value; the other
        // settings are passed as the texts "True" and "False".
        const AnsiString value = State == stDragMode ? AnsiString(aBool ? "dmAutomatic" : "dmManual")
                                                     : AnsiString(aBool ? "True" : "False");
        // Each new control deselects the whole window: components without the property, and those
        // that already hold the value, are passed over without the search by name.
        QHash<const QMetaObject*, int> indexOf;
        // The count is taken before the loop, so components added while a property is being set
        // are not visited. The second test in the loop keeps the index valid if some disappear.
        const int count = form->ComponentCount();
        for (int i = 0; i < count && i < form->ComponentCount(); ++i) {
            QObject* component = &form->Components(i)->Self();
            const QMetaObject* meta = component->metaObject();
            // The property's index is looked up once for each class and remembered, including -1
            // for a class that lacks it. With 50 labels on a form, the search by name runs once
            // for all of them.
            auto found = indexOf.find(meta);
            if (found == indexOf.end())
                found = indexOf.insert(meta, meta->indexOfProperty(property));
            if (*found < 0)
                continue;
            // Only boolean settings can be compared with aBool. When everything is deselected, a
            // component whose EditorSelect is already false is skipped here; the drag mode is
            // always written.
            if (State != stDragMode) {
                const QVariant current = meta->property(*found).read(component);
                if (current.userType() == QMetaType::Bool && current.toBool() == aBool)
                    continue;
            }
            PropManager().SetProperty(component, name, value);
        }
    }
    // Grids are widgets of the window, not its components; their pickers follow design mode.
    for (TTvEx* tv : controlHandlerGrids(AsControl(aForm))) {
        // Only these three states reach the grids; stVisible and stSaveValues do not touch them.
        if (State == stSelect)
            tv->SetEditorSelect(aBool);
        else if (State == stEditMode)
            tv->SetEditMode(aBool);
        else if (State == stDragMode)
            tv->SetDragMode(aBool ? vcl::TDragMode::dmAutomatic : vcl::TDragMode::dmManual);
        if (State != stEditMode)
            continue;
        // The grid's holder owns up to six pickers for editing cells. Each has its own flag and
        // would stay in the old mode if only the grid were switched.
        if (auto* holder = qobject_cast<TUserTVObj*>(tv->Referenz()))
            for (QObject* picker :
                 {holder->frmPickDP.data(), holder->PickSpinTv.data(), holder->frmPickChart.data(),
                  holder->frmPickRTF.data(), holder->frmPickManual.data(), holder->PickCheckTv.data()})
                controlHandlerSetPickerEditMode(picker, aBool);
    }
}

// Gives each control of the tree its popup menu and calls itself for the nested controls; a null
// list ends the descent. In edit mode they all get the default menu, otherwise the one named in
// the holder.
void TControlHandler::SetControlsPopupMenu(QObject* aForm, TUserControls* UserControls,
                                           TPopupMenu* DefaultPopupMenu, bool EditMode) {
    ComponentCore* form = aForm ? AsComponent(aForm) : nullptr;
    if (!form || !UserControls)
        return;
    for (int i = 0; i < UserControls->Count(); ++i) {
        TUserControl* node = UserControls->Items(i);
        TUserBaseObj* holder = node->O();
        // Popup menus themselves get no menu, nor do holders without the property PopupMenuName.
        // Their children are still visited, because the recursive call stands outside this test.
        if (holder && node->ObjType() != otPopupMenu &&
            PropManager().PropertyExists(holder, QStringLiteral("PopupMenuName"))) {
            TPopupMenu* menu = DefaultPopupMenu;
            if (!EditMode) {
                const QString name = holder->PopupMenuName().toQString();
                // An empty name and the name of the form's own menu, in any case, both mean the
                // default menu and need no search.
                if (!name.isEmpty() && name.compare(controlHandlerFormMenuName, Qt::CaseInsensitive) != 0) {
                    // Reset first, so that a failed search can be told from a found menu. It fails
                    // if no component has the name, if that component is not a popup menu helper,
                    // or if the helper has no menu.
                    menu = nullptr;
                    if (ComponentCore* found = form->FindComponent(name))
                        if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(&found->Self()))
                            menu = helper->PopupMenu();
                    if (!menu) {
                        // A name that leads nowhere is removed from the holder, not just skipped.
                        // This changes the model: if "Menu1" is missing, the control gets the
                        // default menu now and also on later calls.
                        holder->SetPopupMenuName(AnsiString());
                        menu = DefaultPopupMenu;
                    }
                }
            }
            QObject* control = holder->GetControl();
            // Trees are not controls of the layer and take their menu through a separate function;
            // a holder whose control is neither is passed over.
            if (ControlCore* core = AsControl(control))
                core->SetPopupMenu(menu);
            else if (auto* tree = qobject_cast<TBaseVirtualTree*>(control))
                SetTvPopupMenu(tree, menu);
        }
        // Nested controls need their menu as much as the top level's.
        SetControlsPopupMenu(aForm, node->ChildUserControls(), DefaultPopupMenu, EditMode);
    }
}

} // namespace korvanta::userforms
