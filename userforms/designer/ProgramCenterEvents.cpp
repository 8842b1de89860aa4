/*
 * Answers questions about event kinds and control kinds from constant data. Names and captions
 * come from one table indexed by the event kind, behind a shared range check, and example file
 * names are derived from the event name. The events of a control kind come from static lists, many
 * of them composed from a few smaller ones, in the order in which they are to be shown. Apart from
 * this, the last function picks the action names out of a stored action list.
 */
#include "designer/ProgramCenterEvents.h"

#include <QStringList>

#include <algorithm>

#include <array>

namespace korvanta {

namespace {

// Both texts are UTF-8, hence the fromUtf8 calls at the readers. A missing text is an empty
// string, not null, so readers need no pointer test.
struct TProgramCenterEventText {
    const char* Name;
    const char* Caption;
};

// By kind, from cetNone; a caption only where a control lists the event.
constexpr std::array<TProgramCenterEventText, ComponentEventTypeCount> ProgramCenterEventTexts = {{
    {"", ""},
    {"OnClick", "Beim Klick"},
    {"OnDblClick", "Beim Doppelklick"},
    {"OnChange", "Beim Ändern"},
    {"OnKeyDown", "Beim Drücken einer Taste"},
    {"OnKeyPress", "Beim Drücken eines Zeichens"},
    {"OnKeyUp", "Beim Loslassen einer Taste"},
    {"OnMouseDown", "Beim Drücken der Maus"},
    {"OnMouseMove", "Beim Bewegen der Maus"},
    {"OnMouseUp", "Beim Loslassen der Maus"},
    {"OnEnter", "Beim Fokussieren"},
    {"OnExit", "Beim Defokussieren"},
    {"OnCloseUp", "Beim Schließen"},
    {"OnResize", "Beim Ändern der Größe"},
    {"OnActivate", ""},
    {"OnDeactivate", ""},
    {"OnCanResize", ""},
    {"OnPaint", ""},
    {"OnRefresh", ""},
    {"OnOpenWindow", ""},
    {"OnAfterOpenWindow", ""},
    {"OnCloseWindow", ""},
    {"OnAfterDraw", "Nach dem Zeichnen"},
    {"OnAllowScroll", "Beim Scrollen"},
    {"OnBeforeDrawAxes", "Vor dem Zeichnen der Achsen"},
    {"OnBeforeDrawSeries", "Vor dem Zeichnen der Serien"},
    {"OnClickAxis", "Beim Klick auf eine Achse"},
    {"OnClickBackground", "Beim Klick auf den Hintergrund"},
    {"OnClickLegend", "Beim Klick auf die Legende"},
    {"OnClickSeries", "Beim Klick auf eine Serie"},
    {"OnGetAxisLabel", "Beim Anfordern einer Achsenbeschriftung"},
    {"OnGetLegendText", "Beim Anfordern eines Legendetext"},
    {"OnGetNextAxisLabel", "Beim Anfordern einer neuen Achsenbeschriftung"},
    {"OnMouseWheel", "Beim Rollen der Maus"},
    {"OnChecked", "Beim Anhaken"},
    {"OnFocused", "Beim Selektieren einer Zeile"},
    {"OnEditing", "Vor dem Editieren einer Zelle"},
    {"OnGetHint", "Beim Anzeigen des Hilfetextes einer Zelle"},
    {"OnGetImageIndex", "Beim Anzeigen des Symbols einer Zelle"},
    {"OnGetText", "Beim Anzeigen des Textes einer Zelle"},
    {"OnNewText", "Beim Ändern des Textes einer Zelle"},
    {"OnBeforeNewRow", "Vor dem Erstellen einer neuen Zeile"},
    {"OnNewRow", "Beim Erstellen einer neuen Zeile"},
    {"OnBeforeNewCol", "Vor dem Erstellen einer neuen Spalte"},
    {"OnNewCol", "Beim Erstellen einer neuen Spalte"},
    {"OnBeforeDeleteRow", "Vor dem Löschen einer Zeile"},
    {"OnDeleteRow", "Beim Löschen einer Zeile"},
    {"OnBeforeDeleteCol", "Vor dem Löschen einer Spalte"},
    {"OnDeleteCol", "Beim Löschen einer Spalte"},
    {"OnOpenDropDownList", "Beim Öffnen einer DropDown-Liste"},
    {"OnPopup", "Beim Öffnen eines Kontextmenüs"},
    {"OnMenuItemClick", "Beim Klick auf einen Menüeintrag"},
    {"OnExecute", "Beim Auslösen einer Aktion"},
    {"OnUpdateActions", ""},
    {"OnTimer", "Beim Auslösen des Zeitgebers"},
}};

// Guards the table index at both ends. cetNone is refused although it has a row, and
// ComponentEventTypeCount is one past the last row.
bool programCenterEventValid(TComponentEventType EventType) {
    return EventType > cetNone && EventType < ComponentEventTypeCount;
}

using TProgramCenterEvents = std::vector<TComponentEventType>;

// The eleven events that edit-like controls share. The list is built on the first call and handed
// out by reference, so it must not be changed; lists derived from it start from a copy.
const TProgramCenterEvents& programCenterInputEvents() {
    static const TProgramCenterEvents list{cetOnClick,     cetOnDblClick,   cetOnChange,    cetOnKeyDown,
                                           cetOnKeyPress,  cetOnKeyUp,      cetOnMouseDown, cetOnMouseMove,
                                           cetOnMouseUp,   cetOnEnter,      cetOnExit};
    return list;
}

// List is taken by value, so the shared list a caller passes in stays as it is and only the copy
// grows. The added events follow the existing ones, which fixes their place in the node order.
TProgramCenterEvents programCenterWith(TProgramCenterEvents List, std::initializer_list<TComponentEventType> More) {
    List.insert(List.end(), More);
    return List;
}

} // namespace

QString ComponentEventName(TComponentEventType EventType) {
    return programCenterEventValid(EventType) ? QString::fromUtf8(ProgramCenterEventTexts[EventType].Name)
                                              : QString();
}

QString ProgramCenterEventCaption(TComponentEventType EventType) {
    return programCenterEventValid(EventType) ? QString::fromUtf8(ProgramCenterEventTexts[EventType].Caption)
                                              : QString();
}

QString ProgramCenterExampleFileName(TComponentEventType EventType) {
    // Must be tested before the range below: this kind lies behind cetOnNewText in the table and
    // would otherwise get no file.
    if (EventType == cetOnUpdateActions)
        return QStringLiteral("OnUpdateActions.Txt");
    // The range ends at cetOnNewText, so cetOnBeforeNewRow, the next kind, gives an empty name.
    // Kinds inside it count even without a caption: cetOnPaint gives "OnPaint.Txt".
    if (EventType < cetOnClick || EventType > cetOnNewText)
        return QString();
    // These two files were always named so.
    if (EventType == cetOnBeforeDrawSeries)
        return QStringLiteral("OnOnBeforeDrawSeries.Txt");
    if (EventType == cetOnClickAxis)
        return QStringLiteral("OnOnClickAxis.Txt");
    return ComponentEventName(EventType) + QStringLiteral(".Txt");
}

// Every list is a function-local static, created on the first call, so the returned references
// stay valid for the rest of the program. Lists built from other lists must be declared after
// them: toolBar uses panel, and panel uses labels.
const std::vector<TComponentEventType>& ProgramCenterEventList(TObjType Kind) {
    // A named empty list, because the function returns a reference and a temporary would be gone
    // on return.
    static const TProgramCenterEvents none;
    static const TProgramCenterEvents mouse{cetOnMouseDown, cetOnMouseMove, cetOnMouseUp};
    static const TProgramCenterEvents labels{cetOnClick, cetOnDblClick, cetOnMouseDown, cetOnMouseMove,
                                             cetOnMouseUp};
    static const TProgramCenterEvents date = programCenterWith(programCenterInputEvents(), {cetOnCloseUp});
    // The eleven input events without cetOnChange, ten in all. The erase call needs an element to
    // remove, so cetOnChange has to remain in programCenterInputEvents.
    static const TProgramCenterEvents check = [] {
        TProgramCenterEvents list = programCenterInputEvents();
        list.erase(std::find(list.begin(), list.end(), cetOnChange));
        return list;
    }();
    // The input events without the double click and the change event, nine in all.
    static const TProgramCenterEvents button{cetOnClick,     cetOnKeyDown,   cetOnKeyPress,
                                             cetOnKeyUp,     cetOnMouseDown, cetOnMouseMove,
                                             cetOnMouseUp,   cetOnEnter,     cetOnExit};
    static const TProgramCenterEvents panel = programCenterWith(labels, {cetOnEnter, cetOnExit});
    static const TProgramCenterEvents splitter = programCenterWith(mouse, {cetOnResize});
    // The braces around the first argument create a new one-element list, so cetOnChange leads and
    // the mouse and focus events follow.
    static const TProgramCenterEvents page = programCenterWith({cetOnChange}, {cetOnMouseDown, cetOnMouseMove,
                                                                               cetOnMouseUp, cetOnEnter, cetOnExit});
    static const TProgramCenterEvents tab = programCenterWith(mouse, {cetOnEnter, cetOnExit});
    static const TProgramCenterEvents radio = programCenterWith({cetOnClick}, {cetOnMouseDown, cetOnMouseMove,
                                                                               cetOnMouseUp, cetOnEnter, cetOnExit});
    static const TProgramCenterEvents status = programCenterWith({cetOnClick}, {cetOnMouseDown, cetOnMouseMove,
                                                                                cetOnMouseUp});
    static const TProgramCenterEvents toolBar = programCenterWith(panel, {cetOnResize});
    // Eleven input events followed by sixteen of the tree's own, 27 in all. An event added to the
    // input list turns up here, in date and in check as well.
    static const TProgramCenterEvents tv = programCenterWith(
        programCenterInputEvents(),
        {cetOnChecked, cetOnFocused, cetOnEditing, cetOnGetHint, cetOnGetImageIndex, cetOnGetText, cetOnNewText,
         cetOnBeforeNewRow, cetOnNewRow, cetOnBeforeNewCol, cetOnNewCol, cetOnBeforeDeleteRow, cetOnDeleteRow,
         cetOnBeforeDeleteCol, cetOnDeleteCol, cetOnOpenDropDownList});
    // Written out in full because it has no key events and so cannot start from the input list.
    static const TProgramCenterEvents chart{
        cetOnClick,         cetOnDblClick,     cetOnMouseDown,       cetOnMouseMove,   cetOnMouseUp,
        cetOnEnter,         cetOnExit,         cetOnResize,          cetOnAfterDraw,   cetOnAllowScroll,
        cetOnBeforeDrawAxes, cetOnBeforeDrawSeries, cetOnClickAxis,  cetOnClickBackground, cetOnClickLegend,
        cetOnClickSeries,   cetOnGetAxisLabel, cetOnGetLegendText,   cetOnGetNextAxisLabel, cetOnMouseWheel};
    static const TProgramCenterEvents coolBar = programCenterWith(labels, {cetOnResize});
    // The item click stands before the opening of the menu, the reverse of the text table: the
    // order here decides, not the numbers of the kinds.
    static const TProgramCenterEvents popup{cetOnMenuItemClick, cetOnPopup};
    static const TProgramCenterEvents actions{cetOnExecute};
    static const TProgramCenterEvents timer{cetOnTimer};
    switch (Kind) {
    case otLabel:
    case otImage:
        return labels;
    case otEdit:
    case otRichEdit:
    case otListBox:
    case otCombobox:
    case otRXSpin:
    case otCurrency:
        return programCenterInputEvents();
    case otDateTimePicker:
        return date;
    case otCheckBox:
        return check;
    case otButton:
        return button;
    case otScrollBoxEx:
    case otPanel:
        return panel;
    case otSplitter:
        return splitter;
    case otPageControl:
        return page;
    case otTabSheet:
        return tab;
    case otRadioGroup:
    case otGroupBox:
        return radio;
    case otStatusBar:
    case otToolButton:
        return status;
    case otToolBar:
        return toolBar;
    case otGauge:
        return mouse;
    case otTV:
        return tv;
    case otChart:
        return chart;
    case otCoolBar:
        return coolBar;
    case otPopupMenu:
        return popup;
    case otActionList:
        return actions;
    case otTimer:
        return timer;
    default:
        // Also the answer for a control kind added later, until it gets a case of its own.
        return none;
    }
}

QStringList ActionNamesOfActionsString(const QString& ActionsString) {
    // "count|" then eight fields per action, the name first.
    constexpr int FieldsPerAction = 8;
    const QStringList fields = ActionsString.split(u'|');
    // The leading count is a limit, not a promise. Text that is not a number converts to 0, so an
    // empty or foreign string gives no names.
    const int count = fields.isEmpty() ? 0 : fields.first().toInt();
    QStringList names;
    // Names stand at 1, 9, 17 and so on. With a count of 3 but only ten fields, indexes 1 and 9
    // are read and 17 ends the loop, so a list cut short gives the names it still has. A "|"
    // inside a field would shift all names after it.
    for (int i = 0; i < count && 1 + i * FieldsPerAction < fields.size(); ++i)
        names << fields[1 + i * FieldsPerAction];
    return names;
}

} // namespace korvanta
