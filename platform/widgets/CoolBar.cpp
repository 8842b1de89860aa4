/*
 * Lays out child controls as bands in rows, each with a grip and optional image and text before
 * its control, and paints them. Band setters reach the bar's bandsChanged through TCoolBands; it
 * realigns, repaints and raises OnChange. AlignControls matches bands to child controls in
 * syncBands, places them in layoutBands and may then adjust the bar's height. Painting and
 * BandRect use the rectangles of the last layout. m_Arranging is set during the layout, because
 * that changes bands and bounds itself and would otherwise start over.
 */
#include "widgets/CoolBar.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "widgets/Panel.h"

#include <QPainter>

#include <algorithm>

namespace korvanta {

namespace {

// The grip at the start of each band, before its text and control: with the 2 pixels after it a
// band is 13 wider than its control, as the class library's bands were.
constexpr int CoolBarGripWidth = 11;

} // namespace

TCoolBand::TCoolBand(TCoolBands& Bands) : QObject(&Bands), m_Bands(Bands) {}

void TCoolBand::SetBreak(bool Value) {
    m_Break = Value;
    changed();
}

ControlCore* TCoolBand::Control() const {
    return AsControl(m_Control.data());
}

void TCoolBand::SetControl(ControlCore* Value) {
    if (Value && !Value->IsWinControl())
        Value = nullptr;
    // Stored before the change of parent: should that realign the bar, syncBands finds this band
    // for the control instead of adding a second one.
    m_Control = Value ? &Value->Self() : nullptr;
    // The control lives in the bar; a band of another bar holding it lets go.
    if (Value && Value->Parent() != &m_Bands.CoolBar())
        Value->SetParent(&m_Bands.CoolBar());
    changed();
}

void TCoolBand::SetControlObject(QObject* Value) {
    SetControl(AsControl(Value));
}

void TCoolBand::SetFixedSize(bool Value) {
    m_FixedSize = Value;
    changed();
}

void TCoolBand::SetImageIndex(int Value) {
    m_ImageIndex = Value;
    changed();
}

int TCoolBand::Index() const {
    const auto& items = m_Bands.m_Items;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCoolBand::SetIndex(int Value) {
    auto& items = m_Bands.m_Items;
    // The upper limit counts the band itself: with 3 bands, 7 becomes 2, which is the end of the 2
    // left after the erase.
    Value = std::clamp(Value, 0, int(items.size()) - 1);
    std::erase(items, this);
    items.insert(items.begin() + Value, this);
    changed();
}

void TCoolBand::SetMinHeight(int Value) {
    m_MinHeight = std::max(0, Value);
    changed();
}

void TCoolBand::SetMinWidth(int Value) {
    m_MinWidth = std::max(0, Value);
    changed();
}

void TCoolBand::SetText(const QString& Value) {
    m_Text = Value;
    changed();
}

void TCoolBand::SetVisible(bool Value) {
    m_Visible = Value;
    changed();
}

void TCoolBand::SetWidth(int Value) {
    m_Width = std::max(0, Value);
    changed();
}

void TCoolBand::changed() {
    m_Bands.changed();
}

TCoolBands::TCoolBands(TCoolBar& CoolBar) : QObject(&CoolBar), m_CoolBar(CoolBar) {}

TCoolBand* TCoolBands::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return m_Items[size_t(Index)];
}

TCoolBand* TCoolBands::Add() {
    auto* band = new TCoolBand(*this);
    m_Items.push_back(band);
    changed();
    return band;
}

void TCoolBands::Delete(int Index) {
    TCoolBand* band = Items(Index);
    // Taken out of the list before it is deleted, so the realign in changed meets no dead pointer.
    // A control still in the bar gets a new band at the next syncBands.
    m_Items.erase(m_Items.begin() + Index);
    delete band;
    changed();
}

void TCoolBands::Clear() {
    for (TCoolBand* band : m_Items)
        delete band;
    m_Items.clear();
    changed();
}

TCoolBand* TCoolBands::FindBand(const ControlCore* Control) const {
    // Without the null test a null Control would match the first band that has none.
    for (TCoolBand* band : m_Items)
        if (Control && band->Control() == Control)
            return band;
    return nullptr;
}

void TCoolBands::changed() {
    m_CoolBar.bandsChanged();
}

TCoolBar::TCoolBar(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, true), m_Bands(new TCoolBands(*this)),
      m_Bitmap(new TBitmap(this)) {
    m_Bitmap->OnChange = [this](QObject*) { update(); };
    SetTabStop(false);
    SetBounds(0, 0, 150, 75);
    SetAlign(vcl::TAlign::alTop);
}

TCoolBar::~TCoolBar() {
    // The bands go with the bar and must not tell it.
    m_Arranging = true;
}

void TCoolBar::SetBands(TCoolBands* Value) {
    // Assigning the bar its own bands must stop here, as Clear would empty the source.
    if (!Value || Value == m_Bands)
        return;
    m_Bands->Clear();
    for (int i = 0; i < Value->Count(); ++i) {
        const TCoolBand* from = Value->Items(i);
        TCoolBand* band = m_Bands->Add();
        band->SetBreak(from->Break());
        band->SetFixedSize(from->FixedSize());
        band->SetImageIndex(from->ImageIndex());
        band->SetMinHeight(from->MinHeight());
        band->SetMinWidth(from->MinWidth());
        band->SetText(from->Text());
        band->SetVisible(from->Visible());
        band->SetWidth(from->Width());
    }
}

void TCoolBar::SetBandBorderStyle(vcl::TBorderStyle Value) {
    m_BandBorderStyle = Value;
    update();
}

void TCoolBar::SetBorderWidth(int Value) {
    m_BorderWidth = std::max(0, Value);
    bandsChanged();
}

void TCoolBar::SetEdgeBorders(vcl::TEdgeBorders Value) {
    m_EdgeBorders = Value;
    bandsChanged();
}

// The edge styles affect just the painting: innerRect depends on which edges are on, not on their
// style, so no realign is needed.
void TCoolBar::SetEdgeInner(vcl::TEdgeStyle Value) {
    m_EdgeInner = Value;
    update();
}

void TCoolBar::SetEdgeOuter(vcl::TEdgeStyle Value) {
    m_EdgeOuter = Value;
    update();
}

void TCoolBar::SetImages(TCustomImageList* Value) {
    m_Images = Value;
    bandsChanged();
}

void TCoolBar::SetShowText(bool Value) {
    m_ShowText = Value;
    bandsChanged();
}

QRect TCoolBar::BandRect(int Index) const {
    return Index >= 0 && Index < int(m_BandRects.size()) ? m_BandRects[size_t(Index)] : QRect();
}

void TCoolBar::bandsChanged() {
    // Bands that syncBands adds or deletes come through here too; they cause no nested layout and
    // no OnChange.
    if (m_Arranging)
        return;
    Realign();
    update();
    CallHandler("OnChange", OnChange, static_cast<QObject*>(this));
}

QRect TCoolBar::innerRect() const {
    return EdgeBordersInside(
        ClientRect().adjusted(m_BorderWidth, m_BorderWidth, -m_BorderWidth, -m_BorderWidth), m_EdgeBorders);
}

int TCoolBar::headerWidth(const TCoolBand& Band) const {
    // paintEvent advances by the same steps, so both must change together. An image 16 wide and
    // text 40 wide give 11 + 18 + 44 = 73.
    int width = CoolBarGripWidth;
    if (m_Images && Band.ImageIndex() >= 0)
        width += m_Images->Width() + 2;
    if (m_ShowText && !Band.Text().isEmpty())
        width += fontMetrics().horizontalAdvance(Band.Text()) + 4;
    return width;
}

void TCoolBar::syncBands() {
    // Runs backwards, since Delete moves the later bands down. A band without a control object
    // stays; one whose control has left for another parent goes.
    for (int i = m_Bands->Count() - 1; i >= 0; --i) {
        ControlCore* control = m_Bands->Items(i)->Control();
        if (m_Bands->Items(i)->ControlObject() && (!control || control->Parent() != this))
            m_Bands->Delete(i);
    }
    for (int i = 0; i < ControlCount(); ++i) {
        ControlCore* child = Controls(i);
        if (child->IsWinControl() && !m_Bands->FindBand(child))
            m_Bands->Add()->SetControl(child);
    }
}

int TCoolBar::layoutBands() {
    const QRect inner = innerRect();
    m_BandRects.assign(size_t(m_Bands->Count()), QRect());
    // Rows of visible bands, each band's row decided by Break.
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < m_Bands->Count(); ++i) {
        const TCoolBand* band = m_Bands->Items(i);
        if (!band->Visible())
            continue;
        // The first visible band opens a row whatever its Break, and the Break of a hidden band
        // has no effect.
        if (rows.empty() || band->Break())
            rows.emplace_back();
        rows.back().push_back(i);
    }
    int y = inner.top();
    for (const std::vector<int>& row : rows) {
        int height = 0;
        for (int i : row) {
            const TCoolBand* band = m_Bands->Items(i);
            const ControlCore* control = band->Control();
            // Adds 2 pixels above and below the control, so the height - 4 given to it later
            // cannot be negative.
            height = std::max({height, band->MinHeight(), control ? control->Height() + 4 : 0});
        }
        int x = inner.left();
        for (std::size_t n = 0; n < row.size(); ++n) {
            const TCoolBand* band = m_Bands->Items(row[n]);
            const int header = headerWidth(*band);
            int width = std::max(band->Width(), std::max(band->MinWidth(), header));
            // The last band fills the row. With 300 pixels inside and widths 100 and 120, the
            // second starts at 100 and gets 200; its own Width stays 120, so the next layout
            // starts from that again.
            if (n + 1 == row.size())
                width = std::max(width, inner.right() + 1 - x);
            m_BandRects[size_t(row[n])] = QRect(x, y, width, height);
            // A band 100 wide with the grip alone gives its control 100 - 11 - 2 = 87 pixels, and
            // the control is stretched to the row's height less 4.
            if (ControlCore* control = band->Control())
                control->SetBounds(x + header, y + 2, std::max(0, width - header - 2), height - 4);
            x += width;
        }
        y += height;
    }
    return y - inner.top();
}

