/*
 * Shows web pages in a view that can be restricted to local content. The restriction works at two
 * levels which share one test of the address: the page object turns down navigations and puts a
 * refusal in their place, and a request filter on the common profile blocks whatever a page tries
 * to load. Profile, filter and the list of refused addresses hang on one holder object, created at
 * first use below the application object. Navigate tests an address itself before the engine sees
 * it.
 */
#include "web/WebBrowser.h"

#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <unistd.h>

namespace korvanta {

namespace {

constexpr qsizetype RefusedWebRequestsKept = 100;

// Owns the profile and the pages made without a parent below the application object, so that
// they go while the engine still runs, the pages before their profile.
class TLocalWebContentHolder : public QObject {
public:
    explicit TLocalWebContentHolder(QObject* Parent) : QObject(Parent) {}
    ~TLocalWebContentHolder() override {
        // Qt WebEngine requires a page to be deleted before its profile. The QPointers read as
        // null for pages that are already gone, and deleting null does nothing. The profile is
        // deleted by hand here, before the QObject destructor removes the remaining children, so
        // the filter outlives the profile that uses it.
        for (const QPointer<QWebEnginePage>& page : std::as_const(Pages))
            delete page.data();
        delete Profile.data();
    }
    QPointer<QWebEngineProfile> Profile;
    QList<QPointer<QWebEnginePage>> Pages;
    QStringList Refused;
};

QPointer<TLocalWebContentHolder>& localWebContentHolder() {
    // The pointer clears itself when the application object takes the holder down, so it does not
    // dangle at exit.
    static QPointer<TLocalWebContentHolder> holder;
    return holder;
}

// Blocks every request for anything but local content.
class TLocalWebContentFilter : public QWebEngineUrlRequestInterceptor {
public:
    explicit TLocalWebContentFilter(TLocalWebContentHolder* Holder)
        : QWebEngineUrlRequestInterceptor(Holder), FHolder(Holder) {}

