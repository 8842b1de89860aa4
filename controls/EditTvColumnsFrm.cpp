/*
 * Edits the look of the tree held in Tv while the dialog is open. The constructor builds and wires
 * the controls without a target, FormShow copies the target's present settings into them, and the
 * change handlers write the user's input straight back. FFilling keeps these two directions apart:
 * it is set while FormShow fills the controls. The column list works through copies instead:
 * FillTv makes one row for each column on offer, and TvColumnsChecked finds the column again
 * through the index stored in the row. Tv and Zeitsprung therefore have to be set before the
 * dialog is first shown.
 */
#include "EditTvColumnsFrm.h"

#include "ActionUtils.h"
#include "ColorPickPanel.h"
#include "EventHandlerUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "MySpinEdit.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "drawing/FontConvert.h"
#include "runtime/ApplicationUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QGuiApplication>
#include <QVBoxLayout>
#include <QVariant>

namespace korvanta {

namespace {

// One row of the column list: the target's column and copies of its texts.
struct TEditTvColumnsRow {
    // Position of the column in the target, not of the row in this list. If OnCanOfferColumn
    // refuses column 1, the second row holds index 2.
    TColumnIndex Index = NoColumn;
    QString Caption;
    QString Hint;
};

TCheckBox* EditTvColumnsCheckBox(TfrmEditTvColumns& Form, ControlCore& Parent, const char* Name, QRect Bounds,
                                 const QString& Caption) {
    auto* box = PlaceControl<TCheckBox>(Form, Parent, Name, Bounds);
    box->SetText(Caption);
    return box;
}

// Keeps the hourglass up for the life of a scope, so the cursor also comes back when the work in
// between throws. It is not copyable, because a second destructor would restore the cursor too
// early.
struct TEditTvColumnsHourglass {
    TEditTvColumnsHourglass() { ShowHourglass(); }
    ~TEditTvColumnsHourglass() { ShowDefaultCursor(); }
    TEditTvColumnsHourglass(const TEditTvColumnsHourglass&) = delete;
    TEditTvColumnsHourglass& operator=(const TEditTvColumnsHourglass&) = delete;
};

// While the dialog fills its controls their change handlers leave the target alone.
struct TEditTvColumnsFilling {
    // Refers to the dialog's own flag, so the guard must not outlive the dialog.
    bool& Flag;
    // The destructor sets the flag to false instead of restoring its former value. Two nested
    // guards on one flag would therefore end the protection with the inner one.
    explicit TEditTvColumnsFilling(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~TEditTvColumnsFilling() { Flag = false; }
};

} // namespace

// The order matters: the bottom bar takes the three actions and PageControl1, and the popup menu
// takes actClose, so those are created first. Tv is still null throughout, so a handler that fires
// during construction returns at its Tv check.
TfrmEditTvColumns::TfrmEditTvColumns(ComponentCore* AOwner) : TForm(AOwner) {
    using namespace vt;
    SetName(QStringLiteral("frmEditTvColumns"));
    SetText(QStringLiteral("Ansicht"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FaceFont(QStringLiteral("Calibri"), font().pointSize()));
    SetClientWidth(611);
    SetClientHeight(405);

    // The pages take 352 of the 405 pixels of client height, which leaves 53 below them.
    PageControl1 = PlaceControl<TPageControl>(*this, *this, "PageControl1", QRect(0, 0, 611, 352));
    TabSheetSpalten =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetSpalten"), QStringLiteral("Spalten"));
    TabSheetZeilen =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetZeilen"), QStringLiteral("Zeilen"));

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(TabSheetSpalten);
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel1->SetText(QString());
    // The check box ends at 8 + 19 = 27 and so fits. With the height fixed and stretch 1 given to
    // the list, all spare height of the page goes to the list.
    Panel1->setFixedHeight(33);
    chkFixedFirstColumn = EditTvColumnsCheckBox(*this, *Panel1, "chkFixedFirstColumn", QRect(8, 8, 300, 19),
                                                QStringLiteral("Erste Spalte fixieren"));

    // The list fills the page below the panel.
    TvColumns = new TVirtualStringTree(TabSheetSpalten);
    TvColumns->setObjectName(QStringLiteral("TvColumns"));
    auto* columnsLayout = new QVBoxLayout(TabSheetSpalten);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    columnsLayout->setSpacing(0);
    columnsLayout->addWidget(Panel1);
    columnsLayout->addWidget(TvColumns, 1);
    // Set before any node exists. FillTv, OnGetText and TvColumnsChecked all read the node data as
    // this same type, so a change of the type has to reach all of them.
    TvColumns->SetNodeDataType<TEditTvColumnsRow>();
    // Adds check boxes to the options already set; the boxes are what the user shows and hides
    // columns with.
    TvColumns->SetMiscOptions(TvColumns->MiscOptions() | TVTMiscOption::toCheckSupport);
    // A flat list: no tree lines, no root buttons.
    TvColumns->SetPaintOptions(TvColumns->PaintOptions()
                                   .setFlag(TVTPaintOption::toShowTreeLines, false)
                                   .setFlag(TVTPaintOption::toShowRoot, false));
    // Replaces the selection options rather than adding to them. Multiple selection is what the
    // Ctrl branch of TvColumnsChecked works on.
    TvColumns->SetSelectionOptions(TVTSelectionOption::toFullRowSelect | TVTSelectionOption::toMultiSelect);
    TvColumns->SetEditDelay(500);
    TvColumns->Header()->SetOptions(TvColumns->Header()->Options() | TVTHeaderOption::hoVisible);
    // The order of the entries fixes the column numbers 0 to 2 that OnGetText switches on. The
    // widths appear a second time in the list FormShow hands to LoadVirtualStringTree, so both
    // places change together.
    const struct {
        const char* Caption;
        int Width;
        const char* Hint;
        vcl::TAlignment Alignment;
    } columns[] = {
        {"Spalte anzeigen", 200, "Spalte", vcl::TAlignment::taLeftJustify},
        {"Info", 152, "Info", vcl::TAlignment::taLeftJustify},
        {"Index", 50, "", vcl::TAlignment::taRightJustify},
    };
    for (const auto& c : columns) {
        TVirtualTreeColumn* column = TvColumns->Header()->Columns()->Add();
        column->SetText(QString::fromUtf8(c.Caption));
        column->SetWidth(c.Width);
        column->SetHint(QString::fromUtf8(c.Hint));
        column->SetAlignment(c.Alignment);
    }
    TVGlobalEventHandler().SetDefaultEvents(TvColumns, nullptr, nullptr, true, true, true, true, true, true,
                                            false, true, true, true, true, true, true, nullptr);
    // Assigned after SetDefaultEvents, so this handler replaces whatever stands in the slot by
    // then. Texts come from the row's copies, not from the target, and a later change of a caption
    // shows only after FillTv runs again. A column number other than 0 to 2 leaves CellText as it
    // came in.
    TvColumns->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                  QString& CellText) {
        const auto* row = TvColumns->GetNodeData<TEditTvColumnsRow>(Node);
        switch (Column) {
        case 0:
            CellText = row->Caption;
            break;
        case 1:
            CellText = row->Hint;
            break;
        case 2:
            CellText = QString::number(row->Index);
            break;
        default:
            break;
        }
    };
    TvColumns->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { TvColumnsChecked(Node); };

    Label1 = PlaceControl<TLabel>(*this, *TabSheetZeilen, "Label1", QRect(16, 16, 100, 17));
    Label1->SetText(QStringLiteral("Zeilenhöhe:"));
    SpinEditRowHeight =
        PlaceControl<TMySpinEdit>(*this, *TabSheetZeilen, "SpinEditRowHeight", QRect(120, 12, 80, 23));
    chkZeilenfarben = EditTvColumnsCheckBox(*this, *TabSheetZeilen, "chkZeilenfarben", QRect(16, 48, 250, 19),
                                            QStringLiteral("Zeilenfarben"));
    chkShowIcons = EditTvColumnsCheckBox(*this, *TabSheetZeilen, "chkShowIcons", QRect(16, 74, 250, 19),
                                         QStringLiteral("Symbole anzeigen"));
    GroupBoxZeitsprung =
        PlaceControl<TGroupBox>(*this, *TabSheetZeilen, "GroupBoxZeitsprung", QRect(16, 106, 300, 176));
    GroupBoxZeitsprung->SetText(QStringLiteral(" Zeitsprung "));
    // Each entry carries the addresses of two member pointers, so the loop can create the controls
    // and store them in their fields in one pass.
    const struct {
        const char* Check;
        const char* Caption;
        const char* Panel;
        TCheckBox** CheckField;
        TColorPickPanel** PanelField;
    } jumps[] = {
        {"chkTageswechsel", "Tageswechsel", "ColorPickPanelTageswechsel", &chkTageswechsel,
         &ColorPickPanelTageswechsel},
        {"chkWochenwechsel", "Wochenwechsel", "ColorPickPanelWochenwechsel", &chkWochenwechsel,
         &ColorPickPanelWochenwechsel},
        {"chkMonatswechsel", "Monatswechsel", "ColorPickPanelMonatswechsel", &chkMonatswechsel,
         &ColorPickPanelMonatswechsel},
        {"chkQuartalswechsel", "Quartalswechsel", "ColorPickPanelQuartalswechsel", &chkQuartalswechsel,
         &ColorPickPanelQuartalswechsel},
        {"chkJahreswechsel", "Jahreswechsel", "ColorPickPanelJahreswechsel", &chkJahreswechsel,
         &ColorPickPanelJahreswechsel},
    };
    // The tops run 24, 54, 84, 114 and 144. The last colour panel ends at 142 + 23 = 165, inside
    // the group box of height 176; a sixth row would not fit.
    int top = 24;
    for (const auto& j : jumps) {
        *j.CheckField = EditTvColumnsCheckBox(*this, *GroupBoxZeitsprung, j.Check, QRect(12, top, 150, 19),
                                              QString::fromUtf8(j.Caption));
        *j.PanelField =
            PlaceControl<TColorPickPanel>(*this, *GroupBoxZeitsprung, j.Panel, QRect(170, top - 2, 110, 23));
        (*j.PanelField)->SetShowButton(true);
        (*j.PanelField)->SetForeColor(0);
        (*j.CheckField)->OnClick = [this](QObject*) { ZeitsprungChange(); };
        (*j.PanelField)->OnChange = [this](QObject*) { ZeitsprungChange(); };
        top += 30;
    }

    SpinEditRowHeight->OnChange = [this](QObject*) { SpinEditRowHeightChange(); };
    chkFixedFirstColumn->OnClick = [this](QObject*) { chkFixedFirstColumnClick(); };
    chkZeilenfarben->OnClick = [this](QObject*) { chkZeilenfarbenClick(); };
    chkShowIcons->OnClick = [this](QObject*) { chkShowIconsClick(); };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actFont = ActionManager().CreateFontTvAction(this, ActionList1, [this](QObject*) { actFontExecute(); });
    actBackground = ActionManager().CreateBackgroundAction(this, ActionList1,
                                                           [this](QObject*) { actBackgroundExecute(); });
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    // Takes the three actions in the order listed here.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actFont, actBackground, actClose},
                                                              PageControl1, nullptr, nullptr, false);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    SetPopupMenu(PopupMenu1);

