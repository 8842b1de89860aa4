// The roster window's commands that change lists, doctors and patients: cell edits, new, delete,
// marker, colour and dragging; and closing, which gives every list's doctors back.
#include "ActionUtils.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "FileRegistry.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Netzbestandsliste.h"
#include "billing/NetzbestandslisteFrm.h"
#include "billing/NetzbestandslisteFrm_p.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"

namespace korvanta {

namespace {

// The object of a row that carries a marker and a colour: a list, a doctor or a patient (a
// practice row shows a tenant, which has neither).
TColorCollectionItem* farbObjektOf(const TfrmNetzbestandsliste& Form, TVirtualStringTree* Tv,
                                   PVirtualNode Node) {
    if (Tv == Form.TvListen)
        return Form.ListeOf(Node);
    if (TNBL_BSNRLANR* arzt = Form.ArztOf(Node))
        return arzt;
    return Form.PatientOf(Node);
}

} // namespace

template <class F> void TfrmNetzbestandsliste::forSelectedObjects(F&& Visit) {
    TVirtualStringTree* tv = LastSelectedTv;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TColorCollectionItem* objekt = farbObjektOf(*this, tv, node))
            Visit(*objekt);
    tv->viewport()->update();
}

void TfrmNetzbestandsliste::setPatientCell(TNBL_Patient& Patient, TColumnIndex Column, const QString& Text) {
    const QString text = Text.trimmed();
    double datum = 0;
    switch (Column) {
    case 0: {
        // "Nachname, Vorname"; a text after a second comma is dropped.
        const QStringList teile = Text.split(u',');
        Patient.SetNachname(AnsiString(teile.value(0).trimmed()));
        Patient.SetVorname(AnsiString(teile.value(1).trimmed()));
        break;
    }
    case 1:
        if (TryStrToDate(text, datum))
            Patient.SetGeburtsdatum(datum);
        break;
    case 5:
        if (TryStrToDate(text, datum))
            Patient.SetBeginn(datum);
        break;
    case 2:
        Patient.SetGeschlecht(AnsiString(text));
        break;
    case 3:
        Patient.SetIK_weg(AnsiString(text));
        break;
    case 4:
        Patient.SetKVNRs(AnsiString(text));
        break;
    case 7: {
        // The ordinal as typed; a text that is no number of the one byte gives 0.
        const qint32 ordinal = StrToLongDef(text, 0);
        Patient.SetNBL_ChagedMode(TNBL_ChagedMode(ordinal >= 0 && ordinal <= 255 ? ordinal : 0));
        break;
    }
    default:
        break;
    }
}

void TfrmNetzbestandsliste::actNewExecute() {
    if (LastSelectedTv != TvAerzte)
        return;
    PVirtualNode focused = TvAerzte->FocusedNode();
    PVirtualNode arztRow = ArztOf(focused) ? focused : PatientOf(focused) ? focused->Parent() : nullptr;
    TNBL_BSNRLANR* arzt = ArztOf(arztRow);
    if (!arzt)
        return;
    TNBL_Patient* patient = arzt->NBL_Patienten()->Add();
    PVirtualNode row = focused == arztRow
                           ? TvAerzte->AddChild(arztRow)
                           : TvAerzte->InsertNode(focused, vt::TVTNodeAttachMode::amInsertAfter);
    TvAerzte->GetNodeData<TNBLAerzteRow>(row)->Patient = patient;
    TvAerzte->SetExpanded(arztRow, true);
    SelectNode(TvAerzte, row, true);
    SetActions();
}

void TfrmNetzbestandsliste::actEditExecute() {
    // Cells are edited in place; the action only stands for that in the bar and the menu.
}

void TfrmNetzbestandsliste::actDeleteExecute() {
    TVirtualStringTree* tv = LastSelectedTv;
    const int anzahl = tv->SelectedCount();
    if (anzahl == 0)
        return;
    const QString frage = CountWithNoun(anzahl, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                          u' ' + Gw(LibraryLanguages(), 57);
    // Closing the question deletes nothing.
    if (DialogManager().JaNeinBox(frage, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The first selected row with an object goes, from the top, until none is left: a row's children
    // go with it, and their objects stay where they are (a difference list in its collection).
    const auto ersteMarkierte = [tv](auto Hat) {
        PVirtualNode node = tv->GetFirstSelected();
        while (node && !Hat(node))
            node = tv->GetNextSelected(node);
        return node;
    };
    if (tv == TvListen) {
        TvAerzte->Clear();
        FAerzteListe = nullptr;
        while (PVirtualNode node = ersteMarkierte([this](PVirtualNode N) { return ListeOf(N) != nullptr; })) {
            TNetzbestandsliste* liste = ListeOf(node);
            TvListen->DeleteNode(node);
            liste->Parent()->Delete(liste->Index());
        }
    } else {
        // Practice rows stay.
        while (PVirtualNode node =
                   ersteMarkierte([this](PVirtualNode N) { return ArztOf(N) || PatientOf(N); })) {
            TNBL_BSNRLANR* arzt = ArztOf(node);
            TNBL_Patient* patient = PatientOf(node);
            TvAerzte->DeleteNode(node);
            if (arzt)
                arzt->Parent()->Delete(arzt->Index());
            else
                patient->Parent()->Delete(patient->Index());
        }
    }
    tv->viewport()->update();
    SetActions();
}

void TfrmNetzbestandsliste::actF6Execute() {
    forSelectedObjects([](TColorCollectionItem& Objekt) { Objekt.ToggleMarker(); });
}

void TfrmNetzbestandsliste::actColorExecute() {
    const TColorCollectionItem* fokus = farbObjektOf(*this, LastSelectedTv, LastSelectedTv->FocusedNode());
    const int start = fokus ? fokus->UserColor() : 0;
    int farbe = start;
    if (!EventHandler().ExecuteColorDialog(this, start, farbe, nullptr))
        return;
    forSelectedObjects([farbe](TColorCollectionItem& Objekt) { Objekt.SetUserColor(farbe); });
}

bool TfrmNetzbestandsliste::CanDropListe(PVirtualNode Source, PVirtualNode Target) const {
    const TNetzbestandsliste* quelle = ListeOf(Source);
    const TNetzbestandsliste* ziel = ListeOf(Target);
    return quelle && ziel && quelle != ziel && !quelle->IsDifferenzListe() && !ziel->IsDifferenzListe();
}

bool TfrmNetzbestandsliste::MoveListe(PVirtualNode Source, PVirtualNode Target) {
    if (!CanDropListe(Source, Target))
        return false;
    ListeOf(Source)->SetIndex(ListeOf(Target)->Index());
    Netzbestandslisten().Change();
    MoveTvNode(TvListen, Source, Target);
    return true;
}

void TfrmNetzbestandsliste::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmNetzbestandsliste::formCloseQuery() {
    TvAerzte->Clear();
    releaseLists();
    TSetFocusedAfterEditLink::SleepTimer();
    SaveFormLayout(*this, {TvListen, TvAerzte}, [this](TFileRegistry& Registry) {
        Registry.WriteInteger(QLatin1String(PanelTopHeightKey), PanelTop->height());
    });
}

} // namespace korvanta
