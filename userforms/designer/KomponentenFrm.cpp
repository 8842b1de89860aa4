/*
 * Shows a tool window with three bars of check buttons, each of which arms a creation mode for a
 * kind of form component. The constructor makes the actions and empty bars; the first show looks
 * the actions up by name and fills the bars with buttons. Clicking a button runs its action, which
 * stores the mode through CreateObjectMode(), while pressing and moving far enough starts a drag
 * whose end sets the mode back to cmNone. ButtonPress and ButtonDragMode carry one press from
 * mouse down through move to release. A timer handler sizes the bands to their buttons.
 */
#include "designer/KomponentenFrm.h"

#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "ProgramImageList.h"
#include "WordLists.h"
#include "core/Timer.h"
#include "menus/ActionLink.h"
#include "os/ShellManager.h"
#include "widgets/CoolBar.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace korvanta::userforms {

namespace {

// The window last constructed. As a QPointer it also turns null by itself once the object is gone.
QPointer<TfrmKomponenten> gFrmKomponenten;

// A move of more than this many pixels on one axis from the press starts a button's drag.
constexpr int KomponentenDragDistance = 10;
// Width and height of a button in pixels. The bars, the buttons and the first window width all use
// it, so they change together.
constexpr int KomponentenButtonSize = 18;

// One kind action: its name, the mode it arms and the kind whose texts and picture it shows.
struct TKomponentenKind {
    // Also the component name of the action: FillKomponenten finds the action by it, and
    // komponentenModeOf maps it back to Mode. The button tables below must spell it the same way.
    const char* Name;
    TCreateObjectMode Mode;
    TObjType Kind;
};

// In creation order, after the cancel action.
constexpr TKomponentenKind KomponentenKinds[] = {
    {"actNewLabel", TCreateObjectMode::cmLabel, otLabel},
    {"actNewEdit", TCreateObjectMode::cmEdit, otEdit},
    {"actNewRichEdit", TCreateObjectMode::cmRichEdit, otRichEdit},
    {"actNewImage", TCreateObjectMode::cmImage, otImage},
    {"actNewPaintBox", TCreateObjectMode::cmPaintBox, otPaintBox},
    {"actNewScrollBoxEx", TCreateObjectMode::cmScrollBoxEx, otScrollBoxEx},
    {"actNewPanel", TCreateObjectMode::cmPanel, otPanel},
    {"actNewListBox", TCreateObjectMode::cmListBox, otListBox},
    {"actNewComboBox", TCreateObjectMode::cmComboBox, otCombobox},
    {"actNewDateTime", TCreateObjectMode::cmDateTimePicker, otDateTimePicker},
    {"actNewSpinEdit", TCreateObjectMode::cmSpinEdit, otRXSpin},
    {"actNewCurrencyEdit", TCreateObjectMode::cmCurrency, otCurrency},
    {"actNewCheckBox", TCreateObjectMode::cmCheckBox, otCheckBox},
    {"actNewButton", TCreateObjectMode::cmBitBtn, otButton},
    {"actNewSplitter", TCreateObjectMode::cmSplitter, otSplitter},
    {"actNewPageControl", TCreateObjectMode::cmPageControl, otPageControl},
    {"actNewTabSheet", TCreateObjectMode::cmTabSheet, otTabSheet},
    {"actNewRadioGroup", TCreateObjectMode::cmRadioGroup, otRadioGroup},
    {"actNewGroupBox", TCreateObjectMode::cmGroupBox, otGroupBox},
    {"actNewStatusBar", TCreateObjectMode::cmStatusBar, otStatusBar},
    {"actNewToolBar", TCreateObjectMode::cmToolBar, otToolBar},
    {"actNewToolBarButton", TCreateObjectMode::cmToolBarButton, otToolButton},
    {"actNewGauge", TCreateObjectMode::cmGauge, otGauge},
    {"actNewTV", TCreateObjectMode::cmTv, otTV},
    {"actNewChart", TCreateObjectMode::cmChart, otChart},
    {"actNewCoolBar", TCreateObjectMode::cmCoolBar, otCoolBar},
    {"actNewWebBrowser", TCreateObjectMode::cmWebBrowser, otWebBrowser},
    {"actNewImageList", TCreateObjectMode::cmImageList, otImageList},
    {"actNewPopupMenu", TCreateObjectMode::cmPopupMenu, otPopupMenu},
    {"actNewActionList", TCreateObjectMode::cmActionList, otActionList},
    {"actNewTimer", TCreateObjectMode::cmTimer, otTimer},
};

// The buttons of each bar, left to right. The paint box, tab sheet and tool button actions have
// none.
constexpr const char* KomponentenDefaultButtons[] = {
    "actCancelKlick", "actNewLabel",  "actNewEdit",     "actNewSpinEdit",   "actNewCurrencyEdit",
    "actNewRichEdit", "actNewButton", "actNewCheckBox", "actNewComboBox",   "actNewListBox",
    "actNewDateTime", "actNewImage",  "actNewSplitter", "actNewRadioGroup", "actNewStatusBar",
    "actNewTV",       "actNewChart",  "actNewGauge",    "actNewWebBrowser"};
constexpr const char* KomponentenParentsButtons[] = {"actNewPanel",    "actNewScrollBoxEx",
                                                     "actNewGroupBox", "actNewToolBar",
                                                     "actNewCoolBar",  "actNewPageControl"};
constexpr const char* KomponentenNonVisibleButtons[] = {"actNewImageList", "actNewPopupMenu",
                                                        "actNewActionList", "actNewTimer"};

// Searches the table in order. A name that is not in it, such as actCancelKlick, gives cmNone.
TCreateObjectMode komponentenModeOf(const QString& ActionName) {
    for (const TKomponentenKind& kind : KomponentenKinds)
        if (ActionName == QLatin1String(kind.Name))
            return kind.Mode;
    return TCreateObjectMode::cmNone;
}

} // namespace

