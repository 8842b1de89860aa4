#pragma once

#include "ColorPickPanel.h"
#include "DropDownEdit.h"
#include "FontNamesEdit.h"
#include "RoundedFrameDefaults.h"
#include "TvComboEdit.h"
#include "XEEdit.h"
#include "core/ControlEvents.h"
#include "text/AnsiString.h"
#include "tree/VirtualStringTree.h"
#include "widgets/BitBtn.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/DateTimePicker.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The controls that settings and edit dialogs build in code, one setting at a time: a caption label
// and a control of the setting's kind, bound to an object and the name of one of its published
// properties (a dotted name reaches a property of an object property). The dialog's change handler
// passes each changed control to DynHelper().OnControlsChange, which writes the control's value
// back by that name.
//
// Placing: Left and Top as given; a width above 0 as given, below 0 up to that many pixels before
// the parent's right edge, 0 the parent's client width less twice Left. The layout values below are
// shared by all dialogs; DynNextX and DynNextY follow every control placed and are never reset.
//
//   AddDynEdit(form, 12, 12, 200, false, "Name", obj->Name(), obj, "Name", panel, onChange, 40,
//              vcl::TAlignment::taLeftJustify);     // label at y 12, edit at y 28
//
// Main thread only: the layout values are process-wide and unguarded.
namespace korvanta {

class TAction;
class TValidationRule;

inline bool DynRoundedRect = false;
inline vcl::TBorderStyle DynBorderStyle = vcl::TBorderStyle::bsSingle;
inline int DynControlHeight = 27;
inline int DynLabelOffset = 16;
inline int DynRowHeight = 46;
inline int DynCheckBoxStep = 24;
inline int DynCheckBoxStep2 = 24;
inline int DynButtonStep = 21;
inline int DynMargin = 12;
inline int DynGapX = 8;
inline int DynGapY = 8;
// Right of and below the last control placed, gaps included.
inline int DynNextX = 0;
inline int DynNextY = 0;

// What every bound control carries: the object whose property it edits (not owned) and the
// property's name.
struct TDynBinding {
    QObject* Obj = nullptr;
    QString PropName;
};

// A caption label. CRs counts the caption's line breaks; YOffset (16 per break) moves the control
// under it down.
class TDynLabel : public TLabel {
    Q_OBJECT

public:
    TDynLabel(ComponentCore* AOwner, const QString& aCaption, int aX, int aY, ControlCore* aParent,
              int aWidth, int aHeight, bool aAutoSize);

    int CRs = 0;
    int YOffset = 0;
};

class TDynEdit : public TXEEdit, public TDynBinding {
    Q_OBJECT
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj)

public:
    TDynEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight, const QString& aValue,
             QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
             bool aRoundedRect);

    QObject* ForeignObj() const { return FForeignObj; }
    void SetForeignObj(QObject* Value) { FForeignObj = Value; }
    // Owned by the edit.
    TValidationRule* const ValidationRule;

private:
    QPointer<QObject> FForeignObj;
};

// Digits only, right aligned.
class TDynIntEdit : public TXEEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynIntEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight, int aValue,
                QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                bool EmptyIfZerro, bool aRoundedRect);

    TValidationRule* const ValidationRule;
};

// A date typed as text. Up and numeric plus step forward, Down and numeric minus back (a day, a
// month with Shift, a year with Shift+Ctrl), H gives today; leaving completes a date typed without
// dots. A read-only edit ignores the keys.
class TDynDateEdit : public TXEEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynDateEdit(ComponentCore* AOwner, int aX, int aY, double aValue, QObject* aObj,
                 const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                 const AnsiString& Format, int aWidth, bool aRoundedRect);

    TValidationRule* const ValidationRule;

    // Steps the shown date by the shift state; a text that is no date is left alone.
    void DoIncDecDelta(bool DoInc, vcl::TShiftState Shift);

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void focusOutEvent(QFocusEvent* Event) override;
};

class TDynSpinEdit : public TXESpinEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynSpinEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, int aValue, int aMin, int aMax,
                 QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                 bool aRoundedRect);

    TValidationRule* const ValidationRule;
};

class TDynCheckBox : public TCheckBox, public TDynBinding {
    Q_OBJECT

public:
    TDynCheckBox(ComponentCore* AOwner, int aX, int aY, int aWidth, const QString& aCaption, bool aChecked,
                 QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                 vcl::TAnchors aAnchors);

    QPointer<TLabel> OwnLabel;
};

// The item index of ";"-separated items.
class TDynRadioGroup : public TRadioGroup, public TDynBinding {
    Q_OBJECT

public:
    TDynRadioGroup(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, bool WantAkRight,
                   bool WantAKBottom, const QString& aCaption, const QString& aItems, int aItemIndex,
                   QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange);

    QPointer<TLabel> OwnLabel;
    // A width of 0 or less takes the parent's client width less twice Left, a height of 0 or less
    // 12 below the lowest child; DynNextY follows.
    void CheckPosition();
};

