/*
 * Carries out on the Qt desktop what scripts ask of their host: dialogs, keys, cursor, screen,
 * clipboard, waiting and window messages. The dialogs opened here for a script share one flag:
 * beginDialog takes it, a scope guard gives it back on every way out, and a second request
 * meanwhile gets the answer of a cancelled dialog. Messages go to the control layer first, and
 * those it does not act on fall through to the base class. Waiting runs the event loop without
 * user input, so timers and repaints go on while a script stands still.
 */
#include "GuiScriptHost.h"

#include "ClipboardUtils.h"
#include "DialogManager.h"
#include "SelectDirectoryFrm.h"
#include "SendMailMapi.h"
#include "WordLists.h"
#include "drawing/CustomImageList.h"
#include "forms/Application.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "os/VirtualKey.h"
#include "os/WindowAutomation.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace korvanta {

namespace {

// The window messages a script sends to the program's controls, as the control layer acts on them.
constexpr int guiHostWmClose = 0x0010;
constexpr int guiHostWmShowWindow = 0x0018;
constexpr int guiHostWmPaint = 0x000F;

// The buttons in their fixed order with the result each gives.
constexpr std::pair<TMsgDlgBtn, TModalResult> guiHostButtons[] = {
    {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel}, {mbAbort, mrAbort},
    {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbHelp, mrNone},
};

// Captions come from the language lists by number; Cancel and Abort share one text, though their
// results differ.
QString guiHostCaption(TMsgDlgBtn Button) {
    switch (Button) {
    case mbYes:
        return Gw(LibraryLanguages(), 368);
    case mbNo:
        return Gw(LibraryLanguages(), 1010);
    case mbOK:
        return Gw(LibraryLanguages(), 1017);
    case mbCancel:
    case mbAbort:
        return Gw(LibraryLanguages(), 1015);
    case mbRetry:
        return Gw(LibraryLanguages(), 1150);
    case mbIgnore:
        return Gw(LibraryLanguages(), 1151);
    case mbAll:
        return Gw(LibraryLanguages(), 1152);
    case mbHelp:
        return Gw(LibraryLanguages(), 242);
    }
    return QString();
}

// Acts on a message as the control layer does; false when the message is none of those.
bool guiHostControlMessage(QObject* Receiver, int Message, qintptr WParam) {
    ControlCore* control = AsControl(Receiver);
    if (!control)
        return false;
    switch (Message) {
    case guiHostWmClose:
        // A form is closed through its own Close; any other control has only the widget's close.
        if (auto* form = dynamic_cast<TCustomForm*>(control))
            form->Close();
        else
            control->Widget().close();
        return true;
    case guiHostWmShowWindow:
        // WParam carries the wanted state: 0 hides the control, any other value shows it.
        control->SetVisible(WParam != 0);
        return true;
    case guiHostWmPaint:
        control->Repaint();
        return true;
    default:
        return false;
    }
}

} // namespace

// A modal dialog runs an event loop of its own, in which another script call can arrive. Callers
// must set up their endDialog guard only after true: a guard made before the check would, on a
// refusal, clear the flag of the dialog that is still open.
bool TGuiScriptHost::beginDialog(const QString& What) {
    if (m_dialogOpen) {
        Report(ptWarning, Gwa(InterRunLanguages(), 205, {What}));
        return false;
    }
    m_dialogOpen = true;
    return true;
}

void TGuiScriptHost::ShowMessage(const QString& Text) {
    MessageDlg(Text, mtCustom, mbOK, 0);
}

// A refused box answers mrCancel even when it was to have no Cancel button, so callers have to
// expect that result.
int TGuiScriptHost::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                               int HelpContext) {
    if (!beginDialog(Text))
        return mrCancel;
    const auto open = qScopeGuard([this] { endDialog(); });
    // A box without a button could not be closed.
    if ((Buttons & 0x1FF) == 0)
        Buttons = mbOK;
    std::vector<TDialogManager::TBoxButton> buttons;
    // The order on screen is that of guiHostButtons, whatever order the script combined the flags
    // in.
    for (const auto& [button, result] : guiHostButtons)
        if (Buttons & button)
            buttons.push_back({guiHostCaption(button), result});
    // The default is OK, else Yes, else Retry; Esc is Cancel, else No, else OK.
    const TModalResult preferred = (Buttons & mbOK) ? mrOk : (Buttons & mbYes) ? mrYes : mrRetry;
    // With Yes and No, Enter gives mrYes and Esc mrNo; with OK alone, both give mrOk.
    const TModalResult escape = (Buttons & mbCancel) ? mrCancel : (Buttons & mbNo) ? mrNo : mrOk;
    // The type can be any number, so it is held within the range from 0 to mtCustom before the
    // cast.
    const auto type = vcl::TMsgDlgType(qBound(0, int(Type), int(mtCustom)));
    return DialogManager().MessageDlg(Text, type, buttons, preferred, escape, HelpContext);
}