// Null until a window is constructed and again after it is destroyed, so callers must check the
// result.
TfrmKomponenten* frmKomponenten() {
    return gFrmKomponenten.data();
}

// Tells whether Source is a tool button whose top-level window is this palette. A null Source or
// another kind of object fails the first cast and gives false.
bool TfrmKomponenten::IsPaletteButton(const QObject* Source) {
    const auto* button = qobject_cast<const TToolButton*>(Source);
    return button && qobject_cast<const TfrmKomponenten*>(button->window());
}

TfrmKomponenten::TfrmKomponenten(ComponentCore* AOwner)
    : TDesignerToolWindow(AOwner, QStringLiteral("frmKomponenten"), KomponentenClosedParam) {
    gFrmKomponenten = this;
    SetText(QStringLiteral("Komponenten hinzufügen"));
    SetClientWidth(289);
    SetClientHeight(131);
    TimerResize->SetInterval(500);
    TimerResize->SetOnTimer([this](QObject*) { TimerResizeTimer(); });
    // Both must have run before the first show, where FillKomponenten puts buttons for these
    // actions on these bars.
    CreateActions();
    CreateToolbars();
    OnShow = [this](QObject*) {
        // Without a stored place the window is 200 pixels wide, unless its longest bar needs more
        // (as the fitting sizes the bands): a narrower one would cut that bar's last buttons.
        const int longest = int(std::size(KomponentenDefaultButtons)) * KomponentenButtonSize + 5 + 13;
        // The longest bar holds 19 buttons, so longest is 19 * 18 + 5 + 13 = 360, a client width.
        // The frame is added because the rectangle is compared and passed as an outer width; max
        // keeps a client area wider than the window from shrinking it.
        const int frame = std::max(0, Width() - ClientWidth());
        if (!FirstShow(QRect(0, 460, std::max(200, longest + frame), 100), 4))
            return;
        // Runs only when FirstShow returned true. FillKomponenten appends without removing what is
        // there, so running it again would double every button.
        FillKomponenten();
        TranslateForm();
    };
}

TfrmKomponenten::~TfrmKomponenten() {
    // The test keeps the registration of a newer window: if a second one was constructed before
    // this one dies, the pointer already names the second and must stay.
    if (gFrmKomponenten == this)
        gFrmKomponenten = nullptr;
}

// Makes the cancel action, one action per table row and then the common ones. They are owned by
// the window, so FindComponent can find them by name, and Actions holds them in this order.
void TfrmKomponenten::CreateActions() {
    TActionManager& manager = ActionManager();
    const QString hintSuffix = QLatin1Char(' ') + Gw(ApplicationLanguages(), 1293);
    // The shared cancel word.
    const QString cancel = Gw(LibraryLanguages(), 1015);
    actCancelKlick = manager.CreateAction(
        this, ActionList1, cancel, cancel, 0, ImageIndexCancel,
        [this](QObject*) { SwappCreateObjectMode(TCreateObjectMode::cmNone); }, nullptr,
        QStringLiteral("actCancelKlick"), false, false);
    Actions << actCancelKlick;
    for (const TKomponentenKind& kind : KomponentenKinds) {
        QString caption = GetObjTypeText(kind.Kind).toQString();
        QString hint = caption + hintSuffix;
        // The chart takes its caption and its whole hint from the word lists, replacing the kind's
        // text and the joined hint.
        if (kind.Kind == otChart) {
            caption = Gw(LibraryLanguages(), 371);
            hint = Gw(ApplicationLanguages(), 1295);
        }
        // Captured by value, since the action runs long after this loop step has ended.
        const TCreateObjectMode mode = kind.Mode;
        Actions << manager.CreateAction(
            this, ActionList1, caption, hint, 0, GetUserControlImageIndex(kind.Kind),
            [this, mode](QObject*) { SwappCreateObjectMode(mode); }, nullptr, QString::fromLatin1(kind.Name),
            false, false);
    }
    CreateCommonActions();
    Actions << actF9 << actClose;
}

