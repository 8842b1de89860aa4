/*
 * Loads texts, HTML and files into the embedded browsers, prints their pages and draws plain text
 * out of HTML. Each loader that works puts the browser through Prepare first, then hands the
 * content over directly or navigates to a file; a text too large for the direct way takes the file
 * way. The text loaders and the printing turn exceptions into reports, while ConvertHtmlToAnsi and
 * the XML loaders let them reach the caller. Between calls the manager keeps just the hidden
 * conversion page.
 */
#include "WebbrowserManagerUtils.h"

#include "forms/ControlCore.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/WMisc.h"
#include "web/WebBrowser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <functional>

namespace korvanta {

namespace {

// Qt refuses content of 2 MB and more in setContent.
constexpr qsizetype WebbrowserContentLimit = 2 * 1024 * 1024 - 1024;
// One budget for a whole conversion, not for each step: a load that takes 7000 ms leaves 3000 ms
// for fetching the text.
constexpr int WebbrowserConvertTimeoutMs = 10000;

} // namespace

TWebbrowserManager::TWebbrowserManager() = default;

TWebbrowserManager::~TWebbrowserManager() = default;

TWebbrowserManager& WebbrowserManager() {
    static TWebbrowserManager manager;
    return manager;
}

void TWebbrowserManager::Prepare(TWebBrowser* Browser) {
    if (Browser)
        Browser->ShowLocalContentOnly();
}

QStringList TWebbrowserManager::RefusedRequests() const {
    return RefusedWebRequests();
}

void TWebbrowserManager::SetParent(TWebBrowser* Browser, ControlCore* Parent) {
    if (Browser)
        Browser->SetParent(Parent);
}

bool TWebbrowserManager::LoadBrowserFromString(TWebBrowser* Browser, const AnsiString& Text) {
    try {
        if (!Browser)
            throw Exception(QStringLiteral("Kein Browser"));
        Prepare(Browser);
        const QByteArray content = Text.toQString().toUtf8();
        // The limit counts UTF-8 bytes, not characters: 2096127 bytes still go to setContent,
        // 2096128 go through the file.
        if (content.size() >= WebbrowserContentLimit) {
            // The name is dropped here, so the caller does not learn which file was written. The
            // called method reports its own failures and returns false, so nothing is reported
            // twice.
            QString tempFileName;
            return LoadBrowserFromStringWithTempFile(Browser, Text, tempFileName, QStringLiteral("html"));
        }
        // An opaque origin: the text reaches no local file.
        Browser->setContent(content, QStringLiteral("text/html;charset=UTF-8"),
                            QUrl(QStringLiteral("about:blank")));
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ExceptionMessage(e));
        return false;
    }
}

bool TWebbrowserManager::LoadBrowserFromHTMLString(TWebBrowser* Browser, const AnsiString& HTML) {
    return LoadBrowserFromString(Browser, HTML);
}

void TWebbrowserManager::LoadBrowserFromXMLString(TWebBrowser*, const AnsiString&) {
    throw Exception(
        QStringLiteral("TWebbrowserManager.LoadBrowserFromXMLString ist noch nicht implementiert!"));
}

void TWebbrowserManager::LoadXMLString(TWebBrowser* Browser, const AnsiString& XML) {
    LoadBrowserFromXMLString(Browser, XML);
}

bool TWebbrowserManager::LoadBrowserFromStringWithTempFile(TWebBrowser* Browser, const AnsiString& Text,
                                                           QString& TempFileName, const QString& Extension) {
    try {
        // Set before a step can fail, so the caller has the name even after false. The file may
        // exist by then, since the browser is checked only after the writing.
        TempFileName =
            MyFileFolder + QLatin1Char('/') + CreateGUIDHex().toQString() + QLatin1Char('.') + Extension;
        Report(ptInfoDetail, QStringLiteral("Zwischenspeichern von ") + TempFileName);
        if (!CreateFolder(MyFileFolder, false))
            throw Exception(QStringLiteral("Der Ordner ") + MyFileFolder +
                            QStringLiteral(" kann nicht angelegt werden!"));
        // NewOnly refuses an existing file instead of overwriting it. The length check catches a
        // short write, and flush brings out an error, such as a full disk, that buffering would
        // still hide.
        QFile file(TempFileName);
        // The text may be a patient's letter: readable by the user alone from its first byte.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ||
            file.write(Text.bytes()) != Text.bytes().size() || !file.flush())
            throw Exception(TempFileName + QStringLiteral(": ") + file.errorString());
        file.close();
        if (!Browser)
            throw Exception(QStringLiteral("Kein Browser"));
        Prepare(Browser);
        Browser->Navigate(TempFileName);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ExceptionMessage(e));
        return false;
    }
}

