// The side bar: its image view, pictures, arrangement, drawing, mouse and the animations of the
// whole bar.
#include "older/ExtendedBar.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "bitmap/ImgView32.h"
#include "older/GR32Help.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>
#include <QPixmap>
#include <QRegion>

#include <cmath>
#include <numbers>

namespace korvanta::graphics::older {

namespace {

// Where a picture file really is (names compared without regard to case); empty when it does not
// exist.
QString ExtendedBarPictureFile(const QString& FileName) {
    if (FileName.isEmpty())
        return {};
    const QString Resolved = ResolveFileNameCase(FileName);
    return QFileInfo(Resolved).isFile() ? Resolved : QString();
}

// The picture must already be loaded, because the caption's width comes from its box: a picture
// 220 wide gives 200. One narrower than 20 gives a negative width, which SetWidth ignores, so the
// 180 of the starting rectangle stays. The font has to be complete before the fitting, and the
// fitting done before the text bitmap is prepared.
void ExtendedBarSetCaption(TGraficObj* Caption, const QString& Text, int Size, vcl::TFontStyles Style,
                           const TGraficObj* Picture, const QString& FontName) {
    Caption->Container()->SetRect({20, 2, 200, 50});
    Caption->Container()->SetTop(2);
    Caption->Container()->SetWidth(Picture->Container()->Width() - 20);
    Caption->Text()->SetLines({Text});
    Caption->Text()->SetColor(0xFFFFFF);
    TFont* Font = Caption->Text()->Font();
    Font->SetName(FontName);
    Font->SetSize(Size);
    Font->SetStyle(Style);
    FitCaptionToBox(*Caption);
    Caption->PrepareTextBitmap(true);
}

} // namespace

// Only the first line is measured, with 10 pixels kept free on each side: a box 180 wide takes a
// text of up to 160. The size goes down by one until the text fits or Smallest is reached, so a
// long text can still be too wide afterwards. A font is never enlarged.
void FitCaptionToBox(TGraficObj& Caption, int Smallest) {
    const QStringList lines = Caption.Text()->Lines();
    const QString text = lines.isEmpty() ? QString() : lines.first();
    TFont* font = Caption.Text()->Font();
    while (font->Size() > Smallest && TGraficObj::TextWidth(text, *font) + 2 * 10 > Caption.Container()->Width())
        font->SetSize(font->Size() - 1);
}

TExtendedBar::TExtendedBar(QObject* Owner, ControlCore* Parent, int aLeft, int aTop, int aWidth, int aHeight,
                           const QString& aBackgroundPNGFileName, TColor Color)
    : QObject(Owner), Left(aLeft), Top(aTop), Width(aWidth), Height(aHeight), OwnerFirstTop(aTop),
      FirstTop(aTop), BackgroundPNGFileName(aBackgroundPNGFileName), FParent(Parent),
      FBackgroundBitmap(std::make_unique<TBitmap32>()), FGraficObjs(new TGraficObjs(this)),
      FExtendedButtons(new TExtendedButtons(this)) {
    // A Color of -1 means that none was given; the ground is then white.
    const TColor32 Ground = Color == -1 ? clWhite32 : Color32(Color);
    FImgView = new TImgView32();
    if (Parent)
        FImgView->SetParent(Parent);
    FImgView->SetBounds(Left, Top, Width, Height);
    FImgView->SetScrollBarVisibility(vcl::TScrollBarVisibility::svHidden);
    FImgView->SetCentered(false);
    FImgView->Bitmap()->SetSize(Width, Height);
    FImgView->Bitmap()->Clear(Ground);
    FBackgroundBitmap->SetSize(Width, Height);
    // Painted before the picture is loaded, so a missing file leaves a bar in the plain ground
    // colour.
    FBackgroundBitmap->Clear(Ground);

    FMainButton = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    FMainCaption = FGraficObjs->AddObject(TGraficObjTyp::goText, false);
    FMainBar = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    FMainBarCaption = FGraficObjs->AddObject(TGraficObjTyp::goText, false);
    FExtraBackground = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    FCheckedObj = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    // The tick is drawn beside each checked entry in turn; hidden, it is never hit as a header part.
    FCheckedObj->SetVisible(false);

    if (!BackgroundPNGFileName.isEmpty())
        LoadBackgroundBitmapFromFile();

    // The host may delete the bar from its events, inside the view's own mouse handling.
    const QPointer<TExtendedBar> Self(this);
    FImgView->OnMouseDown = [Self](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                   int Y, TCustomLayer* Layer) {
        if (Self)
            Self->ImgViewMouseDown(Sender, Button, Shift, X, Y, Layer);
    };
    FImgView->OnMouseMove = [Self](QObject* Sender, vcl::TShiftState Shift, int X, int Y,
                                   TCustomLayer* Layer) {
        if (Self)
            Self->ImgViewMouseMove(Sender, Shift, X, Y, Layer);
    };
    FImgView->OnMouseUp = [Self](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                 int Y, TCustomLayer* Layer) {
        if (Self)
            Self->ImgViewMouseUp(Sender, Button, Shift, X, Y, Layer);
    };
    // Single shot, because each step decides anew how long to wait for the next one; StepAnimation
    // restarts the timer.
    FAnimationTimer.setSingleShot(true);
    connect(&FAnimationTimer, &QTimer::timeout, this, [this] { OnAnimationTimer(); });
}

TExtendedBar::~TExtendedBar() {
    // A running animation is dropped here: neither its remaining steps nor its Finish are run.
    FAnimationTimer.stop();
    // The parent may have taken the view down already; the view may be inside its mouse handling.
    if (FImgView) {
        FImgView->hide();
        FImgView->deleteLater();
    }
}

// ---- pictures ----

void TExtendedBar::LoadBackgroundBitmapFromFile() {
    // When the file is not found, the present background stays as it is.
    const QString File = ExtendedBarPictureFile(BackgroundPNGFileName);
    if (File.isEmpty())
        return;
    bool HasTransparency = false;
    LoadPNGIntoBitmap32(*FBackgroundBitmap, File, HasTransparency, QString());
}

void TExtendedBar::LoadBitmapWithPrefix(TGraficObj* GraficObj, const QString& FileName,
                                        const QString& ReportPrefix) {
    // A null object, an object without a bitmap, a missing file or a failed load leaves the box,
    // file type and draw mode untouched.
    const QString File = ExtendedBarPictureFile(FileName);
    if (!GraficObj || !GraficObj->Bitmap() || File.isEmpty())
        return;
    TBitmap32& Bitmap = *GraficObj->Bitmap();
    bool HasTransparency = false;
    if (!LoadPNGIntoBitmap32(Bitmap, File, HasTransparency, ReportPrefix))
        return;
    GraficObj->SetPictureFileTyp(TFileTyp::ftPNG);
    GraficObj->SetPictureTransparent(HasTransparency);
    // Blending is used only for pictures that have transparency; the others are copied opaquely.
    Bitmap.SetDrawMode(HasTransparency ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
    // The box keeps its left-top corner and takes the picture's size: at (10, 20) a picture of 150
    // x 40 gives the corners (10, 20) and (160, 60). The captions and ArangeButtons take their
    // measures from this box, so pictures are to be loaded before arranging.
    TCustomBox* Box = GraficObj->Container();
    Box->SetRect({Box->X1(), Box->Y1(), Box->X1() + Bitmap.Width(), Box->Y1() + Bitmap.Height()});
    GraficObj->CalcAspectRatio(&Bitmap);
}

void TExtendedBar::LoadBitmap(TGraficObj* GraficObj, const QString& FileName) {
    LoadBitmapWithPrefix(GraficObj, FileName, QStringLiteral("TExtendedBar.LoadBitmap... "));
}

// The picture comes first, since the caption is fitted to the width of its box. If the file is
// missing, the caption is still set, against the width the box had before.
void TExtendedBar::LoadCaptionBitmap(const QString& aCaption, const QString& FileName) {
    LoadBitmap(FMainButton, FileName);
    ExtendedBarSetCaption(FMainCaption, aCaption, 20, vcl::TFontStyle::fsBold, FMainButton, DefaultFontName);
}

void TExtendedBar::LoadChildBitmap(const QString& aCaption, const QString& FileName) {
    LoadBitmap(FMainBar, FileName);
    ExtendedBarSetCaption(FMainBarCaption, aCaption, 14, {}, FMainBar, DefaultFontName);
}

void TExtendedBar::LoadExtraBackground(const QString& FileName) {
    LoadBitmap(FExtraBackground, FileName);
}

void TExtendedBar::LoadCheckedBitmap(const QString& FileName) {
    LoadBitmap(FCheckedObj, FileName);
}

// ---- arrangement and drawing ----

void TExtendedBar::ArangeButtons() {
    // Moves an object by the difference to its target, so its size is kept and arranging twice
    // gives the same place.
    const auto Place = [](TGraficObj* Obj, int X, int Y) {
        Obj->Container()->MoveRect(X - Obj->Container()->X1(), Y - Obj->Container()->Y1());
    };
    // The header parts are placed in order of dependence: the main caption and the bar are laid
    // out from the main button's box, and the bar's caption from the bar. A new order would use
    // places from the last arrangement.
    FirstTop = OwnerFirstTop;
    Place(FExtraBackground, Left, Top);
    Place(FMainButton, Left + ButtonLeftOffset, Top + FirstTop);
    const TCustomBox* Main = FMainButton->Container();
    Place(FMainCaption, Main->X1() + MainCaptionContainerLeft, Main->Y1() + 2);
    Place(FMainBar, Left + 4, Main->Y2() + Top + 2);
    Place(FMainBarCaption, Main->X1() + 10, FMainBar->Container()->Y1() + MainBarCaptionContainerTop);
    // y runs down the bar as the top of the next button. With ButtonDistance 5, a button at 100
    // with an active height of 30 puts the next at 135; a hidden button between them adds only its
    // distance and moves that one to 140.
    int y = FMainBar->Container()->Y2();
    for (int I = 0; I < FExtendedButtons->Count(); ++I) {
        TExtendedButton* Button = FExtendedButtons->Items(I);
        if (!Button->Visible()) {
            y += ButtonDistance;
            continue;
        }
        // The last argument is true only during the first arrangement. ActiveHeight is read after
        // Arange, so it reflects the button as just laid out.
        Button->Arange(Left, Top, y, !FCaptionsPrepared);
        y += Button->ActiveHeight() + ButtonDistance;
    }
    FCaptionsPrepared = true;
}

void TExtendedBar::Draw() {
    if (!FImgView)
        return;
    // A scale of 0 or less is replaced in the field itself, so later draws use 1.0 as well.
    if (Scale <= 0)
        Scale = 1.0;
    FImgView->SetScale(Scale);
    TBitmap32* Bitmap = FImgView->Bitmap();
    Bitmap->SetSize(Width, Height);
    // The white shows wherever the background picture does not cover the bar.
    Bitmap->Clear(clWhite32);
    Bitmap->Draw(0, 0, *FBackgroundBitmap);
    // Drawn from back to front, the buttons last. The tick is left out, as DrawChecked places it
    // for one entry at a time.
    for (TGraficObj* Obj : {FExtraBackground, FMainBar, FMainBarCaption, FMainButton, FMainCaption})
        Obj->Draw(Bitmap, false, false, false, false);
    FExtendedButtons->Draw(Bitmap);
    Bitmap->Changed();
}

// One tick object serves all checked entries, so it is moved to the caption's row just before it
// is drawn; its x is the same for each entry. It goes straight into the view's bitmap, which Draw
// clears, so it has to be drawn again after each Draw.
void TExtendedBar::DrawChecked(TGraficObj* ActionCaption) {
    if (!FImgView || !ActionCaption)
        return;
    TCustomBox* Box = FCheckedObj->Container();
    Box->MoveRect(CheckedLeft - Box->X1(), ActionCaption->Container()->Y1() + CheckedTop - Box->Y1());
    FCheckedObj->Draw(FImgView->Bitmap(), false, false, false, true);
}

// Hidden buttons add nothing, whatever actions they hold.
int TExtendedBar::ActionCount() const {
    int Result = 0;
    for (int I = 0; I < FExtendedButtons->Count(); ++I)
        if (FExtendedButtons->Items(I)->Visible())
            Result += FExtendedButtons->Items(I)->ExtendedActions()->ActionCount();
    return Result;
}

// Reaches all three levels: the header objects, the objects of each button and those of each
// action, hidden ones included. The showing animations end with 0 and the collapse with 100, so a
// higher value means less visible. The background bitmap is not affected.
void TExtendedBar::SetTransparents(int Value) {
    const auto SetAll = [Value](TGraficObjs* Objs) {
        for (int I = 0; I < Objs->Count(); ++I)
            Objs->Items(I)->SetMasterAlpha(Value);
    };
    SetAll(FGraficObjs);
    for (int I = 0; I < FExtendedButtons->Count(); ++I) {
        TExtendedButton* Button = FExtendedButtons->Items(I);
        SetAll(Button->GraficObjs());
        for (int J = 0; J < Button->ExtendedActions()->Count(); ++J)
            SetAll(Button->ExtendedActions()->Items(J)->GraficObjs());
    }
}

// ---- animations ----

void TExtendedBar::StartAnimation(const QString& Name, TAnimationStep Step, std::function<void()> Finish) {
    // A running animation is first carried to its end, its Finish included, so that two never
    // overlap and the new one starts from a settled state.
    FinishAnimation();
    FAnimationName = Name;
    FAnimationStep = std::move(Step);
    FAnimationFinish = std::move(Finish);
    // A negative StepDelay lets each step choose its own pause, but a timer cannot wait a negative
    // time, so the first step then comes after 0 ms.
    FAnimationTimer.start(std::max(StepDelay, 0));
}

// Returns the pause the step asks for, or nothing when there is no animation or it has just ended.
// An exception is reported and ends the animation like a normal last step, so Finish still runs
// and the bar does not stay half shown.
std::optional<int> TExtendedBar::RunAnimationStep() {
    if (!FAnimationStep)
        return std::nullopt;
    std::optional<int> Next;
    try {
        Next = FAnimationStep();
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(ptException, FAnimationName + ExceptionMessage(E));
    }
    if (!Next)
        EndAnimation();
    return Next;
}

bool TExtendedBar::StepAnimation() {
    const std::optional<int> Next = RunAnimationStep();
    // A positive StepDelay overrides the step's own pause: a step returning 5 waits 20 ms with
    // StepDelay 20, but 5 ms with StepDelay -1.
    if (Next)
        FAnimationTimer.start(StepDelay > 0 ? StepDelay : *Next);
    return Next.has_value();
}

void TExtendedBar::OnAnimationTimer() {
    // With a StepDelay of 0 all steps run in this one timer event, without going back to the event
    // loop in between.
    if (StepDelay != 0) {
        StepAnimation();
        return;
    }
    while (RunAnimationStep()) {
    }
}

// Runs the remaining steps without pauses; the last one calls Finish through EndAnimation. Each
// step function must therefore come nearer to its end at every call, or this loop would not
// return. Without an animation nothing happens.
void TExtendedBar::FinishAnimation() {
    FAnimationTimer.stop();
    while (RunAnimationStep()) {
    }
}

void TExtendedBar::EndAnimation() {
    FAnimationTimer.stop();
    FAnimationStep = nullptr;
    // Both functions are taken out of the fields before Finish is called. Finish may thus start
    // another animation, and a nested FinishAnimation finds nothing left to run.
    const auto Finish = std::move(FAnimationFinish);
    FAnimationFinish = nullptr;
    if (!Finish)
        return;
    try {
        Finish();
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(ptException, FAnimationName + ExceptionMessage(E));
    }
}

// Zooms the bar from half to full size while it fades in. Scale grows by 0.01 a step, which makes
// about 50 steps, or about 250 ms at the step's own 5 ms.
void TExtendedBar::FloatExtendedBar() {
    FinishAnimation();
    SetTransparents(100);
    Scale = 0.5;
    // Shared, because the step has to change the angle from call to call although its lambda is
    // not mutable.
    auto Angle = std::make_shared<double>(90.0);
    auto Step = [this, Angle]() -> std::optional<int> {
        if (Scale >= 1.0)
            return std::nullopt;
        Draw();
        Scale += 0.01;
        // The value follows a sine from 90 degrees downwards: 98 after the first step, 69 at 45
        // degrees and 2 at 1.8 degrees, so the fading is slow at first and faster towards the end.
        SetTransparents(int(std::nearbyint(std::abs(1 - 99 * std::sin(*Angle * std::numbers::pi / 180)))));
        *Angle -= 1.8;
        return 5;
    };
    StartAnimation(QStringLiteral("TExtendedBar.FloatExtendedBar... "), Step, [this] {
        // Sets the exact end values, since adding 0.01 repeatedly is inexact and the curve does
        // not end at 0.
        Scale = 1.0;
        SetTransparents(0);
        Draw();
    });
}

void TExtendedBar::FloatExtendedBarKomplett() {
    if (!FImgView)
        return;
    // Also completes a collapse still under way, which leaves the view at width 0, ready to be
    // opened from there.
    FinishAnimation();
    // The parent's own picture of the area under the bar, without its children (the bar itself):
    // screens cannot be captured everywhere.
    if (FParent) {
        // A QRect from two points includes both: with Left 0 and Width 200 it covers the columns 2
        // to 199, 198 pixels. The rendered picture replaces the loaded background picture.
        const QRect Under(QPoint(Left + 2, Top + 2), QPoint(Left + Width - 1, Top + Height - 1));
        QPixmap Picture(Under.size());
        Picture.fill(Qt::white);
        FParent->ClientWidget().render(&Picture, QPoint(), QRegion(Under), QWidget::DrawWindowBackground);
        FBackgroundBitmap->SetImage(Picture.toImage().convertToFormat(QImage::Format_ARGB32));
    }
    SetTransparents(100);
    auto Transparency = std::make_shared<int>(100);
    // The view opens by 2 pixels a step, so a Width of 200 takes 100 steps from 0 and Drop is 1,
    // which brings 100 down to 0. For other widths the rounded Drop can miss 0; Finish sets it.
    // The test keeps a Width of 0 from being a divisor.
    const int Drop = Width >= 2 ? int(std::nearbyint(std::abs(100.0 / (Width / 2.0)))) : 100;
    auto Step = [this, Transparency, Drop]() -> std::optional<int> {
        // The view is checked at each step because the parent may have deleted it since the last
        // one. A view already at full width ends the animation at once.
        if (!FImgView || FImgView->Width() >= Width)
            return std::nullopt;
        FImgView->SetWidth(FImgView->Width() + 2);
        *Transparency -= Drop;
        SetTransparents(*Transparency);
        Draw();
        return 0;
    };
    StartAnimation(QStringLiteral("TExtendedBar.FloatExtendedBarKomplett... "), Step, [this] {
        // An odd Width is overshot by the steps of 2: 201 is reached as 202 and set back here.
        if (FImgView)
            FImgView->SetWidth(Width);
        SetTransparents(0);
        Scale = 1.0;
        Draw();
    });
}

void TExtendedBar::CollapseExtendedBarKomplett() {
    // A second call during the slide is ignored; otherwise FinishAnimation would cut the running
    // slide short.
    if (!FImgView || FSlidingOut)
        return;
    FinishAnimation();
    // Set after FinishAnimation, so no earlier Finish can clear it; the call inside StartAnimation
    // then finds nothing to finish.
    FSlidingOut = true;
    auto Step = [this]() -> std::optional<int> {
        if (!FImgView || FImgView->Width() < 1)
            return std::nullopt;
        // The view narrows by 3 pixels a step and is held at 0: from 200 it comes to 2 after 66
        // steps, then to 0, and the next call ends the slide. The bar's own Width stays unchanged,
        // as FloatExtendedBarKomplett needs it as its target.
        FImgView->SetWidth(std::max(FImgView->Width() - 3, 0));
        Draw();
        return 0;
    };
    StartAnimation(QStringLiteral("TExtendedBar.CollapseExtendedBarKomplett... "), Step, [this] {
        FSlidingOut = false;
        if (FImgView)
            FImgView->SetWidth(0);
        // Leaves the objects at the value from which the next showing starts.
        SetTransparents(100);
    });
}

// ---- mouse ----

int TExtendedBar::HeaderHit(int X, int Y, int PlusLeft, int PlusTop, int MinusRight, int MinusBottom) const {
    int Index = -1;
    if (!FGraficObjs->PtInRect2(X, Y, Index, PlusLeft, PlusTop, MinusRight, MinusBottom))
        return -1;
    // The extra background lies beneath the buttons, so a hit on it counts as none; otherwise it
    // would keep clicks and hovering from them.
    return FGraficObjs->Items(Index) == FExtraBackground ? -1 : Index;
}

void TExtendedBar::ImgViewMouseDown(QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y,
                                    TCustomLayer*) {
    // Forgets the last press, so that a press beside everything makes the release do nothing.
    // FPressed is set for any mouse button and stops the hover changes until the release.
    FPressedIndex = -1;
    FPressed = true;
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    // Done before the hit tests, so a left click on an empty place clears the focus too.
    for (int I = 0; I < FExtendedButtons->Count(); ++I)
        FExtendedButtons->Items(I)->ClearFocuseds();
    const int Header = HeaderHit(X, Y, 5, 2, 5, 2);
    if (Header >= 0) {
        FPressedIndex = Header;
        return;
    }
    for (int I = 0; I < FExtendedButtons->Count(); ++I) {
        TExtendedButton* ExtendedButton = FExtendedButtons->Items(I);
        int Index = -1;
        if (ExtendedButton->Visible() && ExtendedButton->GraficObjs()->PtInRect2(X, Y, Index, 5, 1, 5, 1)) {
            // The index belongs to this button's list, the one above to the header's. That does no
            // harm as the release only asks whether it is negative and tests its own position
            // again; it may thus hit another part than the press did.
            FPressedIndex = Index;
            return;
        }
    }
}

void TExtendedBar::ImgViewMouseMove(QObject*, vcl::TShiftState, int X, int Y, TCustomLayer*) {
    // While a button is held or the pointer is over a header part, the hover states stay as they
    // are.
    if (FPressed || HeaderHit(X, Y, 5, 2, 5, 2) >= 0)
        return;
    for (int I = 0; I < FExtendedButtons->Count(); ++I) {
        TExtendedButton* ExtendedButton = FExtendedButtons->Items(I);
        if (!ExtendedButton->Visible())
            continue;
        int Index = -1;
        const bool Hit = ExtendedButton->GraficObjs()->PtInRect2(X, Y, Index, 5, 2, 5, 2);
        const TGraficObj* Obj = Hit ? ExtendedButton->GraficObjs()->Items(Index) : nullptr;
        // Only these three objects make up the button's hot area; a hit on another of its objects
        // counts as leaving. DoEnter and DoLeave are called at each move, not just on a change, so
        // they have to bear repetition.
        if (Obj && (Obj == ExtendedButton->Button() || Obj == ExtendedButton->MouseOverButton() ||
                    Obj == ExtendedButton->Caption()))
            ExtendedButton->DoEnter();
        else
            ExtendedButton->DoLeave();
        // The actions of a collapsed button are not tested.
        if (!ExtendedButton->Expanded())
            continue;
        TExtendedActions* Actions = ExtendedButton->ExtendedActions();
        for (int J = 0; J < Actions->Count(); ++J) {
            int ObjIndex = -1;
            int BaloonIndex = -1;
            if (Actions->Items(J)->GraficObjs()->PtInRect(X, Y, ObjIndex, BaloonIndex))
                Actions->Items(J)->DoEnter();
            else
                Actions->Items(J)->DoLeave();
        }
    }
}

void TExtendedBar::ImgViewMouseUp(QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y,
                                  TCustomLayer*) {
    // Reset before the early returns, for any mouse button, or hovering would stay blocked.
    FPressed = false;
    if (FPressedIndex < 0 || Button != vcl::TMouseButton::mbLeft)
        return;
    const int Header = HeaderHit(X, Y, 5, 2, 5, 2);
    if (Header >= 0) {
        // Of the header parts only the bar's caption has an event; the others just take the click,
        // so that it does not reach the buttons. The host may delete the bar in this event, so the
        // method must return without touching a member afterwards.
        if (FGraficObjs->Items(Header) == FMainBarCaption && ExtendedBarOnExecuteMainCaption)
            ExtendedBarOnExecuteMainCaption(this);
        return;
    }
    for (int I = 0; I < FExtendedButtons->Count(); ++I) {
        TExtendedButton* ExtendedButton = FExtendedButtons->Items(I);
        int Index = -1;
        // An action is looked for only when the point also hits one of the button's own objects,
        // with a bottom value of 5 here instead of the 1 used on mouse down.
        if (!ExtendedButton->Visible() || !ExtendedButton->GraficObjs()->PtInRect2(X, Y, Index, 5, 1, 5, 5))
            continue;
        const TGraficObj* Obj = ExtendedButton->GraficObjs()->Items(Index);
        if (Obj == ExtendedButton->Button() || Obj == ExtendedButton->MouseOverButton() ||
            Obj == ExtendedButton->Caption()) {
            if (ExtendedButton->Expanded())
                ExtendedButton->Collapse(true);
            else
                ExtendedButton->Expand(true);
            return;
        }
        int ActionIndex = -1;
        if (ExtendedButton->Expanded() && ExtendedButton->ExtendedActions()->PtInRect2(X, Y, ActionIndex)) {
            TExtendedAction* Action = ExtendedButton->ExtendedActions()->Items(ActionIndex);
            // A disabled or hidden action takes the click without an event, and no further button
            // is tried. As with the caption, nothing of the bar is used after the event.
            if (Action->Enabled() && Action->Visible() && ExtendedBarOnExecute)
                ExtendedBarOnExecute(this, ExtendedButton, Action);
            return;
        }
    }
}

} // namespace korvanta::graphics::older
