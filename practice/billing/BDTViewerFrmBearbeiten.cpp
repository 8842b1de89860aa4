// The xDT viewer's commands that change the file: new, edit, delete, drag, marker, colour, and
// saving; and closing with its question.
#include "ActionUtils.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "billing/BDTViewerFrm.h"
#include "billing/BDTViewerFrm_p.h"
#include "billing/EditBDTFeldFrm.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"
#include "xdt/BDTDatei.h"

#include <QSet>

#include <vector>

namespace korvanta {

namespace {

// The character code the file declares in its first field 9106; ccASCII8 without one, as the file
// was read.
TCharCode declaredCharCode(const TBDTDatei& Datei) {
    // Records and their fields are walked in file order, and the first 9106 found settles the
    // answer; a later 9106 is not looked at.
    for (const auto& satz : Datei.BDTSaetze())
        for (const TBDTFeld* feld : satz->BDTFelder()) {
            if (feld->Kennung().bytes() != "9106")
                continue;
            const QByteArray& wert = feld->Wert().bytes();
            if (wert == "1")
                return ccASCII7;
            // "3" and "4" share one code, so a file declaring "4" is written as ccISO8859, just
            // like one declaring "3".
            if (wert == "3" || wert == "4")
                return ccISO8859;
            // Reached for each remaining value, an empty one included: "2" gives ccASCII8, the
            // same answer as a file without the field.
            return ccASCII8;
        }
    return ccASCII8;
}

} // namespace

// Callers pass either a record or a field and null for the other; which one is set decides the
// dialog's mode. The dialog gets the live list and items, not copies made here. The result tells
// actNewExecute whether to keep the item it has just inserted.
bool TfrmBDTViewer::bearbeiten(TBDTSatz* Satz, TBDTFeld* Feld) {
    TfrmEditBDTFeld dialog(this);
    dialog.IsBDTSatz = Satz != nullptr;
    dialog.BDTSaetze = &BDTDatei->BDTSaetze();
    dialog.BDTSatz = Satz;
    dialog.BDTFelder = Feld ? Feld->Parent : nullptr;
    dialog.BDTFeld = Feld;
    const bool taken = dialog.ShowModal() == mrOk;
    // Repaints after a cancelled dialog too; only an accepted one enables Save.
    Tv->viewport()->update();
    if (taken)
        actSave->SetEnabled(true);
    return taken;
}

void TfrmBDTViewer::actNewExecute() {
    PVirtualNode focused = Tv->FocusedNode();
    if (ApplicationManager().WantShutDown() || !focused)
        return;
    // Kept so that a cancelled insert restores the earlier state: an unchanged file stays
    // unchanged, and a file with earlier edits still counts as changed.
    const bool warGeaendert = BDTDatei->Changed;
    // The new item comes right after the focused one in its list (the records, or the focused
    // field's record) and in the grid; a cancelled dialog takes it out again.
    const auto einfuegen = [&](auto& Liste, const auto* Nach, auto TBDTViewerNode::*Zeile, auto Bearbeiten) {
        // With the focused item at index 2, the new one is inserted at 3 and what followed moves
        // down. The row is inserted after the focused row in the same step, so list and grid keep
        // the same order.
        auto* neu = Liste.Insert(Liste.IndexOf(Nach) + 1);
        PVirtualNode row = Tv->InsertNode(focused, vt::TVTNodeAttachMode::amInsertAfter);
        Tv->GetNodeData<TBDTViewerNode>(row)->*Zeile = neu;
        SelectNode(Tv, row, false);
        if (Bearbeiten(neu))
            return;
        // The row goes before its item, so no row is left pointing at a deleted record or field.
        // The index is looked up anew from the pointer.
        Tv->DeleteNode(row);
        Liste.Delete(Liste.IndexOf(neu));
        SelectNode(Tv, focused, false);
        BDTDatei->Changed = warGeaendert;
    };
    // The focused row decides the kind: on a record row a new record is made, on a field row a new
    // field in that field's own record. A placeholder row is neither, so nothing is inserted.
    if (TBDTSatz* satz = SatzOf(focused))
        einfuegen(BDTDatei->BDTSaetze(), satz, &TBDTViewerNode::Satz,
                  [this](TBDTSatz* Neu) { return bearbeiten(Neu, nullptr); });
    else if (TBDTFeld* feld = FeldOf(focused))
        einfuegen(*feld->Parent, feld, &TBDTViewerNode::Feld,
                  [this](TBDTFeld* Neu) { return bearbeiten(nullptr, Neu); });
    SetActions();
    UpdateCaption();
}

void TfrmBDTViewer::actEditExecute() {
    PVirtualNode focused = Tv->FocusedNode();
    if (ApplicationManager().WantShutDown() || !(SatzOf(focused) || FeldOf(focused)))
        return;
    bearbeiten(SatzOf(focused), FeldOf(focused));
}

// Deletes the selected rows, though a focused record or field is required first. The rows are
// collected before anything is removed, because deleting nodes during the selection walk would
// break it.
void TfrmBDTViewer::actDeleteExecute() {
    PVirtualNode focused = Tv->FocusedNode();
    if (!(SatzOf(focused) || FeldOf(focused)))
        return;
    std::vector<PVirtualNode> saetze;
    std::vector<PVirtualNode> felder;
    PVirtualNode letzte = nullptr;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
        if (SatzOf(node))
            saetze.push_back(node);
        else if (FeldOf(node))
            felder.push_back(node);
        else
            continue;
        letzte = node;
    }
    // Counts selected rows, not the fields that go along with a record: two records and three
    // fields ask about 5 items, even if those fields belong to the two records.
    const int anzahl = int(saetze.size() + felder.size());
    const QString frage = CountWithNoun(anzahl, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                          u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(frage, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    try {
        // Built while all nodes still exist; the focus search and the field loop both use it to
        // recognise rows whose record is going.
        const QSet<PVirtualNode> geloeschteSaetze(saetze.begin(), saetze.end());
        const auto geht = [&](PVirtualNode Node) {
            return Tv->Selected(Node) || geloeschteSaetze.contains(Node) ||
                   geloeschteSaetze.contains(Node->Parent());
        };
        // The row after the last deleted one (its own fields go with a record) takes the focus.
        PVirtualNode danach = Tv->GetNextVisible(letzte);
        // Has to finish before the first deletion, since it starts from a row that is about to go.
        while (danach && geht(danach))
            danach = Tv->GetNextVisible(danach);
        // Fields of records that stay first: a record's rows go with it.
        for (PVirtualNode node : felder) {
            if (geloeschteSaetze.contains(node->Parent()))
                continue;
            // The field is fetched before its row is deleted, because the pointer is stored in the
            // row's data.
            TBDTFeld* feld = FeldOf(node);
            Tv->DeleteNode(node);
            feld->Parent->Delete(feld->Parent->IndexOf(feld));
        }
        for (PVirtualNode node : saetze) {
            TBDTSatz* satz = SatzOf(node);
            Tv->DeleteNode(node);
            BDTDatei->BDTSaetze().Delete(BDTDatei->BDTSaetze().IndexOf(satz));
        }
        // Without a surviving row below, the focus goes to the last visible row; an emptied grid
        // gets none.
        if (PVirtualNode fokus = danach ? danach : Tv->GetLastVisible())
            SelectNode(Tv, fokus, false);
        actSave->SetEnabled(true);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TfrmBDTViewer.actDeleteExecute... ") +
                                                            ExceptionMessage(e));
    }
    SetActions();
    UpdateCaption();
}

// Moves the item in its list first, then the row in the grid. Both steps must go together, as Save
// writes the list while the user sees the rows.
bool TfrmBDTViewer::MoveRow(PVirtualNode Source, PVirtualNode Target) {
    if (!Source || !Target || Source == Target)
        return false;
    if (TBDTSatz* quelle = SatzOf(Source); quelle && SatzOf(Target)) {
        TBDTSaetze& saetze = BDTDatei->BDTSaetze();
        // Both indexes are taken before the move: dragging the record at 1 onto the one at 4 calls
        // Move(1, 4).
        saetze.Move(saetze.IndexOf(quelle), saetze.IndexOf(SatzOf(Target)));
        quelle->Change();
    } else if (TBDTFeld* feld = FeldOf(Source);
               feld && FeldOf(Target) && FeldOf(Target)->Parent == feld->Parent) {
        feld->Parent->Move(feld->Parent->IndexOf(feld), feld->Parent->IndexOf(FeldOf(Target)));
        feld->Change();
    } else {
        return false;
    }
    MoveTvNode(Tv, Source, Target);
    actSave->SetEnabled(true);
    return true;
}

void TfrmBDTViewer::actImportPatientenExecute() {
    if (!OnImportPatienten)
        return;
    OnImportPatienten(this, BDTDatei);
    Close();
}

void TfrmBDTViewer::actStatistikExecute() {
    if (OnBDTStatistik)
        OnBDTStatistik(this, BDTDatei);
}

// Opens the file as it is on disk, so edits not yet saved don't appear there.
void TfrmBDTViewer::actRawTextExecute() {
    if (!FileName.isEmpty() && OpenFile)
        OpenFile(FileName);
}

void TfrmBDTViewer::actF6Execute() {
    bool geaendert = false;
    // Each row is toggled on its own, so a selection of marked and unmarked rows swaps its states
    // instead of becoming uniform.
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
        if (TBDTSatz* satz = SatzOf(node))
            satz->ToggleMarker();
        else if (TBDTFeld* feld = FeldOf(node))
            feld->ToggleMarker();
        else
            continue;
        geaendert = true;
    }
    if (geaendert)
        actSave->SetEnabled(true);
    Tv->viewport()->update();
}