// The item index of ";"-separated items; the item equal to ItemText (the last such) is chosen.
class TDynIndexComboBox : public TComboBox, public TDynBinding {
    Q_OBJECT

public:
    TDynIndexComboBox(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                      const QString& aItems, const QString& ItemText, QObject* aObj, const QString& aPropName,
                      ControlCore* aParent, TNotifyEvent aOnChange);

    QPointer<TLabel> OwnLabel;
    TValidationRule* const ValidationRule;
};

class TDynDateTimePicker : public TDateTimePicker, public TDynBinding {
    Q_OBJECT

public:
    TDynDateTimePicker(ComponentCore* AOwner, int aX, int aY, int aWidth, double aValue, double aMinDate,
                       double aMaxDate, QObject* aObj, const QString& aPropName, ControlCore* aParent,
                       TNotifyEvent aOnChange, vcl::TDateTimeKind aDateTimeKind);

    QPointer<TLabel> OwnLabel;
    TValidationRule* const ValidationRule;
};

// A multi-line text (the standard memo stands in for the rich edit).
class TDynRichEdit : public TMemo, public TDynBinding {
    Q_OBJECT

public:
    TDynRichEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, vcl::TAnchors aAnchors,
                 const QString& aText, QObject* aObj, const QString& aPropName, ControlCore* aParent,
                 TNotifyEvent aOnChange);

    QPointer<TLabel> OwnLabel;
};

// ";"-separated items; an item "Caption|ID|Picture|Extra..." switches to ID mode. Normal mode
// shows the item whose caption is ItemText; check mode takes ItemText as ";"-separated IDs, checks
// their items and shows their captions joined by ",".
class TDynTvComboEdit : public TTvComboEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynTvComboEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                    const QString& aItems, const QString& ItemText, TCustomImageList* aImageList,
                    QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                    TComboEditPickMode aComboEditPickMode, bool aRoundedRect);

    TValidationRule* const ValidationRule;
};

// ";"-separated items "Caption|ID|Picture" in ID mode; the item of SelectedID is chosen.
class TDynTvIDComboEdit : public TTvComboEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynTvIDComboEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                      const QString& aItems, const QString& SelectedID, TCustomImageList* aImageList,
                      QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                      int aDefaultNodeHeight, bool aRoundedRect);

    TValidationRule* const ValidationRule;
    // Replaces items and text by aItems without raising OnChange.
    void ReFill(const QString& aItems, const QString& SelectedID);

private:
    void fill(const QString& aItems, const QString& SelectedID);
};

class TDynFontNamesEdit : public TFontNamesEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynFontNamesEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, const QString& aFontName,
                      QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                      bool aRoundedRect);
};

class TDynColorPickPanel : public TColorPickPanel, public TDynBinding {
    Q_OBJECT

public:
    TDynColorPickPanel(ComponentCore* AOwner, int aX, int aY, int aWidth, TColor aColor, QObject* aObj,
                       const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange);
};

class TDynFolderEdit : public TFolderEdit, public TDynBinding {
    Q_OBJECT

public:
    TDynFolderEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight,
                   const QString& aFolder, QObject* aObj, const QString& aPropName, ControlCore* aParent,
                   TNotifyEvent aOnChange, bool aRoundedRect);

    TValidationRule* const ValidationRule;
};

class TDynGroupBox : public TGroupBox {
    Q_OBJECT

public:
    TDynGroupBox(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, bool WantAkRight,
                 bool WantAKBottom, const QString& aCaption, TMouseEvent aOnMouseDown, ControlCore* aParent);

    // As TDynRadioGroup::CheckPosition; the constructor calls it.
    void CheckPosition();
};

// A rounded rectangle in OutColor with a second one in InColor inset by BorderSize.
class TDynShabe : public TPaintBox {
    Q_OBJECT

public:
    TDynShabe(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, TColor aOutColor,
              TColor aInColor, int aCornerSize, int aBorderSize, bool WantAkRight, bool WantAKBottom,
              ControlCore* aParent);

    TColor OutColor;
    TColor InColor;
    int CornerSie;
    int BorderSize;

protected:
    void Paint() override;
};

// A borderless panel whose client area a TDynShabe fills.
class TDynRoundPanel : public TPanel {
    Q_OBJECT

public:
    TDynRoundPanel(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, bool WantAkRight,
                   bool WantAKBottom, TColor aOutColor, TColor aInColor, int aCornerSize, int aBorderSize,
                   const QString& aCaption, TMouseEvent aOnMouseDown, ControlCore* aParent);

    TDynShabe* aDynShabe;
    // A size of 0 or less grows to fit: the width to the parent less twice Left, the height to
    // HeightOffset below the lowest child; DynNextY follows.
    void CheckPosition(int HeightOffset);
};

// A tree the dialog fills itself.
class TDynVirtualStringTree : public TVirtualStringTree {
    Q_OBJECT

public:
    TDynVirtualStringTree(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, bool WantAkRight,
                          bool WantAKBottom, ControlCore* aParent);
};

