/*
 * Shows a billing file as a two-level tree, records with their fields beneath, whose ids and
 * contents can be edited and whose rows can be moved. The constructor builds tree, actions and
 * timer; FirstShown starts the timer, and Load then reads the file into BDTDatei, takes the
 * figures for the caption and calls FillTv. Rows hold bare pointers into BDTDatei, so the tree
 * must be emptied before the records go. Field rows are made late: FillTv puts a placeholder under
 * a record and felderZeigen swaps it for the fields. The tree's callbacks reach the model through
 * SatzOf and FeldOf and write edits straight into it.
 */
#include "billing/BDTViewerFrm.h"

#include "ActionUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/BDTViewerFrm_p.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace korvanta {

namespace {

// The grid's progress display moves every this many records.
constexpr int ViewerProgressStep = 50;
// A TColor holds red in its lowest byte, so 0xFF is pure red here, not blue as in an RGB value.
constexpr TColor ViewerRed = 0x000000FF;

// Both the record's own id and its value must match, byte for byte: id 8000 with value 0101 is
// accepted, id 8000 with a value outside the five is not. OnPaintText looks up patients only for
// records that pass.
bool isPatientenSatz(const TBDTSatz& Satz) {
    if (Satz.Kennung().bytes() != "8000")
        return false;
    const QByteArray& art = Satz.Wert().bytes();
    return art == "0101" || art == "0102" || art == "0103" || art == "0104" || art == "6100";
}

// Backspace, digits, the letters and the German umlauts open the focused cell with the key typed.
bool startsEdit(QChar Key) {
    // Code 8 is Backspace. Enter is not in this set; OnKeyPress tests for it first because it
    // opens the editor in another way.
    const char16_t c = Key.unicode();
    return c == 8 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           QStringView(u"ÄÖÜäöü").contains(Key);
}

// The warning about a file that ends inside a line.
QString BDTViewerCutShortText(const QString& FileName, const TBDTDatei::TCutShortEnd& Cut) {
    const QString where =
        Cut.Kennung.size() == 4
            ? QStringLiteral("in Zeile %1 (Feldkennung %2) nach %3 von %4 Zeichen")
                  .arg(Cut.Line)
                  .arg(Cut.Kennung)
                  .arg(Cut.Present)
                  .arg(Cut.Declared)
            : QStringLiteral("in Zeile %1, bevor deren Feldkennung vollständig ist").arg(Cut.Line);
    // Both texts go into one arg call, which replaces the two places at once. With chained calls,
    // a file name containing %2 would itself be filled in.
    return QStringLiteral("Die Datei %1 ist unvollständig: sie endet %2. Angezeigt wird, was bis dorthin "
                          "gelesen wurde.")
        .arg(FileName, where);
}

} // namespace

