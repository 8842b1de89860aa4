// The wiring of a window's event table into each kind of control: which slots every kind receives
// (read back from the control's callbacks, so no event has to be staged), the name lookups, the
// shared header painters of grids, and copies that later changes of the table do not reach.
#include "DesignerTestSupport.h"

#include "controls/ChartEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PanelEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SplitterEx.h"
#include "controls/TvEx.h"
#include "controls/UserControlDesign.h"
#include "holders/UserTVObj.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/MemoEx.h"
#include "model/UserBaseObj.h"

#include "widgets/ComboBox.h"
#include "widgets/CoolBar.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/PageControl.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace korvanta::userforms {
namespace {

// A slot's handler that only knows its slot's name; a control's callback holding one tells which
// slot reached it.
struct TEventsTestRecorder {
    // The slot's own name as text; the readers put it after the "<-", so a failing test names the
    // slot and not just the member.
    QString Name;
    // Takes arguments of whatever number and type, so this one struct fits each void callback
    // signature in the table. It does nothing when called, as the tests look at where it is
    // stored.
    template <class... TArgs> void operator()(TArgs&&...) const {}
};
// The interpreter slot returns a bool, and a callable returning void cannot be stored there. As
// this is a different type from TEventsTestRecorder, the readers do not recognise it, and the slot
// stays out of the collected sets.
struct TEventsTestBoolRecorder {
    QString Name;
    template <class... TArgs> bool operator()(TArgs&&...) const { return true; }
};

// The single list of slots that get a recorder. A slot left out here stays empty in the filled
// table, so no test based on the readers can notice whether it arrives. A new slot needs an entry
// here, a reader for the member that takes it, and its name in the expected lists of the kinds
// that receive it.
#define KORVANTA_EVENTS_TEST_SLOTS(X)                                                                        \
    X(OnClick)                                                                                               \
    X(OnDBLClick)                                                                                            \
    X(OnChange)                                                                                              \
    X(OnMouseDown)                                                                                           \
    X(OnMouseMove) X(OnMouseUp) X(OnMouseWheelDown) X(OnMouseWheelUp) X(OnAfterMoveControl) X(OnKeyDown)     \
        X(OnKeyPress) X(OnKeyUp) X(OnEnter) X(OnExit) X(OnResize) X(OnCanResize) X(OnSize) X(OnMove)         \
            X(OnDragOver) X(OnDragDrop) X(OnMousePress) X(OnAfterDraw) X(OnCloseUp) X(OnChartAfterDraw) X(   \
                OnChartAllowScroll) X(OnChartBeforeDrawAxes) X(OnChartBeforeDrawSeries) X(OnChartClickAxis)  \
                X(OnChartClickBackground) X(OnChartClickLegend) X(OnChartClickSeries) X(OnChartGetAxisLabel) \
                    X(OnChartGetLegendText) X(OnChartGetNextAxisLabel) X(OnChartMouseWheel) X(OnPopup) X(    \
                        OnMenuItemClick) X(OnExecute) X(OnTimer) X(OnTvAfterCellPaint) X(OnTvAfterItemPaint) \
                        X(OnTvBeforeCellPaint) X(OnTvBeforeItemErase) X(OnTvChecked) X(OnTvColumnResize)     \
                            X(OnTvCompareNodes) X(OnTvDragAllowed) X(OnTvDragOver) X(OnTvDragDrop)           \
                                X(OnTvEditCancelled) X(OnTvEdited) X(OnTvEditing) X(OnTvFocusChanged)        \
                                    X(OnTvFocusChanging) X(OnTvGetImageIndex) X(OnTvGetHint) X(OnTvGetText)  \
                                        X(OnTvHeaderClick) X(OnTvHeaderDragged) X(OnTvHeaderMouseDown)       \
                                            X(OnTvIncrementalSearch) X(OnTvKeyAction) X(OnTvNewText)         \
                                                X(OnTvResize) X(OnTvPaintText) X(OnFillTv)                   \
                                                    X(OnImgViewMouseDown) X(OnImgViewMouseMove)              \
                                                        X(OnImgViewMouseUp) X(OnImgViewPaintStage)           \
                                                            X(OnUpdateBerichtePointer)

// Puts a recorder into each listed slot: X(OnClick) turns into H.OnClick = TEventsTestRecorder
// holding "OnClick". Call it before a control is made, because a control keeps the callbacks it
// was given at its creation.
void eventsTestFill(TControlEventHandler& H) {
#define KORVANTA_EVENTS_TEST_FILL(Slot) H.Slot = TEventsTestRecorder{QStringLiteral(#Slot)};
    KORVANTA_EVENTS_TEST_SLOTS(KORVANTA_EVENTS_TEST_FILL)
#undef KORVANTA_EVENTS_TEST_FILL
    H.OnBerichteRunInterpreter = TEventsTestBoolRecorder{QStringLiteral("OnBerichteRunInterpreter")};
}

// One callback of a control class: "Member<-Slot" when it holds a slot's recorder.
using TEventsTestReader = std::function<QString(QObject*)>;

// Builds a reader for one member of one class. B is deduced apart from T because &Class::Member
// has the type of the class that declares the member, which can be a base of the class named.
template <class T, class B, class F> TEventsTestReader eventsTestReader(const char* Member, F B::*Field) {
    // Member is kept as a bare pointer. That holds because the macro passes a string literal,
    // which lives as long as the program.
    return [Member, Field](QObject* O) -> QString {
        T* c = nullptr;
        // qobject_cast compiles just for classes derived from QObject. For a T outside that
        // hierarchy, dynamic_cast crosses over from the QObject to the other base of the same
        // object. The choice is made at compile time, so the branch that does not fit is not
        // instantiated.
        if constexpr (std::is_base_of_v<QObject, T>)
            c = qobject_cast<T*>(O);
        else
            c = dynamic_cast<T*>(O);
        // An object of another class, or a null one, gives an empty text. This lets the whole list
        // of readers run over a control of whatever kind without asking for its class first.
        if (!c)
            return {};
        // target() compares the exact type of the stored callable. It gives null for an empty
        // callback and also for a lambda wrapped around the slot, so a result here means that the
        // slot was handed over unwrapped.
        if (const auto* r = (static_cast<B*>(c)->*Field).template target<TEventsTestRecorder>())
            return QLatin1String(Member) + QLatin1String("<-") + r->Name;
        // Empty therefore means "no recorder here", which is weaker than "no callback here"; a
        // test that needs the second has to look at the member itself.
        return {};
    };
}

// Writes the member once and uses it as text and as pointer: (ControlCore, OnDblClick) becomes
// eventsTestReader<ControlCore>("OnDblClick", &ControlCore::OnDblClick).
#define KORVANTA_EVENTS_TEST_READ(Class, Member) eventsTestReader<Class>(#Member, &Class::Member)

// The readers for all kinds in one list, built at the first call and shared by the tests. More
// than one of them can match the same control, since the classes named here can be bases of one
// another.
const std::vector<TEventsTestReader>& eventsTestReaders() {
    static const std::vector<TEventsTestReader> readers{
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnClick),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnDblClick),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnEnter),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnExit),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnResize),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnMouseDown),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnMouseMove),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnMouseUp),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnKeyDown),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnKeyPress),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnKeyUp),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnCanResize),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnDragOver),
        KORVANTA_EVENTS_TEST_READ(ControlCore, OnDragDrop),
        KORVANTA_EVENTS_TEST_READ(TUserControlDesign, AfterMoveControl),
        KORVANTA_EVENTS_TEST_READ(TUserControlDesign, OnSize),
        KORVANTA_EVENTS_TEST_READ(TUserControlDesign, OnMove),
        KORVANTA_EVENTS_TEST_READ(TCustomEdit, OnChange),
        KORVANTA_EVENTS_TEST_READ(TMemo, OnChange),
        KORVANTA_EVENTS_TEST_READ(TMemoEx, OnMousePress),
        KORVANTA_EVENTS_TEST_READ(TComboBox, OnChange),
        KORVANTA_EVENTS_TEST_READ(TDateTimePicker, OnChange),
        KORVANTA_EVENTS_TEST_READ(TDateTimePicker, OnCloseUp),
        KORVANTA_EVENTS_TEST_READ(TPageControl, OnChange),
        KORVANTA_EVENTS_TEST_READ(TCoolBar, OnChange),
        KORVANTA_EVENTS_TEST_READ(TScrollBoxEx, OnChangePicture),
        KORVANTA_EVENTS_TEST_READ(TScrollBoxEx, OnMouseWheelDown),
        KORVANTA_EVENTS_TEST_READ(TScrollBoxEx, OnMouseWheelUp),
        KORVANTA_EVENTS_TEST_READ(TPanelEx, OnPaintPanel),
        KORVANTA_EVENTS_TEST_READ(TImgView32, OnMouseDown),
        KORVANTA_EVENTS_TEST_READ(TImgView32, OnMouseMove),
        KORVANTA_EVENTS_TEST_READ(TImgView32, OnMouseUp),
        KORVANTA_EVENTS_TEST_READ(TImgView32, OnPaintStage),
        KORVANTA_EVENTS_TEST_READ(TSplitter, OnCanResize),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnAfterDraw),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnAllowScroll),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnBeforeDrawAxes),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnBeforeDrawSeries),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnClickAxis),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnClickBackground),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnClickLegend),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnClickSeries),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnGetAxisLabel),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnGetLegendText),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnGetNextAxisLabel),
        KORVANTA_EVENTS_TEST_READ(graphics::TChart, OnMouseWheel),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnClick),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnDblClick),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnKeyDown),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnKeyPress),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnKeyUp),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnMouseDown),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnMouseMove),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnMouseUp),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnEnter),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnExit),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnAfterCellPaint),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnAfterItemPaint),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnBeforeCellPaint),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnBeforeItemErase),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnChecked),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnColumnResize),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnCompareNodes),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnDragAllowed),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnDragOver),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnDragDrop),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnEditCancelled),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnEdited),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnEditing),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnFocusChanged),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnFocusChanging),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnGetImageIndex),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnGetHint),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnGetText),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnHeaderClick),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnHeaderDragged),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnHeaderMouseDown),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnIncrementalSearch),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnKeyAction),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnNewText),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnResize),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnPaintText),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnFillTv),
        KORVANTA_EVENTS_TEST_READ(TTvEx, AfterMoveControl),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnSize),
        KORVANTA_EVENTS_TEST_READ(TTvEx, OnMove),
        KORVANTA_EVENTS_TEST_READ(TNonVisiblePopupMenuComponentHelper, UnknownOnMenuItemClick),
        KORVANTA_EVENTS_TEST_READ(TNonVisibleActionListComponentHelper, UnknownOnExecute),
        KORVANTA_EVENTS_TEST_READ(TNonVisibleTimerComponentHelper, UnknownOnTimer),
        [](QObject* O) -> QString {
            // The popup menu is an object held by the helper, so a pointer to a member of the
            // helper cannot reach its OnPopup. This reader goes through PopupMenu() by hand.
            auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(O);
            // For other controls helper is null, r becomes null as well, and the reader answers
            // with an empty text like the others.
            const auto* r = helper ? helper->PopupMenu()->OnPopup.target<TEventsTestRecorder>() : nullptr;
            return r ? QLatin1String("OnPopup<-") + r->Name : QString();
        },
    };
    return readers;
}