// A multi-line button that runs an action; Command is kept for the owner.
class TDynButton : public TBitBtn {
    Q_OBJECT

public:
    TDynButton(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, const QString& aCaption,
               const QString& aCommand, ControlCore* aParent, TAction* aAction);

    QString Command;
    void CheckPosition();
};

// Writes a changed control's value into its object's property.
class TDynHelper : public QObject {
    Q_OBJECT

public:
    // By the control's class: text, integer, date, Boolean, index, colour. Text and integer edits
    // are then checked by their validation rule. Any other class shows "TDynHelper.OnControlsChange:
    // Objekt nicht erkannt! " and its class name and writes nothing.
    void OnControlsChange(QObject* Sender);
    // Why the text of a date or number field is no value ("Das Datum "31.02.2020" ist ungültig.");
    // empty for a valid or empty text and for every other control.
    static QString InputError(const QObject* Control);
    // The first field below Container, in the order they were made, whose text is no value; its
    // message in Message. Null when every field holds a value.
    static QWidget* FirstInputError(const QWidget& Container, QString& Message);
};

TDynHelper& DynHelper();

// Deletes the widgets among Container's children, as dialogs do before building a page again.
// Each delete takes the child out of the live list and may free others, so it works on a guarded
// copy.
void DeleteChildWidgets(QWidget& Container);

// Each makes a caption label at (aX, aY) and the control under it, both owned by aForm; the control
// gets the label as OwnLabel and the form's popup menu.
TDynEdit* AddDynEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                     const QString& aCaption, const QString& aValue, QObject* aObj, const QString& aPropName,
                     ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength,
                     vcl::TAlignment aAlignment);
TDynIntEdit* AddDynIntEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                           const QString& aCaption, int aValue, QObject* aObj, const QString& aPropName,
                           ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength, bool aEmptyIfZero);
TDynDateEdit* AddDynDateEdit(ComponentCore* aForm, int aX, int aY, const QString& aCaption, double aValue,
                             QObject* aObj, const QString& aPropName, ControlCore* aParent,
                             TNotifyEvent aOnChange, int aWidth);
// A non-empty aUnitCaption becomes a second label right of the spin edit.
TDynSpinEdit* AddDynSpinEdit(ComponentCore* aForm, int aX, int aY, int aWidth, const QString& aCaption,
                             int aMin, int aMax, int aValue, QObject* aObj, const QString& aPropName,
                             ControlCore* aParent, TNotifyEvent aOnChange, const AnsiString& aUnitCaption);
TDynDateTimePicker* AddDynDateTimePicker(ComponentCore* aForm, int aX, int aY, int aWidth,
                                         const QString& aCaption, double aMinDate, double aMaxDate,
                                         double aValue, QObject* aObj, const QString& aPropName,
                                         ControlCore* aParent, TNotifyEvent aOnChange,
                                         vcl::TDateTimeKind aDateTimeKind);
TDynRichEdit* AddDynRichEdit(ComponentCore* aForm, int aX, int aY, int aWidth, int aHeight,
                             vcl::TAnchors aAnchors, bool aWordWrap, const QString& aCaption,
                             const QString& aValue, QObject* aObj, const QString& aPropName,
                             ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength);
TDynIndexComboBox* AddDynIndexComboBox(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                       const QString& aCaption, const QString& aItems,
                                       const QString& aItemText, QObject* aObj, const QString& aPropName,
                                       ControlCore* aParent, TNotifyEvent aOnChange);
TDynTvComboEdit* AddDynTvComboEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                   const QString& aCaption, const QString& aItems, const QString& aItemText,
                                   TCustomImageList* aImageList, QObject* aObj, const QString& aPropName,
                                   ControlCore* aParent, TNotifyEvent aOnChange,
                                   TComboEditPickMode aComboEditPickMode);
TDynTvIDComboEdit* AddDynTvIDComboEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                       const QString& aCaption, const QString& aItems,
                                       const QString& aSelectedID, TCustomImageList* aImageList,
                                       QObject* aObj, const QString& aPropName, ControlCore* aParent,
                                       TNotifyEvent aOnChange, int aDefaultNodeHeight);
TDynFontNamesEdit* AddDynFontNamesEdit(ComponentCore* aForm, int aX, int aY, int aWidth,
                                       const QString& aCaption, const QString& aFontName, QObject* aObj,
                                       const QString& aPropName, ControlCore* aParent,
                                       TNotifyEvent aOnChange);
TDynColorPickPanel* AddDynColorPickPanel(ComponentCore* aForm, int aX, int aY, int aWidth,
                                         const QString& aCaption, TColor aColor, QObject* aObj,
                                         const QString& aPropName, ControlCore* aParent,
                                         TNotifyEvent aOnChange);
TDynFolderEdit* AddDynFolderEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                 const QString& aCaption, const QString& aFolder, QObject* aObj,
                                 const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange);
TDynVirtualStringTree* AddDynVirtualStringTree(ComponentCore* aForm, int aX, int aY, int aWidth, int aHeight,
                                               bool aWantAkRight, bool aWantAkBottom, const QString& aCaption,
                                               ControlCore* aParent);

} // namespace korvanta
