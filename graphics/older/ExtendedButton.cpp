// The side bar's buttons and entries: pictures, arrangement, drawing, hover and the folding
// animations.
#include "bitmap/Bitmap32.h"
#include "older/ExtendedBar.h"
#include "os/ShellManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvanta::graphics::older {

namespace {

// Moves an object's box so that its left-top corner lies at X, Y; its size stays.
void ExtendedButtonPlace(TGraficObj* Obj, int X, int Y) {
    // MoveRect takes distances, not a target, so the present corner is subtracted: a box at 10,10
    // meant for 30,50 moves by 20,40.
    TCustomBox* Box = Obj->Container();
    Box->MoveRect(X - Box->X1(), Y - Box->Y1());
}

// Changes only the font settings. The caption is drawn from a prepared bitmap, so the caller still
// has to call PrepareTextBitmap for the new font to show.
void ExtendedButtonSetFont(TGraficObj* Obj, const QString& Name, int Size, vcl::TFontStyles Style) {
    TFont* Font = Obj->Text()->Font();
    Font->SetName(Name);
    Font->SetSize(Size);
    Font->SetStyle(Style);
}

} // namespace

// ---- entries ----

TExtendedAction::TExtendedAction(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FGraficObjs(new TGraficObjs(this)) {
    FCaption = FGraficObjs->AddObject(TGraficObjTyp::goText, false);
    FCaption->Text()->Font()->SetSize(10);
    FCaption->Container()->SetRect({10, 10, 120, 30});
}

TExtendedAction::~TExtendedAction() = default;

// The owner is found through the collection. An entry in no collection, or in one of another
// class, has no button and therefore no bar, which is why the callers test for none.
TExtendedButton* TExtendedAction::ExtendedButton() const {
    auto* Actions = qobject_cast<TExtendedActions*>(Collection());
    return Actions ? Actions->Owner() : nullptr;
}

TExtendedBar* TExtendedAction::ExtendedBar() const {
    TExtendedButton* Button = ExtendedButton();
    return Button ? Button->ExtendedBar() : nullptr;
}

void TExtendedAction::SetCaptionColor(TColor Color) {
    // The colour must be set before the text bitmap is prepared, since the bitmap keeps the colour
    // it was made with.
    FCaption->Text()->SetColor(Color);
    FCaption->PrepareTextBitmap(true);
}

void TExtendedAction::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    SetCaptionColor(Value ? clBlack : TColor(0x808080));
}

void TExtendedAction::SetVisible(bool Value) {
    if (FVisible == Value)
        return;
    // FVisible is the host's wish; the caption's own flag says whether the entry shows right now.
    // An entry of a folded button keeps its caption hidden even when FVisible is true.
    FVisible = Value;
    // An unfolded button shows the entry's caption at once; a folded one when it unfolds.
    TExtendedButton* Button = ExtendedButton();
    if (Button && Button->Expanded())
        FCaption->SetVisible(Value);
    // An entry shown again takes its line before it is drawn.
    if (TExtendedBar* Bar = ExtendedBar()) {
        Bar->ArangeButtons();
        Bar->Draw();
    }
}

void TExtendedAction::SetChecked(bool Value) {
    if (FChecked == Value)
        return;
    FChecked = Value;
    if (TExtendedBar* Bar = ExtendedBar())
        Bar->Draw();
}

// Goes by the caption's flag, not by FVisible, so that entries of a folded button stay away
// together with their ticks.
void TExtendedAction::Draw(TBitmap32* Bitmap) {
    if (!FCaption->Visible())
        return;
    FCaption->Draw(Bitmap, false, false, false, false);
    if (FChecked)
        if (TExtendedBar* Bar = ExtendedBar())
            Bar->DrawChecked(FCaption);
}

