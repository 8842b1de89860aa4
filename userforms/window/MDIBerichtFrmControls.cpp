// The user-form window's controls and its form's model: building the on-screen controls from the
// control tree, finding holders, and the write-backs into the holders.
#include "window/MDIBerichtFrm.h"

#include "controls/ChartEx.h"
#include "controls/CoolBarEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/PaintBoxEx.h"
#include "controls/PanelEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SpinEditEx.h"
#include "controls/SplitterEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "designer/ControlManager.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserCoolbarObj.h"
#include "holders/UserListBoxObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/ScriptHost.h"
#include "model/FormHistories.h"
#include "model/UserBaseObj.h"
#include "model/UserBaseObjBinding.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "ActionUtils.h"
#include "FormManager.h"
#include "TVJobs.h"
#include "core/EventDetachScope.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "runtime/Clock.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "widgets/Label.h"

#include <QMetaProperty>

#include <vector>

namespace korvanta {

namespace {

// The classes of the on-screen controls a form's tree makes; the window removes them before a
// rebuild.
const QList<const QMetaObject*>& mdiBerichtControlClasses() {
    // Membership is tested with inherits, so a subclass of a listed class counts too. A new
    // on-screen control class has to be added here; otherwise the leftover sweep in
    // freeUserFormControls passes over it and the write-backs answer it with the diagnostic
    // message.
    static const QList<const QMetaObject*> classes = {
        &userforms::TLabelEx::staticMetaObject,
        &userforms::TEditEx::staticMetaObject,
        &userforms::TMemoEx::staticMetaObject,
        &TImageEx::staticMetaObject,
        &TScrollBoxEx::staticMetaObject,
        &TPanelEx::staticMetaObject,
        &userforms::TListBoxEx::staticMetaObject,
        &userforms::TMouseComboBox::staticMetaObject,
        &userforms::TDateTimePickerEx::staticMetaObject,
        &TSpinEditEx::staticMetaObject,
        &userforms::TCurrencyEx::staticMetaObject,
        &userforms::TCheckBoxEx::staticMetaObject,
        &userforms::TBitBtnEx::staticMetaObject,
        &TSplitterEx::staticMetaObject,
        &TPageControlEx::staticMetaObject,
        &TTabSheetEx::staticMetaObject,
        &TRadioGroupEx::staticMetaObject,
        &TGroupBoxEx::staticMetaObject,
        &TStatusBarEx::staticMetaObject,
        &TToolBarEx::staticMetaObject,
        &TToolButtonEx::staticMetaObject,
        &TGaugeEx::staticMetaObject,
        &TTvEx::staticMetaObject,
        &TChartEx::staticMetaObject,
        &TCoolBarEx::staticMetaObject,
        &TNonVisibleComponentHelper::staticMetaObject,
        &TPaintBoxEx::staticMetaObject,
    };
    return classes;
}

// Null is not a user control. The write-backs rely on that answer: they show the diagnostic with
// "nil" as the class name instead of dereferencing the pointer.
bool mdiBerichtIsUserControl(const QObject* Object) {
    if (!Object)
        return false;
    for (const QMetaObject* meta : mdiBerichtControlClasses())
        if (Object->metaObject()->inherits(meta))
            return true;
    // The web browser lives in a library of its own (with the web engine): known here by its name,
    // so that closing a form with one writes it back instead of showing the diagnostic.
    return Object->inherits("korvanta::TWebBrowserEx");
}

// The window's components, in its order, with the widgets it does not own as components (grids).
std::vector<QPointer<QObject>> mdiBerichtComponents(const TfrmMDIBericht& Window) {
    // The entries are QPointers because callers run scripts, clear or free objects while they loop
    // over the result. An object destroyed meanwhile turns into a null entry instead of a dangling
    // pointer.
    std::vector<QPointer<QObject>> result;
    for (int i = 0; i < Window.ComponentCount(); ++i)
        if (ComponentCore* component = Window.Components(i))
            result.emplace_back(&component->Self());
    // findChildren searches at any depth, so a grid or chart inside a panel is found too. One that
    // is also registered as a component is already in the list, and the none_of test keeps it from
    // appearing twice.
    for (QObject* child : Window.findChildren<QObject*>())
        if (qobject_cast<TTvEx*>(child) || qobject_cast<TChartEx*>(child))
            if (std::none_of(result.begin(), result.end(),
                             [child](const QPointer<QObject>& c) { return c == child; }))
                result.emplace_back(child);
    return result;
}

// Prefers the name kept by the control core, then the one kept by the component core. Only an
// object with neither falls back to the Qt object name, and null gives an empty string.
QString mdiBerichtName(const QObject* Object) {
    if (const ControlCore* core = AsControl(Object))
        return core->Name();
    if (const ComponentCore* component = AsComponent(const_cast<QObject*>(Object)))
        return component->Name();
    return Object ? Object->objectName() : QString();
}

// The window's first component of that name, case ignored.
QObject* mdiBerichtFindComponent(const TfrmMDIBericht& Window, const QString& Name) {
    // The comparison does not treat an empty name specially: it would match the first component
    // without a name. Callers that read an optional name from a holder therefore test for empty
    // before they search.
    for (const QPointer<QObject>& component : mdiBerichtComponents(Window))
        if (component && mdiBerichtName(component).compare(Name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

// Writes an object into a published pointer property; null clears it.
void mdiBerichtSetObject(QObject* Target, const char* Name, QObject* Value) {
    if (!Target)
        return;
    const QMetaObject* meta = Target->metaObject();
    const int index = meta->indexOfProperty(Name);
    // A class without the property is skipped silently, so callers may pass any target without
    // asking first.
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    // The null is built as a variant of the property's own pointer type, so the write hands the
    // setter a typed null pointer and not an invalid variant.
    if (!Value) {
        property.write(Target, QVariant(property.metaType(), nullptr));
        return;
    }
    // PropManager takes the object as an integer id from the object registry, not as a pointer.
    PropManager().SetProperty(Target, QString::fromLatin1(Name), AnsiString(),
                              int(ObjectRegistry().IdOf(Value)));
}

// Accepts null and answers false, which lets callers pass the result of GetControl() straight in
// without a check of their own.
bool mdiBerichtHasProperty(const QObject* Object, const char* Name) {
    return Object && Object->metaObject()->indexOfProperty(Name) >= 0;
}

// Items is published either as a TStrings pointer or as a plain string list. Both end up as one
// text; a list holding "a" and "b" becomes "a", a CR LF pair, then "b".
QString mdiBerichtItemsText(const QObject& Control) {
    const QVariant items = Control.property("Items");
    if (auto* strings = items.value<TStrings*>())
        return strings->Text();
    return items.toStringList().join(QStringLiteral("\r\n"));
}

// Copies from the control to the holder, never the other way. The control's property name comes
// first and the holder's second, so the two may differ.
void mdiBerichtCopyValue(QObject& Control, TUserBaseObj& Holder, const char* ControlProperty,
                         const char* HolderProperty) {
    PropManager().SetProperty(&Holder, QString::fromLatin1(HolderProperty),
                              PropManager().GetProperty(&Control, QString::fromLatin1(ControlProperty)));
}

void mdiBerichtShowDiagnostic(const char* Operation, const QObject* Control) {
    ScriptHost().ShowMessage(
        QStringLiteral("procedure TfrmMDIBericht.%1(Sender: TObject); nicht abgefragt!!! ")
            .arg(QString::fromLatin1(Operation)) +
        QString::fromLatin1(Control ? Control->metaObject()->className() : "nil"));
}

} // namespace

// --- building ---

void TfrmMDIBericht::CreateControlsToForm() {
    // Rebuilds the window from the control tree. The order matters: old controls go first, then
    // the whole tree is created, and only then are the references by name resolved, since an item
    // may name a component that stands later in the tree.
    if (!FBericht)
        return;
    FBericht->NilHistorySymbols();
    // Keeps Loading set for the whole build and clears it on any way out, an exception included.
    // The destructor writes false and does not restore the earlier value, so an enclosing scope
    // that had set Loading would find it cleared afterwards.
    struct TLoadingScope {
        TUserForm& Form;
        explicit TLoadingScope(TUserForm& aForm) : Form(aForm) { Form.Loading = true; }
        ~TLoadingScope() { Form.Loading = false; }
    } loading(*FBericht);

    freeUserFormControls();
    FBericht->UserControls()->SetDefaultCursor();
    TUserControls* top = FBericht->UserControls();
    // Only top-level items get the window as their parent; createUserControl goes down into the
    // children itself and passes their container along.
    for (int i = 0; i < top->Count(); ++i)
        createUserControl(*top->Items(i), this);
    applyTabOrders();
    applyTabOrders();
    applyLabelFocusControls();
    applyImageLists(*top);
    userforms::ControlHandler().SetControlsPopupMenu(this, top, PopupMenu1, FBericht->EditMode());
    applyActions(*top);
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (qobject_cast<TCoolBarEx*>(component)) {
            // The width ends where it began, for example 800, 801, 800, but the window has been
            // through two real size changes, which makes the layout run again now that the cool
            // bars are filled.
            SetWidth(Width() + 1);
            SetWidth(Width() - 1);
        }
    // Must follow the creation of the tree, because the form's menu may be one of the popup menu
    // helpers created there.
    applyWindowPopupMenu();
    NonVisibleComponentHelperBringToFront();
    VisibleNonVisibleComponentHelper();
}

// Creates one item's control and, through createChildren, everything below it. The two call each
// other, so the tree is built depth first, each parent before its children.
void TfrmMDIBericht::createUserControl(TUserControl& Item, QObject* Parent) {
    TUserBaseObj* holder = Item.O();
    // Leaving here skips the item's children as well, since they are only reached at the end of
    // this method.
    if (!holder || Item.ObjType() == otControlBar || Item.ObjType() == otNone)
        return;
    const userforms::TControlManager& manager = userforms::ControlManager();
    // The three lookups are installed before CreateControl and CopySelfToControl, so the holder
    // can already resolve menu, image list and action names while it creates and fills its
    // control. They hold a reference to the manager, which must outlive the holder.
    holder->OnFindPopupMenuOverName = [&manager](QObject* Control, const AnsiString& Name) -> QObject* {
        return manager.OnFindPopupMenuOverName(Control, Name.toQString());
    };
    holder->OnFindImageListOverName = [&manager](QObject* Control, const AnsiString& Name) -> QObject* {
        return manager.OnFindImageListOverName(Control, Name.toQString());
    };
    holder->OnFindActionOverName = [&manager](QObject* Component, const AnsiString& Name) -> QObject* {
        return manager.OnFindActionOverName(Component, Name.toQString());
    };
    QObject* control = holder->CreateControl(this, Parent);
    // A holder that makes no control gets no events and no values, and its children are not
    // created because they would have no parent.
    if (!control)
        return;
    userforms::ControlHandler().SetEventPointer(*holder, control, *FControlEventHandler, true);
    if (mdiBerichtHasProperty(control, "EditMode"))
        control->setProperty("EditMode", FBericht->EditMode());
    if (auto* tree = qobject_cast<TTvEx*>(control))
        SetTvPopupMenu(tree, PopupMenu1);
    // The grid's holder is connected before its values are copied, so the connections are already
    // in place when CopySelfToControl fills the tree.
    if (auto* grid = qobject_cast<TUserTVObj*>(holder))
        connectGridHolder(*grid);
    holder->CopySelfToControl();
    // Children come after the item's own values. The parent is asked from the holder again instead
    // of reusing the local pointer, so the holder decides which object contains them.
    createChildren(Item, holder->GetControl());
}

void TfrmMDIBericht::createChildren(TUserControl& Item, QObject* Control) {
    TUserControls* children = Item.ChildUserControls();
    if (!Control || !children || children->Count() == 0)
        return;
    auto* toolBar = qobject_cast<TToolBarEx*>(Control);
    // Buttons joining the bar would take its images otherwise.
    QPointer<TCustomImageList> images = toolBar ? toolBar->Images() : nullptr;
    for (int i = 0; i < children->Count(); ++i)
        createUserControl(*children->Items(i), Control);
    // Puts back the list saved before the buttons were created. The QPointer gives null if that
    // list was destroyed in between, and the bar then has no images.
    if (toolBar)
        toolBar->SetImages(images);
    // The bands are copied only after the children exist. The static_cast relies on an otCoolBar
    // item having a TUserCoolbarObj as its holder.
    if (Item.ObjType() == otCoolBar) {
        TUserCoolbarObjBinding::CopySelfBandsToControlBands(*static_cast<TUserCoolbarObj*>(Item.O()));
        SetWidth(Width() + 1);
        SetWidth(Width() - 1);
    }
    // With three pages this activates index 2 and then index 0. Going through the last page makes
    // the index really change even if page 0 was already active, and the form opens on its first
    // page whatever index was set before.
    if (auto* pages = qobject_cast<TPageControlEx*>(Control)) {
        pages->SetActivePageIndex(pages->PageCount() - 1);
        pages->SetActivePageIndex(0);
    }
}

// Goes from holder to control, the opposite of UpdateControlTabOrderToUserControls. The number
// travels as text, so tab order 3 is written as "3"; controls without a TabOrder property are
// passed over.
void TfrmMDIBericht::applyTabOrders() {
    FBericht->UserControls()->ForEach([](TUserControl& Item) {
        QObject* control = Item.O() ? Item.O()->GetControl() : nullptr;
        if (mdiBerichtHasProperty(control, "TabOrder"))
            PropManager().SetProperty(control, QStringLiteral("TabOrder"),
                                      AnsiString(QString::number(Item.O()->TabOrder())));
        return true;
    });
}

// Looks at the items of the top level only, unlike applyImageLists and applyActions, which go down
// the tree.
void TfrmMDIBericht::applyLabelFocusControls() {
    const TUserControls* top = FBericht->UserControls();
    for (int i = 0; i < top->Count(); ++i) {
        TUserControl* item = top->Items(i);
        if (item->ObjType() != otLabel || !item->O())
            continue;
        auto* label = qobject_cast<TLabel*>(item->O()->GetControl());
        const QString name = PropManager().GetProperty(item->O(), QStringLiteral("FocusControl")).toQString();
        if (!label || name.isEmpty())
            continue;
        // A name that finds no windowed control is also erased from the holder. The model changes
        // here, not just the screen, and the next build no longer looks for that name.
        QObject* target = mdiBerichtFindComponent(*this, name);
        // Only a windowed control takes the focus for its label; any other name is left dangling.
        if (target && AsControl(target) && AsControl(target)->IsWinControl())
            label->SetFocusControl(target);
        else
            PropManager().SetProperty(item->O(), QStringLiteral("FocusControl"), AnsiString());
    }
}

// Links image lists by name, level by level. The carrier is the object that shows the images; a
// holder publishes it under one of the names in this table, so a holder with a differently named
// pointer needs an entry here.
void TfrmMDIBericht::applyImageLists(const TUserControls& Level) {
    static const char* const carriers[] = {"aPage", "aToolBar", "aTv", "aNonVisiblePopupMenuComponentHelper",
                                           "aNonVisibleActionListComponentHelper"};
    for (int i = 0; i < Level.Count(); ++i) {
        TUserControl* item = Level.Items(i);
        TUserBaseObj* holder = item->O();
        if (holder && mdiBerichtHasProperty(holder, "ImageListName") &&
            IsStringKind(PropManager().GetPropertyTypeKind(holder, QStringLiteral("ImageListName")))) {
            QObject* carrier = nullptr;
            // The first name that yields an object wins; a published but null pointer does not
            // stop the search.
            for (const char* name : carriers)
                if (!carrier && mdiBerichtHasProperty(holder, name))
                    carrier = holder->property(name).value<QObject*>();
            if (carrier) {
                const QString name =
                    PropManager().GetProperty(holder, QStringLiteral("ImageListName")).toQString();
                TCustomImageList* list =
                    name.isEmpty() ? nullptr
                                   : userforms::ControlManager().OnFindImageListOverName(this, name);
                // A name that leads to no list is erased from the holder, and the null list then
                // clears Images on the carrier, so no images of an earlier list remain there.
                if (!list)
                    PropManager().SetProperty(holder, QStringLiteral("ImageListName"), AnsiString());
                mdiBerichtSetObject(carrier, "Images", list);
            }
        }
        // Stands outside the test of the holder, so children are visited even when the item itself
        // has no image list name.
        if (item->ChildUserControls())
            applyImageLists(*item->ChildUserControls());
    }
}

// Links controls to actions by name through the whole tree. It runs after creation because the
// action is searched among the window's finished components.
void TfrmMDIBericht::applyActions(const TUserControls& Level) {
    for (int i = 0; i < Level.Count(); ++i) {
        TUserControl* item = Level.Items(i);
        TUserBaseObj* holder = item->O();
        if (holder && mdiBerichtHasProperty(holder, "ActionName")) {
            const QString name = PropManager().GetProperty(holder, QStringLiteral("ActionName")).toQString();
            // An empty name leaves the control's Action as it is. A name that finds no TAction is
            // erased from the holder and sets the control's Action to null.
            if (!name.isEmpty()) {
                auto* action = qobject_cast<TAction*>(mdiBerichtFindComponent(*this, name));
                if (!action)
                    PropManager().SetProperty(holder, QStringLiteral("ActionName"), AnsiString());
                mdiBerichtSetObject(holder->GetControl(), "Action", action);
            }
        } else if (holder && item->ObjType() == otPopupMenu) {
            // Menu items are copied at this late step, when the components of the tree exist. The
            // static_cast relies on otPopupMenu items having a TUserPopupMenuObj as their holder.
            TUserPopupMenuObjBinding::CopyMenuItemsSelfToControl(*static_cast<TUserPopupMenuObj*>(holder));
        }
        if (item->ChildUserControls())
            applyActions(*item->ChildUserControls());
    }
}

void TfrmMDIBericht::applyWindowPopupMenu() {
    const QString name = FBericht->PopupMenuName();
    // An empty name and this fixed name both mean the window's own menu. The text is compared
    // exactly, case included, and is stored in forms, so it must not be translated or reworded.
    if (name.isEmpty() || name == QStringLiteral("Formularkontextmenü")) {
        SetPopupMenu(PopupMenu1);
        return;
    }
    TUserControl* item = FBericht->UserControls()->FindUserControlOverName(name);
    auto* helper = item && item->ObjType() == otPopupMenu && item->O()
                       ? qobject_cast<TNonVisiblePopupMenuComponentHelper*>(item->O()->GetControl())
                       : nullptr;
    // A name that leads to no popup menu item leaves the window without a menu; it does not fall
    // back to PopupMenu1.
    SetPopupMenu(helper ? helper->PopupMenu() : nullptr);
}

// --- finding ---

std::vector<QPointer<QObject>> TfrmMDIBericht::designComponents() const {
    return mdiBerichtComponents(*this);
}

// Maps an on-screen control back to its holder. Null is an ordinary answer, for example for a
// control a script made, and callers have to allow for it.
TUserBaseObj* TfrmMDIBericht::FindReference(const QObject* Object) const {
    if (!FBericht || !Object)
        return nullptr;
    TUserControl* item = FBericht->UserControls()->FindUserControlOverControl(Object);
    return item ? item->O() : nullptr;
}

// The climb starts at the object itself, so a window passed in is returned as its own answer. Null
// means no such window stands above it.
TfrmMDIBericht* TfrmMDIBericht::GeTUserFormOverControl(const QObject* Control) {
    for (const QObject* o = Control; o; o = o->parent())
        if (auto* window = qobject_cast<TfrmMDIBericht*>(const_cast<QObject*>(o)))
            return window;
    return nullptr;
}

// --- write-backs ---

void TfrmMDIBericht::UpdateUserControlPosition(QObject* Control) {
    // A tab sheet's place is given by its page control, so there is nothing to store. The test
    // stands before the class check so that sheets leave quietly.
    if (qobject_cast<TTabSheetEx*>(Control))
        return;
    if (!mdiBerichtIsUserControl(Control)) {
        mdiBerichtShowDiagnostic("UpdateUserControlPosition", Control);
        return;
    }
    TUserBaseObj* holder = FindReference(Control);
    // Grids that are no ControlCore give a null core here and keep the position stored in their
    // holder.
    if (const ControlCore* core = AsControl(Control); holder && core)
        TUserBaseObjBinding::BaseCopyPositionToSelf(*holder, core);
}

void TfrmMDIBericht::UpdateUserControlPositions() {
    if (!FBericht)
        return;
    FBericht->UserControls()->ForEach([this](TUserControl& Item) {
        if (Item.O() && Item.O()->GetControl())
            UpdateUserControlPosition(Item.O()->GetControl());
        return true;
    });
}

// Lets the holder read all its values from the control. A known control without a holder is
// ignored without a message; only an unknown class shows the diagnostic.
void TfrmMDIBericht::UpdateControlToUserControl(QObject* Control) {
    if (!mdiBerichtIsUserControl(Control)) {
        mdiBerichtShowDiagnostic("UpdateControlToUserControl", Control);
        return;
    }
    if (TUserBaseObj* holder = FindReference(Control))
        holder->CopyControlToSelf();
}

void TfrmMDIBericht::UpdateControlsToUserControls() {
    if (!FBericht)
        return;
    // Children of an item without a control are not visited.
    std::function<void(const TUserControls&)> visit = [&](const TUserControls& Level) {
        for (int i = 0; i < Level.Count(); ++i) {
            TUserControl* item = Level.Items(i);
            QObject* control = item->O() ? item->O()->GetControl() : nullptr;
            if (!control)
                continue;
            // The parent is written back before its children, the same order in which they were
            // created.
            UpdateControlToUserControl(control);
            if (item->ChildUserControls())
                visit(*item->ChildUserControls());
        }
    };
    visit(*FBericht->UserControls());
}

void TfrmMDIBericht::UpdateChartProperties() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (qobject_cast<TChartEx*>(component))
            if (TUserBaseObj* holder = FindReference(component))
                holder->CopyControlToSelf();
}

void TfrmMDIBericht::UpdateControlTabOrderToUserControls() {
    if (!FBericht)
        return;
    FBericht->UserControls()->ForEach([](TUserControl& Item) {
        QObject* control = Item.O() ? Item.O()->GetControl() : nullptr;
        // A control that passed the property test is not null, and it came from this item's
        // holder, so Item.O() can be used here without another check.
        if (mdiBerichtHasProperty(control, "TabOrder"))
            Item.O()->SetTabOrder(PropManager().GetPropertyInt(control, QStringLiteral("TabOrder")));
        return true;
    });
}

// Writes back only the value a change event can alter, chosen by the control's class, instead of
// copying the whole control. Classes without a branch change nothing in the holder.
void TfrmMDIBericht::UpdateUserControlOnChange(QObject* Control) {
    TUserBaseObj* holder = FindReference(Control);
    if (!holder || !Control)
        return;
    if (qobject_cast<userforms::TEditEx*>(Control) || qobject_cast<userforms::TMemoEx*>(Control)) {
        // StopOnChange lets a holder refuse text coming from its own control.
        if (!holder->StopOnChange())
            PropManager().SetProperty(holder, QStringLiteral("Text"), AnsiString(AsControl(Control)->Text()));
    } else if (qobject_cast<userforms::TListBoxEx*>(Control) ||
               qobject_cast<userforms::TMouseComboBox*>(Control)) {
        // For list and combo boxes the holder's Text receives all the items, one per line, not the
        // selected entry. The selection is written in UpdateUserControlOnCLick.
        PropManager().SetProperty(holder, QStringLiteral("Text"), AnsiString(mdiBerichtItemsText(*Control)));
    } else if (qobject_cast<userforms::TDateTimePickerEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "Date", "Date");
    } else if (qobject_cast<userforms::TCheckBoxEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "State", "State");
        mdiBerichtCopyValue(*Control, *holder, "Checked", "Checked");
    } else if (qobject_cast<TSpinEditEx*>(Control) || qobject_cast<userforms::TCurrencyEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "Value", "Value");
    } else if (qobject_cast<userforms::TBitBtnEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "Down", "Down");
    } else if (qobject_cast<TRadioGroupEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "ItemIndex", "ItemIndex");
    } else if (qobject_cast<TPageControlEx*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "ActivePageIndex", "ActivePageIndex");
    }
}

