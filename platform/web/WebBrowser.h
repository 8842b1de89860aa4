#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWebEngineView>

#include <functional>

namespace korvanta {

// Raised when a page has finished loading: the address it shows and whether it loaded.
using TDocumentCompleteEvent = std::function<void(QObject* Sender, const QString& URL, bool Ok)>;

// The embedded web browser (the class library's TWebBrowser) on Qt WebEngine, which renders real
// pages. Navigate loads an address; URL is the one last given. The six window flags are kept for
// stored forms (there is no browser window of its own to apply them to). Its own target, so that
// only the programs that show web pages link WebEngine. Main thread only.
class TWebBrowser : public QWebEngineView, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_PROPERTY(QString URL READ URL WRITE Navigate STORED false)
    Q_PROPERTY(bool StatusBar READ StatusBar WRITE SetStatusBar)
    Q_PROPERTY(bool MenuBar READ MenuBar WRITE SetMenuBar)
    Q_PROPERTY(bool AddressBar READ AddressBar WRITE SetAddressBar)
    Q_PROPERTY(bool FullScreen READ FullScreen WRITE SetFullScreen)
    Q_PROPERTY(bool Offline READ Offline WRITE SetOffline)
    Q_PROPERTY(bool Silent READ Silent WRITE SetSilent)
    Q_CLASSINFO("korvanta.events", "OnEnter OnExit OnDocumentComplete")

public:
    explicit TWebBrowser(ComponentCore* Owner = nullptr);

    // Loads the address (a file name becomes a file address); an empty one shows an empty page.
    void Navigate(const QString& Address);
    QString URL() const { return FURL; }

    bool StatusBar() const { return FStatusBar; }
    void SetStatusBar(bool Value) { FStatusBar = Value; }
    bool MenuBar() const { return FMenuBar; }
    void SetMenuBar(bool Value) { FMenuBar = Value; }
    bool AddressBar() const { return FAddressBar; }
    void SetAddressBar(bool Value) { FAddressBar = Value; }
    bool FullScreen() const { return FFullScreen; }
    void SetFullScreen(bool Value) { FFullScreen = Value; }
    bool Offline() const { return FOffline; }
    void SetOffline(bool Value) { FOffline = Value; }
    bool Silent() const { return FSilent; }
    void SetSilent(bool Value) { FSilent = Value; }

    TDocumentCompleteEvent OnDocumentComplete;

private:
    QString FURL;
    bool FStatusBar = false;
    bool FMenuBar = false;
    bool FAddressBar = false;
    bool FFullScreen = false;
    bool FOffline = false;
    bool FSilent = false;
};

} // namespace korvanta
