/*
 * Connects the holders of ten kinds of form element with their live controls. CreateControl makes
 * a control that points back to its holder, CopySelfToControl then puts the holder's values on it,
 * CopyControlToSelf reads them back, and GetValue answers with a text. The copies check the
 * control's class and do nothing when it is another one, but they cast the holder unchecked, so a
 * binding may only be used with its own kind of holder. RegisterContainerHolderBindings ties each
 * binding to its type key. The bindings keep no state here; everything lives in the holder and the
 * control.
 */
#include "ContainerHolderBindings.h"

#include "UserGaugeObj.h"
#include "UserGroupObj.h"
#include "UserPageObj.h"
#include "UserRadioObj.h"
#include "UserScrollBoxExObj.h"
#include "UserSplitterObj.h"
#include "UserStatusObj.h"
#include "UserTabObj.h"
#include "UserToolButtonObj.h"
#include "UserToolbarObj.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/PageControlEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SplitterEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "core/Strings.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "interpreter/ScriptHost.h"
#include "os/ShellManager.h"
#include "text/Tokenizer.h"

#include <QImage>

namespace korvanta {

namespace {

// Tool buttons line up by their left edge: one placed far right lands after the others.
constexpr int containerHolderBindingsEndOfBar = 10000;

// Window goes to the constructor and ParentControl becomes the visual parent, so the two may
// differ. The control comes back linked to its holder but without the holder's values, which only
// CopySelfToControl brings.
template <class TControl>
TControl* containerHolderBindingsCreate(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl,
                                        bool ParentColor) {
    auto* control = new TControl(AsComponent(Window));
    control->SetReferenz(&Holder);
    control->SetParent(AsControl(ParentControl));
    control->SetShowHint(true);
    // True does not switch the parent's colour on; it leaves the setting the constructor made.
    if (!ParentColor)
        control->SetParentColor(false);
    return control;
}

// Takes the control out of its parent, then frees it.
void containerHolderBindingsDetachAndFree(TUserBaseObj& Holder, QObject& Control,
                                          TUserBaseObjBinding& Binding) {
    if (ControlCore* control = AsControl(&Control))
        control->SetParent(nullptr);
    // The qualified name turns off virtual dispatch. The bindings' own DeleteControl calls this
    // helper, so a plain call would come straight back here and never end.
    Binding.TUserBaseObjBinding::DeleteControl(Holder, Control);
}

// Null is a valid answer: handed to SetImages, it stands for no shared list.
TCustomImageList* containerHolderBindingsSharedList(bool Uses) {
    return Uses ? ScriptHost().ApplicationImageList(16) : nullptr;
}

} // namespace

// --- splitter ---

QObject* TUserSplitterObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                QObject* ParentControl) {
    return containerHolderBindingsCreate<TSplitterEx>(Holder, Window, ParentControl, false);
}

// The base values go first, the common ones next and the splitter's own last, so a value set by
// more than one step ends up as the later step left it. The other bindings follow the same order.
void TUserSplitterObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* splitter = qobject_cast<TSplitterEx*>(&Control);
    if (!splitter)
        return;
    const auto& holder = static_cast<const TUserSplitterObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    // The mask picks the groups of common values. Page control, tab sheet, gauge, tool button and
    // scroll box leave out cpColor. The copy back to the holder has to use the same mask, or a
    // group would travel in one direction only.
    CopyCommonToControl(Holder, Control, cpDescription | cpColor);
    splitter->SetAutoSnap(holder.AutoSnap());
    splitter->SetMinSize(holder.MinSize());
    splitter->SetBeveled(holder.Beveled());
}

void TUserSplitterObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    if (!qobject_cast<TSplitterEx*>(&Control))
        return;
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, cpDescription | cpColor);
}

void TUserSplitterObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

// A fixed answer that does not look at the control, for a kind that has no value. "Error", in
// contrast, comes from the radio group, gauge and tool button when they are given a control of
// another class.
AnsiString TUserSplitterObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// --- radio group ---

QObject* TUserRadioObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return containerHolderBindingsCreate<TRadioGroupEx>(Holder, Window, ParentControl, false);
}

void TUserRadioObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* group = qobject_cast<TRadioGroupEx*>(&Control);
    if (!group)
        return;
    const auto& holder = static_cast<const TUserRadioObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription | cpColor);
    group->SetText(holder.Caption().toQString());
    // The items have to be in place before the index, which is checked against their count below.
    group->Items()->SetText(holder.Items().toQString());
    group->SetColumns(holder.Columns());
    // An index past the end becomes -1, no selection. With three items, 2 is kept and 3 turns into
    // -1; a holder's own -1 passes the test and stays.
    group->SetItemIndex(holder.ItemIndex() < group->Items()->Count() ? holder.ItemIndex() : -1);
}

void TUserRadioObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* group = qobject_cast<TRadioGroupEx*>(&Control);
    if (!group)
        return;
    // The values go straight into the holder's fields, so no setter runs on the way.
    auto& holder = static_cast<TUserRadioObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription | cpColor);
    holder.FCaption = AnsiString(group->Text());
    holder.FItems = AnsiString(group->Items()->Text());
    holder.FColumns = group->Columns();
    // Takes the control's present index. When the copy to the control had to replace an index that
    // was too large, the holder loses its old number here.
    holder.FItemIndex = group->ItemIndex();
}

void TUserRadioObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

// The value is the text of the chosen item, not its number: with the items "Red" and "Blue" and
// index 1 it is "Blue". With nothing chosen it is an empty text, which stays distinct from
// "Error".
AnsiString TUserRadioObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* group = qobject_cast<TRadioGroupEx*>(&Control);
    if (!group)
        return AnsiString("Error");
    const int index = group->ItemIndex();
    return index >= 0 && index < group->Items()->Count() ? AnsiString(group->Items()->Strings(index))
                                                         : AnsiString();
}

// --- group box ---

QObject* TUserGroupObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return containerHolderBindingsCreate<TGroupBoxEx>(Holder, Window, ParentControl, false);
}

void TUserGroupObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TGroupBoxEx*>(&Control);
    if (!box)
        return;
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription | cpColor);
    // The caption is the only value the group box adds to the base and common ones.
    box->SetText(static_cast<const TUserGroupObj&>(Holder).Caption().toQString());
}

void TUserGroupObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TGroupBoxEx*>(&Control);
    if (!box)
        return;
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription | cpColor);
    static_cast<TUserGroupObj&>(Holder).FCaption = AnsiString(box->Text());
}

void TUserGroupObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

AnsiString TUserGroupObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// --- status bar ---

QObject* TUserStatusObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return containerHolderBindingsCreate<TStatusBarEx>(Holder, Window, ParentControl, false);
}

void TUserStatusObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TStatusBarEx*>(&Control);
    if (!bar)
        return;
    const auto& holder = static_cast<const TUserStatusObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription | cpColor);
    bar->SetSimpleText(holder.SimpleText().toQString());
    bar->SetSimplePanel(holder.SimplePanel());
    bar->SetBorderWidth(holder.BorderWidth());
    bar->SetAutoHint(holder.AutoHint());
    // The list replaces the panels: a second copy into the same control must not double them.
    bar->Panels()->Clear();
    // Each entry holds text, width and alignment, separated by bars. "Ready|120|2" gives a panel
    // with the text "Ready", 120 wide, with alignment 2. Fields missing at the end get defaults,
    // so "Ready" alone gives width 0 and alignment 0.
    for (const QString& line : holder.aPanelList) {
        TTokenizer fields(line, QStringLiteral("|"), 1);
        TStatusPanel* panel = bar->Panels()->Add();
        panel->SetText(fields.TokenEnd() ? QString() : fields.TokenNext());
        // toInt answers 0 for a field that is not a number, so a damaged width gives 0 as well and
        // raises nothing.
        panel->SetWidth(fields.TokenEnd() ? 0 : fields.TokenNext().toInt());
        // The bounds keep the cast inside the enumeration's values 0 to 2: a stored 7 becomes 2
        // and -1 becomes 0.
        panel->SetAlignment(
            vcl::TAlignment(qBound(0, fields.TokenEnd() ? 0 : fields.TokenNext().toInt(), 2)));
    }
}

void TUserStatusObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TStatusBarEx*>(&Control);
    if (!bar)
        return;
    auto& holder = static_cast<TUserStatusObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription | cpColor);
    holder.FSimpleText = AnsiString(bar->SimpleText());
    holder.FSimplePanel = bar->SimplePanel();
    holder.FBorderWidth = bar->BorderWidth();
    holder.FAutoHint = bar->AutoHint();
    // The list is rebuilt from the panels. Without the clearing, each further reading would append
    // the same panels again.
    holder.aPanelList.clear();
    for (int i = 0; i < bar->Panels()->Count(); ++i) {
        const TStatusPanel& panel = *bar->Panels()->Items(i);
        // The order text, width, alignment is the one CopySelfToControl reads, so a change here
        // needs the same change there. The alignment is stored as the enumeration's number, which
        // ties saved entries to the order of its values.
        holder.aPanelList << panel.Text() + QLatin1Char('|') + QString::number(panel.Width()) +
                                 QLatin1Char('|') + QString::number(int(panel.Alignment()));
    }
}

void TUserStatusObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

AnsiString TUserStatusObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// --- page control ---

QObject* TUserPageObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    // Passes true for ParentColor, so the control keeps its own setting; the copies below leave
    // colour out to match.
    return containerHolderBindingsCreate<TPageControlEx>(Holder, Window, ParentControl, true);
}

void TUserPageObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* pages = qobject_cast<TPageControlEx*>(&Control);
    if (!pages)
        return;
    const auto& holder = static_cast<const TUserPageObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    // An index without a page is passed over. While the control has no sheets yet, the count is 0
    // and even index 0 is skipped, so the stored page becomes active only when this copy runs
    // after the sheets have been attached.
    if (holder.ActivePageIndex() < pages->PageCount())
        pages->SetActivePageIndex(holder.ActivePageIndex());
    pages->SetHotTrack(holder.HotTrack());
    pages->SetMultiLine(holder.MultiLine());
    pages->SetStyle(holder.Style());
    // The tab height, like the width below, is narrowed to 16 bits. Only values from -32768 to
    // 32767 arrive unchanged.
    pages->SetTabHeight(qint16(holder.TabHeight()));
    pages->SetTabPosition(holder.TabPosition());
    pages->SetTabWidth(qint16(holder.TabWidth()));
    // Only the list's name is copied. Whether the shared application list is used is applied in
    // WriteProperty.
    pages->SetImageListName(holder.ImageListName().toQString());
}

void TUserPageObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* pages = qobject_cast<TPageControlEx*>(&Control);
    if (!pages)
        return;
    auto& holder = static_cast<TUserPageObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    // The control's page replaces the holder's, including a stored index that the copy to the
    // control passed over because the page did not exist yet.
    holder.FActivePageIndex = pages->ActivePageIndex();
    holder.FHotTrack = pages->HotTrack();
    holder.FMultiLine = pages->MultiLine();
    holder.FStyle = pages->Style();
    holder.FTabHeight = pages->TabHeight();
    holder.FTabPosition = pages->TabPosition();
    holder.FTabWidth = pages->TabWidth();
    holder.FImageListName = AnsiString(pages->ImageListName());
}

void TUserPageObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

AnsiString TUserPageObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// Name only says which property changed; the value is read from the holder, so the holder has to
// be set before the call. UsesImageList is caught here because it has to be turned into a list or
// null. Other names, and a control of another class, go to the base binding.
void TUserPageObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    auto* pages = qobject_cast<TPageControlEx*>(&Control);
    if (pages && Name == "UsesImageList")
        pages->SetImages(
            containerHolderBindingsSharedList(static_cast<const TUserPageObj&>(Holder).UsesImageList()));
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// --- tab sheet ---

QObject* TUserTabObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    // Does not use the shared create helper, because a sheet joins its page control through
    // SetPageControl instead of SetParent.
    auto* sheet = new TTabSheetEx(AsComponent(Window));
    sheet->SetReferenz(&Holder);
    sheet->SetShowHint(true);
    // A sheet lives only inside a page control; any other parent is refused.
    if (auto* pages = qobject_cast<TPageControl*>(ParentControl))
        sheet->SetPageControl(pages);
    else
        ShellManager().ShowMessage(QStringLiteral("Zuweisungsfehler in Function TUserTabObj.CreateControl ") +
                                   QStringLiteral("\"aParentControl is TPageControl\""));
    // After the message the sheet is still returned, linked to its holder but belonging to no page
    // control. The copy below therefore tests PageControl for null.
    return sheet;
}

void TUserTabObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* sheet = qobject_cast<TTabSheetEx*>(&Control);
    if (!sheet)
        return;
    // Not const, unlike the holder in the other copies to a control: the page index may be
    // corrected in it below.
    auto& holder = static_cast<TUserTabObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    sheet->SetText(holder.Caption().toQString());
    sheet->SetHighlighted(holder.Highlighted());
    sheet->SetImageIndex(holder.ImageIndex());
    // Null when CreateControl refused the parent. The visibility step is then skipped, and the
    // holder takes over whatever index the sheet reports.
    TPageControl* pages = sheet->PageControl();
    // The common Visible would lay a sheet over the active one; only its page control shows it.
    if (pages && pages->ActivePage() && pages->ActivePage() != sheet)
        sheet->SetVisible(false);
    // An index within the page count moves the sheet there. Otherwise the holder gives way and
    // takes the sheet's actual position: a stored 5 among three pages is replaced by 0, 1 or 2.
    // The stored number is then gone, so the order in which sheets are attached and copied
    // matters.
    if (pages && holder.PageIndex() >= 0 && holder.PageIndex() < pages->PageCount())
        sheet->SetPageIndex(holder.PageIndex());
    else
        holder.FPageIndex = sheet->PageIndex();
    sheet->SetTabVisible(holder.TabVisible());
}

void TUserTabObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* sheet = qobject_cast<TTabSheetEx*>(&Control);
    if (!sheet)
        return;
    auto& holder = static_cast<TUserTabObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    holder.FCaption = AnsiString(sheet->Text());
    holder.FHighlighted = sheet->Highlighted();
    holder.FImageIndex = sheet->ImageIndex();
    // Reads the sheet's present position, so sheets that were moved in the page control keep their
    // new order in the holders.
    holder.FPageIndex = sheet->PageIndex();
    holder.FTabVisible = sheet->TabVisible();
}

AnsiString TUserTabObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// --- gauge ---

QObject* TUserGaugeObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return containerHolderBindingsCreate<TGaugeEx>(Holder, Window, ParentControl, false);
}

void TUserGaugeObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* gauge = qobject_cast<TGaugeEx*>(&Control);
    if (!gauge)
        return;
    const auto& holder = static_cast<const TUserGaugeObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    // The common colour is left out, since the gauge carries a fore and a back colour of its own,
    // copied below.
    CopyCommonToControl(Holder, Control, cpDescription);
    // The limits go in before the progress, so that the progress meets the holder's range and not
    // the one the control was created with.
    gauge->SetMinValue(holder.MinValue());
    gauge->SetMaxValue(holder.MaxValue());
    gauge->SetProgress(holder.Progress());
    gauge->SetForeColor(holder.ForeColor());
    gauge->SetBackColor(holder.BackColor());
    gauge->SetShowText(holder.ShowText());
    gauge->SetKind(holder.GaugeKind());
    gauge->SetBorderStyle(holder.BorderStyle());
}

void TUserGaugeObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* gauge = qobject_cast<TGaugeEx*>(&Control);
    if (!gauge)
        return;
    auto& holder = static_cast<TUserGaugeObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    holder.FMinValue = gauge->MinValue();
    holder.FMaxValue = gauge->MaxValue();
    holder.FProgress = gauge->Progress();
    holder.FForeColor = gauge->ForeColor();
    holder.FBackColor = gauge->BackColor();
    holder.FShowText = gauge->ShowText();
    holder.FGaugeKind = gauge->Kind();
    holder.FBorderStyle = gauge->BorderStyle();
}

void TUserGaugeObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

// The value is the plain progress number, not a percentage: in a range from 0 to 200, a progress
// of 50 gives "50".
AnsiString TUserGaugeObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* gauge = qobject_cast<TGaugeEx*>(&Control);
    return gauge ? AnsiString(QString::number(gauge->Progress())) : AnsiString("Error");
}

// --- tool bar ---

QObject* TUserToolbarObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                               QObject* ParentControl) {
    auto* bar = new TToolBarEx(AsComponent(Window));
    // Set before the parent, which is why the shared create helper is not used: with it, the bar
    // would enter its parent with the alignment its constructor gave it.
    bar->SetAlign(vcl::TAlign::alNone);
    bar->SetReferenz(&Holder);
    bar->SetParent(AsControl(ParentControl));
    bar->SetShowHint(true);
    bar->SetParentColor(false);
    return bar;
}

void TUserToolbarObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TToolBarEx*>(&Control);
    if (!bar)
        return;
    const auto& holder = static_cast<const TUserToolbarObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription | cpColor);
    bar->SetText(holder.Caption().toQString());
    bar->SetAutoSize(holder.AutoSize());
    bar->SetCtl3D(holder.Ctl3D());
    bar->SetButtonHeight(holder.ButtonHeight());
    bar->SetButtonWidth(holder.ButtonWidth());
    bar->SetEdgeInner(holder.EdgeInner());
    bar->SetEdgeOuter(holder.EdgeOuter());
    bar->SetFlat(holder.Flat());
    bar->SetList(holder.List());
    bar->SetShowCaptions(holder.ShowCaptions());
    // Starts from the bar's present set and switches each of the four sides on or off, so a side
    // the holder has as false is really removed. The set is written back once, after all four are
    // decided.
    vcl::TEdgeBorders borders = bar->EdgeBorders();
    borders.setFlag(vcl::TEdgeBorder::ebLeft, holder.EdgeBordersLeft());
    borders.setFlag(vcl::TEdgeBorder::ebTop, holder.EdgeBordersTop());
    borders.setFlag(vcl::TEdgeBorder::ebRight, holder.EdgeBordersRight());
    borders.setFlag(vcl::TEdgeBorder::ebBottom, holder.EdgeBordersBottom());
    bar->SetEdgeBorders(borders);
    bar->SetTransparent(holder.Transparent());
    bar->SetWrapable(holder.WrapAble());
    // As with the page control, only the name travels here; WriteProperty attaches or removes the
    // shared list.
    bar->SetImageListName(holder.ImageListName().toQString());
}

void TUserToolbarObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TToolBarEx*>(&Control);
    if (!bar)
        return;
    auto& holder = static_cast<TUserToolbarObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription | cpColor);
    holder.FCaption = AnsiString(bar->Text());
    holder.FAutoSize = bar->AutoSize();
    holder.FCtl3D = bar->Ctl3D();
    holder.FButtonHeight = bar->ButtonHeight();
    holder.FButtonWidth = bar->ButtonWidth();
    holder.FEdgeInner = bar->EdgeInner();
    holder.FEdgeOuter = bar->EdgeOuter();
    holder.FFlat = bar->Flat();
    holder.FList = bar->List();
    holder.FShowCaptions = bar->ShowCaptions();
    // The set is read once and split into the holder's four flags, the reverse of the joining in
    // CopySelfToControl. A new side would need a line in both.
    const vcl::TEdgeBorders borders = bar->EdgeBorders();
    holder.FEdgeBordersLeft = borders.testFlag(vcl::TEdgeBorder::ebLeft);
    holder.FEdgeBordersTop = borders.testFlag(vcl::TEdgeBorder::ebTop);
    holder.FEdgeBordersRight = borders.testFlag(vcl::TEdgeBorder::ebRight);
    holder.FEdgeBordersBottom = borders.testFlag(vcl::TEdgeBorder::ebBottom);
    holder.FTransparent = bar->Transparent();
    holder.FWrapAble = bar->Wrapable();
    holder.FImageListName = AnsiString(bar->ImageListName());
}

void TUserToolbarObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

AnsiString TUserToolbarObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// Works like the page control's: UsesImageList is read from the holder and becomes the shared list
// or null, and everything else is left to the base binding.
void TUserToolbarObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    auto* bar = qobject_cast<TToolBarEx*>(&Control);
    if (bar && Name == "UsesImageList")
        bar->SetImages(
            containerHolderBindingsSharedList(static_cast<const TUserToolbarObj&>(Holder).UsesImageList()));
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// --- tool button ---

QObject* TUserToolButtonObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                  QObject* ParentControl) {
    auto* button = containerHolderBindingsCreate<TToolButtonEx>(Holder, Window, ParentControl, true);
    // Puts the new button behind those already on the bar, before any of the holder's values are
    // copied.
    button->SetLeft(containerHolderBindingsEndOfBar);
    return button;
}

void TUserToolButtonObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* button = qobject_cast<TToolButtonEx*>(&Control);
    if (!button)
        return;
    const auto& holder = static_cast<const TUserToolButtonObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    button->SetText(holder.Caption().toQString());
    button->SetAutoSize(holder.AutoSize());
    button->SetAllowAllUp(holder.AllowAllUp());
    button->SetDown(holder.Down());
    button->SetGrouped(holder.Grouped());
    button->SetIndeterminate(holder.Indeterminate());
    button->SetMarked(holder.Marked());
    button->SetStyle(holder.Style());
    button->SetImageIndex(holder.ImageIndex());
    button->SetActionName(holder.ActionName().toQString());
    // Has to stay the last step: the base copy and the setters above may move the button, and this
    // sends it to the end again. Buttons copied one after another therefore line up in the order
    // of copying, whatever left edge their holders have.
    button->SetLeft(containerHolderBindingsEndOfBar);
}

void TUserToolButtonObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* button = qobject_cast<TToolButtonEx*>(&Control);
    if (!button)
        return;
    auto& holder = static_cast<TUserToolButtonObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    holder.FCaption = AnsiString(button->Text());
    holder.FAutoSize = button->AutoSize();
    holder.FAllowAllUp = button->AllowAllUp();
    holder.FDown = button->Down();
    holder.FGrouped = button->Grouped();
    holder.FIndeterminate = button->Indeterminate();
    holder.FMarked = button->Marked();
    holder.FStyle = button->Style();
    holder.FImageIndex = button->ImageIndex();
    holder.FActionName = AnsiString(button->ActionName());
}

// The value of a button is its caption, whether it is down or not.
AnsiString TUserToolButtonObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* button = qobject_cast<TToolButtonEx*>(&Control);
    return button ? AnsiString(button->Text()) : AnsiString("Error");
}

// --- scroll box ---

QObject* TUserScrollBoxExObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                   QObject* ParentControl) {
    auto* box = containerHolderBindingsCreate<TScrollBoxEx>(Holder, Window, ParentControl, false);
    // Keeps the new box from fitting itself to its content until CopySelfToControl brings the
    // holder's own setting.
    box->SetAutoSize(false);
    return box;
}

// The holder keeps the picture in a QVariant. If that holds nothing that converts to a QImage,
// value gives a null image, which counts as no picture. The box's Image is tested too, so a box
// without one is passed over.
void TUserScrollBoxExObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TScrollBoxEx*>(&Control);
    if (!box)
        return;
    const auto& holder = static_cast<const TUserScrollBoxExObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    box->SetBorderStyle(holder.BorderStyle());
    // The frame's width follows Ctl3D: AutoScroll lays the box out again.
    box->SetCtl3D(holder.Ctl3D());
    box->SetAutoScroll(holder.AutoScroll());
    box->SetAutoSize(holder.AutoSize());
    // An empty picture leaves the control's own.
    if (const QImage picture = holder.Image.value<QImage>(); !picture.isNull() && box->Image())
        box->Image()->Picture()->Bitmap()->SetImage(picture);
}

void TUserScrollBoxExObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TScrollBoxEx*>(&Control);
    if (!box)
        return;
    auto& holder = static_cast<TUserScrollBoxExObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    holder.FBorderStyle = box->BorderStyle();
    holder.FCtl3D = box->Ctl3D();
    holder.FAutoScroll = box->AutoScroll();
    holder.FAutoSize = box->AutoSize();
    // A box without an Image stores a null QImage rather than an old picture, and the next copy to
    // a control then leaves that control's picture alone.
    holder.Image = QVariant::fromValue(box->Image() ? box->Image()->Picture()->Bitmap()->Image() : QImage());
}

void TUserScrollBoxExObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    containerHolderBindingsDetachAndFree(Holder, Control, *this);
}

AnsiString TUserScrollBoxExObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

// Has to run before the registry is asked for one of these kinds. The registry is handed ownership
// of each binding. The key must fit the binding, since the holder casts above rely on it: a
// gauge's holder handed to the splitter's binding would be read as the wrong class. A new kind of
// container needs its line here as well as its class.
void RegisterContainerHolderBindings() {
    THolderBindings& bindings = HolderBindings();
    bindings.Register(otSplitter, std::make_unique<TUserSplitterObjBinding>());
    bindings.Register(otRadioGroup, std::make_unique<TUserRadioObjBinding>());
    bindings.Register(otGroupBox, std::make_unique<TUserGroupObjBinding>());
    bindings.Register(otStatusBar, std::make_unique<TUserStatusObjBinding>());
    bindings.Register(otPageControl, std::make_unique<TUserPageObjBinding>());
    bindings.Register(otTabSheet, std::make_unique<TUserTabObjBinding>());
    bindings.Register(otGauge, std::make_unique<TUserGaugeObjBinding>());
    bindings.Register(otToolBar, std::make_unique<TUserToolbarObjBinding>());
    bindings.Register(otToolButton, std::make_unique<TUserToolButtonObjBinding>());
    bindings.Register(otScrollBoxEx, std::make_unique<TUserScrollBoxExObjBinding>());
}

} // namespace korvanta