// On a refusal Value stays as the caller passed it.
bool TGuiScriptHost::InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    if (!beginDialog(Caption))
        return false;
    const auto open = qScopeGuard([this] { endDialog(); });
    return DialogManager().InputQueryBox(Caption, Prompt, Value);
}

// Gives the chosen path, or an empty string after Cancel or a refusal. Qt's own overwrite question
// is switched off because the loop at the end asks it in the program's language.
QString TGuiScriptHost::fileDialog(const TScriptFileDialog& Dialog, bool Save) {
    if (!beginDialog(Dialog.Title))
        return QString();
    const auto open = qScopeGuard([this] { endDialog(); });
    QFileDialog dialog(QApplication::activeWindow(), Dialog.Title, Dialog.Folder);
    // The program's own dialog: the same on every desktop, in the program's words, and tests can
    // drive it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, Gw(LibraryLanguages(), 1153));
    dialog.setLabelText(QFileDialog::FileName, Gw(LibraryLanguages(), 1154));
    dialog.setLabelText(QFileDialog::FileType, Gw(LibraryLanguages(), 1155));
    dialog.setLabelText(QFileDialog::Accept,
                        Save ? Gw(LibraryLanguages(), 1156) : Gw(LibraryLanguages(), 366));
    dialog.setLabelText(QFileDialog::Reject, Gw(LibraryLanguages(), 1015));
    // Both ".txt" and "txt" give the suffix "txt".
    dialog.setDefaultSuffix(Dialog.DefaultExt.startsWith(u'.') ? Dialog.DefaultExt.mid(1)
                                                               : Dialog.DefaultExt);
    // The converted filter is one string with ";;" between its entries; empty entries are dropped,
    // and without a usable entry the dialog keeps its default.
    const QStringList filters =
        QtFileDialogFilter(Dialog.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!Dialog.FileName.isEmpty())
        dialog.selectFile(Dialog.FileName);
    QString chosen;
    // chosen stays empty while the user declines to replace a file, which brings the same dialog
    // up again. Saving over an existing a.txt and answering No runs exec a second time; Yes, or
    // another name that does not exist yet, ends the loop. Cancel ends it with chosen still empty.
    while (chosen.isEmpty() && dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().constFirst();
        // An existing file is replaced only when the user says so; else the dialog asks again.
        if (!Save || !QFileInfo::exists(file) ||
            DialogManager().JaNeinBox(Gwa(LibraryLanguages(), 283, {file}), vcl::TMsgDlgType::mtWarning) ==
                mrYes)
            chosen = file;
    }
    return chosen;
}

QString TGuiScriptHost::OpenFileDialog(const TScriptFileDialog& Dialog) {
    return fileDialog(Dialog, false);
}

QString TGuiScriptHost::SaveFileDialog(const TScriptFileDialog& Dialog) {
    return fileDialog(Dialog, true);
}

// Unlike the file dialogs, a refusal gives back the start folder and not an empty string.
QString TGuiScriptHost::SelectDirectory(const QString& StartFolder, const QString& Caption) {
    if (!beginDialog(Caption))
        return StartFolder;
    const auto open = qScopeGuard([this] { endDialog(); });
    return SelectDirectoryDialog(StartFolder, Caption);
}

void TGuiScriptHost::SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                              const QStringList& Attachments, bool Show) {
    // Scripts do not learn the outcome; the user has seen any failure.
    SendMailMapi(Recipient, Subject, Body, Show, Attachments);
}

bool TGuiScriptHost::KeyDown(int VirtualKey) {
    // The modifiers and mouse buttons as the window system reports them now; the modifiers also
    // as the platform's key state has them, which sees a key that Qt's window has not been told of
    // (the program sits in a loop and takes no events).
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    // Asked only when Qt does not report the modifier, and the key state is read only where window
    // automation is supported.
    const auto platformDown = [VirtualKey] {
        return WindowAutomation().Supported() && IsKeyDown(VirtualKey);
    };
    switch (VirtualKey) {
    case VK_SHIFT:
        return modifiers.testFlag(Qt::ShiftModifier) || platformDown();
    case VK_CONTROL:
        return modifiers.testFlag(Qt::ControlModifier) || platformDown();
    case VK_MENU:
        return modifiers.testFlag(Qt::AltModifier) || platformDown();
    case VK_LBUTTON:
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    case VK_RBUTTON:
        return QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
    case VK_MBUTTON:
        return QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton);
    default:
        // Keys other than the modifiers and mouse buttons are left to the base host.
        return TScriptHost::KeyDown(VirtualKey);
    }
}

QPoint TGuiScriptHost::CursorPos() {
    return QCursor::pos();
}

void TGuiScriptHost::SetCursorPos(const QPoint& Pos) {
    QCursor::setPos(Pos);
}

void TGuiScriptHost::ShowHint(const QString& Text, const QPoint& Pos) {
    // The hint goes after the application's HintHidePause; an empty text hides one that is
    // showing, as QToolTip does.
    QToolTip::showText(Pos, Text, QApplication::activeWindow(), {}, Application().HintHidePause());
}

