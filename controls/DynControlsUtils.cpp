/*
 * Holds the layout arithmetic shared by the dynamic controls, their caption label, and the AddDyn
 * functions with which a dialog adds a labelled control in one call. Such a function first creates
 * the label at the given place, then the control below it, lowered further when the caption has
 * several lines, and ties the two together. Each placement leaves its right and bottom edge plus a
 * gap in DynNextX and DynNextY. These are shared by all dialogs' controls, so a caller has to read
 * them before it creates something else.
 */
#include "DynControlsUtils.h"
#include "DynControlsUtils_p.h"

#include "drawing/FontConvert.h"
#include "runtime/Exception.h"
#include "text/WStrings.h"

#include <QFontMetrics>

#include <algorithm>

namespace korvanta {

namespace dyn {

// Tries random names of twelve letters until SetName accepts one. A name that is refused, as when
// it is already taken, raises EComponentError and leads to another try; other exceptions go on to
// the caller.
void GiveName(ComponentCore& Component) {
    for (;;) {
        try {
            Component.SetName(RandomString(12, u'A', u'Z'));
            return;
        } catch (const EComponentError&) {
        }
    }
}

// A positive width is taken as it is. A negative one is the gap to the parent's right edge, and 0
// repeats the left gap on the right. In a parent 400 wide with Left 20, -30 gives 400 - 30 - 20 =
// 350 and 0 gives 360. Without a parent there is nothing to measure, and the number comes back
// unchanged.
int WidthOf(const ControlCore* Parent, int Left, int aWidth) {
    if (aWidth > 0 || !Parent)
        return aWidth;
    return aWidth < 0 ? Parent->ClientWidth() + aWidth - Left : Parent->ClientWidth() - 2 * Left;
}

// Works like WidthOf, except that for 0 the caller names the gap at the bottom. In a parent 300
// high with Top 40, -10 gives 250, and 0 with Margin 6 gives 254.
int HeightOf(const ControlCore* Parent, int Top, int aHeight, int Margin) {
    if (aHeight > 0 || !Parent)
        return aHeight;
    return aHeight < 0 ? Parent->ClientHeight() + aHeight - Top : Parent->ClientHeight() - Top - Margin;
}

void Place(ControlCore& Control, ControlCore* Parent, int Left, int Top, int Width, int Height) {
    // The parent comes first because the bounds are meant in its coordinates.
    Control.SetParent(Parent);
    Control.SetBounds(Left, Top, Width, Height);
    // Read back from the control rather than from the arguments, so that a size the control has
    // adjusted itself still counts.
    DynNextX = Control.Left() + Control.Width() + DynGapX;
    DynNextY = Control.Top() + Control.Height() + DynGapY;
}

// Only adds anchors; false leaves an anchor that is already set in place.
void AddAnchors(ControlCore& Control, bool Right, bool Bottom) {
    vcl::TAnchors anchors = Control.Anchors();
    if (Right)
        anchors |= vcl::TAnchorKind::akRight;
    if (Bottom)
        anchors |= vcl::TAnchorKind::akBottom;
    Control.SetAnchors(anchors);
}

// Gives a real size to a container that has none yet and moves DynNextY below it. A size above
// zero is kept, so repeated calls do not make the container grow.
void CheckPosition(ControlCore& Control, int Offset) {
    if (Control.Width() <= 0 && Control.Parent())
        Control.SetWidth(Control.Parent()->ClientWidth() - 2 * Control.Left());
    if (Control.Height() <= 0) {
        // The least height of the content, for a container without children: with Offset 12 it
        // becomes 22 high. Children ending at 45 and 85 make it 97.
        int bottom = 10;
        for (int i = 0; i < Control.ControlCount(); ++i) {
            const ControlCore* child = Control.Controls(i);
            bottom = std::max(bottom, child->Top() + child->Height());
        }
        Control.SetHeight(Offset + bottom);
    }
    // DynNextX is left alone; only the vertical position depends on the height found here.
    DynNextY = Control.Top() + Control.Height() + DynGapY;
}

QStringList Items(const QString& aItems) {
    // Splitting an empty string in Qt gives one empty entry, which would show up as a blank line
    // in a list. Empty parts between two separators are kept.
    return aItems.isEmpty() ? QStringList() : aItems.split(u';');
}

} // namespace dyn

namespace {

// Counts "\r\n" as one break and a single "\r" or "\n" as one each, so "a\r\nb\nc" has two.
int lineBreaks(const QString& Text) {
    int count = 0;
    for (int i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\r') {
            ++count;
            if (i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else if (Text[i] == u'\n') {
            ++count;
        }
    }
    return count;
}

// The label of an AddDyn procedure, then the control's place under it.
TDynLabel* captionLabel(ComponentCore* aForm, int aX, int aY, const QString& aCaption, ControlCore* aParent) {
    // Width and height 0 with autosize on let the label fit its caption.
    return new TDynLabel(aForm, aCaption, aX, aY, aParent, 0, 0, true);
}

// Hands the label to the control, which can then reach it through OwnLabel, and gives the control
// the form's popup menu. An aForm that is null or no ControlCore fails the cast, and the menu is
// left as it is.
template <class T> T* withLabel(ComponentCore* aForm, T* Control, TDynLabel* Label) {
    Control->OwnLabel = Label;
    if (const auto* form = dynamic_cast<const ControlCore*>(aForm))
        Control->SetPopupMenu(form->PopupMenu());
    return Control;
}

} // namespace

// ---- TDynLabel -----------------------------------------------------------------------------------

TDynLabel::TDynLabel(ComponentCore* AOwner, const QString& aCaption, int aX, int aY, ControlCore* aParent,
                     int aWidth, int aHeight, bool aAutoSize)
    : TLabel(AOwner) {
    dyn::GiveName(*this);
    SetParent(aParent);
    SetParentFont(true);
    SetLeft(aX);
    SetTop(aY);
    SetText(aCaption);
    SetAutoSize(aAutoSize);
    // Measured only now, because the font is the parent's and is known only once the parent is
    // set.
    const QFontMetrics metrics(ToQFont(*Font()));
    if (!aAutoSize)
        SetWidth(aWidth > 0 ? aWidth : metrics.horizontalAdvance(aCaption) + 10);
    SetHeight(aHeight > 0 ? aHeight : metrics.height() + 2);
    // DynNextY is not touched: a label moves the layout only to the right.
    DynNextX = Left() + Width() + DynGapX;
    SetTransparent(true);
    CRs = lineBreaks(aCaption);
    // Autosize is switched off so that the height set here stays. The height so far counts as that
    // of one line: 17 with one break becomes 34.
    if (CRs > 0) {
        SetAutoSize(false);
        SetHeight(Height() * (CRs + 1));
        // How much further down the control under the label has to go; a caption with two breaks
        // lowers it by 32.
        YOffset = 16 * CRs;
    }
}

// ---- the AddDyn procedures -----------------------------------------------------------------------

TDynEdit* AddDynEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                     const QString& aCaption, const QString& aValue, QObject* aObj, const QString& aPropName,
                     ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength,
                     vcl::TAlignment aAlignment) {
    // The label has to exist first, since its YOffset goes into the control's top. The control is
    // placed after it and so decides where DynNextX and DynNextY end up.
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    auto* edit = new TDynEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight, aValue,
                              aObj, aPropName, aParent, std::move(aOnChange), DynRoundedRect);
    edit->SetMaxLength(aMaxLength);
    edit->SetAlignment(aAlignment);
    return withLabel(aForm, edit, label);
}

