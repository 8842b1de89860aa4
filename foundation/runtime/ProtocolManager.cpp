/*
 * Carries reports and window messages from the thread that makes them to a single receiver. The
 * service handler comes first, then the thread window, then (for reports only) the send handler,
 * then the main form; an admitted report that finds none of them is kept in the item list. One
 * mutex guards the receivers, the service queue, the open batch and the item list, and handlers
 * are called after it is released so that they can call back in. The log, the database error files
 * and the debug dumps are side outputs, and a failed debug dump is itself reported through the
 * same channel.
 */
#include "runtime/ProtocolManager.h"

#include "os/SafeFileWrite.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "text/AnsiCodePage.h"
#include "text/DateUtils.h"
#include "xml/XMLLib.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvanta {

namespace {

constinit GlobalSlot<TProtocolManager> g_protocolManager;

struct TypeTexts {
    const char* caption;
    const char* hint;
};

// Indexed by the numeric value of TProtocolType, so the rows must stay in the order of the enum.
// The captions are also the keys of ProtocolStringToTyp and the first column of saved protocols:
// changing one stops older text from being recognised.
constexpr TypeTexts kTypeTexts[] = {
    {"nicht belegt", "Typ wurde nicht belegt"},
    {"Verbindungen", "Verbindungsereignisse"},
    {"Information", "Allgemeine Information"},
    {"Detail-Information", "Detail-Information"},
    {"Warnung", "Allgemeine Warnung"},
    {"Fehler", "Programm meldet einen Fehler"},
    {"Ausnahmefehler", "Programm erzeugt einen Ausnahmefehler"},
    {"Debug-Informationen", "Debug-Informationen"},
    {"Fehlender Parameter", "Schnittstelle erwatet einen Parameter"},
    {"Firewall", "Warnungen der internen Firewall"},
};
constexpr int kTypeCount = int(std::size(kTypeTexts));

// Guards each table lookup against numbers outside the rows, which a cast to the enum can produce.
bool isKnownType(TProtocolType type) {
    return type >= 0 && type < kTypeCount;
}

// One row per item, such as "Fehler;<time>;text", each closed by CR LF, the last one included. No
// items give an empty text.
QString lines(const TProtocolItems& items) {
    QString text;
    for (int i = 0; i < items.Count(); ++i) {
        const TProtocolItem& item = items[i];
        text += ProtocolTypToString(item.ProtocolType) + QLatin1Char(';') + DateTimeToStr(item.TimeStamp) +
                QLatin1Char(';') + item.Text + QStringLiteral("\r\n");
    }
    return text;
}

// Sends an event synchronously to a receiver that may live on another thread.
void sendAcrossThreads(QObject* receiver, QEvent& event) {
    // A blocking queued call to the own thread would wait for itself forever, so here the event is
    // sent directly.
    if (receiver->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(receiver, &event);
        return;
    }
    // Capturing the event by reference is sound because this thread waits until the call has
    // finished. The receiver's thread must be running its event loop, or the wait does not end.
    QMetaObject::invokeMethod(
        receiver, [receiver, &event] { QCoreApplication::sendEvent(receiver, &event); },
        Qt::BlockingQueuedConnection);
}

// Writes bytes to a file of its own in folder: stem + suffix, or stem + "_1" + suffix and so on
// when that name is taken, so that no file ever replaces another. Readable by the owner only.
// False, with the reason in *error, when no file could be written.
bool writeNewFile(const QString& folder, const QString& stem, const QString& suffix, const QByteArray& bytes,
                  QString* error) {
    // For stem "a" and suffix ".txt" the names tried are a.txt, a_1.txt, a_2.txt and so on up to
    // a_999.txt.
    for (int sequence = 0; sequence < 1000; ++sequence) {
        const QString name = folder + QLatin1Char('/') + stem +
                             (sequence ? QLatin1Char('_') + QString::number(sequence) : QString()) + suffix;
        const QByteArray path = QFile::encodeName(name);
        // O_EXCL makes the test for a free name and the creation one step, so two threads or
        // processes cannot both get the same name.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name leads to the next number. Other errors, such as a missing folder,
            // would hit the following names as well and end the search.
            if (errno == EEXIST)
                continue;
            *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        // write may accept fewer bytes than offered: of 10 bytes with 4 written, the next round
        // starts at offset 4 with 6 left.
        while (left > 0) {
            const ssize_t written = ::write(fd, data, size_t(left));
            // EINTR means a signal came before anything was written, so the same bytes are offered
            // again. For other errors the reason is taken from errno before close and unlink can
            // change it, and the partial file is removed.
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(strerror(errno)));
                ::close(fd);
                ::unlink(path.constData());
                return false;
            }
            data += written;
            left -= written;
        }
        ::close(fd);
        return true;
    }
    *error = QStringLiteral("%1: too many files of that name").arg(folder + QLatin1Char('/') + stem + suffix);
    return false;
}

} // namespace

