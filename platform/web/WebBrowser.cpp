#include "web/WebBrowser.h"

#include <QUrl>

namespace korvanta {

TWebBrowser::TWebBrowser(ComponentCore* Owner) : QWebEngineView(), ControlCore(*this, Owner, true) {
    connect(this, &QWebEngineView::loadFinished, this, [this](bool Ok) {
        CallHandler("OnDocumentComplete", OnDocumentComplete, static_cast<QObject*>(this), url().toString(),
                    Ok);
    });
}

void TWebBrowser::Navigate(const QString& Address) {
    FURL = Address;
    if (Address.isEmpty()) {
        setHtml(QString());
        return;
    }
    setUrl(QUrl::fromUserInput(Address));
}

} // namespace korvanta