TDynIntEdit* AddDynIntEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                           const QString& aCaption, int aValue, QObject* aObj, const QString& aPropName,
                           ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength, bool aEmptyIfZero) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    auto* edit =
        new TDynIntEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight, aValue, aObj,
                        aPropName, aParent, std::move(aOnChange), aEmptyIfZero, DynRoundedRect);
    // The length limit is no parameter of the constructor and is set afterwards.
    edit->SetMaxLength(aMaxLength);
    return withLabel(aForm, edit, label);
}

TDynDateEdit* AddDynDateEdit(ComponentCore* aForm, int aX, int aY, const QString& aCaption, double aValue,
                             QObject* aObj, const QString& aPropName, ControlCore* aParent,
                             TNotifyEvent aOnChange, int aWidth) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // The format shapes only the first text. Stepping the date and leaving the edit write it with
    // DateToStr. aWidth is not stretched to the parent here.
    auto* edit =
        new TDynDateEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aValue, aObj, aPropName, aParent,
                         std::move(aOnChange), AnsiString("dd/mm/yyyy"), aWidth, DynRoundedRect);
    return withLabel(aForm, edit, label);
}

TDynSpinEdit* AddDynSpinEdit(ComponentCore* aForm, int aX, int aY, int aWidth, const QString& aCaption,
                             int aMin, int aMax, int aValue, QObject* aObj, const QString& aPropName,
                             ControlCore* aParent, TNotifyEvent aOnChange, const AnsiString& aUnitCaption) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // The order changes on the way: this function takes minimum, maximum, value, the constructor
    // value, minimum, maximum. All three are int, so the compiler does not notice a mix-up.
    auto* edit = new TDynSpinEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aValue, aMin, aMax,
                                  aObj, aPropName, aParent, std::move(aOnChange), DynRoundedRect);
    // The unit stands to the right of the edit, computed from aWidth itself, so with a unit the
    // width has to be a positive number. Its label also moves DynNextX behind the unit, while
    // DynNextY stays below the edit.
    if (!aUnitCaption.isEmpty())
        new TDynLabel(aForm, aUnitCaption.toQString(), aX + aWidth + DynMargin - 4, aY + DynLabelOffset + 3,
                      aParent, 0, 0, true);
    return withLabel(aForm, edit, label);
}