void TfrmBDTViewer::actColorExecute() {
    PVirtualNode focused = Tv->FocusedNode();
    // The focused row only supplies the dialog's starting colour; the chosen colour goes to the
    // selected rows.
    const int start = SatzOf(focused)   ? SatzOf(focused)->UserColor()
                      : FeldOf(focused) ? FeldOf(focused)->UserColor()
                                        : 0;
    int farbe = start;
    if (!EventHandler().ExecuteColorDialog(this, start, farbe, nullptr))
        return;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
        if (TBDTSatz* satz = SatzOf(node))
            satz->SetUserColor(farbe);
        else if (TBDTFeld* feld = FeldOf(node))
            feld->SetUserColor(farbe);
    }
    actSave->SetEnabled(true);
    Tv->viewport()->update();
}

// A false result and an exception from the writer end in the same message. Changed then stays set
// and Save stays enabled, so the edits can be saved again.
bool TfrmBDTViewer::speichern() {
    try {
        // A file read from its stream form goes back in that form: xDT text would replace it.
        if (FLoadedAsBin ? !BDTDatei->SaveToFile(FileName)
                         : !BDTDatei->SaveBDTFile(FileName, declaredCharCode(*BDTDatei)))
            throw Exception(FileName + QStringLiteral(" konnte nicht gespeichert werden."));
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
        return false;
    }
    BDTDatei->Changed = false;
    actSave->SetEnabled(false);
    return true;
}

void TfrmBDTViewer::actSaveExecute() {
    speichern();
}

// Writes beside the original, "a.con" giving "a.Bin". FileName, Changed and the Save action are
// not touched here, so a later Save still writes to the original name.
void TfrmBDTViewer::actSaveAsBinFileExecute() {
    const QString name = RemoveFileExt(FileName) + QStringLiteral(".Bin");
    if (!BDTDatei->SaveToFile(name))
        ShellManager().ShowMessage(name + QStringLiteral(" konnte nicht gespeichert werden."));
}

void TfrmBDTViewer::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmBDTViewer::formCloseQuery(bool& CanClose) {
    if (!BDTDatei->Changed)
        return;
    switch (DialogManager().AenderungenSpeichernDialog(false)) {
    case mrYes:
        // A failed save keeps the window open, so the edits are not lost.
        CanClose = speichern();
        break;
    case mrNo:
        break;
    // Any answer but yes or no keeps the window open; "no" leaves CanClose as the caller set it.
    default:
        CanClose = false;
        break;
    }
}

} // namespace korvanta