void TfrmKomponenten::CreateToolbars() {
    const auto make = [this](const QString& Name) {
        auto* bar = new TToolBar(this);
        bar->SetName(Name);
        bar->SetAutoSize(true);
        bar->SetTransparent(true);
        bar->SetFlat(true);
        bar->SetText(QString());
        bar->SetShowCaptions(false);
        bar->SetButtonHeight(KomponentenButtonSize);
        bar->SetButtonWidth(KomponentenButtonSize);
        bar->SetParentColor(true);
        bar->SetEdgeBorders({});
        bar->SetEdgeInner(vcl::TEdgeStyle::esNone);
        bar->SetEdgeOuter(vcl::TEdgeStyle::esNone);
        bar->SetShowHint(true);
        bar->SetImages(ImageList16x16());
        // Keeps the buttons in one row. TimerResizeTimer relies on that when it takes the bar's
        // width as button count times button width.
        bar->SetWrapable(false);
        bar->SetPopupMenu(PopupMenu1);
        // The cool bar gives each bar its own band, in this order.
        bar->SetParent(CoolBar);
        bar->SetVisible(true);
        return bar;
    };
    ToolBarDefaultComponents = make(QStringLiteral("ToolBarDefaultComponents"));
    ToolBarParentsComponents = make(QStringLiteral("ToolBarParentsComponents"));
    ToolBarNonVisibleComponents = make(QStringLiteral("ToolBarNonVisibleComponents"));
}

void TfrmKomponenten::FillKomponenten() {
    // Names is taken by reference to the array, so its length is kept and one lambda loops over
    // tables of different sizes.
    const auto fill = [this](TToolBar* Bar, auto& Names) {
        for (const char* name : Names) {
            // A name without a matching action is skipped silently, so a misspelt table entry
            // shows up only as a missing button.
            ComponentCore* found = FindComponent(QString::fromLatin1(name));
            auto* action = found ? qobject_cast<TActionEx*>(&found->Self()) : nullptr;
            if (!action)
                continue;
            auto* button = new TToolButton(this);
            button->SetStyle(vcl::TToolButtonStyle::tbsCheck);
            button->SetGrouped(true);
            // Far right: the bar puts a new button after the ones it holds.
            button->SetBounds(10000, 0, KomponentenButtonSize, KomponentenButtonSize);
            button->SetParent(Bar);
            button->SetShowHint(true);
            SetButtonAction(*button, action);
            button->SetImageIndex(action->ImageIndex());
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->SetEnabled(true);
            const TCreateObjectMode mode = komponentenModeOf(action->Name());
            button->SetTag(int(mode));
            // The cancel button gets no press or drag handlers: it only reacts to a click through
            // its action, and dragging it starts nothing.
            if (action == actCancelKlick)
                continue;
            button->OnMouseDown = [this](QObject* Sender, vcl::TMouseButton B, vcl::TShiftState S, int X,
                                         int Y) { OnButtonMouseDown(Sender, B, S, X, Y); };
            button->OnMouseMove = [this](QObject* Sender, vcl::TShiftState S, int X, int Y) {
                OnButtonMouseMove(Sender, S, X, Y);
            };
            button->OnMouseUp = [this](QObject* Sender, vcl::TMouseButton B, vcl::TShiftState S, int X,
                                       int Y) { OnButtonMouseUp(Sender, B, S, X, Y); };
            button->OnDragOver = [this](QObject* Sender, QObject* Source, int X, int Y, vcl::TDragState State,
                                        bool& Accept) {
                OnButtonDragOver(Sender, Source, X, Y, State, Accept);
            };
            button->OnDragDrop = [this](QObject* Sender, QObject* Source, int X, int Y) {
                OnButtonDragDrop(Sender, Source, X, Y);
            };
        }
    };
    fill(ToolBarDefaultComponents, KomponentenDefaultButtons);
    fill(ToolBarParentsComponents, KomponentenParentsButtons);
    fill(ToolBarNonVisibleComponents, KomponentenNonVisibleButtons);
}