void TfrmMDIBericht::UpdateUserControlOnCLick(QObject* Control) {
    TUserBaseObj* holder = FindReference(Control);
    if (!holder || !Control)
        return;
    // A click does not alter the text of an edit or memo, and a page control reports its page
    // through the change path, so all three stop here before the final branch.
    if (qobject_cast<userforms::TEditEx*>(Control) || qobject_cast<userforms::TMemoEx*>(Control) ||
        qobject_cast<TPageControlEx*>(Control))
        return;
    if (auto* list = qobject_cast<userforms::TListBoxEx*>(Control)) {
        mdiBerichtCopyValue(*list, *holder, "ItemIndex", "ItemIndex");
        // A list box can have several rows selected, which ItemIndex alone cannot express, so the
        // selected numbers are copied too. The cast relies on the holder of a TListBoxEx being a
        // TUserListBoxObj.
        TUserListBoxObjBinding::CopySelectedNumbersControlToSelf(*static_cast<TUserListBoxObj*>(holder));
    } else if (qobject_cast<userforms::TMouseComboBox*>(Control)) {
        mdiBerichtCopyValue(*Control, *holder, "ItemIndex", "ItemIndex");
    } else if (auto* box = qobject_cast<userforms::TCheckBoxEx*>(Control); box && box->ReadOnly()) {
        // The click already turned the box: turn it back, telling no one.
        EventDetachScope silent(box->OnClick);
        box->SetChecked(!box->Checked());
    } else {
        // For the remaining classes a click is a change, for example a radio group's ItemIndex or
        // a button's Down state.
        UpdateUserControlOnChange(Control);
    }
}