// Reports on their way to the thread window under one posted event.
struct TProtocolBatch {
    // Guards the two fields below. It may be taken while the manager's mutex is held, and the
    // delivery lets go of it before it calls the window, so the two locks are never taken in the
    // opposite order.
    std::mutex Mutex;
    // Goes from false to true once and never back. From then on nothing may be added, since the
    // delivery has already taken the reports out.
    bool Delivering = false;
    std::vector<std::unique_ptr<TProtocolClass>> Reports;
};

namespace {

// The number is assigned at run time, so it can be compared but not used as a case label.
const QEvent::Type kProtocolBatchEvent = QEvent::Type(QEvent::registerEventType());

class TProtocolBatchEvent : public QEvent {
public:
    explicit TProtocolBatchEvent(std::shared_ptr<TProtocolBatch> batch)
        : QEvent(kProtocolBatchEvent), Batch(std::move(batch)) {}
    // Shared with the manager, which goes on filling the batch while the event waits in the queue.
    // The event keeps the batch alive even after the manager has dropped it.
    std::shared_ptr<TProtocolBatch> Batch;
};

// Sits on the thread window and hands it each report of a batch as its own message 2024, in the
// order they came: one posted event per batch instead of one per report (a wake-up of the loop,
// a lock and an allocation each, at a thousand reports a second).
class TProtocolBatchDelivery : public QObject {
public:
    // The window is the parent as well, so the filter is destroyed together with it.
    explicit TProtocolBatchDelivery(QObject* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // False lets the window handle its other events as usual.
        if (event->type() != kProtocolBatchEvent)
            return false;
        const std::shared_ptr<TProtocolBatch>& batch = static_cast<TProtocolBatchEvent*>(event)->Batch;
        std::vector<std::unique_ptr<TProtocolClass>> reports;
        {
            // Reports from now on go into a batch of their own, after this one.
            std::lock_guard lock(batch->Mutex);
            batch->Delivering = true;
            // Swapped out so that the lock is free during delivery. A window that reports
            // something while handling a message comes back to addToBatch on this thread, which
            // would otherwise block on the same mutex.
            reports.swap(batch->Reports);
        }
        for (std::size_t i = 0; i < reports.size(); ++i) {
            TProtocolEvent single(std::move(reports[i]));
            // Of three reports the first two say that more follow and the last does not, so the
            // window can put off costly work until the end of the batch.
            single.SetMoreFollow(i + 1 < reports.size());
            QCoreApplication::sendEvent(watched, &single);
        }
        // The batch event ends here; the window itself sees only the single reports.
        return true;
    }
};

// Exact to the millisecond. Dumps with the same stamp and description are kept apart by the
// sequence number of writeNewFile.
QString debugStamp() {
    return Clock().Now().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz"));
}

} // namespace

TProtocolManager& ProtocolManager() {
    return g_protocolManager.Get();
}

void ResetProtocolManager() {
    g_protocolManager.Reset();
}

void Report(TProtocolType type, const QString& text) {
    ProtocolManager().SendToMainThread(type, text);
}

QString ProtocolTypToString(TProtocolType type) {
    return isKnownType(type) ? QString::fromUtf8(kTypeTexts[type].caption)
                             : QStringLiteral("unknown ProtocolType!");
}

QString ProtocolTypToHint(TProtocolType type) {
    return isKnownType(type) ? QString::fromUtf8(kTypeTexts[type].hint)
                             : QStringLiteral("unknown ProtocolType!");
}

