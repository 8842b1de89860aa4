// The add-on contract window's actions: new rows, the deletes, duplicating a quarter, copy and
// paste, the practice system's switch, and the popup menu.
#include "billing/AddOnFrm.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "WordLists.h"
#include "billing/AddOnFrm_p.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "link/PVSManager.h"
#include "runtime/ApplicationManager.h"
#include "stream/StreamableClass.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"

namespace korvanta {

namespace {

// Handlers that ask this first do nothing once the program is ending, so no question box or edit
// starts at that point.
bool shuttingDown() {
    return ApplicationManager().WantShutDown();
}

// Deletes the item from its list, which reports the change up to the add-on data.
void deleteItem(TStreamableCollection& List, const QObject* Item) {
    // Items are compared by address, not by content, so of two equal diagnoses only the one behind
    // the row goes. The loop ends right after the deletion because the indexes have shifted; an
    // item not in the list changes nothing.
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i) == Item) {
            List.Delete(i);
            return;
        }
}

} // namespace

// Creates the actions and connects them to the execute methods. The general ones for new, edit,
// delete, copy and paste work on LastSelectedTv, while those named after a kind of item serve the
// button bars and belong to one tree.
void TfrmAddOn::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Fills in the arguments that are the same for the window's own actions and wraps the handler
    // so that it need not take the sender.
    const auto action = [&](const char* Name, const QString& Caption, const QString& Hint,
                            QStringView ShortCut, int ImageIndex, std::function<void()> Execute) {
        return manager.CreateAction(
            this, ActionList1, Caption, Hint, TextToShortCut(ShortCut), ImageIndex,
            [Execute = std::move(Execute)](QObject*) { Execute(); }, nullptr, QLatin1String(Name), false,
            false);
    };
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, false, -1);
    actNewQuartal =
        action("actNewQuartal", QStringLiteral("Neues Quartal"), QStringLiteral("Neues Quartal erstellen"),
               {}, ImageIndexBulletBallGreen, [this] { actNewQuartalExecute(); });
    actNewDiagnose =
        action("actNewDiagnose", QStringLiteral("Neue Diagnose"), QStringLiteral("Neue Diagnose erstellen"),
               {}, ImageIndexBulletBallGreen, [this] { actNewDiagnoseExecute(); });
    actNewZiffer =
        action("actNewZiffer", QStringLiteral("Neue Ziffer"), QStringLiteral("Neue Ziffer erstellen"), {},
               ImageIndexBulletBallGreen, [this] { actNewZifferExecute(); });
    actEdit = manager.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, {}, false, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
    actDeleteQuartal =
        action("actDeleteQuartal", QStringLiteral("Quartal löschen"), QStringLiteral("Quartal löschen"), {},
               ImageIndexBulletBallRed, [this] { actDeleteQuartalExecute(); });
    actDeleteDiagnose =
        action("actDeleteDiagnose", QStringLiteral("Diagnose löschen"), QStringLiteral("Diagnose löschen"),
               {}, ImageIndexBulletBallRed, [this] { actDeleteDiagnoseExecute(); });
    actDeleteZiffer =
        action("actDeleteZiffer", QStringLiteral("Ziffer löschen"), QStringLiteral("Ziffer löschen"), {},
               ImageIndexBulletBallRed, [this] { actDeleteZifferExecute(); });
    actDuplizieren =
        action("actDuplizieren", QStringLiteral("Duplizieren"), QStringLiteral("Quartal duplizieren"), {},
               ImageIndexPaste, [this] { actDuplizierenExecute(); });
    actCopy = manager.CreateCopyAction(this, ActionList1, [this](QObject*) { actCopyExecute(); });
    actPaste = manager.CreatePasteAction(this, ActionList1, [this](QObject*) { actPasteExecute(); });
    actSelectPatientInPVS = action("actSelectPatientInPVS", QStringLiteral("Patient in PVS aktivieren"),
                                   QStringLiteral("Patient in PVS aktivieren"), u"Strg+Alt+P",
                                   ImageIndexPatient, [this] { actSelectPatientInPVSExecute(); });
    actF5 = manager.CreateRefreshAction(this, ActionList1, [](QObject*) {});
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

