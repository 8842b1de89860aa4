#include "designer/ControlHandler.h"

#include "controls/ImageEx.h"
#include "controls/TvEx.h"
#include "controls/UserControlDesign.h"
#include "designer/ControlEventHandler.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/UserImageObj.h"
#include "holders/UserPaintBoxObj.h"
#include "inputs/LabelEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "Languages.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "stream/PropManager.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "widgets/PageControl.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <array>

namespace korvanta::userforms {

namespace {

// How a kind takes the dragged rectangle.
enum class TControlHandlerBounds {
    Full,     // Left, Top, Width and Height from the rectangle
    Edit,     // Width only from a drag; Height from a drag, else 24
    Date,     // Width 115 without a drag; Height as Edit
    Currency, // Width 81 without a drag; Height as Edit
    CheckBox, // Width as Edit; Height 21 without a drag
    Button,   // Width and Height only from a drag
    Position, // Left and Top only (auto-sized)
    Height24, // Left, Top and Width from the rectangle, Height 24
    None,
};

// What a kind's text and the holder's Caption start as.
enum class TControlHandlerText {
    None,
    Name,          // Text := the name
    NameCaption,   // Text := the name, holder Caption := Text
    PanelCaption,  // Text := the panel text, holder Caption := Text
    CaptionIsName, // holder Caption := the name
    CaptionAsMade, // holder Caption := the control's text as made
};

struct TControlHandlerKind {
    TObjType Kind = otNone;
    int MinWidth = 0, DefaultWidth = 0, MinHeight = 0, DefaultHeight = 0;
    TControlHandlerBounds Bounds = TControlHandlerBounds::None;
    TControlHandlerText Text = TControlHandlerText::None;
    bool Font = false;
    bool BorderNone = false;
    bool AutoSize = false;
    bool NonVisual = false;
};

constexpr int controlHandlerDefaultHeight = 24;

constexpr std::array<TControlHandlerKind, 31> controlHandlerKinds{{
    {otLabel, 20, 100, 13, 13, TControlHandlerBounds::Position, TControlHandlerText::NameCaption, true, false,
     true},
    {otEdit, 20, 96, 16, 21, TControlHandlerBounds::Edit, TControlHandlerText::Name, true, true, true},
    {otRichEdit, 20, 100, 16, 100, TControlHandlerBounds::Full, TControlHandlerText::Name, true},
    {otImage, 20, 64, 20, 64, TControlHandlerBounds::Full},
    {otScrollBoxEx, 20, 100, 20, 100, TControlHandlerBounds::Full},
    {otPanel, 20, 100, 20, 100, TControlHandlerBounds::Full, TControlHandlerText::PanelCaption, true},
    {otListBox, 20, 100, 16, 100, TControlHandlerBounds::Full, TControlHandlerText::None, true},
    {otCombobox, 20, 100, 16, 21, TControlHandlerBounds::Edit, TControlHandlerText::None, true, true},
    {otDateTimePicker, 20, 100, 16, 21, TControlHandlerBounds::Date, TControlHandlerText::None, true},
    {otRXSpin, 20, 96, 16, 22, TControlHandlerBounds::Edit, TControlHandlerText::None, true, true},
    {otCurrency, 20, 81, 16, 21, TControlHandlerBounds::Currency, TControlHandlerText::None, true, true},
    {otCheckBox, 20, 100, 16, 21, TControlHandlerBounds::CheckBox, TControlHandlerText::CaptionIsName},
    {otButton, 8, 100, 16, 100, TControlHandlerBounds::Button, TControlHandlerText::CaptionAsMade},
    {otSplitter, 2, 3, 2, 3, TControlHandlerBounds::None},
    {otPageControl, 20, 100, 20, 100, TControlHandlerBounds::Full, TControlHandlerText::None, true},
    {otTabSheet, 0, 0, 0, 0, TControlHandlerBounds::None, TControlHandlerText::CaptionIsName},
    {otRadioGroup, 20, 100, 20, 100, TControlHandlerBounds::Full, TControlHandlerText::CaptionAsMade, true},
    {otGroupBox, 20, 100, 20, 100, TControlHandlerBounds::Full, TControlHandlerText::CaptionAsMade, true},
    {otStatusBar, 20, 100, 10, 19, TControlHandlerBounds::Height24},
    {otToolBar, 20, 100, 20, 29, TControlHandlerBounds::Full},
    {otToolButton, 16, 16, 16, 16, TControlHandlerBounds::Full},
    {otGauge, 20, 100, 16, 21, TControlHandlerBounds::Height24, TControlHandlerText::None, true},
    {otTV, 20, 100, 20, 100, TControlHandlerBounds::Full, TControlHandlerText::None, true},
    {otChart, 20, 100, 20, 100, TControlHandlerBounds::Full},
    {otCoolBar, 20, 100, 20, 39, TControlHandlerBounds::Full},
    {otWebBrowser, 20, 100, 20, 100, TControlHandlerBounds::Full},
    {otPaintBox, 20, 64, 20, 64, TControlHandlerBounds::Full},
    {otImageList, 0, 0, 0, 0, TControlHandlerBounds::None, TControlHandlerText::None, false, false, false,
     true},
    {otPopupMenu, 0, 0, 0, 0, TControlHandlerBounds::None, TControlHandlerText::None, false, false, false,
     true},
    {otActionList, 0, 0, 0, 0, TControlHandlerBounds::None, TControlHandlerText::None, false, false, false,
     true},
    {otTimer, 0, 0, 0, 0, TControlHandlerBounds::None, TControlHandlerText::None, false, false, false, true},
}};

const TControlHandlerKind* controlHandlerKind(TObjType Kind) {
    for (const TControlHandlerKind& kind : controlHandlerKinds)
        if (kind.Kind == Kind)
            return &kind;
    return nullptr;
}

void controlHandlerSetHolderText(TUserBaseObj& Holder, const char* Property, const QString& Value) {
    PropManager().SetPropertyStr(&Holder, QString::fromLatin1(Property), AnsiString(Value));
}

// The bounds the kind's rule gives; the control keeps what it has where the rule sets nothing.
QRect controlHandlerBounds(const TControlHandlerKind& Kind, QRect Current, int X1, int Y1, int X2, int Y2) {
    if (Kind.Bounds == TControlHandlerBounds::None)
        return Current;
    int left = 0, top = 0, width = 0, height = 0;
    TControlHandler::TestValidePosition(X1, Y1, X2, Y2, left, top, width, height, Kind.MinWidth,
                                        Kind.DefaultWidth, Kind.MinHeight, Kind.DefaultHeight);
    const bool dragX = X2 != X1;
    const bool dragY = Y2 != Y1;
    const int editHeight = dragY ? height : controlHandlerDefaultHeight;
    QRect r(left, top, Current.width(), Current.height());
    switch (Kind.Bounds) {
    case TControlHandlerBounds::Full:
        r.setSize({width, height});
        break;
    case TControlHandlerBounds::Edit:
        r.setSize({dragX ? width : r.width(), editHeight});
        break;
    case TControlHandlerBounds::Date:
        r.setSize({dragX ? width : 115, editHeight});
        break;
    case TControlHandlerBounds::Currency:
        r.setSize({dragX ? width : 81, editHeight});
        break;
    case TControlHandlerBounds::CheckBox:
        r.setSize({dragX ? width : r.width(), dragY ? height : 21});
        break;
    case TControlHandlerBounds::Button:
        r.setSize({dragX ? width : r.width(), dragY ? height : r.height()});
        break;
    case TControlHandlerBounds::Height24:
        r.setSize({width, controlHandlerDefaultHeight});
        break;
    case TControlHandlerBounds::Position:
    case TControlHandlerBounds::None:
        break;
    }
    return r;
}

// What the factory remembers of the last window it served, so that a designer adding thousands of
// controls to one window pays per new control and not per control of the window. The memory holds
// only while nothing but the factory itself named, renamed, freed, moved or selected a component or
// holder since it was taken (the generations of ComponentCore, TUserBaseObj and TUserControlDesign
// tell); otherwise the factory looks at the whole window again, as it always did.
struct TControlHandlerMemory {
    QPointer<QObject> Form;
    QPointer<QObject> UserForm;

