/*
 * Ties the web-browser holder to the on-screen browser: it creates the control, copies settings
 * both ways and reads the current address. Registration stores the binding under otWebBrowser and
 * gives the designer a function that hands event handlers to a browser. In both copy directions
 * the common part goes first and the browser's own settings follow.
 */
#include "UserWebBrowserObjBinding.h"

#include "UserWebBrowserObj.h"
#include "controls/WebBrowserEx.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"

namespace korvanta {

QObject* TUserWebBrowserObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                  QObject* ParentControl) {
    auto* browser = new TWebBrowserEx(AsComponent(Window));
    // The browser gets a link back to its holder before it is given a parent.
    browser->SetReferenz(&Holder);
    browser->SetParent(AsControl(ParentControl));
    browser->SetShowHint(true);
    return browser;
}

void TUserWebBrowserObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* browser = qobject_cast<TWebBrowserEx*>(&Control);
    if (!browser)
        return;
    // The cast is unchecked: it relies on the binding being registered for otWebBrowser, the type
    // that TUserWebBrowserObj passes to its base.
    const auto& holder = static_cast<const TUserWebBrowserObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    browser->SetURL(holder.URL().toQString());
    browser->SetStatusBar(holder.StatusBar());
    browser->SetMenuBar(holder.MenuBar());
    browser->SetAddressBar(holder.AddressBar());
    browser->SetFullScreen(holder.FullScreen());
    browser->SetOffline(holder.Offline());
    browser->SetSilent(holder.Silent());
}

void TUserWebBrowserObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* browser = qobject_cast<TWebBrowserEx*>(&Control);
    if (!browser)
        return;
    auto& holder = static_cast<TUserWebBrowserObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    // Writes the fields directly, as a friend, so reading the control back does not run the
    // holder's setters.
    holder.FURL = AnsiString(browser->URL());
    holder.FStatusBar = browser->StatusBar();
    holder.FMenuBar = browser->MenuBar();
    holder.FAddressBar = browser->AddressBar();
    holder.FFullScreen = browser->FullScreen();
    holder.FOffline = browser->Offline();
    holder.FSilent = browser->Silent();
}

AnsiString TUserWebBrowserObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* browser = qobject_cast<TWebBrowserEx*>(&Control);
    // A control of another type gives the text "Error" and not an empty string, which a browser
    // without an address could also give.
    return browser ? AnsiString(browser->URL()) : AnsiString("Error");
}

void RegisterWebBrowserHolderBinding() {
    HolderBindings().Register(otWebBrowser, std::make_unique<TUserWebBrowserObjBinding>());
    // The designer wires browsers through this: it does not link the web engine.
    userforms::SetWebBrowserEventWiring([](QObject* Control, const userforms::TControlEventHandler& H) {
        auto* browser = qobject_cast<TWebBrowserEx*>(Control);
        if (!browser)
            return;
        // Handlers are taken over as they are, so an empty one in H clears what the browser had
        // before.
        browser->OnEnter = H.OnEnter;
        browser->OnExit = H.OnExit;
        browser->OnMouseDown = H.OnMouseDown;
        browser->OnMouseMove = H.OnMouseMove;
        browser->OnMouseUp = H.OnMouseUp;
        browser->OnSize = H.OnSize;
        browser->OnMove = H.OnMove;
    });
}

} // namespace korvanta
