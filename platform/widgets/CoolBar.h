#pragma once

#include "drawing/Bitmap.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace korvanta {

class TCoolBands;

// One band of a cool bar (the class library's TCoolBand): a row part that holds one windowed
// control after its grip and text. Break starts a new row with it; Width is its share of the row
// (the last band of a row takes the rest).
class TCoolBand : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Break READ Break WRITE SetBreak)
    Q_PROPERTY(QObject* Control READ ControlObject WRITE SetControlObject)
    Q_PROPERTY(bool FixedSize READ FixedSize WRITE SetFixedSize)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    explicit TCoolBand(TCoolBands& Bands);

    bool Break() const { return m_Break; }
    void SetBreak(bool Value);
    // Not owned; null once it is gone. The control moves into the cool bar.
    ControlCore* Control() const;
    void SetControl(ControlCore* Value);
    QObject* ControlObject() const { return m_Control; }
    // An object that is no windowed control counts as null.
    void SetControlObject(QObject* Value);
    bool FixedSize() const { return m_FixedSize; }
    void SetFixedSize(bool Value);
    int ImageIndex() const { return m_ImageIndex; }
    void SetImageIndex(int Value);
    int Index() const;
    void SetIndex(int Value);
    int MinHeight() const { return m_MinHeight; }
    void SetMinHeight(int Value);
    int MinWidth() const { return m_MinWidth; }
    void SetMinWidth(int Value);
    QString Text() const { return m_Text; }
    void SetText(const QString& Value);
    bool Visible() const { return m_Visible; }
    void SetVisible(bool Value);
    int Width() const { return m_Width; }
    void SetWidth(int Value);

private:
    void changed();

    TCoolBands& m_Bands;
    bool m_Break = true;
    QPointer<QObject> m_Control;
    bool m_FixedSize = false;
    int m_ImageIndex = -1;
    int m_MinHeight = 25;
    int m_MinWidth = 0;
    QString m_Text;
    bool m_Visible = true;
    int m_Width = 0;
};

class TCoolBar;

// The bands of a cool bar, owned by it (the class library's TCoolBands).
class TCoolBands : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count STORED false)

public:
    explicit TCoolBands(TCoolBar& CoolBar);

    int Count() const { return int(m_Items.size()); }
    // Raises EListError outside 0 .. Count - 1.
    TCoolBand* Items(int Index) const;
    TCoolBand* Add();
    void Delete(int Index);
    void Clear();
    // The band holding Control; null when none does.
    TCoolBand* FindBand(const ControlCore* Control) const;
    TCoolBar& CoolBar() const { return m_CoolBar; }

private:
    friend class TCoolBand;
    void changed();

    TCoolBar& m_CoolBar;
    std::vector<TCoolBand*> m_Items;
};

