#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

// The on-screen halves of the holders of containers and bars: splitter, radio group, group box,
// status bar, page control, tab sheet, gauge, tool bar, tool button and scroll box. Each makes its
// control, copies the holder's properties into it in the holder's order and reads them back.

class TUserSplitterObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Its three values go one way only.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserRadioObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The selected item's text; empty without selection.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserGroupObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserStatusObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The control's panels become those of aPanelList (a width or alignment that is no number
    // gives 0).
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    // aPanelList from the control's panels.
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserPageObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // UsesImageList is no part of the copies.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // UsesImageList: the application's shared list, or none.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;
};

class TUserTabObjBinding : public TUserBaseObjBinding {
public:
    // Attached to ParentControl as its page control; on any other parent the sheet is refused
    // with a message and returned without parent.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // PageIndex reaches the sheet only inside its page control's pages; otherwise the holder takes
    // the sheet's place.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserGaugeObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    // The progress as a decimal.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserToolbarObjBinding : public TUserBaseObjBinding {
public:
    // Without alignment before anything else.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Each edge flag sets or clears its own edge; UsesImageList is no part of the copies.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // UsesImageList: the application's shared list, or none.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;
};

class TUserToolButtonObjBinding : public TUserBaseObjBinding {
public:
    // Placed at the end of its tool bar.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // Ends at the end of its tool bar again.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The button's text.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

class TUserScrollBoxExObjBinding : public TUserBaseObjBinding {
public:
    // Without automatic size.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

// Registers the bindings of the ten container and bar holders into HolderBindings().
void RegisterContainerHolderBindings();

} // namespace korvanta