// Compares with the captions, not the hints, and ignores case: "warnung" gives the type of
// "Warnung". Text that matches no caption gives ptUnknown.
TProtocolType ProtocolStringToTyp(const QString& caption) {
    for (int i = 0; i < kTypeCount; ++i) {
        if (caption.compare(QString::fromUtf8(kTypeTexts[i].caption), Qt::CaseInsensitive) == 0)
            return TProtocolType(i);
    }
    return ptUnknown;
}

int GetImageIndexFromTyp(TProtocolType type) {
    switch (type) {
    case ptSocket:
        return ImageIndexRombusAqua;
    case ptInfo:
        return ImageIndexRombusYellow;
    case ptInfoDetail:
        return ImageIndexRombusPetrol;
    case ptWarning:
        return ImageIndexRombusBrown;
    case ptError:
    case ptException:
    case ptFirewall:
        return ImageIndexRombusRed;
    case ptDebug:
    case ptEmptyParam:
        return ImageIndexRombusOrange;
    default:
        // Also reached by numbers outside the enum, so a caller gets a usable image for whatever
        // value it passes.
        return ImageIndexRombusBlue;
    }
}

// The items are held by pointer, so the returned reference stays valid when later additions make
// the list grow.
TProtocolItem& TProtocolItems::Add() {
    m_items.push_back(std::make_unique<TProtocolItem>());
    return *m_items.back();
}

TProtocolItem& TProtocolItems::AddItem(TProtocolType type, const QString& text) {
    TProtocolItem& item = Add();
    item.ProtocolType = type;
    item.TimeStamp = NowAsDateTime();
    item.Text = text;
    return item;
}

// An empty name is refused before anything is written. The text goes out in code page 1252, so
// characters outside it do not survive saving.
bool TProtocolItems::SaveItemsToFile(const QString& Filename) const {
    if (Filename.isEmpty())
        return false;
    return WriteFileAtomic(Filename, UnicodeToWindows1252(lines(*this)), true);
}

bool TProtocolItems::LoadFromFile(const QString& FileName) const {
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly);
}

bool TProtocolItems::SaveToFile(const QString& Filename) const {
    return WriteFileAtomic(Filename, QByteArray(), true);
}

// Both defaults lie in the program folder; the setters replace them at run time.
TProtocolManager::TProtocolManager()
    : m_dbErrorFolder(GetProgramFolder() + QStringLiteral("/Protocol/DBError")),
      m_debugMarkerFile(GetProgramFolder() + QStringLiteral("/Debug.txt")) {}

// A report that has already copied the old handler may still call it after this returns, so
// whatever the old handler uses must live a little longer.
void TProtocolManager::SetOnServiceMessage(TOnServiceMessage handler) {
    std::lock_guard lock(m_mutex);
    m_onServiceMessage = std::move(handler);
}

void TProtocolManager::SetThreadWindowHandle(QObject* receiver) {
    // An event filter must live on its object's thread: elsewhere the window gets single events.
    QObject* batches = nullptr;
    if (receiver && receiver->thread() == QThread::currentThread()) {
        // Handing over the same window again reuses its filter instead of stacking a second one.
        // Only direct children count, so the filter of a window nested inside it is not taken by
        // mistake.
        batches = receiver->findChild<TProtocolBatchDelivery*>(QString(), Qt::FindDirectChildrenOnly);
        if (!batches)
            batches = new TProtocolBatchDelivery(receiver);
    }
    std::lock_guard lock(m_mutex);
    m_threadWindow = receiver;
    m_threadWindowBatches = batches;
    // Reports made from now on must not join a batch that was posted to the previous window. That
    // batch is still delivered, because its event shares ownership of it.
    m_openBatch.reset();
}

// Call with m_mutex held. The report is moved out only when the result is true; on false the
// caller still owns it and posts it as an event of its own.
bool TProtocolManager::addToBatch(QObject* threadWindow, std::unique_ptr<TProtocolClass>& report) {
    // The caller read the window before it took the lock again, so the window may have been
    // replaced meanwhile; the filter then belongs to another window.
    if (!m_threadWindowBatches || threadWindow != m_threadWindow.data())
        return false;
    if (m_openBatch) {
        std::lock_guard lock(m_openBatch->Mutex);
        // While the posted event waits, further reports just join it: 50 reports made before the
        // window's loop gets to run cost one event. Once delivery has begun, the next report opens
        // a new batch.
        if (!m_openBatch->Delivering) {
            m_openBatch->Reports.push_back(std::move(report));
            return true;
        }
    }
    m_openBatch = std::make_shared<TProtocolBatch>();
    m_openBatch->Reports.push_back(std::move(report));
    // Posted under the channel's lock: batches and other events reach the window in the order
    // they were made.
    QCoreApplication::postEvent(threadWindow, new TProtocolBatchEvent(m_openBatch));
    return true;
}

