#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWebEnginePage>

namespace korvanta {

class ControlCore;
class TWebBrowser;

// What the client does with its embedded web browsers: loading a text, HTML or a file, printing
// the page, hiding the scroll bars, and turning HTML into plain text with a hidden page.
//
// Every browser it touches shows only local files and texts the program gives: it runs on the
// profile of local content (LocalWebContentProfile: no page scripts, a request filter that
// refuses everything but local files, data, blank pages and the engine's own schemes, its PDF
// viewer included), which notes each refusal in RefusedRequests(). One program-wide instance,
// WebbrowserManager(); main thread only.
class TWebbrowserManager : public QObject, private TCountedObject {
    Q_OBJECT

public:
    TWebbrowserManager();
    ~TWebbrowserManager() override;

    // Puts the browser on the profile of local content (once; its page then belongs to the browser).
    void Prepare(TWebBrowser* Browser);

    void SetParent(TWebBrowser* Browser, ControlCore* Parent);
    // The text as the browser's document; a text beyond what the engine takes at once goes
    // through a private file (LoadBrowserFromStringWithTempFile). False, reported, on failure.
    bool LoadBrowserFromString(TWebBrowser* Browser, const AnsiString& Text);
    bool LoadBrowserFromHTMLString(TWebBrowser* Browser, const AnsiString& HTML);
    // Not built: both raise Exception.
    [[noreturn]] void LoadBrowserFromXMLString(TWebBrowser* Browser, const AnsiString& XML);
    [[noreturn]] void LoadXMLString(TWebBrowser* Browser, const AnsiString& XML);
    // Writes the text owner-only to MyFileFolder/<new GUID>.<Extension> (returned in
    // TempFileName) and shows that file. The file stays. False, reported, on failure.
    bool LoadBrowserFromStringWithTempFile(TWebBrowser* Browser, const AnsiString& Text,
                                           QString& TempFileName, const QString& Extension);
    // Navigates to the file; true when there was a browser to navigate.
    bool LoadBrowserFromFile(TWebBrowser* Browser, const QString& FileName);
    // With the print dialog.
    void Print(TWebBrowser* Browser);
    void PrintEx(TWebBrowser* Browser, bool WithPrinterDialog);
    void DisableScrollbars(TWebBrowser* Browser);
    // The plain text the hidden page shows for the HTML, without what scripts would add. Waits at
    // most 10 s; raises Exception when the page does not load or give its text in that time.
    void ConvertHtmlToAnsi(const AnsiString& HTML, AnsiString& Text);

    // The addresses the request filter refused, oldest first.
    QStringList RefusedRequests() const;

    // Created on the first ConvertHtmlToAnsi; kept while the profile lives.
    QWebEnginePage* ConvertWebBrowser() const { return FConvertWebBrowser; }

private:
    void print(TWebBrowser* Browser, bool WithPrinterDialog, const QString& ReportPrefix);

    // Owned with the profile below the application object, so that it goes before the engine does.
    QPointer<QWebEnginePage> FConvertWebBrowser;
};

TWebbrowserManager& WebbrowserManager();

} // namespace korvanta
