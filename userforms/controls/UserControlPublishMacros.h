/*
 * Groups Q_PROPERTY lines into small macros and builds from them the sets a control class
 * publishes. The sets expand the groups, so a property added to a group reaches the sets that name
 * it. Three of the sets have a string of event names beside them, for the class's event list; the
 * two reduced sets have none. A class needs the getter and setter of each property it publishes,
 * its own or inherited, or the code moc generates does not compile.
 */
#pragma once

// The design set of the on-screen controls of user forms, as Q_PROPERTY lines beside those of
// forms/PublishMacros.h, for a class deriving from TDesignableControl (UserControlDesign.h). A class
// publishes the set after the lists of its platform class:
//
//   class TLabelEx : public TDesignableControl<TLabel> {
//       Q_OBJECT
//       KORVANTA_PUBLISH_USERCONTROL_DESIGN
//       Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)
//
// Tab sheets and tool buttons take KORVANTA_PUBLISH_USERCONTROL_DESIGN_SUBSET with its events,
// splitters KORVANTA_PUBLISH_USERCONTROL_DESIGN_SPLITTER with theirs.

#define KORVANTA_PUBLISH_DESIGN_MODE                                                                         \
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)                                                \
    Q_PROPERTY(bool EditorSelect READ EditorSelect WRITE SetEditorSelect)

// A group of its own, though all five sets below take it.
#define KORVANTA_PUBLISH_DESIGN_GUTTER Q_PROPERTY(bool GutterMode READ GutterMode WRITE SetGutterMode)

// Referenz passes through the property system as a QObject pointer: setProperty refuses a value
// that does not convert to one.
#define KORVANTA_PUBLISH_DESIGN_LINKS                                                                        \
    Q_PROPERTY(QObject* Referenz READ Referenz WRITE SetReferenz)                                            \
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)

// The menu is published by name, not as an object. The splitter set does without this group.
#define KORVANTA_PUBLISH_DESIGN_POPUP                                                                        \
    Q_PROPERTY(QString PopupMenuName READ PopupMenuName WRITE SetPopupMenuName)

// Only the full set takes this group whole. NO_PRINT and NO_HISTORIES write out one of its two
// lines themselves, so a change to a line here has to be repeated there.
#define KORVANTA_PUBLISH_DESIGN_PRINT                                                                        \
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)                                             \
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)

// The order of the groups is the order in which the meta-object lists the properties.
#define KORVANTA_PUBLISH_USERCONTROL_DESIGN                                                                  \
    KORVANTA_PUBLISH_DESIGN_MODE                                                                             \
    KORVANTA_PUBLISH_DESIGN_GUTTER                                                                           \
    KORVANTA_PUBLISH_DESIGN_LINKS                                                                            \
    KORVANTA_PUBLISH_DESIGN_POPUP                                                                            \
    KORVANTA_PUBLISH_DESIGN_PRINT
// The names are parted by single spaces. Adjacent literals join without a gap, so a class needs a
// " " between this string and the one before it, or two names run into one.
#define KORVANTA_USERCONTROL_DESIGN_EVENTS "OnFindPopupMenuOverName AfterMoveControl OnMove OnSize"

// Has neither WantPrint nor WantHistories, and lists the gutter last where the full set has it
// second.
#define KORVANTA_PUBLISH_USERCONTROL_DESIGN_SUBSET                                                           \
    KORVANTA_PUBLISH_DESIGN_MODE                                                                             \
    KORVANTA_PUBLISH_DESIGN_LINKS                                                                            \
    KORVANTA_PUBLISH_DESIGN_POPUP                                                                            \
    KORVANTA_PUBLISH_DESIGN_GUTTER
// A class with only this string does not list AfterMoveControl, OnMove or OnSize.
#define KORVANTA_USERCONTROL_DESIGN_SUBSET_EVENTS "OnFindPopupMenuOverName"

// Lacks the popup group, and the event string below accordingly lacks OnFindPopupMenuOverName.
#define KORVANTA_PUBLISH_USERCONTROL_DESIGN_SPLITTER                                                         \
    KORVANTA_PUBLISH_DESIGN_MODE                                                                             \
    KORVANTA_PUBLISH_DESIGN_GUTTER                                                                           \
    KORVANTA_PUBLISH_DESIGN_LINKS
// Together with the subset's string this gives exactly the four names of the full one, so a new
// event belongs in the full string and in whichever of these two fits.
#define KORVANTA_USERCONTROL_DESIGN_SPLITTER_EVENTS "AfterMoveControl OnMove OnSize"

// The set without WantPrint (group boxes, radio groups, bars, page controls), and without
// WantHistories (paint boxes).
#define KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT                                                         \
    KORVANTA_PUBLISH_DESIGN_MODE                                                                             \
    KORVANTA_PUBLISH_DESIGN_GUTTER                                                                           \
    KORVANTA_PUBLISH_DESIGN_LINKS                                                                            \
    KORVANTA_PUBLISH_DESIGN_POPUP                                                                            \
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)
// WantPrint is written out because KORVANTA_PUBLISH_DESIGN_PRINT would bring WantHistories along
// and require its accessors.
#define KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_HISTORIES                                                     \
    KORVANTA_PUBLISH_DESIGN_MODE                                                                             \
    KORVANTA_PUBLISH_DESIGN_GUTTER                                                                           \
    KORVANTA_PUBLISH_DESIGN_LINKS                                                                            \
    KORVANTA_PUBLISH_DESIGN_POPUP                                                                            \
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)
