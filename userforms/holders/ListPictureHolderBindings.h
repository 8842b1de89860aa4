#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

class TUserImageObj;
class TUserListBoxObj;
class TUserPaintBoxObj;

// The on-screen halves of the holders of list box, combo box, image, paint box and panel: each
// makes its control, copies the holder's properties into it in the holder's order and reads back
// what the control may have changed.

class TUserListBoxObjBinding : public TUserBaseObjBinding {
public:
    // Rows DynControlHeight high.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // A failing item index, selection mode or selection leaves the rest still copied.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // Detached from its parent before it goes.
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The selected item's text; empty without selection.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // With MultiSelect the control's selected indexes joined by ","; else empty. Written without
    // change notification; nothing without a control.
    static void CopySelectedNumbersControlToSelf(TUserListBoxObj& Holder);
};

class TUserComboBoxObjBinding : public TUserBaseObjBinding {
public:
    // Rounded, with the holder's border and row height before it has a parent.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The border before the items; a failing item index is passed over.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The item at the control's index; empty below 0.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserImageObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Ends with LoadImage.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The control's FileName.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // AutoSize reaches the view itself.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;

    // The holder's picture into the control's bitmap: the file when bound to one (a missing file
    // changes nothing), else the bytes of ImageString. A refused or failing load is reported as
    // ptException and leaves the picture as it was. Nothing without a control.
    static void LoadImage(TUserImageObj& Holder);
};

class TUserPaintBoxObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Ends with LoadImage.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The control's FileName.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // As the image's, into the control's PNG picture.
    static void LoadImage(TUserPaintBoxObj& Holder);
};

class TUserPanelObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Background and RoundRect go as wholes.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The control's text.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

// Registers the bindings of the five list and picture holders into HolderBindings().
void RegisterListPictureHolderBindings();

} // namespace korvanta