void TfrmMDIBericht::CopyTreeViewHeaderToUserColumns() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this)) {
        if (!qobject_cast<TTvEx*>(component))
            continue;
        auto* holder = qobject_cast<TUserTVObj*>(FindReference(component));
        if (!holder)
            return;
        TUserTVObjBinding::CopyHeaderToSelf(*holder);
    }
}

void TfrmMDIBericht::AssignImagesToObjImages() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this)) {
        if (!qobject_cast<TImageEx*>(component))
            continue;
        TUserBaseObj* holder = FindReference(component);
        if (!holder)
            return;
        holder->CopyControlToSelf();
    }
}

// --- mass operations ---

void TfrmMDIBericht::ClearControls() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this)) {
        QObject* c = component;
        // Clearing an earlier control can fire its events, and these may destroy a later one; its
        // entry is then null.
        if (!c)
            continue;
        if (qobject_cast<TCustomEdit*>(c) && !qobject_cast<TMemo*>(c)) {
            AsControl(c)->SetText(QString());
        } else if (qobject_cast<TMemo*>(c)) {
            AsControl(c)->SetText(QString());
        } else if (auto* box = qobject_cast<TCheckBox*>(c)) {
            box->SetChecked(false);
        } else if (qobject_cast<userforms::TMouseComboBox*>(c) || qobject_cast<TListBox*>(c)) {
            // Items is handled in both of its published forms, as in mdiBerichtItemsText: a
            // TStrings object is cleared in place, while a plain list is replaced by an empty one.
            if (auto* strings = c->property("Items").value<TStrings*>())
                strings->Clear();
            else
                c->setProperty("Items", QStringList());
        } else if (qobject_cast<TDateTimePicker*>(c)) {
            // A date picker is not emptied but set to the current date and time.
            PropManager().SetPropertyFloat(c, QStringLiteral("DateTime"), ToDateTime(Clock().Now()));
        } else if (qobject_cast<TSpinEditEx*>(c) || qobject_cast<userforms::TCurrencyEx*>(c)) {
            PropManager().SetPropertyFloat(c, QStringLiteral("Value"), 0);
        } else if (qobject_cast<TGauge*>(c)) {
            PropManager().SetPropertyFloat(c, QStringLiteral("Progress"), 0);
        } else if (auto* tree = qobject_cast<TTvEx*>(c)) {
            if (auto* holder = qobject_cast<TUserTVObj*>(FindReference(tree))) {
                // Rows entered by hand live in the holder and have to go along with the display,
                // or they would come back at the next copy to the control. For the other fill
                // types the holder's rows are left alone.
                if (holder->DataFillType() == UserTVObjTypes::TDataFillType::dftManual)
                    holder->UserRows()->Clear();
                tree->Clear();
            }
        } else if (auto* chart = qobject_cast<TChartEx*>(c)) {
            chart->FreeAllSeries();
            chart->Repaint();
        }
    }
}