void TProtocolManager::SetOnSendProtocol(TOnSendProtocol handler) {
    std::lock_guard lock(m_mutex);
    m_onSendProtocol = std::move(handler);
}

void TProtocolManager::SetMainFormReceiver(QObject* receiver) {
    std::lock_guard lock(m_mutex);
    m_mainForm = receiver;
}

void TProtocolManager::SetDBErrorFolder(const QString& folder) {
    std::lock_guard lock(m_mutex);
    m_dbErrorFolder = folder;
}

QString TProtocolManager::DBErrorFolder() const {
    std::lock_guard lock(m_mutex);
    return m_dbErrorFolder;
}

// The time is taken here, when the report is made, so reports that wait in a batch or queue keep
// their own times.
std::unique_ptr<TProtocolClass> TProtocolManager::makeReport(TProtocolType type, const QString& text, int id,
                                                             void* owner) const {
    auto report = std::make_unique<TProtocolClass>();
    report->aOwner = owner;
    report->ID = id;
    report->ProtocolType = type;
    report->TimeStamp = NowAsDateTime();
    report->Text = text;
    return report;
}

void TProtocolManager::SendToMainThread(TProtocolType ProtocolType, const QString& aMessage,
                                        bool /*WriteToLogger*/, bool EgalObShutDown, int ProtocolClassID,
                                        void* aOwner, bool DBError) {
    // During shutdown the report is dropped completely, with no log line and no database error
    // file, unless the caller insists.
    if (!EgalObShutDown && ApplicationManager().WantShutDown())
        return;

    // The log and the display have separate filters, so a type can be logged without being shown
    // and the other way round. Relaxed loads are enough, as no other data depends on these values.
    const TProtocolTypes loggerTypes = LoggerProtocolTypes.load(std::memory_order_relaxed);
    if (ProtocolType == ptException && ProtocolTypeAdmitted(loggerTypes, ptException))
        Logger().WriteException(-1, aMessage);
    else if (ProtocolTypeAdmitted(loggerTypes, ProtocolType))
        Logger().WriteWithLevel(aMessage);

    const bool deliver = ProtocolTypeAdmitted(ProtocolTypes.load(std::memory_order_relaxed), ProtocolType);

    TOnServiceMessage service;
    TOnSendProtocol send;
    QObject* threadWindow = nullptr;
    QObject* mainForm = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Leaves early only if nobody wants the report: its type is not shown, no service handler
        // is set and no error file is due.
        if (!deliver && !m_onServiceMessage && !DBError)
            return;
        // Handler and receivers are copied under the lock and used after it, so a handler may call
        // methods such as TakePostMessageItems that lock again.
        service = m_onServiceMessage;
        send = m_onSendProtocol;
        threadWindow = m_threadWindow.data();
        mainForm = m_mainForm.data();
    }

    if (service) {
        // The service's handler gets every report, whatever its type.
        auto item = std::make_unique<TPostMessageItem>();
        item->WM_Message = WM_PROTOCOL;
        item->Event =
            std::make_unique<TProtocolEvent>(makeReport(ProtocolType, aMessage, ProtocolClassID, aOwner));
        {
            // Queued before the handler is called: the handler receives only the manager and
            // fetches the report with TakePostMessageItems.
            std::lock_guard lock(m_mutex);
            m_postMessageItems.push_back(std::move(item));
        }
        service(*this);
    } else if (threadWindow) {
        if (deliver) {
            std::unique_ptr<TProtocolClass> report = makeReport(ProtocolType, aMessage, ProtocolClassID, aOwner);
            // The lock is held across both ways of posting, so a single event cannot overtake a
            // batch that another thread is just opening.
            std::lock_guard lock(m_mutex);
            if (!addToBatch(threadWindow, report))
                QCoreApplication::postEvent(threadWindow, new TProtocolEvent(std::move(report)));
        }
    } else if (send) {
        if (deliver)
            send(*this, makeReport(ProtocolType, aMessage, ProtocolClassID, aOwner));
    } else if (mainForm) {
        if (deliver)
            QCoreApplication::postEvent(
                mainForm, new TProtocolEvent(makeReport(ProtocolType, aMessage, ProtocolClassID, aOwner)));
    } else if (deliver) {
        // Before the main window exists: kept until the window shows its first report.
        AddItem(makeReport(ProtocolType, aMessage, ProtocolClassID, aOwner));
    }

    // Independent of type filter and receiver: a database error gets its file even if its type is
    // not shown anywhere.
    if (DBError)
        writeDBErrorFile(aMessage);
}

