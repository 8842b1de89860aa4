#pragma once

#include "runtime/SpeicherManager.h"
#include "runtime/WindowMessages.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvanta {

class TXMLLib;

enum TProtocolType : int {
    ptUnknown = 0,
    ptSocket = 1,
    ptInfo = 2,
    ptInfoDetail = 3,
    ptWarning = 4,
    ptError = 5,
    ptException = 6,
    ptDebug = 7,
    ptEmptyParam = 8,
    ptFirewall = 9,
};

// Set of TProtocolType in 16 bits, bit n = type n.
using TProtocolTypes = quint16;

constexpr bool ProtocolTypeAdmitted(TProtocolTypes set, TProtocolType type) {
    return type >= 0 && type < 16 && (set & (1u << type)) != 0;
}

// Which reports are delivered to the program's sink, and which are traced. Changed at run time
// (the client's type picker), read on any thread.
inline std::atomic<TProtocolTypes> ProtocolTypes{0x0376};
inline std::atomic<TProtocolTypes> LoggerProtocolTypes{0x037E};

QString ProtocolTypToString(TProtocolType type);
QString ProtocolTypToHint(TProtocolType type);
// Caption back to its type, without regard to case; ptUnknown when nothing matches.
TProtocolType ProtocolStringToTyp(const QString& caption);

// Picture indices of the report types in the shared 16-pixel image list; the image-list loader
// fills them, -1 until then.
inline int ImageIndexRombusAqua = -1;
inline int ImageIndexRombusBlue = -1;
inline int ImageIndexRombusBrown = -1;
inline int ImageIndexRombusOrange = -1;
inline int ImageIndexRombusPetrol = -1;
inline int ImageIndexRombusRed = -1;
inline int ImageIndexRombusYellow = -1;
int GetImageIndexFromTyp(TProtocolType type);

// One delivered report. Whoever receives it owns it.
struct TProtocolClass {
    void* aOwner = nullptr;
    // Routing tag: 0 for a program's own reports; the viewer uses 1 for lines from the service.
    int ID = 0;
    TProtocolType ProtocolType = ptUnknown;
    double TimeStamp = 0;
    QString Text;
};

// Message 2024: carries one report to the main thread. The receiver takes the report with
// TakeReport(); a report nobody takes is freed with the event.
class TProtocolEvent : public QEvent {
public:
    explicit TProtocolEvent(std::unique_ptr<TProtocolClass> report)
        : QEvent(EventType(WM_PROTOCOL)), m_report(std::move(report)) {}
    std::unique_ptr<TProtocolClass> TakeReport() { return std::move(m_report); }
    const TProtocolClass* Report() const { return m_report.get(); }
    // More reports handed over together with this one follow it at once: a receiver may hold what
    // it writes for them until the last one.
    bool MoreFollow() const { return m_moreFollow; }
    void SetMoreFollow(bool more) { m_moreFollow = more; }

private:
    std::unique_ptr<TProtocolClass> m_report;
    bool m_moreFollow = false;
};

// A report the program keeps.
struct TProtocolItem : private TSpecialCountedObject {
    TProtocolType ProtocolType = ptUnknown;
    double TimeStamp = 0;
    QString Text;
    bool Deleted = false;
};

class TProtocolItems : private TSpecialCountedObject {
public:
    TProtocolItem& Add();
    TProtocolItem& AddItem(TProtocolType type, const QString& text);
    int Count() const { return int(m_items.size()); }
    const TProtocolItem& operator[](int i) const { return *m_items[i]; }
    void Clear() { m_items.clear(); }
    // One line per item: caption;date and time;text, CR LF; nothing for an empty name.
    bool SaveItemsToFile(const QString& Filename) const;
    // The stored reports have no stream form: both read and write nothing.
    bool LoadFromStream() { return true; }
    bool SaveToStream() const { return true; }
    bool LoadFromFile(const QString& FileName) const;
    bool SaveToFile(const QString& Filename) const;

private:
    std::vector<std::unique_ptr<TProtocolItem>> m_items;
};

// A message queued for the service's handler; for message 2024 the event carries the report.
struct TPostMessageItem : private TSpecialCountedObject {
    int WM_Message = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    std::unique_ptr<QEvent> Event;
};

struct TProtocolBatch;

// The one report channel. Any code on any thread reports through SendToMainThread; the report is
// traced when LoggerProtocolTypes admits it and delivered to the program's one sink when
// ProtocolTypes admits it (see SendToMainThread). Thread-safe.
class TProtocolManager {
public:
    using TOnSendProtocol =
        std::function<void(TProtocolManager& Sender, std::unique_ptr<TProtocolClass> report)>;
    using TOnServiceMessage = std::function<void(TProtocolManager& Sender)>;

    TProtocolManager();
    TProtocolManager(const TProtocolManager&) = delete;
    TProtocolManager& operator=(const TProtocolManager&) = delete;

