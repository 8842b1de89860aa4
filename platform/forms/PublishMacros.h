/*
 * Lets control classes share their Qt property declarations, so that code holding only a QObject
 * can read and set the properties by name. A macro only pastes declarations: the accessors named
 * after READ and WRITE must be members of the class or of a base, or the code moc generates does
 * not compile. Within a list every line but the last ends in a backslash, so a property added at
 * the end needs one on the line before it. The event lists are plain strings instead, meant for
 * Q_CLASSINFO.
 */
#pragma once

#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/SizeConstraints.h"
#include "core/VclEnums.h"

// The published properties that the class library's controls share, as lists of Q_PROPERTY lines
// for a class deriving from a Qt widget and ControlCore (ControlCore.h); moc expands them like
// lines written in the class. A class takes the lists its original publishes, in this order:
//
//   class TPanel : public TCustomControl {
//       Q_OBJECT
//       KORVANTA_PUBLISH_COMPONENT
//       KORVANTA_PUBLISH_TCONTROL
//       KORVANTA_PUBLISH_STANDARD
//       KORVANTA_PUBLISH_TABS
//       Q_PROPERTY(QString Caption READ Text WRITE SetText)
//
// STORED false marks what is public but not published.

#define KORVANTA_PUBLISH_COMPONENT                                                                           \
    Q_PROPERTY(QString Name READ Name WRITE SetName)                                                         \
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

// Showing, ControlCount, ComponentCount and Handle have no WRITE, so setProperty on them returns
// false and changes nothing. Parent has accessors of its own, ParentObject and SetParentObject,
// since the property's type is a plain QObject pointer. STORED false only makes isStored() answer
// false; such a property can still be read by name, and set where it has a WRITE.
#define KORVANTA_PUBLISH_TCONTROL                                                                            \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                             \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                                \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                          \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)                                                       \
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)                                                       \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                                         \
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)                                        \
    Q_PROPERTY(QObject* Parent READ ParentObject WRITE SetParentObject STORED false)                         \
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth STORED false)                           \
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight STORED false)                        \
    Q_PROPERTY(bool Showing READ Showing STORED false)                                                       \
    Q_PROPERTY(int ControlCount READ ControlCount STORED false)                                              \
    Q_PROPERTY(int ComponentCount READ ComponentCount STORED false)                                          \
    Q_PROPERTY(int Handle READ Handle STORED false)

// The types carry their full korvanta:: path because moc records a type name as it is written, and
// the list may be expanded in a class of another namespace. Qt numbers properties in the order of
// declaration, so moving a line changes the order in which code walking the meta-object meets
// them.
#define KORVANTA_PUBLISH_STANDARD                                                                            \
    Q_PROPERTY(korvanta::vcl::TAlign Align READ Align WRITE SetAlign)                                        \
    Q_PROPERTY(korvanta::vcl::TAnchors Anchors READ Anchors WRITE SetAnchors)                                \
    Q_PROPERTY(korvanta::TSizeConstraints* Constraints READ Constraints WRITE SetConstraints)                \
    Q_PROPERTY(int Color READ Color WRITE SetColor)                                                          \
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)                                       \
    Q_PROPERTY(korvanta::TFont* Font READ Font WRITE SetFont)                                                \
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)                                          \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                                                   \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                                                   \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                                                \
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)                              \
    Q_PROPERTY(korvanta::TPopupMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)                            \
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)                                           \
    Q_PROPERTY(korvanta::vcl::TDragKind DragKind READ DragKind WRITE SetDragKind)                            \
    Q_PROPERTY(korvanta::vcl::TDragMode DragMode READ DragMode WRITE SetDragMode)

// A separate list, so a class can leave it out. Unless a base declares TabOrder,
// setProperty("TabOrder", 3) on such an object then calls no setter: it returns false and stores a
// dynamic property of that name.
#define KORVANTA_PUBLISH_TABS                                                                                \
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)                                                 \
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

// A class taking this list needs the accessors of both properties; Ctl3D cannot be had from it
// alone.
#define KORVANTA_PUBLISH_CTL3D                                                                               \
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)                                                         \
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)

// The events every control publishes; a class adds its own in its Q_CLASSINFO.
#define KORVANTA_CONTROL_EVENTS                                                                              \
    "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnMouseEnter OnMouseLeave OnResize OnCanResize "   \
    "OnContextPopup"
// Adjacent string literals join into one, so the blank before OnEnter is what parts it from
// OnContextPopup; without it the two would read OnContextPopupOnEnter. A class that appends events
// of its own needs a leading blank for the same reason.
#define KORVANTA_WINCONTROL_EVENTS KORVANTA_CONTROL_EVENTS " OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp"