    void interceptRequest(QWebEngineUrlRequestInfo& Info) override {
        const QUrl url = Info.requestUrl();
        if (IsLocalWebContent(url))
            return;
        // Blocking happens at once within the call; only the note for the list is queued. It
        // carries the address as a copied string, because the request info is not valid after this
        // function returns.
        Info.block(true);
        // The engine may ask on a thread of its own: the note is kept on the main thread.
        QMetaObject::invokeMethod(
            FHolder.data(),
            [holder = FHolder, address = url.toString()] {
                if (!holder)
                    return;
                holder->Refused << address;
                // The 101st entry pushes out the oldest one.
                if (holder->Refused.size() > RefusedWebRequestsKept)
                    holder->Refused.removeFirst();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<TLocalWebContentHolder> FHolder;
};

TLocalWebContentHolder* localWebContent() {
    QPointer<TLocalWebContentHolder>& holder = localWebContentHolder();
    if (holder)
        return holder;
    // The variable is a reference to the static pointer, so this assignment is what later calls
    // find. The application object must exist by now, or the holder has no parent to delete it.
    holder = new TLocalWebContentHolder(QCoreApplication::instance());
    // Without a storage name the profile keeps nothing on disk.
    auto* profile = new QWebEngineProfile(holder);
    holder->Profile = profile;
    // Set before the profile is handed to any page, so the first request already passes the
    // filter.
    profile->setUrlRequestInterceptor(new TLocalWebContentFilter(holder));
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The built-in PDF viewer needs this attribute as well as the next one.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    return holder;
}

} // namespace

// The page of a browser that shows local content only: a link to anything else is not followed
// but refused as a given address is.
class TLocalWebContentPage : public QWebEnginePage {
public:
    explicit TLocalWebContentPage(TWebBrowser* Browser)
        : QWebEnginePage(LocalWebContentProfile(), Browser), FBrowser(Browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& Address, NavigationType Type, bool IsMainFrame) override {
        if (IsLocalWebContent(Address))
            return QWebEnginePage::acceptNavigationRequest(Address, Type, IsMainFrame);
        // Navigations of a subframe are dropped without a message, so the page around it stays.
        // For the main frame the refusal waits for the next turn of the event loop, because it
        // loads a page itself and the engine is still deciding on this navigation. That load
        // passes the test above, since setHtml goes through a data address.
        if (IsMainFrame && FBrowser)
            QTimer::singleShot(0, FBrowser, [browser = FBrowser, address = Address.toString()] {
                if (browser)
                    browser->refuse(address);
            });
        return false;
    }

private:
    QPointer<TWebBrowser> FBrowser;
};

bool WebViewsLocalOnly() {
    // An empty std::function tests false, which leads to the check of the effective user.
    return WebViewsRunAsRoot ? WebViewsRunAsRoot() : ::geteuid() == 0;
}

bool IsLocalWebContent(const QUrl& Address) {
    static const QStringList local = {QStringLiteral("file"),   QStringLiteral("data"),
                                      QStringLiteral("about"),  QStringLiteral("blob"),
                                      QStringLiteral("chrome"), QStringLiteral("chrome-extension")};
    // An address without a scheme is not local, nor is an invalid or empty one; callers therefore
    // complete what a user typed first.
    return Address.isValid() && local.contains(Address.scheme(), Qt::CaseInsensitive);
}

QWebEngineProfile* LocalWebContentProfile() {
    return localWebContent()->Profile;
}

QWebEnginePage* NewLocalWebContentPage(QObject* Parent) {
    auto* page = new QWebEnginePage(LocalWebContentProfile(), Parent);
    // A page with a parent is left to that parent, which has to delete it before the profile goes.
    if (!Parent)
        localWebContent()->Pages << page;
    return page;
}

QStringList RefusedWebRequests() {
    // Reads the pointer directly instead of calling localWebContent, so asking for the list does
    // not create a profile.
    const QPointer<TLocalWebContentHolder>& holder = localWebContentHolder();
    return holder ? holder->Refused : QStringList();
}

TWebBrowser::TWebBrowser(ComponentCore* Owner) : QWebEngineView(), ControlCore(*this, Owner, true) {
    // Decided once at construction; a later change of the answer does not alter this browser.
    if (WebViewsLocalOnly())
        ShowLocalContentOnly();
    connect(this, &QWebEngineView::loadFinished, this, [this](bool Ok) {
        // Passes the address the view shows, which can differ from URL after a followed link. The
        // refusal page ends its load through this signal too.
        CallHandler("OnDocumentComplete", OnDocumentComplete, static_cast<QObject*>(this), url().toString(),
                    Ok);
    });
}

void TWebBrowser::ShowLocalContentOnly() {
    if (!LocalContentOnly())
        setPage(new TLocalWebContentPage(this));
}

bool TWebBrowser::LocalContentOnly() const {
    // The kind of page is the only record of the mode. A page from NewLocalWebContentPage does not
    // count, as it is a plain QWebEnginePage without the refusal.
    return dynamic_cast<const TLocalWebContentPage*>(page()) != nullptr;
}

QString TWebBrowser::RefusalText(const QString& Address) {
    return WebViewsLocalOnly()
               ? QStringLiteral("Die Adresse \"%1\" wird nicht geöffnet: das Programm läuft als root, seine "
                                "Web-Ansichten zeigen dann nur lokale Inhalte.")
                     .arg(Address)
               : QStringLiteral("Die Adresse \"%1\" wird nicht geöffnet: diese Web-Ansicht zeigt nur lokale "
                                "Inhalte.")
                     .arg(Address);
}

void TWebBrowser::refuse(const QString& Address) {
    const QString text = RefusalText(Address);
    Report(ptWarning, text);
    // The address is foreign text: escaped, a "<" in it shows as a character instead of starting a
    // tag. The report above gets the text unescaped.
    setHtml(QStringLiteral("<html><body style=\"font-family: sans-serif\"><p>%1</p></body></html>")
                .arg(text.toHtmlEscaped()));
}

void TWebBrowser::Navigate(const QString& Address) {
    // Stored before any test, so URL also returns an address that was refused.
    FURL = Address;
    if (Address.isEmpty()) {
        setHtml(QString());
        return;
    }
    // Completes the input, and the test below needs the result: "example.org" becomes an http
    // address and is refused in local mode, while "/tmp/a.html" becomes a file address and loads.
    const QUrl url = QUrl::fromUserInput(Address);
    if (LocalContentOnly() && !IsLocalWebContent(url)) {
        refuse(Address);
        return;
    }
    setUrl(url);
}

} // namespace korvanta