    // Sinks, set once by the hosting program at its start; delivery goes to the first that is set,
    // in this order.
    void SetOnServiceMessage(TOnServiceMessage handler);
    void SetThreadWindowHandle(QObject* receiver);
    void SetOnSendProtocol(TOnSendProtocol handler);
    // The client's main window (the original's main form).
    void SetMainFormReceiver(QObject* receiver);

    // Folder of the database error files: the program folder + "/Protocol/DBError" by default;
    // the folder layout moves it into the data tree when the program folder is not writable.
    void SetDBErrorFolder(const QString& folder);
    QString DBErrorFolder() const;

    void SendToMainThread(TProtocolType ProtocolType, const QString& aMessage, bool WriteToLogger = false,
                          bool EgalObShutDown = false, int ProtocolClassID = 0, void* aOwner = nullptr,
                          bool DBError = false);

    // Stores the report unless updates are held, frees it in both cases, and returns a copy of the
    // stored item.
    std::optional<TProtocolItem> AddItem(std::unique_ptr<TProtocolClass> ProtocolClass);
    void BeginUpdate();
    void EndUpdate();
    bool Updated() const;

    // Runs f on the stored reports under the channel's lock.
    template <class F> auto WithProtocolItems(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_protocolItems);
    }
    // Takes the messages queued for the service's handler.
    std::vector<std::unique_ptr<TPostMessageItem>> TakePostMessageItems();

    void PostMessageToMainThread(int aMessage, qintptr wParam, qintptr lParam);
    void SendMessageToMainThread(int aMessage, qintptr wParam, qintptr lParam);
    // The same for a message whose payload travels in its own event class; the receiver owns it.
    void PostEventToMainThread(std::unique_ptr<QEvent> event);

    bool SaveProtocol(const QString& aFileName) const;

    // Debug dumps for developers, above all of the network messages. They write only while the
    // marker file exists (DebugMarkerFile: "Debug.txt" in the program folder), each to a new file
    // named after the local time to the millisecond and the description, below MyAppFolder +
    // "/Debug". Dumps may hold patient data and credentials: files are created readable by the
    // owner only (folders likewise), and a dump never replaces another (a second one in the same
    // millisecond gets "_1" before its extension). Failures are reported as ptException, never
    // raised.
    //
    // Writes Text's bytes to FileName, replacing the file; false (and reported) on failure.
    bool StringToFile(const AnsiString& Text, const QString& FileName);
    // Text to "Debug/Text/yyyy_mm_dd_hh_nn_ss_zzz-<FileDescription>.txt"; nothing for empty text.
    void SaveDebugFile(const AnsiString& Text, const QString& FileDescription);
    // The document as its own SaveToFile would write it (its current output settings) to
    // "Debug/Xml/yyyy_mm_dd_hh_nn_ss_zzz-<FileDescription>.xml"; nothing for null.
    void SaveXMLDebugFile(TXMLLib* XMLLib, const QString& FileDescription);
    void SetDebugMarkerFile(const QString& fileName);
    QString DebugMarkerFile() const;
    void LoadProtocol(const QString&) {}
    void NOOP() {}

private:
    std::unique_ptr<TProtocolClass> makeReport(TProtocolType type, const QString& text, int id,
                                               void* owner) const;
    void writeDBErrorFile(const QString& text);
    // The dump folder below MyAppFolder when the marker file exists; empty otherwise.
    QString debugFolder(const QString& subFolder) const;
    // Queues for the service handler or posts to the receiver; false when there is no target.
    bool routeEvent(std::unique_ptr<QEvent> event, int message, qintptr wParam, qintptr lParam);
    // Hands a report to the thread window: into the batch whose one posted event is still on its
    // way, else into a new batch and its event. False when the window takes single events only.
    // Called under m_mutex.
    bool addToBatch(QObject* threadWindow, std::unique_ptr<TProtocolClass>& report);

    mutable std::mutex m_mutex;
    TProtocolItems m_protocolItems;
    std::vector<std::unique_ptr<TPostMessageItem>> m_postMessageItems;
    TOnServiceMessage m_onServiceMessage;
    TOnSendProtocol m_onSendProtocol;
    QPointer<QObject> m_threadWindow;
    // Unpacks the batches on the thread window (its child); null when the window lives on another
    // thread than the one that set it.
    QPointer<QObject> m_threadWindowBatches;
    // The batch new reports join; reset when its delivery begins or another event is posted to the
    // window, so that nothing overtakes that event.
    std::shared_ptr<TProtocolBatch> m_openBatch;
    QPointer<QObject> m_mainForm;
    QString m_dbErrorFolder;
    QString m_debugMarkerFile;
    int m_updateCount = 0;
};

TProtocolManager& ProtocolManager();
// The libraries' plain report: ProtocolManager().SendToMainThread(type, text).
void Report(TProtocolType type, const QString& text);
// Replaces the report channel by a fresh one (tests).
void ResetProtocolManager();

} // namespace korvanta
