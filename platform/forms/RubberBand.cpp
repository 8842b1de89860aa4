/*
 * Turns screen rectangles into container coordinates and drives one child QRubberBand with them:
 * Begin shows it, Track moves it until End hides it, and a later Begin shows the same band again.
 */
#include "forms/RubberBand.h"

#include <QRubberBand>
#include <QWidget>

namespace korvanta {

TRubberBand::TRubberBand(QWidget& Container)
    : m_Container(&Container), m_Band(new QRubberBand(QRubberBand::Rectangle, &Container)) {}

TRubberBand::~TRubberBand() {
    delete m_Band.data();
}

void TRubberBand::Place(const QRect& ScreenRect) {
    const QRect rect = ScreenRect.normalized();
    m_Band->setGeometry(QRect(m_Container->mapFromGlobal(rect.topLeft()), rect.size()));
}

void TRubberBand::Begin(const QRect& ScreenRect) {
    if (!m_Container || !m_Band)
        return;
    Place(ScreenRect);
    m_Band->raise();
    m_Band->show();
}

void TRubberBand::Track(const QRect& ScreenRect) {
    if (Active())
        Place(ScreenRect);
}

void TRubberBand::End() {
    if (m_Band)
        m_Band->hide();
}

bool TRubberBand::Active() const {
    // isHidden, unlike isVisible, ignores hidden parents, so a band begun in a container not yet
    // on screen counts as active.
    return m_Container && m_Band && !m_Band->isHidden();
}

QRect TRubberBand::Geometry() const {
    return Active() ? m_Band->geometry() : QRect();
}

} // namespace korvanta
