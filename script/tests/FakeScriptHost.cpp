/*
 * Stands in for the script host in tests: the overrides note each request in lists and answer from
 * fields that the test fills beforehand. Dialogs, drawing and system calls share one list of call
 * texts, so their order can be compared, while messages shown, messages sent and waits have lists
 * of their own. The simulated key press links waiting and key queries, and one running number
 * supplies the handles. A scoped installer puts the host in place, and a recording object plays
 * the receiver of script messages.
 */
#include "FakeScriptHost.h"

#include "os/VirtualKey.h"
#include "runtime/ObjectRegistry.h"

#include <QRect>
#include <QVariant>

namespace korvanta::test {

void TFakeScriptHost::ShowMessage(const QString& Text) {
    Messages.append(Text);
}

// A key counts as down when any of the three sources says so. KeyState is asked last, only when
// the other two say no, so a function that counts its calls does not see every query.
bool TFakeScriptHost::KeyDown(int VirtualKey) {
    return HeldKeys.contains(VirtualKey) || (m_pressed != 0 && VirtualKey == m_pressed) ||
           (KeyState && KeyState(VirtualKey));
}

void TFakeScriptHost::Wait(int Milliseconds) {
    Waits.push_back(Milliseconds);
    // The hook runs before the key changes, so it still sees the old state and can add to
    // PauseKeys for this same wait.
    if (OnWait)
        OnWait();
    // Press and release alternate: with two keys listed, the first is down after wait 1, up after
    // 2, the second down after 3, up after 4, and Ctrl follows at 5. Zero means that no key is
    // pressed.
    if (m_pressed != 0)
        m_pressed = 0;
    else
        m_pressed = PauseKeys.isEmpty() ? int(VK_CONTROL) : PauseKeys.takeFirst();
}

qintptr TFakeScriptHost::SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                     const QString& Text, TInterPr* Instance) {
    // Noted before the base class handles it, so a message sent while this one is being handled
    // comes later in the list. The text is passed on but not recorded.
    Sent.push_back({Handle, Message, WParam, LParam, Instance});
    return TScriptHost::SendMessage(Handle, Message, WParam, LParam, Text, Instance);
}

namespace {

// "Name(a,b,...)" with Booleans as 0 and 1.
template <typename... T> QString fakeHostCall(const char* Name, const T&... Args) {
    // The comma fold appends the arguments from left to right. A bool would be written as "true"
    // or "false", which is why callers cast it to int. Commas inside a text are not escaped.
    QStringList args;
    (args.append(QVariant::fromValue(Args).toString()), ...);
    return QString::fromLatin1(Name) + u'(' + args.join(u',') + u')';
}

} // namespace

int TFakeScriptHost::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                int HelpContext) {
    Calls.append(fakeHostCall("MessageDlg", Text, int(Type), Buttons, HelpContext));
    return DialogAnswer;
}

bool TFakeScriptHost::InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    // Recorded first, so the call text holds the value the script offered and not the answer. On
    // cancel that value stays unchanged.
    Calls.append(fakeHostCall("InputQuery", Caption, Prompt, Value));
    if (!InputAnswer)
        return false;
    Value = *InputAnswer;
    return true;
}

QString TFakeScriptHost::OpenFileDialog(const TScriptFileDialog& Dialog) {
    Calls.append(fakeHostCall("OpenFileDialog", Dialog.Folder, Dialog.DefaultExt, Dialog.Filter,
                              Dialog.FileName, Dialog.Title));
    return PickedPath;
}

QString TFakeScriptHost::SaveFileDialog(const TScriptFileDialog& Dialog) {
    Calls.append(fakeHostCall("SaveFileDialog", Dialog.Folder, Dialog.DefaultExt, Dialog.Filter,
                              Dialog.FileName, Dialog.Title));
    return PickedPath;
}

QString TFakeScriptHost::SelectDirectory(const QString& StartFolder, const QString& Caption) {
    Calls.append(fakeHostCall("SelectDirectory", StartFolder, Caption));
    // Cancelling gives back the start folder here, whereas the file dialogs return an empty path.
    return PickedPath.isEmpty() ? StartFolder : PickedPath;
}

TCustomImageList* TFakeScriptHost::ApplicationImageList(int Size) {
    Calls.append(fakeHostCall("ApplicationImageList", Size));
    return AppImageList;
}

std::uint32_t TFakeScriptHost::CreatePen(int Style, int Width, int Color) {
    Calls.append(fakeHostCall("CreatePen", Style, Width, Color));
    // Pens, brushes, fonts, selections and device contexts draw from the same counter, so no
    // number is given twice: a pen created first is 7001, a brush after it 7002.
    return NextHandle++;
}

std::uint32_t TFakeScriptHost::CreateBrush(int Style, int Color) {
    Calls.append(fakeHostCall("CreateBrush", Style, Color));
    return NextHandle++;
}

std::uint32_t TFakeScriptHost::CreateFont(const QString& FaceName, int Height, int Weight, int Escapement,
                                          bool Italic, bool Underline, bool StrikeOut) {
    Calls.append(fakeHostCall("CreateFont", FaceName, Height, Weight, Escapement, int(Italic), int(Underline),
                              int(StrikeOut)));
    return NextHandle++;
}

std::uint32_t TFakeScriptHost::SelectObject(std::uint32_t DC, std::uint32_t Object) {
    Calls.append(fakeHostCall("SelectObject", DC, Object));
    // No selection is tracked per device context; the answer is a new number and not the object
    // selected before.
    return NextHandle++;
}

std::uint32_t TFakeScriptHost::GetDC(std::uint32_t Window) {
    Calls.append(fakeHostCall("GetDC", Window));
    return NextHandle++;
}