void TProtocolManager::writeDBErrorFile(const QString& text) {
    // Works on a copy of the path, so the lock is not held during the disk access and other
    // threads can go on reporting.
    const QString folder = DBErrorFolder();
    if (!CreateFolder(folder, true))
        return;
    const QString stamp = Clock().Now().toString(QStringLiteral("yyyy_MM_dd-hh_mm_ss_zzz"));
    // Two errors in one millisecond get two files: a sequence number keeps the second from
    // replacing the first.
    QString error;
    writeNewFile(folder, stamp, QStringLiteral(".txt"), UnicodeToWindows1252(text), &error);
}

// Between BeginUpdate and EndUpdate a report is discarded, not put off, and the result is empty as
// it is for null. Otherwise the caller gets a copy of the stored item, which it can read without
// the lock.
std::optional<TProtocolItem> TProtocolManager::AddItem(std::unique_ptr<TProtocolClass> ProtocolClass) {
    if (!ProtocolClass)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_updateCount > 0)
        return std::nullopt;
    TProtocolItem& item = m_protocolItems.Add();
    item.ProtocolType = ProtocolClass->ProtocolType;
    item.TimeStamp = ProtocolClass->TimeStamp;
    item.Text = ProtocolClass->Text;
    return item;
}

// Calls nest: after two BeginUpdate calls, the list takes reports again only after the second
// EndUpdate.
void TProtocolManager::BeginUpdate() {
    std::lock_guard lock(m_mutex);
    ++m_updateCount;
}

void TProtocolManager::EndUpdate() {
    std::lock_guard lock(m_mutex);
    // A surplus EndUpdate has no effect. A count of -1 would make the next BeginUpdate reach only
    // 0 and so block nothing.
    if (m_updateCount > 0)
        --m_updateCount;
}

bool TProtocolManager::Updated() const {
    std::lock_guard lock(m_mutex);
    return m_updateCount > 0;
}

// Takes the whole queue in one locked step, so no item is handed out twice. If two reports are
// queued before the first handler call gets here, that call receives both and the second finds an
// empty list, which handlers must accept.
std::vector<std::unique_ptr<TPostMessageItem>> TProtocolManager::TakePostMessageItems() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_postMessageItems, {});
}

// Queues the event for the service or posts it to a window, and returns at once in the window
// case. With no receiver the result is false and the event is destroyed with its pointer.
bool TProtocolManager::routeEvent(std::unique_ptr<QEvent> event, int message, qintptr wParam,
                                  qintptr lParam) {
    TOnServiceMessage service;
    QObject* target = nullptr;
    {
        std::lock_guard lock(m_mutex);
        service = m_onServiceMessage;
        // The thread window has precedence; the main form is used only while there is none.
        target = m_threadWindow ? m_threadWindow.data() : m_mainForm.data();
        if (service) {
            auto item = std::make_unique<TPostMessageItem>();
            item->WM_Message = message;
            item->WParam = wParam;
            item->LParam = lParam;
            item->Event = std::move(event);
            m_postMessageItems.push_back(std::move(item));
        } else if (target) {
            // Reports made after this event follow it.
            if (target == m_threadWindow.data())
                m_openBatch.reset();
            // postEvent takes ownership, hence the release. Posting under the lock keeps the order
            // with reports from other threads.
            QCoreApplication::postEvent(target, event.release());
            return true;
        }
    }
    if (service) {
        service(*this);
        return true;
    }
    return false;
}

void TProtocolManager::PostMessageToMainThread(int aMessage, qintptr wParam, qintptr lParam) {
    routeEvent(std::make_unique<TWindowMessageEvent>(aMessage, wParam, lParam), aMessage, wParam, lParam);
}

