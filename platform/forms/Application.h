#pragma once

#include <QPointer>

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

private:
    QPointer<TCustomForm> m_MainForm;
    bool m_Terminated = false;
};

TApplication& Application();

} // namespace korvanta