void TGuiScriptHost::Beep(int Sound) {
    SignalBeep(Sound);
}

int TGuiScriptHost::ScreenValue(TScreenValue Value) {
    // Sizes are those of the primary screen in Qt's device-independent pixels, and 0 when there is
    // no screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (Value) {
    case TScreenValue::Width:
        return screen ? screen->geometry().width() : 0;
    case TScreenValue::Height:
        return screen ? screen->geometry().height() : 0;
    case TScreenValue::MonitorCount:
        return int(QGuiApplication::screens().size());
    case TScreenValue::FormCount:
        return Screen().FormCount();
    }
    return 0;
}

void TGuiScriptHost::RepaintWindow(QObject* Window) {
    // A control repaints through its own layer, a plain widget directly; any other object is left
    // alone.
    if (ControlCore* control = AsControl(Window))
        control->Repaint();
    else if (auto* widget = qobject_cast<QWidget*>(Window))
        widget->repaint();
}

void TGuiScriptHost::ProcessEvents() {
    // Excluded input is not lost: Qt keeps it and delivers it once events are processed without
    // this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TGuiScriptHost::Wait(int Milliseconds) {
    // A negative time counts as 0. The loop body still runs once, so Wait(0) processes pending
    // events and returns.
    QDeadlineTimer deadline(qMax(0, Milliseconds));
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        // Short sleeps keep the loop from using a whole processor core, and the remaining time
        // caps the last one. With no events to handle, Wait(12) sleeps about 5, 5 and 2
        // milliseconds.
        if (!deadline.hasExpired())
            QThread::msleep(qMin<qint64>(5, deadline.remainingTime()));
    } while (!deadline.hasExpired());
}

void TGuiScriptHost::Halt() {
    // Not from inside the handler that runs the script: the close goes through the event loop.
    QTimer::singleShot(0, qApp, [] {
        // Terminate follows in either case, so the program also ends when there is no main form.
        if (TCustomForm* main = Application().MainForm())
            main->Close();
        Application().Terminate();
    });
}

QString TGuiScriptHost::ClipboardText() {
    QString text;
    GetClipboardText(text);
    return text;
}

void TGuiScriptHost::SetClipboardText(const QString& Text) {
    // The qualified name picks the free function; without it the method would call itself without
    // end.
    korvanta::SetClipboardText(Text);
}

// Answers 0 when the handle names no living object and 1 when the control layer acted; otherwise
// the answer is the base host's. Text, LParam and Instance play no part in a control action.
qintptr TGuiScriptHost::SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                    const QString& Text, TInterPr* Instance) {
    QObject* receiver = ObjectRegistry().ObjectOf(Handle);
    if (!receiver)
        return 0;
    if (guiHostControlMessage(receiver, Message, WParam))
        return 1;
    return TScriptHost::SendMessage(Handle, Message, WParam, LParam, Text, Instance);
}

bool TGuiScriptHost::PostMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                 const QString& Text) {
    QObject* receiver = ObjectRegistry().ObjectOf(Handle);
    if (!receiver)
        return false;
    // The message is checked here and not in the queued call, because the caller needs the answer
    // now and any other message must still go to the base host's queue.
    if (!AsControl(receiver) ||
        (Message != guiHostWmClose && Message != guiHostWmShowWindow && Message != guiHostWmPaint))
        return TScriptHost::PostMessage(Handle, Message, WParam, LParam, Text);
    // The receiver is also the timer's context object, so Qt drops the call if the receiver is
    // destroyed first, and the captured pointer is never used after that.
    QTimer::singleShot(0, receiver,
                       [receiver, Message, WParam] { guiHostControlMessage(receiver, Message, WParam); });
    return true;
}

// The host does not own the lists. It holds them through QPointer, so a list destroyed elsewhere
// reads as null and not as a dangling pointer.
void TGuiScriptHost::SetApplicationImageList(int Size, TCustomImageList* List) {
    if (Size == 16 || Size == 32 || Size == 48 || Size == 64 || Size == 128)
        m_imageLists[Size] = List;
}

TCustomImageList* TGuiScriptHost::ApplicationImageList(int Size) {
    // Searched with find, since operator[] would add an empty entry for each unknown size.
    const auto found = m_imageLists.find(Size);
    return found == m_imageLists.end() ? nullptr : found->second.data();
}

void TGuiScriptHost::SetScriptEditorSource(std::function<QList<TSynEdit*>()> Source) {
    m_editorSource = std::move(Source);
}

QList<TSynEdit*> TGuiScriptHost::ScriptEditors() {
    // Calling an empty std::function would throw, so without a source the answer is an empty list.
    // The source is asked anew on each call, and nothing is cached.
    return m_editorSource ? m_editorSource() : QList<TSynEdit*>();
}

} // namespace korvanta