// The order of the steps matters: createTv needs the group box and the popup menu, and the bottom
// bar needs the actions. BDTDatei is created first, with this form as its owner, and is still
// empty until Load runs.
TfrmBDTViewer::TfrmBDTViewer(ComponentCore* AOwner, bool aCheckPatientsExist, const QString& aFileName)
    : TForm(AOwner), FileName(aFileName), CheckPatientsExist(aCheckPatientsExist),
      BDTDatei(new TBDTDatei(this)) {
    SetName(QStringLiteral("frmBDTViewer"));
    SetText(QStringLiteral("BDT-Viewer"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(573);
    SetClientHeight(418);
    // The file is opened for the user to read, never started: a billing file from a stick may
    // carry the execute bit.
    OpenFile = [](const QString& aFile) {
        // The absolute path begins with a slash, so a file name starting with a dash is not read
        // as an option, and the result does not depend on the opener's working directory.
        return ShellExecuteFile(QStringLiteral("xdg-open"), QStringList{QFileInfo(aFile).absoluteFilePath()});
    };

    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QString());
    createTv();
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(10, 16, 10, 10);
    layout->addWidget(Tv);

    createActions();
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {actImportPatienten, actStatistik, actSave, actClose}, GroupBoxMain, nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    TimerLoad = new TTimer(this);
    TimerLoad->SetName(QStringLiteral("TimerLoad"));
    TimerLoad->SetEnabled(false);
    TimerLoad->SetInterval(1000);
    // The timer is switched off before Load, so one start gives one load even if the loading takes
    // longer than the interval or a message is waiting for the user.
    TimerLoad->SetOnTimer([this](QObject*) {
        TimerLoad->SetEnabled(false);
        Load();
    });

    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
    OnClose = [this](QObject*, vcl::TCloseAction&) { SaveFormLayout(*this, {Tv}); };
}

TfrmBDTViewer::~TfrmBDTViewer() {
    // The rows refer to the file's records.
    Tv->Clear();
}

// Only assigns the callbacks and adds no rows. Several callbacks use actions that createActions
// makes later, so nothing here may cause SetActions to run.
void TfrmBDTViewer::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), GroupBoxMain, PopupMenu1);
    Tv->SetMiscOptions(Tv->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toCheckSupport));
    Tv->SetPaintOptions(Tv->PaintOptions() | TVTPaintOption::toShowRoot);
    // Without this constraint a selection may span rows under different parents.
    Tv->SetSelectionOptions(Tv->SelectionOptions() &
                            ~TVTSelectionOptions(TVTSelectionOption::toSiblingSelectConstraint));
    // Each node carries one TBDTViewerNode, and every GetNodeData call on this tree must name that
    // same type.
    Tv->SetNodeDataType<TBDTViewerNode>();
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    // The position in this list is the column index that the callbacks test: 0 name, 1 id, 2
    // content, 3 field type. A new or moved column means changing those tests and the four widths
    // in FirstShown too.
    for (const auto& [caption, width] : {std::pair{"Bezeichnung", 100}, std::pair{"Feldkennung", 200},
                                         std::pair{"Wert", 154}, std::pair{"Feldtyp", 80}})
        AddTvColumn(Tv, QLatin1String(caption), width, vcl::TAlignment::taLeftJustify, 0);
    // Column 2, the content, takes up the width the other columns leave.
    Tv->Header()->SetAutoSizeIndex(2);
    Tv->Header()->SetOptions(Tv->Header()->Options() | TVTHeaderOption::hoAutoResize);
    // The file's order is the grid's: no sorting by header clicks.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv,
        [this] {
            SetActions();
            UpdateCaption();
        },
        [this](QObject*) { actEditExecute(); }, true, false, true, false, false, true, true, false, true,
        true, false, true, true, nullptr);

    // The actions depend on which row has the focus and the caption on how many are selected, so
    // both are refreshed.
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        SetActions();
        UpdateCaption();
    };
    // The open state is kept in the record, not just in the tree, so FillTv can open the same rows
    // again when it rebuilds them from these records.
    Tv->OnExpanded = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (TBDTSatz* satz = SatzOf(Node))
            satz->SetExpanded(true);
        // Inside a walk over the tree (FullExpand) its structure is locked: the rows come a turn later.
        if (Tv->UpdateCount() == 0)
            felderZeigen(Node);
        else
            QMetaObject::invokeMethod(
                this,
                [this, Node, serial = Node->Serial()] {
                    // The row may be gone by the time this queued call runs, and its memory may
                    // belong to another node. The serial number taken when the call was queued
                    // tells the two apart.
                    if (Tv->IsValidNode(Node, serial))
                        felderZeigen(Node);
                },
                Qt::QueuedConnection);
    };
    // Only the flag changes; field rows already made stay in the tree and are not built again at
    // the next opening.
    Tv->OnCollapsed = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (TBDTSatz* satz = SatzOf(Node))
            satz->SetExpanded(false);
    };
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        // A row has either a record or a field. A placeholder has neither, so its text is left as
        // it came.
        TBDTViewerNode& n = *Tv->GetNodeData<TBDTViewerNode>(Node);
        if (const TBDTSatz* satz = n.Satz) {
            switch (Column) {
            case 0:
                // A record's name is looked up by its value, a field's by its id: records share
                // the leading id, and the value says which kind they are.
                CellText = BDTManager().SatzArtToString(satz->Wert());
                break;
            case 1:
                CellText = satz->Kennung().toQString();
                break;
            case 2:
                CellText = satz->Wert().toQString();
                break;
            default:
                break;
            }
        } else if (const TBDTFeld* feld = n.Feld) {
            switch (Column) {
            case 0:
                CellText = BDTManager().FeldKennungToString(feld->Kennung());
                break;
            case 1:
                CellText = feld->Kennung().toQString();
                break;
            case 2:
                CellText = feld->DisplayString();
                break;
            case 3:
                CellText = BDTManager().FeldTypToString(feld->Kennung());
                break;
            default:
                break;
            }
        }
        // A question mark as the name marks the row red in its node record. OnPaintText, which
        // does not see the name, takes the colour from there for the row's cells.
        if (Column == 0 && CellText == QLatin1String("?"))
            n.FontColor = ViewerRed;
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        const TBDTFeld* feld = FeldOf(Node);
        if (feld && Column == 2) {
            HintText = feld->DisplayHint().toQString();
            const QByteArray& kennung = feld->Kennung().bytes();
            // The name is added only if the form's owner has set the matching handler. A field
            // 0212 with OnGetNameOverLANR set gets a second hint line; without the handler it
            // keeps the plain hint.
            if ((kennung == "0201" || kennung == "5098" || kennung == "9100") && OnGetNameOverBSNR)
                HintText += QStringLiteral("\r\n") + OnGetNameOverBSNR(this, feld->Wert()).toQString();
            else if ((kennung == "0212" || kennung == "4242" || kennung == "5099") && OnGetNameOverLANR)
                HintText += QStringLiteral("\r\n") + OnGetNameOverLANR(this, feld->Wert()).toQString();
        } else {
            HintText = Tv->Text(Node, Column);
        }
        // Comes after both branches, so record rows and the other columns get the selection text
        // as well.
        HintText += SelectedRowsText(Tv);
    };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                             TVSTTextType) {
        TBDTViewerNode& n = *Tv->GetNodeData<TBDTViewerNode>(Node);
        if (n.Satz)
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
        // Zero stands for no colour of its own. It is also the value of black, so a row cannot ask
        // for black this way.
        if (n.FontColor != 0)
            Canvas.Font()->SetColor(n.FontColor);
        if (!CheckPatientsExist || !n.Satz || !isPatientenSatz(*n.Satz))
            return;
        // The lookup waits for the first painting of the row and its answer is kept in the node
        // record, since painting comes once per cell and again at each redraw. Without a handler
        // PatientChecked stays false and the row is not struck out.
        if (!n.PatientChecked && OnPatientExist) {
            for (const TBDTFeld* feld : n.Satz->BDTFelder()) {
                const QByteArray& kennung = feld->Kennung().bytes();
                // The first field with one of the two ids that the handler confirms ends the
                // search. If the record has neither id, no question is asked and the patient
                // counts as not existing.
                if ((kennung == "3119" || kennung == "3105") && OnPatientExist(this, feld->Wert())) {
                    n.PatientExists = true;
                    break;
                }
            }
            n.PatientChecked = true;
        }
        // Comes after the FontColor step, so this red wins, and strike-out is added to the bold
        // set above.
        if (n.PatientChecked && !n.PatientExists) {
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsStrikeOut);
            Canvas.Font()->SetColor(ViewerRed);
        }
    };
    Tv->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                   TColor& ItemColor, TItemEraseAction& EraseAction) {
        // The general row colour comes first so that the record or field can still replace it.
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        if (const TBDTSatz* satz = SatzOf(Node))
            satz->DrawBackground(ItemColor, EraseAction);
        else if (const TBDTFeld* feld = FeldOf(Node))
            feld->DrawBackground(ItemColor, EraseAction);
    };
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        // Only id and content can be stored; name and type come from the dictionary.
        Allowed = (SatzOf(Node) || FeldOf(Node)) && (Column == 1 || Column == 2);
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) {
        // Blanks at both ends are cut off before the text is stored, so content cannot be given
        // leading or trailing blanks here.
        const AnsiString text(NewText.trimmed());
        TBDTSatz* satz = SatzOf(Node);
        TBDTFeld* feld = FeldOf(Node);
        if (Column == 1) {
            if (satz)
                satz->SetKennung(text);
            else if (feld)
                feld->SetKennung(text);
        } else if (Column == 2) {
            if (satz)
                satz->SetWert(text);
            else if (feld)
                feld->SetWert(text);
        } else {
            return;
        }
        // Editing is what switches Save on. SetActions leaves this action alone, so a later change
        // of focus does not undo it.
        actSave->SetEnabled(true);
    };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) {
        PVirtualNode node = Tv->FocusedNode();
        if (!node)
            return;
        const bool enter = Key == QChar(13);
        if (!enter && !startsEdit(Key))
            return;
        // The key is copied before it is cleared. Clearing it marks it as handled, so the tree
        // does not process the same key again; other keys return above and pass through unchanged.
        const QChar typed = Key;
        Key = QChar();
        if (enter)
            Tv->EditNode(node, Tv->FocusedColumn());
        else
            EditFocusedTvCellWithKey(Tv, typed);
    };
    Tv->OnDragAllowed = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        // Moving works on one row at a time, and a placeholder, having neither record nor field,
        // cannot be dragged.
        Allowed = Tv->SelectedCount() == 1 && (SatzOf(Node) || FeldOf(Node));
    };
    Tv->OnDragOver = [this](TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                            TDropMode, int&, bool& Accept) {
        const TBDTFeld* quelle = FeldOf(Tv->FocusedNode());
        const TBDTFeld* ziel = FeldOf(Sender->DropTargetNode());
        // A record may be dropped on a record, and a field only on a field with the same Parent. A
        // field therefore cannot leave its record, and a record cannot land among fields.
        Accept = Source == Tv && Tv->SelectedCount() == 1 &&
                 ((SatzOf(Tv->FocusedNode()) && SatzOf(Sender->DropTargetNode())) ||
                  (quelle && ziel && quelle->Parent == ziel->Parent));
    };
    Tv->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) {
        // The row being moved is the focused one, as in OnDragOver. Both must take it from the
        // same place, or the row checked would not be the row moved.
        if (Source == Tv && Tv->SelectedCount() == 1)
            MoveRow(Tv->FocusedNode(), Sender->DropTargetNode());
    };
}

