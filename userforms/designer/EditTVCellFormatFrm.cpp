/*
 * Formats grid cells: the controls on five tabs show the cell at the grid's focused column in the
 * focused row, and a change is written into that column's cell in the selected rows. FillControls
 * carries values from cell to controls when the window first shows; RadioGroupCellTypeClick
 * carries them back, with changeCell picking the property by comparing Sender with the control
 * pointers. Both directions find a cell the same way, from node to row to cell, which can create
 * missing cells. Grid, holder and form must be set before the window shows, or FirstShown closes
 * it.
 */
#include "designer/EditTVCellFormatFrm.h"

#include "controls/TvEx.h"
#include "designer/EditorCellCombos.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserForm.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ColorPickPanel.h"
#include "ControlUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "MySpinEdit.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "drawing/FontConvert.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"

#include <QTimer>

namespace korvanta::userforms {

namespace {

// The item of uftBitmap, after the eight types that have their own value as item.
constexpr int CellFormatBitmapItem = 8;
// White as a plain colour value: what a cell without a background of its own shows.
constexpr int CellFormatWhite = 0x00FFFFFF;

} // namespace

// The control pointers have no initial value in the class, so nothing may use them before
// createPages has run. Whatever needs the grid or the holder waits for FirstShown.
TfrmEditTVCellFormat::TfrmEditTVCellFormat(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmEditTVCellFormat"));
    SetText(QStringLiteral("Zellformat"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FaceFont(QStringLiteral("Verdana"), font().pointSize()));
    // Minimum and maximum lie close together: from 448 x 388 the window can grow by 2 pixels in
    // width and 6 in height, which suits the fixed control positions in createPages.
    setMinimumSize(448, 388);
    setMaximumSize(450, 394);
    SetClientWidth(448);
    SetClientHeight(388);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    createPages();
    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmEditTVCellFormat::~TfrmEditTVCellFormat() = default;

// Ties each input to RadioGroupCellTypeClick with itself as Sender; the picture combo gets its
// handler in FillControls. A new input also needs a branch in changeCell, where an unknown Sender
// changes nothing.
void TfrmEditTVCellFormat::createPages() {
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                           vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    TabSheetDatentyp =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetDatentyp"), QStringLiteral("Datentyp"));
    TabSheetSchrift =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetSchrift"), QStringLiteral("Schrift"));
    TabSheetHilfskomponenten = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetHilfskomponenten"),
                                           QStringLiteral("Hilfskomponenten"));
    TabSheetRahmen =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetRahmen"), QStringLiteral("Rahmen"));
    TabSheetExtras =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetExtras"), QStringLiteral("Extras"));

    auto check = [this](ControlCore& Parent, const char* Name, QRect Bounds, const char* Caption) {
        auto* box = PlaceControl<TCheckBox>(*this, Parent, Name, Bounds);
        box->SetText(QString::fromUtf8(Caption));
        box->OnClick = [this, box](QObject*) { RadioGroupCellTypeClick(box); };
        return box;
    };
    auto label = [this](ControlCore& Parent, const char* Name, QRect Bounds, const char* Caption) {
        auto* text = PlaceControl<TLabel>(*this, Parent, Name, Bounds);
        text->SetText(QString::fromUtf8(Caption));
        return text;
    };
    auto color = [this](ControlCore& Parent, const char* Name, QRect Bounds) {
        auto* panel = PlaceControl<TColorPickPanel>(*this, Parent, Name, Bounds);
        panel->OnChange = [this, panel](QObject*) { RadioGroupCellTypeClick(panel); };
        return panel;
    };
    auto group = [this](ControlCore& Parent, const char* Name, QRect Bounds, const char* Caption) {
        auto* box = PlaceControl<TGroupBox>(*this, Parent, Name, Bounds);
        box->SetText(QString::fromUtf8(Caption));
        return box;
    };

    RadioGroupCellType =
        PlaceControl<TRadioGroup>(*this, *TabSheetDatentyp, "RadioGroupCellType", QRect(8, 8, 220, 222));
    RadioGroupCellType->SetText(QStringLiteral(" Datentyp "));
    // The position of an item is its meaning: ItemOfCellType and CellTypeOfItem translate indexes
    // 0 to 8, and TranslateForm replaces texts by index. Inserting or moving an item here affects
    // all three.
    RadioGroupCellType->Items()->AssignStrings(
        {QStringLiteral("undefiniert"), QStringLiteral("Text"), QStringLiteral("Ganzzahl"),
         QStringLiteral("Dezimal"), QStringLiteral("Währung"), QStringLiteral("Ja/Nein"),
         QStringLiteral("Datum"), QStringLiteral("Uhrzeit    "), QStringLiteral("Bild")});
    RadioGroupCellType->OnClick = [this](QObject*) { RadioGroupCellTypeClick(RadioGroupCellType); };

    GroupBox1 = group(*TabSheetSchrift, "GroupBox1", {8, 8, 200, 118}, " Stil ");
    chkfsBold = check(*GroupBox1, "chkfsBold", {12, 22, 180, 19}, "Fett");
    chkfsItalic = check(*GroupBox1, "chkfsItalic", {12, 44, 180, 19}, "Kursiv");
    chkfsUnderline = check(*GroupBox1, "chkfsUnderline", {12, 66, 180, 19}, "Unterstrichen");
    chkfsStrikeOut = check(*GroupBox1, "chkfsStrikeOut", {12, 88, 180, 19}, "Durchgestrichen");
    GroupBox2 = group(*TabSheetSchrift, "GroupBox2", {216, 8, 210, 118}, " Farben ");
    Label1 = label(*GroupBox2, "Label1", {12, 20, 186, 16}, "Schriftfarbe");
    ColorPickPanelColor = color(*GroupBox2, "ColorPickPanelColor", {12, 36, 186, 23});
    Label2 = label(*GroupBox2, "Label2", {12, 66, 186, 16}, "Hintergrundfarbe");
    ColorPickPanelBackColor = color(*GroupBox2, "ColorPickPanelBackColor", {12, 82, 186, 23});

    RadioGroupHelpComponents = PlaceControl<TRadioGroup>(*this, *TabSheetHilfskomponenten,
                                                         "RadioGroupHelpComponents", QRect(8, 8, 220, 150));
    RadioGroupHelpComponents->SetText(QStringLiteral(" Hilfskomponenten"));
    // These positions are the numeric values of TCellHelpComponent: FillControls casts the value
    // to the item index and changeCell casts it back. The order must follow the enum from chcNone
    // to chcContacts.
    RadioGroupHelpComponents->Items()->AssignStrings({QStringLiteral("keine"), QStringLiteral("Kalender"),
                                                      QStringLiteral("Zähler"), QStringLiteral("Kontoliste"),
                                                      QStringLiteral("manuell"), QStringLiteral("Kontakte")});
    RadioGroupHelpComponents->SetHint(QStringLiteral("Unterstützt die Zelleingabe durch Dropdownlisten"));
    RadioGroupHelpComponents->SetShowHint(true);
    RadioGroupHelpComponents->OnClick = [this](QObject*) {
        RadioGroupCellTypeClick(RadioGroupHelpComponents);
    };

    GroupBox3 = group(*TabSheetRahmen, "GroupBox3", {8, 8, 200, 162}, " Rahmen ");
    chkBorderLinesNone = check(*GroupBox3, "chkBorderLinesNone", {12, 22, 180, 19}, "Kein Rahmen");
    chkBorderLinesFull = check(*GroupBox3, "chkBorderLinesFull", {12, 44, 180, 19}, "Umrandet");
    chkchkBorderLinesLeft = check(*GroupBox3, "chkchkBorderLinesLeft", {12, 66, 180, 19}, "Linker Rand");
    chkchkBorderLinesTop = check(*GroupBox3, "chkchkBorderLinesTop", {12, 88, 180, 19}, "Oberer Rand");
    chkchkBorderLinesRight = check(*GroupBox3, "chkchkBorderLinesRight", {12, 110, 180, 19}, "Rechter Rand");
    chkchkBorderLinesBottom =
        check(*GroupBox3, "chkchkBorderLinesBottom", {12, 132, 180, 19}, "Unterer Rand");
    Label3 = label(*TabSheetRahmen, "Label3", {220, 12, 200, 16}, "Farbe:");
    ColorPickPanelBorderLineColor =
        color(*TabSheetRahmen, "ColorPickPanelBorderLineColor", {220, 28, 140, 23});
    Label4 = label(*TabSheetRahmen, "Label4", {220, 62, 200, 16}, "Linienstil:");
    Label5 = label(*TabSheetRahmen, "Label5", {220, 84, 200, 16}, "Linienstärke:");
    SpinEditBorderLineWidth =
        PlaceControl<TMySpinEdit>(*this, *TabSheetRahmen, "SpinEditBorderLineWidth", QRect(220, 100, 70, 23));
    SpinEditBorderLineWidth->SetMinValue(1);
    SpinEditBorderLineWidth->SetMaxValue(99);
    // The start value is set before OnChange is attached, so it is not reported as a change.
    SpinEditBorderLineWidth->SetValue(1);
    SpinEditBorderLineWidth->OnChange = [this](QObject*) {
        RadioGroupCellTypeClick(SpinEditBorderLineWidth);
    };

    chkReadOnly = check(*TabSheetExtras, "chkReadOnly", {8, 8, 220, 19}, "Schreibschutz");
    Label6 = label(*TabSheetExtras, "Label6", {8, 38, 200, 16}, "Bilderindex:");
    TvComboEditImageIndex =
        PlaceControl<TTvComboEdit>(*this, *TabSheetExtras, "TvComboEditImageIndex", QRect(8, 54, 150, 23));
}

// The first eight items equal their type's value, so uftNone to uftTime pass through unchanged and
// uftBitmap goes to item 8. The -1 for other types leaves the radio group with no item chosen.
int TfrmEditTVCellFormat::ItemOfCellType(int CellType) {
    if (CellType >= uftNone && CellType <= uftTime)
        return CellType;
    return CellType == uftBitmap ? CellFormatBitmapItem : -1;
}

// The inverse of ItemOfCellType: item 6, "Datum", gives type 6, item 8 gives uftBitmap, and -1
// (nothing chosen) or 9 gives -1. changeCell takes a negative result as no change.
int TfrmEditTVCellFormat::CellTypeOfItem(int Item) {
    if (Item >= 0 && Item < CellFormatBitmapItem)
        return Item;
    return Item == CellFormatBitmapItem ? int(uftBitmap) : -1;
}

// Read from the grid at each call, not kept. With 3 columns, 0 to 2 pass and 3 gives -1, so
// callers only need to test for a negative value.
int TfrmEditTVCellFormat::column() const {
    if (!aTv)
        return -1;
    const TColumnIndex focused = aTv->FocusedColumn();
    // A grid without columns focuses none: there is no cell to show or change.
    return focused >= 0 && focused < aTv->Header()->Columns()->Count() ? focused : -1;
}

TUserRow* TfrmEditTVCellFormat::rowOf(PVirtualNode Node) const {
    TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(aTv, Node);
    return record ? record->Row.data() : nullptr;
}

// Goes through the row's index in the holder, since SetXYCell addresses cells by column and row
// number; a row the holder doesn't list gives null. aUserTvObj is used unchecked, so callers test
// it first. Because missing cells are made, merely showing a short row in FillControls can
// lengthen it.
TUserCell* TfrmEditTVCellFormat::cellOf(TUserRow* Row, int Column) const {
    const int index = aUserTvObj->IndexOfUserRow(Row);
    return index < 0 ? nullptr : aUserTvObj->SetXYCell(Column, index);
}

// Does the part of the setup that depends on what the opener sets after construction: grid,
// holder, form and ReadOnly. The bar's actions are read before RebuildBottomBar makes the bar.
void TfrmEditTVCellFormat::FirstShown() {
    // Above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    // Settings that can't be read are reported and the window opens all the same, with what was
    // restored up to that point.
    try {
        TFileRegistry registry(this, true, true, {}, -1, false, true);
        VCLManager().SetPageControlActivePageIndex(
            PageControl1, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmEditTVCellFormat.FormShow... ") + ExceptionMessage(e));
    }
    if (!aTv || !aUserTvObj || !aUserForm) {
        // Close waits for the event loop, so the window is not closed in the middle of being
        // shown. With this as context the timer is dropped should the window be destroyed first.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    RebuildBottomBar(false);
    FillControls();
    SetFormControlsReadOnly(this, ReadOnly, false);
    TranslateForm();
}

// The current box goes in, null the first time, and the returned one is kept. The bar's own menu
// calls back here, so BottomBar can change while the window is open; don't keep a copy of the
// pointer.
void TfrmEditTVCellFormat::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, PageControl1, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Stores the active page under the name FirstShown reads; the two must change together. Cell
// values need no saving here, as they went into the cells at each change. A failed write is shown
// and doesn't stop the close.
void TfrmEditTVCellFormat::FormCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false, {}, -1, false, true);
        registry.SaveWindow();
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Shows one cell even when several rows are selected. The silent setters are needed because the
// change handler writes to all selected rows: with a bold focused row and two plain ones selected,
// an ordinary tick of chkfsBold would make those two bold. Without a cell the controls stay as
// they are.
void TfrmEditTVCellFormat::FillControls() {
    const int col = column();
    TUserRow* row = aTv && aUserTvObj ? rowOf(aTv->FocusedNode()) : nullptr;
    TUserCell* cell = row && col >= 0 ? cellOf(row, col) : nullptr;
    if (!cell)
        return;
    SetControlItemIndexSilent(RadioGroupCellType, ItemOfCellType(cell->CellType()));
    const vcl::TFontStyles style = cell->FontStyle();
    SetControlCheckedSilent(chkfsBold, style.testFlag(vcl::TFontStyle::fsBold));
    SetControlCheckedSilent(chkfsItalic, style.testFlag(vcl::TFontStyle::fsItalic));
    SetControlCheckedSilent(chkfsUnderline, style.testFlag(vcl::TFontStyle::fsUnderline));
    SetControlCheckedSilent(chkfsStrikeOut, style.testFlag(vcl::TFontStyle::fsStrikeOut));
    SetControlItemIndexSilent(RadioGroupHelpComponents, int(cell->CellHelpComponent()));
    ColorPickPanelColor->SetForeColor(cell->Color());
    // A BackColor of 1 is how a cell says it has no background of its own; the panel shows white
    // for it and takes other values as they are.
    ColorPickPanelBackColor->SetForeColor(cell->BackColor() == 1 ? CellFormatWhite : cell->BackColor());
    SetControlCheckedSilent(chkReadOnly, cell->ReadOnly());
    // None and Full are derived from the four sides, not stored: left and top alone leave both
    // unticked, no side ticks None, and all four tick Full along with each side box.
    const TBorderLines lines = cell->BorderLines();
    SetControlCheckedSilent(chkBorderLinesNone, !lines);
    SetControlCheckedSilent(chkBorderLinesFull, lines == (TBorderLine::lsLeft | TBorderLine::lsTop |
                                                          TBorderLine::lsRight | TBorderLine::lsBottom));
    SetControlCheckedSilent(chkchkBorderLinesLeft, lines.testFlag(TBorderLine::lsLeft));
    SetControlCheckedSilent(chkchkBorderLinesTop, lines.testFlag(TBorderLine::lsTop));
    SetControlCheckedSilent(chkchkBorderLinesRight, lines.testFlag(TBorderLine::lsRight));
    SetControlCheckedSilent(chkchkBorderLinesBottom, lines.testFlag(TBorderLine::lsBottom));
    ColorPickPanelBorderLineColor->SetForeColor(cell->BorderLineColor());
    SetControlTextSilent(SpinEditBorderLineWidth, QString::number(cell->BorderLineWidth()), false);
    // Must come before the handler is attached, as the filling clears OnChange. This order also
    // keeps the preselected picture from being written to the selected cells.
    FillImageCombobox(TvComboEditImageIndex, aTv->Images(), cell->ImageIndex());
    TvComboEditImageIndex->OnChange = [this](QObject*) { RadioGroupCellTypeClick(TvComboEditImageIndex); };
}

// The focused row shown in the controls is changed only if it is selected too; with nothing
// selected no cell changes. ReadOnly is not looked at here: FirstShown applies it to the controls.
void TfrmEditTVCellFormat::RadioGroupCellTypeClick(QObject* Sender) {
    const int col = column();
    if (!aTv || !aUserTvObj || col < 0)
        return;
    // True for the first selected row only. changeCell then also sets the border boxes that depend
    // on one another; later rows only need their cells written.
    bool first = true;
    for (PVirtualNode node = aTv->GetFirst(); node; node = aTv->GetNext(node)) {
        if (!aTv->Selected(node))
            continue;
        TUserRow* row = rowOf(node);
        TUserCell* cell = row ? cellOf(row, col) : nullptr;
        // A selected row without its row ends the change there, unrepainted.
        if (!cell)
            return;
        changeCell(Sender, *cell, first);
        first = false;
    }
    // Stands after the loop, so the selected cells already have their help set and the call is
    // made a single time however many rows are selected.
    if (Sender == RadioGroupHelpComponents && RadioGroupHelpComponents->ItemIndex() == chcInterRun)
        TUserTVObjBinding::OpenEmptyDropDownProgram(aTv, *aUserTvObj, this);
    aTv->viewport()->update();
}

// Writes one property of one cell; the branches exclude one another. Selected rows all get the
// control's value, except for font styles and single sides, where one flag changes within the
// cell's own set: ticking bold makes an italic cell bold italic and a plain one bold.
void TfrmEditTVCellFormat::changeCell(QObject* Sender, TUserCell& Cell, bool FirstRow) {
    using FS = vcl::TFontStyle;
    const std::pair<TCheckBox*, FS> styles[] = {{chkfsBold, FS::fsBold},
                                                {chkfsItalic, FS::fsItalic},
                                                {chkfsUnderline, FS::fsUnderline},
                                                {chkfsStrikeOut, FS::fsStrikeOut}};
    const std::pair<TCheckBox*, TBorderLine> sides[] = {{chkchkBorderLinesLeft, TBorderLine::lsLeft},
                                                        {chkchkBorderLinesTop, TBorderLine::lsTop},
                                                        {chkchkBorderLinesRight, TBorderLine::lsRight},
                                                        {chkchkBorderLinesBottom, TBorderLine::lsBottom}};
    const TBorderLines all =
        TBorderLine::lsLeft | TBorderLine::lsTop | TBorderLine::lsRight | TBorderLine::lsBottom;

    if (Sender == RadioGroupCellType) {
        const int type = CellTypeOfItem(RadioGroupCellType->ItemIndex());
        if (type >= 0)
            Cell.SetCellType(TUserColumnFieldType(type));
        return;
    }
    for (const auto& [box, style] : styles)
        if (Sender == box) {
            vcl::TFontStyles value = Cell.FontStyle();
            value.setFlag(style, box->Checked());
            Cell.SetFontStyle(value);
            return;
        }
    if (Sender == ColorPickPanelColor) {
        Cell.SetColor(ColorPickPanelColor->ForeColor());
    } else if (Sender == ColorPickPanelBackColor) {
        Cell.SetBackColor(ColorPickPanelBackColor->ForeColor());
    } else if (Sender == RadioGroupHelpComponents) {
        const int help = RadioGroupHelpComponents->ItemIndex();
        if (help < chcNone || help > chcContacts)
            return;
        Cell.SetCellHelpComponent(TCellHelpComponent(help));
        // The type and the grid's column follow the help; the data-type items show the type.
        TUserColumnFieldType type = uftNone;
        vcl::TAlignment alignment = vcl::TAlignment::taLeftJustify;
        if (help == chcDate) {
            type = uftDate;
        } else if (help == chcNumber) {
            type = uftInteger;
            alignment = vcl::TAlignment::taRightJustify;
        } else if (help == chcAccountList || help == chcContacts) {
            type = uftString;
        }
        // Here uftNone stands for a help that implies no type, such as chcNone or chcInterRun.
        // Type and alignment then stay, even those set by an earlier choice: going from chcNumber
        // back to chcNone leaves uftInteger and right alignment.
        if (type == uftNone)
            return;
        Cell.SetCellType(type);
        // Alignment belongs to the column, so it also applies to rows that are not selected.
        if (TVirtualTreeColumn* header = aTv->Header()->Columns()->Items(column()))
            header->SetAlignment(alignment);
        // Silent, because an event would start the loop over the selection again from inside
        // itself.
        SetControlItemIndexSilent(RadioGroupCellType, ItemOfCellType(type));
    } else if (Sender == chkReadOnly) {
        Cell.SetReadOnly(chkReadOnly->Checked());
    } else if (Sender == chkBorderLinesNone) {
        // The box is ticked again even if the click unticked it: the user leaves this state by
        // choosing a side or Full, not by clearing None. Full works the same way below.
        if (FirstRow) {
            SetControlCheckedSilent(chkBorderLinesNone, true);
            SetControlCheckedSilent(chkBorderLinesFull, false);
            for (const auto& side : sides)
                SetControlCheckedSilent(side.first, false);
        }
        Cell.SetBorderLines({});
    } else if (Sender == chkBorderLinesFull) {
        if (FirstRow) {
            SetControlCheckedSilent(chkBorderLinesNone, false);
            SetControlCheckedSilent(chkBorderLinesFull, true);
            for (const auto& side : sides)
                SetControlCheckedSilent(side.first, true);
        }
        Cell.SetBorderLines(all);
    } else if (Sender == ColorPickPanelBorderLineColor) {
        Cell.SetBorderLineColor(ColorPickPanelBorderLineColor->ForeColor());
    } else if (Sender == SpinEditBorderLineWidth) {
        Cell.SetBorderLineWidth(SpinEditBorderLineWidth->Value());
    } else if (Sender == TvComboEditImageIndex) {
        Cell.SetImageIndex(TvComboEditImageIndex->ItemIndex());
    } else {
        for (const auto& [box, side] : sides) {
            if (Sender != box)
                continue;
            // The sides are counted after the click has changed the box: a third tick leaves None
            // and Full off, the fourth turns Full on, and clearing the last one turns None on.
            if (FirstRow) {
                int ticked = 0;
                for (const auto& other : sides)
                    ticked += other.first->Checked() ? 1 : 0;
                SetControlCheckedSilent(chkBorderLinesNone, ticked == 0);
                SetControlCheckedSilent(chkBorderLinesFull, ticked == 4);
            }
            // Starts from this cell's own lines, so rows may end up different from the boxes:
            // ticking top gives left and top in a cell that had left, but top alone in one without
            // lines.
            TBorderLines lines = Cell.BorderLines();
            lines.setFlag(side, box->Checked());
            Cell.SetBorderLines(lines);
            return;
        }
    }
}

void TfrmEditTVCellFormat::TranslateForm() {
    SetText(Gw(ApplicationLanguages(), 1880));
    TabSheetDatentyp->SetText(Gw(ApplicationLanguages(), 4039));
    RadioGroupCellType->SetText(Gw(ApplicationLanguages(), 4040));
    // "Datum" (item 6) stays: the list's 334 is a file's date.
    const QString types[] = {Gw(ApplicationLanguages(), 4041), Gw(LibraryLanguages(), 373),
                             Gw(ApplicationLanguages(), 3228), Gw(ApplicationLanguages(), 4042),
                             Gw(LibraryLanguages(), 376),      Gw(ApplicationLanguages(), 4043),
                             QString(),                        Gw(LibraryLanguages(), 379),
                             Gw(LibraryLanguages(), 380)};
    // A null entry leaves the item's text from createPages in place, so index 6 is passed over
    // while the rest are replaced by position.
    for (int i = 0; i < int(std::size(types)); ++i)
        if (!types[i].isNull())
            RadioGroupCellType->Items()->SetStrings(i, types[i]);
    TabSheetSchrift->SetText(Gw(LibraryLanguages(), 243));
    GroupBox1->SetText(Gw(ApplicationLanguages(), 4044));
    chkfsBold->SetText(Gw(LibraryLanguages(), 381));
    chkfsItalic->SetText(Gw(LibraryLanguages(), 382));
    chkfsUnderline->SetText(Gw(LibraryLanguages(), 383));
    chkfsStrikeOut->SetText(Gw(LibraryLanguages(), 384));
    GroupBox2->SetText(Gw(ApplicationLanguages(), 2915));
    Label1->SetText(Gw(LibraryLanguages(), 385));
    Label2->SetText(Gw(LibraryLanguages(), 386));
    TabSheetHilfskomponenten->SetText(Gw(ApplicationLanguages(), 3224));
    RadioGroupHelpComponents->SetText(Gw(ApplicationLanguages(), 3224));
    // "Zähler" (item 2) stays: the list's 377 names the spin-edit control kind. "Kontakte" (item 5)
    // keeps its own text.
    const QString helps[] = {Gw(LibraryLanguages(), 206), Gw(LibraryLanguages(), 245), QString(),
                             Gw(ApplicationLanguages(), 3226), Gw(LibraryLanguages(), 135)};
    // The array has five entries for six items, so the loop ends before item 5; item 2 is passed
    // over as null.
    for (int i = 0; i < int(std::size(helps)); ++i)
        if (!helps[i].isNull())
            RadioGroupHelpComponents->Items()->SetStrings(i, helps[i]);
    TabSheetRahmen->SetText(Gw(LibraryLanguages(), 387));
    GroupBox3->SetText(Gw(ApplicationLanguages(), 4050));
    chkBorderLinesNone->SetText(Gw(LibraryLanguages(), 204));
    chkBorderLinesFull->SetText(Gw(ApplicationLanguages(), 4051));
    chkchkBorderLinesLeft->SetText(Gw(LibraryLanguages(), 459));
    chkchkBorderLinesTop->SetText(Gw(LibraryLanguages(), 460));
    chkchkBorderLinesRight->SetText(Gw(LibraryLanguages(), 461));
    chkchkBorderLinesBottom->SetText(Gw(LibraryLanguages(), 462));
    Label3->SetText(Gw(LibraryLanguages(), 113));
    Label4->SetText(Gw(ApplicationLanguages(), 4052));
    Label5->SetText(Gw(ApplicationLanguages(), 4053));
    TabSheetExtras->SetText(Gw(LibraryLanguages(), 271));
    // "Schreibschutz" stays: the list's 1065 is the copy action's hint.
    Label6->SetText(Gw(ApplicationLanguages(), 4054));
}

// Cleared before filling, since this runs at each opening and the close entry would otherwise pile
// up.
void TfrmEditTVCellFormat::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, false);
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmEditTVCellFormat::actCloseExecute() {
    SetModalResult(mrOk);
}

} // namespace korvanta::userforms