// Derives the enabled state from selection, focus and clipboards. It keeps no state of its own, so
// it has to be called after each change to one of these, as the copy, delete and tree-clearing
// code does.
void TfrmAddOn::SetActions() {
    // The "new" actions stay enabled even without a patient or quarter; their handlers check that
    // themselves and return.
    for (TActionEx* action : {actNew, actNewQuartal, actNewDiagnose, actNewZiffer})
        action->SetEnabled(true);
    // All that depends on rows is switched off first, so the code below needs to name only the
    // cases in which something is possible.
    for (TActionEx* action : {actEdit, actDelete, actDeleteQuartal, actDeleteDiagnose, actDeleteZiffer,
                              actDuplizieren, actCopy, actPaste})
        action->SetEnabled(false);
    TVirtualStringTree* tv = LastSelectedTv;
    if (tv && tv->FocusedNode()) {
        // With three diagnoses selected in the last used tree, editing is off because it needs
        // exactly one row, while deleting and copying are on. Quarters cannot be copied;
        // duplicating takes that place.
        const int selected = tv->SelectedCount();
        actEdit->SetEnabled(selected == 1);
        actDelete->SetEnabled(selected >= 1);
        actCopy->SetEnabled(tv != TvQuartale && selected >= 1);
    }
    // These look at their own tree, whichever had the focus last, because the buttons above each
    // tree must work without a click into it first.
    actDeleteQuartal->SetEnabled(TvQuartale->SelectedCount() >= 1);
    actDeleteDiagnose->SetEnabled(TvDiagnosen->SelectedCount() >= 1);
    actDeleteZiffer->SetEnabled(TvZiffern->SelectedCount() >= 1);
    actDuplizieren->SetEnabled(TvQuartale->SelectedCount() == 1);
    // Each clipboard fits only its own tree: copied diagnoses do not enable pasting among the fee
    // numbers.
    actPaste->SetEnabled((tv == TvDiagnosen && ClipboardDiagnosen->Count() > 0) ||
                         (tv == TvZiffern && ClipboardZiffern->Count() > 0));
}

// Passes the call on by the tree that last had the focus; while there is none, nothing happens.
void TfrmAddOn::actNewExecute() {
    if (shuttingDown())
        return;
    if (LastSelectedTv == TvQuartale)
        actNewQuartalExecute();
    else if (LastSelectedTv == TvDiagnosen)
        actNewDiagnoseExecute();
    else if (LastSelectedTv == TvZiffern)
        actNewZifferExecute();
}

// Works on the patient picked in the search, not on the focused row, since a patient without
// quarters has no row yet. The new entry belongs to the reference quarter, whose row is then
// selected.
void TfrmAddOn::actNewQuartalExecute() {
    if (ActiveAddOnPatient->PatNr().isEmpty())
        return;
    AddOn().CreateNewQuartalOfPatient(ActiveAddOnPatient.get(), AddOn().ActQuartal());
    UpdatePatientView(true);
}

// Adds the item to the data first, then refills the tree and opens the row for editing. editNewRow
// looks for the row by its item, so it would find none before the refill.
void TfrmAddOn::actNewDiagnoseExecute() {
    TPatient* patient = SelectedPatient();
    if (!patient)
        return;
    TDiagnose* diagnose = patient->Diagnosen()->Add();
    diagnose->SetDiagnoseSicherheit(AnsiString("G"));
    FillDiagnosen();
    editNewRow(TvDiagnosen, diagnose);
}

// Needs the quarter as well as the patient, because the date is preset from it.
void TfrmAddOn::actNewZifferExecute() {
    TPatient* patient = SelectedPatient();
    const TQuartal* quartal = SelectedQuartal();
    if (!patient || !quartal)
        return;
    TZiffer* ziffer = patient->Ziffern()->Add();
    // Dated to the first day of the focused quarter, so that a new fee number lies inside it from
    // the start; any date in May, for example, leads to 1 April.
    ziffer->SetDatum(GetFirstDayOfQuartal(quartal->Datum()));
    ziffer->SetLANR(Mandanten().DefaultLANR());
    FillZiffern();
    editNewRow(TvZiffern, ziffer);
}

void TfrmAddOn::actEditExecute() {
    // The cells are edited in place; there is no dialog.
    if (shuttingDown())
        return;
}

void TfrmAddOn::actDeleteExecute() {
    if (shuttingDown())
        return;
    if (LastSelectedTv == TvQuartale)
        actDeleteQuartalExecute();
    else if (LastSelectedTv == TvDiagnosen)
        actDeleteDiagnoseExecute();
    else if (LastSelectedTv == TvZiffern)
        actDeleteZifferExecute();
}

