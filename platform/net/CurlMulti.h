#pragma once

#include <QObject>
#include <QTimer>

#include <unordered_map>

class QSocketNotifier;

namespace korvanta {

class TCurlSession;

// The one libcurl multi handle of the program, driven by the main thread's event loop: libcurl
// names the sockets it waits on (each gets a QSocketNotifier) and the time of its next check (a
// single-shot QTimer); every transfer of every TCurlSession runs in it, interleaved, without a
// thread of its own. Completed transfers go back to their sessions, which tell their owners one
// event-loop turn later, so no owner's code runs inside libcurl.
class TCurlMulti : public QObject {
    Q_OBJECT
public:
    TCurlMulti();
    ~TCurlMulti() override;
    TCurlMulti(const TCurlMulti&) = delete;
    TCurlMulti& operator=(const TCurlMulti&) = delete;

    // For TCurlSession: runs and stops the transfer of a session's easy handle.
    bool Add(TCurlSession* session);
    void Remove(TCurlSession* session);
    // Transfers running now.
    int Running() const { return m_running; }

private:
    static int socketCallback(void* easy, int socket, int what, void* userp, void* socketp);
    static int timerCallback(void* multi, long timeoutMs, void* userp);
    void watch(void* easy, int socket, int what);
    void socketAction(int socket, int events);
    void kick();
    // Hands finished transfers to their sessions; schedules a kick for a transfer that waits on
    // no socket.
    void collectDone();

    struct TWatch {
        void* Easy = nullptr;
        QSocketNotifier* Read = nullptr;
        QSocketNotifier* Write = nullptr;
    };
    void* m_multi = nullptr;
    QTimer m_timer;
    QTimer m_kick;
    std::unordered_map<int, TWatch> m_watches;
    // The sockets libcurl waits on per running transfer (easy handle).
    std::unordered_map<void*, int> m_socketsOfHandle;
    int m_running = 0;
};

// The program's multi handle, made on first use on the main thread.
TCurlMulti& CurlMulti();
bool CurlMultiExists();

// libcurl's global set-up, once per program before any other libcurl call; its clean-up comes
// with ShutdownGlobals(). Safe to call more than once.
void StartPlatformNetGlobals();

} // namespace korvanta