// Works in two steps: the tree deletes the controls it knows, then a sweep removes whatever user
// controls are still on the window. It also runs without a form, and then only the sweep does
// anything.
void TfrmMDIBericht::freeUserFormControls() {
    if (FBericht)
        FBericht->UserControls()->DeleteControlsFromForm();
    // What is left (controls scripts made) is gathered first: a control freed inside its own
    // handler stays a component until the event loop comes back, and a container takes its
    // children with it.
    std::vector<QPointer<QObject>> doomed;
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (mdiBerichtIsUserControl(component))
            doomed.push_back(component);
    for (const QPointer<QObject>& control : doomed) {
        // The entry is null if a container freed earlier in this loop took the control with it.
        if (!control)
            continue;
        // Controls and trees are released through their own Free; anything else is left to
        // deleteLater, which destroys it once the event loop runs again.
        if (ControlCore* core = AsControl(control))
            core->Free();
        else if (auto* tree = qobject_cast<TBaseVirtualTree*>(control))
            tree->Free();
        else
            control->deleteLater();
    }
}

// Clears the control tree before the sweep, so freeUserFormControls finds an empty tree and mainly
// has to collect what remains on the window. FBericht itself is kept.
void TfrmMDIBericht::FreeControls() {
    if (!FBericht)
        return;
    // No pending events are served here: they would run scripts in the middle of the teardown.
    FBericht->UserControls()->Clear();
    // An error raised while freeing is shown as a message and not passed on, so the caller's
    // closing can go on. Only Exception is caught; other types still leave this method.
    try {
        freeUserFormControls();
    } catch (const Exception& e) {
        ScriptHost().ShowMessage(e.Message());
    }
}

