#pragma once

#include <QRect>

#include <functional>

class QTimer;

namespace korvanta {

class TForm;

// Unrolls a drop-down window from a cell's edge to its final bounds, 6 pixels every 5 ms: downwards
// from the top, upwards with the bottom staying on the cell's top. Main thread only.
class TCellPickerUnroll {
public:
    // OnDone runs once the window has its final bounds.
    explicit TCellPickerUnroll(TForm& Window, std::function<void()> OnDone = {});
    TCellPickerUnroll(const TCellPickerUnroll&) = delete;
    TCellPickerUnroll& operator=(const TCellPickerUnroll&) = delete;

    // Puts the window one pixel high at the edge Final grows from (a window system needs at least
    // one pixel) and starts growing.
    void Start(const QRect& Final, bool Upwards);
    void Stop();

private:
    void step();

    TForm& m_Window;
    QTimer* m_Timer;
    std::function<void()> m_OnDone;
    QRect m_Final;
    bool m_Upwards = false;
};

} // namespace korvanta
