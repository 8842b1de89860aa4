#pragma once

#include "bitmap/ImgView32.h"
#include "core/Color.h"
#include "core/VclEnums.h"
#include "older/GraficObj.h"
#include "stream/StreamableCollection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The client's folding side bar: a header (main button with its caption, main bar with its
// caption), then a column of buttons, each folding open into a menu bar that lists its entries.
// Everything is drawn with the older graphic objects into one image view. Nothing is stored: the
// host builds the bar anew at each start.
namespace korvanta::graphics::older {

class TExtendedAction;
class TExtendedActions;
class TExtendedBar;
class TExtendedButton;
class TExtendedButtons;

using TExtendedBarOnExecute = std::function<void(TExtendedBar* Sender, TExtendedButton* ExtendedButton,
                                                 TExtendedAction* ExtendedAction)>;

// Makes Caption's font smaller, down to Smallest, until its first line fits its box: a caption is
// drawn 10 pixels in from the box's left, and a name the running face draws wider than the box
// leaves would lose its end.
void FitCaptionToBox(TGraficObj& Caption, int Smallest = 8);

// One entry of a button: a caption text object, its ID and the host's action.
class TExtendedAction : public TStreamableCollectionItem {
    Q_OBJECT

public:
    // A caption text object "Calibri" 10 in the box 10,10 to 120,30.
    explicit TExtendedAction(TSortableCollection* Collection = nullptr);
    ~TExtendedAction() override;

    TExtendedButton* ExtendedButton() const;
    TExtendedBar* ExtendedBar() const;
    TGraficObjs* GraficObjs() const { return FGraficObjs; }
    TGraficObj* Caption() const { return FCaption; }

    bool Enabled() const { return FEnabled; }
    // Caption colour black, or 0x808080 when disabled; re-prepared, not redrawn.
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    // Store a changed value and redraw the bar (SetVisible arranges it first).
    void SetVisible(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    QString ID() const { return FID; }
    void SetID(const QString& Value) { FID = Value; }
    QString Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    // The host's objects, kept for it.
    QObject* Action() const { return FAction; }
    void SetAction(QObject* Value) { FAction = Value; }
    QObject* ForeignObject() const { return FForeignObject; }
    void SetForeignObject(QObject* Value) { FForeignObject = Value; }
    bool MouseOver() const { return FMouseOver; }

    // The caption when it is visible, with the bar's tick when checked.
    void Draw(TBitmap32* Bitmap);
    // Hover colours: MouseOverColor (0xC0C0C0 when disabled) on entering, DefaultFontColor on
    // leaving; each redraws the bar when the hover flag changes.
    void DoEnter();
    void DoLeave();
    void ClearFocuseds();
    void SetPosition(int dx, int dy);

private:
    friend class TExtendedButton;

    // The caption's text colour, re-prepared.
    void SetCaptionColor(TColor Color);

    TGraficObjs* FGraficObjs;
    TGraficObj* FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    // The check state kept while the button folds.
    bool FSavedChecked = false;
    QString FID;
    QString FText;
    int FImageIndex = -1;
    QString FHint;
    QPointer<QObject> FAction;
    QPointer<QObject> FForeignObject;
    bool FMouseOver = false;
};

class TExtendedActions : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TExtendedActions(TExtendedButton* Owner);
    ~TExtendedActions() override;

    TExtendedButton* Owner() const { return FOwner; }
    TExtendedAction* Items(int Index) const {
        return static_cast<TExtendedAction*>(TStreamableCollection::Items(Index));
    }
    TExtendedAction* Add() override { return static_cast<TExtendedAction*>(TStreamableCollection::Add()); }
    // Removes all entries.
    void Empty() { Clear(); }
    void Draw(TBitmap32* Bitmap);
    // Only the visible ones.
    int ActionCount() const;
    // Without regard to case; none when missing.
    TExtendedAction* ExtendedActionOfID(const QString& ID) const;
    // From the last entry down, the first whose caption is visible and whose box holds the point.
    bool PtInRect2(int X, int Y, int& Index) const;

private:
    TExtendedButton* FOwner;
};

// One button: its picture (and hover picture), caption, and the menu bar that lists its entries
// when unfolded or the folded bar when folded. It starts folded.
class TExtendedButton : public TStreamableCollectionItem {
    Q_OBJECT

public:
    // The objects in this order: MenuBar, CollapsedBar, Button, Caption (MouseOverButton later).
    explicit TExtendedButton(TSortableCollection* Collection = nullptr);
    ~TExtendedButton() override;