    // Every name of the window's components and of the form's holders, case-folded, and per
    // case-folded base text the number below which every name of the base is taken.
    bool NamesValid = false;
    quint64 ComponentNames = 0;
    quint64 HolderNames = 0;
    QSet<QString> Taken;
    QHash<QString, int> Next;

    // The controls the factory selected: the only selected components and grids of the window.
    bool SelectionValid = false;
    quint64 Selections = 0;
    quint64 Joins = 0;
    QList<QPointer<QObject>> Selected;

    void serve(TCustomForm* aForm, TUserForm* aUserForm) {
        if (Form == aForm && UserForm == aUserForm)
            return;
        *this = {};
        Form = aForm;
        UserForm = aUserForm;
    }
    bool namesHold() const {
        return NamesValid && ComponentNames == ComponentCore::NamesGeneration() &&
               HolderNames == TUserBaseObj::NamesGeneration();
    }
    bool selectionHolds() const {
        return SelectionValid && Selections == TUserControlDesign::SelectionGeneration() &&
               Joins == ComponentCore::JoinsGeneration();
    }
};

TControlHandlerMemory& controlHandlerMemory() {
    static TControlHandlerMemory memory;
    return memory;
}

// The base text followed by the lowest number from 1 that neither a component of the window nor a
// holder of the form carries, without regard to case (grids are widgets, not components of the
// window). The taken names are gathered once and then kept with the memory.
QString controlHandlerNewName(const TCustomForm& Form, const TUserForm& UserForm, const QString& Base) {
    TControlHandlerMemory& memory = controlHandlerMemory();
    if (!memory.namesHold()) {
        memory.Taken.clear();
        memory.Next.clear();
        for (int i = 0; i < Form.ComponentCount(); ++i)
            if (const QString name = Form.Components(i)->Name(); !name.isEmpty())
                memory.Taken.insert(name.toCaseFolded());
        UserForm.UserControls()->ForEach([&](TUserControl& Node) {
            if (TUserBaseObj* holder = Node.O())
                memory.Taken.insert(holder->Name().toQString().toCaseFolded());
            return true;
        });
        memory.NamesValid = true;
        memory.ComponentNames = ComponentCore::NamesGeneration();
        memory.HolderNames = TUserBaseObj::NamesGeneration();
    }
    const QString base = Base.toCaseFolded();
    int counter = memory.Next.value(base, 1);
    while (memory.Taken.contains(base + QString::number(counter)))
        ++counter;
    memory.Next.insert(base, counter);
    return Base + QString::number(counter);
}

// After the factory gave the new control and its holder Name: the memory holds on when those two
// were the only names that changed.
// A control that had a name gave it free (the memory then goes); an owned control's new name moves
// the components' generation by one, the holder's the holders' by one.
void controlHandlerNoteNamed(const QString& Name, bool HadName, bool Owned, quint64 ComponentNamesBefore,
                             quint64 HolderNamesBefore) {
    TControlHandlerMemory& memory = controlHandlerMemory();
    if (!memory.NamesValid)
        return;
    memory.NamesValid = !HadName && memory.ComponentNames == ComponentNamesBefore &&
                        memory.HolderNames == HolderNamesBefore &&
                        TUserBaseObj::NamesGeneration() == HolderNamesBefore + 1 &&
                        ComponentCore::NamesGeneration() == ComponentNamesBefore + (Owned ? 1 : 0);
    if (!memory.NamesValid)
        return;
    memory.Taken.insert(Name.toCaseFolded());
    memory.ComponentNames = ComponentCore::NamesGeneration();
    memory.HolderNames = TUserBaseObj::NamesGeneration();
}

// Whether Grid sits right inside the client area of the window or of one of its controls, where
// the window's walk for grids finds it.
bool controlHandlerGridOfWindow(const TTvEx& Grid, const ControlCore& Window) {
    const QWidget* client = Grid.parentWidget();
    for (const QWidget* w = client; w; w = w->parentWidget()) {
        const ControlCore* control = AsControl(const_cast<QWidget*>(w));
        if (!control)
            continue;
        if (&control->ClientWidget() != client)
            return false;
        for (const ControlCore* c = control; c; c = c->Parent())
            if (c == &Window)
                return true;
        return false;
    }
    return false;
}

// Before a new control: nothing of the window stays selected. Only the controls the factory
// selected need looking at while the memory holds; otherwise the whole window is walked.
void controlHandlerDeselect(TControlHandler& Handler, TCustomForm* aForm) {
    TControlHandlerMemory& memory = controlHandlerMemory();
    const quint64 before = TUserControlDesign::SelectionGeneration();
    if (memory.selectionHolds()) {
        const ComponentCore* window = AsComponent(aForm);
        for (const QPointer<QObject>& selected : std::as_const(memory.Selected)) {
            QObject* control = selected.data();
            if (!control)
                continue;
            if (auto* grid = qobject_cast<TTvEx*>(control)) {
                if (grid->metaObject() == &TTvEx::staticMetaObject &&
                    controlHandlerGridOfWindow(*grid, *aForm))
                    grid->SetEditorSelect(false);
                continue;
            }
            const ComponentCore* component = AsComponent(control);
            if (component && component->Owner() == window &&
                PropManager().GetPropertyBool(control, QStringLiteral("EditorSelect")))
                PropManager().SetProperty(control, QStringLiteral("EditorSelect"), AnsiString("False"));
        }
    } else {
        Handler.SetComponentsProperties(aForm, stSelect, false);
    }
    memory.Selected.clear();
    memory.SelectionValid = TUserControlDesign::SelectionGeneration() == before;
    memory.Selections = TUserControlDesign::SelectionGeneration();
    memory.Joins = ComponentCore::JoinsGeneration();
}

// The new control's selection as design mode says; the memory holds on when it was the only
// control that became selected since the window was deselected.
void controlHandlerSelect(QObject* Control, bool EditMode) {
    TControlHandlerMemory& memory = controlHandlerMemory();
    const bool held = memory.selectionHolds();
    const quint64 before = TUserControlDesign::SelectionGeneration();
    PropManager().SetPropertyBool(Control, QStringLiteral("EditorSelect"), EditMode);
    PropManager().SetPropertyBool(Control, QStringLiteral("EditMode"), EditMode);
    memory.SelectionValid = held && TUserControlDesign::SelectionGeneration() == before + (EditMode ? 1 : 0);
    if (!memory.SelectionValid)
        return;
    if (EditMode)
        memory.Selected.append(Control);
    memory.Selections = TUserControlDesign::SelectionGeneration();
}

// A new image shows its default file, or an opaque red area of its size when the file is missing.
void controlHandlerImageStep(TUserBaseObj& Holder, TImageEx& Image, int Width, int Height) {
    auto& holder = static_cast<TUserImageObj&>(Holder);
    if (holder.BindToFile() && !holder.FileName().isEmpty() &&
        QFileInfo(holder.FileName().toQString()).isFile()) {
        TUserImageObjBinding::LoadImage(holder);
        return;
    }
    Image.Bitmap()->SetSize(Width, Height);
    Image.Bitmap()->Clear(0xFFFF0000u);
    Image.update();
}

void controlHandlerPaintBoxStep(TUserBaseObj& Holder) {
    auto& holder = static_cast<TUserPaintBoxObj&>(Holder);
    if (holder.BindToFile() && !holder.FileName().isEmpty() &&
        QFileInfo(holder.FileName().toQString()).isFile())
        TUserPaintBoxObjBinding::LoadImage(holder);
}

// Takes the node out of the tree again (and with it its holder).
void controlHandlerDropNode(TUserControl* Node) {
    if (TUserControls* level = Node->Parent())
        level->Delete(Node->Index());
}

} // namespace

void TControlHandler::TestValidePosition(int& x1, int& y1, int& x2, int& y2, int& aLeft, int& aTop,
                                         int& aWidth, int& aHeight, int MinWidth, int DefaultWidth,
                                         int MinHeight, int DefaultHeight) {
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) {
        aLeft = 8;
        aTop = 8;
        aWidth = 100;
        aHeight = 100;
    } else {
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        aLeft = x1;
        aTop = y1;
        aWidth = x2 - x1;
        aHeight = y2 - y1;
    }
    if (aWidth < MinWidth)
        aWidth = DefaultWidth;
    if (aHeight < MinHeight)
        aHeight = DefaultHeight;
}

