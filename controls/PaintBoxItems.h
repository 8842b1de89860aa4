#pragma once

#include "IPaintBoxItems.h"
#include "PaintBoxImage.h"
#include "core/Color.h"
#include "core/VclEnums.h"
#include "drawing/ImageList.h"
#include "stream/IDCollection.h"
#include "widgets/Panel.h"

#include <QObject>
#include <QPointer>

namespace korvanta {

namespace PaintBoxItems {
Q_NAMESPACE
enum TToolBarDirection : int { tdHoricontal, tdVertical };
Q_ENUM_NS(TToolBarDirection)
} // namespace PaintBoxItems
using namespace PaintBoxItems;

class TPaintBoxItems;

// One entry of a painted button bar: its button, created with the item as a child of the bar's
// panel and freed with the item, and fields the caller and the painting use.
class TPaintBoxItem : public TIDCollectionItem, public IPaintBoxItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::TPaintBoxImage* PaintBoxImage READ PaintBoxImage)

public:
    explicit TPaintBoxItem(TSortableCollection* Collection = nullptr);
    ~TPaintBoxItem() override;

    TPaintBoxItems* Parent() const;
    TPaintBoxImage* PaintBoxImage() const override { return FPaintBoxImage.data(); }
    void SetOnClickEvent(TNotifyEvent Value) override;

    // The button shows image aNewImageIndex and, when aNewHint is not empty, that hint.
    void ChangeState(int aNewImageIndex, const AnsiString& aNewHint);

    QObject* ForeignObject = nullptr;
    QObject* DynParams = nullptr;
    AnsiString Command;
    QString ID;
    // The caption is drawn over the image in the bar's font, moved by the offsets.
    bool TextOverImage = false;
    int TextXOffset = 0;
    int TextYOffset = 0;

private:
    // Guarded: the panel may go first and take its child buttons with it.
    QPointer<TPaintBoxImage> FPaintBoxImage;
};

// A bar of painted buttons laid out side by side on a panel the caller provides, with thin
// dividers between groups. The caller sets Panel (and sizes), then adds the items in display
// order; Reset clears the bar for a rebuild. A run-time object: nothing of it is stored.
//
// Vertical bars stack the items from FirstTop: every item is ButtonWidth wide, a button
// ButtonHeight and a divider ButtonHeight div ButtonDividerDiv high, and RunTop grows by that
// height + ButtonDistance + XOffset, in AddItem and ArangeButtons alike.
class TPaintBoxItems : public TIDCollection, public IPaintBoxItems {
    Q_OBJECT
    Q_PROPERTY(korvanta::TPanel* Panel READ Panel WRITE SetPanel)
    Q_PROPERTY(korvanta::TPngImageList* PNGImageList READ PNGImageList WRITE SetPNGImageList)
    Q_PROPERTY(int FirstLeft READ FirstLeft WRITE SetFirstLeft)
    Q_PROPERTY(int FirstTop READ FirstTop WRITE SetFirstTop)
    Q_PROPERTY(int PanelHeight READ PanelHeight WRITE SetPanelHeight)
    Q_PROPERTY(int ButtonTop READ ButtonTop WRITE SetButtonTop)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonDistance READ ButtonDistance WRITE SetButtonDistance)
    Q_PROPERTY(int ButtonDividerDiv READ ButtonDividerDiv WRITE SetButtonDividerDiv)
    Q_PROPERTY(int ButtonDividerColor READ ButtonDividerColor WRITE SetButtonDividerColor)
    Q_PROPERTY(korvanta::PaintBoxItems::TToolBarDirection ToolBarDirection READ ToolBarDirection WRITE
                   SetToolBarDirection)

public:
    explicit TPaintBoxItems(QObject* parent = nullptr);

    TPanel* Panel() const { return FPanel; }
    void SetPanel(TPanel* Value) override { FPanel = Value; }
    TPngImageList* PNGImageList() const { return FPNGImageList; }
    void SetPNGImageList(TPngImageList* Value) { FPNGImageList = Value; }
    int FirstLeft() const { return FFirstLeft; }
    void SetFirstLeft(int Value) { FFirstLeft = Value; }
    int FirstTop() const { return FFirstTop; }
    void SetFirstTop(int Value) { FFirstTop = Value; }
    int PanelHeight() const { return FPanelHeight; }
    void SetPanelHeight(int Value) { FPanelHeight = Value; }
    int ButtonTop() const { return FButtonTop; }
    void SetButtonTop(int Value) { FButtonTop = Value; }
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value) override { FButtonWidth = Value; }
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value) { FButtonHeight = Value; }
    int ButtonDistance() const { return FButtonDistance; }
    void SetButtonDistance(int Value) { FButtonDistance = Value; }
    int ButtonDividerDiv() const { return FButtonDividerDiv; }
    void SetButtonDividerDiv(int Value) { FButtonDividerDiv = Value; }
    int ButtonDividerColor() const { return FButtonDividerColor; }
    void SetButtonDividerColor(int Value) override { FButtonDividerColor = Value; }
    TToolBarDirection ToolBarDirection() const { return FToolBarDirection; }
    void SetToolBarDirection(TToolBarDirection Value) { FToolBarDirection = Value; }

    // Where the next item goes.
    int RunLeft = 1;
    int RunTop = 1;
    // The font of captions drawn over an image.
    TColor FontColor = clBlack;
    int FontSize = 10;
    QString FontName = QStringLiteral("Ms Sans Serif");
    vcl::TFontStyles FontStyle;

    // A bare item: its button made and parented to Panel.
    TPaintBoxItem* Add() override;
    TPaintBoxItem* Items(int Index) const;
    void SetItem(int Index, const TPaintBoxItem* Value);

    // Appends a button with these values at the run position. Without action, caption and click
    // event it is a divider, ButtonWidth div ButtonDividerDiv wide.
    TPaintBoxItem* AddItem(TPngImageList* aImageList, int aImageIndex, const QString& aCaption,
                           bool aShowCaption, TAction* aAction, int aXOffset, TNotifyEvent OnClickEvent,
                           int aTag) override;
    // Removes every item and starts again at the first position.
    void Reset() override;
    // Lays every item out again from the first position; a hidden button takes no room.
    void ArangeButtons();
    // The first item whose button is linked to aAction; null when none.
    TPaintBoxItem* PaintBoxItemOfAction(const TAction* aAction) const;
    void RePaintPaintBoxItemOfAction(const TAction* aAction) const;

private:
    // The item's extent along the bar.
    int itemSize(const TPaintBoxImage& Button) const;
    // Places Button at the run position and moves the run position past it.
    void place(TPaintBoxImage& Button);

    TPanel* FPanel = nullptr;
    TPngImageList* FPNGImageList = nullptr;
    int FFirstLeft = 1;
    int FFirstTop = 1;
    int FPanelHeight = 56;
    int FButtonTop = 1;
    int FButtonWidth = 84;
    int FButtonHeight = 53;
    int FButtonDistance = 1;
    int FButtonDividerDiv = 3;
    int FButtonDividerColor = 0;
    TToolBarDirection FToolBarDirection = tdHoricontal;
};

} // namespace korvanta
