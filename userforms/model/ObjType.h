#pragma once

#include "text/AnsiString.h"

#include <QObject>

// The kinds of controls a user form holds, and what each kind is: its texts, its palette picture
// and whether controls can be placed inside it.
namespace korvanta {
namespace ObjTypes {
Q_NAMESPACE

// Stored with every control of a form: the ordinals never change.
enum TObjType : int {
    otNone,
    otLabel,
    otEdit,
    otRichEdit,
    otImage,
    otScrollBoxEx,
    otPanel,
    otListBox,
    otCombobox,
    otDateTimePicker,
    otRXSpin,
    otCurrency,
    otCheckBox,
    otButton,
    otSplitter,
    otPageControl,
    otTabSheet,
    otRadioGroup,
    otGroupBox,
    otStatusBar,
    otToolBar,
    otToolButton,
    // A kind with a text but without holder: no control of it can exist in a tree.
    otControlBar,
    otGauge,
    otTV,
    otChart,
    otCoolBar,
    otImageList,
    otPopupMenu,
    otActionList,
    otTimer,
    otWebBrowser,
    otPaintBox,
};
Q_ENUM_NS(TObjType)

} // namespace ObjTypes
using namespace ObjTypes;

inline constexpr int ObjTypeCount = otPaintBox + 1;

// Whether Kind has a holder class: 1 to 32 except otControlBar.
bool HasHolderKind(int Kind);
// The display text of the kind (a language text); empty for otNone and values outside the kinds.
AnsiString GetObjTypeText(int Kind);
// The base name of new controls of the kind (a language text, also the designer's factory's);
// empty for kinds without holder.
AnsiString ObjTypeDefaultComponentName(int Kind);
// Whether controls can be placed inside one of the kind; false for kinds without holder.
bool ObjTypeCanBeParent(int Kind);
// The index of the kind's palette picture in the application's small image list, as the client's
// image-list loader recorded it (-1 while not loaded); 0 for otNone, otControlBar and values
// outside the kinds.
int GetUserControlImageIndex(int Kind);

} // namespace korvanta
