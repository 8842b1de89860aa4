#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/BitBtn.h"

#include <QImage>

#include <cstdint>

namespace korvanta::userforms {

// Sender and the id of the canvas the button was drawn on (ObjectRegistry).
using TBitBtnExDrawEvent = std::function<void(QObject* Sender, std::uint32_t Dc)>;

// The button of user forms: its picture is number ImageIndex of the image list the designer finds
// for ImageListName (PngImage keeps a copy, the glyph shows it), or the picture of its action.
// After the platform drew the button OnDrawItem may draw over it. Down, CenterImage and the
// offsets are stored for the holder and repaint the button.
class TBitBtnEx : public TDesignableControl<TBitBtn> {
    Q_OBJECT
    KORVANTA_PUBLISH_DESIGN_MODE
    KORVANTA_PUBLISH_DESIGN_GUTTER
    KORVANTA_PUBLISH_DESIGN_LINKS
    KORVANTA_PUBLISH_DESIGN_POPUP
    Q_PROPERTY(bool WantHistories READ WantHistories WRITE SetWantHistories)
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool CenterImage READ CenterImage WRITE SetCenterImage)
    Q_PROPERTY(int GlyphXOff READ GlyphXOff WRITE SetGlyphXOff)
    Q_PROPERTY(int GlyphYOff READ GlyphYOff WRITE SetGlyphYOff)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(int SelectPen READ SelectPen WRITE SetSelectPen)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(QString ActionName READ ActionName WRITE SetActionName)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnDrawItem OnFindImageListOverName "
                                           "OnFindActionOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TBitBtnEx(ComponentCore* Owner = nullptr);

    bool Down() const { return FDown; }
    void SetDown(bool Value) { setRepainting(FDown, Value); }
    bool CenterImage() const { return FCenterImage; }
    void SetCenterImage(bool Value) { setRepainting(FCenterImage, Value); }
    int GlyphXOff() const { return FGlyphXOff; }
    void SetGlyphXOff(int Value) { setRepainting(FGlyphXOff, Value); }
    int GlyphYOff() const { return FGlyphYOff; }
    void SetGlyphYOff(int Value) { setRepainting(FGlyphYOff, Value); }
    int XOffset() const { return FXOffset; }
    void SetXOffset(int Value) { setRepainting(FXOffset, Value); }
    int YOffset() const { return FYOffset; }
    void SetYOffset(int Value) { setRepainting(FYOffset, Value); }
    int SelectPen() const { return FSelectPen; }
    void SetSelectPen(int Value) { FSelectPen = Value; }
    int ImageIndex() const { return FImageIndex; }
    // A changed index clears the glyph and takes the picture from the image list found for
    // ImageListName, when there is one.
    void SetImageIndex(int Value);
    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value);
    QString ActionName() const { return FActionName; }
    void SetActionName(const QString& Value);
    // After the platform took the action's caption and state, the picture of the action's image
    // list at its index (when there is one) goes into PngImage.
    void SetAction(TAction* Value);
    TAction* Action() const { return TBitBtn::Action(); }

    // The copy of the shown picture; null when there is none.
    const QImage& PngImage() const { return FPngImage; }
    // Empties the glyph (width and height 0).
    void ClearGlyph();
    // Picture Index of the image list Found (a TImageList) into PngImage and the glyph.
    void TakeImage(QObject* Found, int Index);

    TBitBtnExDrawEvent OnDrawItem;
    TFindOverNameEvent OnFindImageListOverName;
    TFindOverNameEvent OnFindActionOverName;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    template <class T> void setRepainting(T& Field, T Value) {
        if (Field == Value)
            return;
        Field = Value;
        update();
    }
    void lookUpImage();

    bool FDown = false;
    bool FCenterImage = false;
    int FGlyphXOff = 0;
    int FGlyphYOff = 0;
    int FXOffset = 0;
    int FYOffset = 0;
    int FSelectPen = 2;
    int FImageIndex = -1;
    QString FImageListName;
    QString FActionName;
    QImage FPngImage;
};

} // namespace korvanta::userforms