TDynDateTimePicker* AddDynDateTimePicker(ComponentCore* aForm, int aX, int aY, int aWidth,
                                         const QString& aCaption, double aMinDate, double aMaxDate,
                                         double aValue, QObject* aObj, const QString& aPropName,
                                         ControlCore* aParent, TNotifyEvent aOnChange,
                                         vcl::TDateTimeKind aDateTimeKind) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    auto* picker =
        new TDynDateTimePicker(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aValue, aMinDate,
                               aMaxDate, aObj, aPropName, aParent, std::move(aOnChange), aDateTimeKind);
    return withLabel(aForm, picker, label);
}

TDynRichEdit* AddDynRichEdit(ComponentCore* aForm, int aX, int aY, int aWidth, int aHeight,
                             vcl::TAnchors aAnchors, bool aWordWrap, const QString& aCaption,
                             const QString& aValue, QObject* aObj, const QString& aPropName,
                             ControlCore* aParent, TNotifyEvent aOnChange, int aMaxLength) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // The handler is held back with nullptr and attached below, after wrapping and length are set,
    // so that these settings cannot reach the caller as changes. Height 0 leaves the lowered top
    // as the gap at the bottom, not aY.
    auto* edit = new TDynRichEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aHeight, aAnchors,
                                  aValue, aObj, aPropName, aParent, nullptr);
    edit->SetParentFont(true);
    edit->SetScrollBars(vcl::TScrollStyle::ssBoth);
    edit->SetWordWrap(aWordWrap);
    edit->SetMaxLength(aMaxLength);
    edit->OnChange = std::move(aOnChange);
    return withLabel(aForm, edit, label);
}

TDynIndexComboBox* AddDynIndexComboBox(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                       const QString& aCaption, const QString& aItems,
                                       const QString& aItemText, QObject* aObj, const QString& aPropName,
                                       ControlCore* aParent, TNotifyEvent aOnChange) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // aItems is parted by ";", and aItemText names the entry to select, without regard to case.
    auto* combo = new TDynIndexComboBox(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight,
                                        aItems, aItemText, aObj, aPropName, aParent, std::move(aOnChange));
    return withLabel(aForm, combo, label);
}

