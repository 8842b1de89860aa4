#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QWebEnginePage;
class QWebEngineProfile;

namespace korvanta {

// Whether the process counts as root for its web views; empty: the effective user is root. Tests
// put their own answer here.
inline std::function<bool()> WebViewsRunAsRoot;
// Run as root the engine has no sandbox (it cannot start with one), so no page of the network may
// reach it: then every web view shows local content only, with scripts off.
bool WebViewsLocalOnly();

// Local content: a file, data, a blank page, or the engine's own (its PDF viewer runs as a
// built-in extension).
bool IsLocalWebContent(const QUrl& Address);

// The one profile of views that show local content only: page scripts off, nothing kept on disk,
// and a request filter that blocks every request for anything but local content (an image of a
// server in a local page included) and notes it in RefusedWebRequests(). It lives below the
// application object, so that it goes while the engine still runs. Main thread only.
QWebEngineProfile* LocalWebContentProfile();
// A page of its own on that profile; one without a parent goes before the profile does.
QWebEnginePage* NewLocalWebContentPage(QObject* Parent = nullptr);
// The addresses the request filter refused, oldest first (the last 100).
QStringList RefusedWebRequests();

// Raised when a page has finished loading: the address it shows and whether it loaded.
using TDocumentCompleteEvent = std::function<void(QObject* Sender, const QString& URL, bool Ok)>;

// The embedded web browser (the class library's TWebBrowser) on Qt WebEngine, which renders real
// pages. Navigate loads an address; URL is the one last given. The six window flags are kept for
// stored forms (there is no browser window of its own to apply them to). Its own target, so that
// only the programs that show web pages link WebEngine. Main thread only.
//
// A browser made while WebViewsLocalOnly() holds, or put there by ShowLocalContentOnly, runs on
// LocalWebContentProfile() and refuses any other address, given or followed from a page, with a
// page and a warning that name it.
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

    // Puts the browser on the profile of local content (once; its page then belongs to it).
    void ShowLocalContentOnly();
    bool LocalContentOnly() const;
    // The German text of the refusal of Address.
    static QString RefusalText(const QString& Address);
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
    friend class TLocalWebContentPage;
    void refuse(const QString& Address);

    QString FURL;
    bool FStatusBar = false;
    bool FMenuBar = false;
    bool FAddressBar = false;
    bool FFullScreen = false;
    bool FOffline = false;
    bool FSilent = false;
};

} // namespace korvanta