    TExtendedBar* ExtendedBar() const;
    TGraficObjs* GraficObjs() const { return FGraficObjs; }
    TExtendedActions* ExtendedActions() const { return FExtendedActions; }
    TGraficObj* MenuBar() const { return FMenuBar; }
    TGraficObj* CollapsedBar() const { return FCollapsedBar; }
    TGraficObj* Button() const { return FButton; }
    TGraficObj* Caption() const { return FCaption; }
    // None until a hover picture is loaded.
    TGraficObj* MouseOverButton() const { return FMouseOverButton; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Expanded() const { return FExpanded; }
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value) { FMinHeight = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    QObject* ForeignObject() const { return FForeignObject; }
    void SetForeignObject(QObject* Value) { FForeignObject = Value; }
    bool MouseOver() const { return FMouseOver; }

    // Pictures; a missing file is skipped, a failing one reported ("TExtendedButton.LoadBitmap... ").
    void LoadBitmap(TGraficObj* GraficObj, const QString& FileName);
    // The button's picture; the caption in the bar's default font and colour with the given style.
    void LoadButtonBitmap(const QString& aCaption, const QString& FileName, vcl::TFontStyles FontStyle = {});
    // The hover picture; the caption is not used.
    void LoadMouseOverButtonBitmap(const QString& aCaption, const QString& FileName);
    void LoadMenuBarBitmap(const QString& FileName, const QString& CollapsedFileName);
    // The folded bar's picture, its height MinHeight.
    void LoadCollapsedBitmap(const QString& FileName);

    // Appends an entry in the bar's default font; an ID that the bar already holds is refused with
    // a message, and the result is none.
    TExtendedAction* AddExtendedAction(const QString& aCaption, QObject* aAction, const QString& aID,
                                       bool aChecked);

    // Unfolded: menu bar and entries; folded: the folded bar; then the button (or hover) picture
    // and the caption.
    void Draw(TBitmap32* Bitmap);
    // Bottom of the menu bar (unfolded) or the folded bar, less the button's top.
    int ActiveHeight() const;
    // Animated in steps of the bar's timer, one redraw each; without drawing, straight to the final
    // state. A running animation of the bar is completed first.
    void Expand(bool WithDraw);
    void Collapse(bool WithDraw);
    void DoEnter();
    void DoLeave();
    void ClearFocuseds();
    void SetPosition(int dx, int dy);

private:
    friend class TExtendedBar;

    // The button's part of the arrangement, from its row y; entry captions prepared when asked.
    void Arange(int Left, int Top, int y, bool PrepareCaptions);
    // The height the menu bar unfolds to: its picture's, at least MinHeight.
    int MenuBarFullHeight() const;
    // The final states of unfolding and folding.
    void EndExpand(bool WithDraw);
    void EndCollapse(bool WithDraw);

    TGraficObjs* FGraficObjs;
    TExtendedActions* FExtendedActions;
    TGraficObj* FMenuBar;
    TGraficObj* FCollapsedBar;
    TGraficObj* FButton;
    TGraficObj* FCaption;
    TGraficObj* FMouseOverButton = nullptr;
    bool FVisible = true;
    bool FExpanded = false;
    int FMinHeight = 24;
    int FImageIndex = -1;
    QString FHint;
    QPointer<QObject> FForeignObject;
    bool FMouseOver = false;
};

class TExtendedButtons : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TExtendedButtons(TExtendedBar* Owner);
    ~TExtendedButtons() override;

    TExtendedBar* Owner() const { return FOwner; }
    TExtendedButton* Items(int Index) const {
        return static_cast<TExtendedButton*>(TStreamableCollection::Items(Index));
    }
    TExtendedButton* Add() override { return static_cast<TExtendedButton*>(TStreamableCollection::Add()); }
    // Completes a running animation, removes all buttons and redraws the bar.
    void Empty();
    void Draw(TBitmap32* Bitmap);
    // An entry of any button has the ID, without regard to case; an empty ID never exists.
    bool ExistID(const QString& ID) const;

private:
    TExtendedBar* FOwner;
};

// The bar. Colours are colour values (red in the low byte). Animations run as timer steps on the
// main thread, one redraw per step; StepDelay decides their pace.
class TExtendedBar : public QObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "ExtendedBarOnExecute ExtendedBarOnExecuteMainCaption")

