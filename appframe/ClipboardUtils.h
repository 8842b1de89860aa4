#pragma once

#include "runtime/SpeicherManager.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;

// The program-wide way to read and write clipboard text, and the clipboard manager. Needs a
// QGuiApplication; main thread only.
namespace korvanta {

// Text := the clipboard's text when it holds text, else empty. Never fails to the caller: an
// error beeps, leaves Text empty and writes "GetClipboardText... " + the message to the trace log.
void GetClipboardText(QString& Text);
// Puts Text on the clipboard in place of its content; an error beeps and is traced
// "SetClipboardText... " + the message.
void SetClipboardText(const QString& Text);

// Notice of a changed clipboard, posted to the window that joined the manager (the original's
// WM_DRAWCLIPBOARD).
inline constexpr int WM_DRAWCLIPBOARD = 0x0308;

// Lists of file names on the clipboard (as text/uri-list, the desktop's file-drop format), any
// bytes under a given format, and change notices for one window. Its operations throw
// std::runtime_error without a QGuiApplication.
class TClipboardManager : private TCountedObject {
public:
    TClipboardManager() = default;
    ~TClipboardManager();
    TClipboardManager(const TClipboardManager&) = delete;
    TClipboardManager& operator=(const TClipboardManager&) = delete;

    // The window that gets a WM_DRAWCLIPBOARD event (TWindowMessageEvent) on every change.
    QPointer<QObject> ApplicationHandle;

    // Stores the window and, when not joined yet, starts the notices; a second call only
    // replaces the window.
    void Initialisize(QObject* aApplicationHandle);
    // Stops the notices.
    void UnInitialisize();
    bool Joined() const { return bool(m_connection); }

    // Puts the bytes on the clipboard under the format (a MIME type), replacing its content.
    void PutInClipboard(const QString& ClipboardFormat, const QByteArray& Buffer);
    // The local file names of the clipboard's file list in order; empty when it holds none.
    QStringList GetFiles();
    // Puts the names (one a line, CR and/or LF) on the clipboard as a file list.
    void SetFiles(const QString& Files);

private:
    QMetaObject::Connection m_connection;
};

TClipboardManager& ClipboardManager();

} // namespace korvanta
