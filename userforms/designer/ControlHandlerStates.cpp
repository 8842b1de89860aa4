#include "designer/ControlHandler.h"

#include "ChartEx.h"
#include "CoolBarEx.h"
#include "GaugeEx.h"
#include "GroupBoxEx.h"
#include "ImageEx.h"
#include "NonVisibleActionListComponentHelper.h"
#include "NonVisibleImageListComponentHelper.h"
#include "NonVisiblePopupMenuComponentHelper.h"
#include "NonVisibleTimerComponentHelper.h"
#include "PageControlEx.h"
#include "PaintBoxEx.h"
#include "PanelEx.h"
#include "PickSpinTv.h"
#include "RadioGroupEx.h"
#include "ScrollBoxEx.h"
#include "SpinEditEx.h"
#include "SplitterEx.h"
#include "StatusBarEx.h"
#include "TabSheetEx.h"
#include "ToolBarEx.h"
#include "ToolButtonEx.h"
#include "TvEx.h"
#include "UserBaseObj.h"
#include "UserControls.h"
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

namespace korvanta::userforms {

namespace {

// The fixed name of the form's own context menu.
const QString controlHandlerFormMenuName = QStringLiteral("Formularkontextmenü");

enum class TStateColor { None, Yes, Zero, Back };
enum class TStateDC { None, Canvas, Zero, ScrollImage, Bitmap };

// Which effects SetExControlState has on a class.
enum TStateSet : unsigned {
    ssSelect = 1u << 0,
    ssVisible = 1u << 1,
    ssDelete = 1u << 2,
    ssForeColor = 1u << 3,
    ssColor = 1u << 4,
    ssClearText = 1u << 5,
    ssClearItems = 1u << 6,
    ssClearChecked = 1u << 7,
    ssClearImage = 1u << 8,
    ssClearBitmap = 1u << 9,
    ssTabOrder = 1u << 10,
    ssReadOnly = 1u << 11,
};

constexpr unsigned ssBase = ssSelect | ssVisible | ssDelete;
constexpr unsigned ssEditLike = ssBase | ssForeColor | ssColor | ssClearText | ssTabOrder | ssReadOnly;

// One class of the state tables: what GetExControlState answers and what SetExControlState does.
struct TStateClass {
    bool (*Is)(const QObject*);
    bool Select, ForeColor;
    TStateColor Color;
    const char* Number;
    const char* ClassName;
    TStateDC DC;
    bool TabOrder, ReadOnly, HelpComponent;
    unsigned Sets;
};

template <class T> bool controlHandlerIs(const QObject* O) {
    return qobject_cast<const T*>(O) != nullptr;
}

// The browser is made by its own library; it is known here by its class only.
bool controlHandlerIsWebBrowser(const QObject* O) {
    return O->inherits("korvanta::TWebBrowserEx");
}

using C = TStateColor;
using D = TStateDC;

const TStateClass controlHandlerStateClasses[] = {
    {controlHandlerIs<TPanelEx>, true, true, C::Yes, "4", "Panel", D::Canvas, true, false, false,
     ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TMemoEx>, true, true, C::Yes, "6", "RichEdit", D::Zero, true, true, false, ssEditLike},
    {controlHandlerIs<TScrollBoxEx>, true, false, C::Yes, "7", "ScrollBoxEx", D::ScrollImage, true, false,
     false, ssBase | ssColor | ssClearImage | ssTabOrder},
    {controlHandlerIs<TBitBtnEx>, true, true, C::Yes, "8", "Button", D::Zero, true, false, false,
     ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TListBoxEx>, true, true, C::Yes, "9", "ListBox", D::Canvas, true, false, false,
     ssBase | ssForeColor | ssColor | ssClearItems | ssTabOrder},
    {controlHandlerIs<TDateTimePickerEx>, true, true, C::Yes, "10", "DateTimePicker", D::Zero, true, false,
     false, ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TEditEx>, true, true, C::Yes, "11", "Edit", D::Zero, true, true, false, ssEditLike},
    {controlHandlerIs<TSpinEditEx>, true, true, C::Yes, "12", "SpinEdit", D::Zero, true, true, false,
     ssEditLike},
    {controlHandlerIs<TCurrencyEx>, true, true, C::Yes, "13", "Currency", D::Zero, true, true, false,
     ssEditLike},
    {controlHandlerIs<TCheckBoxEx>, true, true, C::Yes, "14", "CheckBox", D::Zero, true, false, false,
     ssBase | ssForeColor | ssColor | ssClearChecked | ssTabOrder},
    {controlHandlerIs<TLabelEx>, true, true, C::Yes, "15", "Label", D::Zero, false, false, false,
     ssBase | ssForeColor | ssColor | ssClearText},
    {controlHandlerIs<TImageEx>, true, false, C::Yes, "17", "Image", D::Bitmap, false, false, false,
     ssBase | ssColor | ssClearBitmap},
    {controlHandlerIs<TPaintBoxEx>, true, false, C::Yes, "", "PaintBox", D::Canvas, false, false, false,
     ssBase | ssColor},
    {controlHandlerIs<TMouseComboBox>, true, true, C::Yes, "18", "ComboBox", D::None, true, false, false,
     ssBase | ssForeColor | ssColor | ssClearItems | ssTabOrder},
    {controlHandlerIs<TSplitterEx>, true, false, C::Yes, "20", "Splitter", D::Canvas, false, false, false,
     ssBase | ssColor},
    {controlHandlerIs<TPageControlEx>, true, false, C::Zero, "21", "PageControl", D::Canvas, true, false,
     false, ssBase | ssForeColor | ssTabOrder},
    {controlHandlerIs<TTabSheetEx>, true, false, C::Zero, "21", "TabSheet", D::Zero, true, false, false,
     ssBase | ssForeColor | ssTabOrder},
    {controlHandlerIs<TRadioGroupEx>, true, true, C::Yes, "22", "RadioGroup", D::Zero, true, false, false,
     ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TGroupBoxEx>, true, false, C::Yes, "23", "GroupBox", D::Zero, true, false, false,
     ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TStatusBarEx>, true, true, C::Yes, "24", "StatusBar", D::Canvas, false, false, false,
     ssBase | ssForeColor | ssColor},
    {controlHandlerIs<TToolBarEx>, true, false, C::Yes, "25", "ToolBar", D::Canvas, true, false, false,
     ssBase | ssForeColor | ssColor | ssTabOrder},
    {controlHandlerIs<TToolButtonEx>, true, false, C::Zero, "26", "ToolButton", D::Zero, false, false, false,
     ssBase},
    {controlHandlerIs<TGaugeEx>, true, true, C::Back, "28", "Gauge", D::Zero, false, false, false,
     ssBase | ssColor},
    {controlHandlerIs<TTvEx>, true, true, C::Yes, "", "Tabelle", D::Canvas, false, false, false,
     ssBase | ssForeColor | ssColor},
    {controlHandlerIs<TChartEx>, true, false, C::Yes, "", "Diagramm", D::Canvas, false, false, false,
     ssBase | ssColor},
    {controlHandlerIs<TCoolBarEx>, true, false, C::Yes, "", "CoolBar", D::None, true, false, false,
     ssBase | ssColor | ssTabOrder},
    {controlHandlerIsWebBrowser, true, false, C::None, "", "WebBrowser", D::None, false, false, false,
     ssBase},
    {controlHandlerIs<TTimer>, false, false, C::None, "29", "Timer", D::None, false, false, true, ssDelete},
    {controlHandlerIs<TNonVisibleImageListComponentHelper>, true, false, C::None, "", "ImageList", D::None,
     false, false, true, ssSelect | ssDelete},
    {controlHandlerIs<TNonVisiblePopupMenuComponentHelper>, true, false, C::None, "", "PopupMenu", D::None,
     false, false, true, ssSelect | ssDelete},
    {controlHandlerIs<TNonVisibleActionListComponentHelper>, true, false, C::None, "", "ActionList", D::None,
     false, false, true, ssSelect | ssDelete},
    {controlHandlerIs<TNonVisibleTimerComponentHelper>, true, false, C::None, "", "Timer", D::None, false,
     false, true, ssSelect | ssDelete},
};

const TStateClass* controlHandlerStateClass(const QObject* Control) {
    for (const TStateClass& c : controlHandlerStateClasses)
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

TFont* controlHandlerFont(QObject* Control) {
    if (ControlCore* core = AsControl(Control))
        return core->Font();
    if (auto* tree = qobject_cast<TBaseVirtualTree*>(Control))
        return tree->Font();
    return nullptr;
}

int controlHandlerTabOrder(QObject* Control) {
    ControlCore* core = AsControl(Control);
    return core ? core->TabOrder() : 0;
}

qint64 controlHandlerDC(QObject* Control, TStateDC Kind) {
    switch (Kind) {
    case TStateDC::Canvas:
        if (ControlCore* core = AsControl(Control))
            return ObjectRegistry().IdOf(&core->WindowCanvas());
        return 0;
    case TStateDC::ScrollImage:
        if (TImage* image = static_cast<TScrollBoxEx*>(Control)->Image())
            return ObjectRegistry().IdOf(&image->WindowCanvas());
        return 0;
    case TStateDC::Bitmap:
        return ObjectRegistry().IdOf(static_cast<TImageEx*>(Control)->Bitmap());
    case TStateDC::Zero:
    case TStateDC::None:
        return 0;
    }
    return 0;
}

// The control goes with its node and holder: nothing of the model keeps pointing at it.
void controlHandlerDelete(QObject* Control) {
    auto* holder = qobject_cast<TUserBaseObj*>(PropManager().GetClass(Control, QStringLiteral("Referenz")));
    TUserControl* node = holder && holder->GetControl() == Control ? holder->UserControl : nullptr;
    if (node && node->Parent()) {
        holder->DeleteControl();
        node->Parent()->Delete(node->Index());
        return;
    }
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
    for (QObject* child : Root->ClientWidget().children())
        if (auto* tv = qobject_cast<TTvEx*>(child))
            grids << tv;
    for (int i = 0; i < Root->ControlCount(); ++i)
        grids << controlHandlerGrids(Root->Controls(i));
    return grids;
}

// A grid's cell picker keeps its design flag as a plain field.
void controlHandlerSetPickerEditMode(QObject* Picker, bool Value) {
    if (auto* cell = dynamic_cast<TCellPicker*>(Picker))
        cell->EditMode = Value;
    else if (auto* spin = qobject_cast<TPickSpinTv*>(Picker))
        spin->EditMode = Value;
    else if (auto* check = qobject_cast<TPickCheckTv*>(Picker))
        check->EditMode = Value;
}

} // namespace

AnsiString GetExControlState(QObject* Control, TStateTyp State) {
    if (!Control)
        return {};
    const TStateClass* c = controlHandlerStateClass(Control);
    if (!c)
        return {};
    switch (State) {
    case stSelect:
        return c->Select ? controlHandlerBoolText(
                               PropManager().GetPropertyBool(Control, QStringLiteral("EditorSelect")))
                         : AnsiString();
    case stForeColor:
        if (TFont* font = c->ForeColor ? controlHandlerFont(Control) : nullptr)
            return controlHandlerNumber(font->Color());
        return {};
    case stColor:
        switch (c->Color) {
        case TStateColor::Yes:
            return controlHandlerNumber(PropManager().GetPropertyInt(Control, QStringLiteral("Color")));
        case TStateColor::Back:
            return controlHandlerNumber(PropManager().GetPropertyInt(Control, QStringLiteral("BackColor")));
        case TStateColor::Zero:
            return AnsiString("0");
        case TStateColor::None:
            return {};
        }
        return {};
    case stNumber:
        return AnsiString(c->Number);
    case stClassName:
        return AnsiString(c->ClassName);
    case stDC:
        return c->DC == TStateDC::None ? AnsiString()
                                       : controlHandlerNumber(controlHandlerDC(Control, c->DC));
    case staTabOrder:
        return c->TabOrder ? controlHandlerNumber(controlHandlerTabOrder(Control)) : AnsiString();
    case stReadOnly:
        return c->ReadOnly ? controlHandlerBoolText(
                                 PropManager().GetPropertyBool(Control, QStringLiteral("ReadOnly")))
                           : AnsiString();
    case stIsHelpComponent:
        return c->HelpComponent ? AnsiString("True") : AnsiString();
    default:
        return {};
    }
}

void SetExControlState(QObject* Control, TStateTyp State, const AnsiString& Value) {
    if (!Control)
        return;
    const TStateClass* c = controlHandlerStateClass(Control);
    if (!c)
        return;
    const QString text = Value.toQString();
    const unsigned sets = c->Sets;
    switch (State) {
    case stSelect:
        if (sets & ssSelect)
            PropManager().SetPropertyBool(Control, QStringLiteral("EditorSelect"), StrToBoolean(text));
        break;
    case stVisible:
        if (sets & ssVisible)
            PropManager().SetPropertyBool(Control, QStringLiteral("Visible"), StrToBoolean(text));
        break;
    case stDelete:
        if (sets & ssDelete)
            controlHandlerDelete(Control);
        break;
    case stForeColor:
        if (TFont* font = (sets & ssForeColor) ? controlHandlerFont(Control) : nullptr)
            font->SetColor(StrToLongDef(text, 0));
        break;
    case stColor:
        if (sets & ssColor)
            PropManager().SetPropertyInt(Control,
                                         c->Color == TStateColor::Back ? QStringLiteral("BackColor")
                                                                       : QStringLiteral("Color"),
                                         StrToLongDef(text, 0));
        break;
    case stClear:
        if (sets & ssClearText)
            PropManager().SetPropertyStr(Control, QStringLiteral("Text"), AnsiString());
        if (sets & ssClearItems)
            if (auto* items =
                    qobject_cast<TStrings*>(PropManager().GetClass(Control, QStringLiteral("Items"))))
                items->Clear();
        if (sets & ssClearChecked)
            PropManager().SetPropertyBool(Control, QStringLiteral("Checked"), false);
        if (sets & ssClearBitmap)
            static_cast<TImageEx*>(Control)->Bitmap()->SetSize(0, 0);
        break;
    case stClearImage:
        if (sets & ssClearImage) {
            if (TImage* image = static_cast<TScrollBoxEx*>(Control)->Image())
                image->Free();
        }
        if (sets & ssClearBitmap)
            static_cast<TImageEx*>(Control)->Bitmap()->SetSize(0, 0);
        break;
    case staTabOrder:
        if (ControlCore* core = (sets & ssTabOrder) ? AsControl(Control) : nullptr)
            core->SetTabOrder(StrToLongDef(text, 0));
        break;
    case stReadOnly:
        if (sets & ssReadOnly)
            PropManager().SetPropertyBool(Control, QStringLiteral("ReadOnly"), StrToBoolean(text));
        break;
    default:
        break;
    }
}

void TControlHandler::SetComponentsProperties(QObject* aForm, TStateTyp State, bool aBool, int, int, int,
                                              int) {
    ComponentCore* form = aForm ? AsComponent(aForm) : nullptr;
    if (!form)
        return;
    const QString flag = QLatin1String(aBool ? "True" : "False");
    const int count = form->ComponentCount();
    for (int i = 0; i < count && i < form->ComponentCount(); ++i) {
        QObject* component = &form->Components(i)->Self();
        switch (State) {
        case stSelect:
            PropManager().SetProperty(component, QStringLiteral("EditorSelect"), AnsiString(flag));
            break;
        case stVisible:
            PropManager().SetProperty(component, QStringLiteral("Visible"), AnsiString(flag));
            break;
        case stSaveValues:
            PropManager().SetProperty(component, QStringLiteral("SaveValues"), AnsiString(flag));
            break;
        case stEditMode:
            PropManager().SetProperty(component, QStringLiteral("EditMode"), AnsiString(flag));
            break;
        case stDragMode:
            PropManager().SetProperty(component, QStringLiteral("DragMode"),
                                      AnsiString(aBool ? "dmAutomatic" : "dmManual"));
            break;
        default:
            break;
        }
    }
    // Grids are widgets of the window, not its components; their pickers follow design mode.
    for (TTvEx* tv : controlHandlerGrids(AsControl(aForm))) {
        if (State == stSelect)
            tv->SetEditorSelect(aBool);
        else if (State == stEditMode)
            tv->SetEditMode(aBool);
        else if (State == stDragMode)
            tv->SetDragMode(aBool ? vcl::TDragMode::dmAutomatic : vcl::TDragMode::dmManual);
        if (State != stEditMode)
            continue;
        if (auto* holder = qobject_cast<TUserTVObj*>(tv->Referenz()))
            for (QObject* picker :
                 {holder->frmPickDP.data(), holder->PickSpinTv.data(), holder->frmPickChart.data(),
                  holder->frmPickRTF.data(), holder->frmPickManual.data(), holder->PickCheckTv.data()})
                controlHandlerSetPickerEditMode(picker, aBool);
    }
}

void TControlHandler::SetControlsPopupMenu(QObject* aForm, TUserControls* UserControls,
                                           TPopupMenu* DefaultPopupMenu, bool EditMode) {
    ComponentCore* form = aForm ? AsComponent(aForm) : nullptr;
    if (!form || !UserControls)
        return;
    for (int i = 0; i < UserControls->Count(); ++i) {
        TUserControl* node = UserControls->Items(i);
        TUserBaseObj* holder = node->O();
        if (holder && node->ObjType() != otPopupMenu &&
            PropManager().PropertyExists(holder, QStringLiteral("PopupMenuName"))) {
            TPopupMenu* menu = DefaultPopupMenu;
            if (!EditMode) {
                const QString name = holder->PopupMenuName().toQString();
                if (!name.isEmpty() && name.compare(controlHandlerFormMenuName, Qt::CaseInsensitive) != 0) {
                    menu = nullptr;
                    if (ComponentCore* found = form->FindComponent(name))
                        if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(&found->Self()))
                            menu = helper->PopupMenu();
                    if (!menu) {
                        holder->SetPopupMenuName(AnsiString());
                        menu = DefaultPopupMenu;
                    }
                }
            }
            QObject* control = holder->GetControl();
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