void TfrmBDTViewer::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Passes one callback without parameters on to the action manager; InBottomBar fills the
    // manager's last two arguments alike.
    const auto action = [&](const QString& Caption, const QString& Hint, QStringView ShortCut,
                            const char* Name, std::function<void()> Execute, bool InBottomBar) {
        return manager.CreateAction(
            this, ActionList1, Caption, Hint, TextToShortCut(ShortCut), -1,
            [Execute = std::move(Execute)](QObject*) { Execute(); }, nullptr, QLatin1String(Name),
            InBottomBar, InBottomBar);
    };
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, false, -1);
    actEdit = manager.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, {}, false, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
    actImportPatienten = action(
        QStringLiteral("Import"), QStringLiteral("Patienten importieren"), {}, "actImportPatienten",
        [this] { actImportPatientenExecute(); }, true);
    // The shortcut Save as BIN would share: Qt fires neither action of an ambiguous key.
    actStatistik = action(
        QStringLiteral("Statistik"), QStringLiteral("Statistik erstellen"), u"Umsch+Strg+S", "actStatistik",
        [this] { actStatistikExecute(); }, true);
    actRawText = action(
        QStringLiteral("Rohformat"), QStringLiteral("Datei im Rohformat öffnen"), u"Umsch+Strg+R",
        "actRawText", [this] { actRawTextExecute(); }, false);
    actF6 = action(
        Gw(LibraryLanguages(), 94), Gw(LibraryLanguages(), 95), u"F6", "actF6", [this] { actF6Execute(); },
        false);
    actColor = manager.CreateColorAction(this, ActionList1, [this](QObject*) { actColorExecute(); });
    actSave = manager.CreateSaveAction(
        this, ActionList1, [this](QObject*) { actSaveExecute(); }, {}, true, -1);
    actSaveAsBinFile = action(
        QStringLiteral("Speichern als BIN-Datei"), QStringLiteral("Speichert die Daten als BIN-Datei"), {},
        "actSaveAsBinFile", [this] { actSaveAsBinFileExecute(); }, false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

void TfrmBDTViewer::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // These widths repeat those in createTv, in column order, and must change along with them.
        registry.LoadVirtualStringTree(Tv, {100, 200, 154, 80});
        registry.LoadVirtualStringTreeFonts(Tv);
    } catch (const std::exception&) {
        // Unreadable settings leave the designed layout.
    }
    UpdateCaption();
    SetActions();
    // SetActions does not handle Save, so it is switched off here until a first edit.
    actSave->SetEnabled(false);
    // Loading starts from the timer, not here, so the window can appear before a long read begins.
    TimerLoad->SetEnabled(true);
}

