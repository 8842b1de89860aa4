#include "net/CurlMulti.h"

#include "net/CurlSession.h"
#include "net/TransferSettings.h"
#include "runtime/Globals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <curl/curl.h>

#include <vector>

namespace korvanta {

namespace {

// curl_global_init and curl_global_cleanup as a global, so that the clean-up follows every
// session and the multi handle (made later, destroyed earlier).
class TCurlGlobal {
public:
    TCurlGlobal() : m_ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~TCurlGlobal() {
        if (m_ok)
            curl_global_cleanup();
    }
    TCurlGlobal(const TCurlGlobal&) = delete;
    TCurlGlobal& operator=(const TCurlGlobal&) = delete;

private:
    bool m_ok;
};

constinit GlobalSlot<TCurlGlobal> g_curlGlobal;
constinit GlobalSlot<TCurlMulti> g_curlMulti;

// How soon a transfer that waits on nothing is driven again (see TCurlMulti::kick).
constexpr int kKickDelayMs = 5;

} // namespace

void StartPlatformNetGlobals() {
    g_curlGlobal.Get();
    TransferSettings();
}

TCurlMulti& CurlMulti() {
    return g_curlMulti.Get();
}

bool CurlMultiExists() {
    return g_curlMulti.Exists();
}

TCurlMulti::TCurlMulti() {
    g_curlGlobal.Get();
    Q_ASSERT_X(!QCoreApplication::instance() ||
                   QThread::currentThread() == QCoreApplication::instance()->thread(),
               "CurlMulti", "transfers start and end on the main thread");
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &TCurlMulti::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &TCurlMulti::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
    m_kick.setSingleShot(true);
    m_kick.setInterval(kKickDelayMs);
    connect(&m_kick, &QTimer::timeout, this, &TCurlMulti::kick);
}

TCurlMulti::~TCurlMulti() {
    // Sessions remove their handles when they go, so none is left here.
    curl_multi_cleanup(m_multi);
}

bool TCurlMulti::Add(TCurlSession* session) {
    if (curl_multi_add_handle(m_multi, session->Easy()) != CURLM_OK)
        return false;
    m_socketsOfHandle[session->Easy()] = 0;
    ++m_running;
    return true;
}

void TCurlMulti::Remove(TCurlSession* session) {
    if (curl_multi_remove_handle(m_multi, session->Easy()) == CURLM_OK &&
        m_socketsOfHandle.erase(session->Easy()))
        --m_running;
}

int TCurlMulti::socketCallback(void* easy, int socket, int what, void* userp, void* /*socketp*/) {
    static_cast<TCurlMulti*>(userp)->watch(easy, socket, what);
    return 0;
}

int TCurlMulti::timerCallback(void* /*multi*/, long timeoutMs, void* userp) {
    auto* self = static_cast<TCurlMulti*>(userp);
    // libcurl must not be called back from here: a time-out of 0 runs on the next loop turn.
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void TCurlMulti::watch(void* easy, int socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_watches.find(socket);
        if (found == m_watches.end())
            return;
        // This may run inside the notifier's own signal: it goes at the next loop turn.
        for (QSocketNotifier* n : {found->second.Read, found->second.Write}) {
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        }
        const auto owner = m_socketsOfHandle.find(found->second.Easy);
        if (owner != m_socketsOfHandle.end())
            --owner->second;
        m_watches.erase(found);
        return;
    }
    const auto [found, added] = m_watches.try_emplace(socket);
    TWatch& w = found->second;
    if (added) {
        w.Easy = easy;
        ++m_socketsOfHandle[easy];
    }
    const auto notifier = [&](QSocketNotifier*& n, QSocketNotifier::Type type, bool wanted, int event) {
        if (wanted && !n) {
            n = new QSocketNotifier(socket, type, this);
            connect(n, &QSocketNotifier::activated, this,
                    [this, socket, event] { socketAction(socket, event); });
        } else if (n) {
            n->setEnabled(wanted);
        }
    };
    notifier(w.Read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    notifier(w.Write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
             CURL_CSELECT_OUT);
}

void TCurlMulti::socketAction(int socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectDone();
}

void TCurlMulti::kick() {
    // libcurl 7.88 can leave an FTP transfer with neither a socket nor a time to wait for: when the
    // answer to EPSV or PASV arrives together with the one before, it opens the data connection
    // only at its connect time-out. A transfer that waits on no socket is therefore driven again
    // soon, every handle, as libcurl's own loop would. (A transfer that resolves a name waits on no
    // socket either; for it this is a cheap look now and then.)
    int running = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The one call that drives every handle and tells libcurl's socket wishes afterwards.
    curl_multi_socket_all(m_multi, &running);
#pragma GCC diagnostic pop
    collectDone();
}

void TCurlMulti::collectDone() {
    // Collected first: finishing a session removes its handle, which drops its messages.
    std::vector<std::pair<TCurlSession*, CURLcode>> done;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        TCurlSession* session = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &session);
        if (session)
            done.emplace_back(session, message->data.result);
    }
    for (const auto& [session, result] : done)
        session->finished(result);
    for (const auto& [easy, sockets] : m_socketsOfHandle) {
        if (sockets <= 0 && !m_kick.isActive()) {
            m_kick.start();
            break;
        }
    }
}

} // namespace korvanta
