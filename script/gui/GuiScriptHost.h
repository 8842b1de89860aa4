#pragma once

#include "interpreter/ScriptHost.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>

// The script host of the programs with windows: the dialogs of the frame, modal to the active
// window; the clipboard, cursor, hint, sounds and screen of the desktop; window messages to the
// program's own windows; drawing on the platform's canvases. The gate stays the core's business:
// every call that reaches outside was asked for before it gets here.
//
//   auto host = std::make_unique<TGuiScriptHost>();
//   host->SetApplicationImageList(16, ImageList16x16());
//   SetScriptHost(std::move(host));
//
// Main thread only.
namespace korvanta {

class TGuiScriptHost : public TScriptHost {
public:
    TGuiScriptHost();
    ~TGuiScriptHost() override;

    void ShowMessage(const QString& Text) override;
    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpContext) override;
    bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override;
    QString OpenFileDialog(const TScriptFileDialog& Dialog) override;
    QString SaveFileDialog(const TScriptFileDialog& Dialog) override;
    QString SelectDirectory(const QString& StartFolder, const QString& Caption) override;

    bool KeyDown(int VirtualKey) override;
    QPoint CursorPos() override;
    void SetCursorPos(const QPoint& Pos) override;
    void ShowHint(const QString& Text, const QPoint& Pos) override;
    // Every sound kind is the desktop's bell.
    void Beep(int Sound) override;
    int ScreenValue(TScreenValue Value) override;
    void RepaintWindow(QObject* Window) override;
    // Waiting and processing leave out the user's input, so that no click starts a second run
    // while one waits.
    void ProcessEvents() override;
    void Wait(int Milliseconds) override;
    // Closes the main form (its settings are saved as on any close) once the running handler has
    // returned, and ends the event loop.
    void Halt() override;
    void SendMail(const QString& Recipient, const QString& Subject, const QString& Body,
                  const QStringList& Attachments, bool Show) override;

    QString ClipboardText() override;
    void SetClipboardText(const QString& Text) override;

    // Close, show and repaint reach a control of the program as the control layer's own actions;
    // any other message reaches the receiver as a TScriptMessageEvent.
    qintptr SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                        const QString& Text = {}, TInterPr* Instance = nullptr) override;
    bool PostMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                     const QString& Text = {}) override;

    // The drawing objects live in the host until DeleteObject; a DC is a canvas's number.
    std::uint32_t CreatePen(int Style, int Width, int Color) override;
    std::uint32_t CreateBrush(int Style, int Color) override;
    std::uint32_t CreateFont(const QString& FaceName, int Height, int Weight, int Escapement, bool Italic,
                             bool Underline, bool StrikeOut) override;
    std::uint32_t SelectObject(std::uint32_t DC, std::uint32_t Object) override;
    std::uint32_t GetDC(std::uint32_t Window) override;
    bool ReleaseDC(std::uint32_t Window, std::uint32_t DC) override;
    bool DeleteObject(std::uint32_t Object) override;
    bool MoveTo(std::uint32_t DC, int X, int Y) override;
    bool LineTo(std::uint32_t DC, int X, int Y) override;
    bool Rectangle(std::uint32_t DC, int X1, int Y1, int X2, int Y2) override;
    bool Ellipse(std::uint32_t DC, int X1, int Y1, int X2, int Y2) override;
    int DrawText(std::uint32_t DC, const QString& Text, const QRect& Rect, unsigned Format) override;
    void SetTextColor(std::uint32_t DC, int Color) override;
    void SetBkMode(std::uint32_t DC, int Mode) override;
    // Any control draws on its window canvas (given back after drawing), an image into its
    // picture's bitmap (kept).
    std::uint32_t ControlDC(QObject* Control, bool& Release) override;
    void TextOutOnWindow(std::uint32_t Window, const QString& Text, int Row) override;
    // The pens, brushes and fonts alive in the host, those it keeps for a DC's first selection
    // included.
    int DrawingObjectCount() const;

    // The lists of 16, 32, 48, 64 and 128 pixels; a list of another size is not kept.
    void SetApplicationImageList(int Size, TCustomImageList* List);
    TCustomImageList* ApplicationImageList(int Size) override;
    // Who knows the open script editors (the form designer's program centre); none without.
    void SetScriptEditorSource(std::function<QList<TSynEdit*>()> Source);
    QList<TSynEdit*> ScriptEditors() override;

private:
    struct TDrawing;
    // A dialog of a script while another one's is open is refused with a report: false then.
    bool beginDialog(const QString& What);
    void endDialog() { m_dialogOpen = false; }
    QString fileDialog(const TScriptFileDialog& Dialog, bool Save);

    bool m_dialogOpen = false;
    std::map<int, QPointer<TCustomImageList>> m_imageLists;
    std::function<QList<TSynEdit*>()> m_editorSource;
    std::unique_ptr<TDrawing> m_drawing;
};

} // namespace korvanta