void TfrmBDTViewer::Load() {
    if (FileName.isEmpty())
        return;
    // The rows go before the records they point to; the other way round, a repaint in between
    // would read freed records.
    Tv->Clear();
    BDTDatei->BDTSaetze().Clear();
    FLoadedAsBin = false;
    // Upper case makes the comparison independent of spelling: "daten.bdt" gives BDT. With an
    // extension not listed below nothing is read, and the steps after it run on an empty record
    // list.
    const QString ext = ExtractFileExtNoDot(FileName).toUpper();
    TBDTDatei::TCutShortEnd cut;
    if (ext == QLatin1String("CON") || ext == QLatin1String("BDT") || ext == QLatin1String("LDT") ||
        ext == QLatin1String("TXT")) {
        BDTDatei->LoadBDTFile(FileName, false, ccASCII8);
        cut = TBDTDatei::CutShortEnd(FileName);
    } else if (ext == QLatin1String("BIN"))
        FLoadedAsBin = BDTDatei->LoadFromFile(FileName);
    AnzahlPatienten = BDTDatei->AnzahlPatienten(MehrfachePatienten);
    // The results of these two calls are dropped; they are made for their effect on BDTDatei, and
    // the two strings are read only afterwards. Keep that order.
    BDTDatei->AnzahlBSNRs();
    BDTDatei->AnzahlLANRs();
    BSNRs = BDTDatei->BSNRsString.toQString();
    LANRs = BDTDatei->LANRsString.toQString();
    FillTv();
    // From here on UpdateCaption adds the figures, so they must be in place first. FillTv may
    // already have refreshed the caption without them, hence the call below.
    HasBDTDateiReaded = true;
    // Reset at the end, so that nothing done while loading counts as a change by the user.
    BDTDatei->Changed = false;
    UpdateCaption();
    // A file broken off shows what it holds, but the user must know that its end is missing.
    if (cut.Line > 0)
        ShellManager().ShowMessage(BDTViewerCutShortText(FileName, cut));
}

