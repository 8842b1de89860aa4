/*
 * Holds an ordered list of panels and paints them as a row. Changes to a panel go up through
 * TStatusPanels::changed to the bar, which only asks for a repaint; positions are not stored but
 * worked out by PanelRect from the widths at each paint. SimplePanel replaces the row by one text.
 * Owner-drawn panels go to OnDrawPanel instead of drawText, with the bar's canvas borrowing the
 * painter of the running paintEvent.
 */
#include "widgets/StatusBar.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "widgets/Panel.h"

#include <QPainter>

#include <algorithm>

namespace korvanta {

TStatusPanel::TStatusPanel(TStatusPanels& Panels) : QObject(&Panels), m_Panels(Panels) {}

void TStatusPanel::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
    m_Bevel = Value;
    changed();
}

int TStatusPanel::Index() const {
    const auto& items = m_Panels.m_Items;
    // A panel not in the list would give Count, as find then returns end().
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TStatusPanel::SetIndex(int Value) {
    auto& items = m_Panels.m_Items;
    Value = std::clamp(Value, 0, int(items.size()) - 1);
    // The order is clamp, remove, insert: the highest index, size - 1, is then end() of the
    // shortened list. Moving the first of 3 panels to 2 leaves two, and begin() + 2 appends it.
    std::erase(items, this);
    items.insert(items.begin() + Value, this);
    changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
    m_Style = Value;
    changed();
}

void TStatusPanel::SetText(const QString& Value) {
    m_Text = Value;
    changed();
}

void TStatusPanel::SetWidth(int Value) {
    m_Width = std::max(0, Value);
    changed();
}

void TStatusPanel::changed() {
    m_Panels.changed();
}

TStatusPanels::TStatusPanels(TStatusBar& StatusBar) : QObject(&StatusBar), m_StatusBar(StatusBar) {}

TStatusPanel* TStatusPanels::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return m_Items[size_t(Index)];
}

TStatusPanel* TStatusPanels::Add() {
    auto* panel = new TStatusPanel(*this);
    m_Items.push_back(panel);
    changed();
    return panel;
}

void TStatusPanels::Delete(int Index) {
    // Items throws on a bad index before anything has changed.
    TStatusPanel* panel = Items(Index);
    m_Items.erase(m_Items.begin() + Index);
    delete panel;
    changed();
}

void TStatusPanels::Clear() {
    for (TStatusPanel* panel : m_Items)
        delete panel;
    m_Items.clear();
    changed();
}

void TStatusPanels::Assign(const TStatusPanels* Source) {
    // Clear would delete the very panels that are to be copied.
    if (Source == this)
        return;
    Clear();
    if (!Source)
        return;
    for (const TStatusPanel* from : Source->m_Items) {
        TStatusPanel* panel = Add();
        // Each setter asks for a repaint, but Qt merges update() calls into one paint event.
        panel->SetAlignment(from->Alignment());
        panel->SetBevel(from->Bevel());
        panel->SetStyle(from->Style());
        panel->SetText(from->Text());
        panel->SetWidth(from->Width());
    }
}

void TStatusPanels::changed() {
    m_StatusBar.panelsChanged();
}

TStatusBar::TStatusBar(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, true), m_Panels(new TStatusPanels(*this)),
      m_Canvas(new TCanvas(this)) {
    SetWindowCanvas(*m_Canvas);
    SetTabStop(false);
    SetBounds(0, 0, 200, 19);
    SetAlign(vcl::TAlign::alBottom);
}

void TStatusBar::SetBorderWidth(int Value) {
    m_BorderWidth = std::max(0, Value);
    update();
}

void TStatusBar::SetSimplePanel(bool Value) {
    m_SimplePanel = Value;
    update();
}

void TStatusBar::SetSimpleText(const QString& Value) {
    m_SimpleText = Value;
    update();
}

void TStatusBar::SetSizeGrip(bool Value) {
    m_SizeGrip = Value;
    update();
}

QRect TStatusBar::PanelRect(int Index) const {
    const QRect client =
        ClientRect().adjusted(m_BorderWidth, m_BorderWidth + 2, -m_BorderWidth, -m_BorderWidth);
    int left = client.left();
    // Each panel is followed by a gap of one pixel. From 0, widths of 50 and 80 put the third
    // panel at 51 + 81 = 132; as the last of a client 200 wide it gets 68 pixels.
    for (int i = 0; i < Index; ++i)
        left += m_Panels->Items(i)->Width() + 1;
    const bool last = Index == m_Panels->Count() - 1;
    const int right = last ? client.right() + 1 : left + m_Panels->Items(Index)->Width();
    // Earlier panels may already reach past the right edge; the last then gets width 0.
    return QRect(left, client.top(), std::max(0, right - left), client.height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor textColor = ToQColor(Font()->Color());
    const auto drawText = [&](QRect Rect, const QString& Text, vcl::TAlignment Alignment) {
        painter.setPen(textColor);
        painter.drawText(Rect.adjusted(3, 0, -3, 0), int(HorizontalAlignment(Alignment) | Qt::AlignVCenter),
                         Text);
    };
    if (m_SimplePanel) {
        QRect rect = ClientRect().adjusted(m_BorderWidth, m_BorderWidth + 2, -m_BorderWidth, -m_BorderWidth);
        Frame3D(painter, rect, clBtnShadow, clBtnHighlight, 1);
        drawText(rect, m_SimpleText, vcl::TAlignment::taLeftJustify);
        return;
    }
    for (int i = 0; i < m_Panels->Count(); ++i) {
        TStatusPanel* panel = m_Panels->Items(i);
        QRect rect = PanelRect(i);
        if (panel->Bevel() == TStatusPanel::TStatusPanelBevel::pbLowered)
            Frame3D(painter, rect, clBtnShadow, clBtnHighlight, 1);
        else if (panel->Bevel() == TStatusPanel::TStatusPanelBevel::pbRaised)
            Frame3D(painter, rect, clBtnHighlight, clBtnShadow, 1);
        if (panel->Style() == TStatusPanel::TStatusPanelStyle::psOwnerDraw) {
            // Assigned for each panel, so a font change by one OnDrawPanel call does not carry
            // over to the next.
            m_Canvas->Font()->Assign(*Font());
            m_Canvas->SetPainter(&painter);
            CallHandler("OnDrawPanel", OnDrawPanel, this, panel, rect);
            // The painter is local to this function, so the canvas must not keep the pointer.
            m_Canvas->SetPainter(nullptr);
        } else {
            drawText(rect, panel->Text(), panel->Alignment());
        }
    }
}

} // namespace korvanta