// Goes through the window's own components rather than one bar, because the buttons of all three
// bars belong to the window and each of them must be up before the new mode is stored.
void TfrmKomponenten::SwappCreateObjectMode(TCreateObjectMode Mode) {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* button = dynamic_cast<TToolButton*>(Components(i)))
            button->SetDown(false);
    CreateObjectMode() = Mode;
}

void TfrmKomponenten::OnButtonMouseDown(QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    // The position is relative to the button and is the origin for the drag distance. Both flags
    // are set afresh, so nothing left from an earlier press counts.
    ButtonMouseX = X;
    ButtonMouseY = Y;
    ButtonDragMode = false;
    ButtonPress = true;
}

void TfrmKomponenten::OnButtonMouseMove(QObject* Sender, vcl::TShiftState, int X, int Y) {
    if (!ButtonPress)
        return;
    auto* button = qobject_cast<TToolButton*>(Sender);
    if (!button)
        ShellManager().ShowMessage(
            QStringLiteral("TfrmKomponenten.OnButtonMouseMove... Sender is not TToolButton!"));
    // Each axis is tested alone and must exceed the limit: from a press at (5, 5), a move to (15,
    // 15) is 10 on both axes and starts nothing, while (16, 5) is 11 and does.
    const bool far = std::abs(X - ButtonMouseX) > KomponentenDragDistance ||
                     std::abs(Y - ButtonMouseY) > KomponentenDragDistance;
    if (!far || ButtonDragMode)
        return;
    // Set before BeginDrag, so that further moves of the same press return at the test above
    // instead of starting a second drag.
    ButtonDragMode = true;
    ControlCore* control = AsControl(Sender);
    if (!control)
        return;
    // Events handled while the drag runs may destroy the window or the button. After BeginDrag,
    // members may be used only if self is still set, and the button only if pressed is.
    const QPointer<TfrmKomponenten> self(this);
    const QPointer<TToolButton> pressed(button);
    control->BeginDrag(true);
    if (!self)
        return;
    // Qt's drag loop takes the release that ends it: when the button is up by now, the press ends
    // here as it would at the release, and the button does not count the press as a click.
    if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        // This is Qt's own pressed state, reached through the base class, not the SetDown that
        // SwappCreateObjectMode uses.
        if (pressed)
            static_cast<QAbstractButton*>(pressed.data())->setDown(false);
        endButtonPress();
    }
}

void TfrmKomponenten::OnButtonMouseUp(QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    endButtonPress();
}

// Only a press that became a drag resets the mode; after a plain click the mode armed by the
// action stays. A second call for the same press finds the flags cleared and changes nothing, so
// both the drag's end and a later mouse up may call it.
void TfrmKomponenten::endButtonPress() {
    if (ButtonPress && ButtonDragMode)
        SwappCreateObjectMode(TCreateObjectMode::cmNone);
    ButtonPress = false;
    ButtonDragMode = false;
}

// Palette buttons refuse everything dragged over them, including other palette buttons.
void TfrmKomponenten::OnButtonDragOver(QObject*, QObject*, int, int, vcl::TDragState, bool& Accept) {
    Accept = false;
}

void TfrmKomponenten::OnButtonDragDrop(QObject*, QObject*, int, int) {
    ShellManager().ShowMessage(Gw(LibraryLanguages(), 372));
}

// Gives each band the width its bar's buttons need, then fits the window to the cool bar. Bands
// that hold something other than a tool bar keep their width.
void TfrmKomponenten::TimerResizeTimer() {
    // Once per resize: a timer left running would refit the window every 500 ms for its life.
    TimerResize->SetEnabled(false);
    TCoolBands* bands = CoolBar->Bands();
    for (int i = 0; i < bands->Count(); ++i) {
        TCoolBand* band = bands->Items(i);
        auto* bar = dynamic_cast<TToolBar*>(band->Control());
        if (!bar)
            continue;
        // The cool bar lays the bar out in its band again at once, from the band's width.
        const int width = bar->ButtonCount() * bar->ButtonWidth() + 5;
        // With 18-pixel buttons, the 19 default ones give a bar of 347 and a band of 360, the 6
        // parent ones 113 and 126. The 5 and 13 also appear in the first-show width in the
        // constructor and must stay equal to it.
        bar->SetWidth(width);
        band->SetWidth(width + 13);
    }
    FitToCoolBar();
}

void TfrmKomponenten::TranslateForm() {
    // Replaces the fixed caption from the constructor with the one in the application's language.
    SetText(Gw(ApplicationLanguages(), 1292));
}

} // namespace korvanta::userforms