void TExtendedAction::DoEnter() {
    // Repeated mouse moves over the same entry end here and cost neither a new text bitmap nor a
    // redraw.
    if (FMouseOver)
        return;
    // The flag changes even without a bar, so that DoEnter and DoLeave stay paired; only colour
    // and redraw need the bar.
    FMouseOver = true;
    TExtendedBar* Bar = ExtendedBar();
    if (!Bar)
        return;
    SetCaptionColor(FEnabled ? Bar->MouseOverColor : TColor(0xC0C0C0));
    Bar->Draw();
}

void TExtendedAction::DoLeave() {
    if (!FMouseOver)
        return;
    FMouseOver = false;
    TExtendedBar* Bar = ExtendedBar();
    if (!Bar)
        return;
    SetCaptionColor(FEnabled ? Bar->DefaultFontColor : TColor(0xC0C0C0));
    Bar->Draw();
}

void TExtendedAction::ClearFocuseds() {
    FGraficObjs->ClearFocuseds();
}

void TExtendedAction::SetPosition(int dx, int dy) {
    FCaption->Container()->MoveRect(dx, dy);
}

// The item class given here is what the static casts in Items and Add rely on: the collection must
// hold nothing but TExtendedAction.
TExtendedActions::TExtendedActions(TExtendedButton* Owner)
    : TStreamableCollection(TItemClass::Of<TExtendedAction>(), Owner), FOwner(Owner) {}

TExtendedActions::~TExtendedActions() {
    // The entries are freed here, while this object is still a TExtendedActions. In the base
    // destructor the qobject_cast in TExtendedAction::ExtendedButton would already give none.
    FreeItems(TakeItems());
}

void TExtendedActions::Draw(TBitmap32* Bitmap) {
    for (int I = 0; I < Count(); ++I)
        Items(I)->Draw(Bitmap);
}

// Counts by the entries' own Visible, so those of a folded button count too.
int TExtendedActions::ActionCount() const {
    int Result = 0;
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Visible())
            ++Result;
    return Result;
}

// The first match wins. An empty ID is not screened here and would find an entry without an ID;
// ExistID does that screening.
TExtendedAction* TExtendedActions::ExtendedActionOfID(const QString& ID) const {
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->ID().compare(ID, Qt::CaseInsensitive) == 0)
            return Items(I);
    return nullptr;
}

bool TExtendedActions::PtInRect2(int X, int Y, int& Index) const {
    // With the default ActionDistance of 16 the 22 pixel high caption boxes overlap by 6 pixels.
    // Searching from the end gives the shared strip to the lower entry, which is also drawn later.
    for (int I = Count() - 1; I >= 0; --I) {
        const TGraficObj* Caption = Items(I)->Caption();
        // Captions of a folded button are hidden, so its entries cannot be hit although their
        // boxes still exist.
        if (Caption->Visible() && Caption->Container()->PtInRect(X, Y)) {
            Index = I;
            return true;
        }
    }
    Index = -1;
    return false;
}

// ---- buttons ----

