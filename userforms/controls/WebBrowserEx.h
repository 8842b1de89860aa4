#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "web/WebBrowser.h"
#include "widgets/Panel.h"

#include <QPointer>

namespace korvanta {

class TWebBrowserEx;

// The panel that covers a web browser of a user form while the form is designed (the page takes
// no design input itself): it selects, moves and sizes the browser on its behalf, and hands its
// mouse events to the browser's.
class TWebBrowserHelpPanel : public TDesignableControl<TPanel> {
    Q_OBJECT
    Q_PROPERTY(bool EditorSelect READ EditorSelect WRITE SetEditorSelect)
    KORVANTA_PUBLISH_DESIGN_GUTTER
    Q_CLASSINFO("korvanta.events", "OnMouseDown OnMouseMove OnMouseUp")

public:
    explicit TWebBrowserHelpPanel(TWebBrowserEx& WebBrowserEx);

    TWebBrowserEx* WebBrowserEx() const { return FWebBrowserEx; }

protected:
    // Selecting through the panel selects the browser too (its flag only).
    void EditorSelectChanged() override;

private:
    QPointer<TWebBrowserEx> FWebBrowserEx;
};

// The web browser of user forms. Setting URL loads it once the form's access gate allows the
// address; an empty one, or a refused one, shows the blank page "tmpBlank.html" of the data folder
// (written at its first use). In design mode the help panel lies over the page.
class TWebBrowserEx : public TWebBrowser {
    Q_OBJECT
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(bool EditorSelect READ EditorSelect WRITE SetEditorSelect)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString URL READ URL WRITE SetURL)
    Q_PROPERTY(QObject* Referenz READ Referenz WRITE SetReferenz)
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)
    Q_PROPERTY(korvanta::TWebBrowserHelpPanel* WebBrowserHelpPanel READ WebBrowserHelpPanel STORED false)
    Q_CLASSINFO(
        "korvanta.events",
        "OnMouseDown OnMouseMove OnMouseUp AfterMoveControl OnSize OnMove OnEnter OnExit OnDocumentComplete")

public:
    explicit TWebBrowserEx(ComponentCore* Owner = nullptr);
    ~TWebBrowserEx() override;

    bool EditMode() const { return FEditMode; }
    // Design mode on lays a new help panel over the page; off frees it.
    void SetEditMode(bool Value);
    bool EditorSelect() const { return FEditorSelect; }
    // Passed on to the help panel's setter while there is one.
    void SetEditorSelect(bool Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    QString URL() const { return FURL; }
    void SetURL(const QString& Value);
    QObject* Referenz() const { return FReferenz; }
    void SetReferenz(QObject* Value) { FReferenz = Value; }
    bool WantPrint() const { return FWantPrint; }
    void SetWantPrint(bool Value) { FWantPrint = Value; }
    bool WantHistories() const { return FWantHistories; }
    void SetWantHistories(bool Value) { FWantHistories = Value; }
    // The help panel while design mode is on; null otherwise.
    TWebBrowserHelpPanel* WebBrowserHelpPanel() const { return FWebBrowserHelpPanel; }

    // Frees the help panel, and with Active lays a new one over the whole page.
    void ShowWebBrowserHelpPanel(bool Active);
    // The help panel's mouse events, raised as the browser's own with the browser as sender.
    void WebBrowserHelpPanelMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                      int X, int Y);
    void WebBrowserHelpPanelMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void WebBrowserHelpPanelMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                    int Y);

    // The blank page's file: "tmpBlank.html" in the application's data folder.
    static QString BlankPageFileName();

    TNotifyEvent AfterMoveControl;
    TNotifyEvent OnSize;
    TNotifyEvent OnMove;

protected:
    void childEvent(QChildEvent* Event) override;
    void Moved() override;
    void Sized() override;

private:
    friend class TWebBrowserHelpPanel;

    void showBlankPage();

    bool FEditMode = false;
    bool FEditorSelect = false;
    QString FDescription;
    QString FURL;
    QPointer<QObject> FReferenz;
    bool FWantPrint = false;
    bool FWantHistories = false;
    QPointer<TWebBrowserHelpPanel> FWebBrowserHelpPanel;
};

} // namespace korvanta