// The slots that reached the control.
std::set<QString> eventsTestSlotsOf(QObject* Control) {
    std::set<QString> reached;
    for (const TEventsTestReader& read : eventsTestReaders()) {
        const QString wired = read(Control);
        // section(..., 1) takes the part behind the separator: "OnDblClick<-OnDBLClick" gives
        // "OnDBLClick".
        if (!wired.isEmpty())
            reached.insert(wired.section(QLatin1String("<-"), 1));
    }
    return reached;
}

// Turns a list of names separated by spaces into the same kind of set that eventsTestSlotsOf
// returns. Empty parts are skipped, so the trailing space of a joined fragment adds no empty name,
// and a name given twice counts once.
std::set<QString> eventsTestSet(const char* Slots) {
    std::set<QString> reached;
    for (const QString& s : QString::fromLatin1(Slots).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        reached.insert(s);
    return reached;
}

class ControlHandlerEventsTest : public test::TDesignerTest {
protected:
    // Makes a new control of the kind with the fixture's event table as it stands at this moment
    // and returns its holder; ControlOf leads from there to the control. Tests have to set their
    // slots before calling it.
    TUserBaseObj* make(TObjType Kind) {
        QObject* parent = nullptr;
        // A tool button gets a new tool bar and a tab sheet a new page control as its parent, made
        // by a call of this same method. Such a call leaves two controls behind, of which the
        // inner one's holder is returned.
        if (Kind == otToolButton)
            parent = ControlOf(make(otToolBar));
        if (Kind == otTabSheet)
            parent = ControlOf(make(otPageControl));
        // The non-visual kinds take no parent, and -1 stands in for each of the four numbers that
        // the visual kinds get below.
        if (Kind == otImageList || Kind == otPopupMenu || Kind == otActionList || Kind == otTimer)
            return ControlHandler().NewControl(Kind, &form, &userForm, nullptr, handler, -1, -1, -1, -1);
        return ControlHandler().NewControl(Kind, &form, &userForm, parent, handler, 10, 10, 60, 40);
    }
};

// The fragments end with a space because adjacent literals are joined without one. Without it,
// "OnExit" and the following "OnAfterMoveControl" would become one unknown name.
#define EVENTS_TEST_EDIT                                                                                     \
    "OnClick OnChange OnDBLClick OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnEnter "    \
    "OnExit "
#define EVENTS_TEST_DESIGN "OnAfterMoveControl OnSize OnMove "
#define EVENTS_TEST_DRAG "OnDragOver OnDragDrop "
#define EVENTS_TEST_MOUSE "OnMouseDown OnMouseMove OnMouseUp "
// Built from the fragments above: clicks, mouse, design and drag slots, but no keys and no enter
// or exit. Kinds that take more append their extra names to it.
#define EVENTS_TEST_LABEL "OnClick OnDBLClick " EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN EVENTS_TEST_DRAG

// With the whole table filled, a control must hold exactly the slots of its row. A slot that is
// missing fails as well as one that arrives at a kind not meant to have it.
TEST_F(ControlHandlerEventsTest, EachKindReceivesItsSlots) {
    eventsTestFill(handler);
    struct Case {
        TObjType Kind;
        // Slot names, not member names. The scroll box lists OnChange although its member is
        // OnChangePicture, and the panel lists OnAfterDraw although its member is OnPaintPanel.
        // The order within a row does not matter.
        const char* Slots;
    } cases[] = {
        {otEdit, EVENTS_TEST_EDIT EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otLabel, EVENTS_TEST_LABEL},
        {otRichEdit, EVENTS_TEST_EDIT EVENTS_TEST_DESIGN EVENTS_TEST_DRAG "OnMousePress"},
        {otImage,
         "OnClick OnDBLClick OnImgViewMouseDown OnImgViewMouseMove OnImgViewMouseUp " EVENTS_TEST_DESIGN
             EVENTS_TEST_DRAG "OnImgViewPaintStage"},
        {otPaintBox, EVENTS_TEST_LABEL},
        {otScrollBoxEx, EVENTS_TEST_LABEL "OnEnter OnExit OnChange OnMouseWheelDown OnMouseWheelUp"},
        {otPanel, EVENTS_TEST_LABEL "OnEnter OnExit OnAfterDraw"},
        {otListBox, "OnClick OnDBLClick OnKeyDown OnKeyPress OnKeyUp " EVENTS_TEST_MOUSE
                    "OnEnter OnExit " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otCombobox, EVENTS_TEST_EDIT EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otDateTimePicker, "OnClick OnChange OnKeyDown OnKeyPress OnKeyUp " EVENTS_TEST_MOUSE
                           "OnEnter OnExit " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG "OnCloseUp"},
        {otRXSpin, EVENTS_TEST_EDIT EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otCurrency, EVENTS_TEST_EDIT EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otCheckBox, "OnClick OnKeyDown OnKeyPress OnKeyUp " EVENTS_TEST_MOUSE
                     "OnEnter OnExit " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otButton, EVENTS_TEST_LABEL "OnEnter OnExit"},
        {otSplitter, EVENTS_TEST_MOUSE "OnCanResize " EVENTS_TEST_DESIGN},
        {otPageControl, "OnChange " EVENTS_TEST_MOUSE "OnEnter OnExit " EVENTS_TEST_DESIGN},
        {otTabSheet, EVENTS_TEST_MOUSE "OnEnter OnExit " EVENTS_TEST_DRAG},
        {otRadioGroup, EVENTS_TEST_MOUSE "OnClick OnEnter OnExit " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otGroupBox, EVENTS_TEST_MOUSE "OnClick OnEnter OnExit " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otStatusBar, EVENTS_TEST_MOUSE "OnClick " EVENTS_TEST_DESIGN},
        {otToolBar, EVENTS_TEST_MOUSE "OnClick OnEnter OnExit OnResize " EVENTS_TEST_DESIGN EVENTS_TEST_DRAG},
        {otToolButton, EVENTS_TEST_MOUSE "OnClick " EVENTS_TEST_DRAG},
        {otCoolBar, "OnClick OnDBLClick " EVENTS_TEST_MOUSE "OnResize " EVENTS_TEST_DRAG},
        {otGauge, EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN},
        {otChart, EVENTS_TEST_LABEL
         "OnEnter OnExit OnChartAfterDraw OnChartAllowScroll OnChartBeforeDrawAxes "
         "OnChartBeforeDrawSeries OnChartClickAxis OnChartClickBackground OnChartClickLegend "
         "OnChartClickSeries OnChartGetAxisLabel OnChartGetLegendText OnChartGetNextAxisLabel "
         "OnChartMouseWheel"},
        {otTV,
         "OnClick OnDBLClick OnKeyDown OnKeyPress OnKeyUp " EVENTS_TEST_MOUSE
         "OnEnter OnExit " EVENTS_TEST_DESIGN
         "OnTvAfterCellPaint OnTvAfterItemPaint OnTvBeforeCellPaint OnTvBeforeItemErase OnTvChecked "
         "OnTvColumnResize OnTvCompareNodes OnTvDragAllowed OnTvDragOver OnTvDragDrop OnTvEditCancelled "
         "OnTvEdited OnTvEditing OnTvFocusChanged OnTvFocusChanging OnTvGetImageIndex OnTvGetHint "
         "OnTvGetText OnTvHeaderClick OnTvHeaderDragged OnTvHeaderMouseDown OnTvIncrementalSearch "
         "OnTvKeyAction OnTvNewText OnTvResize OnTvPaintText OnFillTv"},
        {otImageList, "OnClick OnDBLClick " EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN},
        {otPopupMenu, "OnClick OnDBLClick " EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN "OnMenuItemClick OnPopup"},
        {otActionList, "OnDBLClick " EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN "OnExecute"},
        {otTimer, "OnDBLClick " EVENTS_TEST_MOUSE EVENTS_TEST_DESIGN "OnTimer"},
    };
    for (const Case& c : cases) {
        // The loop shares its expectations among all rows, so the trace is what tells which kind
        // failed.
        SCOPED_TRACE(GetObjTypeText(c.Kind).toQString().toStdString());
        // For tool buttons and tab sheets this is the inner control; the parent made along with it
        // is tested by its own row.
        QObject* control = ControlOf(make(c.Kind));
        ASSERT_NE(control, nullptr);
        const std::set<QString> got = eventsTestSlotsOf(control);
        const std::set<QString> expected = eventsTestSet(c.Slots);
        // Both sets are sorted, so equal sets give equal texts, and a failure prints the two full
        // lists side by side. For otGauge both sides read "OnAfterMoveControl OnMouseDown
        // OnMouseMove OnMouseUp OnMove OnSize".
        EXPECT_EQ(QStringList(got.begin(), got.end()).join(' '),
                  QStringList(expected.begin(), expected.end()).join(' '));
    }
}

#undef EVENTS_TEST_EDIT
#undef EVENTS_TEST_DESIGN
#undef EVENTS_TEST_DRAG
#undef EVENTS_TEST_MOUSE
#undef EVENTS_TEST_LABEL

// The test above compares slot names alone, so two slots swapped between members would pass it.
// Here the pairs of member and slot are checked, above all where the two names differ.
TEST_F(ControlHandlerEventsTest, SlotsGoIntoTheirOwnCallbacks) {
    eventsTestFill(handler);
    // Like eventsTestSlotsOf, but keeps the full "Member<-Slot" texts, in the order of the
    // readers.
    auto wired = [](QObject* Control) {
        QStringList all;
        for (const TEventsTestReader& read : eventsTestReaders())
            if (const QString w = read(Control); !w.isEmpty())
                all << w;
        return all;
    };
    // The image takes its mouse events from slots of its own. The second check makes sure that the
    // general OnMouseDown does not also reach a member of that name, be it the one of ControlCore
    // or the one of TImgView32.
    const QStringList image = wired(ControlOf(make(otImage)));
    EXPECT_TRUE(image.contains(QStringLiteral("OnMouseDown<-OnImgViewMouseDown")));
    EXPECT_FALSE(image.contains(QStringLiteral("OnMouseDown<-OnMouseDown")));
    EXPECT_TRUE(wired(ControlOf(make(otScrollBoxEx))).contains(QStringLiteral("OnChangePicture<-OnChange")));
    EXPECT_TRUE(wired(ControlOf(make(otPanel))).contains(QStringLiteral("OnPaintPanel<-OnAfterDraw")));
    EXPECT_TRUE(
        wired(ControlOf(make(otChart))).contains(QStringLiteral("OnAllowScroll<-OnChartAllowScroll")));
    // The grid's OnResize belongs to OnTvResize; the general OnResize slot is not part of the
    // grid's row.
    EXPECT_TRUE(wired(ControlOf(make(otTV))).contains(QStringLiteral("OnResize<-OnTvResize")));
    // Slot and member differ in their capitals here, and the comparison is case-sensitive.
    EXPECT_TRUE(wired(ControlOf(make(otEdit))).contains(QStringLiteral("OnDblClick<-OnDBLClick")));
}

// The table is left unfilled. Empty slots have to give empty callbacks, while the lookups by name
// and the grid's header painters are set by the creation itself and do not depend on the table.
TEST_F(ControlHandlerEventsTest, FreshTableLeavesCallbacksEmptyButSetsLookups) {
    for (TObjType kind : {otEdit, otButton, otCheckBox, otTV, otChart, otPopupMenu}) {
        SCOPED_TRACE(int(kind));
        QObject* control = ControlOf(make(kind));
        // This alone would also pass if a control held a lambda around an empty slot, as the
        // readers do not recognise one. The checks of OnClick and OnMouseDown below look at the
        // callbacks directly.
        EXPECT_TRUE(eventsTestSlotsOf(control).empty());
        // Kinds for which AsControl gives null skip the direct checks.
        if (auto* core = AsControl(control)) {
            EXPECT_FALSE(core->OnClick);
            EXPECT_FALSE(core->OnMouseDown);
        }
    }
    auto* button = qobject_cast<TBitBtnEx*>(ControlOf(make(otButton)));
    EXPECT_TRUE(button->OnFindPopupMenuOverName);
    EXPECT_TRUE(button->OnFindImageListOverName);
    EXPECT_TRUE(button->OnFindActionOverName);
    auto* check = qobject_cast<TCheckBoxEx*>(ControlOf(make(otCheckBox)));
    EXPECT_TRUE(check->OnFindActionOverName);
    auto* tree = qobject_cast<TTvEx*>(ControlOf(make(otTV)));
    // The shared header painters are present in a grid even though no slot of the table was
    // filled.
    EXPECT_TRUE(tree->OnAdvancedHeaderDraw);
    EXPECT_TRUE(tree->OnHeaderDrawQueryElements);
    EXPECT_TRUE(tree->OnFindPopupMenuOverName);
    EXPECT_TRUE(tree->OnFindImageListOverName);
    // The counterpart to the lookups: the text callback comes from the table, so it is empty with
    // a fresh one.
    EXPECT_FALSE(tree->OnGetText);
    // Splitters have no popup-menu lookup.
    auto* splitter = qobject_cast<TSplitterEx*>(ControlOf(make(otSplitter)));
    EXPECT_FALSE(splitter->OnFindPopupMenuOverName);
}

// A control keeps its own copy of a callback. The slot is replaced between the creation of the
// edit and the call, and the edit must still run the first handler.
TEST_F(ControlHandlerEventsTest, LaterChangesOfTheTableDoNotReachWiredControls) {
    QStringList log;
    handler.OnClick = [&log](QObject*) { log << QStringLiteral("first"); };
    ControlCore* edit = AsControl(ControlOf(make(otEdit)));
    handler.OnClick = [&log](QObject*) { log << QStringLiteral("second"); };
    // Calls the callback directly with the control as sender, so no click has to be staged. A
    // control that looked into the table at this point would log "second".
    edit->OnClick(&edit->Self());
    EXPECT_EQ(log, QStringList{QStringLiteral("first")});
}

// Two connections of a grid that the readers cannot show: the call that passes on its holder
// during creation, and the interpreter callback, which is tested by calling it.
TEST_F(ControlHandlerEventsTest, GridPassesItselfOnAndRunsThroughTheWindow) {
    QObject* passed = nullptr;
    QString call;
    // Must be set before make, because the grid's creation is what calls it; nothing later in the
    // test would.
    handler.OnUpdateBerichtePointer = [&passed](QObject* Sender) { passed = Sender; };
    handler.OnBerichteRunInterpreter = [&call](QObject*, const QString& Aufruf, QString&, const QString&,
                                               QObject*) {
        call = Aufruf;
        return true;
    };
    TUserBaseObj* holder = make(otTV);
    // What is passed on is the holder, not the grid control that ControlOf would give.
    EXPECT_EQ(passed, holder);
    auto* grid = static_cast<TUserTVObj*>(holder);
    QString source;
    // Calling an empty std::function throws, so the test stops here if the callback was not set.
    ASSERT_TRUE(grid->OnBerichteRunInterpreter);
    // The grid's callback takes six arguments and the table's slot five, so the slot is reached
    // through an adapter. The text "OnClick" is third here and arrives second there, and the
    // slot's true has to come back as the result.
    EXPECT_TRUE(
        grid->OnBerichteRunInterpreter(grid, nullptr, QStringLiteral("OnClick"), source, {}, nullptr));
    EXPECT_EQ(call, QStringLiteral("OnClick"));
}

// The one test here that sends a real event, since it also has to show that the direction of the
// wheel picks the right slot.
TEST_F(ControlHandlerEventsTest, WheelOverAScrollBoxReachesItsSlot) {
    QStringList log;
    // Reports the event as handled, while the handler for the other direction leaves Handled as it
    // was; both must be called.
    handler.OnMouseWheelDown = [&log](QObject*, vcl::TShiftState, QPoint, bool& Handled) {
        log << QStringLiteral("down");
        Handled = true;
    };
    handler.OnMouseWheelUp = [&log](QObject*, vcl::TShiftState, QPoint, bool&) {
        log << QStringLiteral("up");
    };
    auto* box = qobject_cast<TScrollBoxEx*>(ControlOf(make(otScrollBoxEx)));
    ASSERT_NE(box, nullptr);
    // Qt counts 120 for one usual notch of the wheel, negative when it turns towards the user. So
    // -120 has to log "down" and 120 "up".
    for (int delta : {-120, 120}) {
        // The turn is given as the angle in the fourth argument; the pixel distance before it
        // stays null, as with a plain mouse wheel.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the log is complete after the loop.
        QCoreApplication::sendEvent(box, &wheel);
    }
    // Comparing the whole list also catches a handler that ran twice or in the wrong direction.
    EXPECT_EQ(log, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
}

#undef KORVANTA_EVENTS_TEST_READ
#undef KORVANTA_EVENTS_TEST_SLOTS

} // namespace
} // namespace korvanta::userforms
