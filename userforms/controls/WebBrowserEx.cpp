/*
 * Puts a web browser on a user form and, in edit mode, covers it with a panel that takes the mouse
 * in place of the page. Switching edit mode creates or deletes the panel, and its mouse events are
 * raised as the browser's own. Selection runs both ways: the browser's setter passes it to the
 * panel, and the panel writes its own changes back. An address set on the control is loaded only
 * after the access check; an empty or refused one leads to a blank page kept in a file.
 */
#include "controls/WebBrowserEx.h"

#include "controls/UserControlsHandlerUtilsGui.h"
#include "model/UserFormAccessGate.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

#include <QChildEvent>
#include <QFileInfo>

namespace korvanta {

namespace {

// The blank page's four lines, joined by CR LF with none after the last.
const char WebBrowserExBlankPage[] =
    "<HTML>\r\n"
    "  <BODY BGCOLOR=\"#FFFFFF\" TOPMARGIN=2 LEFTMARGIN=5 MARGINWIDTH=0 MARGINHEIGHT=0>\r\n"
    "  </BODY>\r\n"
    "</HTML>";

} // namespace

TWebBrowserHelpPanel::TWebBrowserHelpPanel(TWebBrowserEx& WebBrowserEx)
    : TDesignableControl(QStringLiteral("TWebBrowserHelpPanel"), nullptr), FWebBrowserEx(&WebBrowserEx) {
    SetMoveControl(WebBrowserEx);
}

void TWebBrowserHelpPanel::EditorSelectChanged() {
    if (!FWebBrowserEx)
        return;
    // A selection that began at the browser has FEditorSelect set already, so it is not noted a
    // second time here.
    if (EditorSelect() && !FWebBrowserEx->FEditorSelect)
        NoteSelected();
    // Writes the field directly, because SetEditorSelect would pass the state back to this panel.
    FWebBrowserEx->FEditorSelect = EditorSelect();
}

TWebBrowserEx::TWebBrowserEx(ComponentCore* Owner) : TWebBrowser(Owner) {}

// The panel goes first, while the browser its handlers refer to is still whole. If it is gone
// already, the pointer is null and the delete does nothing.
TWebBrowserEx::~TWebBrowserEx() {
    delete FWebBrowserHelpPanel.data();
}

// Without the comparison, setting true twice would delete the panel and build a new one.
void TWebBrowserEx::SetEditMode(bool Value) {
    if (Value == FEditMode)
        return;
    FEditMode = Value;
    ShowWebBrowserHelpPanel(Value);
}

void TWebBrowserEx::ShowWebBrowserHelpPanel(bool Active) {
    // Deleting first keeps it to one panel at most, and the watched pointer becomes null by
    // itself, which is all that switching off needs.
    delete FWebBrowserHelpPanel.data();
    if (!Active)
        return;
    auto* panel = new TWebBrowserHelpPanel(*this);
    FWebBrowserHelpPanel = panel;
    panel->SetParent(this);
    panel->SetAlign(vcl::TAlign::alClient);
    panel->SetBevelInner(vcl::TBevelCut::bvNone);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetColor(clWindow);
    panel->SetVisible(true);
    panel->Widget().raise();
    panel->SetEditMode(true);
    // The handlers capture this without a check, which holds because the destructor deletes the
    // panel.
    panel->OnMouseDown = [this](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                int Y) { WebBrowserHelpPanelMouseDown(Sender, Button, Shift, X, Y); };
    panel->OnMouseMove = [this](QObject* Sender, vcl::TShiftState Shift, int X, int Y) {
        WebBrowserHelpPanelMouseMove(Sender, Shift, X, Y);
    };
    panel->OnMouseUp = [this](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                              int Y) { WebBrowserHelpPanelMouseUp(Sender, Button, Shift, X, Y); };
}

// The sender becomes the browser, so a form's handler does not see the panel. X and Y pass
// unconverted, as the panel fills the client area.
void TWebBrowserEx::WebBrowserHelpPanelMouseDown(QObject*, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                                 int X, int Y) {
    CallHandler("OnMouseDown", OnMouseDown, static_cast<QObject*>(this), Button, Shift, X, Y);
}

void TWebBrowserEx::WebBrowserHelpPanelMouseMove(QObject*, vcl::TShiftState Shift, int X, int Y) {
    CallHandler("OnMouseMove", OnMouseMove, static_cast<QObject*>(this), Shift, X, Y);
}

void TWebBrowserEx::WebBrowserHelpPanelMouseUp(QObject*, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                               int X, int Y) {
    CallHandler("OnMouseUp", OnMouseUp, static_cast<QObject*>(this), Button, Shift, X, Y);
}

void TWebBrowserEx::SetEditorSelect(bool Value) {
    if (Value == FEditorSelect)
        return;
    // Set before the panel is told, since EditorSelectChanged compares with this field to decide
    // whether the selection is new.
    FEditorSelect = Value;
    if (Value)
        TUserControlDesign::NoteSelected();
    if (FWebBrowserHelpPanel)
        FWebBrowserHelpPanel->SetEditorSelect(Value);
}

// A fixed name, so all browsers of the program use the same file.
QString TWebBrowserEx::BlankPageFileName() {
    return MyAppFolder + QStringLiteral("/tmpBlank.html");
}

// FURL keeps the value given even when the blank page is shown in its place.
void TWebBrowserEx::SetURL(const QString& Value) {
    FURL = Value;
    if (Value.isEmpty()) {
        showBlankPage();
        return;
    }
    // Asked before Navigate, so a refused address is not loaded. An empty one has returned above
    // and is not asked about.
    if (!UserFormAccessAllowed(TUserFormAccess::Navigate, this, Value)) {
        Report(ptWarning, QStringLiteral("Das Formular darf die Adresse \"%1\" nicht öffnen.").arg(Value));
        showBlankPage();
        return;
    }
    Navigate(Value);
}

// The file is written only when it does not exist; one already there is shown as it is.
void TWebBrowserEx::showBlankPage() {
    const QString fileName = BlankPageFileName();
    // Str2File reports a failed write itself.
    if (!QFileInfo::exists(fileName) && !Str2File(QByteArray(WebBrowserExBlankPage), fileName)) {
        // Goes to Navigate and not through SetURL, which for an empty address would call this
        // method again without end.
        Navigate(QString());
        return;
    }
    Navigate(fileName);
}

// The panel's own arrival is left out; only other children make it rise.
void TWebBrowserEx::childEvent(QChildEvent* Event) {
    TWebBrowser::childEvent(Event);
    // The page's own widget comes with the first page, over what was there: the panel stays on top.
    if (Event->added() && FWebBrowserHelpPanel && Event->child() != FWebBrowserHelpPanel.data())
        FWebBrowserHelpPanel->Widget().raise();
}

// The base class does its part before the form's handler runs, as in Sized.
void TWebBrowserEx::Moved() {
    TWebBrowser::Moved();
    CallHandler("OnMove", OnMove, static_cast<QObject*>(this));
}

void TWebBrowserEx::Sized() {
    TWebBrowser::Sized();
    CallHandler("OnSize", OnSize, static_cast<QObject*>(this));
}

} // namespace korvanta
