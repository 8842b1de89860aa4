#pragma once

#include "interpreter/ScriptHost.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvanta::test {

// A script host that records what the interpreter asks of it. Keys in HeldKeys stay down; at each
// wait with no key pressed the next key of PauseKeys goes down (Ctrl when the list is empty, so a
// single step never hangs) and comes up again at the wait after it. Waiting takes no time.
class TFakeScriptHost : public TScriptHost {
public:
    struct TSentMessage {
        std::uint32_t Handle;
        int Message;
        qintptr WParam;
        qintptr LParam;
        TInterPr* Instance;
    };

    QStringList Messages;
    std::vector<TSentMessage> Sent;
    QSet<int> HeldKeys;
    // When set, also down: the keys it answers true for (a key that goes down while a program
    // runs without waiting).
    std::function<bool(int VirtualKey)> KeyState;
    QList<int> PauseKeys;
    std::vector<int> Waits;
    // Called at every wait, before the keys change.
    std::function<void()> OnWait;
    // Dialogs and drawing calls as "Name(argument,...)", in order.
    QStringList Calls;
    // What the dialogs answer: MessageDlg's modal result, InputQuery's text (cancel when unset),
    // the file and folder pickers' choice (cancel when empty).
    int DialogAnswer = 2;
    std::optional<QString> InputAnswer;
    QString PickedPath;
    QPoint Cursor;
    QString Clipboard;
    // What ApplicationImageList answers for every size; none by default, as headless.
    TCustomImageList* AppImageList = nullptr;
    // Width, height, monitors and forms of the screen.
    int Screen[4] = {1920, 1080, 2, 3};
    // The number the next drawing object or device context gets.
    std::uint32_t NextHandle = 7001;

    void ShowMessage(const QString& Text) override;
    bool KeyDown(int VirtualKey) override;
    void Wait(int Milliseconds) override;
    qintptr SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                        const QString& Text, TInterPr* Instance) override;
    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpContext) override;
    bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override;
    QString OpenFileDialog(const TScriptFileDialog& Dialog) override;
    QString SaveFileDialog(const TScriptFileDialog& Dialog) override;
    QString SelectDirectory(const QString& StartFolder, const QString& Caption) override;
    TCustomImageList* ApplicationImageList(int Size) override;
    QPoint CursorPos() override { return Cursor; }
    QString ClipboardText() override { return Clipboard; }
    std::uint32_t CreatePen(int Style, int Width, int Color) override;
    std::uint32_t CreateBrush(int Style, int Color) override;
    std::uint32_t CreateFont(const QString& FaceName, int Height, int Weight, int Escapement, bool Italic,
                             bool Underline, bool StrikeOut) override;
    std::uint32_t SelectObject(std::uint32_t DC, std::uint32_t Object) override;
    std::uint32_t GetDC(std::uint32_t Window) override;
    bool ReleaseDC(std::uint32_t Window, std::uint32_t DC) override;
    bool DeleteObject(std::uint32_t Object) override;
    int ScreenValue(TScreenValue Value) override { return Screen[int(Value)]; }
    bool MoveTo(std::uint32_t DC, int X, int Y) override;
    bool LineTo(std::uint32_t DC, int X, int Y) override;
    bool Rectangle(std::uint32_t DC, int X1, int Y1, int X2, int Y2) override;
    bool Ellipse(std::uint32_t DC, int X1, int Y1, int X2, int Y2) override;
    int DrawText(std::uint32_t DC, const QString& Text, const QRect& Rect, unsigned Format) override;
    void SetTextColor(std::uint32_t DC, int Color) override;
    void SetBkMode(std::uint32_t DC, int Mode) override;
    // A control named "Window" gets a window's DC (released), "Image" a picture's (kept).
    std::uint32_t ControlDC(QObject* Control, bool& Release) override;
    void TextOutOnWindow(std::uint32_t Window, const QString& Text, int Row) override;
    void Beep(int Sound) override;
    void SetCursorPos(const QPoint& Pos) override;
    void ShowHint(const QString& Text, const QPoint& Pos) override;
    void RepaintWindow(QObject* Window) override;
    void ProcessEvents() override;
    void Sleep(int Milliseconds) override;
    // Records "Halt()" and throws TFakeHalt instead of ending the test process.
    [[noreturn]] void Halt() override;
    void SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                  const QStringList& Attachments, bool Show) override;
    void SetClipboardText(const QString& Text) override;
    QList<TSynEdit*> ScriptEditors() override { return Editors; }

    QList<TSynEdit*> Editors;

private:
    int m_pressed = 0;
};

// What the fake host's Halt throws.
struct TFakeHalt {};

// Installs a fake host for its lifetime, then the headless one again.
class TScopedFakeScriptHost {
public:
    TScopedFakeScriptHost();
    ~TScopedFakeScriptHost();
    TFakeScriptHost* operator->() const { return m_host; }
    TFakeScriptHost& operator*() const { return *m_host; }

private:
    TFakeScriptHost* m_host;
};

// A receiver of script messages (an editor, a program window) that records them and answers
// Answer.
class TScriptMessageRecorder : public QObject {
public:
    struct TReceived {
        int Message;
        qintptr WParam;
        qintptr LParam;
        QString Text;
        TInterPr* Instance;
    };

    qintptr Answer = 1;
    std::vector<TReceived> Received;

    // Its number in the object registry.
    std::uint32_t Handle();

protected:
    bool event(QEvent* Event) override;
};

} // namespace korvanta::test