// Shared by the three deletes: asks once for all selected rows, removes the items and rows one by
// one and then selects a neighbour. Remove must take out only the item; the row is deleted here.
void TfrmAddOn::deleteSelected(TVirtualStringTree* Tv, const std::function<void(PVirtualNode)>& Remove) {
    const int count = Tv->SelectedCount();
    if (count == 0)
        return;
    const QString frage = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                          u' ' + Gw(LibraryLanguages(), 57);
    // Only Yes deletes: closing the box deletes nothing.
    if (DialogManager().JaNeinBox(frage, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    PVirtualNode danach = nullptr;
    quint64 danachSerial = 0;
    for (;;) {
        // The search starts again from the first selected row each time, because the row handled
        // last no longer exists. Rows without an item are stepped over and stay; the loop ends
        // when no selected row with an item is left.
        PVirtualNode node = Tv->GetFirstSelected();
        while (node && !hasItem(Tv, node))
            node = Tv->GetNextSelected(node);
        if (!node)
            break;
        // Holds the row after the one being deleted. With rows 2 and 4 of five selected it is
        // first row 3 and then row 5, so row 5 is selected at the end. After the last row there is
        // no successor and nothing is selected.
        danach = Tv->GetNext(node);
        // The serial is kept beside the pointer so that a row freed in the meantime is not
        // mistaken for the one remembered.
        danachSerial = danach ? danach->Serial() : 0;
        // Remove comes before DeleteNode because it reads the item from the row's data.
        Remove(node);
        Tv->DeleteNode(node);
    }
    if (danach && Tv->IsValidNode(danach, danachSerial))
        SelectNode(Tv, danach, false);
    SetActions();
}

void TfrmAddOn::actDeleteQuartalExecute() {
    if (shuttingDown())
        return;
    // Only the patient's entry goes; the quarter stays in the pick list and in the file.
    deleteSelected(TvQuartale, [this](PVirtualNode Node) {
        // Each row carries its own quarter, so one call can remove the patient's entries from
        // several quarters.
        const TAddOnNode& node = *TvQuartale->GetNodeData<TAddOnNode>(Node);
        if (node.Quartal)
            deleteItem(*node.Quartal->Patienten(), node.Item);
    });
    // The other two trees showed the deleted entry's items.
    FillDiagnosen();
    FillZiffern();
}

// The diagnoses hang on the patient's entry in the focused quarter, so the same code in another
// quarter is not affected. The entry is fetched once and used for all selected rows.
void TfrmAddOn::actDeleteDiagnoseExecute() {
    if (shuttingDown())
        return;
    TPatient* patient = SelectedPatient();
    if (!patient)
        return;
    deleteSelected(TvDiagnosen, [this, patient](PVirtualNode Node) {
        deleteItem(*patient->Diagnosen(), TvDiagnosen->GetNodeData<TAddOnNode>(Node)->Item);
    });
}

void TfrmAddOn::actDeleteZifferExecute() {
    if (shuttingDown())
        return;
    TPatient* patient = SelectedPatient();
    if (!patient)
        return;
    deleteSelected(TvZiffern, [this, patient](PVirtualNode Node) {
        deleteItem(*patient->Ziffern(), TvZiffern->GetNodeData<TAddOnNode>(Node)->Item);
    });
}

// Copies the focused quarter's entry into the reference quarter. If the patient already has an
// entry there, that one is left as it is; this also covers duplicating the reference quarter onto
// itself.
void TfrmAddOn::actDuplizierenExecute() {
    const TPatient* patient = SelectedPatient();
    if (!SelectedQuartal() || !patient || patient->PatNr().isEmpty())
        return;
    TQuartale& quartale = *AddOn().Quartale();
    const double actQuartal = AddOn().ActQuartal();
    TQuartal* ziel = quartale.QuartalOfDate(actQuartal);
    // The reference quarter can be picked without being in the data yet, so it is created here
    // when needed.
    if (!ziel) {
        ziel = quartale.Add();
        ziel->SetDatum(actQuartal);
    }
    if (!ziel->Patienten()->PatientOfNr(patient->PatNr())) {
        TPatient* kopie = ziel->Patienten()->Add();
        AssignStreamableClass(patient, kopie, false);
        // The dates are set after the copying, which would otherwise bring back the old ones. With
        // the second quarter as reference, a diagnosis copied from the first is dated 1 April.
        const double beginn = GetFirstDayOfQuartal(actQuartal);
        for (int i = 0; i < kopie->Diagnosen()->Count(); ++i)
            kopie->Diagnosen()->Items(i)->SetDatum(beginn);
    }
    // Runs even when nothing was copied, so the reference quarter's row ends up selected either
    // way.
    UpdatePatientView(true);
}

// Puts copies of the selected items into the window's own lists, so later edits or deletions in
// the tree do not change what is pasted. Only the list of the tree in use is replaced; the other
// keeps its content.
void TfrmAddOn::actCopyExecute() {
    if (LastSelectedTv == TvDiagnosen) {
        ClipboardDiagnosen->Clear();
        for (PVirtualNode node = TvDiagnosen->GetFirstSelected(); node;
             node = TvDiagnosen->GetNextSelected(node))
            if (const TDiagnose* diagnose = DiagnoseOf(node))
                AssignStreamableClass(diagnose, ClipboardDiagnosen->Add(), false);
    } else if (LastSelectedTv == TvZiffern) {
        ClipboardZiffern->Clear();
        for (PVirtualNode node = TvZiffern->GetFirstSelected(); node; node = TvZiffern->GetNextSelected(node))
            if (const TZiffer* ziffer = ZifferOf(node))
                AssignStreamableClass(ziffer, ClipboardZiffern->Add(), false);
    }
    // Pasting becomes possible only now that the clipboard is filled.
    SetActions();
}

// Adds fresh copies to the focused entry and leaves the clipboard untouched, so the same rows can
// be pasted into several quarters.
void TfrmAddOn::actPasteExecute() {
    TPatient* patient = SelectedPatient();
    const TQuartal* quartal = SelectedQuartal();
    if (!patient || !quartal)
        return;
    if (LastSelectedTv == TvDiagnosen) {
        for (int i = 0; i < ClipboardDiagnosen->Count(); ++i)
            AssignStreamableClass(ClipboardDiagnosen->Items(i), patient->Diagnosen()->Add(), false);
        FillDiagnosen();
    } else if (LastSelectedTv == TvZiffern) {
        const double beginn = GetFirstDayOfQuartal(quartal->Datum());
        for (int i = 0; i < ClipboardZiffern->Count(); ++i) {
            TZiffer* ziffer = patient->Ziffern()->Add();
            AssignStreamableClass(ClipboardZiffern->Items(i), ziffer, false);
            // The copied date may lie in another quarter, while fee numbers are checked against
            // the focused one. A number copied from 12 February and pasted into the second quarter
            // gets 1 April; setting this before the copying would have no effect.
            ziffer->SetDatum(beginn);
        }
        FillZiffern();
    }
}

void TfrmAddOn::actSelectPatientInPVSExecute() {
    if (shuttingDown())
        return;
    // A temporary patient that starts with just the two keys, the practice system's number and the
    // store's, and is completed from the store before the switch.
    TTransferPatient patient;
    patient.SetAISID(ActiveAddOnPatient->PatNr());
    patient.SetDBInc(ActiveAddOnPatient->DBInc);
    {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().FillActivePatient(&patient);
    }
    PVSManager().SwitchPatientInPVS(this, &patient);
}

// Steps back one level per call: an open cell edit is cancelled first, then the search's open list
// is folded up, and only with neither is the window closed.
void TfrmAddOn::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    if (TvSearchEditPatient->DroppedDown()) {
        TvSearchEditPatient->Collapsed();
        return;
    }
    Close();
}

// Builds the menu anew at each opening, since its entries depend on the tree last used and on
// whether the focused row has an item.
void TfrmAddOn::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, false);
    QObject* component = nullptr;
    // While a cell is being edited the menu gets none of the window's entries, as they act on
    // whole rows.
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    const auto separator = [this] {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    };
    add(actNew);
    TVirtualStringTree* tv = LastSelectedTv;
    const bool item = tv && hasItem(tv, tv->FocusedNode());
    if (tv == TvQuartale) {
        if (item) {
            add(actEdit);
            add(actDelete);
            separator();
            add(actDuplizieren);
            separator();
        }
    } else if (tv) {
        if (item) {
            add(actEdit);
            add(actDelete);
            separator();
        }
        // Added without regard to a focused item, because pasting must also be possible into a
        // tree that is still empty.
        add(actCopy);
        add(actPaste);
        separator();
    }
    if (tv) {
        // SetActions does not handle this action, so it is enabled here.
        actSelectPatientInPVS->SetEnabled(true);
        add(actSelectPatientInPVS);
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    }
    separator();
    add(actClose);
    // Called last, so that the entries just added show the state that fits the current selection.
    SetActions();
}

} // namespace korvanta
