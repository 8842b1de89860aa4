/*
 * A single-shot timer delays a request to focus a tree: SetFocus stores the tree and starts the
 * wait, and OnTimer focuses it if it is still editing by then. A second request within the 100 ms
 * replaces the first tree and restarts the wait, so one tree at most gets the focus.
 */
#include "tree/SetFocusedAfterEditLink.h"

#include "tree/VirtualStringTree.h"

#include <QCoreApplication>

#include <memory>

namespace korvanta {

namespace {

std::unique_ptr<TSetFocusedAfterEditLink>& SetFocusedAfterEditLinkInstance() {
    static std::unique_ptr<TSetFocusedAfterEditLink> instance;
    return instance;
}

} // namespace

void TSetFocusedAfterEditLink::SetFocus(TVirtualStringTree* aTv) {
    auto& instance = SetFocusedAfterEditLinkInstance();
    if (!instance)
        instance = std::make_unique<TSetFocusedAfterEditLink>();
    // The application deletes its child timer; m_Timer then reads null and a later call makes a
    // new one.
    if (!instance->m_Timer) {
        instance->m_Timer = new QTimer(QCoreApplication::instance());
        instance->m_Timer->setSingleShot(true);
        instance->m_Timer->setInterval(100);
        QObject::connect(instance->m_Timer, &QTimer::timeout, [link = instance.get()] { link->OnTimer(); });
    }
    instance->Tv = aTv;
    instance->m_Timer->start();
}

void TSetFocusedAfterEditLink::SleepTimer() {
    if (QTimer* timer = Timer())
        timer->stop();
}

QTimer* TSetFocusedAfterEditLink::Timer() {
    auto& instance = SetFocusedAfterEditLinkInstance();
    return instance ? instance->m_Timer.data() : nullptr;
}

void TSetFocusedAfterEditLink::OnTimer() {
    m_Timer->stop();
    try {
        if (Tv && Tv->IsEditing())
            Tv->setFocus();
    } catch (...) {
        // A tree that cannot take the focus stays as it is.
    }
}

} // namespace korvanta
