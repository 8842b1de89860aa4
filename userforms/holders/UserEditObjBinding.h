#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

// The edit holder's on-screen half: a TEditEx (EditEx.h) whose border is set before it has a
// parent; the text goes to it without OnChange.
class TUserEditObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The control's text.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
    // The holder's Text goes in without the control's OnChange.
    void WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) override;
};

} // namespace korvanta