TDynTvComboEdit* AddDynTvComboEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                   const QString& aCaption, const QString& aItems, const QString& aItemText,
                                   TCustomImageList* aImageList, QObject* aObj, const QString& aPropName,
                                   ControlCore* aParent, TNotifyEvent aOnChange,
                                   TComboEditPickMode aComboEditPickMode) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // With cepCheckMode aItemText holds the IDs to be checked, parted by ";", instead of a
    // caption.
    auto* edit = new TDynTvComboEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight,
                                     aItems, aItemText, aImageList, aObj, aPropName, aParent,
                                     std::move(aOnChange), aComboEditPickMode, DynRoundedRect);
    return withLabel(aForm, edit, label);
}

TDynTvIDComboEdit* AddDynTvIDComboEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                       const QString& aCaption, const QString& aItems,
                                       const QString& aSelectedID, TCustomImageList* aImageList,
                                       QObject* aObj, const QString& aPropName, ControlCore* aParent,
                                       TNotifyEvent aOnChange, int aDefaultNodeHeight) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // The selection goes by ID, which has to match exactly. The entries can be exchanged later
    // with ReFill on the returned edit.
    auto* edit = new TDynTvIDComboEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight,
                                       aItems, aSelectedID, aImageList, aObj, aPropName, aParent,
                                       std::move(aOnChange), aDefaultNodeHeight, DynRoundedRect);
    return withLabel(aForm, edit, label);
}

TDynFontNamesEdit* AddDynFontNamesEdit(ComponentCore* aForm, int aX, int aY, int aWidth,
                                       const QString& aCaption, const QString& aFontName, QObject* aObj,
                                       const QString& aPropName, ControlCore* aParent,
                                       TNotifyEvent aOnChange) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // There is no anchor parameter: the edit gets no right anchor from here and keeps the width
    // worked out now.
    auto* edit = new TDynFontNamesEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aFontName,
                                       aObj, aPropName, aParent, std::move(aOnChange), DynRoundedRect);
    return withLabel(aForm, edit, label);
}

TDynColorPickPanel* AddDynColorPickPanel(ComponentCore* aForm, int aX, int aY, int aWidth,
                                         const QString& aCaption, TColor aColor, QObject* aObj,
                                         const QString& aPropName, ControlCore* aParent,
                                         TNotifyEvent aOnChange) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // Takes no DynRoundedRect, since the panel's constructor always rounds its corners.
    auto* panel = new TDynColorPickPanel(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aColor,
                                         aObj, aPropName, aParent, std::move(aOnChange));
    return withLabel(aForm, panel, label);
}

TDynFolderEdit* AddDynFolderEdit(ComponentCore* aForm, int aX, int aY, int aWidth, bool aWantAkRight,
                                 const QString& aCaption, const QString& aFolder, QObject* aObj,
                                 const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // A width of zero or less is worked out once from the parent; aWantAkRight adds the right
    // anchor to the edit.
    auto* edit = new TDynFolderEdit(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aWantAkRight,
                                    aFolder, aObj, aPropName, aParent, std::move(aOnChange), DynRoundedRect);
    return withLabel(aForm, edit, label);
}

TDynVirtualStringTree* AddDynVirtualStringTree(ComponentCore* aForm, int aX, int aY, int aWidth, int aHeight,
                                               bool aWantAkRight, bool aWantAkBottom, const QString& aCaption,
                                               ControlCore* aParent) {
    TDynLabel* label = captionLabel(aForm, aX, aY, aCaption, aParent);
    // withLabel is left out, so the tree gets neither the label as OwnLabel nor the form's popup
    // menu. The label is used only for the tree's top.
    return new TDynVirtualStringTree(aForm, aX, aY + DynLabelOffset + label->YOffset, aWidth, aHeight,
                                     aWantAkRight, aWantAkBottom, aParent);
}

} // namespace korvanta