TUserBaseObj* TControlHandler::NewControl(TObjType Kind, TCustomForm* aForm, TUserForm* UserForm,
                                          QObject* aParent, const TControlEventHandler& ControlEventHandler,
                                          int X1, int Y1, int X2, int Y2, TPopupMenu* PopupMenu) {
    const TControlHandlerKind* kind = controlHandlerKind(Kind);
    if (!kind || !aForm || !UserForm)
        return nullptr;
    if (!aParent || kind->NonVisual)
        aParent = aForm;
    // A sheet belongs on a page control and nowhere else.
    if (Kind == otTabSheet && !qobject_cast<TPageControl*>(aParent))
        return nullptr;

    controlHandlerMemory().serve(aForm, UserForm);
    controlHandlerDeselect(*this, aForm);

    // The window is no node: its level is the form's own, found without walking the tree.
    TUserControls* level =
        aParent == aForm ? UserForm->UserControls() : UserForm->FoundChildUserControlsOverWinControl(aParent);
    TUserControl* node = level->Add();
    node->SetObjType(Kind);
    TUserBaseObj* holder = node->O();
    QObject* made = holder ? holder->CreateControl(aForm, aParent) : nullptr;
    // Every kind's control is a control of the layer but the grid, a tree widget.
    if (!made || (!AsControl(made) && !qobject_cast<TBaseVirtualTree*>(made))) {
        if (made)
            made->deleteLater();
        controlHandlerDropNode(node);
        return nullptr;
    }

    ControlCore* core = AsControl(made);
    auto* widget = qobject_cast<QWidget*>(made);
    const QString name = controlHandlerNewName(*aForm, *UserForm, holder->DefaultComponentName().toQString());
    const quint64 componentNames = ComponentCore::NamesGeneration();
    const quint64 holderNames = TUserBaseObj::NamesGeneration();
    const bool hadName = !holder->Name().isEmpty() || (core ? !core->Name().isEmpty() : false);
    if (core)
        core->SetName(name);
    else
        made->setObjectName(name);
    holder->SetName(AnsiString(name));
    controlHandlerNoteNamed(name, hadName, core && core->Owner(), componentNames, holderNames);

    switch (kind->Text) {
    case TControlHandlerText::Name:
        core->SetText(name);
        break;
    case TControlHandlerText::NameCaption:
        core->SetText(name);
        controlHandlerSetHolderText(*holder, "Caption", core->Text());
        break;
    case TControlHandlerText::PanelCaption:
        core->SetText(Gw(ApplicationLanguages(), 4148));
        controlHandlerSetHolderText(*holder, "Caption", core->Text());
        break;
    case TControlHandlerText::CaptionIsName:
        controlHandlerSetHolderText(*holder, "Caption", name);
        break;
    case TControlHandlerText::CaptionAsMade:
        controlHandlerSetHolderText(*holder, "Caption", core->Text());
        break;
    case TControlHandlerText::None:
        break;
    }
    if (kind->AutoSize)
        core->SetAutoSize(true);
    if (kind->Font) {
        TFont* font = core ? core->Font() : qobject_cast<TBaseVirtualTree*>(made)->Font();
        font->SetName(DefaultControlFontName);
        font->SetSize(10);
        if (auto* tree = qobject_cast<TBaseVirtualTree*>(made)) {
            tree->Header()->Font()->SetName(DefaultControlFontName);
            tree->Header()->Font()->SetSize(10);
        }
    }
    if (kind->BorderNone)
        PropManager().SetProperty(made, QStringLiteral("BorderStyle"), AnsiString("bsNone"));
    if (core)
        core->SetBoundsRect(controlHandlerBounds(*kind, core->BoundsRect(), X1, Y1, X2, Y2));
    else
        widget->setGeometry(controlHandlerBounds(*kind, widget->geometry(), X1, Y1, X2, Y2));

    switch (Kind) {
    case otRichEdit:
        PropManager().SetPropertyBool(made, QStringLiteral("WordWrap"), false);
        PropManager().SetPropertyBool(holder, QStringLiteral("WordWrap"), false);
        break;
    case otSplitter:
        PropManager().SetPropertyBool(made, QStringLiteral("Beveled"), true);
        PropManager().SetPropertyBool(holder, QStringLiteral("Beveled"), true);
        break;
    case otImage:
        if (auto* image = qobject_cast<TImageEx*>(made))
            controlHandlerImageStep(*holder, *image, image->Width(), image->Height());
        break;
    case otPaintBox:
        controlHandlerPaintBoxStep(*holder);
        break;
    case otTV:
        SetTvPopupMenu(qobject_cast<TBaseVirtualTree*>(made), PopupMenu);
        break;
    case otChart:
        core->SetPopupMenu(PopupMenu);
        break;
    default:
        break;
    }

    SetEventPointer(*holder, made, ControlEventHandler, true);

    controlHandlerSelect(made, UserForm->EditMode());
    if (kind->NonVisual)
        core->SetParent(aForm);
    holder->CopyControlToSelf();
    return holder;
}