void TProtocolManager::PostEventToMainThread(std::unique_ptr<QEvent> event) {
    // Read before the move, since the pointer is null afterwards.
    const int message = int(event->type());
    routeEvent(std::move(event), message, 0, 0);
}

// The waiting counterpart of PostMessageToMainThread: with a window as receiver it returns only
// after the message was handled. For the service it is queued as plain numbers without an event,
// and the handler is called on this thread.
void TProtocolManager::SendMessageToMainThread(int aMessage, qintptr wParam, qintptr lParam) {
    QObject* target = nullptr;
    bool queued = false;
    TOnServiceMessage service;
    {
        std::lock_guard lock(m_mutex);
        service = m_onServiceMessage;
        target = m_threadWindow ? m_threadWindow.data() : m_mainForm.data();
        if (service) {
            auto item = std::make_unique<TPostMessageItem>();
            item->WM_Message = aMessage;
            item->WParam = wParam;
            item->LParam = lParam;
            m_postMessageItems.push_back(std::move(item));
            queued = true;
        }
    }
    if (queued) {
        service(*this);
        return;
    }
    if (!target)
        return;
    // Can live on the stack, because sending neither takes ownership nor returns before the
    // receiver is done.
    TWindowMessageEvent event(aMessage, wParam, lParam);
    sendAcrossThreads(target, event);
}

// The lock is held until the file is written, so the list cannot change halfway; threads that
// report meanwhile wait for the disk.
bool TProtocolManager::SaveProtocol(const QString& aFileName) const {
    std::lock_guard lock(m_mutex);
    return m_protocolItems.SaveItemsToFile(aFileName);
}

void TProtocolManager::SetDebugMarkerFile(const QString& fileName) {
    std::lock_guard lock(m_mutex);
    m_debugMarkerFile = fileName;
}

QString TProtocolManager::DebugMarkerFile() const {
    std::lock_guard lock(m_mutex);
    return m_debugMarkerFile;
}

// An empty result means that debugging is off, and callers then write nothing. The marker file is
// looked up on each call, so dumps can be switched on and off while the program runs.
QString TProtocolManager::debugFolder(const QString& subFolder) const {
    if (!QFileInfo::exists(DebugMarkerFile()))
        return QString();
    const QString folder = MyAppFolder + QStringLiteral("/Debug/") + subFolder;
    // A folder that cannot be made lets the write fail, which is reported there.
    CreateFolder(folder, true);
    return folder;
}

// A failure is both returned and reported as an exception with its reason, so callers need not
// report it again.
bool TProtocolManager::StringToFile(const AnsiString& Text, const QString& FileName) {
    QString error;
    if (WriteFileAtomic(FileName, Text.bytes(), true, &error))
        return true;
    SendToMainThread(ptException, QStringLiteral("TProtocolManager.StringToFile... ") + error);
    return false;
}

void TProtocolManager::SaveDebugFile(const AnsiString& Text, const QString& FileDescription) {
    if (Text.isEmpty())
        return;
    const QString folder = debugFolder(QStringLiteral("Text"));
    if (folder.isEmpty())
        return;
    QString error;
    // The folder can be missing here if it could not be made; opening the file then fails and that
    // reason is what gets reported.
    if (!writeNewFile(folder, debugStamp() + QLatin1Char('-') + FileDescription, QStringLiteral(".txt"),
                      Text.bytes(), &error))
        SendToMainThread(ptException, QStringLiteral("TProtocolManager.SaveDebugFile... ") + error);
}

void TProtocolManager::SaveXMLDebugFile(TXMLLib* XMLLib, const QString& FileDescription) {
    if (!XMLLib)
        return;
    const QString folder = debugFolder(QStringLiteral("Xml"));
    if (folder.isEmpty())
        return;
    QString error;
    try {
        // Converted before a file is created, so an exception from the conversion leaves no empty
        // dump behind.
        const QByteArray bytes = XMLLib->ToString();
        if (writeNewFile(folder, debugStamp() + QLatin1Char('-') + FileDescription, QStringLiteral(".xml"),
                         bytes, &error))
            return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Reached by a failed write and by a caught exception alike; the successful path has returned
    // already.
    SendToMainThread(ptException, QStringLiteral("TProtocolManager.SaveXMLDebugFile... ") + error);
}

} // namespace korvanta
