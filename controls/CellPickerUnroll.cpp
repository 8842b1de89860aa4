/*
 * Animates a window's height with a timer that the window owns; the timer's callback uses this
 * object, so it has to live as long as the timer can fire.
 */
#include "CellPickerUnroll.h"

#include "forms/CustomForm.h"

#include <QTimer>

namespace korvanta {

namespace {

constexpr int unrollStep = 6;
constexpr int unrollInterval = 5;

} // namespace

TCellPickerUnroll::TCellPickerUnroll(TForm& Window, std::function<void()> OnDone)
    : m_Window(Window), m_Timer(new QTimer(&Window)), m_OnDone(std::move(OnDone)) {
    m_Timer->setInterval(unrollInterval);
    QObject::connect(m_Timer, &QTimer::timeout, &Window, [this] { step(); });
}

void TCellPickerUnroll::Start(const QRect& Final, bool Upwards) {
    m_Final = Final;
    m_Upwards = Upwards;
    m_Window.SetBounds(Final.x(), Upwards ? Final.bottom() : Final.top(), Final.width(), 1);
    m_Timer->start();
}

void TCellPickerUnroll::Stop() {
    m_Timer->stop();
}

// Reads the height back from the window on each tick. For a final height of 100 it goes 1, 7, 13
// up to 97, and the 17th tick sets the exact bounds, since 97 + 6 >= 100.
void TCellPickerUnroll::step() {
    QRect bounds = m_Window.geometry();
    if (bounds.height() + unrollStep >= m_Final.height()) {
        // Stopped before m_OnDone, so the callback may call Start again.
        m_Timer->stop();
        m_Window.SetBoundsRect(m_Final);
        if (m_OnDone)
            m_OnDone();
        return;
    }
    if (m_Upwards)
        bounds.setTop(bounds.top() - unrollStep);
    else
        bounds.setHeight(bounds.height() + unrollStep);
    m_Window.SetBoundsRect(bounds);
}

} // namespace korvanta