TExtendedButton::TExtendedButton(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FGraficObjs(new TGraficObjs(this)),
      FExtendedActions(new TExtendedActions(this)) {
    // The bar is reached through the collection, which the base constructor has already received.
    // Without one, the sizes below equal the bar's own defaults.
    TExtendedBar* Bar = ExtendedBar();
    const int Width = Bar ? Bar->ButtonWidth : 100;
    const int Height = Bar ? Bar->ButtonHeight : 46;
    FMenuBar = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    FMenuBar->Container()->SetRect({1, 1, Width, Height});
    FCollapsedBar = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    // From 1 to 24 this box is 23 pixels high; LoadCollapsedBitmap later sets the full MinHeight.
    FCollapsedBar->Container()->SetRect({1, 1, Width, FMinHeight});
    FButton = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
    FButton->Container()->SetRect({1, 1, Width, Height});
    FCaption = FGraficObjs->AddObject(TGraficObjTyp::goText, false);
    FCaption->Container()->SetRect({10, 10, 180, 30});
    if (Bar)
        ExtendedButtonSetFont(FCaption, Bar->DefaultFontName, Bar->DefaultButtonFontSize, {});
}

TExtendedButton::~TExtendedButton() = default;

TExtendedBar* TExtendedButton::ExtendedBar() const {
    auto* Buttons = qobject_cast<TExtendedButtons*>(Collection());
    return Buttons ? Buttons->Owner() : nullptr;
}

void TExtendedButton::LoadBitmap(TGraficObj* GraficObj, const QString& FileName) {
    // The bar does the loading, so a button outside a bar loads nothing. The prefix makes a
    // failure report name the button instead of the bar.
    if (TExtendedBar* Bar = ExtendedBar())
        Bar->LoadBitmapWithPrefix(GraficObj, FileName, QStringLiteral("TExtendedButton.LoadBitmap... "));
}

void TExtendedButton::LoadButtonBitmap(const QString& aCaption, const QString& FileName,
                                       vcl::TFontStyles FontStyle) {
    LoadBitmap(FButton, FileName);
    TExtendedBar* Bar = ExtendedBar();
    // The caption follows the width of the button's box less 20: a box 200 wide gives a caption
    // 180 wide. Width, font, colour and text all come before PrepareTextBitmap, which draws with
    // them.
    FCaption->Container()->SetWidth(FButton->Container()->Width() - 20);
    if (Bar) {
        ExtendedButtonSetFont(FCaption, Bar->DefaultFontName, Bar->DefaultButtonFontSize, FontStyle);
        FCaption->Text()->SetColor(Bar->DefaultFontColor);
    }
    FCaption->Text()->SetLines({aCaption});
    FCaption->PrepareTextBitmap(true);
}

void TExtendedButton::LoadMouseOverButtonBitmap(const QString& /*aCaption*/, const QString& FileName) {
    // Created at the first load and reused afterwards, so loading another hover picture adds no
    // second object. It starts on the button's box because Draw shows it in the button's place.
    if (!FMouseOverButton) {
        FMouseOverButton = FGraficObjs->AddObject(TGraficObjTyp::goBitmap, false);
        FMouseOverButton->Container()->SetRect(FButton->Container()->GetRect());
    }
    LoadBitmap(FMouseOverButton, FileName);
}

void TExtendedButton::LoadMenuBarBitmap(const QString& FileName, const QString& CollapsedFileName) {
    LoadBitmap(FMenuBar, FileName);
    LoadCollapsedBitmap(CollapsedFileName);
}

void TExtendedButton::LoadCollapsedBitmap(const QString& FileName) {
    LoadBitmap(FCollapsedBar, FileName);
    // Set after the load, so that the folded bar has MinHeight whatever height the load left.
    FCollapsedBar->Container()->SetHeight(FMinHeight);
}

TExtendedAction* TExtendedButton::AddExtendedAction(const QString& aCaption, QObject* aAction,
                                                    const QString& aID, bool aChecked) {
    TExtendedBar* Bar = ExtendedBar();
    // Checked before anything is added, so a refused entry leaves no trace. The search covers all
    // buttons of the bar, and an empty ID passes, so several entries may have none.
    if (Bar && Bar->ExtendedButtons()->ExistID(aID)) {
        ShellManager().ShowMessage(QStringLiteral("ID ") + aID + QStringLiteral(" existiert bereits!"));
        return nullptr;
    }
    TExtendedAction* Action = FExtendedActions->Add();
    Action->SetAction(aAction);
    Action->SetID(aID);
    Action->SetText(aCaption);
    // Written directly because SetChecked would redraw the bar for each checked entry while the
    // host is still filling it.
    Action->FChecked = aChecked;
    TGraficObj* Caption = Action->Caption();
    Caption->Text()->SetLines({aCaption});
    // A provisional place: the box goes from 10,10 to 20,50 and keeps its width of 110. Arange
    // later gives it its line and a width of 230, and prepares the text again for that size.
    Caption->Container()->MoveRect(10, 40);
    if (Bar) {
        ExtendedButtonSetFont(Caption, Bar->DefaultFontName, Bar->DefaultFontSize, Bar->DefaultFontStyle);
        Caption->Text()->SetColor(Bar->DefaultFontColor);
    }
    Caption->PrepareTextBitmap(true);
    // Folded buttons show no entries; unfolding shows them.
    Caption->SetVisible(FExpanded);
    return Action;
}

// Uses the bar without a test, so the button must belong to one. The menu bar has to be placed
// before the entries, whose lines are counted from its top.
void TExtendedButton::Arange(int Left, int Top, int y, bool PrepareCaptions) {
    TExtendedBar* Bar = ExtendedBar();
    ExtendedButtonPlace(FButton, Left + Bar->ButtonLeftOffset, Top + y);
    if (FMouseOverButton)
        ExtendedButtonPlace(FMouseOverButton, Left + Bar->ButtonLeftOffset, Top + y);
    ExtendedButtonPlace(FCaption, Left + 20, Top + y + 14);
    ExtendedButtonPlace(FMenuBar, Left + Bar->MenuBarLeftOffset, Top + y + 20);
    ExtendedButtonPlace(FCollapsedBar, Left + Bar->MenuBarLeftOffset, Top + y + 20);
    for (int I = 0; I < FExtendedActions->Count(); ++I) {
        TExtendedAction* Action = FExtendedActions->Items(I);
        // A hidden entry keeps its old box, and its line stays free, since the line is counted
        // from the index and not from the visible entries.
        if (!Action->Visible())
            continue;
        // With the menu bar's top at 100 and the default distances, the third entry gets 100 + 2 *
        // 16 + 22 = 154, so its box runs from 154 to 176.
        const int Line = FMenuBar->Container()->Y1() + I * Bar->ActionDistance + Bar->ActionStartY;
        TGraficObj* Caption = Action->Caption();
        Caption->Container()->SetRect({20, Line, 250, Line + 22});
        // The text bitmap has the box's size: an entry added after the first arrangement is
        // prepared at its new size too, not stretched.
        const TBitmap32* Text = Caption->Bitmap();
        if (PrepareCaptions || Text->Width() != 230 || Text->Height() != 22)
            Caption->PrepareTextBitmap(true);
    }
}

void TExtendedButton::Draw(TBitmap32* Bitmap) {
    // The bar comes first and the button after it: Arange puts the bar 20 pixels below the
    // button's top, so the two overlap and the button has to cover the bar's upper edge.
    if (FExpanded) {
        FMenuBar->Draw(Bitmap, false, false, false, false);
        FExtendedActions->Draw(Bitmap);
    } else {
        FCollapsedBar->Draw(Bitmap, false, false, false, false);
    }
    if (FMouseOver && FMouseOverButton)
        FMouseOverButton->Draw(Bitmap, false, false, false, false);
    else
        FButton->Draw(Bitmap, false, false, false, false);
    FCaption->Draw(Bitmap, false, false, false, false);
}

// Includes the 20 pixels between the button's top and the bar's: a folded bar of 24 gives 44, a
// menu bar unfolded to 200 gives 220. During the animations it follows the changing height of the
// menu bar.
int TExtendedButton::ActiveHeight() const {
    const TGraficObj* Bar = FExpanded ? FMenuBar : FCollapsedBar;
    return Bar->Container()->Y2() - FButton->Container()->Y1();
}

int TExtendedButton::MenuBarFullHeight() const {
    // A picture of 10 pixels with a MinHeight of 24 gives 24, so an unfolded button is never lower
    // than a folded one.
    return std::max(FMinHeight, FMenuBar->Bitmap()->Height());
}

void TExtendedButton::Expand(bool WithDraw) {
    TExtendedBar* Bar = ExtendedBar();
    if (!Bar)
        return;
    // Must come before FExpanded is set: the animation being completed may be this button's own
    // folding, and EndCollapse would set the flag back to false.
    Bar->FinishAnimation();
    FExpanded = true;
    // Without drawing the steps would show nothing: the final state at once.
    if (!WithDraw) {
        EndExpand(false);
        return;
    }
    FMenuBar->Container()->SetHeight(FMinHeight);
    // Master alpha works as transparency here: the fade-in starts at 255 with nothing to see and
    // ends at 0 with the caption fully shown.
    for (int I = 0; I < FExtendedActions->Count(); ++I)
        FExtendedActions->Items(I)->Caption()->SetMasterAlpha(255);
    // The menu bar grows a pixel per step, then the entries fade in pass by pass.
    auto Fade = std::make_shared<int>(255);
    // Both values live on the heap because they must last from one timer step to the next and be
    // shared by all copies of the step function.
    auto Growing = std::make_shared<bool>(true);
    auto Step = [this, Bar, Fade, Growing]() -> std::optional<int> {
        TCustomBox* Box = FMenuBar->Container();
        if (*Growing && Box->Height() < FMenuBar->Bitmap()->Height()) {
            Box->SetHeight(Box->Height() + 1);
            Bar->ArangeButtons();
            Bar->Draw();
            // The wait after a growing step is 1 ms, but none for a bar of 100 or more visible
            // entries, unless ExpandedDelay asks for it.
            return Bar->ExpandedDelay || Bar->ActionCount() < 100 ? 1 : 0;
        }
        *Growing = false;
        // Without entries the fade value would never fall.
        if (*Fade < 0 || FExtendedActions->Count() == 0)
            return std::nullopt;
        // The fade value falls by 10 per entry, not per pass. A single entry needs 26 passes from
        // 255 to below 0; with more entries the fade is quicker, and later entries are a little
        // ahead of earlier ones.
        for (int I = 0; I < FExtendedActions->Count(); ++I) {
            TExtendedAction* Action = FExtendedActions->Items(I);
            Action->Caption()->SetVisible(Action->Visible());
            Action->Caption()->SetMasterAlpha(*Fade);
            *Fade -= 10;
        }
        Bar->Draw();
        return 0;
    };
    Bar->StartAnimation(QStringLiteral("TExtendedButton.Expand... "), Step, [this] { EndExpand(true); });
}

// Sets the whole final state itself and relies on no step having run, since it also serves Expand
// without drawing and an animation cut short.
void TExtendedButton::EndExpand(bool WithDraw) {
    TExtendedBar* Bar = ExtendedBar();
    for (int I = 0; I < FExtendedActions->Count(); ++I) {
        TExtendedAction* Action = FExtendedActions->Items(I);
        Action->Caption()->SetVisible(Action->Visible());
        Action->Caption()->SetMasterAlpha(0);
    }
    FMenuBar->Container()->SetHeight(MenuBarFullHeight());
    FMenuBar->SetMasterAlpha(0);
    Bar->ArangeButtons();
    if (WithDraw)
        Bar->Draw();
}

void TExtendedButton::Collapse(bool WithDraw) {
    TExtendedBar* Bar = ExtendedBar();
    if (!Bar)
        return;
    // If this button is already folding, its EndCollapse must first give the check states back.
    // Otherwise the loop below would save the cleared ones and the ticks would be lost.
    Bar->FinishAnimation();
    FMenuBar->Container()->SetHeight(FMenuBar->Bitmap()->Height());
    for (int I = 0; I < FExtendedActions->Count(); ++I) {
        TExtendedAction* Action = FExtendedActions->Items(I);
        Action->Caption()->SetMasterAlpha(0);
        // The ticks stay away while the entries fade.
        Action->FSavedChecked = Action->FChecked;
        Action->FChecked = false;
    }
    if (!WithDraw) {
        EndCollapse(false);
        return;
    }
    const int H0 = FMenuBar->Container()->Height();
    auto Fade = std::make_shared<double>(0);
    auto Step = [this, Bar, Fade, H0]() -> std::optional<int> {
        TCustomBox* Box = FMenuBar->Container();
        // Tested before the fade, which keeps its divisor H0 - FMinHeight above zero: a picture no
        // higher than MinHeight ends the animation at the first step.
        if (Box->Height() <= FMinHeight)
            return std::nullopt;
        // From 88 down to 24 there are 64 steps, each adding 128 / 64 = 2 per entry. One entry
        // ends half transparent at 128; two would reach 256 and are held at 255.
        for (int I = 0; I < FExtendedActions->Count(); ++I) {
            *Fade = std::min(255.0, *Fade + 128.0 / (H0 - FMinHeight));
            FExtendedActions->Items(I)->Caption()->SetMasterAlpha(int(std::nearbyint(*Fade)));
        }
        // FExpanded stays true while the height shrinks, so Draw goes on showing the menu bar and
        // the fading entries until EndCollapse.
        Box->SetHeight(Box->Height() - 1);
        Bar->ArangeButtons();
        Bar->Draw();
        return 1;
    };
    Bar->StartAnimation(QStringLiteral("TExtendedButton.Collapse... "), Step, [this] { EndCollapse(true); });
}

void TExtendedButton::EndCollapse(bool WithDraw) {
    TExtendedBar* Bar = ExtendedBar();
    for (int I = 0; I < FExtendedActions->Count(); ++I) {
        TExtendedAction* Action = FExtendedActions->Items(I);
        Action->Caption()->SetMasterAlpha(0);
        Action->Caption()->SetVisible(false);
        // Gives back what Collapse saved, so this may only run after Collapse has filled
        // FSavedChecked.
        Action->FChecked = Action->FSavedChecked;
    }
    FMenuBar->Container()->SetHeight(FMinHeight);
    FMenuBar->SetMasterAlpha(0);
    // Cleared before the rearrangement, so that ActiveHeight already measures the folded bar.
    FExpanded = false;
    Bar->ArangeButtons();
    if (WithDraw)
        Bar->Draw();
}

void TExtendedButton::DoEnter() {
    // Only a change of the hover state redraws the bar. Draw then picks the hover picture if one
    // is loaded, else the normal one.
    if (FMouseOver)
        return;
    FMouseOver = true;
    if (TExtendedBar* Bar = ExtendedBar())
        Bar->Draw();
}

void TExtendedButton::DoLeave() {
    if (!FMouseOver)
        return;
    FMouseOver = false;
    if (TExtendedBar* Bar = ExtendedBar())
        Bar->Draw();
}

void TExtendedButton::ClearFocuseds() {
    FGraficObjs->ClearFocuseds();
}

void TExtendedButton::SetPosition(int dx, int dy) {
    FButton->Container()->MoveRect(dx, dy);
    FMenuBar->Container()->MoveRect(dx, dy);
}

TExtendedButtons::TExtendedButtons(TExtendedBar* Owner)
    : TStreamableCollection(TItemClass::Of<TExtendedButton>(), Owner), FOwner(Owner) {}

TExtendedButtons::~TExtendedButtons() {
    // Freed here for the same reason as the entries: the buttons find their bar by casting this
    // collection to TExtendedButtons.
    FreeItems(TakeItems());
}

void TExtendedButtons::Empty() {
    // The steps refer to the buttons.
    FOwner->FinishAnimation();
    Clear();
    FOwner->Draw();
}

void TExtendedButtons::Draw(TBitmap32* Bitmap) {
    // A hidden button is left out together with its bars and entries. Later buttons are painted
    // over earlier ones where they overlap.
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->Visible())
            Items(I)->Draw(Bitmap);
}

bool TExtendedButtons::ExistID(const QString& ID) const {
    if (ID.isEmpty())
        return false;
    for (int I = 0; I < Count(); ++I)
        if (Items(I)->ExtendedActions()->ExtendedActionOfID(ID))
            return true;
    return false;
}

} // namespace korvanta::graphics::older