void TCoolBar::AlignControls(ControlCore* Trigger, QRect& Rect) {
    Q_UNUSED(Trigger);
    if (m_Arranging)
        return;
    m_Arranging = true;
    syncBands();
    m_RowsHeight = layoutBands();
    // Released before AdjustSize, so that the new height can lay the bands out again.
    m_Arranging = false;
    Rect = QRect();
    // Asks for a new size only while the height does not fit, which keeps resizing and realigning
    // from going round in a circle.
    if (AutoSize() && AutoSizeExtent().height() != Height())
        AdjustSize();
}

void TCoolBar::ChildBoundsChanged() {
    if (!m_Arranging)
        Realign();
}

QSize TCoolBar::AutoSizeExtent() const {
    // Adds the share of the borders: height 75 with 71 inside and rows of 50 gives 50 + 4 = 54,
    // and at height 54 the answer stays 54.
    return {Width(), m_RowsHeight + (Height() - innerRect().height())};
}

void TCoolBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_Bitmap->Empty())
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(m_Bitmap->Image()));
    DrawEdgeBorders(painter,
                    ClientRect().adjusted(m_BorderWidth, m_BorderWidth, -m_BorderWidth, -m_BorderWidth),
                    m_EdgeBorders, m_EdgeInner, m_EdgeOuter);
    painter.setFont(font());
    for (int i = 0; i < m_Bands->Count(); ++i) {
        QRect band = BandRect(i);
        if (band.isEmpty())
            continue;
        if (m_BandBorderStyle == vcl::TBorderStyle::bsSingle) {
            // A copy, so drawing the frame cannot shift the rectangle in which the grip, image and
            // text are placed.
            QRect frame = band;
            Frame3D(painter, frame, clBtnHighlight, clBtnShadow, 1);
        }
        // The grip: two raised lines.
        for (int x : {band.left() + 3, band.left() + 6})
            painter.fillRect(QRect(x, band.top() + 3, 1, band.height() - 6), ToQColor(clBtnShadow));
        int x = band.left() + CoolBarGripWidth;
        const TCoolBand* item = m_Bands->Items(i);
        if (m_Images && item->ImageIndex() >= 0) {
            TCanvas canvas;
            canvas.SetPainter(&painter);
            m_Images->Draw(canvas, x, band.top() + (band.height() - m_Images->Height()) / 2,
                           item->ImageIndex());
            // The canvas borrows the painter and lets go of it before leaving scope, as the
            // painter still has text and further bands to draw.
            canvas.SetPainter(nullptr);
            x += m_Images->Width() + 2;
        }
        if (m_ShowText && !item->Text().isEmpty()) {
            painter.setPen(ToQColor(Font()->Color()));
            painter.drawText(QRect(x, band.top(), band.right() - x, band.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, item->Text());
        }
    }
}

} // namespace korvanta