// Makes one top row per record in file order. Field rows are left out unless the record was open,
// which keeps a large file quick to show; the placeholder child gives a closed row something to
// expand.
void TfrmBDTViewer::FillTv() {
    Tv->BeginUpdate();
    Tv->Clear();
    const TBDTSaetze& saetze = BDTDatei->BDTSaetze();
    ProgressManager().Run(this, 0, saetze.Count(), FileName);
    int index = 0;
    for (const auto& satz : saetze) {
        // The test uses the index before it is raised, so 120 records report three times, at 1, 51
        // and 101.
        if (index++ % ViewerProgressStep == 0)
            ProgressManager().Change(this, 0, saetze.Count(), index, FileName);
        PVirtualNode row = Tv->AddChild(nullptr);
        Tv->GetNodeData<TBDTViewerNode>(row)->Satz = satz.get();
        // A record without fields gets no placeholder and so offers nothing to expand.
        if (satz->BDTFelder().Count() == 0)
            continue;
        // Disabled: never selected, so no command sees it.
        PVirtualNode platzhalter = Tv->AddChild(row);
        Tv->GetNodeData<TBDTViewerNode>(platzhalter)->Platzhalter = true;
        Tv->SetIsDisabled(platzhalter, true);
        if (satz->Expanded()) {
            // The fields go in before the row is opened. Opening it during the update makes
            // OnExpanded queue its own call, which later finds no placeholder and does nothing.
            felderZeigen(row);
            Tv->SetExpanded(row, true);
        }
    }
    ProgressManager().Stop(this);
    Tv->EndUpdate();
    SelectFirstNode(Tv);
    SetActions();
}

// Can be called repeatedly: without a placeholder as first child it returns at once, so fields are
// not added twice. Only record rows are given a placeholder, so SatzOf below has a record. For
// three fields the child count goes from 1 to 4 to 3.
void TfrmBDTViewer::felderZeigen(PVirtualNode Node) {
    PVirtualNode platzhalter = Tv->GetFirstChild(Node);
    if (!platzhalter || !Tv->GetNodeData<TBDTViewerNode>(platzhalter)->Platzhalter)
        return;
    // The rows come after the placeholder, which goes last: the record row keeps its children.
    for (TBDTFeld* feld : SatzOf(Node)->BDTFelder())
        Tv->GetNodeData<TBDTViewerNode>(Tv->AddChild(Node))->Feld = feld;
    Tv->DeleteNode(platzhalter);
}