bool TWebbrowserManager::LoadBrowserFromFile(TWebBrowser* Browser, const QString& FileName) {
    if (!Browser)
        return false;
    Prepare(Browser);
    Browser->Navigate(FileName);
    return true;
}

void TWebbrowserManager::Print(TWebBrowser* Browser) {
    print(Browser, true, QStringLiteral("TWebbrowserManager.Print... "));
}

void TWebbrowserManager::PrintEx(TWebBrowser* Browser, bool WithPrinterDialog) {
    print(Browser, WithPrinterDialog, QStringLiteral("TWebbrowserManager.PrintEx... "));
}

void TWebbrowserManager::print(TWebBrowser* Browser, bool WithPrinterDialog, const QString& ReportPrefix) {
    if (!Browser || Browser->url().isEmpty())
        return;
    try {
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            ShellManager().ShowMessage(QStringLiteral("Drucken zurzeit nicht möglich!"));
            return;
        }
        // The engine prints after the call returns: the printer lives until it is done.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // Cancelling returns before the handler is connected, so no handler stays behind for a job
        // that never starts.
        if (WithPrinterDialog) {
            QPrintDialog dialog(printer.get(), Browser);
            if (dialog.exec() != QDialog::Accepted) {
                ShellManager().ShowMessage(QStringLiteral("Abbruch durch User..."));
                return;
            }
        }
        // The handler must cut its own connection, but connect returns that only once the handler
        // is built. So the handler captures a shared, still empty connection, which the assignment
        // then fills.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(Browser, &QWebEngineView::printFinished, this, [printer, connection](bool Ok) {
            // Left connected, this handler would also answer later print jobs of the browser and
            // keep its printer alive.
            disconnect(*connection);
            if (!Ok)
                ShellManager().ShowMessage(QStringLiteral("Fehler!!!"));
        });
        Browser->print(printer.get());
    } catch (const std::exception& e) {
        Report(ptException, ReportPrefix + ExceptionMessage(e));
    }
}

void TWebbrowserManager::DisableScrollbars(TWebBrowser* Browser) {
    if (Browser)
        Browser->page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
}

// HTML and Text must be two different objects, because Text is emptied before HTML is read. After
// an exception Text is therefore empty, not stale.
void TWebbrowserManager::ConvertHtmlToAnsi(const AnsiString& HTML, AnsiString& Text) {
    Text = AnsiString();
    // The QPointer turns null when the page is destroyed, so a later call makes a new page instead
    // of using a dangling one.
    if (!FConvertWebBrowser)
        FConvertWebBrowser = NewLocalWebContentPage();
    QWebEnginePage* page = FConvertWebBrowser;
    const QDeadlineTimer deadline(WebbrowserConvertTimeoutMs);
    // Runs a nested event loop and tests Done every 5 ms. Other events of the program are handled
    // meanwhile, so its code can run before this call returns. The final Done() tells success from
    // an expired deadline.
    const auto waitFor = [&deadline](const std::function<bool()>& Done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (Done() || deadline.hasExpired())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        return Done();
    };
    bool loaded = false;
    bool loadOk = false;
    // The handler writes to locals by reference, so it must be cut before this method can leave.
    // That is why the disconnect stands ahead of the check that throws.
    const QMetaObject::Connection connection =
        connect(page, &QWebEnginePage::loadFinished, this, [&](bool Ok) {
            loaded = true;
            loadOk = Ok;
        });
    page->setContent(HTML.toQString().toUtf8(), QStringLiteral("text/html;charset=UTF-8"),
                     QUrl(QStringLiteral("about:blank")));
    const bool finished = waitFor([&] { return loaded; });
    disconnect(connection);
    if (!finished || !loadOk)
        throw Exception(QStringLiteral("TWebbrowserManager.ConvertHtmlToAnsi: HTML nicht geladen"));
    // The answer may arrive after the wait has given up and this method has thrown; the callback's
    // own share keeps its target alive. The optional tells "no answer yet" from an empty text,
    // which is a valid result.
    auto result = std::make_shared<std::optional<QString>>();
    page->toPlainText([result](const QString& Plain) { *result = Plain; });
    if (!waitFor([&] { return result->has_value(); }))
        throw Exception(QStringLiteral("TWebbrowserManager.ConvertHtmlToAnsi: kein Text"));
    Text = AnsiString::fromQString(**result);
}

} // namespace korvanta