#define KORVANTA_CONTROL_HANDLER_NEW(Operation, Kind)                                                        \
    TUserBaseObj* TControlHandler::Operation(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,      \
                                             const TControlEventHandler& ControlEventHandler, int X1,        \
                                             int Y1, int X2, int Y2) {                                       \
        return NewControl(Kind, aForm, UserForm, aParent, ControlEventHandler, X1, Y1, X2, Y2);              \
    }
KORVANTA_CONTROL_HANDLER_NEW(NewLabel, otLabel)
KORVANTA_CONTROL_HANDLER_NEW(NewEdit, otEdit)
KORVANTA_CONTROL_HANDLER_NEW(NewRichEdit, otRichEdit)
KORVANTA_CONTROL_HANDLER_NEW(NewImage, otImage)
KORVANTA_CONTROL_HANDLER_NEW(NewScrollBox, otScrollBoxEx)
KORVANTA_CONTROL_HANDLER_NEW(NewPanel, otPanel)
KORVANTA_CONTROL_HANDLER_NEW(NewListBox, otListBox)
KORVANTA_CONTROL_HANDLER_NEW(NewCombobox, otCombobox)
KORVANTA_CONTROL_HANDLER_NEW(NewDateTime, otDateTimePicker)
KORVANTA_CONTROL_HANDLER_NEW(NewSpinEdit, otRXSpin)
KORVANTA_CONTROL_HANDLER_NEW(NewCurrencyEdit, otCurrency)
KORVANTA_CONTROL_HANDLER_NEW(NewCheckBox, otCheckBox)
KORVANTA_CONTROL_HANDLER_NEW(NewButton, otButton)
KORVANTA_CONTROL_HANDLER_NEW(NewSplitter, otSplitter)
KORVANTA_CONTROL_HANDLER_NEW(NewPageControl, otPageControl)
KORVANTA_CONTROL_HANDLER_NEW(NewRadioGroup, otRadioGroup)
KORVANTA_CONTROL_HANDLER_NEW(NewGroupBox, otGroupBox)
KORVANTA_CONTROL_HANDLER_NEW(NewStatusBar, otStatusBar)
KORVANTA_CONTROL_HANDLER_NEW(NewToolBar, otToolBar)
KORVANTA_CONTROL_HANDLER_NEW(NewToolButton, otToolButton)
KORVANTA_CONTROL_HANDLER_NEW(NewGauge, otGauge)
KORVANTA_CONTROL_HANDLER_NEW(NewCoolBar, otCoolBar)
KORVANTA_CONTROL_HANDLER_NEW(NewWebBrowser, otWebBrowser)
KORVANTA_CONTROL_HANDLER_NEW(NewPaintBox, otPaintBox)
#undef KORVANTA_CONTROL_HANDLER_NEW