// A bar of movable bands along the top of a window (the class library's TCoolBar). Every windowed
// child gets a band of its own when it arrives (and loses it when it leaves); the bar places each
// band's control in its band, rows as the bands' Break say, each row as high as its highest
// control or MinHeight. AutoSize fits the height to the rows.
class TCoolBar : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BandBorderStyle READ BandBorderStyle WRITE SetBandBorderStyle)
    Q_PROPERTY(korvanta::vcl::TCoolBandMaximize BandMaximize READ BandMaximize WRITE SetBandMaximize)
    Q_PROPERTY(korvanta::TCoolBands* Bands READ Bands WRITE SetBands)
    Q_PROPERTY(korvanta::TBitmap* Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(korvanta::vcl::TEdgeBorders EdgeBorders READ EdgeBorders WRITE SetEdgeBorders)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeInner READ EdgeInner WRITE SetEdgeInner)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeOuter READ EdgeOuter WRITE SetEdgeOuter)
    Q_PROPERTY(bool FixedOrder READ FixedOrder WRITE SetFixedOrder)
    Q_PROPERTY(bool FixedSize READ FixedSize WRITE SetFixedSize)
    Q_PROPERTY(korvanta::TCustomImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(bool Vertical READ Vertical WRITE SetVertical)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange")

public:
    explicit TCoolBar(ComponentCore* Owner = nullptr);
    ~TCoolBar() override;

    // Owned; the setter takes the bands of the one given.
    TCoolBands* Bands() const { return m_Bands; }
    void SetBands(TCoolBands* Value);
    // Owned: the background; the setter takes the picture of the one given.
    TBitmap* Bitmap() const { return m_Bitmap; }
    void SetBitmap(TBitmap* Value) { m_Bitmap->Assign(Value); }
    vcl::TBorderStyle BandBorderStyle() const { return m_BandBorderStyle; }
    void SetBandBorderStyle(vcl::TBorderStyle Value);
    vcl::TCoolBandMaximize BandMaximize() const { return m_BandMaximize; }
    void SetBandMaximize(vcl::TCoolBandMaximize Value) { m_BandMaximize = Value; }
    int BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int Value);
    vcl::TEdgeBorders EdgeBorders() const { return m_EdgeBorders; }
    void SetEdgeBorders(vcl::TEdgeBorders Value);
    vcl::TEdgeStyle EdgeInner() const { return m_EdgeInner; }
    void SetEdgeInner(vcl::TEdgeStyle Value);
    vcl::TEdgeStyle EdgeOuter() const { return m_EdgeOuter; }
    void SetEdgeOuter(vcl::TEdgeStyle Value);
    // Kept: the user cannot move bands here.
    bool FixedOrder() const { return m_FixedOrder; }
    void SetFixedOrder(bool Value) { m_FixedOrder = Value; }
    bool FixedSize() const { return m_FixedSize; }
    void SetFixedSize(bool Value) { m_FixedSize = Value; }
    // Not owned; null once the list is gone.
    TCustomImageList* Images() const { return m_Images; }
    void SetImages(TCustomImageList* Value);
    bool ShowText() const { return m_ShowText; }
    void SetShowText(bool Value);
    // Kept for stored forms; the bands run horizontally.
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool Value) { m_Vertical = Value; }

    // Where band Index lies; empty for a hidden band.
    QRect BandRect(int Index) const;

    TNotifyEvent OnChange;

protected:
    void AlignControls(ControlCore* Trigger, QRect& Rect) override;
    void ChildBoundsChanged() override;
    bool PlacesChildrenItself() const override { return true; }
    QSize AutoSizeExtent() const override;
    void paintEvent(QPaintEvent* Event) override;

private:
    friend class TCoolBands;
    void bandsChanged();
    // Bands for new windowed children, none for children gone.
    void syncBands();
    // The band rectangles and the height of the rows.
    int layoutBands();
    int headerWidth(const TCoolBand& Band) const;
    QRect innerRect() const;

    TCoolBands* m_Bands;
    TBitmap* m_Bitmap;
    std::vector<QRect> m_BandRects;
    vcl::TBorderStyle m_BandBorderStyle = vcl::TBorderStyle::bsSingle;
    vcl::TCoolBandMaximize m_BandMaximize = vcl::TCoolBandMaximize::bmClick;
    int m_BorderWidth = 0;
    vcl::TEdgeBorders m_EdgeBorders = vcl::TEdgeBorder::ebLeft | vcl::TEdgeBorder::ebTop |
                                      vcl::TEdgeBorder::ebRight | vcl::TEdgeBorder::ebBottom;
    vcl::TEdgeStyle m_EdgeInner = vcl::TEdgeStyle::esRaised;
    vcl::TEdgeStyle m_EdgeOuter = vcl::TEdgeStyle::esLowered;
    bool m_FixedOrder = false;
    bool m_FixedSize = false;
    QPointer<TCustomImageList> m_Images;
    bool m_ShowText = true;
    bool m_Vertical = false;
    bool m_Arranging = false;
    int m_RowsHeight = 0;
};

} // namespace korvanta
