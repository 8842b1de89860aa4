#pragma once

#include <QPointer>
#include <QTimer>

namespace korvanta {

class TVirtualStringTree;

// Gives the focus back to a tree that is still editing, 100 ms after SetFocus (a picker that
// closes takes the focus with it). One instance for the program, made on the first SetFocus; the
// tree is held weakly, so a tree that goes before the timer fires is simply not focused.
class TSetFocusedAfterEditLink {
public:
    // Remembers the tree and (re)starts the timer.
    static void SetFocus(TVirtualStringTree* aTv);
    // Stops a pending focus change; windows call it when they close.
    static void SleepTimer();

    // The timer, owned by the application; nullptr before the first SetFocus and after the
    // application went.
    static QTimer* Timer();
    QPointer<TVirtualStringTree> Tv;

private:
    void OnTimer();
    QPointer<QTimer> m_Timer;
};

} // namespace korvanta
