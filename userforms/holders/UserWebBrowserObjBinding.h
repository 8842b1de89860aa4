#pragma once

#include "model/UserBaseObjBinding.h"

namespace korvanta {

// The on-screen half of the web-browser holder. It lives in the web library, so only programs
// that show forms link the web engine; they register it beside the display's other bindings.
class TUserWebBrowserObjBinding : public TUserBaseObjBinding {
public:
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // No font and no colour; URL goes through the browser's setter, which navigates.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // The browser's URL.
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;
};

// Registers the web browser's binding into HolderBindings().
void RegisterWebBrowserHolderBinding();

} // namespace korvanta
