#pragma once

#include <QPointer>

#include <memory>

class QObject;

namespace korvanta {

class TCustomForm;

// The running program as the class library saw it (Application()): its main form, whose MDI area
// holds the MDI children, and the message loop.
class TApplication {
public:
    // Not owned; null once the form is gone.
    TCustomForm* MainForm() const;
    void SetMainForm(TCustomForm* Value);

    // Lets the application handle its pending events; inside a paint event it does nothing (Qt
    // paints no widget while another one paints).
    void ProcessMessages();
    // Ends the event loop; Terminated tells the program's loops to stop.
    void Terminate();
    bool Terminated() const { return m_Terminated; }

    // How long a shown hint stays, in milliseconds; -1 (at start) leaves it to Qt (about 10 s).
    // Setting it makes every widget's tooltip stay that long, unless the widget set a time of its
    // own; the program's own hints (the trees') ask for it when they show.
    int HintHidePause() const { return m_HintHidePause; }
    void SetHintHidePause(int Value);

private:
    QPointer<TCustomForm> m_MainForm;
    bool m_Terminated = false;
    int m_HintHidePause = -1;
    std::unique_ptr<QObject> m_HintFilter;
};

TApplication& Application();

} // namespace korvanta