bool TFakeScriptHost::ReleaseDC(std::uint32_t Window, std::uint32_t DC) {
    Calls.append(fakeHostCall("ReleaseDC", Window, DC));
    return true;
}

bool TFakeScriptHost::DeleteObject(std::uint32_t Object) {
    Calls.append(fakeHostCall("DeleteObject", Object));
    // Fails only for handle 0; whether the object was ever created is not checked.
    return Object != 0;
}

bool TFakeScriptHost::MoveTo(std::uint32_t DC, int X, int Y) {
    Calls.append(fakeHostCall("MoveTo", DC, X, Y));
    return true;
}

bool TFakeScriptHost::LineTo(std::uint32_t DC, int X, int Y) {
    Calls.append(fakeHostCall("LineTo", DC, X, Y));
    return true;
}

bool TFakeScriptHost::Rectangle(std::uint32_t DC, int X1, int Y1, int X2, int Y2) {
    Calls.append(fakeHostCall("Rectangle", DC, X1, Y1, X2, Y2));
    return true;
}

bool TFakeScriptHost::Ellipse(std::uint32_t DC, int X1, int Y1, int X2, int Y2) {
    Calls.append(fakeHostCall("Ellipse", DC, X1, Y1, X2, Y2));
    return true;
}

int TFakeScriptHost::DrawText(std::uint32_t DC, const QString& Text, const QRect& Rect, unsigned Format) {
    // QRect's right and bottom are the last points inside, so one is added to record the outer
    // edges: left 10 with width 100 has right() 109 and is written as 110.
    Calls.append(fakeHostCall("DrawText", DC, Text, Rect.left(), Rect.top(), Rect.right() + 1,
                              Rect.bottom() + 1, Format));
    return 13;
}

void TFakeScriptHost::SetTextColor(std::uint32_t DC, int Color) {
    Calls.append(fakeHostCall("SetTextColor", DC, Color));
}

void TFakeScriptHost::SetBkMode(std::uint32_t DC, int Mode) {
    Calls.append(fakeHostCall("SetBkMode", DC, Mode));
}

std::uint32_t TFakeScriptHost::ControlDC(QObject* Control, bool& Release) {
    // Release is set for each control, so the caller's old value never survives. A control with
    // another name gets 0 and uses up no number. Control must not be null.
    Release = Control->objectName() == u"Window";
    Calls.append(fakeHostCall("ControlDC", Control->objectName()));
    return Release || Control->objectName() == u"Image" ? NextHandle++ : 0;
}

void TFakeScriptHost::TextOutOnWindow(std::uint32_t Window, const QString& Text, int Row) {
    Calls.append(fakeHostCall("TextOutOnWindow", Window, Text, Row));
}

void TFakeScriptHost::Beep(int Sound) {
    Calls.append(fakeHostCall("Beep", Sound));
}

void TFakeScriptHost::SetCursorPos(const QPoint& Pos) {
    Calls.append(fakeHostCall("SetCursorPos", Pos.x(), Pos.y()));
    // Kept so that CursorPos reads back the position just set.
    Cursor = Pos;
}

void TFakeScriptHost::ShowHint(const QString& Text, const QPoint& Pos) {
    Calls.append(fakeHostCall("ShowHint", Text, Pos.x(), Pos.y()));
}

void TFakeScriptHost::RepaintWindow(QObject*) {
    Calls.append(fakeHostCall("RepaintWindow"));
}

void TFakeScriptHost::ProcessEvents() {
    Calls.append(fakeHostCall("ProcessEvents"));
}

void TFakeScriptHost::Sleep(int Milliseconds) {
    // Separate from Wait: no entry in Waits, no OnWait and no change of the pressed key.
    Calls.append(fakeHostCall("Sleep", Milliseconds));
}

void TFakeScriptHost::Halt() {
    Calls.append(fakeHostCall("Halt"));
    // Recorded before the throw, since nothing runs after it. TFakeHalt has no base class, so a
    // handler for std::exception does not catch it; the test has to catch the type itself.
    throw TFakeHalt();
}

void TFakeScriptHost::SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                               const QStringList& Attachments, bool Show) {
    // Attachments are joined with "|" because the comma already separates the arguments.
    Calls.append(fakeHostCall("SendMail", Recipient, Subject, Body, Attachments.join(u'|'), int(Show)));
}

void TFakeScriptHost::SetClipboardText(const QString& Text) {
    Calls.append(fakeHostCall("SetClipboardText", Text));
    Clipboard = Text;
}

TScopedFakeScriptHost::TScopedFakeScriptHost() : m_host(new TFakeScriptHost) {
    // Ownership passes to the unique_ptr; m_host remains as a plain pointer for access and must
    // not be deleted here. It is valid only as long as this host stays installed.
    SetScriptHost(std::unique_ptr<TScriptHost>(m_host));
}

TScopedFakeScriptHost::~TScopedFakeScriptHost() {
    // Does not bring back a host that was installed before, so nested scopes do not restore the
    // outer one.
    SetScriptHost(nullptr);
}

std::uint32_t TScriptMessageRecorder::Handle() {
    return ObjectRegistry().IdOf(this);
}

bool TScriptMessageRecorder::event(QEvent* Event) {
    auto* message = dynamic_cast<TScriptMessageEvent*>(Event);
    // Other events keep QObject's own handling.
    if (!message)
        return QObject::event(Event);
    Received.push_back(
        {message->Message, message->WParam, message->LParam, message->Text, message->Instance});
    // The answer travels back inside the event, so it has to be set before returning.
    message->Result = Answer;
    return true;
}

} // namespace korvanta::test