TUserBaseObj* TControlHandler::NewTabSheet(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                           const TControlEventHandler& ControlEventHandler) {
    return NewControl(otTabSheet, aForm, UserForm, aParent, ControlEventHandler, -1, -1, -1, -1);
}

TUserBaseObj* TControlHandler::NewTv(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                     const TControlEventHandler& ControlEventHandler, TPopupMenu* PopupMenu,
                                     int X1, int Y1, int X2, int Y2) {
    return NewControl(otTV, aForm, UserForm, aParent, ControlEventHandler, X1, Y1, X2, Y2, PopupMenu);
}

TUserBaseObj* TControlHandler::NewChart(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                        const TControlEventHandler& ControlEventHandler,
                                        TPopupMenu* PopupMenu, int X1, int Y1, int X2, int Y2) {
    return NewControl(otChart, aForm, UserForm, aParent, ControlEventHandler, X1, Y1, X2, Y2, PopupMenu);
}

TUserBaseObj* TControlHandler::NewImageList(TCustomForm* aForm, TUserForm* UserForm,
                                            const TControlEventHandler& ControlEventHandler) {
    return NewControl(otImageList, aForm, UserForm, aForm, ControlEventHandler, -1, -1, -1, -1);
}

TUserBaseObj* TControlHandler::NewPopupMenu(TCustomForm* aForm, TUserForm* UserForm,
                                            const TControlEventHandler& ControlEventHandler) {
    return NewControl(otPopupMenu, aForm, UserForm, aForm, ControlEventHandler, -1, -1, -1, -1);
}

TUserBaseObj* TControlHandler::NewActionList(TCustomForm* aForm, TUserForm* UserForm,
                                             const TControlEventHandler& ControlEventHandler) {
    return NewControl(otActionList, aForm, UserForm, aForm, ControlEventHandler, -1, -1, -1, -1);
}

TUserBaseObj* TControlHandler::NewTimer(TCustomForm* aForm, TUserForm* UserForm,
                                        const TControlEventHandler& ControlEventHandler) {
    return NewControl(otTimer, aForm, UserForm, aForm, ControlEventHandler, -1, -1, -1, -1);
}

TControlHandler& ControlHandler() {
    static TControlHandler handler;
    return handler;
}

} // namespace korvanta::userforms
