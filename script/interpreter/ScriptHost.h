#pragma once

#include <QEvent>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The one port from the script core to what lies outside it: messages to the user, the keyboard,
// waiting, window messages, and the gate that every built-in asks before it reaches outside the
// program. The core needs no display: the default host is headless (a message becomes a report, no
// key is ever down, waiting processes events). The client installs a host with windows; tests
// install a recording one.
namespace korvanta {

struct TInterPr;
class TCustomImageList;
class TSynEdit;

// What a built-in is about to do outside the program.
enum class TScriptAccess {
    FileRead,
    FileInfo,
    FileWrite,
    FileDelete,
    FolderWrite,
    FolderDelete,
    RegistryRead,
    RegistryWrite,
    ProcessStart,
    ProcessList,
    ProcessExit,
    Clipboard,
    Mail,
    Network,
    // Watching a folder for changes.
    FolderWatch,
    // Writing patient data, practice settings or the network directory.
    DataWrite,
};
// "FileRead", "Network", ...
QString ScriptAccessName(TScriptAccess Access);

// A window message sent or posted by a script or the interpreter to an object that travels as a
// number (an editor, a program window). The event type is the message number. Nothing in it is a
// pointer turned into a number: the instance, when the message concerns one, rides in Instance.
// The receiver answers a sent message through Result.
class TScriptMessageEvent : public QEvent {
public:
    TScriptMessageEvent(int Message, qintptr WParam, qintptr LParam, QString Text = {},
                        TInterPr* Instance = nullptr);

    int Message;
    qintptr WParam;
    qintptr LParam;
    QString Text;
    // Valid for the duration of a sent message only; posted messages carry none.
    TInterPr* Instance;
    qintptr Result = 0;
};

// The type of a message dialog, numbered as scripts pass it.
enum TMsgDlgType : int {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

// The buttons of a message dialog, one bit each; the dialog shows them in this order.
enum TMsgDlgBtn : int {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbHelp = 1 << 8,
};
using TMsgDlgButtons = int;

// The values of the screen object.
enum class TScreenValue { Width, Height, MonitorCount, FormCount };

// What an open or save dialog starts with; empty texts are left out.
struct TScriptFileDialog {
    QString Folder;
    // Added to a name typed without extension.
    QString DefaultExt;
    // Pairs of description and pattern joined by "|".
    QString Filter;
    QString FileName;
    QString Title;
};

// Decides whether a program may reach outside itself. The default allows everything; a host that
// runs programs of other origin installs a stricter one.
class TScriptGate {
public:
    virtual ~TScriptGate() = default;
    virtual bool Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target);
    // The gate this one wraps and asks after its own check; none for the last of the chain.
    virtual TScriptGate* Inner() const { return nullptr; }
};

class TScriptHost {
public:
    TScriptHost();
    virtual ~TScriptHost();

