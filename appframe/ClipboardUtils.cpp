/*
 * Reads and writes the clipboard of the running GUI program through Qt and passes its change
 * signal on as a window event. All access goes through clipboard(), which throws without a GUI
 * application; the two text functions catch that and report it with a beep and a log entry, while
 * the manager's methods let it reach the caller. Initialisize starts the notices, and
 * UnInitialisize, which the destructor also runs, ends them.
 */
#include "ClipboardUtils.h"

#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/WindowMessages.h"
#include "text/BaseUtils.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace korvanta {

namespace {

constinit GlobalSlot<TClipboardManager> g_clipboardManager;

// The clipboard of the running GUI program; throws without one (a program without a display).
QClipboard& clipboard() {
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("no clipboard without a QGuiApplication");
    return *QGuiApplication::clipboard();
}

void traceFailure(const char* routine, const std::exception& e) {
    SignalBeep();
    Logger().WriteException(-1, QLatin1String(routine) + QStringLiteral("... ") +
                                    QString::fromLocal8Bit(e.what()));
}

} // namespace

TClipboardManager& ClipboardManager() {
    return g_clipboardManager.Get();
}

void GetClipboardText(QString& Text) {
    Text.clear();
    try {
        const QMimeData* data = clipboard().mimeData();
        if (data && data->hasText())
            Text = data->text();
    } catch (const std::exception& e) {
        traceFailure("GetClipboardText", e);
    }
}

void SetClipboardText(const QString& Text) {
    try {
        clipboard().setText(Text);
    } catch (const std::exception& e) {
        traceFailure("SetClipboardText", e);
    }
}

TClipboardManager::~TClipboardManager() {
    UnInitialisize();
}

void TClipboardManager::Initialisize(QObject* aApplicationHandle) {
    ApplicationHandle = aApplicationHandle;
    if (Joined())
        return;
    // The lambda holds this and has no receiver object whose end would cut the connection, so the
    // destructor has to disconnect it. The window is read at each change: a replacement takes
    // effect at once, and a destroyed window reads as null and gets nothing.
    m_connection = QObject::connect(&clipboard(), &QClipboard::dataChanged, [this] {
        if (ApplicationHandle)
            QCoreApplication::postEvent(ApplicationHandle, new TWindowMessageEvent(WM_DRAWCLIPBOARD, 0, 0));
    });
}

void TClipboardManager::UnInitialisize() {
    QObject::disconnect(m_connection);
    m_connection = {};
}

void TClipboardManager::PutInClipboard(const QString& ClipboardFormat, const QByteArray& Buffer) {
    // The clipboard first: without one it throws, and the data must not be left behind.
    QClipboard& board = clipboard();
    auto* data = new QMimeData;
    data->setData(ClipboardFormat, Buffer);
    // The clipboard takes ownership of data, so it is not deleted here.
    board.setMimeData(data);
}

QStringList TClipboardManager::GetFiles() {
    QStringList files;
    const QMimeData* data = clipboard().mimeData();
    if (!data || !data->hasUrls())
        return files;
    // URLs that are not local files, such as web addresses, are passed over.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void TClipboardManager::SetFiles(const QString& Files) {
    // An empty line would have ended the original's list early and lost the names after it;
    // it is left out instead.
    QList<QUrl> urls;
    for (const QString& name : Files.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts))
        urls << QUrl::fromLocalFile(name);
    QClipboard& board = clipboard();
    auto* data = new QMimeData;
    data->setUrls(urls);
    board.setMimeData(data);
}

} // namespace korvanta