// Script entry point: the first argument is the anchor's name and the last the list of actions.
// Without a target the bar is made on this window.
void TfrmMDIBericht::DoCreateBottomBar(TInterPr& InterPr, TfrmMDIBericht* Target) {
    const QString anchor = InterPrStringArgFirst(InterPr);
    const QString names = InterPrStringArgLast(InterPr);
    (Target ? Target : this)->CreateBottomBar(anchor, names);
}

void TfrmMDIBericht::CreateBottomBar(const QString& AnchorName, const QString& ActionNames) {
    std::vector<TActionEx*> actions;
    // Splits at commas and trims, so "A, ,B" gives the two names A and B. Names that find no
    // TActionEx are dropped silently, and the rest keep the order of the list.
    for (const QString& token : ActionNames.split(u',')) {
        const QString name = token.trimmed();
        if (name.isEmpty())
            continue;
        if (auto* action = qobject_cast<TActionEx*>(mdiBerichtFindComponent(*this, name)))
            actions.push_back(action);
    }
    // A window has one bottom bar at most from this method, so the earlier one is deleted before
    // its replacement is made.
    if (UserCreateBottomBar)
        delete UserCreateBottomBar.data();
    auto* anchor = AsControl(mdiBerichtFindComponent(*this, AnchorName));
    UserCreateBottomBar =
        FormManager().CreateFormControlCenterGroupBox(this, actions, anchor, nullptr, {}, false);
}