    FormManager().SetDefaultFormDesign(this);
    // The close action is left as it arrives, so FormClose can save the layout but not hold the
    // dialog open.
    OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
}

TfrmEditTvColumns::~TfrmEditTvColumns() = default;

// The position in the array is the bit number in ZeitsprungModes, so the order must not change:
// the month row has position 2 and stands for the value 4. The array is built anew on each call
// from the member pointers and is usable once the constructor has set them.
std::array<TfrmEditTvColumns::TZeitsprungRow, 5> TfrmEditTvColumns::zeitsprungRows() const {
    return {{{chkTageswechsel, ColorPickPanelTageswechsel, "TaeglichColor"},
             {chkWochenwechsel, ColorPickPanelWochenwechsel, "WoechentlichColor"},
             {chkMonatswechsel, ColorPickPanelMonatswechsel, "MonatlichColor"},
             {chkQuartalswechsel, ColorPickPanelQuartalswechsel, "QuartalsweiseColor"},
             {chkJahreswechsel, ColorPickPanelJahreswechsel, "JaehrlichColor"}}};
}

// Reached through FirstShown. The stored layout comes first, then the rows, then the target's
// settings. Without a target the method stops after emptying the list, and the controls keep the
// state they were built with.
void TfrmEditTvColumns::FormShow() {
    try {
        TFileRegistry registry(this, true, true);
        // An exception in one of these reads skips the ones after it, so if the fonts cannot be
        // loaded the page index is not read either. The rest of the method still runs.
        registry.LoadVirtualStringTree(TvColumns, {200, 152, 50});
        registry.LoadVirtualStringTreeFonts(TvColumns);
        VCLManager().SetPageControlActivePageIndex(
            PageControl1, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
    } catch (const std::exception&) {
        // Unreadable settings leave the defaults.
    }
    FillTv();
    // Follows the loading of the layout, so a sort column set by then is dropped. The rows stand
    // in the order FillTv added them, which is the target's column order.
    TvColumns->Header()->SetSortColumn(NoColumn);
    SelectFirstNode(TvColumns);
    if (!Tv)
        return;

    // Holds until the method returns and so covers the loop below too. A handler running in
    // mid-fill would store half-filled controls: ZeitsprungChange writes all five colours at once,
    // and the ones not yet read would be overwritten with the panels' initial 0.
    const TEditTvColumnsFilling filling(FFilling);
    SpinEditRowHeight->SetValue(Tv->DefaultNodeHeight());
    chkFixedFirstColumn->SetChecked(Tv->FixedColumn);
    // The target's default text serves as the switch for row colours. Only "1" counts as on; any
    // other text, an empty one included, reads as off.
    chkZeilenfarben->SetChecked(Tv->DefaultText() == QLatin1String("1"));
    chkShowIcons->SetChecked(Tv->ShowIcons);
    GroupBoxZeitsprung->SetVisible(Zeitsprung != nullptr);
    if (Zeitsprung) {
        // A property the object does not have gives an invalid QVariant, which converts to 0: no
        // box is ticked and the colour is 0.
        const int modes = Zeitsprung->property("ZeitsprungModes").toInt();
        const auto rows = zeitsprungRows();
        for (std::size_t mode = 0; mode < rows.size(); ++mode) {
            // With modes 5, which is 1 + 4, the boxes for day and month are ticked and the other
            // three are cleared.
            rows[mode].Check->SetChecked(modes & (1 << mode));
            rows[mode].Color->SetForeColor(Zeitsprung->property(rows[mode].ColorProperty).toInt());
        }
    }
}

// Clears before it looks at the target, so a target that has been destroyed leaves an empty list
// instead of rows for columns that are gone.
void TfrmEditTvColumns::FillTv() {
    TvColumns->Clear();
    if (!Tv)
        return;
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    for (TColumnIndex c = 0; c < columns.Count(); ++c) {
        // Callbacks can only refuse: with no handler set, or one that leaves the value alone, the
        // column is offered. canSwitch below follows the same pattern.
        bool canOffer = true;
        if (OnCanOfferColumn)
            OnCanOfferColumn(this, Tv, c, canOffer);
        if (!canOffer)
            continue;
        const TVirtualTreeColumn* column = columns.Items(c);
        PVirtualNode node = TvColumns->AddChild(nullptr);
        *TvColumns->GetNodeData<TEditTvColumnsRow>(node) = {c, column->Text(), column->Hint()};
        // The box takes over the column's present state, so there is nothing to write to the
        // target here.
        TvColumns->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                       column->Options().testFlag(vt::TVTColumnOption::coVisible)
                                           ? vt::TCheckState::csCheckedNormal
                                           : vt::TCheckState::csUncheckedNormal);
        bool canSwitch = true;
        if (OnCanSwitchVisible)
            OnCanSwitchVisible(this, Tv, c, canSwitch);
        // The column the target is grouped by cannot be switched whatever the callback says. The
        // row stays visible but disabled, and the Ctrl branch of TvColumnsChecked passes over it
        // as well.
        if (!canSwitch || c == Tv->ActiveGroupColumn)
            TvColumns->SetIsDisabled(node, true);
    }
}

// Applies the clicked row, then with Ctrl the other selected rows, and finishes with one common
// step for all of them. OnSwitchVisible thus fires once per column changed, OnChange once per
// click.
void TfrmEditTvColumns::TvColumnsChecked(PVirtualNode Node) {
    if (!Tv || !Node)
        return;
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // The index dates from the last FillTv. If the target has no column there, the row is skipped
    // and OnSwitchVisible is not called.
    const auto apply = [&](PVirtualNode Row, bool Visible) {
        const TColumnIndex index = TvColumns->GetNodeData<TEditTvColumnsRow>(Row)->Index;
        TVirtualTreeColumn* column = columns.Items(index);
        if (!column)
            return;
        column->SetOptions(column->Options().setFlag(vt::TVTColumnOption::coVisible, Visible));
        if (OnSwitchVisible)
            OnSwitchVisible(this, Tv, index, Visible);
    };
    // The box already shows its new state here. The selected rows take on this state instead of
    // each flipping its own: unticking one row unticks them all, including those that were already
    // off.
    const vt::TCheckState state = TvColumns->CheckState(Node);
    const bool visible = state == vt::TCheckState::csCheckedNormal;
    apply(Node, visible);
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        for (PVirtualNode row = TvColumns->GetFirstSelected(); row; row = TvColumns->GetNextSelected(row)) {
            // The clicked row has been applied above; a second pass would report it twice.
            if (row == Node || TvColumns->IsDisabled(row))
                continue;
            TvColumns->SetCheckStateSilent(row, vt::TCheckType::ctCheckBox, state);
            apply(row, visible);
        }
        // One repaint for all rows changed in the loop.
        TvColumns->viewport()->update();
    }
    // Chosen after all switches are done, since the former main column may be among those just
    // hidden. If column 0 is hidden and 1 is visible, 1 takes over.
    Tv->Header()->SetMainColumn(columns.GetFirstVisibleColumn());
    // Stays true even when a column is hidden and shown again, as no method here resets it.
    Changed = true;
    if (OnChange)
        OnChange(this);
    FormManager().SetDefaultFormDesign(this);
}

