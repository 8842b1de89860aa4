#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

class TUserLabelObj;

// The on-screen halves of the holders of label, memo, date, spin, currency, check box and button
// (the edit's is UserEditObjBinding.h): each makes its control of inputs/, copies the holder's
// properties into it in the holder's order and reads back what the control may have changed.

class TUserLabelObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // AutoSize before everything, Width and Height once more after the caption; the focus control
    // is cleared (the window links it once all controls exist).
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // The first component of Window named as the holder's FocusControl (ignoring case) becomes the
    // label's focus control when it is a windowed control; otherwise the holder forgets the name.
    static void LinkFocusControl(TUserLabelObj& Holder, QObject* Window);
};

class TUserMemoObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // The holder's Text goes in without the control's OnChange.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;
};

class TUserDateObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // MinDate and MaxDate before Date, which goes without OnChange.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The date as short date text of the program's settings.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserSpinObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The limits go in without clamping the value; Increment only comes back from the control.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserCurObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // BorderStyle right after the font, Value last and without OnChange.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The value with at most ten decimals, trailing zeros stripped.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserCheckBoxObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // A grayed holder shows a checked box; no OnClick.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // "Ja" or "Nein".
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserButtonObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Ends with the glyph: none below index 0; else, for a button without action, the picture of
    // the image list the holder's resolver finds; a button with an action keeps its glyph.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

// Registers the bindings of the eight input holders (edit included) into HolderBindings().
void RegisterInputHolderBindings();

} // namespace korvanta