public:
    // The image view on Parent at the bar's rectangle, its bitmap and the background bitmap in
    // Color (-1: white), the header objects and the button list; the background picture when named.
    // The bar may be deleted from its own events: the view goes with the next pass of the event
    // loop and tells nothing more.
    TExtendedBar(QObject* Owner, ControlCore* Parent, int Left, int Top, int Width, int Height,
                 const QString& BackgroundPNGFileName = {}, TColor Color = -1);
    ~TExtendedBar() override;

    TExtendedBarOnExecute ExtendedBarOnExecute;
    std::function<void(QObject* Sender)> ExtendedBarOnExecuteMainCaption;

    ControlCore* Parent() const { return FParent; }
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int OwnerFirstTop = 0;
    int FirstTop = 0;
    QString BackgroundPNGFileName;
    double Scale = 1.0;
    int ButtonLeftOffset = 10;
    int MenuBarLeftOffset = 4;
    int ButtonWidth = 100;
    int ButtonHeight = 46;
    int ButtonDistance = 4;
    int ActionDistance = 16;
    int ActionStartY = 22;
    int MainCaptionContainerLeft = 20;
    int MainBarCaptionContainerTop = 36;
    bool ExpandedDelay = false;
    TColor MouseOverColor = 0xFF0000;
    QString DefaultFontName = QStringLiteral("Calibri");
    int DefaultButtonFontSize = 10;
    int DefaultFontSize = 10;
    TColor DefaultFontColor = 0;
    vcl::TFontStyles DefaultFontStyle;
    int CheckedLeft = 180;
    int CheckedTop = 0;
    // -1: the animations' own pace (1 ms per pixel of folding, 5 ms per fade-in step, no wait
    // otherwise, each step its own pass of the event loop); 0: no waits, each animation runs to its
    // end in one pass; above 0: that many ms per step.
    int StepDelay = -1;

    TImgView32* ImgView() const { return FImgView; }
    TBitmap32* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
    TGraficObjs* GraficObjs() const { return FGraficObjs; }
    TExtendedButtons* ExtendedButtons() const { return FExtendedButtons; }
    TGraficObj* MainButton() const { return FMainButton; }
    TGraficObj* MainCaption() const { return FMainCaption; }
    TGraficObj* MainBar() const { return FMainBar; }
    TGraficObj* MainBarCaption() const { return FMainBarCaption; }
    TGraficObj* ExtraBackground() const { return FExtraBackground; }
    TGraficObj* CheckedObj() const { return FCheckedObj; }

    // Pictures. A file that does not exist is skipped silently; one that fails to load is reported
    // as ptException ("TExtendedBar.LoadBitmap... " and the message).
    void LoadBackgroundBitmapFromFile();
    void LoadBitmap(TGraficObj* GraficObj, const QString& FileName);
    // The main button's picture and its caption: white, 20, bold.
    void LoadCaptionBitmap(const QString& aCaption, const QString& FileName);
    // The main bar's picture and its caption: white, 14.
    void LoadChildBitmap(const QString& aCaption, const QString& FileName);
    void LoadExtraBackground(const QString& FileName);
    void LoadCheckedBitmap(const QString& FileName);

    void ArangeButtons();
    void Draw();
    // The tick beside an entry caption.
    void DrawChecked(TGraficObj* ActionCaption);
    // Visible entries of visible buttons.
    int ActionCount() const;
    // The transparency of every object of the bar, its buttons and their entries.
    void SetTransparents(int Value);
    // Fade-in from half size; slide in over the parent's picture; slide out to width 0.
    void FloatExtendedBar();
    void FloatExtendedBarKomplett();
    void CollapseExtendedBarKomplett();

    // Bitmap coordinates.
    void ImgViewMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y,
                          TCustomLayer* Layer);
    void ImgViewMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y, TCustomLayer* Layer);
    void ImgViewMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y,
                        TCustomLayer* Layer);

    // The running animation, if any.
    bool Animating() const { return bool(FAnimationStep); }
    // One step of it, as the timer runs it (the timer then waits for the next); false when it has
    // ended.
    bool StepAnimation();
    // The wait before the next step.
    int AnimationInterval() const { return FAnimationTimer.interval(); }
    // Runs it to its end at once.
    void FinishAnimation();

private:
    friend class TExtendedButton;

    // One step; the wait before the next in ms at the animation's own pace, or none at the end.
    using TAnimationStep = std::function<std::optional<int>()>;
    // Completes a running animation, then runs Step on the timer; Finish sets the final state, also
    // after a failing step (reported with Name).
    void StartAnimation(const QString& Name, TAnimationStep Step, std::function<void()> Finish);
    // One step; the wait before the next, or none when the animation has ended.
    std::optional<int> RunAnimationStep();
    void OnAnimationTimer();
    void LoadBitmapWithPrefix(TGraficObj* GraficObj, const QString& FileName, const QString& ReportPrefix);
    void EndAnimation();
    // The header object (not the extra background) holding the point, or -1.
    int HeaderHit(int X, int Y, int PlusLeft, int PlusTop, int MinusRight, int MinusBottom) const;

    ControlCore* FParent;
    QPointer<TImgView32> FImgView;
    std::unique_ptr<TBitmap32> FBackgroundBitmap;
    TGraficObjs* FGraficObjs;
    TExtendedButtons* FExtendedButtons;
    TGraficObj* FMainButton;
    TGraficObj* FMainCaption;
    TGraficObj* FMainBar;
    TGraficObj* FMainBarCaption;
    TGraficObj* FExtraBackground;
    TGraficObj* FCheckedObj;
    int FPressedIndex = -1;
    bool FPressed = false;
    bool FCaptionsPrepared = false;
    bool FSlidingOut = false;
    QTimer FAnimationTimer;
    QString FAnimationName;
    TAnimationStep FAnimationStep;
    std::function<void()> FAnimationFinish;
};

} // namespace korvanta::graphics::older