// Follows the renaming of an action through the whole tree, so that holders naming it still find
// it at the next build. The old name is compared without regard to case, as in the search by name.
void TfrmMDIBericht::OnNewActionName(QObject*, const QString& OldName, const QString& NewName) {
    if (!FBericht)
        return;
    FBericht->UserControls()->ForEach([&](TUserControl& Item) {
        TUserBaseObj* holder = Item.O();
        if (!holder || !mdiBerichtHasProperty(holder, "ActionName"))
            return true;
        if (PropManager()
                .GetProperty(holder, QStringLiteral("ActionName"))
                .toQString()
                .compare(OldName, Qt::CaseInsensitive) != 0)
            return true;
        PropManager().SetProperty(holder, QStringLiteral("ActionName"), AnsiString(NewName));
        // The control is updated only if it publishes the name itself; the holder has been changed
        // in either case.
        if (QObject* control = holder->GetControl(); mdiBerichtHasProperty(control, "ActionName"))
            PropManager().SetProperty(control, QStringLiteral("ActionName"), AnsiString(NewName));
        return true;
    });
}

void TfrmMDIBericht::SetGutterMode() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (mdiBerichtHasProperty(component, "GutterMode"))
            PropManager().SetPropertyBool(component, QStringLiteral("GutterMode"), ShowGutter);
}

void TfrmMDIBericht::VisibleNonVisibleComponentHelper() {
    // The helpers stand for components without a display of their own and are shown only while the
    // form is being edited. Without a form they are hidden.
    const bool editMode = FBericht && FBericht->EditMode();
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (auto* helper = qobject_cast<TNonVisibleComponentHelper*>(component))
            helper->SetVisible(editMode);
}

void TfrmMDIBericht::NonVisibleComponentHelperBringToFront() {
    for (const QPointer<QObject>& component : mdiBerichtComponents(*this))
        if (auto* helper = qobject_cast<TNonVisibleComponentHelper*>(component))
            helper->BringToFront();
}

} // namespace korvanta
