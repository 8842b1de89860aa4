/*
 * Keeps a web browser's address, display switches and event programs as Qt properties that can be
 * reached by name. It holds values and needs no header of the web engine; the friend binding class
 * carries them to and from the on-screen browser.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserWebBrowserObjBinding;

// The property holder of web browsers (otWebBrowser).
class TUserWebBrowserObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserWebBrowserObjBinding;
    Q_PROPERTY(korvanta::AnsiString URL READ URL WRITE SetURL)
    Q_PROPERTY(bool StatusBar READ StatusBar WRITE SetStatusBar)
    Q_PROPERTY(bool MenuBar READ MenuBar WRITE SetMenuBar)
    Q_PROPERTY(bool AddressBar READ AddressBar WRITE SetAddressBar)
    Q_PROPERTY(bool FullScreen READ FullScreen WRITE SetFullScreen)
    Q_PROPERTY(bool Offline READ Offline WRITE SetOffline)
    Q_PROPERTY(bool Silent READ Silent WRITE SetSilent)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(AnsiString, URL, {})
    KORVANTA_STORED_FIELD(bool, StatusBar, false)
    KORVANTA_STORED_FIELD(bool, MenuBar, false)
    KORVANTA_STORED_FIELD(bool, AddressBar, false)
    KORVANTA_STORED_FIELD(bool, FullScreen, false)
    KORVANTA_STORED_FIELD(bool, Offline, false)
    KORVANTA_STORED_FIELD(bool, Silent, false)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserWebBrowserObj(TUserControl* Owner = nullptr);

    // Names a property that is not declared in this class, unlike the tab sheet and tool button,
    // which name their own Caption.
    AnsiString DefaultProperty() const override { return AnsiString("Width"); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