// The default height applies to nodes created later; existing nodes carry their own, so each one
// is set in turn. The header gets the same height.
void TfrmEditTvColumns::SpinEditRowHeightChange() {
    if (FFilling || !Tv)
        return;
    const int height = SpinEditRowHeight->Value();
    // Needs its name: an unnamed temporary would be destroyed at the end of this statement, and
    // the cursor would be back before the loop starts.
    const TEditTvColumnsHourglass hourglass;
    Tv->SetDefaultNodeHeight(height);
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        Tv->SetNodeHeight(node, height);
    Tv->Header()->SetHeight(height);
}

void TfrmEditTvColumns::chkFixedFirstColumnClick() {
    if (FFilling || !Tv)
        return;
    SetTvFixedColumn(chkFixedFirstColumn->Checked(), Tv);
}

void TfrmEditTvColumns::chkZeilenfarbenClick() {
    if (FFilling || !Tv)
        return;
    // Writes the text FormShow compares with when the dialog opens again.
    Tv->SetDefaultText(chkZeilenfarben->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
    Tv->viewport()->update();
}

void TfrmEditTvColumns::chkShowIconsClick() {
    if (FFilling || !Tv)
        return;
    // Set before the next line, which reads it. The flag is what FormShow shows later; the image
    // list is what the tree draws from.
    Tv->ShowIcons = chkShowIcons->Checked();
    Tv->SetImages(Tv->ShowIcons ? ImageList16x16() : nullptr);
    Tv->viewport()->update();
}

// One handler serves all ten controls and rewrites everything, whichever control changed. Day and
// year ticked give 1 + 16 = 17. Colours are stored for unticked changes too, so a colour is still
// there when its box is ticked again.
void TfrmEditTvColumns::ZeitsprungChange() {
    if (FFilling || !Tv || !Zeitsprung)
        return;
    int modes = 0;
    const auto rows = zeitsprungRows();
    for (std::size_t mode = 0; mode < rows.size(); ++mode) {
        if (rows[mode].Check->Checked())
            modes |= 1 << mode;
        Zeitsprung->setProperty(rows[mode].ColorProperty, rows[mode].Color->ForeColor());
    }
    Zeitsprung->setProperty("ZeitsprungModes", modes);
    Tv->viewport()->update();
}

void TfrmEditTvColumns::actFontExecute() {
    if (!Tv)
        return;
    // The choice is made on a copy, so cancelling the font dialog leaves the tree as it was. On
    // success rows and header both get the new font, even if the header had a different one
    // before.
    TFont font;
    font.Assign(*Tv->Font());
    if (!ChooseTvFont(font))
        return;
    Tv->Font()->Assign(font);
    Tv->Header()->Font()->Assign(font);
}

void TfrmEditTvColumns::actBackgroundExecute() {
    EventHandler().ExecuteTvBackground(this, Tv);
}

// There is nothing to take back at this point, so closing reports mrOk.
void TfrmEditTvColumns::actCloseExecute() {
    SetModalResult(mrOk);
}

void TfrmEditTvColumns::FormClose() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(TvColumns);
        registry.SaveVirtualStringTreeFonts(TvColumns);
        // Uses the key FormShow reads; both have to change together.
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
    } catch (const std::exception&) {
        // The dialog's own layout is a convenience; a store that cannot be written changes nothing.
    }
}

} // namespace korvanta