// Null for no row, for a field row and for a placeholder, so callers can use it to tell what a row
// is.
TBDTSatz* TfrmBDTViewer::SatzOf(PVirtualNode Node) const {
    return Node ? Tv->GetNodeData<TBDTViewerNode>(Node)->Satz : nullptr;
}

TBDTFeld* TfrmBDTViewer::FeldOf(PVirtualNode Node) const {
    return Node ? Tv->GetNodeData<TBDTViewerNode>(Node)->Feld : nullptr;
}

// Walks the top rows only, one by one, so the cost grows with the number of records.
PVirtualNode TfrmBDTViewer::NodeOf(const TBDTSatz* Satz) {
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node))
        if (SatzOf(node) == Satz)
            return node;
    return nullptr;
}

PVirtualNode TfrmBDTViewer::NodeOf(const TBDTFeld* Feld) {
    // Two steps up: the field's Parent is the list it sits in, and that list's Parent is the
    // record.
    PVirtualNode satz = Feld && Feld->Parent ? NodeOf(Feld->Parent->Parent) : nullptr;
    if (!satz)
        return nullptr;
    // A record not yet opened has only its placeholder, so the field's row is made here first;
    // otherwise the search below would miss it.
    felderZeigen(satz);
    for (PVirtualNode node = Tv->GetFirstChild(satz); node; node = Tv->GetNextSibling(node))
        if (FeldOf(node) == Feld)
            return node;
    return nullptr;
}

// Built anew each time from the stored figures. With 12 patients, 2 of them repeated, and 3 rows
// selected, the file name is followed by " - 12 Patienten - 2 Patienten kommen mehrfach vor", then
// the BSNR and LANR lists and " (3)".
void TfrmBDTViewer::UpdateCaption() {
    QString caption = Gw(ApplicationLanguages(), 3) + QStringLiteral("  ") + FileName;
    if (HasBDTDateiReaded) {
        if (AnzahlPatienten > 0) {
            caption +=
                QStringLiteral(" - ") + QString::number(AnzahlPatienten) + QStringLiteral(" Patienten");
            if (MehrfachePatienten > 0)
                caption += QStringLiteral(" - ") + QString::number(MehrfachePatienten) +
                           QStringLiteral(" Patienten kommen mehrfach vor");
        }
        caption += QStringLiteral(", BSNR = ") + BSNRs + QStringLiteral(", LANR = ") + LANRs;
    }
    if (Tv->SelectedCount() > 1)
        caption += QStringLiteral(" (") + QString::number(Tv->SelectedCount()) + u')';
    SetText(caption);
}

void TfrmBDTViewer::SetActions() {
    PVirtualNode focused = Tv->FocusedNode();
    const bool hatDaten = SatzOf(focused) || FeldOf(focused);
    const int selected = Tv->SelectedCount();
    actNew->SetEnabled(true);
    // Editing needs exactly one selected row, deleting at least one; both also need the focus on a
    // record or field.
    actEdit->SetEnabled(hatDaten && selected == 1);
    actDelete->SetEnabled(hatDaten && selected >= 1);
    actRawText->SetEnabled(Tv->RootNodeCount() > 0);
    // Import and statistics exist only if the form's owner has set their handlers; otherwise their
    // buttons are hidden, not just greyed.
    actImportPatienten->SetVisible(bool(OnImportPatienten));
    actImportPatienten->SetEnabled(bool(OnImportPatienten));
    actStatistik->SetVisible(bool(OnBDTStatistik));
    actStatistik->SetEnabled(bool(OnBDTStatistik));
}

void TfrmBDTViewer::popupMenu1Popup() {
    // The menu is built afresh at each opening, so the old items go first. While a cell is being
    // edited it then stays empty.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    if (Tv->IsEditing())
        return;
    const bool hatDaten = SatzOf(Tv->FocusedNode()) || FeldOf(Tv->FocusedNode());
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    add(actNew);
    if (hatDaten) {
        add(actEdit);
        add(actDelete);
    }
    // The same handler tests as in SetActions, so the menu and the bottom bar offer the same
    // commands.
    if (OnImportPatienten)
        add(actImportPatienten);
    if (OnBDTStatistik)
        add(actStatistik);
    add(actRawText);
    if (hatDaten) {
        add(actF6);
        add(actColor);
    }
    // The extras come between two separators of their own.
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    add(actSave);
    add(actSaveAsBinFile);
    add(actClose);
}

} // namespace korvanta