    // A plain message to the user; headless: an information report.
    virtual void ShowMessage(const QString& Text);
    // The virtual key (VirtualKey.h) is held down now.
    virtual bool KeyDown(int VirtualKey);
    // Waits, processing the application's events.
    virtual void Wait(int Milliseconds);
    // Delivers the message to ObjectRegistry().ObjectOf(Handle) at once and returns its answer;
    // 0 for a handle that names no living object.
    virtual qintptr SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                const QString& Text = {}, TInterPr* Instance = nullptr);
    // Queues the message for that object; false for a handle that names no living object.
    virtual bool PostMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                             const QString& Text = {});

    // The modal message dialog; the modal result (mrOk ...) of the button that closed it.
    // Headless: an information report, and mrCancel.
    virtual int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpContext);
    // The modal input dialog with Value as the edited text; false when cancelled (headless always).
    virtual bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value);
    // The chosen file with its full path; empty when cancelled (headless always).
    virtual QString OpenFileDialog(const TScriptFileDialog& Dialog);
    virtual QString SaveFileDialog(const TScriptFileDialog& Dialog);
    // The folder picker; the chosen folder, or StartFolder when cancelled (headless always).
    virtual QString SelectDirectory(const QString& StartFolder, const QString& Caption);
    // The application's image list of that picture size (16, 32, 48, 64, 128), owned by the client;
    // none headless.
    virtual TCustomImageList* ApplicationImageList(int Size);
    // The mouse cursor in screen coordinates; (0, 0) headless.
    virtual QPoint CursorPos();
    // The clipboard's text; empty when it holds none (and headless).
    virtual QString ClipboardText();

    // Drawing objects and device contexts, each a number of ObjectRegistry(); 0 when none could be
    // made (always headless). Weight is 700 for bold, 0 for the default.
    virtual std::uint32_t CreatePen(int Style, int Width, int Color);
    virtual std::uint32_t CreateBrush(int Style, int Color);
    virtual std::uint32_t CreateFont(const QString& FaceName, int Height, int Weight, int Escapement,
                                     bool Italic, bool Underline, bool StrikeOut);
    // The object selected before.
    virtual std::uint32_t SelectObject(std::uint32_t DC, std::uint32_t Object);
    // Window 0: the screen.
    virtual std::uint32_t GetDC(std::uint32_t Window);
    virtual bool ReleaseDC(std::uint32_t Window, std::uint32_t DC);
    // Deletes a drawing object; false when there is none of that number.
    virtual bool DeleteObject(std::uint32_t Object);
    // The screen's size in pixels, its monitors, the application's forms; 0 headless.
    virtual int ScreenValue(TScreenValue Value);

    // Drawing on a device context; an unknown DC (0 headless) draws nothing. Coordinates are the
    // DC's logical units, colours Windows values 0x00BBGGRR.
    virtual bool MoveTo(std::uint32_t DC, int X, int Y);
    virtual bool LineTo(std::uint32_t DC, int X, int Y);
    virtual bool Rectangle(std::uint32_t DC, int X1, int Y1, int X2, int Y2);
    virtual bool Ellipse(std::uint32_t DC, int X1, int Y1, int X2, int Y2);
    // Format: the system's text-drawing flags (DrawTextFormat.h); the height of the drawn text.
    virtual int DrawText(std::uint32_t DC, const QString& Text, const QRect& Rect, unsigned Format);
    virtual void SetTextColor(std::uint32_t DC, int Color);
    // Mode: 1 transparent, 2 opaque.
    virtual void SetBkMode(std::uint32_t DC, int Mode);
    // The DC to draw on a form control: a windowed control's window (Release: give it back with
    // ReleaseDC(its registry number, DC) after drawing) or an image control's picture (kept).
    // 0 for any other control (always headless).
    virtual std::uint32_t ControlDC(QObject* Control, bool& Release);
    // Writes Text on the window of that registry number at Row (a console's line).
    virtual void TextOutOnWindow(std::uint32_t Window, const QString& Text, int Row);

    // The system sound of that number; 0 the default one. Headless nothing.
    virtual void Beep(int Sound);
    // Moves the mouse cursor (screen coordinates); headless nothing.
    virtual void SetCursorPos(const QPoint& Pos);
    // Shows Text as the application's hint at the screen point; headless nothing.
    virtual void ShowHint(const QString& Text, const QPoint& Pos);
    // Repaints the window at once; headless nothing.
    virtual void RepaintWindow(QObject* Window);
    // Processes the application's pending events.
    virtual void ProcessEvents();
    // Suspends the program without processing events.
    virtual void Sleep(int Milliseconds);
    // Ends the process with exit code 0. Headless at once: the trace log is written, nothing else
    // is cleaned up. A host with windows may instead close the program the normal way once the
    // run has ended, and returns.
    virtual void Halt();
    // Hands a mail to the desktop's mail program, Show asking it to show its dialog; headless a
    // report.
    virtual void SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                          const QStringList& Attachments, bool Show);
    // Puts the text on the clipboard; headless nothing.
    virtual void SetClipboardText(const QString& Text);
    // The script editors owned by the forms on the screen, in the screen's order of forms and each
    // form's order of components; none headless.
    virtual QList<TSynEdit*> ScriptEditors();

    TScriptGate& Gate() const { return *m_gate; }
    // An empty pointer installs the gate that allows everything.
    void SetGate(std::unique_ptr<TScriptGate> Gate);
    // Hands the current gate over to a gate that wraps it; the host allows everything until it
    // gets one again.
    std::unique_ptr<TScriptGate> TakeGate();

private:
    std::unique_ptr<TScriptGate> m_gate;
};

TScriptHost& ScriptHost();
// An empty pointer goes back to the headless host. Main thread, at start-up (and in tests).
void SetScriptHost(std::unique_ptr<TScriptHost> Host);

// Asks the host's gate before a built-in touches Target; a refusal raises InterRun text 103 with
// the access and the target, before anything is touched. An instance with a SubModul asks as the
// program at the end of that chain.
void CheckScriptAccess(const TInterPr& InterPr, TScriptAccess Access, const QString& Target);

} // namespace korvanta
